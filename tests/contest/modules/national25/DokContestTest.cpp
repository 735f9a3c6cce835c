// The DOK classifier and the flagged frequency spans, each table run
// against the tables the contests give.
#include <gtest/gtest.h>

#include "contest/modules/national25/Contest_DARC_Hamburg.h"
#include "contest/modules/national25/Contest_DARC_Hessen.h"
#include "contest/modules/national26/Contest_DARC_R.h"
#include "contest/modules/national26/Contest_DARC_Thueringen.h"
#include "contest/modules/national26/Contest_Koeln_Aachen.h"

using namespace tvk::contest;

// A table classifies a text into the index of a multiplier list, 0 or 1 in these rows, or -1 when
// the text counts for nothing. The contests differ in which shapes they accept, so each row names
// its table.
TEST(DokClassifier, EachContestsClassesReadExactly)
{
    struct Row {
        const char *contest;
        QString text;
        int mult;
        // Most rows stand for a German sender, so 230 is the default, and the member is last so
        // that those rows can leave it out.
        qint64 adif = 230;
    };
    // Hamburg appears twice because the table for its banner is not the one for its credits: 123
    // gives 1 in the first and -1 in the second, while E12 and EAB count in the banner table too.
    const std::map<std::string, dok::DokTable> tables = {
        {"Hessen", Contest_DARC_Hessen::hessenClasses()},
        {"Hamburg", Contest_DARC_Hamburg::hamburgClasses()},
        {"HamburgBanner", Contest_DARC_Hamburg::hamburgBannerClasses()},
        {"R", Contest_DARC_R::rClasses()},
        {"Thueringen", Contest_DARC_Thueringen::thueringenClasses()},
        {"Koeln", Contest_Koeln_Aachen::koelnClasses()},
    };
    // In the Hessen rows one letter with two digits is read as an ordinary DOK: F05 goes to list
    // 0, and the same shape from elsewhere gives -1. F5 and F051 miss that shape and fall through
    // to the special DOKs in list 1. The entity matters only there: with 291, the United States,
    // 123 drops to -1 but F05 stays 0. The R, Thueringen and Koeln tables have no such open class,
    // so near misses like R5, X7 and G5 give -1.
    const Row rows[] = {
        {"Hessen", "F05", 0},
        {"Hessen", "Z21", 0},
        {"Hessen", "Z22", -1},
        {"Hessen", "f05", -1},  // lower case: another district
        {"Hessen", "F5", 1},
        {"Hessen", "F051", 1},
        {"Hessen", "NM", -1},
        {"Hessen", "7", 1},
        {"Hessen", "123", 1},
        {"Hessen", "123", -1, 291},     // only German stations send special DOKs
        {"Hessen", "F05", 0, 291},
        {"Hessen", QStringLiteral("F\u0660\u0665"), 0},  // Arabic-Indic digits are digits
        {"Hessen", QStringLiteral("\u00C401"), -1},      // a non-ASCII letter and two digits
        {"Hessen", QStringLiteral(" F05"), 1},           // blanks are part of the text
        {"Hamburg", "E05", 1},
        {"Hamburg", "DVE", 1},
        {"Hamburg", "Z27", 1},
        {"Hamburg", "A01", -1},
        {"Hamburg", "EAB", 1},
        {"Hamburg", "A1B", 1},
        {"Hamburg", "ABCD", 1},
        {"Hamburg", "123", 1},
        {"Hamburg", "NM", -1},
        {"Hamburg", "", -1},
        {"HamburgBanner", "123", -1},  // announced otherwise than credited
        {"HamburgBanner", "E12", 1},
        {"HamburgBanner", "EAB", 1},
        {"HamburgBanner", "A01", -1},
        {"R", "R05", 0},
        {"R", "R055", -1},
        {"R", "r05", -1},
        {"R", "R5", -1},
        {"R", "RA1", -1},
        {"R", "YL", 1},
        {"R", "CM86", 1},
        {"R", "yl", -1},
        {"R", "F12", -1},
        {"R", "NM", -1},
        {"Thueringen", "X12", 0},
        {"Thueringen", "X00", 0},
        {"Thueringen", "Z88", 0},
        {"Thueringen", "DVX", 0},
        {"Thueringen", "X7", -1},
        {"Thueringen", "X7A", -1},
        {"Thueringen", "x12", -1},
        {"Thueringen", "Y12", -1},
        {"Thueringen", "H1A", -1},
        {"Thueringen", "h01", -1},
        {"Koeln", "G05", 0},
        {"Koeln", "KA", 0},
        {"Koeln", "Z37", 0},
        {"Koeln", "G5", -1},
        {"Koeln", "G5X", -1},
        {"Koeln", "g05", -1},
        {"Koeln", "NM", -1},
    };
    // A mismatch does not stop the loop, so one run reports all wrong rows, each with its table,
    // text and entity. The lookup by at throws for a name that has no table instead of quietly
    // classifying against an empty one.
    for (const Row &r : rows)
        EXPECT_EQ(dok::classify(tables.at(r.contest), r.text, r.adif), r.mult)
            << r.contest << " \"" << r.text.toStdString() << "\" adif " << r.adif;
}

