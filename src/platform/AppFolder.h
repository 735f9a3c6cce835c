#pragma once
#include <QString>

namespace tvk::platform {

// The program's own data folder (XDG data location), created when missing.
// Null when it cannot be had; every caller then skips its file work.
QString getApplicationDirectory();

// The user's documents folder (for files the Part places in "Documents").
QString documentsDirectory();

} // namespace tvk::platform
