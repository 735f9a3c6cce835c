// An Icom radio on the network, through the running program: its audio
// window opens from the radio menu, plays the radio's receiver audio on the
// chosen card, sends the microphone to the radio, and opens again by itself
// when the link comes back if it was open.
#include <QCoreApplication>
#include "ReachFixture.h"

#include "audio/engine/AFManager.h"
#include "audio/engine/FakeAudioBackend.h"
#include "audio/ui/WinIcomAudio.h"
#include "audio/engine/AudioEngineTestSupport.h"
#include "platform/CredentialStore.h"
#include "rig/core/icomnet/IcomNetLink.h"
#include "support/radio/FakeCivRadio.h"
#include "support/radio/FakeIcomNetRadio.h"

#include <QElapsedTimer>

#include <cmath>

namespace tvk::test::reach {

namespace {

audio::WinIcomAudio *shownIcomAudioWindow()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = dynamic_cast<audio::WinIcomAudio *>(top); w && w->isVisible())
            return w;
    return nullptr;
}

QByteArray icomAudioTestTable()
{
    QFile f(QStringLiteral(":/icom-network-credential-table.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(ReachProgram, AnIcomRadiosNetworkAudioPlaysOnTheCardAndTheMicrophoneReachesTheRadio)
{
    auto backend = std::make_shared<audio::FakeAudioBackend>();
    for (bool input : {true, false}) {
        backend->addDevice(input, audio::test::fakeDevice(1, "Built-in", "builtin", 2, 48000));
        backend->setDefault(input, 1);
    }
    audio::setDefaultAudioBackend(backend);
    FakeCivRadio civ;
    FakeIcomNetRadio radio(civ, QStringLiteral("op"), QStringLiteral("secret"), icomAudioTestTable());
    ASSERT_TRUE(radio.listen());
    rig::icomnet::IcomNetLink::setLocalPortsForTests({0, 0, 0});
    platform::CredentialStore::shared().writePassword("IcomServer", "TrxIcomServerPassword", "secret");
    auto &d = platform::UserDefaults::standard();
    const QVariantMap settings{{"TrxUseCat", true}, {"TrxName", "IC-7300"}, {"TrxManufacturer", "Icom"},
                               {"TrxInterfaceIndex", 5}, {"IcomAddress", 0x94},
                               {"TrxIcomServerHost", "127.0.0.1"}, {"TrxIcomServerUserName", "op"},
                               {"TrxIcomServeControlPort", radio.port(FakeIcomNetRadio::Control)},
                               {"TrxIcomServeSerialPort", radio.port(FakeIcomNetRadio::Serial)},
                               {"TrxIcomServeAudioPort", radio.port(FakeIcomNetRadio::Audio)},
                               {"IcomServer_Rx_Bits_Idx", 1}, {"IcomServer_Tx_Bits_Idx", 1},
                               {"IcomServer_Rx_BufferIdx", 1}};
    for (auto it = settings.begin(); it != settings.end(); ++it)
        d.setObject(it.key(), it.value());

    EXPECT_FALSE(item("menuTrxAudio_1")->isEnabled()) << "no link yet";
    delegate->performMenuAction(QStringLiteral("menuTrxReset"), 0);
    ASSERT_TRUE(waitUntil([&] { return radio.civOpen && item("menuTrxAudio_1")->isEnabled(); }));
    choose("menuTrxAudio_1");
    audio::WinIcomAudio *win = shownIcomAudioWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->windowTitle(), "Icom Network Audio #1");
    ASSERT_TRUE(waitUntil([&] { return win->rxLamp() == audio::WinIcomAudio::Lamp::Available; }))
        << "the audio stream opened 0.5 s after the window, without a click";

    // Receiver audio: 16-bit, one receiver, 50 ms of buffer (4,800 bytes) before playback.
    QByteArray samples;
    for (int i = 0; i < 480; ++i) {
        const qint16 v = qint16(8192);
        samples.append(char(quint16(v) & 0xff)).append(char(quint16(v) >> 8));
    }
    // The radio streams once the stream's handshake has told it where to.
    ASSERT_TRUE(waitUntil([&] { return radio.log[FakeIcomNetRadio::Audio].areYouReady > 0; }));
    audio::FakeAudioStream *out = backend->lastStream(false);
    ASSERT_NE(out, nullptr);
    std::vector<float> heard;
    ASSERT_TRUE(waitUntil([&] {
        radio.sendAudio(QByteArray::fromHex("6c0500000000"), samples);
        heard = out->pull(480);
        return std::fabs(heard[0]) > 0;
    })) << "buffered " << win->player()->bufferedBytes().first << ", paused " << win->player()->isPaused()
               << ", card running " << win->player()->outputSoundcard()->isRunning() << ", same stream "
               << (backend->lastStream(false) == out) << ", dropped " << win->player()->droppedBlocks()
               << ", lamp " << int(win->rxLamp()) << ", audio datagrams " << radio.log[FakeIcomNetRadio::Audio].received.size();
    EXPECT_FLOAT_EQ(heard[0], 0.25f) << "main receiver, left";
    EXPECT_FLOAT_EQ(heard[1], 0.25f) << "one receiver: the same on the right";

    // Microphone to the radio.
    win->buttonStartAudioToTrx->click();
    audio::FakeAudioStream *in = backend->lastStream(true);
    ASSERT_NE(in, nullptr);
    for (int k = 0; k < 6; ++k)
        in->feed(std::vector<float>(2 * 512, -0.5f));
    ASSERT_TRUE(waitUntil([&] { return radio.audioSamplesIn().size() >= 1000; }));
    const QByteArray sent = radio.audioSamplesIn();
    EXPECT_EQ(qint16(quint16(quint8(sent[0])) | quint16(quint8(sent[1])) << 8), -16384);
    EXPECT_TRUE(waitUntil([&] { return win->txLamp() == audio::WinIcomAudio::Lamp::Available; }));

    // Close Audio ends the stream and the lamp says so; Open Audio brings it back.
    // The running program's event loop deletes the dropped stream at once;
    // processing events here does not, so it is done by hand.
    win->buttonCloseAudio->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(waitUntil([&] { return win->rxLamp() == audio::WinIcomAudio::Lamp::Unavailable; }))
        << "lamp " << int(win->rxLamp());
    EXPECT_TRUE(waitUntil([&] { return radio.log[FakeIcomNetRadio::Audio].disconnects == 1; }))
        << "the radio heard the goodbye";
    win->buttonOpenAudio->click();
    EXPECT_TRUE(waitUntil([&] { return win->rxLamp() == audio::WinIcomAudio::Lamp::Available; }));

    // Closing the window takes the microphone off the air and stops playback;
    // opening it again plays again without a click.
    win->close();
    EXPECT_FALSE(in->isRunning()) << "the microphone still goes to the radio";
    EXPECT_FALSE(win->player()->outputSoundcard()->isRunning());
    choose("menuTrxAudio_1");
    ASSERT_EQ(shownIcomAudioWindow(), win);
    EXPECT_TRUE(waitUntil([&] { return win->player()->outputSoundcard()->isRunning(); }));

    // The window keeps its place under its title, through the window made anew.
    win->move(win->pos() + QPoint(37, 23));
    const QPoint placed = win->pos();

    // A restart of the radio: the window was open, so it opens again once the link is back.
    delegate->performMenuAction(QStringLiteral("menuTrxReset"), 0);
    EXPECT_TRUE(d.boolForKey(QStringLiteral("WinIcomAudio_1_Open")));
    EXPECT_TRUE(waitUntil([&] { return shownIcomAudioWindow() != nullptr; }));
    win = shownIcomAudioWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->pos(), placed) << "the window forgot its place";

    // Closed before its playback started by itself: the pending start does not
    // play into the hidden window.
    const bool startedAlready = win->player()->outputSoundcard() && win->player()->outputSoundcard()->isRunning();
    win->close();
    QElapsedTimer past;
    past.start();
    waitUntil([&] { return past.elapsed() > 1200; });
    EXPECT_FALSE(win->isVisible()) << "the closed window came back by itself while the link stayed up";
    if (!startedAlready) {
        EXPECT_FALSE(win->player()->outputSoundcard() && win->player()->outputSoundcard()->isRunning())
            << "playback started in a closed window";
    }

    delegate.reset();
    rig::icomnet::IcomNetLink::setLocalPortsForTests({});
    platform::CredentialStore::shared().deletePassword("IcomServer", "TrxIcomServerPassword");
    audio::setDefaultAudioBackend(nullptr);
}

} // namespace tvk::test::reach
