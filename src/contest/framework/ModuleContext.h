#pragma once
// Everything a contest module may touch, handed to its constructor: the
// store of the open log, a way to open a store of its own for a statistics
// job, the settings snapshot, the program's user defaults, the clock and the
// machine's zone, the country resolver, its list files, the call-history
// database, what the window publishes and the poster of its tables.
//
// The shared parts are held by shared_ptr: a module's queued job may run
// after the window that made the module is gone.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>

#include "contest/framework/Settings.h"

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest {

class C_LogModel;
class CallHistory;
class CountryResolver;
class ModuleSignals;
class Resources;
class WindowState;

struct ModuleContext {
    // The window's store of the open log.
    std::shared_ptr<C_LogModel> store;
    // A new store of the same log, one per statistics job.
    std::function<std::shared_ptr<C_LogModel>()> freshStore;
    Settings settings;
    // Thread-safe; read per use ("UseCheatDb", "C_DupeCheckMode",
    // "C_DupeResetDate", "C_GeneralDupeMinutes", "C_Cut_Zero").
    platform::UserDefaults *defaults = nullptr;
    // Now, in UTC. Modules never read the system clock themselves.
    std::function<QDateTime()> clock;
    // The machine's own zone, for the one rule defined in local time.
    QTimeZone localZone;
    std::shared_ptr<const CountryResolver> countries;
    std::shared_ptr<const Resources> resources;
    std::shared_ptr<const CallHistory> cheat;
    // Where the call-history database lives (never created by a module).
    QString cheatDbPath;
    std::shared_ptr<const WindowState> window;
    std::shared_ptr<const ModuleSignals> moduleSignals;
};

} // namespace tvk::contest
