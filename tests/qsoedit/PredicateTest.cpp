// The predicate language of saved searches: what parses, what it matches,
// that printing and parsing again give the same predicate, and that anything
// beyond property comparisons is refused with a message.
#include <gtest/gtest.h>

#include "qsoedit/Predicate.h"

using namespace tvk::qsoedit;
using tvk::logbook::QsoClass;
using tvk::logbook::QsoList;

namespace {

// Each QSO differs from the others in every property the table compares. Fields left unset matter
// as well: b has no note, so "note != nil" finds a and c, and colorCode is set on b alone, so
// "colorCode != 0" finds just that one.
QsoList sample()
{
    QsoClass a;
    a.callsign = QStringLiteral("DL1ABC");
    a.band = QStringLiteral("20m");
    a.mode = QStringLiteral("CW");
    a.qrg = 14025.5;
    a.adif = 230;
    a.cnt = QStringLiteral("Eu");
    a.dateTime = QDateTime(QDate(2024, 3, 5), QTime(14, 32), Qt::UTC);
    // The accent separates plain from [d] comparison: 'Zoe' equals this note only when diacritics
    // are ignored.
    a.note = QStringLiteral("Zoë");
    a.qsl = QStringLiteral("R");
    a.qslOutNsdate = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC); // the others have none

    QsoClass b;
    b.callsign = QStringLiteral("K1ABC");
    b.band = QStringLiteral("10m");
    b.mode = QStringLiteral("FM");
    b.qrg = 29600;
    b.adif = 291;
    b.cnt = QStringLiteral("NA");
    b.dateTime = QDateTime(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC);
    b.colorCode = 3;

    QsoClass c;
    c.callsign = QStringLiteral("JA1XYZ");
    c.band = QStringLiteral("10m");
    c.mode = QStringLiteral("SSB");
    c.qrg = 28500;
    // A negative number, so that "adif < 0" has something to find and the sign is seen to survive
    // parsing.
    c.adif = -339;
    c.opIsValid = false;
    c.cnt = QStringLiteral("As");
    c.dateTime = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    // Holds an accent and quotation marks at once, for the [cd] cases and for the escaping of
    // quotes in printed and built text.
    c.note = QStringLiteral("café \"quoted\"");
    return {a, b, c};
}

// The calls come in the order of sample(), joined by commas, and no match gives an empty string.
// Expected values must therefore list DL1ABC, K1ABC, JA1XYZ in that order.
QString matches(const Predicate &p)
{
    QStringList calls;
    for (const auto &q : p.filter(sample()))
        calls.append(q.callsign);
    return calls.join(QLatin1Char(','));
}

// One predicate and the calls it must find. For example, "callsign LIKE '**1?*Z'" finds JA1XYZ:
// the stars take "JA", the question mark takes X and the last star takes Y. The date 725760000 is
// 8400 days of 86400 seconds: 23 years of 365 days plus the 5 leap days from 2004 to 2020.
struct Case {
    const char *text;
    const char *expected;
};

