// Frequency to band and mode segment from the user's band plan, and logged
// mode to ADIF MODE through the shipped mode table.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <thread>

#include "common/BandPlanDefaults.h"
#include "common/MyFunctions.h"
#include "platform/AppFolder.h"
#include "platform/NotificationCenter.h"
#include "support/TestSupport.h"

using tvk::common::MyFunctions;
using tvk::platform::UserDefaults;
using namespace Qt::StringLiterals;

namespace {

// 12 rows of lower edge, CW end, data/phone border, upper edge; then 60 m.
QVariantList plan(int count = 50)
{
    // Row r, counted from 0, starts at index 4 * r: 20 m is row 4, so its numbers are at 16 to 19.
    // The tests below change single entries by this index. 30 m has border and upper edge both at
    // 10150, which leaves it no phone part.
    const int rows[] = {1800,   1838,   1843,   2000,   3500,   3570,   3600,   3800,   7000,   7040,
                        7100,   7200,   10100,  10130,  10150,  10150,  14000,  14070,  14100,  14350,
                        18068,  18095,  18111,  18168,  21000,  21070,  21150,  21450,  24890,  24915,
                        24931,  24990,  28000,  28070,  28300,  29700,  50000,  50100,  50300,  54000,
                        144000, 144110, 144180, 146000, 430000, 432100, 432200, 440000, 5351,   5367};
    QVariantList out;
    // A smaller count gives a plan cut off at the end, and a larger one still stops at the 50
    // numbers there are.
    for (int i = 0; i < count && i < 50; ++i)
        out << rows[i];
    return out;
}

// Gives each test its own settings file with the full plan stored, so a test may change or remove
// the plan without touching another's.
class BandPlan : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        defaults = UserDefaults::atPath(dir.filePath(u"settings.ini"_s));
        defaults->setObject(u"QRGs"_s, plan());
    }
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
};

} // namespace

TEST_F(BandPlan, BandAndSegmentOnTwentyMetres)
{
    MyFunctions f(defaults.get());
    // cls is the number form of the segment: 1 CW, 2 data, 3 phone, 0 none. A border belongs to
    // the segment above it, so 14070 is already Data, while the upper band edge still belongs to
    // the band: 14350 is Phone and 14350.1 is nothing.
    struct Case {
        double kHz;
        int band;
        const char *mode;
        int cls;
    } cases[] = {
        {14000, 5, "CW", 1},  {14069.9, 5, "CW", 1},    {14070, 5, "Data", 2},
        {14099.9, 5, "Data", 2}, {14100, 5, "Phone", 3}, {14350, 5, "Phone", 3},
        {14350.1, 0, "??", 0}, {13999.9, 0, "??", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kHz);
        EXPECT_EQ(f.qrg2xBand(c.kHz), c.band);
        EXPECT_EQ(f.qrg2Mode(c.kHz), QString::fromLatin1(c.mode));
        EXPECT_EQ(f.qrg2xMode(c.kHz), c.cls);
    }
    EXPECT_EQ(f.qrg2mBand(14200), u"20m");
    EXPECT_EQ(f.qrg2mBand(14350.1), u"??");
}

TEST_F(BandPlan, SixMetresHasPhoneBelowData)
{
    // On this band the order of the upper two segments is swapped: from 50100 to below 50300 is
    // Phone and from 50300 on is Data. The class numbers keep their meaning, so 50200 answers 3,
    // not 2.
    MyFunctions f(defaults.get());
    EXPECT_EQ(f.qrg2Mode(50050), u"CW");
    EXPECT_EQ(f.qrg2Mode(50100), u"Phone");
    EXPECT_EQ(f.qrg2Mode(50299.9), u"Phone");
    EXPECT_EQ(f.qrg2Mode(50300), u"Data");
    EXPECT_EQ(f.qrg2Mode(50313), u"Data");
    EXPECT_EQ(f.qrg2xMode(50200), 3);
    EXPECT_EQ(f.qrg2xBand(50313), 10);
}

