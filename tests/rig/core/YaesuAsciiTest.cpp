// The Yaesu ASCII drivers through a real controller on a pseudo-terminal,
// with the bytes they send captured at the radio's end and answers fed in:
// answer lengths per class, mode tables, band select before tuning, keyer
// and voice memories, poll interval, and delayed sends ending with deinit.
#include "RigTestSupport.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "rig/core/TrcvrMaster.h"
#include "rig/core/YaesuAscii.h"
#include "support/TestSupport.h"
#include "support/radio/FakeYaesuAsciiRadio.h"
#include "support/radio/PtyPair.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;
using test::waitUntil;

namespace {

// Drives one driver per test: start() brings it up for a model, the test feeds answers straight
// into newDataFromTrx() or calls a command, and take() returns the bytes that reached the radio's
// end since the last look. Time moves by clock.advance(), so a delayed send appears once the test
// has moved the clock far enough.
class YaesuAsciiTest : public rigtest::CapturedRadioTest {
protected:
    // The map is taken by value, so the added setting stays out of the caller's map. An entry of
    // the same name in extra is overwritten.
    void start(const QString &model, QVariantMap extra = {})
    {
        extra.insert("TrxPttForFldigiIdx", 1);
        bool advanced = false;
        // The predicate holds a reference to the local flag, so it may run only while
        // startCaptured() is waiting. It ends the wait once the captured bytes finish with "IF;".
        startCaptured(model, "Yaesu", extra, 1, [this, &advanced](const QByteArray &b) {
            if (!advanced) {
                advanced = true;
                // Done on the first look only; moving the clock at each look would run it on by 60
                // ms a time and could set off polls before the test begins.
                clock.advance(60);  // the FT-710 asks "IF;" a moment after "AI0;"
            }
            return b.endsWith("IF;");
        });
    }
    YaesuAscii *yaesu() const { return driverAs<YaesuAscii>(); }
};

} // namespace

TEST_F(YaesuAsciiTest, answerLengthsPerClass)
{
    // In "IF001014074000+..." the digits after "001" are the frequency in Hz: 014074000 is 14074.0
    // kHz. Without the semicolon the answers have 27 characters for the FT-991, 26 for the FTdx101
    // and 23 for the FT-950, where the frequency has eight digits.
    struct Case {
        const char *model;
        const char *answer;
        double posted;  // 0: ignored
    } cases[] = {
        {"FT-991", "IF001014074000+000000200000;", 14074.0},
        {"FT-991", "IF00114074000+000002000;", 0},       // 23 characters: too short for 991
        {"FT-950", "IF00114074000+000002000;", 14074.0},  // eight digits, 23 characters
        {"FTdx101", "IF001014074000+00000020000;", 14074.0},
        {"FT-891", "FA14074000;", 14074.0},
        {"FTdx101", "FA14074000;", 0},                     // 101 takes only 11-character FA answers
        {"FTdx101", "FA014074000;", 14074.0},
    };
    for (const Case &c : cases) {
        start(c.model);
        // Made after start(), so that just the fed answer is counted.
        NotificationLog log({notif::NewFrequencyFromTrx});
        yaesu()->newDataFromTrx(c.answer);
        EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), c.posted > 0 ? 1 : 0) << c.model << " " << c.answer;
        if (c.posted > 0) {
            EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(c.posted)) << c.model;
        }
    }
}

