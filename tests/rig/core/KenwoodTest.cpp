// The Kenwood drivers against the fake Kenwood radio over a pseudo-terminal:
// answers and their chunking, mode tables per model, CW word pacing, the
// tuning sequence (a new spot replaces the running one), TS-990 split and
// TS-790 main and sub band.
#include "RigTestSupport.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "rig/core/AsciiCat.h"
#include "rig/core/Kenwood.h"
#include "rig/core/TrcvrMaster.h"
#include "support/TestSupport.h"
#include "support/radio/FakeKenwoodRadio.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;
using test::FakeKenwoodRadio;
using test::waitUntil;

namespace {

// Holds a controller and the fake radio it drives. Scheduled work moves only when a test advances
// the manual clock, while bytes travel through the real event loop. A test therefore needs both:
// run() for timed work, and settle() or waitUntil() for commands and answers to arrive.
class KenwoodTest : public rigtest::RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        // One hour in milliseconds, far longer than a test takes, so no periodic port round falls
        // into one.
        ports.setPollInterval(3'600'000);
    }
    // The order matters: the fake must serve its terminal before slavePath() can go into the
    // settings, and the settings must be stored before setup() opens the link. Each call replaces
    // the radio and the controller, so pointers from kenwood() do not outlive the next start().
    void start(const QString &model, FakeKenwoodRadio::Variant variant = FakeKenwoodRadio::Variant::Generic,
               test::FakeRadioOptions options = {}, int number = 1)
    {
        radio = std::make_unique<FakeKenwoodRadio>(variant, options);
        ASSERT_TRUE(radio->servePty());
        setRadio(number, {{"TrxName", model}, {"TrxManufacturer", "Kenwood"}, {"TrxInterfaceIndex", 0},
                          {"TrxSerialPort", radio->slavePath()}, {"TrxPttForFldigiIdx", 1}});
        controller = std::make_unique<TrcvrMaster>(clock, &ports, &sleep);
        controller->setTrxNumber(number);
        controller->setIsActiveTrx(true);
        controller->setup();
        ASSERT_TRUE(controller->linkIsOpen());
        clock.advance(250);
        // Start-up counts as done when the first query has reached the radio. That is IF or DC
        // depending on the model, so either one ends the wait.
        waitUntil([&] { return radio->commands.contains("IF") || radio->commands.contains("DC"); }, 3000);
        settle();
    }
    // The cast is unchecked: it holds only after start() with a model that gets a Kenwood driver.
    Kenwood *kenwood() const { return static_cast<Kenwood *>(controller->usedTrx()); }
    void settle() { test::settleEvents(40); }
    // Advances in 10 ms steps rather than one jump, so that answers can arrive between timer
    // ticks. It settles at every 100 ms of manual time and once more at the end: run(1030) takes
    // 103 steps and settles 12 times.
    void run(int ms)
    {
        for (int t = 0; t < ms; t += 10) {
            clock.advance(10);
            if (t % 100 == 0)
                settle();
        }
        settle();
    }
    QStringList since(int from) const { return radio->commands.mid(from); }

    // Members are destroyed in reverse order: the controller goes first, while the radio, sleep
    // source, ports and clock it was given still exist. Keep it declared last.
    ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    std::unique_ptr<FakeKenwoodRadio> radio;
    std::unique_ptr<TrcvrMaster> controller;
};

} // namespace

TEST(AsciiAnswerBufferTest, cutsAtTheTerminatorAndDropsOnlyNoiseBytes)
{
    AsciiAnswerBuffer b;
    EXPECT_TRUE(b.append("FA0001402").isEmpty());
    // The "MD" after the terminator stays pending and becomes the start of the next answer.
    EXPECT_EQ(b.append("5000;MD"), QStringList{"FA00014025000"});
    // The literal is split because "\xFF2" would be read as one longer hex escape. The five bytes
    // are the noise byte, '2', ';', 'I' and 'F'.
    EXPECT_EQ(b.append(QByteArray("\xFF" "2;IF", 5)), QStringList{"MD2"}) << "a noise byte costs nothing else";
    b.append(QByteArray(AsciiAnswerBuffer::kMaxPending + 10, 'x'));
    EXPECT_LE(b.pending().size(), AsciiAnswerBuffer::kMaxPending);
    // The leading ';' closes whatever the overflow left pending, so only the last answer is
    // compared.
    EXPECT_EQ(b.append(";FB00007000000;").last(), "FB00007000000");
}

