// The contest window's message rules as values: placeholders, the digit
// rules, the ESM table, the RTTY routes and the voice memories.
#include <gtest/gtest.h>

#include <QTime>

#include "contest/store/ContestSettings.h"
#include "contestwindow/ContestMessages.h"

using namespace tvk::contest;

namespace {

// A contact in progress. The entered call and the sent call are equal, so <CORRECT> adds nothing
// until a case changes the call. The current number (019 15) and the last one sent (018 14)
// differ, so an expanded text shows which of the two was taken. The serial is left unset; a case
// that needs one fills it in.
MessageFields messagesQsoFields()
{
    MessageFields f;
    f.myCall = QStringLiteral("DL9ME");
    f.call = QStringLiteral("OK1XYZ");
    f.sentCall = QStringLiteral("OK1XYZ");
    f.rstTx = QStringLiteral("599");
    f.numTx = QStringLiteral("019 15");
    f.lastSendNumTx = QStringLiteral("018 14");
    return f;
}

// Arguments follow the order nine, one, leading zeros, all zeros. The 9 of the report has a switch
// of its own, off unless asked for. Cutting zeros is not set here; the one check that needs it
// sets it on the result.
ContestNumberRules messagesRules(bool nine, bool one, bool lead, bool zero, bool rst = false)
{
    ContestNumberRules r;
    r.nineToN = nine, r.oneToA = one, r.leadZeroToT = lead, r.zeroToT = zero, r.rstNineToN = rst;
    return r;
}

} // namespace

