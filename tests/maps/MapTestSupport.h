#pragma once
// A logbook with an own call and locator for the map window tests.
#include <QTemporaryDir>

#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/UserDefaults.h"

namespace tvk::test {

struct MapLogbook {
    explicit MapLogbook(const QString &call = QStringLiteral("DL1ABC"), const QString &locator = QStringLiteral("JO31NF"))
    {
        path = dir.filePath(QStringLiteral("map.tvklog"));
        ok = logbook::LogbookFile::createNewLogbook(path);
        auto &d = platform::UserDefaults::standard();
        d.setString(QStringLiteral("LogFileUrlStringSecured"), path);
        logbook::LogModel log(path);
        ok = ok && log.updatePrefs(QStringLiteral("mycall"), call) && log.updatePrefs(QStringLiteral("mylocator"), locator);
    }
    ~MapLogbook() { platform::UserDefaults::standard().removeObject(QStringLiteral("LogFileUrlStringSecured")); }
    QTemporaryDir dir;
    QString path;
    bool ok = false;
};

} // namespace tvk::test
