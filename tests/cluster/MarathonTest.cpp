// The DX Marathon count: countries, WAE-only countries, zones, show all.
#include <gtest/gtest.h>

#include "cluster/Marathon.h"
#include "reference/CountryClass.h"
#include "reference/Wae_List.h"

using namespace tvk;
using namespace tvk::cluster;
using logbook::QsoClass;

namespace {

// The continent decides the Marathon country of a call whose country lies on two continents: TA
// with Eu becomes TA1*, TA with As stays TA. The default of Eu suits the rows where this makes no
// difference.
QsoClass qso(const QString &call, const QString &dxcc, qint64 adif, const QString &cq, const QString &band,
             const QString &mode, const QString &cnt = QStringLiteral("Eu"))
{
    QsoClass q;
    q.callsign = call;
    q.dxcc = dxcc;
    q.adif = adif;
    q.cq = cq;
    q.band = band;
    q.mode = mode;
    q.cnt = cnt;
    return q;
}

// The pointer leads into rows, so it holds only while that vector is alive and unchanged. The
// comparison is case-sensitive, and a missing country gives nullptr, which the tests use to prove
// that a row was not made.
const MarathonRow *findRow(const QVector<MarathonRow> &rows, const QString &grid)
{
    for (const auto &r : rows)
        if (r.grid == grid)
            return &r;
    return nullptr;
}

} // namespace

TEST(MarathonTest, ModeClassesAndBands)
{
    struct Case {
        QString band, mode;
        bool counted, cw, ssb, digital;
        QString field;
    };
    // PCW counts as CW, the voice modes LSB, USB, FM and AM count as SSB, and RTTY, FT8, PSK31 and
    // FT4 as digital. The last three rows have valid modes but a band outside the Marathon, so not
    // even the mode flag may be set.
    const Case cases[] = {
        {"20m", "CW", true, true, false, false, "m20"},     {"40m", "PCW", true, true, false, false, "m40"},
        {"80m", "SSB", true, false, true, false, "m80"},    {"160m", "LSB", true, false, true, false, "m160"},
        {"6m", "USB", true, false, true, false, "m6"},      {"10m", "FM", true, false, true, false, "m10"},
        {"15m", "AM", true, false, true, false, "m15"},     {"17m", "RTTY", true, false, false, true, "m17"},
        {"12m", "FT8", true, false, false, true, "m12"},    {"30m", "PSK31", true, false, false, true, "m30"},
        {"60m", "FT4", true, false, false, true, "m60"},    {"2m", "CW", false, false, false, false, ""},
        {"70cm", "SSB", false, false, false, false, ""},    {"", "CW", false, false, false, false, ""},
    };
    for (const auto &c : cases) {
        // A fresh row for each case, so flags marked by the case before cannot show up in this
        // one.
        MarathonRow row;
        EXPECT_EQ(marathonMarkQso(row, c.band, c.mode), c.counted) << c.band.toStdString();
        EXPECT_EQ(row.mixed, c.counted) << c.band.toStdString();
        EXPECT_EQ(row.cw, c.cw) << c.mode.toStdString();
        EXPECT_EQ(row.ssb, c.ssb) << c.mode.toStdString();
        EXPECT_EQ(row.digital, c.digital) << c.mode.toStdString();
        // A band that is not counted has an empty field name, so there is no flag to ask for.
        if (c.counted) {
            EXPECT_TRUE(row.flag(c.field)) << c.band.toStdString();
        }
        EXPECT_EQ(marathonFieldForBand(c.band), c.field);
    }
}