TEST(MorseTest, lengthsAndWordDurations)
{
    // Lengths are in dots: a dash is 3 and the gap inside a character 1. So 'a' is 1+1+3 = 5 and
    // '0' is five dashes plus four gaps, 15+4 = 19. A character without a code gives 0.
    EXPECT_EQ(morseLength(u'E'), 1);
    EXPECT_EQ(morseLength(u'T'), 3);
    EXPECT_EQ(morseLength(u'a'), 5);
    EXPECT_EQ(morseLength(u'0'), 19);
    EXPECT_EQ(morseLength(u'/'), 13);
    EXPECT_EQ(morseLength(u' '), 4);
    EXPECT_EQ(morseLength(u'?'), 0);
}

TEST_F(KenwoodTest, startsWithAutoInformationPollsAndReports)
{
    // The log must exist before start(), or the notifications posted during start-up would be
    // missed.
    NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi});
    start("TS-2000");
    EXPECT_EQ(radio->commands.mid(0, 2), (QStringList{"AI2", "IF"}));
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(14074.0); }));
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("SSB"));
    EXPECT_EQ(log.values(notif::NewModeFromTrxForFldigi), QList<QVariant>{"USB"});
    const int from = int(radio->commands.size());
    run(1030);
    EXPECT_EQ(since(from), (QStringList{"FB", "FA"})) << "polled every 1.03 s";
    // The clock stands still from here on, so no poll can fetch this value: it has to come from
    // the report the radio sends by itself.
    radio->turnDial(7012.3);
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(7012.3); }));
}

TEST_F(KenwoodTest, answersCutIntoPiecesOrWithNoiseReadTheSame)
{
    test::FakeRadioOptions o;
    // A fixed seed makes the chunks and noise repeat from run to run.
    o.seed = 11;
    o.maxChunk = 3;
    o.noiseRate = 0.5;
    NotificationLog log({notif::NewFrequencyFromTrx});
    start("TS-480", FakeKenwoodRadio::Variant::Generic, o);
    radio->freqA = 21025.5;
    // Long enough for one poll round at 1.03 s, which picks up the changed frequency.
    run(1100);
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(21025.5); }));
    // A lost or misplaced digit would show up here as a third frequency.
    for (const QVariant &v : log.values(notif::NewFrequencyFromTrx))
        EXPECT_TRUE(v == QVariant(14074.0) || v == QVariant(21025.5)) << v.toDouble();
}

TEST_F(KenwoodTest, ifAnswerWithTransverterOffset)
{
    NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi});
    start("TS-2000");
    menu["menuTrxXvtr_1"] = true;
    prefs().setDouble("XvtrOffset", 116000.0);
    radio->mode = u'3';
    radio->freqA = 28025.0;
    // Handing the answer straight to the driver skips the terminal, so the results can be checked
    // without waiting. The offset is added to the dial: 28025 + 116000 = 144025 kHz.
    kenwood()->newDataFromTrx(radio->ifAnswer().toLatin1());
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(144025.0));
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("CW"));
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi), QVariant("CW"));
    log.clear();
    // Mode digit 8 is not translated, and an unknown digit must post nothing rather than an empty
    // or stale mode.
    kenwood()->newDataFromTrx("MD8;");
    EXPECT_EQ(log.count(notif::NewModeFromTrx), 0);
    kenwood()->newDataFromTrx("MD9;");
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("RTTY"));
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi), QVariant("RTTYR"));
}

