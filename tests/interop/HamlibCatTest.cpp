// Hamlib (an independent CAT implementation) against our fakes and drivers.
// rigctl drives each fake radio and reads it back, which shows the fake
// answers as the radio would; the commands rigctl and our driver send to set
// frequency, mode and PTT are then compared, the known differences listed.
// Also the rigctld/rigctlcom chain: Hamlib's TS-2000 emulation in front of
// its dummy radio, driven by our Kenwood driver over a socat pair.
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "RigTestSupport.h"
#include "common/OneDxSpotClass.h"
#include "support/TestSupport.h"
#include "support/radio/FakeRadios.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;
using test::waitUntil;

namespace {

// The commands (as the fake names them) that changed its frequency, mode and PTT.
struct HamlibWire {
    QString frequency, mode, pttOn, pttOff;
};

class HamlibCommandWatch : public QObject {
public:
    explicit HamlibCommandWatch(test::FakeRadio &fake) : m_fake(fake), m_state(state())
    {
        connect(&fake, &test::FakeRadio::commandReceived, this, [this](const QString &c) { m_last = c; });
        connect(&fake, &test::FakeRadio::stateChanged, this, [this] { changed(); });
    }
    HamlibWire wire;

private:
    QJsonObject state() const { return QJsonDocument::fromJson(m_fake.stateJson().toUtf8()).object(); }
    void changed()
    {
        const QJsonObject now = state();
        if (now["freqA"] != m_state["freqA"])
            wire.frequency = m_last;
        if (now["mode"] != m_state["mode"])
            wire.mode = m_last;
        if (now["ptt"] != m_state["ptt"])
            (now["ptt"].toBool() ? wire.pttOn : wire.pttOff) = m_last;
        m_state = now;
    }
    test::FakeRadio &m_fake;
    QJsonObject m_state;
    QString m_last;
};

// Runs a Hamlib program to its end while the fakes in this process answer.
QString runHamlib(const QString &program, const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    if (!waitUntil([&] { return p.state() == QProcess::NotRunning; }, timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Hamlib's daemon cannot report a port the system chose.
quint16 hamlibFreePort() { return test::freePort(); }

class HamlibCatTest : public rigtest::FakeRadioLinkTest {
protected:
    void SetUp() override
    {
        FakeRadioLinkTest::SetUp();
        rigctl = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
        if (rigctl.isEmpty())
            GTEST_SKIP() << "skipped: rigctl (libhamlib-utils) not found";
    }
    QString rigctl;
};

struct HamlibCase {
    const char *protocol;
    int hamlibModel;
    int speed;
    const char *model, *maker;
};

// Where rigctl's command differs from ours: the radio takes both.
struct HamlibDifference {
    const char *protocol, *what, *hamlib;
};

} // namespace

TEST_F(HamlibCatTest, rigctlDrivesEachFakeAndSendsTheCommandsOurDriversSend)
{
    const HamlibCase cases[] = {
        {"civ", 3073, 115200, "IC-7300", "Icom"},  {"kenwood", 2014, 9600, "TS-2000", "Kenwood"},
        {"k3", 2029, 38400, "K3", "Elecraft"},     {"ft991", 1035, 38400, "FT-991", "Yaesu"},
        {"ft857", 1022, 9600, "FT-857D", "Yaesu"}, {"ft847", 1001, 57600, "FT-847", "Yaesu"},
        {"orion", 16008, 57600, "Orion", "Ten-Tec"}, {"omni7", 16011, 57600, "Omni VII", "Ten-Tec"},
        {"ft950", 1028, 38400, "FT-950", "Yaesu"}, {"ftdx101", 1040, 38400, "FTdx101", "Yaesu"},
        {"ft891", 1036, 38400, "FT-891", "Yaesu"}, {"ft920", 1014, 4800, "FT-920", "Yaesu"},
        {"ft1000d", 1003, 4800, "FT-1000D", "Yaesu"},
    };
    const HamlibDifference differences[] = {
        // For the IC-7300 Hamlib uses the newer commands for the selected VFO
        // (frequency 25 00, mode with data mode and filter 26 00); we use 05
        // and 06, which every Icom takes.
        {"civ", "frequency", "25 00 00 50 02 07 00"},
        {"civ", "mode", "26 00 03 00 01"},
        // Hamlib keys a TS-2000 with "TX;", we with "TX0;" (transmit from the microphone input).
        {"kenwood", "pttOn", "TX"},
        // Hamlib sends the PTT-off opcode with 01 in the fourth byte; the radio reads only the opcode.
        {"ft847", "pttOff", "00 00 00 01 88"},
        // Our mode tables pick the FT-920's CW-LSB and the FT-1000D's narrow
        // CW (03); Hamlib the FT-920's CW-USB and the FT-1000D's wide CW (02).
        {"ft920", "mode", "00 00 00 02 0C"},
        {"ft1000d", "mode", "00 00 00 02 0C"},
        // The Orion takes any number of digits; we always send eight.
        {"orion", "frequency", "*AF7025000"},
        // We set receive and transmit mode to the Omni VII's "5" for CW as our
        // mode table has it; Hamlib reads "3" as CW and keeps the transmit mode.
        {"omni7", "mode", "2A 4D 33 31"},
        // The second PTT byte: Hamlib 01, we 00.
        {"omni7", "pttOn", "2A 54 04 01"},
        {"omni7", "pttOff", "2A 54 00 01"},
    };
    for (const HamlibCase &c : cases) {
        SCOPED_TRACE(c.protocol);
        const QString protocol = QString::fromLatin1(c.protocol);
        // Hamlib's turn.
        std::unique_ptr<test::FakeRadio> theirs = test::makeFakeRadio(protocol, {});
        ASSERT_TRUE(theirs && theirs->servePty());
        HamlibCommandWatch hamlib(*theirs);
        const QString out =
            runHamlib(rigctl, {"-m", QString::number(c.hamlibModel), "-r", theirs->slavePath(), "-s",
                               QString::number(c.speed), "F", "7025000", "M", "CW", "0", "T", "1", "t", "T", "0", "f",
                               "m", "t"});
        // Answers only: rigctl also writes its warnings to standard output.
        const QStringList lines =
            out.split(u'\n', Qt::SkipEmptyParts).filter(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")));
        ASSERT_GE(lines.size(), 5) << out.toStdString();
        EXPECT_EQ(lines.at(2).toStdString(), "CW") << theirs->commands.join(u' ').toStdString();
        EXPECT_EQ(lines.first(), "1") << "keyed, as read back";
        EXPECT_EQ(lines.at(1), "7025000");
        EXPECT_EQ(lines.last(), "0") << "unkeyed again";

        // Ours.
        std::unique_ptr<test::FakeRadio> mine = test::makeFakeRadio(protocol, {});
        HamlibCommandWatch ours(*mine);
        startOn(*mine, c.model, c.maker, {{"IcomAddress", 0x94}});
        auto *driver = dynamic_cast<CatDriver *>(controller->usedTrx());
        ASSERT_NE(driver, nullptr);
        driver->setVFOA(7025.0);
        EXPECT_TRUE(runUntil([&] { return !ours.wire.frequency.isEmpty(); }));
        driver->setMode(QStringLiteral("CW"), 7025.0);
        EXPECT_TRUE(runUntil([&] { return !ours.wire.mode.isEmpty(); }));
        controller->switchPttFromCmdr(true);
        EXPECT_TRUE(runUntil([&] { return !ours.wire.pttOn.isEmpty(); }));
        controller->switchPttFromCmdr(false);
        EXPECT_TRUE(runUntil([&] { return !ours.wire.pttOff.isEmpty(); }));
        controller.reset();

        const std::pair<const char *, QString HamlibWire::*> fields[] = {
            {"frequency", &HamlibWire::frequency}, {"mode", &HamlibWire::mode},
            {"pttOn", &HamlibWire::pttOn},         {"pttOff", &HamlibWire::pttOff}};
        for (const auto &[what, field] : fields) {
            QString expected = ours.wire.*field;
            for (const HamlibDifference &d : differences)
                if (protocol == QLatin1String(d.protocol) && qstrcmp(what, d.what) == 0)
                    expected = QString::fromLatin1(d.hamlib);
            EXPECT_EQ((hamlib.wire.*field).toStdString(), expected.toStdString())
                << what << ": ours " << (ours.wire.*field).toStdString();
        }
    }
}

TEST_F(HamlibCatTest, kenwoodDriverBehindHamlibsTs2000Emulation)
{
    const QString rigctld = QStandardPaths::findExecutable(QStringLiteral("rigctld"));
    const QString rigctlcom = QStandardPaths::findExecutable(QStringLiteral("rigctlcom"));
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (rigctld.isEmpty() || rigctlcom.isEmpty() || socat.isEmpty())
        GTEST_SKIP() << "skipped: rigctld, rigctlcom or socat not found";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString radioEnd = dir.filePath("radio"), programEnd = dir.filePath("program");

    const quint16 port = hamlibFreePort();
    QProcess daemon, pair, emulation;
    daemon.start(rigctld, {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(port)});
    pair.start(socat, {"pty,raw,echo=0,link=" + radioEnd, "pty,raw,echo=0,link=" + programEnd});
    const auto stop = qScopeGuard([&] {
        for (QProcess *p : {&emulation, &pair, &daemon}) {
            p->terminate();
            p->waitForFinished(2000);
        }
    });
    ASSERT_TRUE(waitUntil([&] {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        return s.waitForConnected(100) && QFile::exists(radioEnd) && QFile::exists(programEnd);
    }));
    const QString hamlibAddress = QStringLiteral("127.0.0.1:%1").arg(port);
    emulation.start(rigctlcom, {"-m", "2", "-r", hamlibAddress, "-R", radioEnd, "-S", "9600"});
    ASSERT_TRUE(emulation.waitForStarted());

    // Hamlib 4.5.4's emulation fails on "IF;", which our driver sends first: it
    // indexes a table with the passband width (15000 Hz for the dummy's FM), so
    // it crashes reading past its stack or, with a large enough environment
    // above the stack, goes on to ask for the PTT, which rigctld's dummy does
    // not report, and answers nothing. Checked before judging our side, with no
    // guess from a time: an answer to "ID;" shows it reads its link (it drops
    // what came before; asked again while unanswered), then "IF;FA;" goes once:
    // it takes commands in turn, so "FA" answered first means "IF;" went unanswered.
    {
        const int fd = ::open(QFile::encodeName(programEnd).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        const auto closeProbe = qScopeGuard([fd] { ::close(fd); });
        QByteArray received;
        // The whole answers, each without its ";".
        const auto answers = [&] {
            char buf[256];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
                received.append(buf, int(n));
            QList<QByteArray> whole = received.split(';');
            whole.removeLast();
            return whole;
        };
        QElapsedTimer sinceAsked;
        const bool reading = waitUntil(
            [&] {
                if (emulation.state() == QProcess::NotRunning || !answers().isEmpty())
                    return true;
                if (!sinceAsked.isValid() || sinceAsked.elapsed() > 2000) {
                    if (::write(fd, "ID;", 3) != 3)
                        return false;
                    sinceAsked.start();
                }
                return false;
            },
            test::kPeerDeadlineMs);
        ASSERT_TRUE(reading) << "rigctlcom neither answered \"ID;\" nor ended";
        ASSERT_EQ(emulation.state(), QProcess::Running)
            << "rigctlcom ended before its link was read: " << emulation.readAllStandardError().constData();

        const qsizetype before = answers().size();
        ASSERT_EQ(::write(fd, "IF;FA;", 6), 6);
        // Answers to "ID;" asked more than once may still come before these.
        QList<QByteArray> toProbe;
        const bool decided = waitUntil(
            [&] {
                if (emulation.state() == QProcess::NotRunning)
                    return true;
                toProbe.clear();
                for (const QByteArray &a : answers().mid(before))
                    if (!a.startsWith("ID"))
                        toProbe.append(a);
                // Both, so that no answer is left for our driver to read.
                return (!toProbe.isEmpty() && toProbe.first().startsWith("FA")) || toProbe.size() >= 2;
            },
            test::kPeerDeadlineMs);
        ASSERT_TRUE(decided) << "rigctlcom neither answered \"IF;FA;\" nor ended: " << received.constData();
        if (emulation.state() == QProcess::NotRunning)
            GTEST_SKIP() << "skipped: this rigctlcom ends on \"IF;\" (Hamlib 4.5.4 fault)";
        if (toProbe.first().startsWith("FA"))
            GTEST_SKIP() << "skipped: this rigctlcom reads \"IF;\" and answers nothing (Hamlib 4.5.4 fault)";
        if (!toProbe.first().startsWith("IF"))
            GTEST_SKIP() << "skipped: this rigctlcom answers \"IF;\" with " << toProbe.first().constData();
    }

    NotificationLog log({notif::NewFrequencyFromTrx});
    setRadio(1, {{"TrxName", "TS-2000"}, {"TrxManufacturer", "Kenwood"}, {"TrxInterfaceIndex", 0},
                 {"TrxSerialPort", programEnd}, {"TrxPttForFldigiIdx", 1}});
    // Real programs on the other end: the driver runs on the real clock, so
    // that its waits for answers last as long as the programs may need.
    controller = std::make_unique<TrcvrMaster>(Scheduler::system(), &ports, &sleep);
    controller->setTrxNumber(1);
    controller->setIsActiveTrx(true);
    controller->setup();
    ASSERT_TRUE(controller->linkIsOpen());
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(145000.0); },
                          test::kPeerDeadlineMs))
        << "the dummy radio's frequency through the emulation";

    tuneTo(14025.0, "CW");
    QStringList read;
    EXPECT_TRUE(waitUntil(
        [&] {
            read = runHamlib(rigctl, {"-m", "2", "-r", hamlibAddress, "f", "m"}).split(u'\n');
            return read.value(0) == QLatin1String("14025000") && read.value(1) == QLatin1String("CW");
        },
        test::kPeerDeadlineMs))
        << qPrintable(read.join(u' '));

    runHamlib(rigctl, {"-m", "2", "-r", hamlibAddress, "F", "7030000"});
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(7030.0); },
                          test::kPeerDeadlineMs))
        << "our poll sees the change another program made";
    controller.reset();
}
