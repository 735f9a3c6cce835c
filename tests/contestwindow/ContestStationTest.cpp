// The station rules of the contest window without widgets: the QSY
// auto-clear limits, VFO B, split and mode texts, radio values from outside,
// the rating and colours of spots, the cluster lines, the WSJT-X auto answer
// and the spot list's filter, replacement and ageing.
#include <gtest/gtest.h>

#include <QHash>

#include <cmath>
#include <limits>

#include "contest/harness/RecordingContest.h"
#include "contestwindow/ContestStation.h"
#include "contestwindow/ContestWindowPrefs.h"

using namespace tvk::contest;
using tvk::common::OneDxSpotClass;

namespace {

// ---- radio

struct QsyCase {
    // The text goes through qsyThreshold, which turns it into the allowed move in kHz, so a row
    // tests the mode lookup and the comparison together.
    const char *mode;
    // Stored as lastQrgForCallInput, the reference from which a move is measured.
    double typedAt;
    double reported;
    // False also stands for a move exactly as large as the limit; the entry goes only when the
    // move is larger.
    bool clears;
};

TEST(ContestStationRadio, QsyAutoClearAtAndJustOverEachLimit)
{
    // The rows pin each limit from both sides: CW keeps the entry at 0.2 kHz and clears at 0.3,
    // RTTY and PSK keep it at 0.4 and clear at 0.5, SSB at 1.5 and 1.6, FM and FT8 at 1.0 and 1.1.
    // Moves down count like moves up, as 14025.0 to 14024.7 in CW shows. Differences such as
    // 14025.2 - 14025.0 are not exact in binary floating point, so a changed comparison can fail
    // at the limit itself.
    const QsyCase cases[] = {
        {"CW", 14025.0, 14025.1, false},   {"CW", 14025.0, 14025.2, false},   {"CW", 14025.0, 14025.3, true},
        {"CW", 14025.0, 14024.7, true},    {"SSB", 14200.0, 14201.5, false},  {"SSB", 14200.0, 14201.6, true},
        {"SSB", 14026.0, 14024.4, true},   {"RTTY", 14080.0, 14080.4, false}, {"RTTY", 14080.0, 14080.5, true},
        {"PSK", 14070.0, 14070.4, false},  {"PSK", 14070.0, 14070.5, true},   {"FM", 145500.0, 145501.0, false},
        {"FM", 145500.0, 145501.1, true},  {"FT8", 14074.0, 14075.0, false},  {"FT8", 14074.0, 14075.1, true},
    };
    for (const QsyCase &c : cases) {
        // Every other condition for clearing is met here, so the distance alone decides the
        // result.
        QsyAutoClear state;
        state.callFieldEmpty = false;
        state.clearOnQsy = true;
        state.lastQrgForCallInput = c.typedAt;
        EXPECT_EQ(qsyClearsEntry(state, c.reported, qsyThreshold(QString::fromLatin1(c.mode))), c.clears)
            << c.mode << " " << c.typedAt << " -> " << c.reported;
    }
}

// VFO B has limits of its own. A CW move of 1.0 kHz keeps the entry here but clears it on the main
// rule, FT8 may move 3.5 kHz instead of 1.0, and SSB already clears at 1.1 kHz.
TEST(ContestStationRadio, VfoBLimitsByMode)
{
    // One state serves all rows, so the expectations also rely on qsyClearsEntry leaving it as it
    // was.
    QsyAutoClear state;
    state.callFieldEmpty = false;
    state.clearOnQsy = true;
    state.lastQrgForCallInput = 14074.0;
    const struct {
        const char *mode;
        double reported;
        bool clears;
    } cases[] = {{"CW", 14075.0, false}, {"CW", 14075.1, true},  {"SSB", 14075.1, true},
                 {"FT8", 14077.5, false}, {"FT8", 14077.6, true}, {"FT4", 14077.5, false}};
    for (const auto &c : cases)
        EXPECT_EQ(qsyClearsEntry(state, c.reported, vfoBQsyThreshold(QString::fromLatin1(c.mode))), c.clears)
            << c.mode << " " << c.reported;
}

TEST(ContestStationRadio, NothingClearsWithoutACallOrWhileInhibited)
{
    QsyAutoClear base;
    base.callFieldEmpty = false;
    base.clearOnQsy = true;
    base.lastQrgForCallInput = 14030.0;
    // Proves that the base state does clear on a 10 kHz move with a limit of 0.2. Without this,
    // the checks below could pass for a reason other than the one field each of them changes.
    ASSERT_TRUE(qsyClearsEntry(base, 14040.0, 0.2));
    // Each check starts again from a copy of the base, so no earlier change carries over into the
    // next one.
    QsyAutoClear s = base;
    s.inhibited = true;  // a spot filled the entry less than 3 s ago
    EXPECT_FALSE(qsyClearsEntry(s, 14040.0, 0.2));
    s = base;
    s.callFieldEmpty = true;
    EXPECT_FALSE(qsyClearsEntry(s, 14040.0, 0.2));
    s = base;
    s.clearOnQsy = false;
    EXPECT_FALSE(qsyClearsEntry(s, 14040.0, 0.2));
    s = base;
    // Zero means that there is no reference frequency. Taken as a number it would make 14040.0 a
    // move of 14040 kHz and clear the entry at once.
    s.lastQrgForCallInput = 0;  // running state toggled, or nothing typed since
    EXPECT_FALSE(qsyClearsEntry(s, 14040.0, 0.2));
}

TEST(ContestStationRadio, SmallerMovesThanTenHertzChangeNothing)
{
    // The values are in kHz, so 0.005 is 5 Hz and counts as no move, up or down, while 0.02 is 20
    // Hz and does count.
    EXPECT_FALSE(frequencyMoved(14025.0, 14025.005));
    EXPECT_FALSE(frequencyMoved(14025.0, 14024.995));
    EXPECT_TRUE(frequencyMoved(14025.0, 14025.02));
    // The first real frequency after 0 is a move, so a radio that has just begun to report is
    // noticed.
    EXPECT_TRUE(frequencyMoved(0, 14025.0));
}

TEST(ContestStationRadio, RadioValuesFromOutside)
{
    // The usable range starts above 0 and includes its upper end of 300.0e6 kHz; one kHz more is
    // refused. NaN needs care because every ordered comparison with it is false: a test written as
    // "reject if below or above" would let it through, whereas "accept if inside" refuses it.
    const struct {
        double kHz;
        bool usable;
    } cases[] = {{14025.0, true},
                 {0.0, false},
                 {0.001, true},
                 {300.0e6, true},
                 {300.0e6 + 1, false},
                 {-1.0, false},
                 {std::numeric_limits<double>::quiet_NaN(), false},
                 {std::numeric_limits<double>::infinity(), false}};
    for (const auto &c : cases)
        EXPECT_EQ(isUsableRadioFrequency(c.kHz), c.usable) << c.kHz;
}

TEST(ContestStationRadio, SplitTexts)
{
    // 9997, 9998 and 9999 are codes and must be recognised before the value is formatted as an
    // offset, or 9998 would be shown as a split of that many kHz. NaN gets the same text as 9997.
    // Zero is a real offset and is shown with a plus sign; offsets have one decimal, so -1 becomes
    // "-1.0 kHz".
    const struct {
        double value;
        const char *text;
    } cases[] = {{9999, ""},
                 {9998, "Split is off"},
                 {9997, "No info about split"},
                 {2.5, "Split: +2.5 kHz"},
                 {-1, "Split: -1.0 kHz"},
                 {0, "Split: +0.0 kHz"},
                 {std::numeric_limits<double>::quiet_NaN(), "No info about split"}};
    for (const auto &c : cases)
        EXPECT_EQ(splitText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(ContestStationRadio, RadioModesAsThePopupTakesThem)
{
    // Only the PSK variants are folded into one text. Any other mode keeps its own text even if
    // the popup cannot select it, so USB stays "USB" and is not turned into SSB.
    const struct {
        const char *radio;
        const char *text;
        bool selectable;
    } cases[] = {{"PSK31", "PSK", true}, {"PSK63", "PSK", true}, {"CW", "CW", true},   {"SSB", "SSB", true},
                 {"RTTY", "RTTY", true}, {"FM", "FM", true},     {"AM", "AM", false}, {"FT8", "FT8", false},
                 {"USB", "USB", false}};
    for (const auto &c : cases) {
        const RadioMode m = radioModeForPopup(QString::fromLatin1(c.radio));
        EXPECT_EQ(m.text, QString::fromLatin1(c.text)) << c.radio;
        EXPECT_EQ(m.selectable, c.selectable) << c.radio;
    }
}

// ---- spots

// A module whose rating of a call is given by the test; it keeps the QSOs it
// was asked about.
class RatingModule : public tvk::test::RecordingContest {
public:
    // The defaults describe a call that is no dupe, earns nothing and brings no multiplier. A call
    // absent from the ratings table is rated that way.
    struct Rating {
        bool dupe = false;
        qint64 points = 0;
        bool newMulti = false;
    };
    // The module gets an empty context and setup and a call log of its own, so two modules in
    // different tests share nothing.
    RatingModule()
        : RecordingContest(ModuleContext{}, tvk::test::RecordingContestSetup{},
                           std::make_shared<tvk::test::ContestCallLog>())
    {
    }
    void makePoints(C_QsoClass &q) const override
    {
        // The copy is taken before the rating is written, so the list shows the QSO as the
        // colouring code built it.
        asked.append(q);
        // QHash::value returns a default Rating for an unknown call and inserts nothing, which
        // also lets it be used in this const method.
        const Rating r = ratings.value(q.callsign);
        q.dupe = r.dupe;
        q.points1 = r.points;
    }
    // Leaves the QSO untouched, so in these tests a multiplier can come only from makeMultiInfos.
    void makePossMultiInfos(C_QsoClass &) const override {}
    void makeMultiInfos(C_QsoClass &q) const override
    {
        // A filled m1 is how the module reports a new multiplier. For other calls the field stays
        // as it came in.
        if (ratings.value(q.callsign).newMulti)
            q.m1 = QStringLiteral("X");
    }
    // The key is the call as the rated QSO carries it, after trailing punctuation of the spot has
    // been removed.
    QHash<QString, Rating> ratings;
    // Mutable because makePoints is const and still has to record what it was asked.
    mutable QList<C_QsoClass> asked;
};

// Band, mode and xMode are fixed at 20 m CW whatever kHz is passed. A test that needs another band
// or mode class has to set those fields itself, since the frequency does not change them.
OneDxSpotClass spotOf(const QString &call, double kHz = 14025.0)
{
    OneDxSpotClass s;
    s.dxCall = call;
    s.qrg = kHz;
    s.band = QStringLiteral("20m");
    s.mode = QStringLiteral("CW");
    s.xMode = 1;
    return s;
}

TEST(ContestStationSpots, ColourByValueWithMultiplierAboveAll)
{
    RatingModule module;
    module.ratings = {{QStringLiteral("DUPE"), {true, 0, false}},
                      {QStringLiteral("DUPEMULT"), {true, 0, true}},
                      {QStringLiteral("NEW"), {false, 3, false}},
                      {QStringLiteral("NEWMULT"), {false, 3, true}},
                      {QStringLiteral("ZERO"), {false, 0, false}},
                      {QStringLiteral("MINUS"), {false, -1, false}}};
    const ContestSpotColours c = builtInContestSpotColours();
    // A multiplier decides the colour even for a dupe: DUPEMULT gets the multiplier colour and
    // counts as newOne, yet keeps stnWkdB4. Only exactly 0 points make a spot useless, so MINUS
    // with -1 is treated like NEW.
    const struct {
        const char *call;
        QColor bandMap;
        // Index of a text and background pair in spotColors. The text colour is at pair * 2 and
        // the background right after it, so pair 3 reads entries 6 and 7.
        int pair;
        bool newOne, newMulti, useful, useless, stnWkdB4;
    } cases[] = {
        {"DUPE", c.dupe, 2, false, false, false, false, true},
        {"DUPEMULT", c.multi, 0, true, true, false, false, true},
        {"NEW", c.newOne, 1, true, false, true, false, false},
        {"NEWMULT", c.multi, 0, true, true, true, false, false},
        {"ZERO", c.noPoints, 3, false, false, false, true, false},
        {"MINUS", c.newOne, 1, true, false, true, false, false},
    };
    for (const auto &k : cases) {
        OneDxSpotClass s = spotOf(QString::fromLatin1(k.call));
        colourContestSpot(s, module, c, true);
        EXPECT_EQ(s.bandMapColor, k.bandMap) << k.call;
        EXPECT_EQ(s.callTextColor, c.spotColors.at(k.pair * 2)) << k.call;
        EXPECT_EQ(s.callBgColor, c.spotColors.at(k.pair * 2 + 1)) << k.call;
        EXPECT_EQ(s.newOne, k.newOne) << k.call;
        EXPECT_EQ(s.newMulti, k.newMulti) << k.call;
        EXPECT_EQ(s.useful, k.useful) << k.call;
        EXPECT_EQ(s.useless, k.useless) << k.call;
        EXPECT_EQ(s.stnWkdB4, k.stnWkdB4) << k.call;
    }
}

TEST(ContestStationSpots, RatedOnAThrowAwayQsoWithAPlaceholderExchange)
{
    RatingModule module;
    // The trailing dot belongs to the spot text only; the QSO that is rated must carry the bare
    // call, or the module would look up a different station.
    OneDxSpotClass s = spotOf(QStringLiteral("DL1ABC."), 14012.3);
    colourContestSpot(s, module, builtInContestSpotColours(), true);
    // An ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(module.asked.size(), 1);
    const C_QsoClass &q = module.asked.first();
    EXPECT_EQ(q.rowid, -1);
    EXPECT_EQ(q.callsign, QStringLiteral("DL1ABC"));
    // JJ00AA has the form of a six-character grid locator. It stands in both received fields, so a
    // rule that reads a locator from either one finds something it can parse.
    EXPECT_EQ(q.num1Rx, QStringLiteral("JJ00AA"));
    EXPECT_EQ(q.num2Rx, QStringLiteral("JJ00AA"));
    EXPECT_DOUBLE_EQ(q.qrg, 14012.3);
    // The WSJT-X colour question leaves the exchange empty.
    module.asked.clear();
    wsjtCallColour(s, module, builtInContestSpotColours());
    // The list was emptied first, so this single entry belongs to the WSJT-X question and not to
    // the spot colouring before it.
    ASSERT_EQ(module.asked.size(), 1);
    EXPECT_TRUE(module.asked.first().num1Rx.isEmpty());
}

TEST(ContestStationSpots, RecolouringStartsFromPlainColours)
{
    RatingModule module;
    module.ratings = {{QStringLiteral("ZERO"), {false, 0, false}}};
    OneDxSpotClass s = spotOf(QStringLiteral("ZERO"));
    // The magenta text and the newOne flag play the leftovers of an earlier rating. The call now
    // rates as zero points, so both must go.
    s.qrgTextColor = Qt::magenta;
    s.newOne = true;
    colourContestSpot(s, module, builtInContestSpotColours(), false);
    // The frequency text falls back to the label colour, and an alpha of 0 leaves its background
    // transparent.
    EXPECT_EQ(s.qrgTextColor, OneDxSpotClass::labelColor());
    EXPECT_EQ(s.qrgBgColor.alpha(), 0);
    // This would stay true if colouring only ever set flags and did not clear them first.
    EXPECT_FALSE(s.newOne);
}

TEST(ContestStationSpots, WsjtCallColours)
{
    RatingModule module;
    module.ratings = {{QStringLiteral("DUPE"), {true, 0, false}},     {QStringLiteral("NEW"), {false, 2, false}},
                      {QStringLiteral("ZERO"), {false, 0, false}},    {QStringLiteral("MINUS"), {false, -1, false}},
                      {QStringLiteral("MULT"), {false, 0, true}},     {QStringLiteral("DUPEMULT"), {true, 0, true}}};
    const ContestSpotColours c = builtInContestSpotColours();
    // The multiplier is asked first here too, so DUPEMULT is blue and not the dupe colour. After
    // that come dupes, then green for positive points and black for zero.
    const struct {
        const char *call;
        // Empty means that no colour is given. MINUS ends there, although the same -1 points make
        // a spot new in the band map colouring.
        std::optional<QColor> colour;
    } cases[] = {{"DUPE", c.dupe},
                 {"NEW", QColor::fromRgbF(0, 0.85f, 0, 1)},
                 {"ZERO", QColor(Qt::black)},
                 {"MINUS", std::nullopt},
                 {"MULT", QColor(Qt::blue)},
                 {"DUPEMULT", QColor(Qt::blue)}};
    for (const auto &k : cases)
        EXPECT_EQ(wsjtCallColour(spotOf(QString::fromLatin1(k.call)), module, c), k.colour) << k.call;
}

TEST(ContestStationSpots, DigitalProgramDecodes)
{
    // "WSJT-X - 2" shows that a name with an instance suffix is recognised as well, so a plain
    // comparison with "WSJT-X" would not be enough.
    for (const char *de : {"WSJT-X", "WSJT-X - 2", "JTDX", "STEMlab"}) {
        OneDxSpotClass s;
        s.dxDe = QString::fromLatin1(de);
        EXPECT_TRUE(isDigitalProgramSpot(s)) << de;
    }
    OneDxSpotClass cluster;
    cluster.dxDe = QStringLiteral("DL8XYZ-#");
    EXPECT_FALSE(isDigitalProgramSpot(cluster));
}

// ---- cluster lines

TEST(ContestStationCluster, AnnounceOnlyAbove1800kHz)
{
    // The limit itself is excluded: 1800.0 gives no line and 1800.1 does. Calls with fewer than
    // two characters and a NaN frequency give none either, and the caller sees that as an empty
    // optional instead of an empty string.
    const struct {
        double kHz;
        const char *call;
        std::optional<QString> line;
    } cases[] = {{1800.1, "DL1ABC", QStringLiteral("dx 1800.1 DL1ABC \r\n")},
                 {1800.0, "DL1ABC", std::nullopt},
                 {1799.9, "DL1ABC", std::nullopt},
                 {14025.0, "", std::nullopt},
                 {14025.0, "D", std::nullopt},
                 {std::numeric_limits<double>::quiet_NaN(), "DL1ABC", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(clusterAnnounceLine(c.kHz, QString::fromLatin1(c.call)), c.line) << c.kHz << " " << c.call;
}

TEST(ContestStationCluster, OutsideTextBecomesOneSafeLine)
{
    // A call or mode from a peer or WSJT-X must not add a command of its own.
    const QString line =
        clusterSpotLine(14025.04, QStringLiteral("DL1ABC\r\ndx 14000.0 FAKE"), QStringLiteral("CW\nbye\x07"));
    // The one pair allowed is the terminator, because a cluster takes each line end as the end of
    // a command.
    EXPECT_EQ(line.count(QStringLiteral("\r\n")), 1);
    EXPECT_TRUE(line.endsWith(QStringLiteral(" \r\n")));
    // The last two characters are cut off first, since the terminator itself holds the CR and LF
    // looked for here.
    EXPECT_FALSE(line.left(line.size() - 2).contains(QLatin1Char('\r')));
    EXPECT_FALSE(line.left(line.size() - 2).contains(QLatin1Char('\n')));
    // Character 7 is the bell that came in with the mode text; control characters other than line
    // breaks must go too.
    EXPECT_FALSE(line.contains(QChar(7)));
    // The frequency is written with one decimal, so 14025.04 becomes 14025.0.
    EXPECT_TRUE(line.startsWith(QStringLiteral("dx 14025.0 ")));
    EXPECT_EQ(clusterSpotLine(7012.0, QStringLiteral("OK1XY"), QStringLiteral("CW")),
              QStringLiteral("dx 7012.0 OK1XY CW \r\n"));

    // Control characters turn into blanks, runs of blanks shrink to one, the ends are trimmed and
    // the result is cut to max characters. A field of nothing but line breaks therefore ends up
    // empty.
    const struct {
        const char *in;
        int max;
        const char *out;
    } fields[] = {{"a\tb", 10, "a b"},
                  {"  many   blanks ", 20, "many blanks"},
                  {"\r\n\r\n", 10, ""},
                  {"ABCDEFGHIJKLMNOP", 5, "ABCDE"},
                  {"line\xe2\x80\xa8next", 20, "line next"}};
    // The texts are read as UTF-8 because the bytes e2 80 a8 form U+2028, the Unicode line
    // separator, which has to become a blank like an ordinary line break.
    for (const auto &f : fields)
        EXPECT_EQ(clusterSafeField(QString::fromUtf8(f.in), f.max), QString::fromUtf8(f.out)) << f.in;
}

TEST(ContestStationCluster, OlderQsosNeedConsent)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // Ten minutes exactly still pass without consent; one second more needs it. The current time
    // is a parameter, so the limit can be tested to the second.
    EXPECT_FALSE(spotNeedsConsent(now.addSecs(-600), now));
    EXPECT_TRUE(spotNeedsConsent(now.addSecs(-601), now));
    EXPECT_FALSE(spotNeedsConsent(now.addSecs(-10), now));
    // A QSO without a valid time has no age and is not held back.
    EXPECT_FALSE(spotNeedsConsent(QDateTime(), now));
}

// ---- WSJT-X auto answer

OneDxSpotClass decodeOf(const QString &call, const QString &message)
{
    // The spot keeps mode CW from spotOf and is still answered in the tests below, so the mode
    // that matters is the one in AutoAnswerCheck.
    OneDxSpotClass s = spotOf(call, 14074.0);
    s.dxDe = QStringLiteral("WSJT-X");
    s.note = message;
    // The tests need this only to be non-empty; a decode without reply data cannot be answered.
    s.wsjtData = QByteArray("reply");
    s.newOne = true;
    return s;
}

TEST(ContestStationWsjt, WhichDecodesAreAnswered)
{
    AutoAnswerCheck on{true, QStringLiteral("FT8")};
    // This decode meets every condition. Each later check spoils one field of a fresh copy, so a
    // refusal points to that field alone.
    const OneDxSpotClass good = decodeOf(QStringLiteral("DL1ABC"), QStringLiteral("CQ TEST DL1ABC JO62"));
    EXPECT_TRUE(autoAnswerWanted(on, good));
    EXPECT_TRUE(autoAnswerWanted({true, QStringLiteral("FT4")}, good));
    EXPECT_FALSE(autoAnswerWanted({false, QStringLiteral("FT8")}, good));
    EXPECT_FALSE(autoAnswerWanted({true, QStringLiteral("CW")}, good));
    OneDxSpotClass s = good;
    // A general CQ without the word TEST is not a contest call and stays unanswered.
    s.note = QStringLiteral("CQ DL1ABC JO62");
    EXPECT_FALSE(autoAnswerWanted(on, s));
    s = good;
    s.newOne = false;  // dupe or worthless
    EXPECT_FALSE(autoAnswerWanted(on, s));
    s = good;
    s.wsjtData.clear();
    EXPECT_FALSE(autoAnswerWanted(on, s));
    s = good;
    // isDigitalProgramSpot accepts JTDX, but the automatic answer does not, so the two checks
    // cannot replace each other.
    s.dxDe = QStringLiteral("JTDX");
    EXPECT_FALSE(autoAnswerWanted(on, s));
}

TEST(ContestStationWsjt, AnsweredAtMostOncePer180Seconds)
{
    // claimTriedCall both asks and records: a true result means that the call has just been
    // entered in this list.
    QList<OneDxSpotClass> tried;
    const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    const OneDxSpotClass a = decodeOf(QStringLiteral("DL1ABC"), QStringLiteral("CQ TEST DL1ABC JO62"));
    const OneDxSpotClass b = decodeOf(QStringLiteral("OK1XY"), QStringLiteral("CQ TEST OK1XY JO70"));
    EXPECT_TRUE(claimTriedCall(tried, a, t0));
    EXPECT_FALSE(claimTriedCall(tried, a, t0.addSecs(60)));
    EXPECT_TRUE(claimTriedCall(tried, b, t0.addSecs(60)));
    // At exactly 180 seconds the call is still blocked. The refused claims must not restart the
    // period, or the claim one second later, 181 seconds after the first, would fail too.
    EXPECT_FALSE(claimTriedCall(tried, a, t0.addSecs(180)));
    EXPECT_TRUE(claimTriedCall(tried, a, t0.addSecs(181)));
    // OK1XY was claimed at 60 seconds, so only 121 have passed; each call has its own period.
    EXPECT_FALSE(claimTriedCall(tried, b, t0.addSecs(181)));
}

// ---- spot list and MemPad

TEST(ContestStationSpotList, FilterTruthTableWithFt8Windows)
{
    OneDxSpotClass cw = spotOf(QStringLiteral("CW1"), 14025.0);
    OneDxSpotClass data = spotOf(QStringLiteral("DATA1"), 14085.0);
    data.xMode = 2;
    // By mode class this is a data spot like DATA1. Only its frequency, inside an FT8 window, puts
    // it under the ft8 switch.
    OneDxSpotClass ft8 = spotOf(QStringLiteral("FT1"), 14075.0);
    ft8.xMode = 2;
    OneDxSpotClass phone = spotOf(QStringLiteral("PH1"), 14250.0);
    phone.xMode = 3;
    // With all four switches off nothing is filtered and every spot shows. The data switch alone
    // hides FT8 spots, and the ft8 switch alone hides other data spots, so neither includes the
    // other.
    const struct {
        bool cw, data, phone, ft8;
        // The order here is cw, data, ft8, phone, unlike that of the switches before it, and has
        // to match the spots array.
        bool shows[4];  // cw, data, ft8, phone
    } cases[] = {
        {true, false, false, false, {true, false, false, false}},
        {false, true, false, false, {false, true, false, false}},
        {false, true, false, true, {false, true, true, false}},
        {false, false, false, true, {false, false, true, false}},
        {false, false, true, false, {false, false, false, true}},
        {false, false, false, false, {true, true, true, true}},
        {true, true, true, true, {true, true, true, true}},
        {true, true, true, false, {true, true, false, true}},
    };
    const OneDxSpotClass spots[] = {cw, data, ft8, phone};
    for (const auto &c : cases) {
        SpotFilter f;
        f.cw = c.cw;
        f.data = c.data;
        f.phone = c.phone;
        f.ft8 = c.ft8;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(spotPassesFilter(spots[i], f), c.shows[i])
                << spots[i].dxCall.toStdString() << " cw" << c.cw << " data" << c.data << " phone" << c.phone
                << " ft8" << c.ft8;
    }
    SpotFilter useful;
    useful.usefulOnly = true;
    // No mode switch is set, so the spot passes by mode and is refused only because it is not
    // marked as new.
    EXPECT_FALSE(spotPassesFilter(cw, useful));
    cw.newOne = true;
    EXPECT_TRUE(spotPassesFilter(cw, useful));
}

TEST(ContestStationSpotList, Ft8WindowEdges)
{
    // The lower edge belongs to the window and the upper does not: on 20 m 14074.0 is in and
    // 14077.0 is out. Width differs by band, as the 6 m window runs from 50333.0 to just below
    // 50337.0.
    const struct {
        double kHz;
        bool in;
    } cases[] = {{1840.0, true},   {1842.99, true},  {1843.0, false},  {14073.99, false}, {14074.0, true},
                 {14077.0, false}, {50313.0, false}, {50333.0, true},  {50336.9, true},   {50337.0, false},
                 {28074.5, true},  {10138.0, true},  {24917.0, true},  {18102.9, true}};
    for (const auto &c : cases)
        EXPECT_EQ(inFt8Window(c.kHz), c.in) << c.kHz;
}

TEST(ContestStationSpotList, ASpotReplacesTheSameCallModeClassAndBand)
{
    QList<OneDxSpotClass> spots;
    const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    OneDxSpotClass first = spotOf(QStringLiteral("DL1ABC"), 14025.0);
    first.spotTimeStamp = t0;
    addOrReplaceSpot(spots, first);
    OneDxSpotClass ssb = spotOf(QStringLiteral("DL1ABC"), 14250.0);
    ssb.xMode = 3;
    addOrReplaceSpot(spots, ssb);
    // The semicolon is removed before the comparison, so this spot meets the first one. Its
    // 14026.0 instead of 14025.0 does not matter, because the match uses the band and not the
    // frequency.
    OneDxSpotClass older = spotOf(QStringLiteral("DL1ABC;"), 14026.0);
    older.spotTimeStamp = t0.addSecs(-600);  // replaces even though older
    addOrReplaceSpot(spots, older);
    OneDxSpotClass forty = spotOf(QStringLiteral("DL1ABC"), 7025.0);
    forty.band = QStringLiteral("40m");
    addOrReplaceSpot(spots, forty);
    ASSERT_EQ(spots.size(), 3);
    // The replacing spot goes to the end of the list instead of taking the old place. The first CW
    // spot is removed, SSB moves to the front, then come the new CW spot and the 40 m one.
    EXPECT_EQ(spots.at(0).xMode, 3);
    EXPECT_DOUBLE_EQ(spots.at(1).qrg, 14026.0);
    EXPECT_EQ(spots.at(1).dxCall, QStringLiteral("DL1ABC"));
    EXPECT_EQ(spots.at(2).band, QStringLiteral("40m"));
}

TEST(ContestStationSpotList, AgeTextsAndExpiry)
{
    // Below a minute the text is "Now", then whole minutes, and for longer ages hours with one
    // decimal: 125 minutes are 2.08 hours and give "2.1 h".
    const struct {
        double minutes;
        const char *text;
    } texts[] = {{0, "Now"}, {0.98, "Now"}, {5, "5 min"}, {59.4, "59 min"}, {90, "1.5 h"}, {125, "2.1 h"}};
    for (const auto &t : texts)
        EXPECT_EQ(spotAgeText(t.minutes), QString::fromLatin1(t.text)) << t.minutes;

    const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    QList<OneDxSpotClass> spots;
    // The ages sit around the limits: 59 seconds are still "Now", 7200 are exactly two hours and
    // stay, 7201 are dropped.
    for (int secondsOld : {59, 300, 5400, 7200, 7201}) {
        OneDxSpotClass s = spotOf(QStringLiteral("S%1").arg(secondsOld));
        s.spotTimeStamp = now.addSecs(-secondsOld);
        spots.append(s);
    }
    // Spots past the limit are removed from the list itself, and the return value is how many
    // went.
    EXPECT_EQ(ageSpots(spots, now, 2.0), 1);
    ASSERT_EQ(spots.size(), 4);
    EXPECT_EQ(spots.at(0).ago, QStringLiteral("Now"));
    EXPECT_EQ(spots.at(1).ago, QStringLiteral("5 min"));
    EXPECT_EQ(spots.at(2).ago, QStringLiteral("1.5 h"));
    // The test sets only spotTimeStamp, so this number was filled in by ageSpots.
    EXPECT_DOUBLE_EQ(spots.at(1).timeSince1970, double(now.addSecs(-300).toSecsSinceEpoch()));
    // MemPad entries go after one hour.
    QList<OneDxSpotClass> memPad = spots;
    // Of the four spots left, those aged 5400 and 7200 seconds are past one hour.
    EXPECT_EQ(ageSpots(memPad, now, 1.0), 2);
}

TEST(ContestStationSpotList, SortedByTheColumnTheOperatorChose)
{
    const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    QList<OneDxSpotClass> spots;
    const struct {
        const char *call, *mode, *spotter;
        double kHz;
        // All four spots carry the band text "20m" from spotOf, so the order expected for "band"
        // cannot come from that text; it follows xBand.
        qint64 xBand, dist;
        int minutesAgo;
    } rows[] = {{"OK1XY", "CW", "DL8XYZ", 14030.0, 5, 700, 10},
                {"EA8AA", "SSB", "W3LPL", 7150.0, 3, 3500, 1},
                {"DL1ABC", "FT8", "AB1CD", 28074.0, 9, 300, 30},
                {"9A1A", "CW", "W3LPL", 1830.0, 1, 900, 5}};
    for (const auto &r : rows) {
        OneDxSpotClass s = spotOf(QString::fromLatin1(r.call), r.kHz);
        s.mode = QString::fromLatin1(r.mode);
        s.dxDe = QString::fromLatin1(r.spotter);
        s.xBand = r.xBand;
        s.dist = r.dist;
        // The ago and timeSince1970 fields stay unset here, so sorting by either column has to use
        // this time stamp.
        s.spotTimeStamp = t0.addSecs(-60 * r.minutesAgo);
        spots.append(s);
    }
    const auto calls = [](const QList<OneDxSpotClass> &list) {
        QStringList out;
        for (const OneDxSpotClass &s : list)
            out << s.dxCall;
        return out.join(u' ');
    };
    // Equal values keep their order in descending sorts as well: OK1XY and 9A1A are both CW and
    // stay in that order for "mode". Sorting upwards and then reversing the list would swap them.
    const struct {
        const char *column;
        bool ascending;
        const char *order;
    } cases[] = {
        {"qrg", true, "9A1A EA8AA OK1XY DL1ABC"},
        {"qrg", false, "DL1ABC OK1XY EA8AA 9A1A"},
        {"band", true, "9A1A EA8AA OK1XY DL1ABC"},
        {"dist", false, "EA8AA 9A1A OK1XY DL1ABC"},
        {"ago", false, "EA8AA 9A1A OK1XY DL1ABC"},  // newest first
        {"ago", true, "DL1ABC OK1XY 9A1A EA8AA"},
        {"timeSince1970", true, "DL1ABC OK1XY 9A1A EA8AA"},
        // Texts as the locale orders them.
        {"dxCall", true, "9A1A DL1ABC EA8AA OK1XY"},
        // Equal texts keep the order they had.
        {"dxDe", true, "DL1ABC OK1XY EA8AA 9A1A"},
        {"mode", false, "EA8AA DL1ABC OK1XY 9A1A"},
        // A column without a rule leaves the list as it is.
        {"nothing", true, "OK1XY EA8AA DL1ABC 9A1A"},
    };
    for (const auto &c : cases) {
        // Each case sorts a fresh copy. The stable order of equal values and the unknown column
        // can only be checked against the original order.
        QList<OneDxSpotClass> sorted = spots;
        sortSpots(sorted, QString::fromLatin1(c.column), c.ascending);
        EXPECT_EQ(calls(sorted), QString::fromLatin1(c.order)) << c.column << " " << c.ascending;
    }
}

TEST(ContestStationSpotList, WorkedStationLeavesTheMemPadOnItsBandAndModeOnly)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    C_QsoClass q;
    q.callsign = QStringLiteral("DL1ABC");
    q.band = QStringLiteral("20m");
    q.mode = QStringLiteral("CW");
    q.qrg = 14025.0;
    q.numAllRx = QStringLiteral("599 014");
    QList<OneDxSpotClass> memPad;
    memPad.append(memPadEntryFor(q, now));
    // Both entries have the same call, mode and frequency, so only the band text can tell them
    // apart when one is removed.
    C_QsoClass forty = q;
    forty.band = QStringLiteral("40m");
    memPad.append(memPadEntryFor(forty, now));
    // The received exchange becomes the note of the entry, so it is still at hand when the station
    // is called again.
    EXPECT_EQ(memPad.first().note, QStringLiteral("599 014"));
    EXPECT_EQ(memPad.first().xMode, 1);
    EXPECT_EQ(memPad.first().ago, QStringLiteral("Now"));
    // Returns the number of entries removed from the list. The 20 m entry matches in call, band
    // and mode; the 40 m one differs in band and stays.
    EXPECT_EQ(removeWorkedFromMemPad(memPad, q), 1);
    ASSERT_EQ(memPad.size(), 1);
    EXPECT_EQ(memPad.first().band, QStringLiteral("40m"));
}

} // namespace