TEST_F(BandPlan, EveryPlanBand)
{
    MyFunctions f(defaults.get());
    const QVariantList p = plan();
    // Band numbers are the row index plus 1, and both edges of a row count as inside. Row 0 gives
    // band 1 for 1800 as well as for 2000.
    for (int row = 0; row < 12; ++row) {
        const double lo = p[4 * row].toDouble(), hi = p[4 * row + 3].toDouble();
        EXPECT_EQ(f.qrg2xBand(lo), row + 1) << lo;
        EXPECT_EQ(f.qrg2xBand(hi), row + 1) << hi;
    }
    // 70 cm is a band of the plan but has no segments.
    EXPECT_EQ(f.qrg2xBand(432200), 12);
    // The plan does hold segment borders for this row, but they are not used: the band is known
    // and the segment stays unknown.
    EXPECT_EQ(f.qrg2Mode(432200), u"??");
    EXPECT_EQ(f.qrg2xMode(432050), 0);
    // 2 m is the last classified band.
    EXPECT_EQ(f.qrg2Mode(144050), u"CW");
    EXPECT_EQ(f.qrg2Mode(144174), u"Data");
    EXPECT_EQ(f.qrg2Mode(144300), u"Phone");
}

TEST_F(BandPlan, FixedRanges)
{
    // These bands do not come from the plan. Both ends are inside and 0.01 kHz beyond them is
    // outside, and the low ends give no mode segment.
    MyFunctions f(defaults.get());
    struct Case {
        double low, high;
        int band;
    } cases[] = {
        {5250, 5450, 20},           {69900, 70500, 21},       {220000, 225000, 22},     {135, 138, 23},
        {472, 479, 24},             {40650, 40750, 25},       {902000, 928000, 13},     {1240000, 1300000, 14},
        {2300000, 2450000, 15},     {3300000, 3500000, 16},   {5650000, 5925000, 17},   {10000000, 10500000, 18},
        {24000000, 24250000, 19},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(f.qrg2xBand(c.low), c.band) << c.low;
        EXPECT_EQ(f.qrg2xBand(c.high), c.band) << c.high;
        EXPECT_EQ(f.qrg2xBand(c.low - 0.01), 0) << c.low;
        EXPECT_EQ(f.qrg2xBand(c.high + 0.01), 0) << c.high;
        EXPECT_EQ(f.qrg2Mode(c.low), u"??");
    }
    EXPECT_EQ(f.qrg2mBand(1240000), u"23cm");
    // 60 m is fixed whatever the plan's own 60 m entries say.
    EXPECT_EQ(f.qrg2xBand(5354), 20);
    EXPECT_EQ(f.qrg2Mode(5354), u"??");
}

TEST_F(BandPlan, NoFrequency)
{
    MyFunctions f(defaults.get());
    // NaN compares false with every bound, so a range check written the wrong way round would let
    // it through. 1e300 is finite but fits no integer type, so it would expose a conversion made
    // before the range check.
    for (double kHz : {0.0, -14000.0, double(NAN), double(INFINITY), -double(INFINITY), 1e300}) {
        EXPECT_EQ(f.qrg2xBand(kHz), 0) << kHz;
        EXPECT_EQ(f.qrg2Mode(kHz), u"??") << kHz;
        EXPECT_EQ(f.qrg2xMode(kHz), 0) << kHz;
        EXPECT_EQ(f.qrg2mBand(kHz), u"??") << kHz;
    }
}

TEST_F(BandPlan, ShortOrMissingPlanKeepsOnlyFixedBands)
{
    // Twelve rows need 48 numbers. With 47 the whole list is rejected rather than read up to its
    // last complete row, so 20 m is unknown although its four numbers are there.
    for (int count : {0, 47}) {
        SCOPED_TRACE(count);
        if (count)
            defaults->setObject(u"QRGs"_s, plan(count));
        else
            defaults->removeObject(u"QRGs"_s);
        // Created after the settings were changed, because an instance keeps the plan it has
        // loaded.
        MyFunctions f(defaults.get());
        EXPECT_EQ(f.qrg2xBand(14200), 0);
        EXPECT_EQ(f.qrg2Mode(14200), u"??");
        EXPECT_EQ(f.qrg2xBand(5354), 20);
        EXPECT_EQ(f.qrg2xBand(1296000), 14);
        // The single row left is the one for 60 m, which is added even without a usable plan.
        EXPECT_EQ(f.allQRGs()->size(), 1u);
    }
}

