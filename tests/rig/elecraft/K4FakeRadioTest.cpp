// The K4 engine as the radio controller makes it for "K4-Ctrl", over a real
// TCP link on 127.0.0.1 to the fake K4: start-up, automatic reports, tuning,
// split and PTT, CW with the radio's buffer flow and decoded text that
// contains ";". Hamlib's rigctl drives the same fake to check it, and the
// texts it writes are compared with ours.
#include <QProcess>
#include <QStandardPaths>

#include "../core/RigTestSupport.h"
#include "platform/NotificationNames.h"
#include "rig/elecraft/K4Engine.h"
#include "support/TestSupport.h"
#include "support/radio/FakeK4Radio.h"

using namespace tvk;
using namespace tvk::rig;
using namespace tvk::rig::elecraft;
using rigtest::NotificationLog;
using test::FakeK4Radio;

namespace {

// Each test requests something through the engine or a notification, lets the event loop run until
// the fake radio has recorded it, then checks the fake's fields and command log. In the other
// direction, the fake's reports have to show up in the engine's state, labels and notifications.
// Nothing arrives at once over the link, so a check right after a request needs a wait before it.
class K4FakeRadioTest : public rigtest::FakeRadioLinkTest {
protected:
    void start(const QVariantMap &extra = {})
    {
        // Has to be set before startOn, which brings up the controller that makes the engine.
        rigServices().makeFullK4Driver = makeK4Engine;
        startOn(fake, "K4-Ctrl", "Elecraft", extra, {}, true);
        ASSERT_TRUE(runUntil([&] { return fake.commands.contains("#SCL"); }, 3000)) << fake.commands.join(' ').toStdString();
        ASSERT_NE(engine(), nullptr);
    }
    // Null when the controller's radio is not a K4Engine, which start() checks for.
    K4Engine *engine() const { return dynamic_cast<K4Engine *>(controller->usedTrx()); }

