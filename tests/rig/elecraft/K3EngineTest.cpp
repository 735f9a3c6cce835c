// The K3, KX3 and KX2 full-control engine fed directly: replies cut at any
// point and mixed with line noise, the reply table's exact lengths and flag
// bits, split reports, mode commands, CW and RTTY through the radio, polling,
// the P3 control and screen capture, quick memories and macros, and the
// controller making the engine for the three models on either radio.
#include <QCborMap>
#include <QSignalSpy>

#include "K3TestPrinters.h"
#include "rig/core/RigTestSupport.h"
#include "common/OneDxSpotClass.h"
#include "platform/KeyedArchive.h"
#include "rig/elecraft/K3Engine.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::rig;
using namespace tvk::rig::elecraft;
using rigtest::NotificationLog;

namespace {

// Rounds to whole Hz and pads to eleven digits, so 14025.0 becomes "00014025000". Rounding matters
// because a value such as 7025.1 times 1000 may lie just below the whole number and would lose 1
// Hz if cut.
QString hz11(double kHz) { return QStringLiteral("%1").arg(qint64(std::llround(kHz * 1000)), 11, 10, QLatin1Char('0')); }

// An "IF" reply with the fields at the positions the radio uses.
QString ifReply(double kHz, int mode, bool split = false, int sub = 0, const QString &offset = "+0000", bool rit = false,
                bool xit = false, bool tx = false)
{
    // The offset must have five characters or the later fields move. Counted from 0, the frequency
    // starts at 2, the offset at 18, RIT is at 23, XIT at 24, transmit at 28, the mode at 29,
    // split at 32 and the sub mode at 34. A reply therefore needs at least 35 characters to hold
    // the sub mode.
    return QStringLiteral("IF") + hz11(kHz) + QStringLiteral("     ") + offset + QChar(rit ? u'1' : u'0') +
           QChar(xit ? u'1' : u'0') + QStringLiteral("000") + QChar(tx ? u'1' : u'0') + QString::number(mode) +
           QStringLiteral("00") + QChar(split ? u'1' : u'0') + u'0' + QString::number(sub) + QStringLiteral("1 ");
}

// Holds one engine without a serial link. feed() puts replies in, the engine changes its state and
// posts notifications, and its commands are joined in one string that take() hands out. The clock
// moves only when a test advances it, which makes delays exact to the millisecond.
class K3EngineTest : public rigtest::RigTest {
protected:
    // Can be called repeatedly in one test; each call replaces the engine with a fresh one whose
    // state is empty. Settings the engine reads when made must be stored beforehand.
    void make(K3Model model = K3Model::K3, int number = 1)
    {
        // The poll stays out of the way unless a test sets its period.
        const QString poll = CatDriver::keyFor("K3PollerIdx", number);
        // A period a test has stored is left alone. The value counts tenths of a second, so 6000
        // puts the first poll ten minutes away.
        if (!prefs().hasStoredValue(poll))
            prefs().setInteger(poll, 6000);
        engine = makeK3Engine(K3Engine::modelName(model), number, clock);
        // In a helper this ends make() and not the calling test, which goes on after the failure
        // is noted.
        ASSERT_TRUE(engine);
        engine->setWriter([this](const QByteArray &b) { sent += QString::fromLatin1(b); });
        engine->setIsActiveTrx(true);
        // Drops what making and activating the engine may have sent, so that take() starts with
        // the test's own commands.
        sent.clear();
    }
    // The text goes in as one chunk, and the caller writes the semicolons. Feeding "MD3" alone
    // leaves an unfinished reply.
    void feed(const QString &replies) { engine->newDataFromTrx(replies.toLatin1()); }
    QString take()
    {
        // The string is emptied as it is read, so each check sees just the commands since the last
        // one.
        const QString s = sent;
        sent.clear();
        return s;
    }

    // Declared before the engine and so destroyed after it; the engine can still reach its
    // scheduler while it is being taken down.
    ManualScheduler clock;
    std::unique_ptr<K3Engine> engine;
    QString sent;
};

} // namespace

TEST_F(K3EngineTest, repliesAreFramedAcrossAnySplit)
{
    const QByteArray stream = "FA00014025000;MD3;BW0270;FB00014027000;FT1;";
    // Both ends are included: at 0 and at the full length one of the two chunks is empty, which
    // must do no harm.
    for (int cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        // A new engine for each cut, or values read in an earlier round would hide a reply lost in
        // this one.
        make();
        engine->newDataFromTrx(stream.left(cut));
        engine->newDataFromTrx(stream.mid(cut));
        EXPECT_DOUBLE_EQ(engine->state().qrgA, 14025.0);
        EXPECT_DOUBLE_EQ(engine->state().qrgB, 14027.0);
        EXPECT_EQ(engine->state().trxMode, "CW");
        // The reply gives the width in tens of Hz: 0270 is 2700 Hz.
        EXPECT_EQ(engine->state().bandWidthA, 2700);
        EXPECT_TRUE(engine->state().splitIsOn);
    }
}

// A chunk holding a byte above 0x7F is dropped whole, replies and all; the
// unfinished reply from before waits for the next clean chunk.
TEST_F(K3EngineTest, aChunkWithLineNoiseIsDroppedWhole)
{
    struct Case {
        const char *name;
        std::vector<QByteArray> chunks;
        double qrgA;
        QString mode;
    };
    // In the first row the clean replies behind the 0xFF are lost with it, so the mode stays empty
    // and VFO A stays at 14025. In the third, "FA000140" outlives the noisy chunk and joins
    // "25000;" to 14025 kHz. The literal after \x80 is split because the digits behind it would
    // otherwise be read as part of the escape.
    const std::vector<Case> cases = {
        {"noise before replies", {"FA00014025000;", QByteArray("\xFFMD3;FA00003500000;")}, 14025.0, ""},
        {"noise standing for a digit", {"MD2;", QByteArray("FA000\x80""4025000;")}, 0.0, "USB"},
        {"noise between the halves of a reply",
         {"FA000140", QByteArray("\xC3\xA9MD3;"), "25000;"},
         14025.0,
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make();
        for (const QByteArray &chunk : c.chunks)
            engine->newDataFromTrx(chunk);
        EXPECT_DOUBLE_EQ(engine->state().qrgA, c.qrgA);
        EXPECT_EQ(engine->state().trxMode, c.mode);
        // A clean reply afterwards shows that neither the noise nor a leftover has upset the
        // framing.
        engine->newDataFromTrx("FB00014027000;");
        EXPECT_DOUBLE_EQ(engine->state().qrgB, 14027.0);
    }
}

TEST_F(K3EngineTest, infoReplyFieldsAreReadAtTheirPositions)
{
    make();
    NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi});
    // Each field differs from the engine's starting value, so one read at a wrong position shows
    // up.
    feed(ifReply(7025.5, 6, true, 3, "-0120", true, true, true) + ";");
    const K3RadioState &s = engine->state();
    EXPECT_DOUBLE_EQ(s.qrgA, 7025.5);
    EXPECT_EQ(s.offset, -120);
    EXPECT_TRUE(s.ritIsOn);
    EXPECT_TRUE(s.xitIsOn);
    EXPECT_TRUE(s.onAir);
    EXPECT_FALSE(s.pttIsOn);  // only "TQ" changes the transmit state
    EXPECT_EQ(s.trxMode, "Data");
    EXPECT_EQ(s.subMode, "PSK D");
    EXPECT_TRUE(s.splitIsOn);
    // With RIT and XIT both on, the label joins the two names and gives the offset in kHz: -120 Hz
    // is -0.120.
    EXPECT_EQ(engine->ritLabel(), "XRIT -0.120");
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(7025.5));
    // One reply gives three names for the mode: "Data" with "PSK D" in the state, "PSK31" for the
    // program and "PKTUSB" for Fldigi.
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("PSK31"));
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi), QVariant("PKTUSB"));
    // Shorter than 35 characters: ignored.
    feed(ifReply(14000, 3).left(34) + ";");
    EXPECT_DOUBLE_EQ(engine->state().qrgA, 7025.5);
}

