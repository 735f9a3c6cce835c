// The RTTY panel's rules without widgets: which calls the received text
// marks and how, the found-calls list, the own call in the sent text,
// keyboard transmission per route and the CW skimmer line.
#include <gtest/gtest.h>

#include "contestwindow/ContestRttyPanel.h"

using namespace tvk::contest;

namespace {

// Received text (yellow) with optional own text (white) at given positions.
struct MarkCase {
    const char *name;
    QString text;
    QString ownFrom;  // the own text starts at the first occurrence of this (empty: none)
    QString ownCall;
    QString band;
    // Each mark is call, position and finding. The position counts from the start of the whole
    // text: in "RYRYRYRY CQ DE DL2CC PSE K" the call starts at 15.
    QList<CallMark> expected;
};

// Call, band and mode of earlier QSOs. OK1XYZ on 20 m in CW is a dupe for a 20 m CW case, but on
// 40 m it is merely worked. SP5AB was worked in RTTY alone, so it can show the effect of the mode.
const QList<WorkedCall> kWorked = {{"OK1XYZ", "20m", "CW"}, {"OK1XYZ", "15m", "RTTY"}, {"SP5AB", "40m", "RTTY"}};
// DL2CC and W1AW are in this list but not in kWorked, so without a DE before them they can be
// rated no higher than known.
const QStringList kScp = {"DL2CC", "OK1XYZ", "SP5AB", "W1AW"};

// Turns a case into the input of markCalls(), with the two lists above behind the rating.
QList<CallMark> runMark(const MarkCase &c, const QString &mode = QStringLiteral("CW"))
{
    CallMarkInput in;
    in.text = c.text;
    in.ownCall = c.ownCall;
    // -1 stands for no own text. A marker that doesn't occur in the text gives -1 as well.
    const qsizetype own = c.ownFrom.isEmpty() ? -1 : c.text.indexOf(c.ownFrom);
    // Own text runs from the marker to the end, so a case can't have received text after it.
    in.isOwnText = [own](qsizetype at) { return own >= 0 && at >= own; };
    // Captures the case and the mode by reference, which holds because markCalls() runs before
    // this function returns.
    in.rate = [&](const QString &call) {
        return rateFoundCall(call, kWorked, c.band, mode, [](const QString &w) { return kScp.contains(w); });
    };
    return markCalls(in);
}

} // namespace

TEST(ContestRttyPanel, MarkingLooksAtTheTailAndMarksCallsByTheirContestValue)
{
    // Pairs of cases differ in one thing, so a failure points at one rule: "RYRY 599 OK1XYZ 599 K"
    // is a dupe on 20 m, worked on 40 m, and unmarked when it is own text. The first text has
    // exactly 15 characters, the longest that marks nothing.
    const MarkCase cases[] = {
        {"fifteen characters or fewer mark nothing", "DE DL2CC DL2CC ", "", "", "20m", {}},
        {"the call after DE is heard", "RYRYRYRY CQ DE DL2CC PSE K", "", "", "20m", {{"DL2CC", 15, CallFinding::Heard}}},
        {"lower case is read as upper", "ryryryry cq de dl2cc pse k", "", "", "20m", {{"DL2CC", 15, CallFinding::Heard}}},
        {"DE as one of the last two words takes nothing (the call may be cut)", "CQ CQ TEST DE DL2CC", "", "", "20m", {}},
        {"a short word after DE is no call", "RYRYRYRY TEST DE AB PSE K", "", "", "20m", {}},
        {"worked on 20 m CW is a dupe there", "RYRY 599 OK1XYZ 599 K", "", "", "20m", {{"OK1XYZ", 9, CallFinding::Dupe}}},
        {"worked on 20 m CW is green on 40 m", "RYRY 599 OK1XYZ 599 K", "", "", "40m", {{"OK1XYZ", 9, CallFinding::Worked}}},
        {"known from the list only", "RYRY CQ W1AW W1AW K", "", "", "20m", {{"W1AW", 13, CallFinding::Known}}},
        {"unknown words stay unmarked", "RYRYRY CQ QQ0QQQ TEST", "", "", "20m", {}},
        {"the tail's first and last word are not judged", "RYRYRYRY W1AW TEST W1AW", "", "", "20m", {}},
        {"own white text is never marked", "RYRY 599 OK1XYZ 599 K", "RYRY", "", "20m", {}},
        {"a call sent by us last is judged there and not marked",
         "OK1XYZ DE DL2CC UR 599 OK1XYZ 599 K", "UR 599", "", "20m", {}},
        {"the own call is never marked", "RYRY CQ DE DL9ME DL9ME K", "", "DL9ME", "20m", {}},
        {"heard and rated calls in one tail", "ZZ DE W1AW SP5AB K", "", "", "40m",
         {{"W1AW", 6, CallFinding::Heard}, {"SP5AB", 11, CallFinding::Worked}}},
    };
    for (const MarkCase &c : cases)
        EXPECT_EQ(runMark(c), c.expected) << c.name;
    // A mode counts as the band does: the 20 m RTTY QSO does not make the CW one a dupe.
    EXPECT_EQ(runMark({"", "RYRY 599 SP5AB 599 K", "", "", "40m", {}}, QStringLiteral("RTTY")),
              (QList<CallMark>{{"SP5AB", 9, CallFinding::Dupe}}));
    // Same text and band as above with the mode alone changed, and the dupe becomes a worked call.
    EXPECT_EQ(runMark({"", "RYRY 599 SP5AB 599 K", "", "", "40m", {}}, QStringLiteral("PSK")),
              (QList<CallMark>{{"SP5AB", 9, CallFinding::Worked}}));
}

