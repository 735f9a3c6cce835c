// The viewers' data: literal filters and the spot database's pairs.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include "reference/ViewerData.h"

using namespace tvk::reference;

namespace {

// Call and prefix get the same text, so a filter on either finds the row.
ClDb_Dataset row(const char *call, const char *dxcc, const char *entity, qint64 cqz, bool deleted = false)
{
    ClDb_Dataset d;
    d.callsign = d.prefix = QString::fromLatin1(call);
    d.dxcc = QString::fromLatin1(dxcc);
    d.entity = QString::fromLatin1(entity);
    d.cqz = cqz;
    d.deleted = deleted;
    return d;
}

// Keeps the rows' order, so the comparisons below check order as well as content.
QStringList calls(const QVector<ClDb_Dataset> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.callsign;
    return out;
}

} // namespace

TEST(ClDbFilter, LiteralCaselessAndCombined)
{
    const QVector<ClDb_Dataset> all = {row("DL", "DL", "Fed. Rep. of Germany", 14),
                                       row("Y2", "Y2", "German Democratic Rep.", 14, true),
                                       row("TU", "TU", "Cote D'Ivoire", 35), row("CE9", "CE9", "Antarctica", 0),
                                       row("K.*", "K", "United States", 5)};
    using namespace ClDbFilter;
    // The flag keeps deleted entities only, and an empty text sets no limit.
    EXPECT_EQ(calls(filterDxcc(all, true, "", "")), QStringList{"Y2"});
    // The text may stand anywhere and in any case: german is found in Fed. Rep. of Germany too.
    EXPECT_EQ(calls(filterDxcc(all, false, "german", "")), (QStringList{"DL", "Y2"}));
    // An apostrophe is matched like another character.
    EXPECT_EQ(calls(filterDxcc(all, false, "d'iv", "")), QStringList{"TU"});
    EXPECT_EQ(calls(filterPrefix(all, ".*", "", "", "")), QStringList{"K.*"});  // no pattern syntax
    EXPECT_EQ(calls(filterPrefix(all, "", "", "ger", "14")), (QStringList{"DL", "Y2"}));
    EXPECT_EQ(calls(filterPrefix(all, "", "", "", "abc")), QStringList{"CE9"});  // not a number: zone 0
    // Y2 shares zone 14 but has a d only in its entity name, which is not enough here.
    EXPECT_EQ(calls(filterCqz(all, "d", "14")), QStringList{"DL"});
    EXPECT_EQ(calls(filterCallsign(all, "", "y", "german")), QStringList{"Y2"});
    EXPECT_EQ(calls(filterInvalid(all, "")).size(), all.size());
}

TEST(SpotDatabase, PairsCountsDatesAndDeletes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dx.db");
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // The three G4ABC rows are out of date order, so the first and last dates have to be found by
    // comparing them and not from the row order.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE iota (callsign TEXT, iota TEXT, spotdate TEXT);"
                           "CREATE TABLE manager (callsign TEXT, manager TEXT, spotdate TEXT);"
                           "INSERT INTO iota VALUES ('G4ABC', 'EU-005', '2024-03-01'), ('G4ABC', 'EU-005', '2023-01-01'),"
                           " ('G4ABC', 'EU-005', '2024-05-01'), ('EA8X', 'AF-004', '2024-02-02');"
                           "INSERT INTO manager VALUES ('K1ABC', 'O''NEILL', '2024-01-01'), ('W1AW', 'DL1XX', '2024-01-02'),"
                           " ('W1AW', 'DL1XX', '2024-01-03'), (NULL, 'X1', '2024-01-01');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed first, so this connection is gone when SpotDatabase opens the file.
    sqlite3_close(db);

    SpotDatabase spots(path);
    auto iota = spots.getAllIotaData();
    ASSERT_EQ(iota.size(), 2);
    // Searched by call, since the order of the pairs is not part of the test.
    const auto g = std::find_if(iota.begin(), iota.end(), [](const DxDb_Dataset &d) { return d.callsign == "G4ABC"; });
    ASSERT_NE(g, iota.end());
    EXPECT_EQ(g->count, 3);
    EXPECT_EQ(g->firstDateString, "2023-01-01");
    EXPECT_EQ(g->lastDateString, "2024-05-01");
    const auto ea = std::find_if(iota.begin(), iota.end(), [](const DxDb_Dataset &d) { return d.callsign == "EA8X"; });
    EXPECT_EQ(ea->firstDateString, ea->lastDateString);
    EXPECT_EQ(ea->count, 1);

    auto managers = spots.getAllManagerData();
    // W1AW and DL1XX appear in two rows and count as one pair, so four rows give three.
    ASSERT_EQ(managers.size(), 3);
    const auto shown = SpotDatabase::filter(managers, SpotDatabase::Kind::Manager, "", "o'n");
    ASSERT_EQ(shown.size(), 1);
    // One result comes back per pair given. The W1AW pair stands for two rows and both must go, or
    // a second pair would remain below.
    const QVector<bool> done = spots.deletePairs(SpotDatabase::Kind::Manager,
                                                 {shown[0], SpotDatabase::filter(managers, SpotDatabase::Kind::Manager,
                                                                                 "w1aw", "")[0]});
    EXPECT_EQ(done, (QVector<bool>{true, true}));
    managers = spots.getAllManagerData();
    ASSERT_EQ(managers.size(), 1);
    EXPECT_EQ(managers[0].manager, "X1");  // a missing call reads as the empty text

    // No database: empty lists and failed deletes.
    SpotDatabase none(dir.filePath("missing.db"));
    EXPECT_TRUE(none.getAllIotaData().isEmpty());
    QString error;
    EXPECT_EQ(none.deletePairs(SpotDatabase::Kind::Iota, iota, &error), (QVector<bool>{false, false}));
    EXPECT_FALSE(error.isEmpty());
    // A plain sqlite3_open may create a missing file; reading and deleting here must leave the
    // folder as it was.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.db")));
}
