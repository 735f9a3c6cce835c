/*
 * Gives the drivers their shared groundwork: per-radio settings, notification traffic and the life
 * of the Commander server. A driver is constructed first and then started with initAsNumber, which
 * loads settings through virtual calls and registers the observers. Commands travel through
 * sendToTrx to the controller, while values parsed from the radio leave through the post methods,
 * which choose the notification name by radio number. The server keeps a pointer to the driver, so
 * it is stopped before the driver goes away.
 */
#include "rig/core/CatDriver.h"

#include <QDebug>

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "rig/core/RigServices.h"
#include "rig/core/TrcvrMaster.h"

namespace tvk::rig {


using platform::NotificationCenter;

// The cast holds because setTrxCntrler stores nothing but a TrcvrMaster. The QPointer turns null
// once the controller is destroyed, so callers check the result at each use.
TrcvrMaster *CatCommands::trxCntrler() const { return static_cast<TrcvrMaster *>(m_trxCntrler.data()); }
void CatCommands::setTrxCntrler(TrcvrMaster *controller) { m_trxCntrler = controller; }

CatDriver::CatDriver(int number, Scheduler &scheduler, QObject *parent) : QObject(parent), m_scheduler(&scheduler)
{
    m_trxNumber = number == 2 ? 2 : 1;
}

CatDriver::~CatDriver() { stopCmdrServer(); }

QString CatDriver::keyFor(const QString &base, int number)
{
    // For radio 2, "TrxCmdrPort" becomes "TrxCmdrPort_2"; every other number reads the plain key.
    return number == 2 ? base + QStringLiteral("_2") : base;
}

QString CatDriver::key(const QString &base) const { return keyFor(base, m_trxNumber); }

platform::UserDefaults &CatDriver::prefs() const { return platform::UserDefaults::standard(); }

CatDriver::ModePrefs CatDriver::loadModePrefs(const QString &rttyKey, const QString &pskKey, const QString &dataKey)
{
    // Besides returning the mode choices, this refreshes m_useCmdr and m_cmdrPort. A server that
    // is already running keeps its port until it is stopped and started again.
    auto &d = prefs();
    m_useCmdr = d.boolForKey(key(QStringLiteral("TrxCmdrStart")));
    m_cmdrPort = quint16(d.integerForKey(key(QStringLiteral("TrxCmdrPort"))));
    ModePrefs m;
    m.rtty = int(d.integerForKey(key(rttyKey)));
    m.psk = int(d.integerForKey(key(pskKey)));
    m.dataMode = d.integerForKey(key(dataKey)) != 0 ? QStringLiteral("PSK") : QStringLiteral("RTTY");
    return m;
}

std::unique_ptr<RigTimer> CatDriver::makeTimer(std::function<void()> onTimeout)
{
    auto t = m_scheduler->createTimer();
    t->onTimeout = std::move(onTimeout);
    return t;
}

void CatDriver::initAsNumber(int number)
{
    m_trxNumber = number == 2 ? 2 : 1;
    loadPrefs();
    observe();
    loadCwPrefs();
}

void CatDriver::observe()
{
    // Without this guard a second initAsNumber would register every handler again.
    if (m_observing)
        return;
    m_observing = true;
    auto &c = NotificationCenter::defaultCenter();
    c.addObserver(this, m_trxNumber == 2 ? notif::TrxAuxDataHasChanged_2 : notif::TrxAuxDataHasChanged,
                  [this](const QVariant &) { loadPrefs(); });
    c.addObserver(this, notif::SetTrx, [this](const QVariant &v) {
        // Both radios may observe this request, so the inactive one drops it. A payload of another
        // type is dropped too, rather than tuning to a default spot.
        if (!m_isActiveTrx || !v.canConvert<common::OneDxSpotClass>())
            return;
        setTrx(v.value<common::OneDxSpotClass>());
    });
    c.addObserver(this, notif::CwHasChanged, [this](const QVariant &) { loadCwPrefs(); });
    c.addObserver(this, notif::AbortAllTransmissions, [this](const QVariant &) { cancelCW(); });
    c.addObserver(this, notif::SwitchForVoiceKeyer, [this](const QVariant &v) { switchForVoiceKeyer(v.toInt()); });
}

bool CatDriver::cmdrSwitchPtt(bool on)
{
    TrcvrMaster *c = trxCntrler();
    // With no controller attached the answer is false, as for a refused request.
    return c && c->switchPttFromCmdr(on);
}

void CatDriver::sendToTrx(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    if (TrcvrMaster *c = trxCntrler())
        c->sendDataToTrx(bytes);
}

double CatDriver::xvtrOffset() const
{
    const QString item = m_trxNumber == 2 ? QStringLiteral("menuTrxXvtr_2") : QStringLiteral("menuTrxXvtr_1");
    // The stored offset counts only while this radio's menu item is on, so switching it off needs
    // no change to the setting.
    if (!rigServices().menuState(item))
        return 0.0;
    return prefs().doubleForKey(key(QStringLiteral("XvtrOffset")));
}

void CatDriver::postFrequency(double kHz)
{
    // With an offset of 116000, a reported 28200 kHz is posted as 144200.
    const double shown = kHz + xvtrOffset();
    NotificationCenter::defaultCenter().post(
        m_trxNumber == 2 ? notif::NewFrequencyFromTrx_2 : notif::NewFrequencyFromTrx, shown);
    postRadio1(notif::DK_OP_QRG, shown);
}

void CatDriver::postRawFrequency(double kHz)
{
    NotificationCenter::defaultCenter().post(
        m_trxNumber == 2 ? notif::NewFrequencyFromTrx_2 : notif::NewFrequencyFromTrx, kHz);
}

void CatDriver::postMode(const QString &logbookMode)
{
    NotificationCenter::defaultCenter().post(m_trxNumber == 2 ? notif::NewModeFromTrx_2 : notif::NewModeFromTrx,
                                             logbookMode);
}

void CatDriver::postFldigiMode(const QString &name)
{
    // An empty name neither posts nor clears the remembered one, so the same mode reported again
    // afterwards still counts as unchanged.
    if (name.isEmpty() || name == m_fldigiMode)
        return;
    m_fldigiMode = name;
    NotificationCenter::defaultCenter().post(
        m_trxNumber == 2 ? notif::NewModeFromTrxForFldigi_2 : notif::NewModeFromTrxForFldigi, name);
}

void CatDriver::postSplit(double value)
{
    NotificationCenter::defaultCenter().post(m_trxNumber == 2 ? notif::SplitForTrx_2 : notif::SplitForTrx_1, value);
}

void CatDriver::postVfoB(double kHz)
{
    if (m_trxNumber == 1)
        NotificationCenter::defaultCenter().post(notif::NewVFO_B_FromTrx_1, kHz);
}

void CatDriver::postRadio1(const QString &name, double kHz)
{
    if (m_trxNumber == 1)
        NotificationCenter::defaultCenter().post(name, kHz);
}

void CatDriver::startCmdrServer()
{
    // A running server is left alone, which makes repeated calls harmless. The factory may return
    // nothing, and the driver then works on without a server.
    if (!m_useCmdr || m_cmdrServer)
        return;
    m_cmdrServer = rigServices().makeCommanderServer();
    if (!m_cmdrServer) {
        qInfo("TrxCmdrStart: no Commander-compatible server to start");
        return;
    }
    m_cmdrServer->start(m_cmdrPort, this);
}

void CatDriver::cmdrPostRxQrg(double kHz)
{
    if (m_cmdrServer)
        m_cmdrServer->postRxQrg(kHz);
}

void CatDriver::cmdrPostTxQrg(double kHz)
{
    if (m_cmdrServer)
        m_cmdrServer->postTxQrg(kHz);
}

void CatDriver::stopCmdrServer()
{
    if (!m_cmdrServer)
        return;
    m_cmdrServer->stop();
    m_cmdrServer.reset();
}

} // namespace tvk::rig