TEST(BandPlanRows, SixtyMetreRow)
{
    using Row = MyFunctions::BandRow;
    auto p50 = MyFunctions::bandPlanFromSetting(plan(50));
    ASSERT_EQ(p50.size(), 13u);
    EXPECT_EQ(p50[4], (Row{14000, 14070, 14100, 14350}));
    // The last two numbers are only a lower and an upper edge. Each is doubled to fill a row of
    // four.
    EXPECT_EQ(p50[12], (Row{5351, 5351, 5367, 5367}));
    auto p48 = MyFunctions::bandPlanFromSetting(plan(48));
    ASSERT_EQ(p48.size(), 13u);
    // Without a 60 m pair at the end the row falls back to 5325 to 5425.
    EXPECT_EQ(p48[12], (Row{5325, 5325, 5425, 5425}));
    QVariantList p49 = plan(49);
    EXPECT_EQ(MyFunctions::bandPlanFromSetting(p49)[12], (Row{5325, 5325, 5425, 5425}));
    QVariantList p51 = plan(50);
    // The pair is read only from a list of exactly 50 numbers. With 51, as with 49, the fallback
    // row is used although numbers 49 and 50 are present.
    p51 << 1;
    EXPECT_EQ(MyFunctions::bandPlanFromSetting(p51)[12], (Row{5325, 5325, 5425, 5425}));
    EXPECT_EQ(MyFunctions::bandPlanFromSetting({}).size(), 1u);
    // Entries that are not numbers read as 0.
    QVariantList junk = plan(50);
    // Index 16 is the lower edge of 20 m, the first number of row 4.
    junk[16] = u"abc"_s;
    EXPECT_EQ(MyFunctions::bandPlanFromSetting(junk)[4][0], 0.0);
}

TEST_F(BandPlan, ChangedPlanIsSeenAfterTheNotification)
{
    MyFunctions f(defaults.get());
    // Confirms the starting state with the old plan before the settings change under the instance.
    EXPECT_EQ(f.qrg2Mode(14080), u"Data");
    QVariantList p = plan();
    p[17] = 14090;  // CW segment of 20 m up to 14090
    defaults->setObject(u"QRGs"_s, p);
    EXPECT_EQ(f.qrg2Mode(14080), u"Data");  // still the loaded plan
    // Writing the setting is not enough: the notification makes the instance drop its plan, and
    // the next question then reads the new one, where 14080 lies below the CW end of 14090.
    tvk::platform::NotificationCenter::defaultCenter().post(tvk::notif::QRGsInPrefsHaveChanged);
    EXPECT_EQ(f.qrg2Mode(14080), u"CW");
}

TEST_F(BandPlan, ThePlanInUseStaysWholeWhileItIsDropped)
{
    MyFunctions f(defaults.get());
    // Keeps the plan alive past the drop. That also makes the last check reliable, since a new
    // plan cannot be given the address of one still held.
    const auto held = f.allQRGs();
    f.qrgsInPrefsHaveChanged();
    ASSERT_EQ(held->size(), 13u);
    EXPECT_EQ((*held)[4][0], 14000);
    EXPECT_NE(f.allQRGs(), held);
}

