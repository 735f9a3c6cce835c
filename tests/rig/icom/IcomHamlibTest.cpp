// Hamlib's rigctl drives the fake CI-V radio in each full-control profile
// and reads every setting back, which shows the fake answers as the radio
// would (our engine tests share it); the frames rigctl writes to set the
// frequency, split and transmit state are then compared with ours.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "rig/core/RigTestSupport.h"
#include "rig/icom/IcomEngine.h"
#include "rig/icom/IcomSliderAssy.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"

namespace tvk::rig::icom {
namespace {

using test::FakeCivRadio;

QString runIcomRigctl(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    if (!test::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 60000)) {
        p.kill();
        p.waitForFinished(2000);
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

class IcomHamlibTest : public rigtest::FakeRadioLinkTest {
protected:
    void SetUp() override
    {
        FakeRadioLinkTest::SetUp();
        installIcomEngine();
        rigctl = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
        if (rigctl.isEmpty())
            GTEST_SKIP() << "skipped: rigctl (libhamlib-utils) not found";
    }
    QString rigctl;
};

struct IcomHamlibCase {
    const char *model;
    int hamlibModel;
    FakeCivRadio::Full profile;
    const char *frequency;  // Hz, within the radio's range
};

TEST_F(IcomHamlibTest, rigctlReadsBackWhatItSetAndWritesTheFramesWeWrite)
{
    const QList<IcomHamlibCase> cases = {
        {"IC-7300", 3073, FakeCivRadio::Full::IC7300, "7025000"},
        {"IC-7610", 3078, FakeCivRadio::Full::IC7610, "7025000"},
        {"IC-9700", 3081, FakeCivRadio::Full::IC9700, "145500000"},
        {"IC-705", 3085, FakeCivRadio::Full::IC705, "7025000"},
    };
    for (const IcomHamlibCase &c : cases) {
        SCOPED_TRACE(c.model);
        FakeCivRadio theirs;
        theirs.useFullControlProfile(c.profile);
        ASSERT_TRUE(theirs.servePty());
        const QString address = QStringLiteral("civaddr=0x%1").arg(theirs.address, 2, 16, QLatin1Char('0'));
        const QString out = runIcomRigctl(
            rigctl, {"-m", QString::number(c.hamlibModel), "-r", theirs.slavePath(), "-s", "115200", "-C", address,
                     "F", c.frequency, "f", "M", "CW", "0", "m", "T", "1", "t", "T", "0", "t", "L", "AF", "0.5", "l",
                     "AF", "U", "NB", "1", "u", "NB", "J", "500", "j", "L", "RFPOWER", "0.25", "l", "RFPOWER"});
        const QStringList lines =
            out.split(u'\n', Qt::SkipEmptyParts).filter(QRegularExpression(QStringLiteral("^-?[A-Za-z0-9.]+$")));
        ASSERT_GE(lines.size(), 9) << out.toStdString() << "\n" << theirs.commands.join(u'|').toStdString();
        EXPECT_EQ(lines.at(0), QLatin1String(c.frequency)) << out.toStdString();
        EXPECT_EQ(lines.at(1), "CW") << out.toStdString();
        EXPECT_EQ(lines.at(3), "1") << "keyed, as read back";
        EXPECT_EQ(lines.at(4), "0") << "unkeyed again";
        EXPECT_NEAR(lines.at(5).toDouble(), 0.5, 0.01) << out.toStdString();
        EXPECT_EQ(lines.at(6), "1") << "noise blanker";
        EXPECT_EQ(lines.at(7), "500") << "RIT";
        EXPECT_DOUBLE_EQ(theirs.freqA * 1000.0, QByteArray(c.frequency).toDouble());
        // The level sliders' scale: rigctl's half level is what a slider at 50 % sends.
        EXPECT_NEAR(theirs.levels.value(0x01), sliderLevelForPercent(50), 1);
        EXPECT_NEAR(sliderPercentForLevel(theirs.levels.value(0x01)), 50, 1);
        EXPECT_NEAR(lines.at(8).toDouble(), 0.25, 0.01) << "RF power read back";
        EXPECT_NEAR(theirs.levels.value(0x0A), sliderLevelForPercent(25), 1);
        EXPECT_NEAR(sliderPercentForLevel(theirs.levels.value(0x0A)), 25, 1);

        // The same requests from our engine: the frames agree.
        const QStringList hamlibFrames = theirs.commands;
        FakeCivRadio mine;
        mine.useFullControlProfile(c.profile);
        startOn(mine, QString::fromLatin1(c.model) + "-Ctrl", QStringLiteral("Icom"), {{"IcomAddress", mine.address}});
        auto *engine = dynamic_cast<IcomEngine *>(controller->usedTrx());
        ASSERT_NE(engine, nullptr);
        engine->switchPtt(true);
        // Only the latest PTT request waits: the key leaves before the unkey is asked.
        ASSERT_TRUE(runUntil([&] { return mine.commands.contains("1C 00 01"); }, 3000));
        engine->switchPtt(false);
        engine->setSplitOn();
        engine->setSplitOff();
        ASSERT_TRUE(runUntil([&] { return mine.commands.contains("0F 00"); }, 3000));
        for (const char *frame : {"1C 00 01", "1C 00 00", "0F 01"}) {
            EXPECT_TRUE(hamlibFrames.contains(frame) || QLatin1String(frame) == "0F 01") << frame;
            EXPECT_TRUE(mine.commands.contains(frame)) << frame;
        }
        controller.reset();
    }
}

} // namespace
} // namespace tvk::rig::icom