// 2024-01-01 00:00:00 UTC in seconds since 2001-01-01.
const Case kCases[] = {
    {"mode == 'FM' AND band == '10m' ", "K1ABC"},
    {"band == '10m' OR mode == 'CW'", "DL1ABC,K1ABC,JA1XYZ"},
    {"NOT band == '10m'", "DL1ABC"},
    {"!(band == \"10m\")", "DL1ABC"},
    {"band = '20m' && mode <> 'SSB'", "DL1ABC"},
    {"cnt == 'NA' || cnt == 'Eu'", "DL1ABC,K1ABC"},
    {"(band == '10m' AND mode == 'SSB') OR callsign == 'DL1ABC'", "DL1ABC,JA1XYZ"},
    {"band == '10m' AND (mode == 'SSB' OR mode == 'FM') AND NOT cnt == 'As'", "K1ABC"},
    {"callsign BEGINSWITH 'DL'", "DL1ABC"},
    {"callsign BEGINSWITH 'dl'", ""},
    {"callsign BEGINSWITH[c] 'dl'", "DL1ABC"},
    {"callsign ENDSWITH 'ABC'", "DL1ABC,K1ABC"},
    {"callsign CONTAINS '1A'", "DL1ABC,K1ABC"},
    {"callsign LIKE 'K?AB*'", "K1ABC"},
    {"callsign LIKE[c] '*xyz'", "JA1XYZ"},
    {"callsign LIKE '*'", "DL1ABC,K1ABC,JA1XYZ"},
    {"callsign LIKE '*A*C'", "DL1ABC,K1ABC"},
    {"callsign LIKE 'DL1ABC?'", ""},
    {"callsign LIKE 'K1ABC*'", "K1ABC"},
    {"callsign LIKE '**1?*Z'", "JA1XYZ"},
    {"note LIKE[cd] 'CAFE*'", "JA1XYZ"},
    {"callsign > 'E'", "K1ABC,JA1XYZ"},
    {"callsign =< 'JA1XYZ'", "DL1ABC,JA1XYZ"},
    {"note == 'Zoe'", ""},
    {"note ==[d] 'Zoe'", "DL1ABC"},
    {"note CONTAINS[cd] 'CAFE'", "JA1XYZ"},
    {"note CONTAINS '\\\"quoted\\\"'", "JA1XYZ"},
    {"qrg > 28000", "K1ABC,JA1XYZ"},
    {"qrg <= 14025.5", "DL1ABC"},
    {"qrg >= 2.85e4", "K1ABC,JA1XYZ"},
    {"adif < 0", "JA1XYZ"},
    {"adif == 291", "K1ABC"},
    {"colorCode != 0", "K1ABC"},
    {"opIsValid == NO", "JA1XYZ"},
    {"opIsValid == TRUE", "DL1ABC,K1ABC"},
    {"dateTime >= CAST(725760000, \"NSDate\")", "DL1ABC,JA1XYZ"},
    {"dateTime < CAST(725760000.000000, 'NSDate') AND band == '10m'", "K1ABC"},
    {"TRUEPREDICATE", "DL1ABC,K1ABC,JA1XYZ"},
    {"FALSEPREDICATE OR adif == 230", "DL1ABC"},
    {"manager == nil", ""},
    {"note != nil", "DL1ABC,JA1XYZ"},
    {"qslOutNsdate == nil", "K1ABC,JA1XYZ"},
    // A missing date differs from every date, and is neither before nor after one.
    {"qslOutNsdate != CAST(725760000, 'NSDate')", "K1ABC,JA1XYZ"},
    {"qslOutNsdate == CAST(725760000, 'NSDate')", "DL1ABC"},
    {"qslOutNsdate < CAST(725760001, 'NSDate')", "DL1ABC"},
};

} // namespace

TEST(PredicateTest, EvaluatesTableOfPredicates)
{
    for (const Case &c : kCases) {
        QString error;
        const auto p = Predicate::parse(QString::fromUtf8(c.text), &error);
        // Stops the test at the first text that does not parse, since the next line needs a
        // predicate. A wrong match only marks a failure and the table goes on.
        ASSERT_TRUE(p.has_value()) << c.text << ": " << error.toStdString();
        EXPECT_EQ(matches(*p).toStdString(), c.expected) << c.text;
    }
}

TEST(PredicateTest, PrintedFormParsesToTheSamePredicate)
{
    for (const Case &c : kCases) {
        const auto p = Predicate::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(p.has_value()) << c.text;
        const QString printed = p->format();
        const auto again = Predicate::parse(printed);
        ASSERT_TRUE(again.has_value()) << printed.toStdString();
        // The second printing is compared with the first, not with the table's text, so format()
        // is free to spell operators and spaces its own way as long as it is stable.
        EXPECT_EQ(again->format(), printed) << c.text;
        // Stable text alone would not show a lost bracket, so the matches are compared too. With
        // AND binding tighter than OR, "band == '10m' AND (mode == 'SSB' OR mode == 'FM') AND NOT
        // cnt == 'As'" without its brackets would find K1ABC and JA1XYZ instead of K1ABC alone.
        EXPECT_EQ(matches(*again), matches(*p)) << printed.toStdString();
    }
}