TEST(MarathonTest, CountsCountriesAndZones)
{
    reference::Wae_List wae;
    // The list is not const because the count writes the Marathon country back into the QSOs,
    // which is checked on qsos[6] below.
    logbook::QsoList qsos = {
        qso("DL1ABC", "DL", 230, "14", "20m", "CW"),
        qso("dl2xyz", "DL", 230, "14", "40m", "FT8"),
        qso("F1AAA", "F", 227, "14", "2m", "SSB"),          // band outside: nothing
        qso("EA1XX", "EA", -281, "14", "15m", "SSB"),       // invalid operation: zone only
        qso("XX9XX", "??", 0, "5", "10m", "CW"),            // no entity: zone only
        qso("ON4AA", "on", 209, "", "17m", "AM"),          // no zone
        qso("TA1AA", "TA", 390, "20", "20m", "SSB", "Eu"),  // WAE-only
        qso("TA1AA", "TA", 390, "20", "40m", "CW", "Eu"),
        qso("TA2AA", "TA", 390, "20", "30m", "FT8", "As"),  // Asian Turkey
    };
    const MarathonCount c = countMarathon(qsos, wae);

    QStringList grids;
    for (const auto &r : c.dxRows)
        grids << r.grid;
    // Two DL QSOs share one row, and Turkey gives two: TA for Asia and TA1* for Europe. The order
    // ignores case, otherwise "on" would come after "TA1*".
    EXPECT_EQ(grids, (QStringList{"DL", "on", "TA", "TA1*"}));
    EXPECT_EQ(c.dxCount, 4);
    EXPECT_EQ(qsos[6].dxcc, "TA1*");  // the QSOs carry their Marathon country

    const MarathonRow *dl = findRow(c.dxRows, "DL");
    ASSERT_TRUE(dl);
    // The row gathers the flags of both DL QSOs: 20 m and CW from the first, 40 m and digital from
    // the second.
    EXPECT_TRUE(dl->m20 && dl->m40 && dl->cw && dl->digital && dl->mixed);
    EXPECT_FALSE(dl->ssb || dl->m80);
    EXPECT_EQ(findRow(c.dxRows, "F"), nullptr);
    EXPECT_EQ(findRow(c.dxRows, "EA"), nullptr);
    EXPECT_EQ(findRow(c.dxRows, "??"), nullptr);

    ASSERT_EQ(c.cqRows.size(), 40);
    // The forty zones are listed whether worked or not, and zone z sits at index z - 1, so
    // cqRows[13] below is zone 14.
    for (int z = 1; z <= 40; ++z)
        EXPECT_EQ(c.cqRows[z - 1].grid, QString::number(z));
    EXPECT_TRUE(c.cqRows[13].mixed);
    EXPECT_TRUE(c.cqRows[13].ssb);    // the invalid EA operation still counts for zone 14
    EXPECT_TRUE(c.cqRows[4].m10);     // the QSO without entity counts for zone 5
    EXPECT_TRUE(c.cqRows[19].mixed);
    // Zones 5, 14 and 20. ON4AA has no zone and adds none, although its country counts.
    EXPECT_EQ(c.cqCount, 3);

    // One entry for each QSO, not for each call, so TA1AA stands here twice. TA2AA is missing
    // because it counted for TA.
    EXPECT_EQ(c.waeCalls.value("TA1*"), (QStringList{"TA1AA", "TA1AA"}));
    // value() gives an empty list for an unknown key too, so contains() has to show that the
    // unworked country is really entered.
    EXPECT_TRUE(c.waeCalls.contains("IT9*"));
    EXPECT_TRUE(c.waeCalls.value("IT9*").isEmpty());
}

TEST(MarathonTest, EmptyYear)
{
    reference::Wae_List wae;
    logbook::QsoList none;
    const MarathonCount c = countMarathon(none, wae);
    EXPECT_TRUE(c.dxRows.isEmpty());
    EXPECT_EQ(c.cqRows.size(), 40);
    EXPECT_EQ(c.cqCount, 0);
    EXPECT_EQ(marathonStatusLine(0, 0), "DX: 0  CQ: 0      Total: 0");
    EXPECT_EQ(marathonStatusLine(4, 3), "DX: 4  CQ: 3      Total: 7");
}

TEST(MarathonTest, ShowAllAndShowLess)
{
    reference::CountryClass dl, f, deleted, unnumbered;
    dl.dxcc = "DL";
    dl.adif = 230;
    f.dxcc = "F";
    f.adif = 227;
    deleted.dxcc = "Y2";
    deleted.adif = 229;
    deleted.deleted = true;
    unnumbered.dxcc = "??";
    unnumbered.adif = 0;
    const QStringList waeOnly = reference::Wae_List().getWaeOnlyCntrsForMarathon();
    // DL is passed twice and the input is unsorted. The result is sorted and free of duplicates,
    // and leaves out the deleted country and the one with number 0: two countries plus six
    // WAE-only ones.
    const QStringList names = marathonAllCountryNames({f, dl, deleted, unnumbered, dl}, waeOnly);
    EXPECT_EQ(names, (QStringList{"4U1V*", "DL", "F", "GM/S*", "IG9*", "IT9*", "JW/B*", "TA1*"}));

    MarathonRow worked;
    worked.grid = "DL";
    worked.m20 = worked.mixed = worked.cw = true;
    // There is one row for each name in the order of names, so index 1 is DL with its flags kept
    // and index 2 is F with none.
    const auto all = marathonShowAll({worked}, names);
    ASSERT_EQ(all.size(), names.size());
    EXPECT_TRUE(all[1].mixed && all[1].m20);
    EXPECT_FALSE(all[2].mixed);
    EXPECT_EQ(all[2].grid, "F");

    const auto less = marathonShowLess(all);
    ASSERT_EQ(less.size(), 1);
    EXPECT_EQ(less[0].grid, "DL");
    EXPECT_EQ(marathonRowsWithFlag(all, "m20"), 1);
    EXPECT_EQ(marathonRowsWithFlag(all, "mixed"), 1);
    EXPECT_EQ(marathonRowsWithFlag(all, "m40"), 0);
}

TEST(MarathonTest, YearsAndWaeText)
{
    // The years run from the first argument down to the second, both included. A second argument
    // of 0 or one later than the first still leaves the current year.
    EXPECT_EQ(marathonYears(2026, 2023), (QStringList{"2026", "2025", "2024", "2023"}));
    EXPECT_EQ(marathonYears(2026, 2026), QStringList{"2026"});
    EXPECT_EQ(marathonYears(2026, 0), QStringList{"2026"});     // empty logbook
    EXPECT_EQ(marathonYears(2026, 2030), QStringList{"2026"});  // first QSO dated later
    EXPECT_EQ(marathonWaeCallsText({"TA1AA", "TA1BB"}), "TA1AA\nTA1BB");
    EXPECT_EQ(marathonWaeCallsText({}), "");
}
