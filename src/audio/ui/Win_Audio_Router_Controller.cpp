/*
 * Passes audio from an input card straight to an output card while the "On" box is checked. The
 * input card calls the delegate on its consumer thread, the delegate forwards to inputReceived,
 * and that pushes the samples to the output with the chosen channel layout. The main thread owns
 * the controls and the routing state; the channel choice crosses to the audio thread through an
 * atomic. A device change ends the routing, and closing or destroying the window runs shutDown,
 * which acts once.
 */
#include "audio/ui/Win_Audio_Router_Controller.h"

#include "audio/engine/ui/AudioControls.h"
#include "common/ui/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace tvk::audio {

// Stands between the cards and the window. Each callback loads the pointer once into a local, so
// the null test and the call use the same value; after shutDown has cleared it, callbacks do
// nothing.
class RouterCardDelegate : public AFSoundcardDelegate {
public:
    explicit RouterCardDelegate(Win_Audio_Router_Controller *w) : window(w) {}
    std::atomic<Win_Audio_Router_Controller *> window;
    bool receivesInput() const override { return true; }
    void inputReceivedFromSoundcard(AFSoundcard *, const float *const *buffers, int numberOfBuffers,
                                    int samples) override
    {
        if (auto *w = window.load())
            w->inputReceived(buffers, numberOfBuffers, samples);
    }
    void soundcardDeviceChangedTo(AFSoundcard *, const std::shared_ptr<AFDevice> &) override
    {
        if (auto *w = window.load())
            w->deviceChanged();
    }
};

Win_Audio_Router_Controller::Win_Audio_Router_Controller(std::shared_ptr<AudioBackend> backend, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    // Closing deletes the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Win_Audio_Router_Controller"));
    setWindowTitle(tr("Audio Router"));
    common::applyWindowBackground(this);
    auto *v = new QVBoxLayout(this);
    // Builds one group of controls. The combo box pointers and the slider array are references, so
    // the same code fills the input members and then the output members.
    auto side = [&](const QString &title, const QString &prefix, QComboBox *&dev, QComboBox *&src, QComboBox *&rate,
                    std::array<QSlider *, 3> &sliders) {
        auto *box = new QGroupBox(title);
        auto *g = new QGridLayout(box);
        dev = new QComboBox, src = new QComboBox, rate = new QComboBox;
        dev->setObjectName(prefix + QStringLiteral("Device"));
        src->setObjectName(prefix + QStringLiteral("Source"));
        rate->setObjectName(prefix + QStringLiteral("Rate"));
        g->addWidget(new QLabel(tr("Device:")), 0, 0);
        g->addWidget(dev, 0, 1);
        g->addWidget(new QLabel(tr("Source:")), 1, 0);
        g->addWidget(src, 1, 1);
        g->addWidget(new QLabel(tr("Rate:")), 2, 0);
        g->addWidget(rate, 2, 1);
        for (int i = 0; i < 3; ++i) {
            sliders[size_t(i)] = new QSlider(Qt::Horizontal);
            // Slider 0 is the volume; 1 and 2 are labelled as channels 1 and 2. They take grid
            // rows 3 to 5, below the three menus.
            g->addWidget(new QLabel(i == 0 ? tr("Volume:") : tr("Channel %1:").arg(i)), 3 + i, 0);
            g->addWidget(sliders[size_t(i)], 3 + i, 1);
        }
        v->addWidget(box);
    };
    side(tr("From"), QStringLiteral("popAudioIn"), popAudioInDevice, popAudioInSource, popAudioInRate, sliderIn);
    side(tr("To"), QStringLiteral("popAudioOut"), popAudioOutDevice, popAudioOutSource, popAudioOutRate, sliderOut);
    auto *row = new QHBoxLayout;
    popChannelToUse = new QComboBox;
    popChannelToUse->setObjectName(QStringLiteral("popChannelToUse"));
    // The order of these entries is the meaning of m_channelChoice in inputReceived: 0, 1, 2.
    popChannelToUse->addItems({tr("All channels as they are"), tr("First channel to both"), tr("Second channel to both")});
    checkOn = new QCheckBox(tr("On"));
    checkOn->setObjectName(QStringLiteral("checkOn"));
    row->addWidget(popChannelToUse, 1);
    row->addWidget(checkOn);
    v->addLayout(row);
    // The clicked signal is not sent by setChecked, so code that changes the box has to call
    // checkOnChanged itself, as deviceChanged does.
    connect(checkOn, &QCheckBox::clicked, this, [this] { checkOnChanged(); });
    // The consumer thread must not read a widget, so the index is copied to an atomic. The first
    // entry is already current here and matches the atomic's initial 0.
    connect(popChannelToUse, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { m_channelChoice.store(i); });

    m_manager = std::make_unique<AFManager>(backend ? std::move(backend) : defaultAudioBackend());
    m_delegate = std::make_shared<RouterCardDelegate>(this);
    m_input = m_manager->newInputSoundcard();
    m_output = m_manager->newOutputSoundcard();
    m_controls = std::make_unique<CardControls>();
    // The casts give both pointers one common type, which the braced list needs.
    for (AFSoundcard *card : {static_cast<AFSoundcard *>(m_input.get()), static_cast<AFSoundcard *>(m_output.get())})
        if (card) {
            card->setBufferLength(512);
            card->setDelegate(m_delegate);
        }
    m_controls->manage(m_input.get(), popAudioInDevice, nullptr, popAudioInRate, popAudioInSource, sliderIn);
    m_controls->manage(m_output.get(), popAudioOutDevice, nullptr, popAudioOutRate, popAudioOutSource, sliderOut);
}