TEST_F(K3EngineTest, replyTableKeysOnExactLengths)
{
    // holds looks at the state after one reply. Many rows also check that the neighbouring field,
    // such as that of the other VFO, stayed untouched.
    struct Case {
        const char *reply;
        std::function<bool(const K3RadioState &)> holds;
        const char *what;
    };
    // The length is part of the key: "BW0270" is read, while one character more or less leaves the
    // width at 0. A dollar sign moves the value to VFO B.
    const std::vector<Case> cases = {
        {"MD$3", [](const K3RadioState &s) { return s.modeB == "CW" && s.trxMode.isEmpty(); }, "VFO B mode only"},
        {"MD3", [](const K3RadioState &s) { return s.trxMode == "CW" && s.modeB.isEmpty(); }, "VFO A mode"},
        {"MD33", [](const K3RadioState &s) { return s.trxMode.isEmpty(); }, "MD of four characters"},
        {"RA01", [](const K3RadioState &s) { return s.vfoAAttIsOn && !s.vfoBAttIsOn; }, "VFO A attenuator"},
        {"RA$01", [](const K3RadioState &s) { return s.vfoBAttIsOn && !s.vfoAAttIsOn; }, "VFO B attenuator"},
        {"RA001", [](const K3RadioState &s) { return !s.vfoAAttIsOn; }, "RA of five"},
        {"BW0270", [](const K3RadioState &s) { return s.bandWidthA == 2700; }, "BW of six"},
        {"BW02700", [](const K3RadioState &s) { return s.bandWidthA == 0; }, "BW of seven"},
        {"BW027", [](const K3RadioState &s) { return s.bandWidthA == 0; }, "BW of five"},
        {"BW$0180", [](const K3RadioState &s) { return s.bandWidthB == 1800 && s.bandWidthA == 0; }, "BW$"},
        {"IS 0650", [](const K3RadioState &s) { return s.afCenterFrequency == 650; }, "IF shift"},
        {"RO-0050", [](const K3RadioState &s) { return s.offset == -50; }, "RIT offset"},
        {"IC\x48\x51" "00\x04", [](const K3RadioState &s) {
             // In the first flag byte 0x40 is B SET and 0x08 is bank 2. The link, diversity, sub
             // receiver and NR B flags come from the bits of 0x51 and the last byte, 0x04. The
             // literal is split after \x51, as the zeros would otherwise become part of the
             // escape.
             return s.bSetIsOn && s.bank2IsOn && s.vfosAreLinked && s.diversityIsOn && s.subRxIsOn && !s.vfoBNbIsOn &&
                    s.vfoBNrIsOn && !s.testModeIsOn && !s.messagePlaying;
         }, "IC flags: B SET, bank 2, link, diversity, sub, NR B"},
        {"IC\x24\x02" "000", [](const K3RadioState &s) {
             // Without the 0x40 bit in the first byte B SET stays off, and the three bits set in
             // 0x24 and 0x02 give test mode, playing and NB B.
             return s.testModeIsOn && s.messagePlaying && s.vfoBNbIsOn && !s.subRxIsOn && !s.bSetIsOn;
         }, "IC flags: test, playing, NB B"},
        {"IC\x48\x51" "00", [](const K3RadioState &s) { return !s.bSetIsOn && !s.subRxIsOn; }, "IC of six"},
        {"LK1", [](const K3RadioState &s) { return s.vfoAisLocked && !s.vfoBisLocked; }, "lock A"},
        {"LK$1", [](const K3RadioState &s) { return s.vfoBisLocked && !s.vfoAisLocked; }, "lock B"},
        {"PA$1", [](const K3RadioState &s) { return s.vfoBPreIsOn && !s.vfoAPreIsOn; }, "preamp B"},
        {"NB$1", [](const K3RadioState &s) { return s.vfoBNbIsOn && !s.vfoANbIsOn; }, "NB B"},
        {"SB1", [](const K3RadioState &s) { return s.subRxIsOn; }, "sub receiver"},
        {"DS@@@@@@@@@\x04", [](const K3RadioState &s) { return s.vfoANrIsOn; }, "NR A from the display"},
        {"FB00007030000", [](const K3RadioState &s) { return s.qrgB == 7030.0; }, "VFO B"},
        {"F", [](const K3RadioState &s) { return s.qrgA == 0; }, "one character"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine for each row, because many rows expect a flag to be still off.
        make();
        feed(QString::fromLatin1(c.reply) + ";");
        EXPECT_TRUE(c.holds(engine->state())) << c.reply;
    }
    // NR A is not read from the display while B SET shows the sub receiver.
    make();
    // The 0x40 bit turns B SET on first; the same "DS" reply that set NR A in the table must now
    // leave it alone.
    feed(QStringLiteral("IC\x40\x20" "000;DS@@@@@@@@@\x04;"));
    EXPECT_FALSE(engine->state().vfoANrIsOn);
    // Bank 2 is a K3 flag only.
    make(K3Model::KX3);
    // 0x08 is the bit that gives bank 2 on the K3.
    feed(QStringLiteral("IC\x08\x20" "000;"));
    EXPECT_FALSE(engine->state().bank2IsOn);
}

TEST_F(K3EngineTest, splitInformationFollowsEveryReply)
{
    // The posted split is VFO A minus VFO B in kHz, so 14025 and 14027 give -2.0, while the label
    // shows the transmit side as +2.0. With split off, 9998 stands for the split and 0 for VFO B.
    // An invalid split value marks the row where no real split may be posted.
    struct Case {
        const char *replies;
        QVariant split, vfoB;
        const char *label;
    };
    const std::vector<Case> cases = {
        {"FT1;FA00014025000;FB00014027000;", -2.0, 14027.0, "Split: +2.0"},
        {"FT1;FA00014027000;FB00014025000;", 2.0, 14025.0, "Split: -2.0"},
        {"FT0;FA00014025000;FB00014027000;", 9998, 0, ""},
        // The split step runs before a reply is handled: "FT1" is seen by the next one.
        {"FA00014025000;FB00014027000;FT1;", 9998, 0, "Split: +2.0"},
        {"FT1;FB00014027000;", QVariant(), 14027.0, ""},  // VFO A unknown: nothing posted
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.replies);
        make();
        // Made after make(), so the lists hold just what the fed replies posted.
        NotificationLog log({notif::SplitForTrx_1, notif::NewVFO_B_FromTrx_1});
        feed(QString::fromLatin1(c.replies));
        if (c.split.isValid())
            EXPECT_EQ(log.last(notif::SplitForTrx_1), c.split);
        else  // only the 9998 of the "FT1" reply itself, which came before split was on
            EXPECT_EQ(log.values(notif::SplitForTrx_1), QList<QVariant>{9998});
        EXPECT_EQ(log.last(notif::NewVFO_B_FromTrx_1), c.vfoB);
        // The label is worked out from the state when asked for, so it can already show a split
        // that has not been posted yet.
        EXPECT_EQ(engine->makeSplitLabel(), QString::fromLatin1(c.label));
    }
}