TEST_F(YaesuAsciiTest, chunksModesMemoriesAndSpeed)
{
    start("FT-991");
    NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi});
    // The first answer is complete and posted at once; the second is cut inside its frequency and
    // must wait for the next chunk.
    yaesu()->newDataFromTrx("FA014074000;IF00001407400");
    EXPECT_EQ(log.values(notif::NewFrequencyFromTrx), QList<QVariant>{14074.0});
    // The two parts join to "IF000014074000+000000200000", the 27 characters an FT-991 answer
    // needs. Counting the 0xC3 byte would make it 28.
    yaesu()->newDataFromTrx(QByteArray("0+000000") + char(0xC3) + QByteArray("200000;"));
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 2) << "a noise byte is dropped, not the answer";
    yaesu()->newDataFromTrx("MD0E;");
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("DIGITALVOICE"));
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi), QVariant("FM"));
    // The count is kept before the same answer is fed again, so the check does not depend on how
    // many announcements came earlier.
    const int fl = log.count(notif::NewModeFromTrxForFldigi);
    yaesu()->newDataFromTrx("MD0E;");
    EXPECT_EQ(log.count(notif::NewModeFromTrxForFldigi), fl) << "announced on change only";

    QStringList memories;
    rigServices().gotNewCwMemory = [&](const QString &t, int n) { memories << QStringLiteral("%1:%2").arg(n).arg(t); };
    // The brace ends the text and is not part of it. The empty second answer is reported too, as
    // an empty text for memory 3.
    yaesu()->newDataFromTrx("KM3CQ CQ};KM3;");
    EXPECT_EQ(memories, (QStringList{"3:CQ CQ", "3:"}));
    yaesu()->newDataFromTrx("KS025;");
    EXPECT_EQ(yaesu()->pendingSends(), 0);

    // The closing "MD0;" asks for the mode, so a row with nothing else sets no mode. The same
    // "FT-950PskModeIdx" of 2 gives "MD0E;" on the FT-991 and just the question on the FTdx101.
    struct ModeCase {
        const char *model, *mode;
        double kHz;
        QVariantMap prefs;
        const char *sent;
    } modes[] = {
        {"FT-991", "Phone", 7074.0, {}, "MD01;MD0;"},
        {"FT-950", "Data", 14080.0, {{"FT-950DataModeIdx", 1}, {"FT-950PskModeIdx", 1}}, "MD0C;MD0;"},
        {"FT-950", "RTTY", 14080.0, {{"FT-950RttyModeIdx", 4}}, "MD0;"},
        {"FT-991", "FT8", 14074.0, {}, "MD0C;MD0;"},
        {"FT-891", "FT8", 14074.0, {}, "MD0;"},
        {"FT-991", "PSK", 14070.0, {{"FT-950PskModeIdx", 2}}, "MD0E;MD0;"},
        {"FTdx101", "PSK", 14070.0, {{"FT-950PskModeIdx", 2}}, "MD0;"},
    };
    for (const ModeCase &m : modes) {
        start(m.model, m.prefs);
        yaesu()->setMode(QString::fromLatin1(m.mode), m.kHz);
        EXPECT_EQ(take(), QByteArray(m.sent)) << m.model << " " << m.mode;
        // The row's own settings are taken out again, or a later row would run with them.
        for (auto it = m.prefs.cbegin(); it != m.prefs.cend(); ++it)
            prefs().removeObject(it.key());
    }
}

TEST_F(YaesuAsciiTest, spotsOnANewBandSelectTheBandFirst)
{
    start("FT-991");
    // Gives the driver a known frequency on 20 m; without it the spot on 7074 could not count as a
    // change of band.
    yaesu()->newDataFromTrx("FA014074000;");
    common::OneDxSpotClass spot;
    spot.qrg = 7074.0;
    spot.mode = QStringLiteral("DATA-U");
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
    EXPECT_EQ(take(), QByteArray("BS03;"));
    // The mode follows 100 ms after the band select and the frequency 50 ms after that, so both
    // are set on the new band.
    clock.advance(100);
    EXPECT_EQ(take(), QByteArray("MD0C;MD0;"));
    clock.advance(50);
    EXPECT_EQ(take(), QByteArray("FA007074000;FA;"));
    spot.qrg = 14080.0;
    // Puts the driver back on 20 m after the move to 7074, which makes 14080 a spot on the same
    // band.
    yaesu()->newDataFromTrx("FA014074000;");
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
    clock.advance(60);
    EXPECT_EQ(take(), QByteArray("MD0C;MD0;FA014080000;FA;")) << "same band: no band select";

    // The code depends on the model as well as the frequency: 144300 kHz is "11" on the FT-710 and
    // "15" on the FT-991, and 5357 kHz is "02" on the FTdx10 but "11" on the FT-991.
    struct BandCase {
        const char *model;
        double kHz;
        const char *code;
    } bands[] = {{"FT-710", 50100.0, "10"}, {"FT-710", 144300.0, "11"}, {"FT-991", 144300.0, "15"},
                 {"FTdx10", 5357.0, "02"},  {"FT-991", 5357.0, "11"},    {"FTdx101", 70200.0, "17"}};
    for (const BandCase &b : bands) {
        start(b.model);
        EXPECT_EQ(yaesu()->qrgToBs(b.kHz), QString::fromLatin1(b.code)) << b.model << " " << b.kHz;
    }
}

