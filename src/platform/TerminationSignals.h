#pragma once
// SIGTERM, SIGINT and SIGHUP end the program through its normal quit path
// (so the radios are unkeyed and links closed) instead of killing it.
namespace tvk::platform {

void quitOnTerminationSignals();

} // namespace tvk::platform
