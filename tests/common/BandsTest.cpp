// Band, mode and continent conversions.
#include <gtest/gtest.h>

#include "common/MyCommonFucs.h"

using tvk::common::MyCommonFucs;
using namespace Qt::StringLiterals;

namespace {

// Checks the static conversions of MyCommonFucs against fixed tables, with no state shared between
// the tests. Position in this array is what gives a band its number: index 0, "160m", is band 1
// and the last entry, "8m", is band 25. The order is therefore part of the contract and does not
// follow frequency, so reordering or inserting an entry renumbers the bands after it.
const char *const kBands[] = {"160m", "80m",  "40m",  "30m",  "20m", "17m",  "15m",   "12m",   "10m",
                              "6m",   "2m",   "70cm", "33cm", "23cm", "13cm", "9cm",  "6cm",   "3cm",
                              "1.25cm", "60m", "4m",  "1.25m", "2.2km", "630m", "8m"};

} // namespace

TEST(Bands, NumbersAndNamesRoundTrip)
{
    // The bound is written out, so it has to change together with the table.
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(kBands[i]);
        EXPECT_EQ(MyCommonFucs::band2xBand(QString::fromLatin1(kBands[i])), i + 1);
        EXPECT_EQ(MyCommonFucs::xBand2mBand(i + 1), QString::fromLatin1(kBands[i]));
    }
}

TEST(Bands, OutsideTheTableIsNoBand)
{
    // 0 and 26 sit just outside the valid range 1 to 25.
    for (qint64 n : {0LL, 26LL, -1LL, 1000LL})
        EXPECT_EQ(MyCommonFucs::xBand2mBand(n), u"??") << n;
    // The match is exact: an upper-case unit, a blank at either end or a missing unit gives 0.
    for (const char *s : {"??", "160M", " 20m", "", "20m ", "20"})
        EXPECT_EQ(MyCommonFucs::band2xBand(QString::fromLatin1(s)), 0) << s;
}

TEST(Modes, ClassOfModeName)
{
    // Case matters here: "CW" is class 1, but "cw" and "ssb" fall into class 2, which also takes
    // names outside the CW and phone lists, such as "DIGITALVOICE".
    struct Case {
        QString mode;
        qint64 cls;
    } cases[] = {{QString(), 0}, {u""_s, 0},   {u"CW"_s, 1},   {u"PCW"_s, 1},  {u"cw"_s, 2},
                 {u"RTTY"_s, 2}, {u"FT8"_s, 2}, {u"Phone"_s, 3}, {u"SSB"_s, 3},  {u"LSB"_s, 3},
                 {u"USB"_s, 3},  {u"FM"_s, 3},  {u"AM"_s, 3},    {u"ssb"_s, 2},  {u"DIGITALVOICE"_s, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(MyCommonFucs::mode2xMode(c.mode), c.cls) << c.mode.toStdString();
}

TEST(Continents, CodesAndTexts)
{
    const char *const upper[] = {"EU", "NA", "SA", "AF", "AS", "OC", "AN"};
    // Texts going out differ in case from the codes coming in: "EU" or "eu" gives 1, and 1 gives
    // "Eu".
    const char *const shown[] = {"Eu", "NA", "SA", "Af", "As", "Oc", "An"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(MyCommonFucs::cont2xCont(QString::fromLatin1(upper[i])), i + 1);
        EXPECT_EQ(MyCommonFucs::cont2xCont(QString::fromLatin1(upper[i]).toLower()), i + 1);
        EXPECT_EQ(MyCommonFucs::xCont2Cont(i + 1), QString::fromLatin1(shown[i]));
    }
    EXPECT_EQ(MyCommonFucs::cont2xCont(u"XX"_s), 0);
    EXPECT_EQ(MyCommonFucs::cont2xCont(QString()), 0);
    EXPECT_EQ(MyCommonFucs::xCont2Cont(0), u"??");
    EXPECT_EQ(MyCommonFucs::xCont2Cont(8), u"??");
    EXPECT_EQ(MyCommonFucs::xCont2Cont(-3), u"??");
}

TEST(Bands, LowestFrequency)
{
    // Unlike band2xBand, this lookup ignores case, so "20M" gives 14000; a blank inside the name
    // still gives 0.
    struct Case {
        const char *band;
        double kHz;
    } cases[] = {{"160m", 1800},   {"80m", 3500},       {"60m", 5400},     {"40m", 7000},       {"30m", 10100},
                 {"20m", 14000},   {"20M", 14000},      {"17m", 18100},    {"15m", 21000},      {"12m", 24900},
                 {"10m", 28000},   {"6m", 51000},       {"2m", 144000},    {"70cm", 430000},    {"70CM", 430000},
                 {"33cm", 902000}, {"23cm", 1240000},   {"13cm", 2320000}, {"9cm", 3400000},    {"6cm", 5700000},
                 {"3cm", 10000000}, {"1.25cm", 24000000}, {"4m", 70000},   {"1.25m", 220000},   {"2.2km", 135},
                 {"630m", 472},    {"8m", 40650},       {"??", 0},         {"", 0},             {"20 m", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(MyCommonFucs::mBand2qrg(QString::fromLatin1(c.band)), c.kHz) << c.band;
}

TEST(Bands, N1mmBandText)
{
    // These texts can't be derived from mBand2qrg: 70cm is "440" here but 430000 kHz there. A name
    // without a text of its own, "20M" included, comes back unchanged.
    struct Case {
        const char *band, *n1mm;
    } cases[] = {{"160m", "1.8"}, {"80m", "3.5"}, {"60m", "5"},    {"40m", "7"},     {"30m", "10"},
                 {"20m", "14"},   {"17m", "18"},  {"15m", "21"},   {"12m", "24"},    {"10m", "28"},
                 {"8m", "40"},    {"6m", "50"},   {"4m", "70"},    {"2m", "144"},    {"70cm", "440"},
                 {"23cm", "23cm"}, {"1.25m", "1.25m"}, {"2.2km", "2.2km"}, {"630m", "630m"}, {"20M", "20M"}, {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(MyCommonFucs::band2N1MM(QString::fromLatin1(c.band)), QString::fromLatin1(c.n1mm)) << c.band;
}