TEST_F(K3EngineTest, radioTwoReadsItsOwnSettingsAndPostsItsOwnNames)
{
    // The two radios get different values on purpose. Reading radio 1's poll setting would give
    // 1.5 s in place of 0.2.
    setRadio(1, {{"K3PollerIdx", 15}, {"K3DataModeIdx", 0}});
    setRadio(2, {{"K3PollerIdx", 2}, {"K3DataModeIdx", 1}, {"K3PskModeIdx", 1}});
    make(K3Model::K3, 2);
    EXPECT_DOUBLE_EQ(engine->pollIntervall(), 0.2);
    engine->setMode("Data", 14070);
    EXPECT_EQ(take(), "MD2;");  // "Data" is PSK on radio 2, PSK by USB
    NotificationLog log({notif::NewFrequencyFromTrx, notif::NewFrequencyFromTrx_2, notif::NewModeFromTrx,
                         notif::NewModeFromTrx_2, notif::NewModeFromTrxForFldigi_2, notif::SplitForTrx_1,
                         notif::SplitForTrx_2, notif::NewVFO_B_FromTrx_1, notif::DK_VFO_A_QRG, notif::DK_RX_QRG});
    // The reply for VFO B comes last, so the mode and VFO A are known when the split is posted.
    feed("FA00007025000;MD3;FB00007027000;");
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx_2), QVariant(7025.0));
    EXPECT_EQ(log.last(notif::NewModeFromTrx_2), QVariant("CW"));
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi_2), QVariant("CW"));
    EXPECT_EQ(log.last(notif::SplitForTrx_2), QVariant(9998));
    // The display items "DK_..." are checked along with the plain names, as radio 2 must not
    // overwrite what is shown for radio 1.
    for (const QString &radio1 : {notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::SplitForTrx_1,
                                  notif::NewVFO_B_FromTrx_1, notif::DK_VFO_A_QRG, notif::DK_RX_QRG})
        EXPECT_EQ(log.count(radio1), 0) << radio1.toStdString();
}

TEST_F(K3EngineTest, modeRequestsFollowThePhoneRuleAndTheDataSetting)
{
    struct Case {
        const char *mode;
        double kHz;
        bool vfoB;
        const char *sent;
    };
    // On VFO A, Phone is LSB below 10 MHz except at 5357 kHz, and exactly 10000 is already USB.
    // VFO B has no such exception: 5357 gives LSB there. A mode without a command, "SSTV" for one,
    // sends nothing.
    const std::vector<Case> cases = {
        {"Phone", 3700, false, "MD1;"},  {"Phone", 7100, false, "MD1;"},  {"Phone", 5000, false, "MD1;"},
        {"Phone", 6000, false, "MD1;"},  {"Phone", 5357, false, "MD2;"},  {"Phone", 10000, false, "MD2;"},
        {"Phone", 14200, false, "MD2;"}, {"Phone", 5357, true, "MD$1;"},  {"Phone", 10000, true, "MD$2;"},
        {"Data", 14080, false, "MD6;DT2;"},  // "K3DataModeIdx" 0: RTTY, set by data mode 2 and FSK D
        {"PSK", 14070, true, "MD$6;"},       // VFO B follows the RTTY setting
        {"CW", 0, false, "MD3;"},        {"RTTY-R", 0, false, "MD9;DT2;"}, {"WBFM", 0, false, "MD4;"},
        {"SSTV", 0, false, ""},          {"", 0, false, ""},               {"AM", 0, true, ""},
    };
    // RTTY is set to data mode with sub mode 2 and PSK to reversed data mode with another sub
    // mode, so the sent commands tell which of the two settings was used.
    setRadio(1, {{"K3RttyModeIdx", 2}, {"K3RttySubModeIdx", 2}, {"K3PskModeIdx", 3}, {"K3PskSubModeIdx", 1}});
    make();
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.mode).arg(c.kHz).arg(c.vfoB).toStdString());
        // The conditional just picks which of the two calls runs; its value is not used.
        c.vfoB ? engine->setModeVfoB(c.mode, c.kHz) : engine->setMode(c.mode, c.kHz);
        EXPECT_EQ(take(), QString::fromLatin1(c.sent));
    }
    // On VFO A, PSK follows its own setting, unlike the VFO B row above, which got "MD$6;" from
    // the RTTY setting.
    engine->setMode("PSK", 14070);
    EXPECT_EQ(take(), "MD9;DT3;");
    // Frequencies below 10 kHz and commands outside ASCII are not sent.
    engine->setVFOA(9.999);
    // One character outside ASCII stops the whole command, not just that character. A single check
    // covers this and the frequency refused before it.
    engine->sendText(QStringLiteral("KY CQ \u00e9;"));
    EXPECT_EQ(take(), "");
    engine->setVFOA(14025);
    EXPECT_EQ(take(), "FA00014025000;");
}