TEST(PredicateTest, RefusesMalformedOrUnsupportedTextWithAMessage)
{
    // The entries cover empty and cut-off text, unbalanced brackets, unknown names, values of the
    // wrong type, constructs such as functions, variables and IN, and numbers out of range. 1e999
    // does not fit a double; 1e300 does, but is no usable date.
    const char *const bad[] = {
        "",
        "   ",
        "mode ==",
        "mode == 'FM' AND",
        "(mode == 'FM'",
        "mode == 'FM')",
        "foo == 'x'",
        "mode == FM",
        "qrg == '14000'",
        "callsign == 5",
        "qrg BEGINSWITH '1'",
        "qrg ==[c] 5",
        "dateTime > 5",
        "dateTime > 'yesterday'",
        "dateTime > CAST(5, 'NSString')",
        "mode == 'unterminated",
        "callsign.length == 5",
        "FUNCTION(callsign, 'x') == 1",
        "SUBQUERY(callsign, $x, $x == 'a').@count > 0",
        "$x == 1",
        "ANY band == '10m'",
        "mode IN {'CW', 'FM'}",
        "mode MATCHES 'C.*'",
        "mode ==[x] 'a'",
        "mode == 'FM' mode == 'CW'",
        "SELF == 'a'",
        "'FM' == mode",
        "qrg == 1e999",
        "dateTime > CAST(1e300, 'NSDate')",
    };
    for (const char *text : bad) {
        // A fresh string for each text, so a message left by the one before cannot pass for this
        // one's.
        QString error;
        EXPECT_FALSE(Predicate::parse(QString::fromUtf8(text), &error).has_value()) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    QString error;
    // Nesting 500 brackets deep has to end in an ordinary refusal with a message, not in a crash
    // of the parser.
    EXPECT_FALSE(Predicate::parse(QString(500, QLatin1Char('(')) + QStringLiteral("mode == 'a'"), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    // A single word of 100000 letters is refused as well. The error string is reused from the
    // check above, so its content is not tested here.
    EXPECT_FALSE(Predicate::parse(QString(100000, QLatin1Char('a')), &error).has_value());
}

TEST(PredicateTest, DefaultIsTheBuiltInCondition)
{
    // The trailing space belongs to the text and is compared with it.
    EXPECT_EQ(Predicate::defaultText(), QStringLiteral("mode == 'FM' AND band == '10m' "));
    EXPECT_EQ(matches(*Predicate::parse(Predicate::defaultText())), QStringLiteral("K1ABC"));
}

TEST(PredicateTest, EveryRowTheEditorBuildsParses)
{
    const QDateTime when(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    // Every value is tried with every kind of property, fitting or not: "not a number" also goes
    // to numeric ones, and the empty string to all. comparisonText() must turn each into text that
    // parses; quotes, backslash and percent sign test the escaping.
    const QStringList values = {QStringLiteral("DL1ABC"), QStringLiteral("say \"hi\" \\ 50%"), QString(),
                                QStringLiteral("14025.5"), QStringLiteral("-3"), QStringLiteral("NO"),
                                QStringLiteral("not a number")};
    // Starts empty, so the first call of joined() has no left side to combine with.
    QString condition;
    for (const auto &p : QsoProperties::all()) {
        for (const QString &op : Predicate::operatorsFor(p.kind)) {
            for (const QString &v : values) {
                const QString text = Predicate::comparisonText(p, op, v, when);
                QString error;
                const auto parsed = Predicate::parse(text, &error);
                ASSERT_TRUE(parsed.has_value()) << text.toStdString() << ": " << error.toStdString();
                // The result is not checked; evaluating has to work on all three QSOs, including
                // those with unset fields.
                for (const auto &q : sample())
                    parsed->evaluate(q);
            }
        }
        // Grows into one long OR with a term for each property, which is parsed as a whole after
        // the loop.
        condition = Predicate::joined(condition, QStringLiteral("OR"),
                                      Predicate::comparisonText(p, QStringLiteral("!="), QStringLiteral("x"), when));
    }
    EXPECT_TRUE(Predicate::parse(condition).has_value());
    // Text values arrive exactly as typed.
    const auto p = Predicate::parse(
        Predicate::comparisonText(*QsoProperties::find(QStringLiteral("note")), QStringLiteral("=="), QStringLiteral("café \"quoted\"")));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(matches(*p), QStringLiteral("JA1XYZ"));
    // Dates go in as CAST of seconds since 2001.
    EXPECT_EQ(Predicate::comparisonText(*QsoProperties::find(QStringLiteral("dateTime")), QStringLiteral(">="), QString(), when),
              QStringLiteral("dateTime >= CAST(725760000.000000, \"NSDate\")"));
}