TEST_F(KenwoodTest, modeCommandsPerModel)
{
    // An empty expected string means that setMode() must send nothing. The 5357 kHz rows show that
    // the sideband rule differs by model: MD2 on the TS-590SG, MD1 on the TS-480.
    struct Case {
        const char *model;
        const char *mode;
        double kHz;
        QVariantMap prefs;
        const char *expected;
    } cases[] = {
        {"TS-590SG", "Phone", 5357.0, {}, "MD2;DA0;"},
        {"TS-590SG", "Phone", 5000.0, {}, "MD1;DA0;"},
        {"TS-480", "Phone", 5357.0, {}, "MD1;"},
        {"TS-480", "Phone", 10000.0, {}, "MD2;"},
        {"TS-2000", "Data", 14080.0, {{"Icom1DataModeIdx", 0}, {"Icom1RttyModeIdx", 1}}, "MD9;"},
        {"TS-590S", "PSK", 14070.0, {{"AuxFskDataPskModeIdx", 1}}, "MD1;DA1;"},
        {"TS-590S", "RTTY", 14080.0, {{"AuxFskDataRttyModeIdx", 3}}, "MD2;DA1;"},
        {"TS-2000", "RTTY", 14080.0, {{"Icom1RttyModeIdx", 4}}, ""},
        {"TS-2000", "FT8", 14074.0, {}, ""},
        {"TS-990", "PSK", 14070.0, {{"TS990PskModeIdx", 3}}, "OM0H;"},
        {"TS-990", "DATA-U", 14070.0, {}, "OM0D;"},
        {"TS-990", "Phone", 5400.0, {}, "OM02;"},
    };
    for (const Case &c : cases) {
        setRadio(1, c.prefs);
        // Wrapped in QLatin1String so that the text is compared, not two char pointers.
        start(c.model, c.model == QLatin1String("TS-990") ? FakeKenwoodRadio::Variant::TS990
                                                           : FakeKenwoodRadio::Variant::Generic);
        // Start-up traffic is cut off by length. The clock is not advanced after setMode(), so no
        // poll mixes into the bytes compared.
        const QByteArray before = radio->received;
        kenwood()->setMode(QString::fromLatin1(c.mode), c.kHz);
        settle();
        EXPECT_EQ(radio->received.mid(before.size()), QByteArray(c.expected)) << c.model << " " << c.mode;
        // All cases use radio 1, so a setting left behind would change the outcome of later rows.
        for (auto it = c.prefs.cbegin(); it != c.prefs.cend(); ++it)
            prefs().removeObject(it.key());
    }
}

TEST_F(KenwoodTest, cwGoesOutWordByWordAtTheKeyerSpeed)
{
    prefs().setInteger("CwInterfaceIdx", 3);
    start("TS-590SG");
    kenwood()->setCwSpeed(5);
    ASSERT_TRUE(waitUntil([&] { return radio->commands.contains("KS005") && kenwood()->cwSpeed() == 5; }))
        << "read back from the radio";
    controller->sendCwToTrx("CQ  TEST <WPM +4>");
    ASSERT_TRUE(waitUntil([&] { return radio->kySent.size() == 1; }));
    // Each KY text is filled to 25 characters: a leading space, the word, then padding. The double
    // space in the message yields no empty word between CQ and TEST.
    EXPECT_EQ(radio->kySent[0], QStringLiteral(" CQ") + QString(22, u' '));
    // At 5 WPM a dot lasts 1.2/5 = 0.24 s. C is 11 dots and Q 13, with the spacing 31 in all, so
    // the next word is due after 7440 ms. The checks at 7420 and 7450 ms bracket that moment.
    const int wait = int(std::lround(1.2 / 5 * (3 + 11 + 2 + 13 + 2) * 1000));
    run(wait - 20);
    EXPECT_EQ(radio->kySent.size(), 1);
    run(30);
    ASSERT_TRUE(waitUntil([&] { return radio->kySent.size() == 2; }));
    EXPECT_EQ(radio->kySent[1], QStringLiteral(" TEST") + QString(20, u' '));

    // A word longer than 24 characters is split. The abort comes while 6 of the 30 are still
    // waiting, and they must not follow RX.
    controller->sendCwToTrx(QByteArray(30, 'E'));
    EXPECT_TRUE(waitUntil([&] { return radio->kySent.last() == QStringLiteral(" ") + QString(24, u'E'); }));
    platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
    EXPECT_TRUE(waitUntil([&] { return radio->commands.mid(radio->commands.size() - 3) == QStringList{"PB0", "KY0", "RX"}; }))
        << qPrintable(radio->commands.join(' '));
}