TEST_F(YaesuAsciiTest, keyerAndVoiceMemoriesPerModel)
{
    // Texts are cut to the model's length: 60 letters become 50 on the FT-991 and 45 become 40 on
    // the FT-450. The FTdx5000 gets "TEST", a brace and 45 blanks, again 50. Playing memories 1
    // and 5 on the FT-991 uses the digits 6 and A. An empty string means nothing may be sent.
    struct Case {
        const char *model;
        std::function<void(YaesuAscii *)> action;
        QByteArray sent;
    } cases[] = {
        {"FT-991", [](YaesuAscii *y) { y->writeCwText(QString(60, u'A'), 1); }, "KM1" + QByteArray(50, 'A') + ";"},
        {"FT-991", [](YaesuAscii *y) { y->writeCwText("X", 6); }, ""},
        {"FTdx5000", [](YaesuAscii *y) { y->writeCwText("TEST", 2); }, "KM2TEST}" + QByteArray(45, ' ') + ";"},
        {"FT-450", [](YaesuAscii *y) { y->writeCwText(QString(45, u'B'), 3); }, "KM3" + QByteArray(40, 'B') + ";"},
        {"FT-991", [](YaesuAscii *y) { y->playCwMemory(5); }, "KYA;"},
        {"FT-991", [](YaesuAscii *y) { y->playCwMemory(1); }, "KY6;"},
        {"FT-710", [](YaesuAscii *y) { y->playCwMemory(5); }, "KY05;"},
        {"FT-450", [](YaesuAscii *y) { y->playCwMemory(5); }, ""},
        {"FT-450", [](YaesuAscii *y) { y->startVoicePlayer(2); }, ""},
        {"FT-950", [](YaesuAscii *y) { y->setSplitOn(); }, "AB;QS;"},
        {"FT-450", [](YaesuAscii *y) { y->setSplitOn(); }, "QS;"},
    };
    for (const Case &c : cases) {
        start(c.model);
        c.action(yaesu());
        EXPECT_EQ(take(), c.sent) << c.model;
    }
    // Outside the table because it needs the clock: the play command leaves 50 ms after "BI1;".
    start("FT-950");
    yaesu()->startVoicePlayer(2);
    EXPECT_EQ(take(), QByteArray("BI1;"));
    clock.advance(50);
    EXPECT_EQ(take(), QByteArray("PB02;"));
}

TEST_F(YaesuAsciiTest, pollIntervalAndDelayedSendsEndWithDeinit)
{
    // The setting counts tenths of a second, so 3 gives 300 ms. The 0.5 stored below would be 50
    // ms by that rule, and the driver uses 1000 ms instead.
    start("FT-950", {{"FT-950_TimerIdx", 3}});
    EXPECT_EQ(yaesu()->pollIntervalMs(), 300);
    clock.advance(300);
    EXPECT_EQ(take(), QByteArray("IF;KS;"));
    prefs().setDouble("FT-950_TimerIdx", 0.5);
    // The running driver takes up the changed setting on this notification, without a new start.
    platform::NotificationCenter::defaultCenter().post(notif::TrxAuxDataHasChanged);
    EXPECT_EQ(yaesu()->pollIntervalMs(), 1000);

    start("FT-710");
    controller->setIsActiveTrx(true);
    yaesu()->cancelCW();
    EXPECT_EQ(take(), QByteArray("KY10;"));
    // Shows that delayed sends are really waiting; otherwise the zero after deinitTrx() would
    // prove nothing.
    EXPECT_GT(yaesu()->pendingSends(), 0);
    yaesu()->deinitTrx();
    EXPECT_EQ(yaesu()->pendingSends(), 0);
    clock.advance(500);
    EXPECT_EQ(take(), QByteArray("AI0;")) << "nothing after deinit but its own AI0";
    controller.reset();  // the driver goes with pending calls cancelled
    // A call still held by the clock would now run on a destroyed driver.
    clock.advance(500);
}

namespace {
class YaesuAsciiFakeTest : public rigtest::FakeRadioLinkTest {};
} // namespace

