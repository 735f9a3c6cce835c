// Records, reference queries, the WAE list and the award rows.
#include <gtest/gtest.h>

#include "CountryFixture.h"
#include "reference/BandData.h"
#include "reference/DXCCModel.h"
#include "reference/RefHelpers.h"
#include "reference/Wae_List.h"
#ifdef TAVRIKON_HAVE_KEYED_ARCHIVE
#include "reference/CallExceptionArchive.h"
#endif

using namespace tvk::reference;

TEST(Records, FreshCountryClassReadsAsNotFound)
{
    const CountryClass c;
    EXPECT_EQ(c.adif, 0);
    EXPECT_EQ(c.dxcc, "??");
    EXPECT_EQ(c.cntry, "Unknown DXCC");
    EXPECT_TRUE(c.cnt.isEmpty());
    EXPECT_TRUE(c.hdg.isNull());
    EXPECT_FALSE(c.whiteListStartDate.isValid());
}

TEST(Records, LocatorsOfPositions)
{
    // Worked example for the longitude: -72.727260 + 180 = 107.27274, which is 5 fields of 20
    // degrees (F), 3 squares of 2 degrees, and 1.27274 * 12 = 15.27 subsquares (P). The
    // eight-character form below only appends two digits to the same result.
    EXPECT_EQ(locatorFor(41.714775, -72.727260, 6), "FN31PR");  // W1AW
    EXPECT_EQ(locatorFor(41.714775, -72.727260, 8), "FN31PR21");
    EXPECT_EQ(locatorFor(-90.0, 0.0, 6), "JA00AA");
    // Longitude 180 shifts to 360, one past the last field, and wraps to A. Latitude 90 would be
    // field 18 and is held at the top cell: R, 9, X.
    EXPECT_EQ(locatorFor(90.0, 180.0, 6), "AR09AX");  // the last field wraps and clamps, never leaves the grid
}

TEST(Records, EntityQueries)
{
    tvk::reftest::installCountryFixture();
    DXCCModel m;
    // By number and by code: the differences of the two.
    const CountryClass a = m.adifToCountry(229);
    EXPECT_EQ(a.dxcc, "Y2");
    EXPECT_TRUE(a.deleted);
    EXPECT_EQ(a.locator.size(), 6);
    const CountryClass d = m.dxccToCountry("Y2");
    EXPECT_EQ(d.adif, 229);
    // A lookup by code gives an eight-character locator and one by number only six, so the two
    // records cannot be compared whole.
    EXPECT_EQ(d.locator.size(), 8);
    EXPECT_EQ(d.locator.left(6), a.locator);
    EXPECT_EQ(m.adifToCountry(-999).cnt, "??");
    EXPECT_EQ(m.dxccToCountry("##").cnt, "##");
    EXPECT_EQ(m.dxccToCountry("##").adif, -999);
    // An unlisted number gives the default record with its empty continent text, unlike -999
    // above.
    const CountryClass none = m.adifToCountry(4711);
    EXPECT_EQ(none.adif, 0);
    EXPECT_EQ(none.dxcc, "??");
    EXPECT_TRUE(none.cnt.isEmpty());
    EXPECT_EQ(m.dxccToCountry("ZZZ").adif, 0);

    const auto all = m.getAllDXCCs();
    // The size check is fatal because the next lines index the list directly.
    ASSERT_GE(all.size(), 3);
    // Two pseudo entries, invalid and unknown, come ahead of the sorted entities, so the first
    // real entity is at index 2.
    EXPECT_EQ(all[0].dxcc, "##");
    EXPECT_EQ(all[0].cntry, "Invalid operation");
    EXPECT_EQ(all[1].dxcc, "??");
    EXPECT_EQ(all[2].dxcc, "4U1I");  // ordered by prefix code
    EXPECT_EQ(m.getAllDeletedDxccs(), (QVector<qint64>{154, 229}));

    const auto prefixes = m.getAllPrefixes();
    const auto y2 = std::find_if(prefixes.begin(), prefixes.end(), [](const ClDb_Dataset &p) { return p.prefix == "Y2"; });
    // Reading through y2 is only valid once it is known not to be the end iterator, hence the
    // fatal check.
    ASSERT_NE(y2, prefixes.end());
    EXPECT_EQ(y2->entity, "German Democratic Republic");
    EXPECT_EQ(y2->endDateString, "1990-10-02");
    EXPECT_EQ(m.getAllExceptions().size(), 5);
    // value(0) yields a default record for an empty list, so missing data shows up as a failed
    // comparison and not as an out-of-range access.
    EXPECT_EQ(m.getAllInvalids().value(0).callsign, "DL0BAD");
    EXPECT_EQ(m.getAllCqzData().value(0).cqz, 18);
}

