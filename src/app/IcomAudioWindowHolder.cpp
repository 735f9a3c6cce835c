/*
 * Joins one radio's audio window to that radio's network audio road. The holder creates the window
 * together with a glue object, which is the window's delegate and the road's receiver at once:
 * samples and status pass through it in both directions. follow() sets the radio number and
 * registers a handler that reopens the window on connection if the stored setting says so. Taking
 * things down runs the other way: the glue goes before the window it points to.
 */
#include "app/IcomAudioWindowHolder.h"

#include "audio/ui/WinIcomAudio.h"
#include "platform/UserDefaults.h"
#include "rig/core/icomnet/IcomNetAudioRoad.h"

namespace tvk::app {

using rig::icomnet::IcomNetAudioRoad;

// Window and link meet here: the window's radio side is the road, and the
// road's receiver is the window.
class IcomAudioGlue : public audio::ToTrxAudioStreamDelegate, public rig::icomnet::IcomNetAudioReceiver {
public:
    IcomAudioGlue(int trxNumber, audio::WinIcomAudio *window)
        : m_road(IcomNetAudioRoad::forRadio(trxNumber)), m_window(window)
    {
        // The road can call back as soon as it knows the receiver, so both members are set before
        // this.
        m_road.setReceiver(this);
    }
    ~IcomAudioGlue() override { m_road.setReceiver(nullptr); }
    void openAudioStream() override { m_road.openAudioStream(); }
    void closeAudioStream() override { m_road.closeAudioStream(); }
    void newAudioDataToTrx(const QByteArray &samples) override { m_road.sendToRadio(samples); }
    bool txIs8bitsOnly() override { return m_road.txIs8bitsOnly(); }
    void newAudioDataFromTrx(const QByteArray &main, const QByteArray &sub, bool is8Bit) override
    {
        m_window->newAudioDataFromTrx(main, sub, is8Bit);
    }
    void newAudioStatus(bool connected) override { m_window->newAudioStatus(connected); }

private:
    IcomNetAudioRoad &m_road;
    audio::WinIcomAudio *m_window;
};

namespace {
QString icomAudioOpenKey(int trxNumber)
{
    return trxNumber == 2 ? QStringLiteral("WinIcomAudio_2_Open") : QStringLiteral("WinIcomAudio_1_Open");
}
} // namespace

IcomAudioWindowHolder::IcomAudioWindowHolder() = default;

IcomAudioWindowHolder::~IcomAudioWindowHolder()
{
    // The handler captures this, so it must be gone from the road before the holder is.
    IcomNetAudioRoad::forRadio(m_trxNumber).setControlConnectedHandler({});
    dropWindow();
}

void IcomAudioWindowHolder::dropWindow()
{
    // The bridge stops calling the radio side first, then the radio stops reaching the window.
    if (m_window)
        m_window->deInit();
    // The glue keeps a plain pointer to the window, and its destructor takes the receiver off the
    // road. Deleting the window first would leave the road a way to a dead object.
    m_glue.reset();
    delete m_window.data();
}

void IcomAudioWindowHolder::follow(int trxNumber)
{
    if (trxNumber != m_trxNumber)
        IcomNetAudioRoad::forRadio(m_trxNumber).setControlConnectedHandler({});
    // Every number other than 2 counts as radio 1, the same split the settings key uses.
    m_trxNumber = trxNumber == 2 ? 2 : 1;
    IcomNetAudioRoad::forRadio(m_trxNumber).setControlConnectedHandler([this] {
        // The setting is read when the link connects, not when the handler is registered.
        if (platform::UserDefaults::standard().boolForKey(icomAudioOpenKey(m_trxNumber)))
            open();
    });
}

void IcomAudioWindowHolder::open()
{
    if (!m_window) {
        m_window = new audio::WinIcomAudio;
        m_window->setTrxNumber(m_trxNumber);
        m_glue = std::make_unique<IcomAudioGlue>(m_trxNumber, m_window.data());
    }
    m_window->setTrxNumber(m_trxNumber);
    m_window->changeWinTitleName(m_trxNumber == 2 ? QStringLiteral("Icom Network Audio #2")
                                                  : QStringLiteral("Icom Network Audio #1"));
    m_window->setDelegate(m_glue.get());
    m_window->show();
    m_window->raise();
}

void IcomAudioWindowHolder::end()
{
    if (!m_window)
        return;
    // Without a link the setting keeps its earlier value.
    if (IcomNetAudioRoad::forRadio(m_trxNumber).hasLink())
        platform::UserDefaults::standard().setBool(icomAudioOpenKey(m_trxNumber), m_window->isVisible());
    dropWindow();
}

bool IcomAudioWindowHolder::controlPortIsConnected() const
{
    return IcomNetAudioRoad::forRadio(m_trxNumber).controlPortIsConnected();
}

} // namespace tvk::app
