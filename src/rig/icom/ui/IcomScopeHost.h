#pragma once
// The scope of a full-control window: waveform frames go to it, the
// window's scope buttons open it. The scope area installs the maker; until
// then the window keeps the engine's default (which only logs).
#include <QByteArray>

class QGridLayout;

#include <functional>
#include <memory>

namespace tvk::rig::icom::ui {

class IcomFullControllerWindow;

class IcomScopeHost {
public:
    virtual ~IcomScopeHost() = default;
    // One 27 00 packet (command first).
    virtual void newScopeData(const QByteArray &packet) = 0;
    // 0 main, 1 sub (IC-7610).
    virtual void open(int receiver) = 0;
    virtual int receivers() const = 0;
    // Its keys in the window's scope section, from `row` on.
    virtual void addControls(QGridLayout *grid, int row) = 0;
    // Stores which scope windows are open, for the next start.
    virtual void storeOpenWindows() = 0;
};

using IcomScopeHostMaker = std::function<std::unique_ptr<IcomScopeHost>(IcomFullControllerWindow &)>;
IcomScopeHostMaker &icomScopeHostMaker();

} // namespace tvk::rig::icom::ui