TEST_F(BandPlan, ClassifyingWhileThePlanIsDroppedElsewhere)
{
    // The spot queue classifies while the owner drops the plan on a
    // preferences change; every answer comes from one whole plan.
    MyFunctions f(defaults.get());
    // Shared between the two threads, so both this flag and the counter are atomic.
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::thread spotQueue([&] {
        // Both answers hold in the plan at every moment, so a miss means a question met a missing
        // or half-built plan.
        while (!stop)
            if (f.qrg2Mode(14074) != u"Data" || f.qrg2xBand(7030) != 3)
                ++wrong;
    });
    // Many drops in a row make it likely that some of them fall in the middle of a question on the
    // other thread.
    for (int i = 0; i < 5000; ++i)
        f.qrgsInPrefsHaveChanged();
    // Must come before the join, because the thread leaves its loop only on this flag. The join in
    // turn must come before the function ends, as the thread uses its local variables.
    stop = true;
    spotQueue.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(BandPlan, ShippedDefaultPlan)
{
    // The registered defaults hold a full plan of 50 numbers.
    auto d = UserDefaults::atPath(dir.filePath(u"empty.ini"_s));
    // This settings file has no plan stored, so the numbers read below can only be the registered
    // defaults.
    ASSERT_TRUE(d->registerShippedDefaults());
    EXPECT_EQ(d->arrayForKey(u"QRGs"_s).size(), 50);
    MyFunctions f(d.get());
    EXPECT_EQ(f.qrg2Mode(14074), u"Data");
    EXPECT_EQ(f.qrg2Mode(7074), u"Data");
    EXPECT_EQ(f.qrg2Mode(14200), u"Phone");
    EXPECT_EQ(f.qrg2Mode(3530), u"CW");
}

TEST(ModeTable, LoggedModeToAdifMode)
{
    const QString path = tvk::platform::getApplicationDirectory() + u"/Modes&Submodes.txt"_s;
    // A table left by an earlier run would be read instead of the shipped one, and it would also
    // make the wait for the copy below pass at once.
    QFile::remove(path);
    MyFunctions f;
    struct Case {
        const char *mode, *adif;
    } cases[] = {
        {"CW", "CW"},       {"PCW", "CW"},        {"USB", "SSB"},     {"LSB", "SSB"},    {"SSB", "SSB"},
        {"FT8", "FT8"},     {"FT4", "MFSK"},      {"JS8", "MFSK"},    {"PSK31", "PSK"},  {"C4FM", "DIGITALVOICE"},
        {"OLIVIA 8/250", "OLIVIA"}, {"RTTY", "RTTY"}, {"AM", "AM"},  {"FM", "FM"},      {"Q65", "MFSK"},
    };
    for (const auto &c : cases) {
        const auto m = f.logModeToAdifMode(QString::fromLatin1(c.mode));
        ASSERT_TRUE(m.has_value()) << c.mode;
        EXPECT_EQ(*m, QString::fromLatin1(c.adif)) << c.mode;
    }
    // Names must match exactly: lower case, a leading space and an empty text find nothing.
    // Neither does Phone, which is a segment name and not a logged mode.
    for (const char *none : {"ft8", "Phone", "", "XYZ", " CW"})
        EXPECT_FALSE(f.logModeToAdifMode(QString::fromLatin1(none)).has_value()) << none;
    // The table was copied to the data folder for the user to edit, on a job
    // of its own: the shipped bytes as they are.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return QFile::exists(path); }));
    QFile placed(path), shipped(u":/Modes&Submodes.txt"_s);
    ASSERT_TRUE(placed.open(QIODevice::ReadOnly));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(placed.readAll(), shipped.readAll());
}

TEST(ModeTable, UserEditedTableAndFirstLineWins)
{
    const QString path = tvk::platform::getApplicationDirectory() + u"/Modes&Submodes.txt"_s;
    QFile::remove(path);
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("SSB,LSB,USB\nDATA,FT8,USB\nFT8\n\nMY MODE,MINE\n");
    }
    MyFunctions f;
    EXPECT_EQ(f.logModeToAdifMode(u"USB"_s), u"SSB");  // earlier line
    EXPECT_EQ(f.logModeToAdifMode(u"FT8"_s), u"DATA");
    EXPECT_EQ(f.logModeToAdifMode(u"MINE"_s), u"MY MODE");
    EXPECT_FALSE(f.logModeToAdifMode(u""_s).has_value());  // blank lines name no mode
    // Edits later in the life of an instance are not seen; a new instance sees them.
    {
        // The inner block closes the file, and so flushes it, before the table is read again.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write("X,USB\n");
    }
    // The instance keeps the table it has read, while the temporary one on the next line reads the
    // edited file.
    EXPECT_EQ(f.logModeToAdifMode(u"USB"_s), u"SSB");
    EXPECT_EQ(MyFunctions().logModeToAdifMode(u"USB"_s), u"X");
    // The folder is shared with the other tests, which would otherwise look up modes in this
    // edited table.
    QFile::remove(path);
}

