#pragma once
// A quit always ends the program through its quit path (radios unkeyed,
// links closed, stores flushed), whatever windows are open or hidden:
// SIGTERM, SIGINT and SIGHUP, the Quit menu command, the end of the desktop
// session and the last window closed all end the event loop directly, and no
// window can turn the quit down. Should the quit path itself not come to an
// end, the process ends kQuitDeadlineSeconds after the quit was asked for.
namespace tvk::platform {

constexpr unsigned kQuitDeadlineSeconds = 15;

// Installs the signal handlers and the quit rule above; once, on the main thread.
void quitOnTerminationSignals();
// The quit: the event loop ends; aboutToQuit runs the quit path.
void quitApplication();
// Ends the process at once with rc, after flushing what was printed (a quit
// whose background jobs hang).
[[noreturn]] void endProcessNow(int rc);

} // namespace tvk::platform
