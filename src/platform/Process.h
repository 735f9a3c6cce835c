#pragma once
// Process-wide set-up done once at start: the time zone, the log handler.
#include <QString>
#include <QTimeZone>

namespace tvk::platform {

// UTC for the whole process unless "UseLocalTimeZone" is set. The zone the
// machine had before is kept for machineTimeZone().
void applyProcessTimeZone(bool useLocalTimeZone);

// The machine's own zone, as it was before applyProcessTimeZone put the
// process on UTC (rules defined in local time need it); the system zone
// while applyProcessTimeZone has not run.
QTimeZone machineTimeZone();

// Diagnostics go to the system log (syslog), and to stderr when it is a terminal.
void installSystemLogHandler(const char *ident = "tavrikon");

} // namespace tvk::platform