TEST(ContestRttyPanel, FoundCallsKeepTheNewestOnTopAndNeverMoreThanTwentyOne)
{
    FoundCalls list;
    list.insertTop("DL2CC", CallFinding::Heard);
    list.insertTop("OK1XYZ", CallFinding::Worked);
    list.insertTop("DL2CC", CallFinding::Heard);  // again: moves up, not added
    EXPECT_EQ(list.entries(), (QList<FoundCall>{{"DL2CC", CallFinding::Heard}, {"OK1XYZ", CallFinding::Worked}}));

    list.clear();
    // One insert more than the list holds, so exactly one entry has to go.
    for (int i = 1; i <= 22; ++i)
        list.insertTop(QStringLiteral("DL%1AA").arg(i), CallFinding::Known);
    // ASSERT, as first() and last() below need a list that is not empty.
    ASSERT_EQ(list.entries().size(), 21);
    EXPECT_EQ(list.entries().first().call, QStringLiteral("DL22AA"));
    EXPECT_EQ(list.entries().last().call, QStringLiteral("DL2AA"));  // DL1AA, the oldest, went
    // A call already in a full list moves up without pushing another out.
    list.insertTop("DL10AA", CallFinding::Dupe);
    EXPECT_EQ(list.entries().size(), 21);
    // The new finding replaces the old one: DL10AA went in as Known and is now Dupe.
    EXPECT_EQ(list.entries().first(), (FoundCall{"DL10AA", CallFinding::Dupe}));

    // The list now holds DL2AA to DL22AA, so DL5AA can be marked. DL1AA was pushed out, and
    // marking it reports false instead of adding it.
    EXPECT_TRUE(list.markSaved("DL5AA"));
    EXPECT_FALSE(list.markSaved("DL1AA"));
    const auto saved = std::find_if(list.entries().begin(), list.entries().end(),
                                    [](const FoundCall &f) { return f.call == "DL5AA"; });
    EXPECT_EQ(saved->finding, CallFinding::Logged);
    // A logged call looks like a dupe in the list but has no colour of its own in the text. A
    // heard call is the other way about in the list: no colour there.
    EXPECT_EQ(foundCallListColour(CallFinding::Logged), foundCallListColour(CallFinding::Dupe));
    EXPECT_FALSE(foundCallTextColour(CallFinding::Logged));
    EXPECT_FALSE(foundCallListColour(CallFinding::Heard));
}

TEST(ContestRttyPanel, ShownTextCleansQuotesAndControlCharactersBySource)
{
    // The same input goes through two sources. The decoder's quotes vanish, the radio's each
    // become "..", and both turn a backslash into a slash. Sent text comes back unchanged.
    struct Case {
        RttyTextSource source;
        QString in, out;
    } cases[] = {
        {RttyTextSource::Decoder, "DL2CC \"OP\" 'K'\\P", "DL2CC OP K/P"},
        {RttyTextSource::Radio, "DL2CC \"OP\" 'K'\\P", "DL2CC ..OP.. ..K../P"},
        {RttyTextSource::Sent, "TU \"QRZ\" \\", "TU \"QRZ\" \\"},
        {RttyTextSource::Decoder, QString("CQ\r\nTEST\a\x1b\tK") + QChar(0x7f), "CQ\nTEST K"},
    };
    // In the last case the carriage return goes and the line feed stays. Of bell, escape and tab
    // between TEST and K one blank is left, and the final 0x7f is dropped.
    for (const Case &c : cases)
        EXPECT_EQ(rttyShownText(c.in, c.source), c.out) << c.in.toStdString();
}