TEST(Records, ZoneLists)
{
    tvk::reftest::installCountryFixture();
    DXCCModel m;
    const QStringList cq = m.getCqCountryArray();
    ASSERT_EQ(cq.size(), 40);
    // The index is the zone number minus one: cq[2] is zone 3 and cq[13] is zone 14. Zone 3 has
    // text although no entity row supplies it.
    EXPECT_EQ(cq[2], "VE, K");  // no entity of the fixture lies in zone 3
    EXPECT_TRUE(cq[13].contains("DL")) << cq[13].toStdString();
    EXPECT_FALSE(cq[13].contains("Y2"));  // deleted entities are left out
    EXPECT_FALSE(cq[13].endsWith(", "));
    const QStringList itu = m.getItuCountryArray();
    ASSERT_EQ(itu.size(), 75);
    EXPECT_TRUE(itu[7].contains("K1, K2")) << itu[7].toStdString();
    // Negative numbers (invalid operations in the log) give their entity's zone.
    EXPECT_EQ(m.getItuForDxccAdif(-230), m.getItuForDxccAdif(230));
}

TEST(Records, IslandsDatabaseLists)
{
    // With the folder emptied, no answer below can come from a file that an earlier test left
    // there.
    tvk::reftest::clearAppFolder();
    DXCCModel m;
    EXPECT_TRUE(m.getProvincesForDxcc("DL").isEmpty());
    const QStringList states = m.getProvincesForDxcc("K");
    EXPECT_EQ(states.size(), 49);  // 48 states and DC; Alaska and Hawaii are entities of their own
    EXPECT_EQ(states.first(), "AL - Alabama");
    EXPECT_EQ(m.getProvincesForDxcc("KL7"), QStringList{"AK - Alaska"});
    // The state code is accepted in lower case, while the answer carries it in upper case.
    EXPECT_EQ(m.getAllCountiesForState("ma").value(1), "MA,Barnstable");
    // An unknown state gives a list with one placeholder, not an empty list as getProvincesForDxcc
    // does for DL, so isEmpty() does not tell a caller that nothing was found.
    EXPECT_EQ(m.getAllCountiesForState("XX"), QStringList{"??"});
    EXPECT_EQ(m.getNameForDok("A0"), "Special DOK");
    EXPECT_EQ(m.getNameForDok("Z99"), "Special DOK");
    EXPECT_EQ(m.getNameForJaState(""), "???");
    EXPECT_EQ(m.getNameForJaCounty("101"), "Tokyo - ???");  // prefectures shipped, cities not
    EXPECT_EQ(m.getAllJccCountiesForState_2("01"), QStringList{"?? - ??"});
    EXPECT_TRUE(m.getIotaFromDxAdif(0).isEmpty());
}

