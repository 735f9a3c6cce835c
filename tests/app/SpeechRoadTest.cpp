// Spots announced by voice, through the program as it is wired, with the
// system's speech synthesizer where one is installed (Qt's flite engine),
// heard on a sound server of the test's own; with the project's fake where
// none is. The road an operator takes: a voice chosen, spots spoken, the
// preferences opened (they list the voices) and saved, more spots, some of
// them at the same moment from two spot helpers.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMutex>
#include <QTemporaryDir>

#include "AppFakes.h"
#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/Documents.h"
#include "audio/engine/AFManager.h"
#include "audio/engine/AudioEngineTestSupport.h"
#include "audio/engine/PulseAudioBackend.h"
#include "cluster/ClusterIntake.h"
#include "cluster/ClusterSpotResolver.h"
#include "cluster/ui/WinDX_Cluster_Controller.h"
#include "common/MyFunctions.h"
#include "logbook/LogModel.h"
#include "logbook/LogModelSpotAnswers.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SpeechVoices.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"
#include "support/TestSupport.h"

using namespace tvk;

namespace {

struct SpeechRoadFake : common::SpeechEngine {
    QMutex lock;
    QStringList spoken;
    QList<Voice> availableVoices() override { return {{"Alex", "en_US", "en_US|Alex"}}; }
    bool useVoice(const QString &, double, double) override { return true; }
    void speak(const QString &text) override
    {
        {
            QMutexLocker g(&lock);
            spoken << text;
        }
        if (didFinishSpeaking)
            didFinishSpeaking();
    }
    void stopSpeaking() override {}
    QStringList said()
    {
        QMutexLocker g(&lock);
        return spoken;
    }
};

// A voice of the system: "kal16" where installed (a 16 kHz voice whose
// texts Qt's flite engine used to drop), else the first one offered.
QString speechRoadVoice()
{
    const auto installed = platform::installedSpeechVoices();
    const QStringList offered = platform::offeredAnnouncementVoices(installed);
    if (offered.contains(QStringLiteral("kal16")))
        return QStringLiteral("kal16");
    return offered.value(0);
}

class SpeechRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::clearDefaults();
        QString why;
        if (!server.start({"sink_name=speakers rate=48000 channels=2 sink_properties=device.description=Speakers"}, &why))
            GTEST_SKIP() << why.toStdString();
        ASSERT_EQ(server.pactl({"set-default-sink", "speakers"}).exitCode, 0);
        // The synthesizer's sound goes to this server (read when it first plays).
        qputenv("PULSE_SERVER", server.address().toUtf8());
        backend = std::make_shared<audio::PulseAudioBackend>(server.address());
        if (!backend->isConnected())
            GTEST_SKIP() << "cannot connect to the private sound server";
        monitors = std::make_unique<audio::AFManager>(backend);
        path = dir.filePath("voice.tavl");
        QString error;
        ASSERT_TRUE(app::createLogbookFromTemplate(path, &error)) << error.toStdString();
        auto &d = platform::UserDefaults::standard();
        d.setString(app::kLogFileKey, path);
        d.setString("HamQthXmlHost", "http://127.0.0.1:1");
        d.setString("ClublogApiBase", "http://127.0.0.1:1");
    }
    void TearDown() override
    {
        cluster::ClusterServices::shared().makeSpeechEngine = nullptr;
        listener.reset();
        delegate.reset();
        monitors.reset();
        qunsetenv("PULSE_SERVER");
        test::clearDefaults();
    }
    void startProgram()
    {
        delegate = std::make_unique<app::AppDelegate>();
        test::quietDelegate(*delegate);
        app::installAreaWindows(*delegate);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    }
    void listen()
    {
        clock.start();
        capture = std::make_shared<audio::test::MonitorCapture>();
        capture->clock = &clock;
        listener = monitors->newInputSoundcard();
        listener->setDelegate(capture);
        ASSERT_NE(listener->selectDeviceName(QStringLiteral("Monitor of Speakers")), nullptr);
        ASSERT_TRUE(listener->start());
    }
    static QString spotLine(const QString &call, double kHz)
    {
        const QString now = QDateTime::currentDateTimeUtc().toString("HHmm");
        return QStringLiteral("DX de W3LPL:     %1  %2       CQ                             %3Z\n")
            .arg(kHz, 0, 'f', 1)
            .arg(call.leftJustified(8), now);
    }

    audio::test::PrivatePulseServer server;
    std::shared_ptr<audio::PulseAudioBackend> backend;
    std::unique_ptr<audio::AFManager> monitors;
    std::unique_ptr<audio::AFInputSoundcard> listener;
    std::shared_ptr<audio::test::MonitorCapture> capture;
    QElapsedTimer clock;
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<app::AppDelegate> delegate;
};

