/*
 * Opens one radio's network link from its stored settings and carries traffic between the control
 * stream, the controller and the audio road. start() builds and configures the stream, then
 * attaches the link to the road of its radio number. CI-V bytes go to the civFromRadio handler,
 * audio goes to the road, and stream reports are folded into single up and down calls. Two flags
 * hold the connection state, one for the control port and one for the link as a whole. close()
 * detaches from the road before it destroys the stream.
 */
#include "rig/core/icomnet/IcomNetLink.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <algorithm>

#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "rig/core/CatDriver.h"
#include "rig/core/icomnet/IcomNetAudioRoad.h"

namespace tvk::rig::icomnet {

namespace {

// One set of ports for the whole process. start() reads it when it builds a stream, so a test has
// to set it before that.
ControlStream::LocalPorts &icomNetTestPorts()
{
    static ControlStream::LocalPorts ports;
    return ports;
}

bool icomNetWantsSubRx(const QString &model)
{
    static const QStringList models = {QStringLiteral("IC-7610"), QStringLiteral("IC-7610-Ctrl"),
                                       QStringLiteral("IC-7760"), QStringLiteral("IC-9700"),
                                       QStringLiteral("IC-9700-Ctrl")};
    return models.contains(model);
}

} // namespace

QString icomNetPassword(int trxNumber, bool *keptForSession)
{
    const QString service = QStringLiteral("IcomServer");
    const QString account = trxNumber == 2 ? QStringLiteral("TrxIcomServerPassword_2")
                                           : QStringLiteral("TrxIcomServerPassword");
    auto &store = platform::CredentialStore::shared();
    QString error;
    // An empty stored password counts as none, so the search goes on to the session copy and then
    // to the old setting.
    if (const auto stored = store.readPassword(service, account, &error); stored && !stored->isEmpty())
        return *stored;
    // Kept for this run where the store could not take it: none runs, or
    // one is there but refuses (a keyring that cannot be unlocked).
    if (const auto kept = platform::sessionSecret(service, account))
        return *kept;
    auto &d = platform::UserDefaults::standard();
    if (!d.hasStoredValue(account))
        return {};
    // Older versions kept it Base64-encoded; characters outside the alphabet are skipped.
    const QString legacy = d.stringForKey(account);
    const QString password = QString::fromUtf8(QByteArray::fromBase64(legacy.toLatin1()));
    // An old setting that decodes to nothing is neither stored nor kept, but it is still removed
    // below.
    if (!password.isEmpty() && !store.writePassword(service, account, password, &error)) {
        qWarning("The Icom network password is kept for this session only: %s", qPrintable(error));
        platform::keepSessionSecret(service, account, password);
        // Set to true here and otherwise left alone, so the caller has to start it at false.
        if (keptForSession)
            *keptForSession = true;
    }
    // The settings file is no place for a secret, whatever happened above.
    d.removeObject(account);
    d.synchronize();
    return password;
}

void IcomNetLink::setLocalPortsForTests(ControlStream::LocalPorts ports) { icomNetTestPorts() = ports; }

IcomNetLink::IcomNetLink(int trxNumber, QString trxName, Scheduler &scheduler, Handlers handlers, QObject *parent)
    : QObject(parent), m_trxNumber(trxNumber), m_trxName(std::move(trxName)), m_scheduler(scheduler),
      m_handlers(std::move(handlers))
{
}

IcomNetLink::~IcomNetLink() { close(); }

QString IcomNetLink::key(const QString &base) const { return CatDriver::keyFor(base, m_trxNumber); }

void IcomNetLink::statusLine(const QString &text)
{
    // The fixed locale keeps the time's form the same whatever the user's system language is.
    const QString time = QLocale(QStringLiteral("de_DE")).toString(QDateTime::currentDateTime(), QStringLiteral("HH:mm:ss"));
    platform::NotificationCenter::defaultCenter().post(notif::PostMsgInWinNet, QStringLiteral("%1 %2").arg(time, text));
}

// Returns without a stream when host, user name or password is empty; the link then stays off the
// road and sendDataToTrx() drops its data.
void IcomNetLink::start()
{
    auto &d = platform::UserDefaults::standard();
    const QString host = d.stringForKey(key(QStringLiteral("TrxIcomServerHost"))).trimmed();
    const QString user = d.stringForKey(key(QStringLiteral("TrxIcomServerUserName")));
    bool keptForSession = false;
    const QString password = icomNetPassword(m_trxNumber, &keptForSession);
    if (keptForSession)
        statusLine(tr("[Local] No credential service: the Icom network password of radio %1 left the settings "
                      "file and is kept until Tavrikon quits; enter it in the preferences again once a credential "
                      "service runs\n")
                       .arg(m_trxNumber));
    m_icomServerIsConnected = false;
    if (host.isEmpty() || user.isEmpty() || password.isEmpty())
        return;
    m_controlStream = std::make_unique<ControlStream>(
        *this, m_scheduler, host, int(d.integerForKey(key(QStringLiteral("TrxIcomServeControlPort")))),
        int(d.integerForKey(key(QStringLiteral("TrxIcomServeSerialPort")))),
        int(d.integerForKey(key(QStringLiteral("TrxIcomServeAudioPort")))), user, password);
    m_controlStream->setLocalPorts(icomNetTestPorts());
    m_controlStream->setStreamSubRxAudio(icomNetWantsSubRx(m_trxName));
    // The two bit settings are stored the other way round: true asks for the wider samples, false
    // for 8 bits only.
    m_controlStream->setRxIs8bitsOnly(!d.boolForKey(key(QStringLiteral("IcomServer_Rx_Bits_Idx"))));
    m_controlStream->setTxIs8bitsOnly(!d.boolForKey(key(QStringLiteral("IcomServer_Tx_Bits_Idx"))));
    // A negative index counts as 0. Index 0 gives 50 ms and index 3 gives 200 ms; the cap of 60000
    // keeps the result within 16 bits.
    const qint64 bufferIdx = std::max<qint64>(0, d.integerForKey(key(QStringLiteral("IcomServer_Tx_BufferIdx"))));
    m_controlStream->setTxSeqBufLengthMs(quint16(std::min<qint64>(50 + 50 * bufferIdx, 60000) & ~qint64(1)));
    m_controlStream->start();
    // Attached last, so the audio window's threads find the stream through the road only after it
    // has been configured and started.
    IcomNetAudioRoad::forRadio(m_trxNumber).attachLink(this);
}

void IcomNetLink::sendDataToTrx(const QByteArray &civ)
{
    if (m_controlStream)
        m_controlStream->sendDataToTrx(civ);
}

void IcomNetLink::close()
{
    // The audio window's threads stop reaching the stream before it goes.
    IcomNetAudioRoad::forRadio(m_trxNumber).detachLink(this);
    // A second call ends here, which lets the destructor call close() whether or not the owner
    // already did.
    if (!m_controlStream)
        return;
    m_controlStream->disconnectRadio();
    m_controlStream.reset();
    // Cleared directly: this line does not call the down handler.
    m_icomServerIsConnected = false;
}

void IcomNetLink::newDataFromTrx(const QByteArray &civ)
{
    if (m_handlers.civFromRadio && !civ.isEmpty())
        m_handlers.civFromRadio(civ);
}

void IcomNetLink::newAudioDataFromTrx(const QByteArray &first, const QByteArray &second, bool is8Bit)
{
    IcomNetAudioRoad::forRadio(m_trxNumber).deliver(first, second, is8Bit);
}

// Folds the reports by name. Control up only tells the road; a further stream coming up then calls
// the up handler. Whichever of these goes down first calls down, and later losses change nothing.
// Audio leaves the link state alone.
void IcomNetLink::streamIsConnected(const QString &name, bool connected)
{
    if (name == u"Audio") {
        IcomNetAudioRoad::forRadio(m_trxNumber).audioStatus(connected);
        return;
    }
    if (name == u"Control") {
        const bool wasConnected = m_icomControlPortIsConnected;
        m_icomControlPortIsConnected = connected;
        // The control stream says so again at each new grant of the streams;
        // only the coming up counts, or a window closed meanwhile would reopen.
        if (connected && !wasConnected)
            IcomNetAudioRoad::forRadio(m_trxNumber).controlConnected();
        // The radio only counts as reachable once its CI-V channel is open:
        // what the driver sends before that would be lost.
        if (connected)
            return;
    }
    // Repeated reports of the same state stop here, so up and down alternate.
    if (connected == m_icomServerIsConnected)
        return;
    m_icomServerIsConnected = connected;
    if (connected) {
        statusLine(QStringLiteral("[Local] %1 connected via LAN\n").arg(m_trxName));
        if (m_handlers.up)
            m_handlers.up();
    } else {
        statusLine(QStringLiteral("[Local] %1 disconnected from LAN\n").arg(m_trxName));
        if (m_handlers.down)
            m_handlers.down();
    }
}

// Only posts a message; neither connection flag changes and no handler is called.
void IcomNetLink::loginFailed(const QString &reason)
{
    statusLine(QStringLiteral("[%1] Icom network login failed: %2\n")
                   .arg(m_trxNumber == 2 ? QStringLiteral("TRX#2") : QStringLiteral("TRX#1"), reason));
}

} // namespace tvk::rig::icomnet
