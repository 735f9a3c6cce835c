/*
 * Builds the window that plays a radio's received audio on a sound card and sends sound card input
 * back to the radio. Received blocks come in through newAudioDataFromTrx and go to the player;
 * input blocks come back from the player through newAudioToTrx and go on to the delegate. The
 * player exists only after windowDidLoad, which changeWinTitleName calls on first use, so most
 * methods check for it. Levels and window position are kept in the user defaults, the levels
 * separately for the second radio.
 */
#include "audio/ui/WinIcomAudio.h"

#include "audio/engine/ui/AudioControls.h"
#include "common/ui/NamedColors.h"
#include "platform/UserDefaults.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMoveEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tvk::audio {

namespace {
// The slider runs 0 … 200 for a gain of 0 … 2; 100 leaves the radio's level as it is.
constexpr int kIcomSliderUnity = 100;

// Green stands for available, red for unavailable and grey for neither. The circle leaves a
// one-pixel margin so that its smoothed outline is not cut off at the edge.
QPixmap icomAudioLampPixmap(WinIcomAudio::Lamp lamp)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = lamp == WinIcomAudio::Lamp::Available     ? QColor(40, 180, 60)
                        : lamp == WinIcomAudio::Lamp::Unavailable ? QColor(210, 40, 40)
                                                                  : QColor(170, 170, 170);
    p.setBrush(fill);
    p.setPen(fill.darker(140));
    p.drawEllipse(1, 1, 12, 12);
    return pm;
}
} // namespace

WinIcomAudio::WinIcomAudio(std::shared_ptr<AudioBackend> backend, QWidget *parent)
    : QWidget(parent, Qt::Window), m_backend(std::move(backend))
{
    setObjectName(QStringLiteral("WinIcomAudio"));
    common::applyWindowBackground(this);
    auto *v = new QVBoxLayout(this);

    auto *rx = new QGroupBox(tr("Radio to computer"));
    auto *g = new QGridLayout(rx);
    popSoundCardOut = new QComboBox;
    popSoundCardOut->setObjectName(QStringLiteral("popSoundCardOut"));
    sliderVolumeOut = new QSlider(Qt::Horizontal);
    sliderVolumeOut->setObjectName(QStringLiteral("sliderVolumeOut"));
    sliderVolumeOutSub = new QSlider(Qt::Horizontal);
    sliderVolumeOutSub->setObjectName(QStringLiteral("sliderVolumeOutSub"));
    // Range and start value are set before the valueChanged connections below, so building the
    // window does not overwrite the stored levels.
    for (QSlider *s : {sliderVolumeOut, sliderVolumeOutSub}) {
        s->setRange(0, 2 * kIcomSliderUnity);
        s->setValue(kIcomSliderUnity);
    }
    imageStatusRx = new QLabel;
    imageStatusRx->setObjectName(QStringLiteral("imageStatusRx"));
    buttonOpenAudio = new QPushButton(tr("Open Audio"));
    buttonOpenAudio->setObjectName(QStringLiteral("buttonOpenAudio"));
    buttonCloseAudio = new QPushButton(tr("Close Audio"));
    buttonCloseAudio->setObjectName(QStringLiteral("buttonCloseAudio"));
    g->addWidget(new QLabel(tr("Output:")), 0, 0);
    g->addWidget(popSoundCardOut, 0, 1, 1, 2);
    g->addWidget(new QLabel(tr("Main (left):")), 1, 0);
    g->addWidget(sliderVolumeOut, 1, 1, 1, 2);
    g->addWidget(new QLabel(tr("Sub (right):")), 2, 0);
    g->addWidget(sliderVolumeOutSub, 2, 1, 1, 2);
    g->addWidget(imageStatusRx, 3, 0);
    g->addWidget(buttonOpenAudio, 3, 1);
    g->addWidget(buttonCloseAudio, 3, 2);
    v->addWidget(rx);

    auto *tx = new QGroupBox(tr("Computer to radio"));
    auto *t = new QGridLayout(tx);
    popSoundCardIn = new QComboBox;
    popSoundCardIn->setObjectName(QStringLiteral("popSoundCardIn"));
    imageStatusTx = new QLabel;
    imageStatusTx->setObjectName(QStringLiteral("imageStatusTx"));
    buttonStartAudioToTrx = new QPushButton(tr("Start"));
    buttonStartAudioToTrx->setObjectName(QStringLiteral("buttonStartAudioToTrx"));
    buttonStopAudioToTrx = new QPushButton(tr("Stop"));
    buttonStopAudioToTrx->setObjectName(QStringLiteral("buttonStopAudioToTrx"));
    t->addWidget(new QLabel(tr("Input:")), 0, 0);
    t->addWidget(popSoundCardIn, 0, 1, 1, 2);
    t->addWidget(imageStatusTx, 1, 0);
    t->addWidget(buttonStartAudioToTrx, 1, 1);
    t->addWidget(buttonStopAudioToTrx, 1, 2);
    v->addWidget(tx);
    showLamp(imageStatusRx, Lamp::None);
    showLamp(imageStatusTx, Lamp::None);

    // Starting a running QTimer restarts it, so a load and a show close together lead to one
    // opening, 500 ms after the later of them.
    m_autoOpen = new QTimer(this);
    m_autoOpen->setSingleShot(true);
    m_autoOpen->setInterval(500);
    connect(m_autoOpen, &QTimer::timeout, this, [this] { buttonOpenAudioPushed(); });

    connect(buttonOpenAudio, &QPushButton::clicked, this, [this] { buttonOpenAudioPushed(); });
    connect(buttonCloseAudio, &QPushButton::clicked, this, [this] { buttonCloseAudioPushed(); });
    connect(buttonStartAudioToTrx, &QPushButton::clicked, this, [this] { buttonStartAudioToTrxPushed(); });
    connect(buttonStopAudioToTrx, &QPushButton::clicked, this, [this] { buttonStopAudioToTrxPushed(); });
    connect(sliderVolumeOut, &QSlider::valueChanged, this, [this] { sliderVolueChanged(); });
    connect(sliderVolumeOutSub, &QSlider::valueChanged, this, [this] { sliderVolumeSubChanged(); });
}

