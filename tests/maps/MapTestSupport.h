#pragma once
// A logbook with an own call and locator for the map window tests.
#include <QCoreApplication>
#include <QTemporaryDir>

#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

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

// The logbook's own station, read by a window off the main thread, is in
// place: the job has ended and its answer has been delivered.
inline void ownStationArrived()
{
    endBackgroundJobs();
    QCoreApplication::sendPostedEvents();
}

} // namespace tvk::test
