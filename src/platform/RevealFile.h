#pragma once
// Shows a written file in the desktop's file manager.
#include <QString>

namespace tvk::platform {

// org.freedesktop.FileManager1.ShowItems, else the folder is opened. Never
// waits for the file manager.
void revealInFileManager(const QString &path);

} // namespace tvk::platform
