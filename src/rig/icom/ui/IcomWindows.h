#pragma once
// The four full-control windows, and how the program makes them: each
// "-Ctrl" engine gets its window when it is created; the window shows at
// once and again from its "ShowWinIC…" menu; it lives as long as the engine.
#include <QGridLayout>

#include "rig/icom/ui/IcomFullControllerWindow.h"

namespace tvk::rig::memories {
class Icom9700MemoryEditor;
class Icom9700MemorySelector;
}

namespace tvk::rig::memories::ic705 {
class Ic705MemoryDesk;
}

namespace tvk::rig::icom::ui {

class WinIC9700_Full_Controller : public IcomFullControllerWindow {
    Q_OBJECT
public:
    explicit WinIC9700_Full_Controller(IcomEngine &engine, QWidget *parent = nullptr);
    // The memory editors: bands 1 to 3 and the satellite memories (0), each
    // made on first use and then kept (closing only hides it).
    memories::Icom9700MemoryEditor *memoryEditor(int band) const { return m_editors[qBound(0, band, 3)]; }
    void openMemoryEditor(int band);

protected:
    void addModelControls() override;

private:
    memories::Icom9700MemoryEditor *m_editors[4] = {};
    memories::Icom9700MemorySelector *m_selector = nullptr;
};

class WinIC7610_Full_Controller : public IcomFullControllerWindow {
    Q_OBJECT
public:
    explicit WinIC7610_Full_Controller(IcomEngine &engine, QWidget *parent = nullptr);

protected:
    void addModelControls() override;
};

class WinIC705_Full_Controller : public IcomFullControllerWindow {
    Q_OBJECT
public:
    explicit WinIC705_Full_Controller(IcomEngine &engine, QWidget *parent = nullptr);
    // Memory groups, band stacks and fixed edges of the radio.
    memories::ic705::Ic705MemoryDesk *memoryDesk() const { return m_desk; }
    void gotMemory(const QByteArray &packet) override;
    void gotEdges(const QByteArray &packet) override;

protected:
    void addModelControls() override;

private:
    memories::ic705::Ic705MemoryDesk *m_desk = nullptr;
};

class WinIC7300_Full_Controller : public IcomFullControllerWindow {
    Q_OBJECT
public:
    explicit WinIC7300_Full_Controller(IcomEngine &engine, QWidget *parent = nullptr);

protected:
    void addModelControls() override;
};

// The window of an engine's model.
IcomFullControllerWindow *makeIcomWindow(IcomEngine &engine);
// Makes the program's "-Ctrl" engines come with their windows.
void installIcomWindows();

} // namespace tvk::rig::icom::ui
