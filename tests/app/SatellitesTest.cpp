// The satellite list: the built-in one on first use, the stored one afterwards.
#include "AppFakes.h"

#include "app/Satellites.h"
#include "platform/KeyedArchive.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

using namespace tvk;
using logbook::SatelliteInfo;

namespace {
SatelliteInfo sat(const char *s, const char *l, bool use)
{
    SatelliteInfo i;
    i.shortName = s;
    i.longName = l;
    i.useSatellite = use;
    return i;
}

// The stored form, as the preferences write it.
QByteArray encodeSatellites(const QList<SatelliteInfo> &list)
{
    // The roots are bare pointers into the caller's list, so the list has to stay alive and
    // unchanged until the archive call returns. An empty list still goes through the archiver,
    // which makes "stored empty list" a separate case from having no bytes at all.
    std::vector<const platform::Archivable *> roots;
    for (const auto &s : list)
        roots.push_back(&s);
    return platform::archivedDataWithList(roots);
}
} // namespace

TEST(Satellites, BuiltInListSkipsTheTwoPlainEntries)
{
    const auto list = app::builtInSatellites();
    // Two of the 72 texts yield no entry, hence 70 in the list.
    ASSERT_EQ(app::builtInSatelliteTexts().size(), 72);
    ASSERT_EQ(list.size(), 70);
    EXPECT_EQ(list.first().shortName, "AISAT1");
    EXPECT_EQ(list.last().shortName, "XW-2F");
    for (const auto &s : list)
        EXPECT_TRUE(s.useSatellite);
    auto jo97 = std::find_if(list.begin(), list.end(), [](const SatelliteInfo &s) { return s.shortName == "JO-97"; });
    // Stops the test here if the search failed, because the end iterator must not be dereferenced.
    ASSERT_NE(jo97, list.end());
    EXPECT_EQ(jo97->longName, "Jordan-OSCAR 97(JY1Sat)");
    auto qo100 = std::find_if(list.begin(), list.end(), [](const SatelliteInfo &s) { return s.shortName == "QO-100"; });
    EXPECT_EQ(qo100->longName, "Qatar-OSCAR 100 (Es`hail-2/P4A)");
}

TEST(Satellites, StoredListWinsWhenItHoldsEntries)
{
    const QList<SatelliteInfo> three = {sat("AO-7", "AMSAT-OSCAR 7", false), sat("SO-50", "Saudi-OSCAR 50", false),
                                        sat("XX-1", "Mine", false)};
    const struct {
        const char *what;
        QByteArray stored;
        int size;
        QString first;
    } cases[] = {
        {"nothing stored", {}, 70, "AISAT1"},
        {"stored empty list", encodeSatellites({}), 70, "AISAT1"},
        {"three stored, all off", encodeSatellites(three), 3, "AO-7"},
        {"corrupt data", QByteArray("bplist00garbage"), 70, "AISAT1"},
    };
    for (const auto &c : cases) {
        // A fresh list for each case, so entries from the previous round cannot affect the count.
        QList<SatelliteInfo> list;
        app::initSatellites(c.stored, list);
        ASSERT_EQ(list.size(), c.size) << c.what;
        EXPECT_EQ(list.first().shortName, c.first) << c.what;
        // Built-in entries all have the flag on, so an off flag here shows that the stored value
        // survived decoding.
        if (c.size == 3) {
            EXPECT_FALSE(list.at(2).useSatellite);
        }
    }
}

TEST(Satellites, TheRegistryLoadsTheListAtStartUpAndNeverWritesTheBuiltInOne)
{
    // The defaults are shared across the process, and a list left there would replace the 70
    // built-in entries expected first.
    test::clearDefaults();
    auto &d = platform::UserDefaults::standard();
    {
        app::AppDelegate del;
        test::quietDelegate(del);
        ASSERT_TRUE(del.applicationWillFinishLaunching());
        EXPECT_EQ(del.arraySatellites().size(), 70);
        EXPECT_FALSE(d.hasStoredValue(app::kSatellitesKey));
    }
    // QO-100 is also built in, under a longer name. One entry reading "Es'hail" therefore proves
    // the stored list replaces the built-in one instead of merging with it.
    d.setData(app::kSatellitesKey, encodeSatellites({sat("QO-100", "Es'hail", true)}));
    {
        app::AppDelegate del;
        test::quietDelegate(del);
        ASSERT_TRUE(del.applicationWillFinishLaunching());
        ASSERT_EQ(del.arraySatellites().size(), 1);
        EXPECT_EQ(del.arraySatellites().first().longName, "Es'hail");
    }
    test::clearDefaults();
}
