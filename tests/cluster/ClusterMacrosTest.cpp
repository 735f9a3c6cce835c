// Macro placeholders and the terminal clean-up limit.
#include <gtest/gtest.h>

#include "cluster/ClusterMacros.h"

using namespace tvk;
using namespace tvk::cluster;
using logbook::QsoClass;
using namespace Qt::StringLiterals;

namespace {

// Sets just the four fields these macro tests use; the rest keep their defaults.
QsoClass qso(const char *call, const char *locator, const char *manager, double qrg)
{
    QsoClass q;
    q.callsign = QString::fromLatin1(call);
    q.locator = QString::fromLatin1(locator);
    q.manager = QString::fromLatin1(manager);
    q.qrg = qrg;
    return q;
}

// The active QSO fills the plain placeholders and the callback's QSO the ones starting with
// "Last". Unknown names stay as typed.
TEST(ClusterMacros, PlaceholdersAreFilled)
{
    // The frequency is rounded to one decimal, so 14025.06 appears as 14025.1.
    const QsoClass active = qso("VP8LP", "GD18QG", "W3HNK", 14025.06);
    // "AB" is too short to count as a manager, so its placeholder becomes empty and the word "via"
    // is left out too.
    const QsoClass last = qso("K1ABC", "FN42", "AB", 7012.3);
    struct Case {
        const char *command;
        QString text;
        bool sendNow;
    } cases[] = {
        {"<Call> <Grid4>", u"VP8LP GD18"_s, false},
        {"dx <QRG> <Call> <Manager> <Grid6>", u"dx 14025.1 VP8LP via W3HNK GD18QG"_s, false},
        {"<Call><Call>", u"VP8LPVP8LP"_s, false},
        {"sh/dx <LastCall> <LastGrid4> <LastManager>|<LastQRG><TX>", u"sh/dx K1ABC FN42 |7012.3\n"_s, true},
        {"<TX>sh/dx<TX>", u"sh/dx\n"_s, true},
        {"<Unknown>", u"<Unknown>"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        const auto out = expandClusterMacro(QString::fromLatin1(c.command), active, [&] { return last; });
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(out->text, c.text);
        // The TX tag asks for immediate sending and puts one line feed at the end, wherever and
        // however often it occurs.
        EXPECT_EQ(out->sendNow, c.sendNow);
    }
}

TEST(ClusterMacros, EmptyLogbookShortCommandsAndTheLastQsoOnlyWhenNamed)
{
    // Counts logbook lookups: two "Last" placeholders share one, and a command without any makes
    // none.
    int asked = 0;
    const auto none = [&]() -> std::optional<QsoClass> {
        ++asked;
        return std::nullopt;
    };
    auto out = expandClusterMacro(u"<LastCall>|<LastQRG>"_s, QsoClass(), none);
    ASSERT_TRUE(out);
    // Without a last QSO the call is empty, but the frequency still prints as 0.0.
    EXPECT_EQ(out->text, u"|0.0"_s);
    EXPECT_EQ(asked, 1);
    out = expandClusterMacro(u"<Call>"_s, QsoClass(), none);
    EXPECT_EQ(asked, 1);
    // Commands of one character or none give no result at all.
    EXPECT_FALSE(expandClusterMacro(u"x"_s, QsoClass(), none));
    EXPECT_FALSE(expandClusterMacro(QString(), QsoClass(), none));
}

// Tags 10 to 17 map to macros 0 to 7; the neighbours on both sides are refused.
TEST(ClusterMacros, ButtonTags)
{
    EXPECT_EQ(clusterMacroIndexForTag(10), 0);
    EXPECT_EQ(clusterMacroIndexForTag(17), 7);
    EXPECT_FALSE(clusterMacroIndexForTag(9));
    EXPECT_FALSE(clusterMacroIndexForTag(18));
}

TEST(ClusterMacros, TerminalIsTrimmedOnlyAboveTheLimit)
{
    EXPECT_FALSE(clusterTrimmedTerminal(QString(100000, u'a')));
    // One character over the limit of 100,000. The trim keeps the newest 50,000, so all the x
    // characters go.
    QString big = QString(50001, u'x') + QString(50000, u'y');
    ASSERT_EQ(big.size(), 100001);
    const auto kept = clusterTrimmedTerminal(big);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, QString(50000, u'y'));
}

TEST(ClusterMacros, TerminalShowsLinesUpToTheCap)
{
    struct Case {
        const char *name;
        std::vector<QString> chunks;
        QString shown;
    } cases[] = {
        {"short lines pass unchanged", {u"ab\ncd"_s, u"e\n"_s}, u"ab\ncde\n"_s},
        {"a long line is cut at the cap, the next one shown", {u"abcdefg\nxy\n"_s}, u"abcde\nxy\n"_s},
        {"the cap counts across chunks", {u"abc"_s, u"def"_s, u"gh"_s, u"\nz"_s}, u"abcde\nz"_s},
        {"nothing shown while an over-long line goes on", {u"abcdef"_s, u"ghij"_s}, u"abcde"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Carries the current line's length from one call to the next. With a cap of 5, "abc"
        // leaves room for two characters, so "def" shows "de" and "gh" shows nothing until a line
        // feed starts the count again.
        qsizetype lineLength = 0;
        QString shown;
        for (const QString &chunk : c.chunks)
            shown += clusterTerminalText(chunk, lineLength, 5);
        EXPECT_EQ(shown, c.shown);
    }
}

} // namespace