TEST_F(K3EngineTest, cwLeavesInChunksOfEightWithSpeedMarksAndTheBufferFlow)
{
    // Stored before make(), so the engine starts with CW keyed through the radio.
    prefs().setInteger("CwInterfaceIdx", 3);
    make();
    // The speed mark is relative, so the engine must know the present speed: 25 + 4 gives the
    // "KS029;" below.
    feed("KS025;");
    engine->sendCw("CQ<WPM +4>TEST");
    // The text before the speed mark goes out with "KYW", then comes the new speed, then "KY;"
    // asks about the buffer. "TEST" waits for the answer.
    EXPECT_EQ(take(), "KYWCQ;KS029;KY;");
    feed("KY1;");  // full: wait for the timer, which asks again
    EXPECT_EQ(take(), "");
    // After "full" the next question comes from the timer, so a missing answer does not stop the
    // text for good.
    clock.advance(2000);
    EXPECT_EQ(take(), "KY;");
    feed("KY0;");
    EXPECT_EQ(take(), "KY TEST;");
    // The last chunk is sent without a further "KY;", and the timer has nothing left to ask for.
    clock.advance(4000);
    EXPECT_EQ(take(), "");

    // Twenty letters leave as 8, 8 and 4. The answers 0 and 2 both let the next chunk go, while 1
    // and 7 send nothing by themselves.
    engine->sendCw("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(take(), "KY ABCDEFGH;KY;");
    feed("KY2;");
    EXPECT_EQ(take(), "KY IJKLMNOP;KY;");
    feed("KY7;");  // other digits do nothing
    EXPECT_EQ(take(), "");
    feed("KY0;");
    EXPECT_EQ(take(), "KY QRST;");
    // "|" is the radio's control character; a CW abort drops what waits.
    engine->sendCw("AAAAAAAAB|");
    take();
    platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
    EXPECT_EQ(take(), "RX;");
    // Room in the buffer would fetch the next chunk; the silence shows that the waiting rest is
    // gone.
    feed("KY0;");
    EXPECT_EQ(take(), "");
    // Not keyed through the radio, or not the active radio: nothing.
    engine->setIsActiveTrx(false);
    // CW through the radio is still set here, so it is the inactive state that holds the text
    // back.
    engine->sendCw("CQ");
    EXPECT_EQ(take(), "");
}

TEST_F(K3EngineTest, rttyHandsCharactersOverByTheRadiosCount)
{
    // Selects RTTY through the radio before the engine is made.
    prefs().setInteger("C_RttyInterface", 2);
    make();
    NotificationLog log({notif::SentTextFromTrx, notif::CwFromTrx});
    auto &nc = platform::NotificationCenter::defaultCenter();
    // "Start_RTTY" and "Stop_RTTY" travel in the same notification as the text; they open and
    // close the route and are not sent on the air.
    nc.post(notif::NewRttyTextToSend, QStringLiteral("Start_RTTY"));
    // The engine asks for the count 180 ms after the start, and each answer then decides how much
    // text is handed over.
    clock.advance(180);
    EXPECT_EQ(take(), "TB;");
    nc.post(notif::NewRttyTextToSend, QStringLiteral("CQ TEST"));
    struct Step {
        const char *reply, *sent;
    };
    // The first digit is the number of characters still unsent in the radio. At 3 or 9 nothing is
    // added, at 2 one character, at 1 or 0 two, which cuts "CQ TEST" into "C", "Q ", "TE" and
    // "ST".
    for (const Step &s : {Step{"TB300", ""}, Step{"TB200", "KY C;"}, Step{"TB100", "KY Q ;"}, Step{"TB000", "KY TE;"},
                          Step{"TB900", ""}, Step{"TB000", "KY ST;"}}) {
        SCOPED_TRACE(s.reply);
        feed(QString::fromLatin1(s.reply) + ";");
        EXPECT_EQ(take(), QString::fromLatin1(s.sent));
    }
    // Sent text is announced piece by piece as it is handed over, so joining the pieces gives the
    // full text.
    EXPECT_EQ(log.values(notif::SentTextFromTrx), (QList<QVariant>{"C", "Q ", "TE", "ST"}));
    nc.post(notif::NewRttyTextToSend, QStringLiteral("Stop_RTTY"));
    // More than five periods of 180 ms pass; after the stop no question may go out.
    clock.advance(1000);
    EXPECT_EQ(take(), "");
}

// With two radios the contest window opens its RTTY route once, for
// whichever radio is active then; the radio made active later paces the
// texts from then on, and the route's close reaches a radio that is no
// longer active.
TEST_F(K3EngineTest, rttyRouteHoldsAcrossAChangeOfTheActiveRadio)
{
    prefs().setInteger("C_RttyInterface", 2);
    make();
    auto &nc = platform::NotificationCenter::defaultCenter();
    // The route is opened while this engine is inactive: it has to remember that, yet send
    // nothing.
    engine->setIsActiveTrx(false);
    nc.post(notif::NewRttyTextToSend, QStringLiteral("Start_RTTY"));
    // Two periods of 180 ms, so a timer running on the inactive radio would have shown itself.
    clock.advance(360);
    EXPECT_EQ(take(), "");
    // No second "Start_RTTY" follows. The text is sent because the engine kept the open route from
    // the time it was inactive.
    engine->setIsActiveTrx(true);
    nc.post(notif::NewRttyTextToSend, QStringLiteral("CQ"));
    clock.advance(180);
    EXPECT_EQ(take(), "TB;");
    feed("TB000;");
    EXPECT_EQ(take(), "KY CQ;");
    engine->setIsActiveTrx(false);
    // The close has to be noted by an inactive engine too, or it would start asking again when
    // made active.
    nc.post(notif::NewRttyTextToSend, QStringLiteral("Stop_RTTY"));
    clock.advance(1000);
    EXPECT_EQ(take(), "");
    // Closed while it was not active: made active again, it stays quiet.
    engine->setIsActiveTrx(true);
    clock.advance(360);
    EXPECT_EQ(take(), "");
}

TEST_F(K3EngineTest, decodedTextMayHoldTheReplyTerminator)
{
    // Each entry of chunks is fed separately, and posted lists the pieces of decoded text in
    // order, not one joined text.
    struct Case {
        QStringList chunks;
        QList<QVariant> posted;
    };
    // The last two digits of the "TB" count give the length of the text, so a semicolon inside it
    // is not an end. "TB003A;B;" holds the three characters "A;B", posted as "A" and ";B". If the
    // chunk ends too early, as after "TB003A;", the reply stays open until the rest arrives.
    const std::vector<Case> cases = {
        {{"TB005HELLO;"}, {"HELLO"}},
        {{"TB003A;B;FA00014025000;"}, {"A", ";B"}},
        {{"TB002A;;MD3;"}, {"A", ";"}},
        {{"TB004;;;;;", "MD3;"}, {";", ";", ";", ";"}},
        {{"TB003A;", "B;MD3;"}, {"A", ";B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chunks.join('|').toStdString());
        make();
        NotificationLog log({notif::CwFromTrx});
        for (const QString &chunk : c.chunks)
            feed(chunk);
        // Comparing the whole list also shows that no terminator was posted as text.
        EXPECT_EQ(log.values(notif::CwFromTrx), c.posted);
        // The replies after the text are read again.
        if (c.chunks.join("").contains("MD3")) {
            // A wrong count would swallow "MD3;" as text or leave a piece in front of it, and the
            // mode would stay empty.
            EXPECT_EQ(engine->state().trxMode, "CW");
        }
        if (c.chunks.join("").contains("FA000")) {
            EXPECT_DOUBLE_EQ(engine->state().qrgA, 14025.0);
        }
    }
}

TEST_F(K3EngineTest, pollPeriodComesFromTheSetting)
{
    struct Case {
        int idx;
        double seconds;
    };
    // From 2 up the setting is in tenths of a second, so 15 is 1.5 s. The values 0, 1 and -4 give
    // the default of 2 s.
    for (const Case &c : {Case{0, 2.0}, Case{1, 2.0}, Case{2, 0.2}, Case{15, 1.5}, Case{-4, 2.0}}) {
        setRadio(1, {{"K3PollerIdx", c.idx}});
        make();
        EXPECT_DOUBLE_EQ(engine->pollIntervall(), c.seconds) << c.idx;
    }
    setRadio(1, {{"K3PollerIdx", 15}});
    make();
    // Exactly one period, so the string is one poll and a second one would show.
    clock.advance(1500);
    EXPECT_EQ(take(), "LK;LK$;IC;DS;TQ;BW;BW$;IS;MD$;FA;FB;NB;TB;");
    engine->setIsActiveTrx(false);
    clock.advance(1500);
    // The missing "TB;" is the one difference: an inactive radio is still polled but not asked for
    // decoded text.
    EXPECT_EQ(take(), "LK;LK$;IC;DS;TQ;BW;BW$;IS;MD$;FA;FB;NB;");
}

TEST_F(K3EngineTest, linkStartAndStop)
{
    make();
    // Attached before the link starts, so a request to close cannot be missed.
    QSignalSpy closing(engine.get(), &K3Engine::closeRequested);
    engine->initTrx();
    EXPECT_EQ(take(), ";MD$;K31;AI2;IF;FB;RVM;RVD;RVA;RVF;RVR;KS;");
    engine->deinitTrx();
    EXPECT_EQ(take(), "K30;AI0;");
    // The window closes from the event loop, and late calls are refused.
    EXPECT_EQ(closing.count(), 0);
    // Sent after the stop and expected to vanish, as are the polls that would fall into the next
    // five seconds.
    engine->setVFOA(14025);
    clock.advance(5000);
    EXPECT_EQ(take(), "");
    // The request arrives through the event loop, which moving the manual clock does not run;
    // hence the wait.
    EXPECT_TRUE(test::waitUntil([&] { return closing.count() == 1; }));
    // Refusing calls after the stop is not final: a new start opens the same engine again.
    engine->initTrx();
    EXPECT_TRUE(take().startsWith(";MD$;"));
}

TEST_F(K3EngineTest, commanderPortOutsideTheRangeStartsNoServer)
{
    int made = 0;
    // Does nothing but fill the interface, so that the test opens no network port.
    struct Server : CommanderServerLink {
        void start(quint16, CommanderDelegate *) override {}
        void stop() override {}
    };
    rigServices().makeCommanderServer = [&made]() -> std::unique_ptr<CommanderServerLink> {
        ++made;
        return std::make_unique<Server>();
    };
    // 70000 is in the list because cut to 16 bits it would be 70000 - 65536 = 4464, a port that
    // looks usable. The range must be checked before the value is narrowed. The allowed ends are 1
    // and 65534.
    for (int port : {0, 65535, 70000, -1, 1, 65534}) {
        SCOPED_TRACE(port);
        // The count and the messages start from zero for each port.
        made = 0;
        statusMessages.clear();
        setRadio(1, {{"TrxCmdrStart", true}, {"TrxCmdrPort", port}});
        make();
        engine->initTrx();
        const bool good = port >= 1 && port <= 65534;
        EXPECT_EQ(made, good ? 1 : 0);
        // A refused port has to leave a status message, and a good one must leave none.
        EXPECT_EQ(statusMessages.isEmpty(), good);
        engine->deinitTrx();
    }
}

TEST_F(K3EngineTest, voicePlayerAndScrollingPerModel)
{
    // The same memory needs different keys: number 6 is one held key on the K3 and two taps on the
    // KX3. A number without a key, such as 9 on the K3, still asks for the flags and the transmit
    // state with "IC;TQ;".
    struct Case {
        K3Model model;
        int n;
        const char *sent;
    };
    const std::vector<Case> cases = {
        {K3Model::K3, 1, "SWT21;IC;TQ;"},        {K3Model::K3, 6, "SWH37;IC;TQ;"},
        {K3Model::KX3, 6, "SWT11;SWT29;IC;TQ;"}, {K3Model::KX2, 3, "SWT11;SWT20;IC;TQ;"},
        {K3Model::KX2, 4, "IC;TQ;"},             {K3Model::K3, 9, "IC;TQ;"},
    };
    for (const Case &c : cases) {
        make(c.model);
        engine->startVoicePlayer(quint8(c.n));
        EXPECT_EQ(take(), QString::fromLatin1(c.sent)) << c.n;
    }
    make();
    // Scrolling is rounded to whole steps: -2.6 gives three down, 0.3 gives none.
    engine->subScrolledUpDn(-2.6f);
    EXPECT_EQ(take(), "DNB;DNB;DNB;");
    engine->subScrolledUpDn(0.3f);
    EXPECT_EQ(take(), "");
    engine->subScrolledUpDn(1.0f);
    EXPECT_EQ(take(), "UPB;");
}

TEST_F(K3EngineTest, spotTuningWaitsOnATimerAndWsjtWithoutModeIsOneCommand)
{
    make();
    common::OneDxSpotClass spot;
    spot.qrg = 14025;
    spot.mode = "CW";
    // The frequency leaves at once; the mode, the frequency again and "FR0;" follow 750 ms later
    // in one go.
    engine->setTrx(spot);
    EXPECT_EQ(take(), "FA00014025000;");
    // One millisecond short of the delay, so the pair of checks pins it to exactly 750.
    clock.advance(749);
    EXPECT_EQ(take(), "");
    clock.advance(1);
    EXPECT_EQ(take(), "MD3;FA00014025000;FR0;");
    // The note alone is not the case tested: the mode is empty as well, and then no delayed part
    // may follow.
    spot.note = "WSJT";
    spot.mode = "";
    engine->setTrx(spot);
    clock.advance(2000);
    EXPECT_EQ(take(), "FA00014025000;");
}

TEST_F(K3EngineTest, frequencyEntryAndDigitClicks)
{
    // Text is an entry in kHz. A minus in front means VFO B, and a small number is a split step:
    // with VFO A on 7025, "2" turns split on and puts VFO B on 7027. With withSplit a full
    // frequency sets VFO A and turns split on too. A letter among the digits refuses the entry and
    // nothing is sent.
    struct Case {
        const char *text;
        bool withSplit;
        bool accepted;
        const char *sent;
    };
    const std::vector<Case> cases = {
        {"7025", false, true, "FA00007025000;MD3;FR0;"},  // CW part of 40 m
        {"-7030", false, true, "FB00007030000;MD$3;"},
        {"2", false, true, "SWT13;SWT13;FT1;FB00007027000;"},
        {"14200", true, true, "FA00014200000;MD2;SWT13;SWT13;FT1;"},
        {"99999", false, true, "FA00099999000;FR0;"},  // outside the band plan: no mode
        {"7O25", false, false, ""},
        {"", false, false, ""},
        {"abc", true, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        make();
        // The split step of "2" needs a known VFO A to count from.
        feed("FA00007025000;");
        take();
        EXPECT_EQ(engine->qrgEntry(QString::fromLatin1(c.text), c.withSplit), c.accepted);
        EXPECT_EQ(take(), QString::fromLatin1(c.sent));
    }
    make();
    EXPECT_FALSE(engine->addValueClicked(10000, false));  // nothing known yet
    EXPECT_EQ(take(), "");
    // Different values for the two VFOs, so a step counted from the wrong one is seen.
    feed("FA00007025000;FB00007030500;");
    // The step is in kHz and the flag picks VFO B: 7025 + 0.1 is 7025.1, and 7030.5 - 1000 is
    // 6030.5.
    EXPECT_TRUE(engine->addValueClicked(0.1, false));
    EXPECT_TRUE(engine->addValueClicked(-1000, true));
    EXPECT_EQ(take(), "FA00007025100;FB00006030500;");
}

TEST_F(K3EngineTest, panelButtonsSendTheOppositeOfTheReportedState)
{
    // reported is fed before the button is pressed; left empty, the engine works from its starting
    // state, in which these flags are off.
    struct Case {
        K3Model model;
        const char *reported;
        K3Panel button;
        const char *sent;
    };
    // NR A on the K3 depends on B SET: with it on, the key press is wrapped in "SWH11;" on both
    // sides, so the panel is switched over and back. Buttons without a function on the model, such
    // as NR B on the KX2, send nothing.
    const std::vector<Case> cases = {
        {K3Model::K3, "", K3Panel::LockA, "LK1;"},
        {K3Model::K3, "LK1;", K3Panel::LockA, "LK0;"},
        {K3Model::K3, "RA01;", K3Panel::AttA, "RA00;"},
        {K3Model::K3, "", K3Panel::NbA, "NB1;NB;"},
        {K3Model::K3, "", K3Panel::NrA, "SWT34;DS;"},
        {K3Model::K3, "IC\x40\x20" "000;", K3Panel::NrA, "SWH11;SWT34;SWH11;"},
        {K3Model::KX3, "", K3Panel::NrA, "SWH19;"},
        {K3Model::K3, "IC\x40\x20" "000;", K3Panel::NrB, "SWT34;DS;"},
        {K3Model::KX2, "", K3Panel::NrB, ""},
        {K3Model::K3, "NB$1;", K3Panel::NbB, "NB$0;IC;NB$;"},
        {K3Model::K3, "FT1;", K3Panel::Split, "FT0;"},
        {K3Model::KX2, "", K3Panel::AtoB, "SWH44;SWH44;FB;"},
        {K3Model::KX3, "", K3Panel::Exchange, "SWT24;FB;"},
        {K3Model::K3, "SB1;", K3Panel::SubRx, "SB0;"},
        {K3Model::KX3, "", K3Panel::ModeTest, ""},
        {K3Model::K3, "", K3Panel::ModeTest, "SWH18;IC;"},
        {K3Model::K3, "", K3Panel::Abort, "RX;IC;TQ;"},
    };
    for (const Case &c : cases) {
        make(c.model);
        feed(QString::fromLatin1(c.reported));
        engine->pushPanel(c.button);
        EXPECT_EQ(take(), QString::fromLatin1(c.sent)) << int(c.button) << " after " << c.reported;
    }
    // Button numbers start at 1 while the band codes start at 00, so button 11 is "BN10;".
    EXPECT_EQ(K3Engine::bandCommand(1), "BN00;");
    EXPECT_EQ(K3Engine::bandCommand(11), "BN10;");
    EXPECT_EQ(K3Engine::modeButtonCommand(5), "MD6;DT3;");
    EXPECT_EQ(K3Engine::modeButtonCommand(10), "");
    // Titles in kHz and in Hz end up in tens of Hz: 1.8 k is 1800 Hz, sent as 0180, and 400 Hz is
    // 0040.
    EXPECT_EQ(K3Engine::bandwidthButtonCommand("1.8 k"), "BW$0180;");
    EXPECT_EQ(K3Engine::bandwidthButtonCommand("400 Hz"), "BW$0040;");
    // The titles go by mode number; 3 is CW, and a mode without a list gives an empty one.
    EXPECT_EQ(K3Engine::bandwidthTitles(3), (QStringList{"100 Hz", "200 Hz", "400 Hz", "800 Hz"}));
    EXPECT_TRUE(K3Engine::bandwidthTitles(5).isEmpty());
}

TEST_F(K3EngineTest, p3RepliesMarkersAndPassbandPlacement)
{
    make();
    engine->setP3WindowVisible(true);
    // The span comes in steps of 100 Hz, so 1000 is 100 kHz. Half of it on each side of 14050
    // gives the edges 14000 and 14100.
    feed("#SPN1000;#CTF+00014050000;");
    EXPECT_EQ(engine->p3().span, 100000);
    EXPECT_EQ(engine->p3().left, 14000000);
    EXPECT_EQ(engine->p3().right, 14100000);
    // The position is a fraction of the span from the left edge: 14000000 + 0.25 * 100000 =
    // 14025000 Hz.
    engine->p3MoveMarker(false, 0.25);
    EXPECT_EQ(take(), "#MFA 00014025000;");
    // The span is now 50 kHz, and the passband placing needs the frequency, mode, width and shift
    // fed here.
    feed("FA00014025000;MD2;BW0270;IS 0000;#SPN0500;");
    // The new centre, 14049900, less half the span puts the left edge at 14024900 Hz, 100 Hz below
    // VFO A.
    engine->p3Place(-1);
    EXPECT_EQ(take(), "#CTF+00014049900;");
    struct Dsm {
        // The four values hold two choices: 2 and 3 show the meters, and the even values give tag
        // 1.
        int value, tag;
        bool meters;
    };
    for (const Dsm &d : {Dsm{0, 1, false}, Dsm{1, 0, false}, Dsm{2, 1, true}, Dsm{3, 0, true}}) {
        feed(QStringLiteral("#DSM%1;").arg(d.value));
        EXPECT_EQ(engine->p3().spectrumTag, d.tag) << d.value;
        EXPECT_EQ(engine->p3().showMeters, d.meters) << d.value;
    }
    // The digit after "#FNL" is the index of the label, and the blanks that pad the text are taken
    // off.
    feed("#FNL3 SPOT   ;#AVG05;#NB1;#NBL07;");
    EXPECT_EQ(engine->p3().functionLabels[3], "SPOT");
    EXPECT_TRUE(engine->p3().aveIsOn);
    EXPECT_EQ(engine->p3().average, 5);
    EXPECT_TRUE(engine->p3().nbIsOn);
    EXPECT_EQ(engine->p3().nbLevel, 7);
    // Without span and centre, the P3 actions do nothing.
    make();
    // VFO A is known here on purpose, so the silence comes from the lack of span and centre and
    // not of a frequency.
    feed("FA00014025000;");
    engine->p3MoveMarker(true, 0.5);
    engine->p3Place(0);
    engine->p3ClickToTune(0.5);
    EXPECT_EQ(take(), "");
    // The P3 poll waits for its window.
    clock.advance(2000);
    EXPECT_FALSE(take().contains("#SPN"));
    // Showing the window is enough for the span and centre to join the poll; the engine is not
    // made anew.
    engine->setP3WindowVisible(true);
    clock.advance(2000);
    EXPECT_TRUE(take().contains("#SPN;#CTF;"));
}

namespace {
QByteArray bitmapBytes()
{
    // The start holds the letters "BM" and a size field, the lowest byte first, as a bitmap file
    // has them. The filler 0x11 is neither letter, so no second header can be found in the image.
    QByteArray b = QByteArray::fromHex("424d36020200");
    b.resize(P3CaptureAssembler::kImageBytes, '\x11');
    return b;
}
} // namespace

TEST_F(K3EngineTest, p3ScreenCaptureAssemblesTheBitmapAndEnds)
{
    make();
    // Runs off whatever is still due from the start, so that the capture's commands can be
    // compared alone.
    clock.advance(2500);
    take();
    QSignalSpy image(engine.get(), &K3Engine::p3ImageCaptured);
    QSignalSpy ended(engine.get(), &K3Engine::captureEnded);
    engine->startP3Capture();
    // Automatic reports are switched off before the image is asked for, as replies in between
    // would end up in the picture.
    EXPECT_EQ(take(), "AI0;#BMP;");
    EXPECT_TRUE(engine->downloadInProgress());
    // One stray byte before the header: recognised one chunk later.
    QByteArray stream = QByteArray(1, '\x7e') + bitmapBytes() + "\r\n";
    engine->newDataFromTrx(stream.left(100));
    // The pause of three seconds must also not end the capture, since the rest of the stream
    // follows and has to be accepted.
    clock.advance(3000);  // polls are suspended while the capture runs
    EXPECT_EQ(take(), "");
    for (qsizetype at = 100; at < stream.size(); at += 4096)
        engine->newDataFromTrx(stream.mid(at, 4096));
    ASSERT_EQ(image.count(), 1);
    EXPECT_EQ(image.at(0).at(0).toByteArray(), bitmapBytes());
    ASSERT_EQ(ended.count(), 1);
    // The argument tells whether the capture succeeded; a timeout or data without a header ends
    // with false.
    EXPECT_TRUE(ended.at(0).at(0).toBool());
    EXPECT_EQ(take(), "AI2;");
    EXPECT_FALSE(engine->downloadInProgress());
    // After the end, bytes are read as replies again. Were the capture still open, this one would
    // go into the picture.
    feed("FA00014025000;");
    EXPECT_DOUBLE_EQ(engine->state().qrgA, 14025.0);
}

TEST_F(K3EngineTest, p3CaptureThatStallsOrNeverSendsTheHeaderEndsAndReports)
{
    make();
    QSignalSpy image(engine.get(), &K3Engine::p3ImageCaptured);
    QSignalSpy ended(engine.get(), &K3Engine::captureEnded);
    engine->startP3Capture();
    // The beginning is good, header included, so it is the missing rest that ends the capture.
    engine->newDataFromTrx(bitmapBytes().left(5000));
    take();
    // Stops one millisecond before the limit; the next step shows that the end comes exactly at
    // kCaptureTimeoutMs.
    clock.advance(K3Engine::kCaptureTimeoutMs - 1);
    EXPECT_EQ(ended.count(), 0);
    clock.advance(1);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended.at(0).at(0).toBool());
    EXPECT_EQ(take(), "AI2;");
    EXPECT_FALSE(engine->downloadInProgress());
    feed("FA00014025000;");  // replies are read again
    EXPECT_DOUBLE_EQ(engine->state().qrgA, 14025.0);

    // Garbage with no header is never decoded.
    engine->startP3Capture();
    take();
    // More bytes than a whole transfer, so the end is due to the length reached and not to the
    // timer.
    const QByteArray junk(P3CaptureAssembler::kTotalBytes + 10, 'x');
    engine->newDataFromTrx(junk);
    EXPECT_EQ(image.count(), 0);
    // The spies count on from the first capture, hence 2 and the index 1 for the second result.
    ASSERT_EQ(ended.count(), 2);
    EXPECT_FALSE(ended.at(1).at(0).toBool());
    EXPECT_EQ(take(), "AI2;");
}

TEST_F(K3EngineTest, captureAssemblerEdges)
{
    // The sizes cut one stream in order. A number larger than what is left takes the rest, which
    // is how 200000 is used.
    struct Case {
        std::vector<int> chunkSizes;  // of a stream with `stray` leading bytes
        int stray;
        bool image;
    };
    const std::vector<Case> cases = {
        {{P3CaptureAssembler::kTotalBytes}, 0, true},
        {{P3CaptureAssembler::kImageBytes - 1, 1, 2}, 0, true},
        {{3, 2, 200000}, 0, true},
        {{5, 5, 5, 200000}, 3, true},
        {{1, 1, 1, 1, 200000}, 3, true},  // nothing goes before five bytes are held
        {{200000}, 2, true},              // two stray bytes in one chunk
        {{200000}, 60, true},             // replies still on their way when the capture began
        {{10, 200000}, 8, true},          // the header cut between chunks behind the junk
    };
    for (const Case &c : cases) {
        P3CaptureAssembler a;
        QByteArray stream = QByteArray(c.stray, '\x01') + bitmapBytes() + "ab";
        int images = 0;
        bool finished = false;
        qsizetype at = 0;
        for (int n : c.chunkSizes) {
            // Asking for more than the stream holds simply gives a shorter piece, so the offset
            // may run past the end.
            const auto step = a.append(stream.mid(at, n));
            at += n;
            // Adds 1 for each step that reports a ready image. The sum must be exactly 1, so a
            // second report while the last bytes arrive would fail too.
            images += step == P3CaptureAssembler::Step::ImageReady;
            finished = finished || a.size() >= P3CaptureAssembler::kTotalBytes;
        }
        EXPECT_EQ(images, c.image ? 1 : 0) << c.chunkSizes.size() << " chunks, " << c.stray << " stray";
        if (c.image) {
            // Comparing the content shows that the stray bytes were cut from the front and the
            // picture starts at its header.
            EXPECT_EQ(a.image(), bitmapBytes());
            EXPECT_TRUE(finished);
        }
    }
}

namespace {

// A record of the class "TrxMemory" with a number where a mode text belongs.
class NumberForModeA : public platform::Archivable {
public:
    QString archiveClassName() const override { return QStringLiteral("TrxMemory"); }
    void encodeWithCoder(platform::ArchiveEncoder &c) const override
    {
        // The frequency next to it is sound, so the number in place of the mode is what refuses
        // the record.
        c.encodeInt(QStringLiteral("modeA"), 5);
        c.encodeDouble(QStringLiteral("qrgVfoA"), 14025.0);
    }
};

} // namespace

// The quick memories are kept as secure keyed archives of "TrxMemory", one
// per entry; a list of the CBOR form of earlier versions is read once and
// kept in the archive form from then on.
TEST_F(K3EngineTest, quickMemoriesAreKeyedArchives)
{
    // The values differ from one another and from those of an empty memory, so two swapped fields
    // or one left out would be noticed.
    TrxMemory m;
    m.splitIsOn = true;
    m.qrgVfoA = 14025.5;
    m.qrgVfoB = 14030.0;
    m.bandWidthA = 500;
    m.bandWidthB = 2700;
    m.modeA = QStringLiteral("Data");
    m.subModeA = QStringLiteral("PSK D");
    m.modeB = QStringLiteral("USB");
    m.ritIsOn = true;
    m.offset = -120;
    const QByteArray archive = m.archive();
    // The list names the classes that may be decoded, and the record must carry one of them.
    const std::optional<platform::ArchiveDecoder> d = platform::unarchive(archive, {QStringLiteral("TrxMemory")});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->className(), QStringLiteral("TrxMemory"));
    // The field names are part of what is stored, so renaming a key would make kept memories lose
    // that field.
    EXPECT_EQ(d->decodeString(QStringLiteral("subModeA")), QStringLiteral("PSK D"));
    EXPECT_DOUBLE_EQ(d->decodeDouble(QStringLiteral("qrgVfoB")), 14030.0);
    EXPECT_EQ(d->decodeInt(QStringLiteral("offset")), -120);
    EXPECT_TRUE(d->decodeBool(QStringLiteral("splitIsOn")));
    EXPECT_EQ(TrxMemory::fromArchive(archive), m);
    // A mode that is not a text refuses the record.
    EXPECT_FALSE(TrxMemory::fromArchive(platform::archivedData(NumberForModeA())));

    // The form of earlier versions: read, then written anew as archives.
    QCborMap older;
    older.insert(QStringLiteral("class"), QStringLiteral("TrxMemory"));
    older.insert(QStringLiteral("modeA"), QStringLiteral("CW"));
    older.insert(QStringLiteral("qrgVfoA"), 7012.5);
    older.insert(QStringLiteral("bandWidthA"), 400);
    // Holds one entry in each form, so the list has to tell them apart entry by entry.
    prefs().setObject("TrxMemoriesData", QVariantList{older.toCborValue().toCbor(), archive});
    K3MemoryList list;
    // Reading the list also writes it back, which is why the settings are looked at again below.
    list.load();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.items().at(0).modeA, QStringLiteral("CW"));
    EXPECT_DOUBLE_EQ(list.items().at(0).qrgVfoA, 7012.5);
    EXPECT_EQ(list.items().at(1), m);
    const QVariantList stored = prefs().arrayForKey("TrxMemoriesData");
    ASSERT_EQ(stored.size(), 2);
    for (const QVariant &v : stored)
        EXPECT_TRUE(platform::unarchive(v.toByteArray(), {QStringLiteral("TrxMemory")}));
    // An entry already in the archive form comes back with the same bytes.
    EXPECT_EQ(stored.at(1).toByteArray(), archive);
    // The next test counts its memories from an empty list under the same name.
    prefs().removeObject("TrxMemoriesData");
}

TEST_F(K3EngineTest, quickMemoriesAndMacros)
{
    make();
    EXPECT_FALSE(engine->addMemory());  // no frequency yet
    // Adds 14000 to 14011 kHz. The newest comes first and the list holds eleven, so the twelfth
    // pushes out 14000 and the last one left is 14001.
    for (int i = 0; i < 12; ++i) {
        feed(QStringLiteral("FA%1;").arg(hz11(14000 + i)));
        ASSERT_TRUE(engine->addMemory());
    }
    ASSERT_EQ(engine->memories().size(), 11);
    EXPECT_DOUBLE_EQ(engine->memories().items().first().qrgVfoA, 14011.0);
    EXPECT_DOUBLE_EQ(engine->memories().items().last().qrgVfoA, 14001.0);

    // Mode 6 with sub mode 3 is "PSK D", and a width of 0050 is 500 Hz. The recall below has to
    // give back both.
    feed(ifReply(7040, 6, false, 3) + ";BW0050;");
    engine->memories().removeRows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_TRUE(engine->addMemory());
    EXPECT_EQ(engine->memories().items().first().modeText(), "PSK D");
    take();
    engine->recallMemory(0);
    // The frequency goes first, then mode, sub mode and width. RIT, XIT and the offset are sent
    // even when off, so that the radio's present ones are cleared.
    EXPECT_EQ(take(), "FA00007040000;MD6;DT3;BW0050;RT0;XT0;RO+0000;FR0;");
    // The list has one entry, so row 5 does not exist and is passed over.
    engine->recallMemory(5);
    EXPECT_EQ(take(), "");

    // The list is kept and read back; an item that does not decode is skipped.
    K3MemoryList again;
    again.load();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.items().first(), engine->memories().items().first());
    QVariantList stored = prefs().arrayForKey("TrxMemoriesData");
    // Put in front, so that one bad item must not stop the reading of those behind it.
    stored.prepend(QByteArray("not an archive"));
    QByteArray unknownField = TrxMemory().archive();
    // The new name is as long as the old one, so the layout of the archive stays intact and just
    // the key is unknown.
    unknownField.replace("modeA", "modeX");  // still decodes: a missing field is empty
    stored.append(unknownField);
    QCborMap wrongKind;
    wrongKind.insert(QStringLiteral("class"), QStringLiteral("TrxMemory"));
    // In the older form, too, a number for the mode refuses the entry.
    wrongKind.insert(QStringLiteral("modeA"), 5);
    stored.append(wrongKind.toCborValue().toCbor());
    prefs().setObject("TrxMemoriesData", stored);
    again.load();
    // Of the four items, the real memory and the one without a known mode field remain.
    EXPECT_EQ(again.size(), 2);

    // Macros: 36 texts or nothing; mode macros 3 s after a mode change, once.
    QStringList m(36, QString());
    // The title at 0 belongs to the text at 16, so macro n is entry 16 + n. Entry 32 is sent after
    // a change to CW and entry 34 after a change to USB or LSB.
    m[0] = "Tune";
    m[16] = "SWT13;SWT13;";
    m[32] = "KS020;";
    prefs().setObject("TrxMacrosData", m);
    // One text short of 36, so the whole list is refused: the KX3's first title is empty and not
    // "x".
    prefs().setObject("TrxKx3MacrosData", QStringList(35, "x"));
    make(K3Model::KX3);
    EXPECT_EQ(engine->macros().titles.at(0), "");
    make();
    EXPECT_EQ(engine->macros().titles.at(0), "Tune");
    engine->sendMacro(0);
    // Macro 1 has an empty text and adds nothing to what macro 0 sent.
    engine->sendMacro(1);
    EXPECT_EQ(take(), "SWT13;SWT13;");
    feed("MD3;");
    clock.advance(2999);
    EXPECT_EQ(take(), "");
    clock.advance(1);
    EXPECT_EQ(take(), "KS020;");
    // The radio repeats the mode it is already in; that is no change, so no macro is due.
    feed("MD3;");
    clock.advance(3000);
    EXPECT_EQ(take(), "");
    // Each change sends the macro of its own mode 3 s later, also when the
    // next change comes first.
    m[34] = "PC050;";
    prefs().setObject("TrxMacrosData", m);
    // The engine reads the macros when it is made, so the added one needs a new engine.
    make();
    feed("MD3;");
    clock.advance(3000);
    // Clears the macro of the first change to CW, which leaves the engine in CW with nothing
    // waiting.
    take();
    // Times from here: USB at 0 s, LSB at 1 s and CW at 2 s. Their macros are due at 3, 4 and 5 s,
    // so the first check falls exactly on the first one.
    feed("MD2;");
    clock.advance(1000);
    feed("MD1;");
    clock.advance(1000);
    feed("MD3;");
    clock.advance(1000);
    EXPECT_EQ(take(), "PC050;");
    clock.advance(1000);
    EXPECT_EQ(take(), "PC050;");
    clock.advance(1000);
    EXPECT_EQ(take(), "KS020;");
}