WinIcomAudio::~WinIcomAudio()
{
    // The player goes while the combo boxes and their adapters still exist, because it was given
    // plain pointers to the adapters. Members and child widgets are destroyed only after this
    // body.
    deInit();
    m_player.reset();
}

// Maps the slider to a factor in steps of 0.01: 0 is silence, 150 gives 1.5 and 200 gives 2.
float WinIcomAudio::sliderGain(const QSlider *slider) { return float(slider->value()) / float(kIcomSliderUnity); }

QString WinIcomAudio::key(const QString &radio1, const QString &radio2) const
{
    // Any number other than 2 uses the first radio's key.
    return m_trxNumber == 2 ? radio2 : radio1;
}

void WinIcomAudio::windowDidLoad()
{
    m_loaded = true;
    m_player = std::make_unique<AudioStuff>(m_backend);
    m_player->setDelegate(this);
    // The player gets the gains and both device lists before it starts. The sliders may not have
    // moved since they were built, so no signal would have delivered their values.
    m_player->volumeOutChanged(sliderGain(sliderVolumeOut));
    m_player->volumeOutSubChanged(sliderGain(sliderVolumeOutSub));
    m_popOutAdapter = std::make_unique<ComboPopUp>(popSoundCardOut);
    m_popInAdapter = std::make_unique<ComboPopUp>(popSoundCardIn);
    m_player->setPopSoundCardIn(m_popInAdapter.get());
    m_player->setPopSoundCardOut(m_popOutAdapter.get());
    m_player->start();
    // Playback starts without a click once the controller has become the delegate.
    m_autoOpen->start();
}