TEST(ModeTable, UnreadableTableGivesNoResults)
{
    const QString path = tvk::platform::getApplicationDirectory() + u"/Modes&Submodes.txt"_s;
    QFile::remove(path);
    // The path exists but cannot be read as a file. The lookup must then answer nothing, even for
    // CW, rather than fall back on the shipped table.
    ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should be
    MyFunctions f;
    EXPECT_FALSE(f.logModeToAdifMode(u"CW"_s).has_value());
    // A folder left here would keep other tests from writing their table at this path.
    QDir(path).removeRecursively();
}

// ---------------------------------------------------------------- the shipped plan

namespace {
using namespace tvk::common;

// The user defaults of a new installation: the shipped defaults registered, nothing stored.
std::unique_ptr<UserDefaults> freshDefaults(const QTemporaryDir &dir)
{
    auto d = UserDefaults::atPath(dir.filePath(u"fresh.ini"_s));
    QString error;
    // EXPECT is used because ASSERT returns without a value and so does not compile in a function
    // that returns something.
    EXPECT_TRUE(d->registerShippedDefaults(&error)) << error.toStdString();
    return d;
}
} // namespace

TEST(ShippedBandPlan, EveryRegionsFrequenciesHaveTheirBand)
{
    QTemporaryDir dir;
    auto d = freshDefaults(dir);
    // A plan that is merely registered as a default does not count as the user's own. It equals
    // the plan of region 1.
    EXPECT_FALSE(userHasOwnBandPlan(*d));
    EXPECT_EQ(d->arrayForKey(u"QRGs"_s), shippedBandPlan(1));
    // The edges of every region, both ends, and just outside.
    struct Edge {
        double low, high;
        const char *band;
    } edges[] = {
        {1800, 2000, "160m"},       {3500, 4000, "80m"},        {5250, 5450, "60m"},      {7000, 7300, "40m"},
        {10100, 10150, "30m"},      {14000, 14350, "20m"},      {18068, 18168, "17m"},    {21000, 21450, "15m"},
        {24890, 24990, "12m"},      {28000, 29700, "10m"},      {50000, 54000, "6m"},     {144000, 148000, "2m"},
        {420000, 450000, "70cm"},   {222000, 225000, "1.25m"},  {902000, 928000, "33cm"}, {1240000, 1300000, "23cm"},
        {2300000, 2450000, "13cm"}, {3300000, 3500000, "9cm"},  {5650000, 5925000, "6cm"}, {10000000, 10500000, "3cm"},
        {24000000, 24250000, "1.25cm"},
    };
    // Region 0 must find the bands just as regions 1 to 3 do.
    for (int region : {0, 1, 2, 3}) {
        d->setInteger(kBandPlanRegionKey, region);
        // A fresh instance per region, because writing the key directly sends no notification that
        // would make an older one reload.
        MyFunctions f(d.get());
        for (const Edge &e : edges) {
            SCOPED_TRACE(std::to_string(region) + " " + e.band);
            EXPECT_EQ(f.qrg2mBand(e.low), QLatin1String(e.band));
            EXPECT_EQ(f.qrg2mBand(e.high), QLatin1String(e.band));
            // The middle of the band is looked up without any settings.
            EXPECT_EQ(bandNameInAnyRegion((e.low + e.high) / 2), QLatin1String(e.band));
        }
    }
    for (double between : {2000.1, 4000.1, 7300.1, 148000.1, 419999.0, 450001.0})
        EXPECT_EQ(bandNameInAnyRegion(between), u"??") << between;
}