// The controller makes the engine for the three models, on radio 1 and 2.
class K3ControllerTest : public rigtest::CapturedRadioTest {};

// Through the controller: each mode change the radio reports sends the
// macro of its own mode 3 s later, also when the next change came first.
TEST_F(K3ControllerTest, eachReportedModeChangeSendsItsOwnModeMacro)
{
    // Has to come before the controller is started, which then finds the engine for the Elecraft
    // models.
    installElecraftEngine();
    QStringList m(36, QString());
    m[32] = "KS020;";
    m[34] = "PC050;";
    prefs().setObject("TrxMacrosData", m);
    // "RVR;" is near the end of the start commands, so the link is up when it has been captured.
    startCaptured("K3-Ctrl", "Elecraft", {}, 1, [](const QByteArray &b) { return b.contains("RVR;"); });
    controller->usedTrx()->newDataFromTrx("MD2;");
    clock.advance(1000);
    controller->usedTrx()->newDataFromTrx("MD3;");
    // Comes to 2.9 s after the change to USB. The next step reaches 3 s, and another second
    // reaches the macro of the change to CW.
    clock.advance(1900);
    // Looks for the macro inside the captured bytes and not for equality, since polls run in the
    // same stream.
    EXPECT_FALSE(take().contains("PC050;"));
    clock.advance(100);
    EXPECT_TRUE(take().contains("PC050;"));
    clock.advance(1000);
    const QByteArray later = take();
    EXPECT_TRUE(later.contains("KS020;"));
    // The macro for USB was sent once, at its own time, and not again together with the one for
    // CW.
    EXPECT_FALSE(later.contains("PC050;"));
    controller.reset();
}

