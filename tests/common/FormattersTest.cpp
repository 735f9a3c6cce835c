// Entry rules of the call-sign, hexadecimal and mode fields, and the digit
// arithmetic of the frequency displays.
#include "common/Formatters.h"
#include "common/ui/Widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tvk::common;

namespace {
// What the field holds after a change: the proposed text, the replacement,
// or the old text when refused.
QString after(const PartialResult &r, const QString &proposed, const QString &original)
{
    if (r.accept)
        return proposed;
    return r.replacement.value_or(original);
}
} // namespace

TEST(FormatterCallsign, TypedTextIsJudgedByWhatWasAdded)
{
    const struct {
        const char *original, *proposed, *result;
    } cases[] = {
        {"", "d", "D"},
        {"DL", "DL/", "DL/"},
        {"dl/w1ab", "dl/w1abc", "DL/W1ABC"},
        {"W1AB", "W1AB#", "W1AB"},        // number sign refused
        {"W1AB", "W1AB+", "W1AB"},        // plus sign refused
        {"W1AB", "W1AB?", "W1AB?"},
        {"W1AB", "W1AB-.,*", "W1AB-.,*"},
        {"W1ABC", "W1AB", "W1AB"},        // a deletion is taken as it is
        {"W1ABC", "", ""},
        {"W1AB", "W1#AB", "W1#AB"},       // only the last characters are judged
        {"W1AB", "W1ABß", "W1ABSS"},      // letters of any script
        {"R", "RЖ", "RЖ"},
        {"W1AB", "W1AB ", "W1AB"},
    };
    for (const auto &c : cases) {
        const QString original = QString::fromUtf8(c.original), proposed = QString::fromUtf8(c.proposed);
        EXPECT_EQ(after(FormatterCallsign::isPartialStringValid(proposed, original), proposed, original),
                  QString::fromUtf8(c.result))
            << c.original << " -> " << c.proposed;
    }
}