Win_Audio_Router_Controller::~Win_Audio_Router_Controller() { shutDown(); }

// Brings the cards and menus in line with the box. Routing needs both cards; if either is missing,
// the stop branch runs and the menus stay usable.
void Win_Audio_Router_Controller::checkOnChanged()
{
    const bool on = checkOn->isChecked();
    if (on && m_input && m_output) {
        // The output takes the input's samples as they are and converts them to its device.
        m_output->setResamplingRate(m_input->samplingRate());
        m_routing = true;
        // The output starts first, so it is already started when the input delivers its first
        // samples.
        m_output->start();
        m_input->start();
    } else {
        // Cleared before the stops, so a device change reported during them returns at once from
        // deviceChanged.
        m_routing = false;
        if (m_output)
            m_output->stop();
        if (m_input)
            m_input->stop();
    }
    // The menus are locked while routing because the input's rate is handed to the output only
    // once, at the start.
    for (QComboBox *c : {popAudioInRate, popAudioInDevice, popAudioInSource, popChannelToUse, popAudioOutRate,
                         popAudioOutDevice, popAudioOutSource})
        c->setEnabled(!m_routing);
}

void Win_Audio_Router_Controller::inputReceived(const float *const *buffers, int numberOfBuffers, int samples)
{
    if (!m_output || numberOfBuffers <= 0)
        return;
    // Read again at each delivery and passed along with the samples, so the output gets the
    // current value.
    const double scalar = m_input->rateScalar();
    if (numberOfBuffers == 1) {
        // Both entries point to the same samples, so a mono input reaches both sides without a
        // copy.
        const float *both[2] = {buffers[0], buffers[0]};
        m_output->pushBuffers(both, 2, samples, scalar);
        return;
    }
    switch (m_channelChoice.load()) {
    case 0: m_output->pushBuffers(buffers, numberOfBuffers, samples, scalar); break;
    case 1:
    case 2: {
        // Choice 1 takes buffer 0 and choice 2 takes buffer 1; that one channel is then pushed
        // twice.
        const float *one = buffers[m_channelChoice.load() - 1];
        const float *both[2] = {one, one};
        m_output->pushBuffers(both, 2, samples, scalar);
        break;
    }
    default: break;
    }
}

// Either card's device change ends the routing, and the user has to switch it on again. The check
// at the top also ignores changes made while routing is off, such as choosing a device in a menu.
void Win_Audio_Router_Controller::deviceChanged()
{
    if (!m_routing)
        return;
    checkOn->setChecked(false);
    checkOnChanged();
}

void Win_Audio_Router_Controller::closeEvent(QCloseEvent *event)
{
    // Read before shutDown, which sets the flag. The notification is therefore posted once, after
    // the cards are gone, and not when the window is destroyed without being closed.
    const bool first = !m_closed;
    shutDown();
    if (first)
        platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    QWidget::closeEvent(event);
}

// Reached from closeEvent and again from the destructor; the flag makes the second call return.
// The cards stop first, then the delegate loses its window, and only then are the cards destroyed,
// because inputReceived uses both of them.
void Win_Audio_Router_Controller::shutDown()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_output)
        m_output->stop();
    if (m_input)
        m_input->stop();
    if (m_delegate)
        m_delegate->window = nullptr;
    m_output.reset();
    m_input.reset();
}

} // namespace tvk::audio