void WinIcomAudio::changeWinTitleName(const QString &title)
{
    if (!m_loaded)
        windowDidLoad();
    setWindowTitle(title);
    // The stored geometry is applied only when the title changes, so a repeated call does not move
    // a window the user has placed.
    if (title != m_frameAutosaveName) {
        // The name changes before restoreGeometry, whose move and resize events call saveFrame;
        // they must not store this frame under the previous title.
        m_frameAutosaveName = title;
        const QByteArray frame = platform::UserDefaults::standard().dataForKey(QStringLiteral("NSWindow Frame ") + title);
        if (!frame.isEmpty())
            restoreGeometry(frame);
    }
    const qint64 index = platform::UserDefaults::standard().integerForKey(
        key(QStringLiteral("IcomServer_Rx_BufferIdx"), QStringLiteral("IcomServer_Rx_BufferIdx_2")));
    // The stored index counts steps of 50 ms, so 3 means 150 ms. Clamping the index keeps a
    // negative or too large stored value within 0 and the player's maximum.
    if (m_player)
        m_player->setBufferlengthInMs(int(std::clamp<qint64>(index, 0, AudioStuff::kMaxBufferMs / 50) * 50));
    resetLevels();
}

void WinIcomAudio::resetLevels()
{
    auto &d = platform::UserDefaults::standard();
    const auto apply = [&](const QString &k, QSlider *slider) {
        const double stored = d.doubleForKey(k);
        // Written as a negated test so that a NaN is turned away too.
        if (!(stored > 0))
            return;  // nothing stored: the slider keeps its start value
        // A stored 1.25 sets the slider to 125; a value above 2 ends at the slider's upper limit
        // of 200.
        slider->setValue(int(std::lround(stored * kIcomSliderUnity)));
    };
    apply(key(QStringLiteral("IcomServer_Rx_Audio_Level_Left_1"), QStringLiteral("IcomServer_Rx_Audio_Level_Left_2")),
          sliderVolumeOut);
    apply(key(QStringLiteral("IcomServer_Rx_Audio_Level_Right_1"), QStringLiteral("IcomServer_Rx_Audio_Level_Right_2")),
          sliderVolumeOutSub);
    // setValue emits no signal when the slider already stands at that value, so the gains are
    // handed over explicitly.
    if (m_player) {
        m_player->volumeOutChanged(sliderGain(sliderVolumeOut));
        m_player->volumeOutSubChanged(sliderGain(sliderVolumeOutSub));
    }
}

void WinIcomAudio::newAudioStatus(bool connected)
{
    // The lamp changes even when there is no player yet.
    showLamp(imageStatusRx, connected ? Lamp::Available : Lamp::Unavailable);
    // A reconnect does not restart playback by itself; the open button does.
    if (!connected && m_player)
        m_player->stopOutput();
}

void WinIcomAudio::newAudioDataFromTrx(const QByteArray &main, const QByteArray &sub, bool is8Bit)
{
    if (m_player)
        m_player->newAudioDataFromTrx(main, sub, is8Bit);
}

void WinIcomAudio::closeEvent(QCloseEvent *event)
{
    // The window is kept for the next opening, but a closed window neither
    // plays nor keeps the microphone on the air.
    // A close right after opening must not let the pending open play into a hidden window.
    m_autoOpen->stop();
    // Saved before the base class handles the event, because saveFrame ignores a window that is no
    // longer visible.
    saveFrame();
    if (m_player) {
        m_player->stopInput();
        // Goes through the button's path so that the delegate closes its stream as well as the
        // player its output.
        buttonCloseAudioPushed();
        // Remembered so that showEvent can bring playback back. Only output resumes then; sending
        // to the radio has to be started again by hand.
        m_closedByUser = true;
    }
    QWidget::closeEvent(event);
}

void WinIcomAudio::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // hide() sends no close event, so showing a window hidden by deInit does not open the audio
    // through this path.
    if (m_closedByUser) {
        m_closedByUser = false;
        m_autoOpen->start();
    }
}

void WinIcomAudio::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    saveFrame();
}

