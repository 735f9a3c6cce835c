#pragma once
// What the Roundup and Ten-Meter RTTY tests share: the module made with the
// RTTY test countries, a small W/VE state list under the name the modules
// read, and a call-history file with "w" and "ve" rows of the test's own.
#include <QTemporaryDir>

#include <memory>

#include "contest/engine/CallHistoryFile.h"
#include "contest/engine/ContestResources.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "logbook/SqliteDb.h"

namespace tvk::test {

// The file lives as long as the test program.
inline QString roundupCheatDbPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString p = folder.filePath(QStringLiteral("Cheat.db"));
        logbook::sql::Connection db;
        if (db.open(p, logbook::sql::Connection::Mode::ReadWriteCreate)) {
            db.exec(QStringLiteral("CREATE TABLE w (entry TEXT, value TEXT)"));
            db.exec(QStringLiteral("CREATE TABLE ve (entry TEXT, value TEXT)"));
            db.exec(QStringLiteral("INSERT INTO w VALUES ('K1ABC', 'OH # moved'), ('K1ABC', 'TX'), ('K4ABC', 'AK'), "
                                   "('K6ABC', 'HI'), ('K7ABC', 'T'), ('KL7AA', 'WA'), ('KH6AA', 'CA'), ('VE3AA', 'NY')"));
            db.exec(QStringLiteral("INSERT INTO ve VALUES ('VE3AA', 'ON'), ('K1ABC', 'QC')"));
        }
        return p;
    }();
    return path;
}

template <class M>
ModuleFactory roundupFactory(bool withStates = true)
{
    const QString path = roundupCheatDbPath();
    return [withStates, path](const contest::ModuleContext &ctx) {
        contest::ModuleContext c = ctx;
        c.countries = std::make_shared<DigitalCountries>();
        auto files = std::make_shared<contest::engine::InMemoryResources>();
        if (withStates)
            files->add(QStringLiteral("W49_VE14.txt"), digitalStateList());
        c.resources = files;
        c.cheat = std::make_shared<contest::engine::CallHistoryFile>(path);
        return std::make_shared<M>(c);
    };
}

inline DigitalSettings roundupHome(const char *adif, const char *sent)
{
    return {{QStringLiteral("MyDxccAdif"), QString::fromLatin1(adif)},
            {QStringLiteral("ExchangeToSend"), QString::fromLatin1(sent)}};
}

} // namespace tvk::test