TEST(ContestRttyPanel, SentTextFindsTheOwnCallAcrossPiecesAndKeepsOnlyItsEnd)
{
    SentTextWatch watch;
    EXPECT_FALSE(watch.add("TU DL9", "DL9ME"));
    // "TU DL9" and "ME QRZ" hold the call only when joined, so the watch must keep text between
    // calls of add().
    EXPECT_TRUE(watch.add("ME QRZ", "DL9ME"));
    // A hit empties the kept text; otherwise the next piece would report the same call again.
    EXPECT_TRUE(watch.text().isEmpty());
    // 21 characters without the call keep their last 15, which still join the next piece.
    EXPECT_FALSE(watch.add("599 001 599 001 599 D", "DL9ME"));
    EXPECT_EQ(watch.text(), QStringLiteral("1 599 001 599 D"));
    EXPECT_TRUE(watch.add("L9ME", "DL9ME"));
    // An empty string is contained in any text, so a missing own call needs its own answer, false.
    EXPECT_FALSE(watch.add("DL9ME", QString()));  // no own call set
}

TEST(ContestRttyPanel, KeyboardModeSendsPerRouteAndRouteTwoEndsOnlyAtTheReceiveButton)
{
    using O = KeyboardOrder;
    // Character 4 ends a transmission on route 2. It may come from keyboardEnd() alone, which the
    // inner loop below checks for each route.
    const QString eot(QChar(4));
    struct Case {
        qint64 route;
        // The orders expected when the mode starts with "cq test", when "de" is typed afterwards,
        // and when the mode ends. Order within a list counts: route 1 keys before its text, route
        // 3 sends its text before holding PTT. Routes 4 and 5 send upper case. Route 0 gives no
        // orders.
        QList<KeyboardStep> start, typed, end;
    } cases[] = {
        {1, {{O::FldigiPttOn, {}, true}, {O::FldigiText, "cq test"}}, {{O::FldigiText, "de"}}, {{O::FldigiText, "^r"}}},
        {2, {{O::RadioText, "cq test"}}, {{O::RadioText, "de"}}, {{O::RadioText, eot}}},
        {3, {{O::MicroHamText, "cq test"}, {O::MicroHamHoldPtt, {}, true}}, {{O::MicroHamText, "de"}},
         {{O::MicroHamHoldPtt, {}, false}}},
        {4, {{O::KeyerText, "["}, {O::KeyerText, "CQ TEST"}}, {{O::KeyerText, "DE"}}, {{O::KeyerText, "]"}}},
        {5, {{O::SdcTerminal, {}, true}, {O::SdcText, "CQ TEST"}}, {{O::SdcText, "DE"}}, {{O::SdcTerminal, {}, false}}},
        {0, {}, {}, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(keyboardStart(c.route, "cq test"), c.start) << c.route;
        EXPECT_EQ(keyboardTyped(c.route, "de"), c.typed) << c.route;
        EXPECT_EQ(keyboardEnd(c.route), c.end) << c.route;
        for (const KeyboardStep &s : keyboardStart(c.route, "cq test") + keyboardTyped(c.route, "de"))
            EXPECT_FALSE(s.text.contains(eot)) << c.route;
    }
    // Typed text gives no orders of its own: no control characters, no fldigi commands, no keyer brackets.
    EXPECT_EQ(keyboardTyped(1, "a^rb\x1b"), (QList<KeyboardStep>{{O::FldigiText, "arb"}}));
    EXPECT_EQ(keyboardTyped(2, QString("x") + QChar(4)), (QList<KeyboardStep>{{O::RadioText, "x"}}));
    EXPECT_EQ(keyboardTyped(4, "[qrz]"), (QList<KeyboardStep>{{O::KeyerText, "QRZ"}}));
    // When nothing is left after cleaning there is no step at all, not a step with empty text.
    EXPECT_TRUE(keyboardTyped(5, "\x1b").isEmpty());
    // An empty typing view still keys where the route keys for the mode itself.
    EXPECT_EQ(keyboardStart(2, ""), QList<KeyboardStep>{});
    EXPECT_EQ(keyboardStart(5, ""), (QList<KeyboardStep>{{O::SdcTerminal, {}, true}}));
}

TEST(ContestRttyPanel, SkimmerLineDetectsKnownCallsOfThreeOrMoreCharactersInCwOnly)
{
    EXPECT_TRUE(skimmerTextApplies("CW"));
    EXPECT_FALSE(skimmerTextApplies("SSB"));
    EXPECT_FALSE(skimmerTextApplies("RTTY"));

    // K1 and OK count as known here, so when K1 is refused it is for its length and not for being
    // unknown.
    const auto known = [](const QString &w) { return kScp.contains(w) || w == "K1" || w == "OK"; };
    // Says that any text fits, so these lines are not cut at the front.
    const auto wide = [](const QString &) { return true; };
    struct Case {
        const char *name;
        QStringList pieces;
        std::optional<QString> detected;  // by the last piece
    } cases[] = {
        {"a known call ends with a blank", {"CQ W1AW", " "}, "W1AW"},
        {"lower case is read as upper", {"cq w1aw", " "}, "W1AW"},
        {"a two-character word is never the call", {"TU K1", " "}, std::nullopt},
        {"an unknown word is not taken", {"CQ QQ9QQQ", " "}, std::nullopt},
        {"no blank yet, the word may go on", {"CQ W1A", "W"}, std::nullopt},
        {"the word before a blank already there", {"CQ W1AW ", "TEST "}, std::nullopt},
        {"a piece that starts a new word", {"DE SP5AB", " K"}, "SP5AB"},
    };
    for (const Case &c : cases) {
        SkimmerLine line;
        std::optional<QString> got;
        // Each piece overwrites the result, so what counts is the last one. With "DE SP5AB" and
        // then " K", the blank leading the second piece ends the word and reports it.
        for (const QString &p : c.pieces)
            got = line.add(p, known, wide);
        EXPECT_EQ(got, c.detected) << c.name;
    }

    SkimmerLine line;
    line.add("CQ W1AW", known, wide);
    line.add(" <b>", known, wide);
    // A run is start and length: W1AW begins at 3 in "CQ W1AW" and has 4 characters.
    EXPECT_EQ(line.purple(), (QList<SkimmerLine::Run>{{3, 4}}));
    // Received text may contain markup characters, which have to show as text and not act as tags.
    EXPECT_TRUE(line.html(Qt::blue, Qt::magenta).contains("&lt;b&gt;"));
    EXPECT_FALSE(line.html(Qt::blue, Qt::magenta).contains("<b>"));
    // Cut at the front to fit: the purple run moves with its text, then goes.
    const auto tenWide = [](const QString &t) { return t.size() <= 10; };
    line.add("X", known, tenWide);
    // "CQ W1AW <b>X" has 12 characters. Two go at the front to make ten, and the run's start moves
    // from 3 to 1.
    EXPECT_EQ(line.text(), QStringLiteral(" W1AW <b>X"));
    EXPECT_EQ(line.purple(), (QList<SkimmerLine::Run>{{1, 4}}));
    line.add("YYY", known, tenWide);
    EXPECT_EQ(line.text(), QStringLiteral("AW <b>XYYY"));
    // Three more characters go, one before the run and two inside it, so it is clipped to start 0
    // and length 2.
    EXPECT_EQ(line.purple(), (QList<SkimmerLine::Run>{{0, 2}}));
    line.add("ZZZZ", known, tenWide);
    EXPECT_EQ(line.text().size(), 10);
    // The next four cut characters take the rest of the run, and a run with no text left must
    // leave the list.
    EXPECT_TRUE(line.purple().isEmpty());
    // A flood is cut before it is measured, and control characters become blanks.
    SkimmerLine flood;
    // Counts the calls of the width test, the costly part when a real font is measured.
    int measured = 0;
    flood.add(QString(200000, QLatin1Char('E')) + "\n\x1b", known, [&](const QString &t) {
        ++measured;
        return t.size() <= 50;
    });
    // 48 letters and two blanks, one each for the line feed and the escape, make the 50 characters
    // that fit.
    EXPECT_EQ(flood.text(), QString(48, QLatin1Char('E')) + "  ");
    // Dropping 200,000 characters one by one with a measurement each would take about 200,000
    // calls.
    EXPECT_LT(measured, 500);
}
