#pragma once
// What the CW windows reach of the rest of the program; the application
// installs these at start-up. Each is empty (nothing happens) until then.
#include <QObject>
#include <QString>

#include <functional>

namespace tvk::rig::keyer {

class CW;
class CwRadio;

struct CwWindowServices {
    // The CW engine, or nullptr while no CW interface is chosen.
    std::function<CW *()> engine;
    // Radio 1's or radio 2's controller, or nullptr.
    std::function<CwRadio *(int number)> radio;
    // Asks for the logbook's own call sign (empty when none), read off the
    // main thread; done runs on the main thread, only while receiver lives.
    std::function<void(QObject *receiver, std::function<void(const QString &)> done)> askMyCallsign;
    // Hands the other station's call or name to the logging window.
    std::function<void(const QString &call, const QString &name)> setLogWithQso;

    static CwWindowServices &shared();
};

} // namespace tvk::rig::keyer
