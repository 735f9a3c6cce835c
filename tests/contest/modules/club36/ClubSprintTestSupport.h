#pragma once
// What the club-sprint module tests share: small list files held in memory
// (never the shipped lists), a call-history file with the club tables built
// for the test, and a factory that hands both to a module.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

#include "contest/engine/CallHistoryFile.h"
#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "logbook/SqliteDb.h"

namespace tvk::test::club36 {

inline QByteArray statesList()
{
    return QByteArrayLiteral("United States\nCT;Connecticut\nMA;Massachusetts\nCA;California\n"
                             "Canada\nON;Ontario\nNL,NF;Newfoundland\nQC,PQ;Quebec\n");
}

inline QByteArray ncccStatesList()
{
    return QByteArrayLiteral("United States\nAK;Alaska\nCT;Connecticut\nHI;Hawaii\nMA;Massachusetts\n"
                             "Canada\nON;Ontario\nQC,PQ;Quebec\n");
}

// Rows per table: a usable value, a one-character value, and the hsc
// table's comment after " #".
struct CheatFile {
    QTemporaryDir dir;
    QString path;
    CheatFile()
    {
        path = dir.filePath(QStringLiteral("Cheat.db"));
        logbook::sql::Connection db;
        if (!db.open(path, logbook::sql::Connection::Mode::ReadWriteCreate))
            return;
        for (const char *table : {"cwops", "foc", "hsc", "w", "ve", "agcw"})
            db.exec(QStringLiteral("CREATE TABLE %1 (entry TEXT, value TEXT)").arg(QLatin1String(table)));
        db.exec(QStringLiteral("INSERT INTO cwops VALUES ('K5CW', 'jo'), ('K6CW', 'a'), ('K7CW', NULL)"));
        db.exec(QStringLiteral("INSERT INTO foc VALUES ('G4FOC', 'bob 1234'), ('G5FOC', 'b')"));
        db.exec(QStringLiteral("INSERT INTO hsc VALUES ('DL5HSC', '1234 #since 1990'), ('DL6HSC', 'NM')"));
        db.exec(QStringLiteral("INSERT INTO w VALUES ('K5W', 'TOM CT'), ('K6W', 'x')"));
        db.exec(QStringLiteral("INSERT INTO ve VALUES ('VE5V', 'ANN ON')"));
        db.exec(QStringLiteral("INSERT INTO agcw VALUES ('DL5HNY', 'nil'), ('DL6HNY', '7')"));
    }
};

// One file for the whole test program (a module keeps only its path).
inline std::shared_ptr<const CheatFile> sharedCheatFile()
{
    static const auto file = std::make_shared<const CheatFile>();
    return file;
}

// A module of class M on the case's log, with the test lists and the file.
// `extra` adds files of the module's own ("name.txt" and its bytes).
template <class M>
ModuleFactory clubFactory(bool withLists = true, std::vector<std::pair<QString, QByteArray>> extra = {})
{
    return [withLists, extra](const contest::ModuleContext &ctx) {
        const std::shared_ptr<const CheatFile> cheat = sharedCheatFile();
        contest::ModuleContext c = ctx;
        auto lists = std::make_shared<contest::engine::InMemoryResources>();
        if (withLists) {
            lists->add(QStringLiteral("W48_VE14.txt"), statesList());
            lists->add(QStringLiteral("W51_VE13.txt"), ncccStatesList());
        }
        for (const auto &[name, bytes] : extra)
            lists->add(name, bytes);
        c.resources = lists;
        c.cheatDbPath = cheat->path;
        c.cheat = std::make_shared<contest::engine::CallHistoryFile>(cheat->path);
        return std::make_shared<M>(c);
    };
}

// Every road a case table must hold on: the case, its twin from the net and
// both recount checks.
inline void expectOnEveryRoad(const ModuleFactory &factory, const ModuleCase &c)
{
    runModuleCase(factory, c);
    EXPECT_TRUE(twinRoadDifferences(factory, c).isEmpty()) << c.name << ": " << twinRoadDifferences(factory, c).join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(recountDifferences(factory, c).isEmpty()) << c.name << ": " << recountDifferences(factory, c).join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(recountDifferences(factory, c, true).isEmpty())
        << c.name << ": " << recountDifferences(factory, c, true).join(QStringLiteral("; ")).toStdString();
}

} // namespace tvk::test::club36
