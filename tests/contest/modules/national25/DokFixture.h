#pragma once
// A module factory for the DOK contests with a call-history file of the
// test's own ("dl" table: the newest row counts, " #" comments are cut).
#include <QTemporaryDir>

#include <memory>

#include "contest/engine/CallHistoryFile.h"
#include "contest/harness/ModuleHarness.h"
#include "logbook/SqliteDb.h"

namespace tvk::test {

// The file lives as long as the test program (a harness may outlive the
// factory it was made from).
inline QString dokCheatDbPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString p = folder.filePath(QStringLiteral("Cheat.db"));
        logbook::sql::Connection db;
        if (db.open(p, logbook::sql::Connection::Mode::ReadWriteCreate)) {
            db.exec(QStringLiteral("CREATE TABLE dl (entry TEXT, value TEXT)"));
            db.exec(QStringLiteral("INSERT INTO dl VALUES ('DL1ABC', 'A01'), ('DL1ABC', 'F05 # Kassel'), "
                                   "('DL2XYZ', 'R'), ('DL3DEF', 'X12')"));
        }
        return p;
    }();
    return path;
}

template <class M>
ModuleFactory dokFactory()
{
    const QString path = dokCheatDbPath();
    return [path](const contest::ModuleContext &ctx) {
        contest::ModuleContext c = ctx;
        c.cheat = std::make_shared<contest::engine::CallHistoryFile>(path);
        return std::make_shared<M>(c);
    };
}

} // namespace tvk::test