TEST(FormatterHex, HexDigitsCommasAndBlanks)
{
    const struct {
        const char *original, *proposed, *result;
    } cases[] = {
        {"", "a", "A"},
        {"FE, 9", "FE, 94", "FE, 94"},
        {"fe", "fe, 0a", "FE, 0A"},
        {"FE", "FEg", "FE"},
        {"FE", "FE;", "FE"},
        {"FE, ", "FE", "FE"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(after(FormatterHex::isPartialStringValid(c.proposed, c.original), c.proposed, c.original),
                  QString(c.result))
            << c.original << " -> " << c.proposed;
}

TEST(FormatterMode, OneLetterCompletesTheMode)
{
    const struct {
        const char *proposed;
        int selectionStart;
        const char *result;  // nullptr: refused
        bool beep;
    } cases[] = {
        {"s", 0, "SSB", false},  {"c", 0, "CW", false},    {"R", 0, "RTTY", false},
        {"p", 0, "PSK31", false}, {"f", 0, "FM", false},   {"x", 0, nullptr, true},
        {"", 0, "", false},       {"SS", 3, nullptr, false}, // delete at the end
        {"CWs", 2, "SSB", false},
    };
    for (const auto &c : cases) {
        const auto r = FormatterMode::isPartialStringValid(c.proposed, c.selectionStart);
        if (!c.result) {
            EXPECT_TRUE(r.refused()) << c.proposed;
            EXPECT_EQ(r.beep, c.beep) << c.proposed;
            continue;
        }
        EXPECT_EQ(after(r, c.proposed, "old"), QString(c.result)) << c.proposed;
        if (r.replacement) {
            EXPECT_EQ(r.cursor, 1);  // after the letter typed
        }
    }
}

TEST(FormatterIota, ContinentLettersCompleteAndDigitsFollow)
{
    const struct {
        const char *proposed;
        bool deleted;
        const char *result;  // nullptr: refused
    } cases[] = {
        {"e", false, "EU-"},     {"EU-1", false, "EU-1"},  {"EU-12", false, "EU-12"}, {"EU-123", false, "EU-123"},
        {"EU-1234", false, nullptr}, {"XY", false, "XY"},  {"XY1", false, "XY1"},     {"XY12", false, nullptr},
        {"EU", true, "EU"},      {"a", false, "A"},        {"af", false, "AF-"},      {"oc-", false, "OC-"},
        {"EU-1A", false, nullptr}, {"", false, ""},
    };
    for (const auto &c : cases) {
        const auto r = FormatterIota::isPartialStringValid(c.proposed, c.deleted);
        if (!c.result)
            EXPECT_TRUE(r.refused()) << c.proposed;
        else
            EXPECT_EQ(after(r, c.proposed, "old"), QString(c.result)) << c.proposed;
    }
}

TEST(FormatterLotw, TheFirstStatusLetterHeldWins)
{
    const struct {
        const char *proposed;
        const char *result;  // nullptr: refused
    } cases[] = {
        {"x", "X"}, {"SW", "W"}, {"sx", "X"}, {"-s", "-"}, {"S", "S"}, {"XW", "W"}, {"q", nullptr}, {"", nullptr},
    };
    for (const auto &c : cases) {
        const auto r = FormatterLotw::isPartialStringValid(c.proposed);
        if (!c.result)
            EXPECT_TRUE(r.refused()) << c.proposed;
        else
            EXPECT_EQ(after(r, c.proposed, "old"), QString(c.result)) << c.proposed;
    }
}

TEST(FormatterMode, LettersThatGoOnSpellingTheModeKeepIt)
{
    const struct {
        const char *original;
        const char *proposed;
        int selectionStart;
        const char *result;  // nullptr: refused
        int cursor;
        bool complete;
        bool offered = false;  // the field offers the modes below
    } cases[] = {
        {"RTTY", "RtTTY", 1, "RTTY", 2, false},   // inserted after the first letter
        {"RTTY", "RTTTY", 2, "RTTY", 3, false},
        {"RTTY", "RTTYY", 3, "RTTY", 4, true},    // the last letter: complete
        {"RTTY", "RT", 1, "RTTY", 2, false},      // typed over the selected rest
        {"SSB", "SSBB", 2, "SSB", 3, true},
        {"PSK31", "PSK331", 3, "PSK31", 4, false}, // a digit goes on spelling too
        {"RTTY", "RxTTY", 1, nullptr, -1, false}, // a letter of no mode: refused
        {"USB", "UsSB", 1, "USB", 2, false},      // any mode in the field goes on
        {"USB", "UxSB", 1, nullptr, -1, false},   // "x" begins no mode
        // A field offering its modes: a mode spelt out in full is that mode.
        {"", "f", 0, "FM", 1, false, true},         // the one-letter completion stays
        {"FM", "FTM", 1, "FT4", 2, false, true},    // "FT" leaves FM for the first mode it begins
        {"FT4", "FT84", 2, "FT8", 3, true, true},   // spelt out in full: FT8, not FM
        {"FT4", "FT44", 2, "FT4", 3, true, true},
        {"FM", "FT", 1, "FT4", 2, false, true},     // typed over the completed rest
        {"SSB", "SSTB", 2, "SSTV", 3, true, true},  // "SST" names SSTV and no other: complete
        {"", "a", 0, "AM", 1, true, true},          // a letter without completion begins an offered mode
        {"", "s", 0, "SSB", 1, false, true},        // SSB and SSTV both begin with "s": the focus waits
        {"AM", "AmM", 1, "AM", 2, true, true},      // exact: complete, the focus moves on
        {"FM", "FxM", 1, nullptr, -1, false, true}, // "FX" begins no mode
        {"", "q", 0, nullptr, -1, false, true},
    };
    const QStringList offered = {"AM", "CW", "FM", "FT4", "FT8", "PSK31", "RTTY", "SSB", "SSTV"};
    for (const auto &c : cases) {
        const auto r = FormatterMode::isPartialStringValid(c.proposed, c.original, c.selectionStart,
                                                           c.offered ? offered : QStringList());
        if (!c.result) {
            EXPECT_TRUE(r.refused()) << c.original << " -> " << c.proposed;
            EXPECT_TRUE(r.beep || !c.offered) << c.proposed;
            continue;
        }
        ASSERT_TRUE(r.replacement.has_value()) << c.original << " -> " << c.proposed;
        EXPECT_EQ(*r.replacement, QString(c.result)) << c.proposed;
        EXPECT_EQ(r.cursor, c.cursor) << c.proposed;
        EXPECT_EQ(r.complete, c.complete) << c.proposed;
    }
}

// The typed letters name one mode of those offered, or, when they begin
// none of them, of the mode list with its submodes: then the mode is
// complete and the cursor may move on.
TEST(FormatterMode, LettersThatNameOneModeCompleteIt)
{
    const QStringList offered = {"AM", "CW", "FM", "FT4", "FT8", "PSK31", "RTTY", "SSB"};
    const QStringList listed = {"AM",  "CW",  "PCW", "FM",   "FT8",   "JT4",  "JT4A", "JT65", "JT65A",
                                "SSB", "LSB", "USB", "RTTY", "PSK31", "MFSK", "FT4",  "JT9"};
    const struct {
        const char *original;
        const char *proposed;
        int selectionStart;
        const char *result;  // nullptr: refused
        int cursor;
        bool complete;
    } cases[] = {
        {"", "c", 0, "CW", 1, true},          // CW is the one offered mode of "c"
        {"", "s", 0, "SSB", 1, true},
        {"", "r", 0, "RTTY", 1, true},
        {"", "p", 0, "PSK31", 1, true},
        {"", "f", 0, "FM", 1, false},         // FM, FT4 and FT8: waits
        {"FM", "FTM", 1, "FT4", 2, false},
        {"FT4", "FT84", 2, "FT8", 3, true},
        {"FM", "FmM", 1, "FM", 2, true},
        {"", "u", 0, "USB", 1, true},         // no offered mode begins with "u": the submode USB
        {"", "l", 0, "LSB", 1, true},
        {"USB", "UsSB", 1, "USB", 2, true},
        {"", "j", 0, "JT4", 1, false},        // JT4, JT4A, JT65 ...: waits
        {"JT4", "JT64", 2, "JT65", 3, false}, // JT65 and JT65A
        {"JT65", "JT655", 3, "JT65", 4, false},
        {"", "x", 0, nullptr, -1, false},
    };
    for (const auto &c : cases) {
        const auto r = FormatterMode::isPartialStringValid(c.proposed, c.original, c.selectionStart, offered, listed);
        if (!c.result) {
            EXPECT_TRUE(r.refused()) << c.proposed;
            EXPECT_TRUE(r.beep) << c.proposed;
            continue;
        }
        ASSERT_TRUE(r.replacement.has_value()) << c.original << " -> " << c.proposed;
        EXPECT_EQ(*r.replacement, QString(c.result)) << c.proposed;
        EXPECT_EQ(r.cursor, c.cursor) << c.proposed;
        EXPECT_EQ(r.complete, c.complete) << c.original << " -> " << c.proposed;
    }
}

TEST(FormatterLocator, TypedLocatorsBecomeUpperCase)
{
    const struct {
        const char *proposed;
        const char *result;  // nullptr: refused
    } cases[] = {
        {"io81ql", "IO81QL"}, {"JO62", "JO62"}, {" jo62qm ", "JO62QM"}, {"jo62qm12ab", "JO62QM12AB"},
        {"jo62qm12abc", nullptr}, {"jo-62", nullptr}, {"jö62", nullptr}, {"", ""},
    };
    for (const auto &c : cases) {
        const auto r = FormatterLocator::isPartialStringValid(c.proposed);
        if (!c.result)
            EXPECT_TRUE(r.refused()) << c.proposed;
        else
            EXPECT_EQ(after(r, c.proposed, "old"), QString(c.result)) << c.proposed;
    }
}

TEST(FrequencyDigits, PositionsAndSteps)
{
    const DigitMetrics m{10.0, 4.0};
    const struct {
        double distance;
        double step;
    } cases[] = {
        {5, 0.001},  {15, 0.01},  {25, 0.1},
        {31, 0},      // between three digits and three digits plus a separator: decimal point
        {33, 0},      // still the decimal separator
        {40, 1},      {50, 10},   {60, 100},
        {66, 0},      // group separator
        {75, 1000},   {85, 10000}, {95, 100000},
        {101, 0},     // farther than ten digits
        {500, 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(stepForPosition(digitPosition(c.distance, m)), c.step) << c.distance;

    // The lower half steps down; below 1.0 or disabled nothing happens.
    EXPECT_DOUBLE_EQ(*clickStep(true, 14074.0, 200, 20, 195, 5, m), 0.001);
    EXPECT_DOUBLE_EQ(*clickStep(true, 14074.0, 200, 20, 195, 15, m), -0.001);
    EXPECT_FALSE(clickStep(true, 0.5, 200, 20, 195, 5, m).has_value());
    EXPECT_FALSE(clickStep(false, 14074.0, 200, 20, 195, 5, m).has_value());

    // Large displays use fixed widths whatever the font.
    const DigitMetrics big = digitMetricsFor(61, 7, 3);
    EXPECT_DOUBLE_EQ(big.digitWidth, 24);
    EXPECT_DOUBLE_EQ(big.separatorWidth, 12);
    EXPECT_DOUBLE_EQ(digitMetricsFor(60, 7, 3).digitWidth, 7);

    // Hover: separators and out-of-range positions highlight nothing.
    EXPECT_EQ(hoverHighlightIndex(1, 10), 9);
    EXPECT_EQ(hoverHighlightIndex(5, 10), 5);
    EXPECT_EQ(hoverHighlightIndex(4, 10), -1);
    EXPECT_EQ(hoverHighlightIndex(8, 10), -1);
    EXPECT_EQ(hoverHighlightIndex(11, 10), -1);
    EXPECT_EQ(hoverHighlightIndex(1, 1), -1);
}

TEST(FormatterFields, ModesTypedIntoAModeComboBox)
{
    const struct {
        const char *typed;
        const char *result;
    } cases[] = {{"ft8", "FT8"}, {"FT4", "FT4"}, {"cw", "CW"}, {"ssb", "SSB"}, {"f", "FM"}, {"rtty", "RTTY"},
                 {"s", "SSB"}, {"am", "AM"}, {"ftx", "FT4"}};
    for (const auto &c : cases) {
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems({"AM", "CW", "FM", "FT4", "FT8", "PSK31", "RTTY", "SSB"});
        combo.setCompleter(nullptr);
        combo.setEditText(QString());
        setFormatter(combo.lineEdit(), FormatterValidator::Kind::Mode);
        QTest::keyClicks(combo.lineEdit(), c.typed);
        EXPECT_EQ(combo.currentText(), QString(c.result)) << c.typed;
    }
}

TEST(FormatterFields, TypingIntoRealFields)
{
    QLineEdit call;
    setFormatter(&call, FormatterValidator::Kind::Callsign);
    QTest::keyClicks(&call, "dl/w1abc");
    EXPECT_EQ(call.text(), "DL/W1ABC");
    QTest::keyClicks(&call, "#+");
    EXPECT_EQ(call.text(), "DL/W1ABC");
    QTest::keyClick(&call, Qt::Key_Backspace);
    EXPECT_EQ(call.text(), "DL/W1AB");
    // Letters put in front of what was typed stay where they were typed.
    call.clear();
    QTest::keyClicks(&call, "1abc");
    call.home(false);
    QTest::keyClicks(&call, "dl");
    EXPECT_EQ(call.text(), "DL1ABC");
    EXPECT_EQ(call.cursorPosition(), 2);

    QLineEdit hex;
    setFormatter(&hex, FormatterValidator::Kind::Hex);
    QTest::keyClicks(&hex, "fe, 0ag");
    EXPECT_EQ(hex.text(), "FE, 0A");
    hex.home(false);
    QTest::keyClicks(&hex, "1a");
    EXPECT_EQ(hex.text(), "1AFE, 0A");

    QLineEdit mode;
    auto *v = setFormatter(&mode, FormatterValidator::Kind::Mode);
    QTest::keyClick(&mode, Qt::Key_C);
    EXPECT_EQ(mode.text(), "CW");
    mode.selectAll();
    QTest::keyClick(&mode, Qt::Key_S);
    EXPECT_EQ(mode.text(), "SSB");
    mode.selectAll();
    QTest::keyClick(&mode, Qt::Key_X);
    EXPECT_EQ(mode.text(), "SSB");
    EXPECT_EQ(v->beeps, 1);
    mode.end(false);
    QTest::keyClick(&mode, Qt::Key_Delete);  // delete at the end
    EXPECT_EQ(mode.text(), "SSB");
    mode.selectAll();
    QTest::keyClick(&mode, Qt::Key_Backspace);
    EXPECT_EQ(mode.text(), "");
    // A mode set by the program (from the radio) is taken as it is, without a beep.
    mode.setText("DIGITALVOICE");
    EXPECT_EQ(mode.text(), "DIGITALVOICE");
    mode.setText("USB");
    EXPECT_EQ(mode.text(), "USB");
    EXPECT_EQ(v->beeps, 1);

    QLineEdit iota;
    setFormatter(&iota, FormatterValidator::Kind::Iota);
    QTest::keyClick(&iota, Qt::Key_E);
    EXPECT_EQ(iota.text(), "EU-");
    QTest::keyClicks(&iota, "0051");
    EXPECT_EQ(iota.text(), "EU-005");
    iota.clear();
    QTest::keyClicks(&iota, "eu-");
    QTest::keyClick(&iota, Qt::Key_Backspace);  // the completion does not come back
    EXPECT_EQ(iota.text(), "EU");

    QLineEdit lotw;
    setFormatter(&lotw, FormatterValidator::Kind::Lotw);
    QTest::keyClick(&lotw, Qt::Key_X);
    EXPECT_EQ(lotw.text(), "X");
    lotw.setText("S");
    lotw.end(false);
    QTest::keyClick(&lotw, Qt::Key_W);
    EXPECT_EQ(lotw.text(), "W");
    QTest::keyClick(&lotw, Qt::Key_Q);
    EXPECT_EQ(lotw.text(), "W");
    QTest::keyClick(&lotw, Qt::Key_Backspace);  // the field keeps a letter
    EXPECT_EQ(lotw.text(), "W");

    QLineEdit locator;
    setFormatter(&locator, FormatterValidator::Kind::Locator);
    QTest::keyClicks(&locator, "io81q#l");
    EXPECT_EQ(locator.text(), "IO81QL");
    locator.setCursorPosition(2);
    QTest::keyClicks(&locator, "x");  // upper case where it was typed
    EXPECT_EQ(locator.text(), "IOX81QL");
    EXPECT_EQ(locator.cursorPosition(), 3);
    QTest::keyClicks(&locator, "1234");  // no more than ten characters
    EXPECT_EQ(locator.text(), "IOX12381QL");
}