TEST_F(YaesuAsciiFakeTest, eachClassPollsTunesKeysAndSplitsItsFake)
{
    using V = test::FakeYaesuAsciiRadio::Variant;
    // bandSelect tells whether a move to another band sends a band select to this model's fake.
    struct Case {
        const char *model;
        V variant;
        bool bandSelect;
    } cases[] = {{"FT-991", V::FT991, true}, {"FT-950", V::FT950, false}, {"FTdx101", V::FTdx101, true},
                 {"FT-891", V::FT891, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        test::FakeYaesuAsciiRadio radio(c.variant);
        NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx});
        startOn(radio, c.model, "Yaesu", {}, "IF");
        EXPECT_EQ(radio.commands.mid(0, 2), (QStringList{"AI0", "IF"}));
        EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(14074.0); }));
        EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("SSB"));

        radio.turnDial(7012.3);
        run(1000);
        EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(7012.3); }));
        EXPECT_TRUE(radio.commands.contains("KS")) << "the poll also reads the keyer speed";

        tuneTo(21030.0, "CW");
        // Long enough for the delayed steps of spot tuning, band select, mode and frequency, to
        // reach the fake.
        run(1200);
        EXPECT_DOUBLE_EQ(radio.freqA, 21030.0);
        EXPECT_EQ(radio.mode, u'3');
        // From 7012.3 to 21030 kHz is a change of band, so models with band select send code 07
        // once; for the others the list must stay empty.
        EXPECT_EQ(radio.bandSelects, c.bandSelect ? QStringList{"07"} : QStringList{});

        controller->switchPttFromCmdr(true);
        EXPECT_TRUE(waitUntil([&] { return radio.ptt; }));
        controller->switchPttFromCmdr(false);
        EXPECT_TRUE(waitUntil([&] { return !radio.ptt; }));
        controller->setSplitOn();
        EXPECT_TRUE(waitUntil([&] { return radio.split; }));
        EXPECT_DOUBLE_EQ(radio.freqB, 21035.0) << "quick split: 5 kHz up";
        controller->setSplitOff();
        EXPECT_TRUE(waitUntil([&] { return !radio.split; }));

        controller->setCwSpeed(31);
        EXPECT_TRUE(waitUntil([&] { return controller->currentCwSpeed() == 31; })) << "read back from the radio";
        EXPECT_EQ(radio.keyerSpeed, 31);
        // The controller goes before the fake radio, which leaves scope at the end of this round.
        controller.reset();
    }
}

TEST_F(YaesuAsciiFakeTest, cutAndNoisyAnswersAndKeyerMemoriesThroughTheFake)
{
    // Answers come in pieces of at most three bytes with noise among them; the fixed seed keeps
    // the run repeatable.
    test::FakeRadioOptions o;
    o.seed = 5;
    o.maxChunk = 3;
    o.noiseRate = 0.3;
    test::FakeYaesuAsciiRadio radio(test::FakeYaesuAsciiRadio::Variant::FT991, o);
    NotificationLog log({notif::NewFrequencyFromTrx});
    startOn(radio, "FT-991", "Yaesu", {}, "IF");
    radio.turnDial(3573.0);
    run(1100);
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(3573.0); }));
    // Looks at each posted value and not just the last, since a damaged answer read as a wrong
    // frequency would soon be covered by the next good one.
    for (const QVariant &v : log.values(notif::NewFrequencyFromTrx))
        EXPECT_TRUE(v == QVariant(14074.0) || v == QVariant(3573.0)) << v.toDouble();

    QStringList memories;
    rigServices().gotNewCwMemory = [&](const QString &t, int n) { memories << QStringLiteral("%1:%2").arg(n).arg(t); };
    controller->writeCwText("CQ TEST", 2);
    // The fake counts its memories from 0, so memory 2 of the controller is entry 1 here.
    EXPECT_TRUE(waitUntil([&] { return radio.keyerMemories[1] == u"CQ TEST"; }));
    // The brace and the blanks behind it must not show up in the reported text "TU".
    radio.keyerMemories[0] = QStringLiteral("TU}   ");
    controller->askForAllCwMemories();
    EXPECT_TRUE(waitUntil([&] { return memories.size() == 5; }));
    EXPECT_EQ(memories.mid(0, 2), (QStringList{"1:TU", "2:CQ TEST"}));
    controller->playMemory(2);
    // Memory 2 is played with the digit 7, five above its number, as in the FT-991 rows of the
    // table test.
    EXPECT_TRUE(waitUntil([&] { return radio.played.contains("KY7"); }));
}