// Each digit rule is checked alone or in pairs. With 1 to A and leading zeros to T, 001 becomes
// TTA: two zeros stand before the first other digit, then the 1 is replaced. A lone 0 counts as
// leading and goes out as T, and an empty number stays empty.
TEST(ContestMessages, NumberRulesAbbreviateDigitsAsTheOperatorChose)
{
    struct Case {
        const char *number;
        ContestNumberRules rules;
        const char *sent;
    } cases[] = {
        {"001", messagesRules(false, true, true, false), "TTA"},
        {"009", messagesRules(true, false, true, false), "TTN"},
        {"009", messagesRules(false, false, false, true), "TT9"},
        {"007", messagesRules(false, false, true, false), "TT7"},
        {"070", messagesRules(false, false, true, false), "T70"},  // at most the leading zeros
        {"070", messagesRules(false, false, false, true), "T7T"},
        {"100", messagesRules(false, true, true, false), "A00"},   // a zero inside is no leading one
        {"0", messagesRules(false, false, true, false), "T"},
        {"", messagesRules(true, true, true, false), ""},
        {"599", messagesRules(false, false, false, false), "599"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cwNumberText(QString::fromLatin1(c.number), c.rules), QString::fromLatin1(c.sent)) << c.number;
    // The cut of leading zeros is the field's, done before: never twice, and never to nothing.
    ContestNumberRules cut = messagesRules(false, false, false, false);
    cut.cutZero = true;
    EXPECT_EQ(cwNumberText(QStringLiteral("007"), cut), QStringLiteral("007"));
    EXPECT_EQ(contestCutZero(QStringLiteral("00")), QStringLiteral("0"));
    EXPECT_EQ(contestCutZero(QStringLiteral("007")), QStringLiteral("7"));
}

TEST(ContestMessages, CwPlaceholdersAreFilledFromTheEntryLine)
{
    // Nines, leading zeros and the report's nines are on, ones are off: 599 gives 5NN, and 019 15
    // gives T1N 15 with both ones kept.
    const ContestNumberRules rules = messagesRules(true, false, true, false, true);
    struct Case {
        const char *memory;
        // Alters the sample contact for one case. Left empty, the contact is used as it stands:
        // <1ST PART> and <2ND PART> then split 019 15 at the space, while a number without a
        // space, such as 009, leaves the second part empty.
        std::function<void(MessageFields &)> change;
        const char *text;
    } cases[] = {
        {"CQ <MY CALL> TEST", {}, "CQ DL9ME TEST"},
        {"CQ <MY CALL>", [](MessageFields &f) { f.myCall.clear(); }, "CQ NOCALL"},
        {"<HIS CALL> <RST> <NUMBER>", {}, "OK1XYZ 5NN T1N 15"},
        {"TU <CORRECT>DL9ME", {}, "TU DL9ME"},
        {"TU <CORRECT>DL9ME", [](MessageFields &f) { f.call = "OK1XYW"; }, "TU OK1XYWDL9ME "},
        {"<1ST PART>/<2ND PART>", {}, "T1N/15"},
        {"<1ST PART>/<2ND PART>", [](MessageFields &f) { f.numTx = "009"; }, "TTN/"},
        // After logging: the last QSO's exchange.
        {"AGN <NUMBER>", [](MessageFields &f) { f.call.clear(); }, "AGN T18 14"},
        {"AGN <NUMBER>", [](MessageFields &f) { f.call.clear(), f.lastSendNumTx.clear(); }, "AGN T1N 15"},
        {"NR <SERIAL>", [](MessageFields &f) { f.serial = "009"; }, "NR TTN"},
        {"NR <SERIAL>", {}, "NR "},
        {"", {}, ""},
    };
    for (const Case &c : cases) {
        // Built anew for each case, so that a cleared call or number does not leak into the next
        // one.
        MessageFields f = messagesQsoFields();
        // Calling an empty std::function throws, so cases without a change must be skipped here.
        if (c.change)
            c.change(f);
        const ExpandedMessage m = expandCwMessage(QString::fromLatin1(c.memory), f, rules);
        EXPECT_EQ(m.text, QString::fromLatin1(c.text)) << c.memory;
        // The result is an optional, so this asks that no switch was requested at all; a held
        // false, meaning a switch to searching, would fail too.
        EXPECT_FALSE(m.running) << c.memory;
    }
}

TEST(ContestMessages, RunAndSearchPlaceholdersSwitchTheStationOnlyWhenItChanges)
{
    struct Case {
        const char *memory;
        bool running;
        // No value means the station stays as it is; true or false is the state to switch to. For
        // <RUN><S&P>X sent while running, the first placeholder changes nothing and the second
        // asks for false, so false is the result.
        std::optional<bool> after;
    } cases[] = {
        {"<RUN>CQ", false, true},
        {"<RUN>CQ", true, std::nullopt},
        {"<S&P><MY CALL>", true, false},
        {"<S&P><MY CALL>", false, std::nullopt},
        {"<RUN><S&P>X", true, false},  // in order: running, then searching
    };
    for (const Case &c : cases) {
        MessageFields f = messagesQsoFields();
        f.isRunning = c.running;
        const ExpandedMessage cw = expandCwMessage(QString::fromLatin1(c.memory), f, {});
        EXPECT_EQ(cw.running, c.after) << c.memory;
        // The switching placeholders send nothing themselves, but they must be taken out of the
        // text or the keyer would be given their letters.
        EXPECT_FALSE(cw.text.contains('<')) << c.memory;
        // The RTTY expansion has to follow the same switching rule. The time is arbitrary here,
        // since none of these memories contains a time placeholder.
        EXPECT_EQ(expandRttyMessage(QString::fromLatin1(c.memory), f, QTime(0, 0)).running, c.after) << c.memory;
    }
}

TEST(ContestMessages, RttyKeepsDigitsAndLiteralsAndFillsInTheTime)
{
    MessageFields f = messagesQsoFields();
    // The time placeholder sits in the number field, not in the memory, so it is filled only when
    // <NUMBER> brings the field into the text. At 7:05 it becomes 0705, with the hour padded to
    // two digits.
    f.numTx = QStringLiteral("599 <Time>");
    // Set although RTTY leaves <SERIAL> as literal text: the expected string shows that a filled
    // serial makes no difference.
    f.serial = QStringLiteral("019");
    const ExpandedMessage m =
        expandRttyMessage(QStringLiteral("<HIS CALL> <RST> <NUMBER> <SERIAL> <1ST PART><NEW LINE>"), f, QTime(7, 5));
    EXPECT_EQ(m.text, QStringLiteral("OK1XYZ 599 599 0705 <SERIAL> <1ST PART>\r\n"));
    EXPECT_EQ(m.numTx, QStringLiteral("599 0705"));  // written back to the field

    // Without the placeholder the field is left alone; after logging the last exchange goes.
    EXPECT_FALSE(expandRttyMessage(QStringLiteral("TU"), f, QTime(7, 5)).numTx);
    // With the call empty, <NUMBER> takes the last sent exchange, 018 14. The field still holds
    // its time placeholder, but as it was not used there is nothing to write back.
    f.call.clear();
    const ExpandedMessage again = expandRttyMessage(QStringLiteral("AGN <NUMBER>"), f, QTime(7, 5));
    EXPECT_EQ(again.text, QStringLiteral("AGN 018 14"));
    EXPECT_FALSE(again.numTx);
    EXPECT_EQ(numberWithTime(QStringLiteral("<Time>"), QTime(23, 59)), QStringLiteral("2359"));
}

TEST(ContestMessages, TextsForKeyersLoseCommandCharactersAndAreBounded)
{
    // Control characters and the caret are dropped one by one, not as sequences: the r after the
    // caret stays, hence 5NNr. The second argument decides whether carriage return and line feed
    // survive; other control characters such as \x04 go either way.
    EXPECT_EQ(keyerSafeText(QStringLiteral("TU\x1b\x02 5NN^r\x7f"), false), QStringLiteral("TU 5NNr"));
    EXPECT_EQ(keyerSafeText(QStringLiteral("A\r\nB\x04"), true), QStringLiteral("A\r\nB"));
    EXPECT_EQ(keyerSafeText(QStringLiteral("A\r\nB"), false), QStringLiteral("AB"));
    EXPECT_EQ(keyerSafeText(QString(2000, QLatin1Char('E')), false).size(), kMaxMessageLength);
}

// Walks the table that picks the next Enter action and the save button's title. In the callsign
// field, digits alone mean a frequency and a dash means split, running or not for the digits. The
// title can differ while the action is the same: action 2 reads Exchange in SSB and FM, but
// Call+Exchange in CW and RTTY.
TEST(ContestMessages, EsmTableOverFocusModeRunningAndContent)
{
    struct Case {
        bool running;
        EsmFocus focus;
        const char *call;
        const char *numRx;
        const char *mode;
        // The code that esmStepFor turns into a message. 0 sends nothing, and 99 marks an entry
        // that is a command, not a call.
        int action;
        const char *title;
    } cases[] = {
        {true, EsmFocus::Callsign, "14025", "", "CW", 99, "QSY"},
        {false, EsmFocus::Callsign, "1800", "", "CW", 99, "QSY"},
        {true, EsmFocus::Callsign, "-", "", "CW", 99, "Split on"},
        {true, EsmFocus::Callsign, "", "", "CW", 1, "CQ"},
        {true, EsmFocus::Callsign, "", "", "SSB", 1, "CQ"},
        {true, EsmFocus::Callsign, "OK1XYZ", "", "SSB", 2, "Exchange"},
        {true, EsmFocus::Callsign, "OK1XYZ", "", "FM", 2, "Exchange"},
        {true, EsmFocus::Callsign, "OK1XYZ", "", "CW", 2, "Call+Exchange"},
        {true, EsmFocus::Callsign, "OK1XYZ", "", "RTTY", 2, "Call+Exchange"},
        {true, EsmFocus::NumRx, "OK1XYZ", "", "CW", 4, "Number?"},
        {true, EsmFocus::NumRx, "OK1XYZ", "15", "CW", 3, "TU msg + Save"},
        {false, EsmFocus::Callsign, "", "", "CW", 11, "My Call"},
        {false, EsmFocus::Callsign, "OK1XYZ", "", "SSB", 11, "My Call"},
        {false, EsmFocus::NumRx, "OK1XYZ", "", "CW", 4, "Number?"},
        {false, EsmFocus::NumRx, "OK1XYZ", "15", "CW", 12, "S&P Msg + Save"},
        {true, EsmFocus::Other, "OK1XYZ", "15", "CW", 0, "Save QSO"},
        {false, EsmFocus::None, "", "", "CW", 0, "Save QSO"},
    };
    for (const Case &c : cases) {
        EsmInput in;
        in.on = true;
        in.isRunning = c.running;
        in.focus = c.focus;
        in.callText = QString::fromLatin1(c.call);
        in.numRxText = QString::fromLatin1(c.numRx);
        in.mode = QString::fromLatin1(c.mode);
        const EsmState s = esmStateFor(in);
        EXPECT_EQ(s.action, c.action) << c.call << "/" << c.numRx << " running " << c.running;
        EXPECT_EQ(s.saveTitle, QString::fromLatin1(c.title)) << c.call << "/" << c.numRx;
        // The save button is sized for every title it can show.
        EXPECT_TRUE(esmSaveTitles().contains(s.saveTitle)) << c.title;
        // The same input with ESM switched off must give action 0, whatever the focus and the
        // fields hold.
        in.on = false;
        EXPECT_EQ(esmStateFor(in).action, 0);
    }
    // The DX-pedition thanks even before a number was typed.
    EsmInput dxped;
    dxped.on = true;
    dxped.focus = EsmFocus::NumRx;
    dxped.contestName = QStringLiteral("Dx-Pedition");
    EXPECT_EQ(esmStateFor(dxped).saveTitle, QStringLiteral("TU + Save"));
    EXPECT_TRUE(esmSaveTitles().contains(QStringLiteral("TU + Save")));
}

// Action codes are not memory numbers: 4 sends memory 7, 11 sends memory 4 and 12 sends memory 6.
// Memory 0 means that no memory is sent. For action 2, CW and RTTY start the exchange instead, and
// only RTTY also moves the focus to the received number; voice plays memory 2.
TEST(ContestMessages, EsmActionsSendTheirMessageByTheWayTheModeSends)
{
    struct Case {
        int action;
        SendingKind kind;
        int memory;
        bool startExchange, focusNumRx, save;
    } cases[] = {
        {1, SendingKind::Cw, 1, false, false, false},
        {2, SendingKind::Cw, 0, true, false, false},
        {2, SendingKind::Rtty, 0, true, true, false},
        {2, SendingKind::Voice, 2, false, false, false},
        {3, SendingKind::Rtty, 3, false, false, true},
        {4, SendingKind::Voice, 7, false, false, false},
        {11, SendingKind::Cw, 4, false, false, false},
        {12, SendingKind::Cw, 6, false, false, true},
        {0, SendingKind::Cw, 0, false, false, false},
        {99, SendingKind::Voice, 0, false, false, false},
    };
    for (const Case &c : cases) {
        const EsmStep s = esmStepFor(c.action, c.kind);
        EXPECT_EQ(s.memory, c.memory) << c.action;
        EXPECT_EQ(s.startExchange, c.startExchange) << c.action;
        EXPECT_EQ(s.focusNumRx, c.focusNumRx) << c.action;
        EXPECT_EQ(s.save, c.save) << c.action;
    }
}

TEST(ContestMessages, RttyRoutesTakeTheModesTheyCanSendAndFrameTheText)
{
    struct Case {
        qint64 route;
        const char *mode;
        // Decides route 1 only: without it that route gives None, while routes 2 to 5 are found
        // with it off. Routes 3 and 4 take RTTY but not PSK.
        bool fldigi;
        RttyRouteKind kind;
    } cases[] = {
        {1, "RTTY", true, RttyRouteKind::Fldigi},   {1, "PSK", true, RttyRouteKind::Fldigi},
        {1, "RTTY", false, RttyRouteKind::None},    {2, "PSK", false, RttyRouteKind::RadioText},
        {3, "RTTY", false, RttyRouteKind::MicroHam}, {3, "PSK", false, RttyRouteKind::None},
        {4, "RTTY", false, RttyRouteKind::CwKeyer}, {4, "PSK", false, RttyRouteKind::None},
        {5, "PSK", false, RttyRouteKind::Sdc},      {2, "CW", true, RttyRouteKind::None},
        {0, "RTTY", true, RttyRouteKind::None},     {6, "RTTY", true, RttyRouteKind::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rttyRouteFor(c.route, QString::fromLatin1(c.mode), c.fldigi), c.kind) << c.route << c.mode;

    EXPECT_EQ(rttyRouteText(RttyRouteKind::Fldigi, "TU"), QStringLiteral("\b TU"));
    // Exactly one end character is expected, even though the message already carried one.
    EXPECT_EQ(rttyRouteText(RttyRouteKind::RadioText, "TU\x04"), QStringLiteral("TU") + QChar(4));
    EXPECT_EQ(rttyRouteText(RttyRouteKind::Sdc, "TU\r\n"), QStringLiteral("TU\r\n"));
    // An empty message yields no text for these kinds, so the radio route does not send its end
    // character alone. Fldigi is not among them.
    for (RttyRouteKind quiet : {RttyRouteKind::RadioText, RttyRouteKind::MicroHam, RttyRouteKind::CwKeyer,
                                RttyRouteKind::Sdc, RttyRouteKind::None})
        EXPECT_FALSE(rttyRouteText(quiet, QString())) << int(quiet);
}

// CW depends on the keyer alone: a usable RTTY route does not help it. SSB and FM need neither.
// RTTY and PSK follow the route rules, so route 4 offers RTTY even with the keyer flag off. FT8
// and AM are refused whatever is connected.
TEST(ContestMessages, MemoryKeysAreOfferedWhereTheModeHasAWayOut)
{
    struct Case {
        const char *mode;
        bool keyer;
        qint64 route;
        bool fldigi;
        bool offered;
    } cases[] = {
        {"CW", true, 0, false, true},   {"CW", false, 2, true, false},  {"SSB", false, 0, false, true},
        {"FM", false, 0, false, true},  {"RTTY", false, 1, true, true}, {"RTTY", false, 1, false, false},
        {"PSK", false, 2, false, true}, {"PSK", false, 3, false, false}, {"RTTY", false, 4, false, true},
        {"RTTY", false, 0, true, false}, {"FT8", true, 2, true, false}, {"AM", false, 0, false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(memoryKeysCanSend(QLatin1String(c.mode), c.keyer, c.route, c.fldigi), c.offered)
            << c.mode << " route " << c.route;
}

// Memories 1 to 9 use their own number in the key; from 10 on the key changes and counts from 0
// again, so 12 gives C_Audio_Qtc_In_2. Numbers outside the range give an empty key.
TEST(ContestMessages, VoiceMemoriesNameTheirSettingAndStayInTheRecordingsFolder)
{
    EXPECT_EQ(contestVoiceMemoryKey(1), QStringLiteral("C_AudioMemory_1"));
    EXPECT_EQ(contestVoiceMemoryKey(9), QStringLiteral("C_AudioMemory_9"));
    EXPECT_EQ(contestVoiceMemoryKey(10), QStringLiteral("C_Audio_Qtc_In_0"));
    EXPECT_EQ(contestVoiceMemoryKey(12), QStringLiteral("C_Audio_Qtc_In_2"));
    for (int none : {0, -1, 20})
        EXPECT_TRUE(contestVoiceMemoryKey(none).isEmpty()) << none;

    struct Case {
        // Only the last part of a stored path is kept, with the backslash taken as a separator
        // too, so ..\\..\\x.wav gives x.wav. NIL and a last part of two dots give an empty name.
        const char *stored, *name;
    } names[] = {
        {"cq.wav", "cq.wav"},       {"../../.ssh/id_rsa", "id_rsa"}, {"/etc/passwd", "passwd"},
        {"..\\..\\x.wav", "x.wav"}, {"NIL", ""},                      {"", ""},
        {"..", ""},                 {"sub/..", ""},
    };
    for (const Case &c : names)
        EXPECT_EQ(contestVoiceFileName(QString::fromLatin1(c.stored)), QString::fromLatin1(c.name)) << c.stored;

    // Phone auto-CQ: a 3-s CQ with the 2-s pause repeats every 5 s.
    EXPECT_DOUBLE_EQ(phoneAutoCqPeriod(2.0, 3.0), 5.0);
    // A negative length counts as zero, which leaves the pause alone as the period.
    EXPECT_DOUBLE_EQ(phoneAutoCqPeriod(0.5, -1.0), 0.5);
}

TEST(ContestMessages, RequestsNothingActsOnAreTold)
{
    EXPECT_EQ(untunedFrequencyLine(RadioAnswer::NotConnected, 14025.0),
              QStringLiteral("The radio is not connected: 14025.0 kHz was not tuned."));
    // 7012.25 lies exactly between two tenths, and 7012.3 is expected; a conversion that rounds
    // halves to even would print 7012.2.
    EXPECT_EQ(untunedFrequencyLine(RadioAnswer::Silent, 7012.25),
              QStringLiteral("The radio does not answer: 7012.3 kHz was not tuned."));
    EXPECT_TRUE(untunedFrequencyLine(RadioAnswer::Answers, 14025.0).isEmpty());
    const struct {
        // Checked before the reason: without a keyer set up, the line names the preferences even
        // if a reason is given. With one set up, the reason is put in front, and an empty reason
        // means an empty line, as nothing went wrong.
        bool waySetUp;
        const char *closedReason;
        int memory;
        const char *line;
    } cases[] = {
        {false, "", 1, "No keyer is connected (Preferences, Keyer): F1 was not sent."},
        {false, "The radio is not connected.", 2, "No keyer is connected (Preferences, Keyer): F2 was not sent."},
        {true, "The keyer is not connected.", 3, "The keyer is not connected. F3 was not sent."},
        {true, "", 4, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(unsentCwMessageLine(c.waySetUp, QString::fromUtf8(c.closedReason), c.memory), QString::fromUtf8(c.line))
            << c.memory;
}