TEST(Records, WaeList)
{
    const Wae_List w;
    // One call to getWaeCountry: ig9 and full are passed on as its two switches, and an empty want
    // means that no WAE country applies.
    struct Case {
        const char *call;
        bool ig9, full;
        const char *want;
    };
    // Some calls appear twice with different switches: GM4LER gives nothing with both off and GM/S
    // with full on. IT9ABC needs neither switch, and IH9ABC is reported as IG9.
    const Case cases[] = {
        {"IG9ABC", false, true, ""},   {"IG9ABC", true, false, "IG9"}, {"IH9ABC", true, false, "IG9"},
        {"IT9ABC", false, false, "IT9"}, {"GZ4ABC", false, false, "GM/S"}, {"4U1A", false, false, "4U1V"},
        {"C7A", false, false, "4U1V"}, {"4Y1A", false, false, "4U1V"}, {"GM4LER", false, false, ""},
        {"GM4LER", false, true, "GM/S"}, {"JW1I", false, true, "JW/B"}, {"it9abc", false, true, ""},
        {"DL1ABC", true, true, ""},
    };
    for (const Case &c : cases) {
        const QString got = w.getWaeCountry(QString::fromLatin1(c.call), c.ig9, c.full);
        EXPECT_EQ(got, QString::fromLatin1(c.want)) << c.call;
        // QString compares null and empty as equal, so the comparison above cannot see the
        // difference; no match must be an empty string that is not null.
        EXPECT_FALSE(got.isNull());
    }
    using Q = Wae_List::MarathonQso;
    // The call is an ordinary I1 one, yet zone 33 moves it to IG9; the star marks a country that
    // counts only through the WAE list.
    EXPECT_EQ(w.getCountryForMarathon(Q{"I1ABC", "I", 248, "Eu", "33"}), "IG9*");
    EXPECT_EQ(w.getCountryForMarathon(Q{"IT9ABC", "I", 248, "Eu", "15"}), "IT9*");
    EXPECT_EQ(w.getCountryForMarathon(Q{"TA1ABC", "TA", 390, "Eu", "20"}), "TA1*");
    EXPECT_EQ(w.getCountryForMarathon(Q{"TA2ABC", "TA", 390, "As", "20"}), "TA");
    EXPECT_EQ(w.getCountryForMarathon(Q{"GM4LER", "GM", 279, "Eu", "14"}), "GM/S*");
    EXPECT_EQ(w.getCountryForMarathon(Q{"JW1I", "JW", 259, "Eu", "40"}), "JW/B*");
    EXPECT_EQ(w.getCountryForMarathon(Q{"4U1A", "OE", 206, "Eu", "15"}), "4U1V*");
    // The same call as in the line before, now under entity 248 instead of 206, keeps its entity
    // code and gets no star.
    EXPECT_EQ(w.getCountryForMarathon(Q{"4U1A", "I", 248, "Eu", "15"}), "I");
    EXPECT_EQ(w.getWaeOnlyCntrsForMarathon(), (QStringList{"4U1V*", "GM/S*", "IG9*", "IT9*", "JW/B*", "TA1*"}));
}

TEST(Records, BandDataAbsentIsNotZero)
{
    BandData empty;
    EXPECT_FALSE(empty.value("m20").has_value());
    BandData a, b;
    EXPECT_TRUE(a.setValue("m20", 1));
    EXPECT_TRUE(a.setValue("all", 0));
    EXPECT_TRUE(b.setValue(BandData::keyForBand("20m"), 2));
    // A stored 0 must come back as a value, whereas a key never set has none.
    EXPECT_EQ(a.value("all"), std::optional<qint64>(0));
    // Records without the key add nothing: 1 + 2 + absent = 3.
    EXPECT_EQ(BandData::sum({a, b, empty}, "m20"), 3);
    EXPECT_EQ(BandData::sum({}, "m20"), 0);
    // An unknown key is refused through the return value.
    EXPECT_FALSE(a.setValue("m99", 1));
    EXPECT_EQ(BandData::keyForBand("70cm"), "m07");
    // A band without a column gives an empty key, which callers can test before using it.
    EXPECT_TRUE(BandData::keyForBand("630m").isEmpty());

    Wpx_Dataset w;
    w.m20 = w.digital = w.mixed = w.europe = true;
    EXPECT_TRUE(w.flag("m20") && w.flag("europe"));
    EXPECT_FALSE(w.flag("cfd") || w.flag("lotw") || w.flag("paper") || w.flag("eQsl"));
}

#ifdef TAVRIKON_HAVE_KEYED_ARCHIVE
TEST(Records, CallExceptionArchiveRoundTrip)
{
    CallException e;
    e.callsign = "DL0ABC";
    e.adif = 291;
    e.startDate = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    e.endDate = QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59), Qt::UTC);
    e.startDateString = "2020-01-01";
    e.endDateString = "2020-12-31";
    e.prefix = "K";
    const QByteArray data = archivedCallException(e);
    // Both fatal checks guard what follows: there must be bytes to read back, and the optional
    // must hold a record before it is dereferenced.
    ASSERT_FALSE(data.isEmpty());
    const auto back = unarchivedCallException(data);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->callsign, e.callsign);
    EXPECT_EQ(back->adif, 291);
    // QDateTime equality compares instants, so this proves that the moment survives but not that
    // the time zone setting does.
    EXPECT_EQ(back->startDate, e.startDate);
    EXPECT_EQ(back->endDate, e.endDate);
    // The date texts are fields of their own beside the QDateTime values and have to survive
    // separately.
    EXPECT_EQ(back->startDateString, e.startDateString);
    EXPECT_EQ(back->endDateString, e.endDateString);
    EXPECT_EQ(back->prefix, "K");
}
#endif
