// WPX prefix, QSL manager, IOTA form and cluster line tests.
#include <gtest/gtest.h>

#include "common/MyCommonFucs.h"

using tvk::common::MyCommonFucs;
using namespace Qt::StringLiterals;

TEST(WpxPrefix, Table)
{
    struct Case {
        const char *call, *prefix;
    } cases[] = {
        // area digit and number part
        {"QQ1ABC", "QQ1"}, {"QQ10ABC", "QQ10"}, {"4Q4ABC", "4Q4"}, {"2Q0ABC", "2Q0"}, {"3QA0XYZ", "3QA0"},
        {"DL1ABC", "DL1"}, {"K1ABC", "K1"}, {"N6X", "N6"}, {"9A1A", "9A1"}, {"OH0Z", "OH0"},
        {"QQ1AB2", "QQ12"},  // digits behind skipped letters join the number part
        // no digit at all
        {"QQAB", "QQ0"}, {"RAEM", "RA0"},
        // call-area designator
        {"QQ1ABC/4", "QQ4"}, {"QQ1ABC/4/P", "QQ4"}, {"W1AW/7", "W7"}, {"KH6/QQ1ABC/4", "KH4"},
        // portable suffixes are dropped
        {"QQ1ABC/P", "QQ1"}, {"QQ1ABC/M", "QQ1"}, {"QQ1ABC/QRP", "QQ1"}, {"QQ1ABC/QRPP", "QQ1"},
        {"QQ1ABC/MM", "QQ1"}, {"QQ1ABC/AM", "QQ1"}, {"QQ1ABC/A", "QQ1"}, {"QQ1ABC/B", "QQ1"}, {"QQ1ABC/L", "QQ1"},
        {"QQ1ABC/p", "p0"},  // only the upper-case suffixes are known; "p" is the shorter part
        // portable prefix: the shorter part wins, the first one on a tie
        {"QQ1ABC/KH6", "KH6"}, {"KH6/QQ1ABC", "KH6"}, {"PA/QQ1ABC", "PA0"}, {"F/QQ1ABC", "F0"},
        {"QQ1ABC/3A", "3A0"}, {"VP2E/QQ1A", "VP2"}, {"KH6/QQ1ABC/P", "KH6"},
        // too short
        {"Q1", ""}, {"", ""}, {"A", ""}, {"/1", ""},
        // malformed, still answered
        {"QQ1ABC/", "0"}, {"///", "0"}, {"1/2", "12"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MyCommonFucs::getPrefix(QString::fromLatin1(c.call)), QString::fromLatin1(c.prefix)) << c.call;
    EXPECT_EQ(MyCommonFucs::getPrefix(QString()), u"");
}

TEST(QslManager, FromNote)
{
    struct Case {
        const char *note, *manager;
    } cases[] = {
        {"qsl via qq1abc", "QQ1ABC"},
        {"QSL VIA QQ1ABC", "QQ1ABC"},
        {"via: QQ1ABC", "QQ1ABC"},
        {"QSL via->QQ1ABC pse", "QQ1ABC"},
        {"UP 2 VIA  QQ1ABC", "QQ1ABC"},  // repeated blanks
        {"QSL VIA BURO", ""},
        {"QSL VIA BUREAU", ""},
        {"QSL VIA LOTW", ""},
        {"LOTW ONLY VIA CARD", ""},
        {"QSL MANAGER: QQ1ABC", ""},  // separator QSL; the first word is MANAGER
        {"MANAGER QQ1ABC", "QQ1ABC"},
        {"QSL QQ1ABC", "QQ1ABC"},
        {"via me", ""},  // no word of 3 characters
        {"CQ CONTEST", ""},
        {"", ""},
        {"VIA", ""},
        {"QQ1ABC VIA QQ2XYZ VIA QQ3ZZZ", "QQ2XYZ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MyCommonFucs::getManagerFromNote(QString::fromLatin1(c.note)), QString::fromLatin1(c.manager))
            << c.note;
    EXPECT_EQ(MyCommonFucs::getManagerFromNote(QString()), u"");
}

TEST(Iota, Form)
{
    struct Case {
        const char *ref;
        bool valid;
    } cases[] = {
        {"", true},         {"EU-005", true},   {"AS-001", true},   {"AN-016", true},   {"AF-099", true},
        {"NA-123", true},   {"SA-000", true},   {"OC-999", true},   {"eu-005", false},  {"EU-05", false},
        {"EU-0055", false}, {"EU005", false},   {"XX-005", false},  {"EU 005", false},  {"EU-00A", false},
        {"EU_005", false},  {"AU-001", false},  {" EU-005", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MyCommonFucs::iotaIsValid(QString::fromLatin1(c.ref)), c.valid) << c.ref;
}

TEST(ClusterLines, WwvAndAnnouncements)
{
    struct Case {
        const char *line;
        bool wwv, ann;
    } cases[] = {
        {"WWV de W0MU <18>:   SFI=70, A=4, K=1, No Storms -> No Storms", true, false},
        {"WCY de DK0WCY-1 <19> : K=2 expK=2 A=8 R=21 SFI=70 SA=qui GMF=qui Au=no", true, false},
        {"wwv de W0MU <18>:   SFI=70", false, false},
        {"WWV de", false, false},  // the blank after "de" belongs to the test
        {"WWV from W0MU", false, false},
        {"To ALL de QQ1ABC: QRV on 6m", false, true},
        {"To Local de QQ1ABC: test", false, true},
        {"To Local", false, true},
        {"To all de QQ1ABC: hi", false, false},
        {"DX de QQ1ABC:     14025.0  QQ2XYZ       CW                          1200Z", false, false},
        {"", false, false},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromLatin1(c.line);
        const auto w = MyCommonFucs::wwvFromLine(line);
        const auto a = MyCommonFucs::annFromLine(line);
        EXPECT_EQ(w.has_value(), c.wwv) << c.line;
        EXPECT_EQ(a.has_value(), c.ann) << c.line;
        if (w) {
            EXPECT_EQ(*w, line);
        }
        if (a) {
            EXPECT_EQ(*a, line);
        }
    }
}