TEST(ShippedBandPlan, SegmentsFollowTheOwnRegionUntilTheUserSavesAPlan)
{
    QTemporaryDir dir;
    auto d = freshDefaults(dir);
    // The same frequency is asked under different regions. 14120 is Data in region 2 but Phone in
    // 1 and 3, and 14105 is still Data in region 3, so each region has its own border.
    struct Case {
        int region;
        double kHz;
        const char *mode;
    } cases[] = {
        {1, 7110, "Phone"}, {2, 7110, "Data"},  {3, 7110, "Phone"}, {2, 7150, "Phone"},
        {1, 14120, "Phone"}, {2, 14120, "Data"}, {3, 14105, "Data"}, {3, 14120, "Phone"},
        {1, 21160, "Phone"}, {2, 21160, "Data"}, {2, 21250, "Phone"},
        {1, 144105, "CW"},  {2, 144105, "Data"},
    };
    for (const Case &c : cases) {
        d->setInteger(kBandPlanRegionKey, c.region);
        MyFunctions f(d.get());
        EXPECT_EQ(f.qrg2Mode(c.kHz), QLatin1String(c.mode)) << c.region << " " << c.kHz;
    }
    // A plan of the user's own is used as it stands, whatever the region.
    QVariantList own = shippedBandPlan(1);
    // Index 10 is the data/phone border of 40 m, row 2. Moved to 7060, it makes 7070 Phone, and
    // region 2, whose shipped plan still has Data at 7110, does not override it.
    own[10] = 7060;
    d->setObject(u"QRGs"_s, own);
    d->setInteger(kBandPlanRegionKey, 2);
    EXPECT_EQ(bandPlanSetting(*d), own);
    EXPECT_EQ(MyFunctions(d.get()).qrg2Mode(7070), u"Phone");
}

TEST(ShippedBandPlan, ARegionChangeTellsTheReadersOnlyWithoutAnOwnPlan)
{
    QTemporaryDir dir;
    auto d = freshDefaults(dir);
    QList<QVariantList> told;
    QObject observer;
    auto &center = tvk::platform::NotificationCenter::defaultCenter();
    // The new plan travels with the notification, so the list records both how often readers were
    // told and what they were told.
    center.addObserver(&observer, tvk::notif::QRGsInPrefsHaveChanged,
                       [&](const QVariant &plan) { told << plan.toList(); });
    MyFunctions f(d.get());
    // Asked before the region changes, so that the same instance must later notice the change by
    // itself.
    EXPECT_EQ(f.qrg2Mode(14120), u"Phone");
    EXPECT_TRUE(setOwnIaruRegion(*d, 2));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], shippedBandPlan(2));
    EXPECT_EQ(f.qrg2Mode(14120), u"Data");
    EXPECT_FALSE(setOwnIaruRegion(*d, 2));  // the same region again: nobody is told
    d->setObject(u"QRGs"_s, shippedBandPlan(1));
    // The region is still changed and reported as such, but with an own plan stored nothing
    // changes for the readers, so the count stays at 1.
    EXPECT_TRUE(setOwnIaruRegion(*d, 3));
    EXPECT_EQ(told.size(), 1);
    // The handler refers to local variables and the centre lives on, so it is taken out before
    // they go.
    center.removeObserver(&observer);
}

TEST(ShippedBandPlan, TheFormerShippedPlanIsUpgradedOnceAChangedOneKept)
{
    QTemporaryDir dir;
    auto d = freshDefaults(dir);
    d->setObject(u"QRGs"_s, formerShippedBandPlan());
    // A stored plan equal to the former shipped one is taken as never chosen by the user. After
    // the upgrade it no longer counts as own, and the shipped plan applies, with 3850 inside 80 m.
    EXPECT_TRUE(upgradeFormerShippedBandPlan(*d));
    EXPECT_FALSE(userHasOwnBandPlan(*d));
    EXPECT_EQ(MyFunctions(d.get()).qrg2mBand(3850), u"80m");
    // Once: a plan stored afterwards, even the former one, is the user's.
    d->setObject(u"QRGs"_s, formerShippedBandPlan());
    EXPECT_FALSE(upgradeFormerShippedBandPlan(*d));
    EXPECT_TRUE(userHasOwnBandPlan(*d));

    // The upgrade happens once per settings file, so this case and the next start from files of
    // their own. In the first file it would be refused whatever the plan.
    auto changed = UserDefaults::atPath(dir.filePath(u"changed.ini"_s));
    QVariantList own = formerShippedBandPlan();
    // Index 7 is the upper edge of row 1. One differing number is enough to make the plan the
    // user's own, and it must stay exactly as stored.
    own[7] = 3775;  // 80 m up to 3775
    changed->setObject(u"QRGs"_s, own);
    EXPECT_FALSE(upgradeFormerShippedBandPlan(*changed));
    EXPECT_EQ(changed->arrayForKey(u"QRGs"_s), own);
    // The same numbers stored as texts (as an INI file may give them back) count as the former plan.
    auto texts = UserDefaults::atPath(dir.filePath(u"texts.ini"_s));
    QVariantList asTexts;
    // Every number is turned into text, so a comparison that looked at types as well as values
    // would miss the match.
    for (const QVariant &v : formerShippedBandPlan())
        asTexts << v.toString();
    texts->setObject(u"QRGs"_s, asTexts);
    EXPECT_TRUE(upgradeFormerShippedBandPlan(*texts));
}