void WinIcomAudio::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    saveFrame();
}

void WinIcomAudio::saveFrame()
{
    // Without a title there is no key to store under, and moves or resizes of a hidden window are
    // not recorded.
    if (!m_frameAutosaveName.isEmpty() && isVisible())
        platform::UserDefaults::standard().setData(QStringLiteral("NSWindow Frame ") + m_frameAutosaveName, saveGeometry());
}

void WinIcomAudio::deInit()
{
    // A pending automatic opening is cancelled first, or it could start the output again after the
    // shutdown.
    m_autoOpen->stop();
    saveFrame();
    if (m_player) {
        m_player->stopOutput();
        m_player->stopInput();
        // The player is stopped in both directions and detached from this window before its own
        // deInit runs. The frame was saved above, while the window could still be visible.
        m_player->setDelegate(nullptr);
        m_player->deInit();
    }
    hide();
}

void WinIcomAudio::buttonOpenAudioPushed()
{
    if (!m_player)
        return;
    // The output runs before the delegate is asked for the stream, so the player is ready when the
    // first block arrives. Closing takes the opposite order. The automatic opening timer ends up
    // here too.
    m_player->startOutput();
    if (m_delegate)
        m_delegate->openAudioStream();
}

void WinIcomAudio::buttonCloseAudioPushed()
{
    if (m_delegate)
        m_delegate->closeAudioStream();
    if (m_player)
        m_player->stopOutput();
}

void WinIcomAudio::buttonStartAudioToTrxPushed()
{
    if (!m_player)
        return;
    // The sample format is asked for at each start and set before input begins, so it applies from
    // the first block. Without a delegate it is not limited to 8 bits.
    m_player->setTxIs8bitsOnly(m_delegate && m_delegate->txIs8bitsOnly());
    m_player->startInput();
}

void WinIcomAudio::buttonStopAudioToTrxPushed()
{
    if (m_player)
        m_player->stopInput();
}

void WinIcomAudio::sliderVolueChanged()
{
    if (m_player)
        m_player->volumeOutChanged(sliderGain(sliderVolumeOut));
    // Stored on every change, with or without a player, as the gain and not the slider position:
    // 80 is saved as 0.8. resetLevels converts it back.
    platform::UserDefaults::standard().setDouble(
        key(QStringLiteral("IcomServer_Rx_Audio_Level_Left_1"), QStringLiteral("IcomServer_Rx_Audio_Level_Left_2")),
        double(sliderGain(sliderVolumeOut)));
}

void WinIcomAudio::sliderVolumeSubChanged()
{
    if (m_player)
        m_player->volumeOutSubChanged(sliderGain(sliderVolumeOutSub));
    platform::UserDefaults::standard().setDouble(
        key(QStringLiteral("IcomServer_Rx_Audio_Level_Right_1"), QStringLiteral("IcomServer_Rx_Audio_Level_Right_2")),
        double(sliderGain(sliderVolumeOutSub)));
}

void WinIcomAudio::newAudioToTrx(const QByteArray &block)
{
    // Blocks from the player are dropped while no delegate is set.
    if (m_delegate)
        m_delegate->newAudioDataToTrx(block);
}

// Idle sending shows grey and not red, since not transmitting is a normal state.
void WinIcomAudio::audioToTrxActive(bool active) { showLamp(imageStatusTx, active ? Lamp::Available : Lamp::None); }

void WinIcomAudio::showLamp(QLabel *label, Lamp lamp)
{
    (label == imageStatusRx ? m_rxLamp : m_txLamp) = lamp;
    // The state is also kept in a member beside the picture; a label other than the receive one
    // counts as the transmit lamp. Lamp::None clears the tooltip.
    label->setPixmap(icomAudioLampPixmap(lamp));
    label->setToolTip(lamp == Lamp::Available ? tr("Audio flowing") : lamp == Lamp::Unavailable ? tr("Audio stream down") : QString());
}

} // namespace tvk::audio
