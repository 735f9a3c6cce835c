#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tvk::test {

// Folder of the source tree (fixtures live under tests/).
QString sourceDir();
QString fixturePath(const QString &relative);

// Runs the Qt event loop until pred() holds or the time is up; answers pred().
bool waitUntil(const std::function<bool()> &pred, int timeoutMs = 5000);

} // namespace tvk::test
