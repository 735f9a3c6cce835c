// The running program's RadioInfo broadcast as a fake IC-7300 on a serial
// link is tuned: a step of 10 Hz or less from the frequency last broadcast
// sends nothing and leaves the periodic broadcast where it was, whichever
// frequency the step starts from; a bigger step goes out at once.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>

#include "AppFakes.h"
#include "app/AppDelegate.h"
#include "app/Documents.h"
#include "app/ui/WinMain_Controller.h"
#include "network/WsjtxDatagrams.h"
#include "platform/SerialPortManager.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"

using namespace tvk;
using test::waitUntil;

namespace {

class RadioInfoRoads : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::clearDefaults();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("radioinfo.tavl");
        QString error;
        ASSERT_TRUE(app::createLogbookFromTemplate(path, &error)) << error.toStdString();
        link = dir.filePath("ic7300");
        ASSERT_TRUE(radio.servePty(link));
        platform::SerialPortManager::shared().watchPath(link);
        auto &d = platform::UserDefaults::standard();
        d.setBool("TrxUseCat", true);
        d.setString("TrxManufacturer", "Icom");
        d.setString("TrxName", "IC-7300");
        d.setInteger("TrxInterfaceIndex", 0);
        d.setString("TrxSerialPort", link);
        d.setInteger("IcomAddress", 0x94);
        d.setBool("UdbN1mmRadioEnable", true);
        d.setString("UdpN1mmRadioHost", "127.0.0.1");
        d.setInteger("UdpN1mmRadioPort", radioInfo.port());
    }
    void TearDown() override
    {
        delegate.reset();
        platform::SerialPortManager::shared().unwatchPath(link);
        test::clearDefaults();
    }
    void launch()
    {
        platform::SerialPortManager::shared().poll();
        window = &test::launchLoggingWindow(delegate, path, [](app::WinMain_Controller &w) {
            w.askYes = [](const QString &, const QString &) { return true; };
            w.showAlert = [](const QString &, const QString &) {};
        });
    }
    // The Freq element of every radio-1 RadioInfo received, from the n-th datagram on.
    QStringList frequencies(qsizetype from = 0) const
    {
        QStringList out;
        for (const QByteArray &d : radioInfo.received.mid(from)) {
            if (!d.contains("<RadioNr>1</RadioNr>"))
                continue;
            const qsizetype at = d.indexOf("<Freq>") + 6, end = d.indexOf("</Freq>");
            if (at >= 6 && end > at)
                out << QString::fromLatin1(d.mid(at, end - at));
        }
        return out;
    }
    // The radio tuned and the logging window seen following it.
    void tune(double kHz, const QString &shown)
    {
        radio.freqA = kHz;
        ASSERT_TRUE(waitUntil([&] { return window->textFrequency->text() == shown; }, 20000))
            << "the window shows " << window->textFrequency->text().toStdString() << ", not " << shown.toStdString();
    }

    QTemporaryDir dir;
    QString path, link;
    test::FakeCivRadio radio{0x94};
    test::DatagramPeer radioInfo;
    std::unique_ptr<app::AppDelegate> delegate;
    app::WinMain_Controller *window = nullptr;
};

} // namespace

TEST_F(RadioInfoRoads, aStepOfTenHertzOrLessSendsNothing)
{
    radio.freqA = 14074.0;
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(waitUntil([&] { return frequencies().contains("1407400"); }, 20000)) << "no RadioInfo at 14074 kHz";

    struct Step {
        double kHz;
        QString shown;  // as the logging window writes it
        QString broadcast;  // Freq of the RadioInfo broadcasts that follow
        bool atOnce;  // one is sent for the step itself
    };
    const Step steps[] = {
        {14074.01, "14,074.01", "1407400", false},  // 10 Hz: the broadcast stays
        {14074.02, "14,074.02", "1407402", true},   // 20 Hz from what was broadcast
        {14074.03, "14,074.03", "1407402", false},  // 10 Hz again, from a frequency that is not a whole kHz
        {14074.0, "14,074.0", "1407400", true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.shown.toStdString());
        // The broadcast may leave before the window shows the step.
        const qsizetype before = radioInfo.received.size();
        ASSERT_NO_FATAL_FAILURE(tune(s.kHz, s.shown));
        const qsizetype after = radioInfo.received.size();
        if (s.atOnce) {
            // Well before the next periodic one (every 5 s).
            EXPECT_TRUE(waitUntil([&] { return frequencies(before).contains(s.broadcast); }, 2500))
                << frequencies(before).join(' ').toStdString();
        } else {
            // Nothing for the step; the periodic one keeps what was broadcast before.
            ASSERT_TRUE(waitUntil([&] { return !frequencies(after).isEmpty(); }, 12000)) << "no RadioInfo";
            for (const QString &f : frequencies(before))
                EXPECT_EQ(f.toStdString(), s.broadcast.toStdString());
        }
    }
}