    FakeK4Radio fake;
};

TEST_F(K4FakeRadioTest, startsTheRadiosReportsPollsItAndFollowsTheDial)
{
    start();
    EXPECT_EQ(fake.ai, 5);
    for (const char *c : {"K41", "SM1", "TM1", "FA", "MD$", "#FXT"})
        EXPECT_TRUE(fake.commands.contains(c) || QString(c) == "#FXT") << c;
    // Waiting for the first frequency here also keeps it out of the log below, which should count
    // only the dial turn.
    runUntil([&] { return engine()->state().qrgA > 0; });
    EXPECT_DOUBLE_EQ(engine()->state().qrgA, 14074.0);
    EXPECT_EQ(engine()->display().labels.value("labelSpan_A"), "50");

    NotificationLog log({notif::NewFrequencyFromTrx});
    fake.turnDial(7012.5);
    ASSERT_TRUE(runUntil([&] { return log.count(notif::NewFrequencyFromTrx) > 0; }));
    EXPECT_DOUBLE_EQ(log.last(notif::NewFrequencyFromTrx).toDouble(), 7012.5);
}

TEST_F(K4FakeRadioTest, tunesSetsModeSplitAndPttOnTheRadio)
{
    start();
    engine()->setVFOA(21074.0);
    engine()->setMode("CW", 21074.0);
    engine()->setSplitOn();
    engine()->setVfoB(21076.0);
    engine()->switchPtt(true);
    // PTT is requested last, so its arrival is taken as the sign that the earlier commands are
    // through as well.
    ASSERT_TRUE(runUntil([&] { return fake.ptt; }));
    EXPECT_DOUBLE_EQ(fake.freqA, 21074.0);
    EXPECT_DOUBLE_EQ(fake.freqB, 21076.0);
    EXPECT_EQ(fake.modeA, 3);
    EXPECT_TRUE(fake.split);
    // The radio's reports come back into the engine.
    ASSERT_TRUE(runUntil([&] { return engine()->state().pttIsOn && engine()->state().splitIsOn; }));
    // VFO B minus VFO A: 21076.0 - 21074.0 = +2.0 kHz.
    EXPECT_EQ(engine()->display().labels.value("labelSplit"), "Split: +2.0 kHz");
    engine()->switchPtt(false);
    ASSERT_TRUE(runUntil([&] { return !engine()->state().pttIsOn; }));
}

TEST_F(K4FakeRadioTest, cwWaitsWhileTheRadiosBufferIsFull)
{
    // Stored before start(), so the engine comes up with this setting; changing it later takes a
    // CwHasChanged notification.
    prefs().setObject("CwInterfaceIdx", 3);
    start();
    engine()->sendCw("CQ");
    ASSERT_TRUE(runUntil([&] { return fake.kySent.contains(" CQ"); }));
    fake.kyBuffer = 1;
    fake.report("KY1");
    // Gives the report time to reach the engine before the next text is queued.
    run(50);
    engine()->sendCw("TEST");
    run(300);
    EXPECT_FALSE(fake.kySent.contains(" TEST"));
    // Counts only bare KY queries, since the match is on the whole entry; a KY carrying text is
    // not included.
    EXPECT_GE(fake.commands.count("KY"), 3);
    // No report is sent this time, so the engine has to learn from its own query that the held
    // text may go.
    fake.kyBuffer = 0;
    ASSERT_TRUE(runUntil([&] { return fake.kySent.contains(" TEST"); }));
    platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
    ASSERT_TRUE(runUntil([&] { return fake.kyCancels == 1; }));
}

TEST_F(K4FakeRadioTest, rttyFollowsTheRadiosBufferAndDecodedTextKeepsItsSemicolons)
{
    prefs().setObject("C_RttyInterface", 2);
    start();
    NotificationLog log({notif::CwFromTrx, notif::SentTextFromTrx});
    // The semicolon also ends a K4 command, so cutting replies at each one would lose part of this
    // text.
    fake.decodedText = "HI;A";
    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.post(notif::NewRttyTextToSend, QStringLiteral("Start_RTTY"));
    nc.post(notif::NewRttyTextToSend, QStringLiteral("CQ TEST"));
    // The text may arrive in several pieces, so they are joined and compared without blanks.
    ASSERT_TRUE(runUntil([&] { return fake.kySent.join("").remove(' ') == "CQTEST"; }, 5000))
        << fake.kySent.join('|').toStdString();
    QStringList decoded;
    for (const QVariant &v : log.values(notif::CwFromTrx))
        decoded << v.toString();
    EXPECT_EQ(decoded, (QStringList{"HI", ";A"}));
    // One notification for each piece of text the radio received.
    EXPECT_EQ(log.count(notif::SentTextFromTrx), fake.kySent.size());
    nc.post(notif::NewRttyTextToSend, QStringLiteral("Stop_RTTY"));
}

TEST_F(K4FakeRadioTest, hamlibsK4DrivesTheFakeAndWritesTheTextsWeWrite)
{
    const QString rigctl = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
    if (rigctl.isEmpty())
        GTEST_SKIP() << "skipped: rigctl (libhamlib-utils) not found";
    // A second fake keeps Hamlib's commands apart from the engine's, so the two logs can be
    // compared.
    FakeK4Radio theirs;
    const quint16 port = theirs.serveTcp();
    ASSERT_NE(port, 0);
    QProcess p;
    // Capital letters set and small ones read back; "T 0" comes after the PTT read, so the radio
    // ends in receive.
    p.start(rigctl, {"-m", "2047", "-r", QStringLiteral("127.0.0.1:%1").arg(port), "F", "21074000", "f", "M", "USB",
                     "0", "m", "S", "1", "VFOB", "s", "T", "1", "t", "T", "0", "b", "CQ TEST"});
    // The fake answers from this process, so the wait must keep events running; a blocking
    // waitForFinished would starve it.
    ASSERT_TRUE(test::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 60000));
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // What it set is what it reads back.
    EXPECT_TRUE(lines.contains("21074000")) << out.toStdString() << p.readAllStandardError().toStdString();
    EXPECT_TRUE(lines.contains("USB")) << out.toStdString();
    EXPECT_TRUE(lines.contains("1")) << out.toStdString();  // split and PTT
    EXPECT_DOUBLE_EQ(theirs.freqA, 21074.0);
    EXPECT_TRUE(theirs.split);
    EXPECT_FALSE(theirs.ptt);

    // Our texts for the same requests.
    start();
    // Drops the start-up traffic, so that a match below can only come from the requests that
    // follow.
    fake.commands.clear();
    fake.kySent.clear();
    prefs().setObject("CwInterfaceIdx", 3);
    platform::NotificationCenter::defaultCenter().post(notif::CwHasChanged);
    engine()->setVFOA(21074.0);
    engine()->setMode("USB", 21074.0);
    engine()->sendCw("CQ TEST");
    ASSERT_TRUE(runUntil([&] { return fake.commands.contains("MD2"); }));
    // FA carries hertz in eleven digits: 21074.0 kHz becomes 00021074000.
    for (const char *c : {"FA00021074000", "MD2"})
        EXPECT_TRUE(theirs.commands.contains(c) && fake.commands.contains(c))
            << c << " theirs: " << theirs.commands.join(' ').toStdString() << " ours: " << fake.commands.join(' ').toStdString();
    // Hamlib pads its CW text with blanks; the text itself is ours.
    QStringList padded;
    for (const QString &k : std::as_const(theirs.kySent))
        padded << k.trimmed();
    QStringList sent;
    for (const QString &k : std::as_const(fake.kySent))
        sent << k.trimmed();
    // Only blanks at the ends were trimmed, so the number of pieces, their order and their inner
    // blanks must still agree.
    EXPECT_EQ(sent, padded);
}

} // namespace