// Here true means that the frequency is flagged, that is, it lies in one of the contest's spans
// for that mode.
TEST(DokClassifier, FlaggedFrequencySpansWithTheirEdges)
{
    struct Row {
        const char *contest;
        const char *mode;
        double kHz;
        bool flagged;
    };
    // The spans are read from the specification each module publishes, so the test needs no
    // harness and no log.
    const std::map<std::string, dok::DokTraits> specs = {
        {"Hessen", Contest_DARC_Hessen::dokSpec()},
        {"Hamburg", Contest_DARC_Hamburg::dokSpec()},
        {"R", Contest_DARC_R::dokSpec()},
        {"Thueringen", Contest_DARC_Thueringen::dokSpec()},
        {"Koeln", Contest_Koeln_Aachen::dokSpec()},
    };
    // The rows stand in pairs around the limits, because both ends normally belong to a span: for
    // Hessen on CW 3560 and 3800 are flagged, 3559.9 and 3800.1 are not. The R contest has an
    // exception on SSB, where 3775 is still free and 3775.5 is flagged. For Hessen, R and
    // Thueringen the spans depend on the mode, and the RTTY rows stay free; the Koeln rows flag
    // RTTY and FM as well.
    const Row rows[] = {
        {"Hessen", "CW", 3559.9, false}, {"Hessen", "CW", 3560, true},    {"Hessen", "CW", 3561, true},
        {"Hessen", "CW", 3800, true},    {"Hessen", "CW", 3800.1, false}, {"Hessen", "CW", 7039.9, false},
        {"Hessen", "CW", 7040, true},    {"Hessen", "CW", 7200, true},    {"Hessen", "CW", 7200.5, false},
        {"Hessen", "SSB", 3560, false},  {"Hessen", "SSB", 3650, true},   {"Hessen", "SSB", 3700, true},
        {"Hessen", "SSB", 3700.1, false}, {"Hessen", "SSB", 7080, true},  {"Hessen", "SSB", 7140, true},
        {"Hessen", "SSB", 7140.5, false}, {"Hessen", "RTTY", 3600, false}, {"Hessen", "FM", 7100, false},
        {"R", "CW", 3499.9, false},      {"R", "CW", 3500, true},         {"R", "CW", 3505, true},
        {"R", "CW", 3510, true},         {"R", "CW", 3510.5, false},      {"R", "CW", 3559.9, false},
        {"R", "CW", 3560, true},         {"R", "CW", 3800, true},         {"R", "CW", 7039.9, false},
        {"R", "CW", 7040, true},         {"R", "CW", 7200, true},         {"R", "CW", 7200.5, false},
        {"R", "SSB", 3649.9, false},     {"R", "SSB", 3650, true},        {"R", "SSB", 3700, true},
        {"R", "SSB", 3700.5, false},     {"R", "SSB", 3775, false},       {"R", "SSB", 3775.5, true},
        {"R", "SSB", 3800, true},        {"R", "SSB", 3800.5, false},     {"R", "SSB", 7080, true},
        {"R", "SSB", 7140, true},        {"R", "SSB", 7140.5, false},     {"R", "RTTY", 3505, false},
        {"R", "CW", 144050, false},      {"Thueringen", "CW", 3559.9, false}, {"Thueringen", "CW", 3560, true},
        {"Thueringen", "CW", 3800, true}, {"Thueringen", "CW", 3800.1, false}, {"Thueringen", "SSB", 3649, false},
        {"Thueringen", "SSB", 3650, true}, {"Thueringen", "SSB", 3700, true}, {"Thueringen", "SSB", 3700.1, false},
        {"Thueringen", "RTTY", 3600, false}, {"Thueringen", "CW", 144050, false},
        {"Koeln", "CW", 3499.9, false},  {"Koeln", "CW", 3500, true},     {"Koeln", "SSB", 3520, true},
        {"Koeln", "RTTY", 3520.5, false}, {"Koeln", "CW", 3559.9, false}, {"Koeln", "SSB", 3560, true},
        {"Koeln", "FM", 3700, true},     {"Koeln", "CW", 3700.5, false},  {"Koeln", "SSB", 3769.9, false},
        {"Koeln", "CW", 3770, true},     {"Koeln", "RTTY", 3800, true},   {"Koeln", "CW", 3800.5, false},
        {"Koeln", "SSB", 28300, false},
        // No span is known for Hamburg: every listed limit answers no.
        {"Hamburg", "CW", 3510, false},  {"Hamburg", "CW", 3560, false},  {"Hamburg", "CW", 7025, false},
        {"Hamburg", "CW", 7200, false},  {"Hamburg", "SSB", 3600, false}, {"Hamburg", "SSB", 3650, false},
        {"Hamburg", "SSB", 3700, false}, {"Hamburg", "SSB", 7060, false}, {"Hamburg", "SSB", 7100, false},
        {"Hamburg", "SSB", 7130, false}, {"Hamburg", "SSB", 7200, false}, {"Hamburg", "RTTY", 3600, false},
    };
    // The message names contest, mode and frequency, which is enough to find the row, since the
    // loop goes on after a failure.
    for (const Row &r : rows)
        EXPECT_EQ(dok::inSpans(specs.at(r.contest).flagged, r.kHz, QString::fromLatin1(r.mode)), r.flagged)
            << r.contest << " " << r.mode << " " << r.kHz;
}