TEST_F(SpeechRoad, SpotsAreHeardAfterEverySavingOfTheVoiceSettings)
{
    // The zone of the first spot, as the country data name it.
    const qint64 zone = reference::DXCCModel().getDXCC(QStringLiteral("LU1ABC")).cq;
    ASSERT_GT(zone, 0);
    const QString zoneText = QStringLiteral("Zone %1  not worked yet.").arg(zone);

    QString voice = speechRoadVoice();
    std::shared_ptr<SpeechRoadFake> fake;
    if (voice.isEmpty()) {
        // No speech engine here: the same road with the project's fake.
        fake = std::make_shared<SpeechRoadFake>();
        cluster::ClusterServices::shared().makeSpeechEngine = [fake] { return fake; };
        voice = QStringLiteral("Alex");
    }
    auto &d = platform::UserDefaults::standard();
    d.setString("DxVoice", voice);
    d.setDouble("DxVoiceSpeed", 180);
    d.setDouble("DxVoiceVolume", 1.0);
    d.setInteger("DxVoiceRepeatIdx", 0);  // every spot
    d.setInteger("CheckDxAlarm_522", 1);  // CQ zone never worked
    // The listener hears the speakers before the program starts, as an
    // operator's ears do.
    listen();
    ASSERT_TRUE(audio::test::waitUntilMonitorHears(server, QStringLiteral("speakers"), *capture, 30000));
    startProgram();
    delegate->performMenuAction("menuWindowTerminal", 0);
    auto *cluster = dynamic_cast<cluster::WinDX_Cluster_Controller *>(delegate->window("winDXclusterController"));
    ASSERT_NE(cluster, nullptr);
    // Spoken: the fake has the texts; the synthesizer's sound came and has
    // ended (a second of quiet).
    const auto heard = [&](int texts, qint64 soundBefore) {
        if (fake)
            return test::waitUntil([&] { return fake->said().size() >= texts; }, 30000);
        return test::waitUntil(
            [&] {
                std::lock_guard g(capture->lock);
                return capture->soundFrames > soundBefore && clock.elapsed() - capture->lastSound > 1000;
            },
            60000);
    };

    const qint64 toneHeard = fake ? 0 : capture->framesWithSound();
    cluster->intake().messageReceived(spotLine("LU1ABC", 14025.0), 1, "node");
    EXPECT_TRUE(heard(1, toneHeard)) << zoneText.toStdString();
    if (fake) {
        EXPECT_EQ(fake->said().first(), zoneText);
    }

    // The preferences open (listing the voices) and are saved with another
    // repeat interval; a spot of another zone follows, and two at once from
    // two spot helpers: the cluster window's and the decodes' (another
    // helper of the program's own speech engine).
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(platform::installedSpeechVoices().isEmpty(), bool(fake));
        d.setInteger("DxVoiceRepeatIdx", round == 0 ? 1 : 0);
        platform::NotificationCenter::defaultCenter().post(notif::DxVoiceChanged);
        const qint64 soundBefore = fake ? 0 : capture->framesWithSound();
        common::MyFunctions decodes;
        decodes.setDx(std::make_shared<cluster::ClusterSpotResolver>());
        decodes.setMyLog(std::make_shared<logbook::LogModelSpotAnswers>(std::make_shared<logbook::LogModel>()));
        decodes.setSpeechEngine(cluster::ClusterServices::shared().speechEngine());
        const int texts = fake ? int(fake->said().size()) : 0;
        cluster->intake().messageReceived(spotLine(round == 0 ? "JA1ABC" : "ZS6ABC", 7010.0), 1, "node");
        common::OneDxSpotClass decode;
        decode.dxCall = round == 0 ? QStringLiteral("VK2ABC") : QStringLiteral("KH6ABC");
        decode.qrg = 14074.0;
        decode.xMode = 2;
        decode.mode = QStringLiteral("FT8");
        decodes.spotFromLocal(decode);
        EXPECT_TRUE(heard(texts + 2, soundBefore)) << "round " << round;
    }
    if (fake) {
        EXPECT_EQ(fake->said().size(), 5);
    }
}

} // namespace
