// Hamlib's rigctl drives the Elecraft fake in each profile (K3, KX3, KX2)
// and reads frequency, mode, split and PTT back, which shows the fake answers
// as the radio would; the FA, MD and KY texts rigctl writes are then compared
// with the ones our engine writes for the same requests. The fake's own
// behaviours the engine relies on (auto-information reports, the text
// buffer's flow, decoded text with ";", the P3 capture) are checked here too.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "K3TestPrinters.h"
#include "rig/core/RigTestSupport.h"
#include "rig/elecraft/K3Engine.h"
#include "support/TestSupport.h"
#include "support/radio/FakeElecraftRadio.h"

namespace tvk::rig::elecraft {
namespace {

using test::FakeElecraftRadio;

QString runRigctl(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!test::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 60000)) {
        p.kill();
        p.waitForFinished(2000);
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

class K3HamlibTest : public rigtest::FakeRadioLinkTest {
protected:
    void SetUp() override
    {
        FakeRadioLinkTest::SetUp();
        installElecraftEngine();
        rigctl = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
    }
    QString rigctl;
};

TEST_F(K3HamlibTest, rigctlReadsBackWhatItSetAndWritesTheTextsWeWrite)
{
    if (rigctl.isEmpty())
        GTEST_SKIP() << "skipped: rigctl (libhamlib-utils) not found";
    struct Case {
        const char *model;
        int hamlibModel;
        FakeElecraftRadio::Model profile;
    };
    for (const Case &c : {Case{"K3", 2029, FakeElecraftRadio::Model::K3}, Case{"KX3", 2045, FakeElecraftRadio::Model::KX3},
                          Case{"KX2", 2044, FakeElecraftRadio::Model::KX2}}) {
        SCOPED_TRACE(c.model);
        FakeElecraftRadio theirs(c.profile);
        ASSERT_TRUE(theirs.servePty());
        const QString out = runRigctl(rigctl, {"-m", QString::number(c.hamlibModel), "-r", theirs.slavePath(), "-s",
                                               "38400", "F", "14025000", "f", "M", "CW", "0", "m", "S", "1", "VFOB",
                                               "s", "T", "1", "t", "T", "0", "t", "b", "CQ TEST"});
        const QStringList lines =
            out.split(u'\n', Qt::SkipEmptyParts).filter(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")));
        ASSERT_GE(lines.size(), 7) << out.toStdString() << "\n" << theirs.commands.join(u'|').toStdString();
        EXPECT_EQ(lines.at(0), "14025000");
        EXPECT_EQ(lines.at(1), "CW");
        EXPECT_EQ(lines.at(3), "1") << "split";
        EXPECT_EQ(lines.at(4), "VFOB");
        EXPECT_EQ(lines.at(5), "1") << "keyed";
        EXPECT_EQ(lines.at(6), "0") << "unkeyed";
        EXPECT_TRUE(theirs.split);
        EXPECT_FALSE(theirs.ptt);
        EXPECT_DOUBLE_EQ(theirs.freqA, 14025.0);

        // Our engine, asked the same, writes the same texts.
        ManualScheduler clock;
        prefs().setInteger("CwInterfaceIdx", 3);
        auto ours = makeK3Engine(QLatin1String(c.model), 1, clock);
        QStringList written;
        ours->setWriter([&written](const QByteArray &b) {
            for (const QByteArray &piece : b.split(';'))
                if (!piece.isEmpty())
                    written << QString::fromLatin1(piece);
        });
        ours->setIsActiveTrx(true);
        ours->setVFOA(14025);
        ours->setMode("CW", 14025);
        ours->sendCw("CQ TEST");
        for (const QString &text : {QStringLiteral("FA00014025000"), QStringLiteral("MD3"), QStringLiteral("KY CQ TEST")}) {
            EXPECT_TRUE(theirs.commands.contains(text)) << "rigctl: " << theirs.commands.join(u'|').toStdString();
            EXPECT_TRUE(written.contains(text)) << "ours: " << written.join(u'|').toStdString();
        }
    }
}

TEST_F(K3HamlibTest, theFakeReportsKeepsItsTextBufferAndSendsItsScreen)
{
    FakeElecraftRadio radio(FakeElecraftRadio::Model::KX3);
    radio.charsPerTick = 100;
    radio.decodedText = "CQ;DE";
    radio.strayByteBeforeBitmap = true;
    startOn(radio, "KX3-Ctrl", "Elecraft", {{"CwInterfaceIdx", 3}}, "RVR");
    auto *engine = driverAs<K3Engine>();
    ASSERT_NE(engine, nullptr);
    rigtest::NotificationLog log({notif::CwFromTrx, notif::NewFrequencyFromTrx});
    // AI2: a dial turn and a set frequency come back unasked.
    radio.turnDial(7012.5);
    EXPECT_TRUE(runUntil([&] { return engine->state().qrgA == 7012.5; }));
    engine->setVFOA(7030);
    EXPECT_TRUE(runUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(7030.0); }));
    // The text buffer: sent at the radio's pace, all of it, in order.
    engine->sendCw("CQ CQ DE KX3 KX3 TEST");
    EXPECT_TRUE(runUntil([&] { return radio.cwSent == "CQ CQ DE KX3 KX3 TEST"; }, 8000)) << radio.cwSent.toStdString();
    // Decoded text with a ";" arrives whole.
    engine->sendText("TB;");
    EXPECT_TRUE(runUntil([&] { return log.values(notif::CwFromTrx).size() >= 2; }));
    QString decoded;
    for (const QVariant &v : log.values(notif::CwFromTrx))
        decoded += v.toString();
    EXPECT_EQ(decoded, "CQ;DE");
    // The P3 screen after one stray byte.
    QByteArray bitmap;
    QObject::connect(engine, &K3Engine::p3ImageCaptured, [&bitmap](const QByteArray &b, const QString &) { bitmap = b; });
    engine->startP3Capture();
    EXPECT_TRUE(runUntil([&] { return !engine->downloadInProgress(); }, 8000));
    EXPECT_EQ(bitmap, FakeElecraftRadio::p3Screen());
    EXPECT_TRUE(radio.commands.contains("AI2"));
    // The model's A-to-B switch.
    engine->setSplitOn();
    EXPECT_TRUE(runUntil([&] { return radio.split && radio.freqB == radio.freqA; }));
}

} // namespace
} // namespace tvk::rig::elecraft
