#pragma once
// Process-wide set-up done once at start: the time zone, the log handler.
#include <QString>

namespace tvk::platform {

// UTC for the whole process unless "UseLocalTimeZone" is set.
void applyProcessTimeZone(bool useLocalTimeZone);

// Diagnostics go to the system log (syslog), and to stderr when it is a terminal.
void installSystemLogHandler(const char *ident = "tavrikon");

} // namespace tvk::platform