TEST_F(K3ControllerTest, theControllerRunsEachModelOnTheEngine)
{
    installElecraftEngine();
    struct Case {
        const char *name;
        int radio;
        const char *splitOn;
    };
    // Split is turned on with the model's own keys, twice in each case, followed by the same
    // "FT1;". The KX3 runs as radio 2, so both numbers are covered.
    for (const Case &c : {Case{"K3-Ctrl", 1, "SWT13;SWT13;FT1;"}, Case{"KX3-Ctrl", 2, "SWT25;SWT25;FT1;"},
                          Case{"KX2-Ctrl", 1, "SWH44;SWH44;FT1;"}}) {
        SCOPED_TRACE(c.name);
        startCaptured(c.name, "Elecraft", {}, c.radio, [](const QByteArray &b) { return b.contains("RVR;"); });
        // The cast proves that the controller made this engine and not another driver; the
        // assertion after it stops the test before a null pointer is used.
        auto *e = dynamic_cast<K3Engine *>(controller->usedTrx());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->trxNumber(), c.radio);
        controller->usedTrx()->setSplitOn();
        EXPECT_EQ(QString::fromLatin1(take()), QString::fromLatin1(c.splitOn));
        controller->usedTrx()->newDataFromTrx("FA00014025000;");
        EXPECT_DOUBLE_EQ(controller->usedTrx()->cmdrGetFrequencyA(), 14025.0);
        // The noise byte drops the chunk on the way through the controller as well, so VFO A stays
        // at 14025. The literal is split because "FA" would otherwise count as hex digits of the
        // escape.
        controller->usedTrx()->newDataFromTrx("\xFF" "FA00003500000;");
        EXPECT_DOUBLE_EQ(controller->usedTrx()->cmdrGetFrequencyA(), 14025.0);
        // Closes this model's link before the next round starts another one.
        controller.reset();
    }
}