TEST_F(KenwoodTest, aNewSpotReplacesTheRunningTuningSequence)
{
    start("TS-2000");
    const int from = int(radio->commands.size());
    common::OneDxSpotClass spot;
    spot.qrg = 14025.0;
    spot.mode = QStringLiteral("CW");
    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.post(notif::SetTrx, QVariant::fromValue(spot));
    // Half a second lets only the first command of the first sequence out; its mode and split
    // commands are still to come.
    run(500);
    spot.qrg = 7010.0;
    nc.post(notif::SetTrx, QVariant::fromValue(spot));
    run(1300);
    QStringList tuning;
    // Bare FA and FB are poll queries that fall into the 1.8 s. Setting commands carry digits and
    // are kept.
    for (const QString &c : since(from))
        if (c != u"FA" && c != u"FB")
            tuning << c;
    // Frequencies are 11 digits in Hz. Just one command of the first spot remains, then the second
    // runs in full, sending its frequency again after the mode.
    EXPECT_EQ(tuning, (QStringList{"FA00014025000", "FA00007010000", "MD3", "FA00007010000", "FR0", "FT0"}));
    EXPECT_EQ(radio->freqA, 7010.0);
}

TEST_F(KenwoodTest, ts990ReportsSplitFromTheRadio)
{
    NotificationLog log({notif::SplitForTrx_1, notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi});
    start("TS-990", FakeKenwoodRadio::Variant::TS990);
    EXPECT_EQ(radio->commands.mid(0, 2), (QStringList{"AI2", "IF"}));
    auto *d = static_cast<TS_990 *>(kenwood());
    d->newDataFromTrx("FA00014025000;FB00014030000;TB1;");
    // The offset is receive minus transmit: 14025 - 14030 = -5 kHz. With split off, 9998 is posted
    // instead of an offset.
    EXPECT_EQ(log.last(notif::SplitForTrx_1), QVariant(-5.0));
    EXPECT_EQ(d->readSplitStatus(), 1);
    d->newDataFromTrx("TB0;");
    EXPECT_EQ(log.last(notif::SplitForTrx_1), QVariant(9998));
    log.clear();
    // An unrelated answer must not post the split again.
    d->newDataFromTrx("SM00015;");
    EXPECT_EQ(log.count(notif::SplitForTrx_1), 0);
    d->newDataFromTrx("OM0A;");
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("PSK"));
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi), QVariant("PKTUSB"));
    d->setSplitOn();
    settle();
    EXPECT_TRUE(radio->split);
    // The fake was never tuned to 14025; the driver knows it from the FA answer handed to it
    // above.
    EXPECT_EQ(radio->freqB, 14025.0);
}

TEST_F(KenwoodTest, ts790ReadsTheSubBandWithoutPostingIt)
{
    NotificationLog log({notif::NewFrequencyFromTrx});
    start("TS-790", FakeKenwoodRadio::Variant::TS790);
    auto *d = static_cast<TS_790 *>(kenwood());
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(14074.0); }));
    log.clear();
    // The first call has no reading yet and returns 0, but it also starts the sub-band polling, so
    // it must come before the runs.
    EXPECT_EQ(d->cmdrGetFrequencyA(), 0.0) << "the Commander reads the sub band; the poll now alternates";
    // Two runs, because each poll round now reads only one of the two bands.
    run(1100);
    run(1100);
    EXPECT_EQ(d->cmdrGetFrequencyA(), 145500.0);
    for (const QVariant &v : log.values(notif::NewFrequencyFromTrx))
        EXPECT_EQ(v, QVariant(14074.0)) << "sub-band answers post nothing";
    platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
    settle();
    EXPECT_EQ(radio->commands.last(), "RX");
}