TEST(ShippedBandPlan, RegionOfTheOwnEntity)
{
    // The continent alone does not decide. Within OC, 110 gives 2 and 150 gives 3; within Af, 462
    // gives 1 and 207 gives 3. Its letter case does not matter. A negative number counts like its
    // positive one, so -230 gives 1 as 230 does, but the unknown -999 gives 0 even with a
    // continent that otherwise gives 1.
    struct Case {
        qint64 adif;
        const char *continent;
        int region;
    } cases[] = {
        {291, "NA", 2}, {100, "SA", 2},  {237, "NA", 2},  {110, "OC", 2}, {230, "Eu", 1}, {15, "As", 1},
        {336, "As", 1}, {390, "As", 1},  {363, "As", 1},  {339, "As", 3}, {324, "As", 3}, {150, "Oc", 3},
        {170, "OC", 3}, {462, "Af", 1},  {207, "Af", 3},  {-230, "Eu", 1}, {0, "??", 0},  {-999, "Eu", 0},
        {13, "An", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(iaruRegionOfEntity(c.adif, QLatin1String(c.continent)), c.region) << c.adif;
}

TEST(ShippedBandPlan, NoteForAFrequencyOutsideThePlan)
{
    // 12000 names no band as kHz, and none when read as MHz either, so just the general text is
    // left.
    EXPECT_EQ(outsideBandPlanNote(12000, u"??"_s), u"outside your band plan");
    EXPECT_TRUE(outsideBandPlanNote(14025, u"20m"_s).isEmpty());
    // No note for figures that are no usable frequency. 99.9 is below 100 kHz and names no band as
    // MHz, unlike 7.25 further down.
    for (double invalid : {0.0, 99.9, -7.25, double(NAN)})
        EXPECT_TRUE(outsideBandPlanNote(invalid, u"??"_s).isEmpty()) << invalid;
    // A figure in MHz in the kHz field: the band it names read as MHz is said,
    // below 100 kHz too (such a QSO is refused on save).
    const struct {
        double kHz;
        const char *note;
    } mhz[] = {
        {146.52, "146.52 kHz is outside every band; 146.520 MHz is 2 m"},
        {7.25, "7.25 kHz is outside every band; 7.250 MHz is 40 m"},
        {3.9, "3.9 kHz is outside every band; 3.900 MHz is 80 m"},
        {14.2, "14.2 kHz is outside every band; 14.200 MHz is 20 m"},
        {432.1, "432.1 kHz is outside every band; 432.100 MHz is 70 cm"},
        {1296.2, "1,296.2 kHz is outside every band; 1296.200 MHz is 23 cm"},
    };
    for (const auto &c : mhz)
        EXPECT_EQ(outsideBandPlanNote(c.kHz, u"??"_s), QLatin1String(c.note)) << c.kHz;
    // In a band of another region than the plan's: the plan is what is said.
    EXPECT_EQ(outsideBandPlanNote(7250, u"??"_s), u"outside your band plan");
    // What the logbook keeps, or why nothing is kept.
    EXPECT_TRUE(outsideBandPlanToolTip(146.52).startsWith(u"Saved as 146.5 kHz with band ??"_s))
        << outsideBandPlanToolTip(146.52).toStdString();
    // Below 100 kHz nothing is saved, so the tip gives the figure to type instead: 7.250 MHz is
    // 7,250.0 kHz.
    EXPECT_TRUE(outsideBandPlanToolTip(7.25).contains(u"Type 7,250.0 for 7.250 MHz"_s))
        << outsideBandPlanToolTip(7.25).toStdString();
}
