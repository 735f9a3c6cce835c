/*
 * Owns the CAT link and the driver for one of two radios, and carries bytes, PTT, CW and tuning
 * requests between them and the rest of the program. A set-up unkeys, closes the old link, reads
 * the stored settings, builds a driver and opens the chosen link. When the link comes up the
 * driver is started, and incoming bytes go straight to it. The radio number must be set before the
 * first set-up, because it selects the settings keys and the notifications observed. Sleep and
 * termination unkey before the driver and link go, while a wake runs the whole set-up again.
 */
#include "rig/core/TrcvrMaster.h"

#include <QDateTime>
#include <QDebug>
#include <QTcpSocket>

#include "common/PttClaim.h"
#include "platform/NotificationCenter.h"
#include "platform/SerialPort.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "platform/UserDefaults.h"
#include "rig/core/BleLinkWriter.h"
#include "rig/core/BleTransport.h"
#include "rig/core/CatDriver.h"
#include "rig/core/IcomDiscovery.h"
#include "rig/core/PairIcom.h"
#include "rig/core/RigServices.h"
#include "rig/core/icomnet/IcomNetLink.h"

namespace tvk::rig {


using platform::NotificationCenter;

namespace {

// Services of the UART-style Bluetooth LE serial adapters.
const QStringList kBleUartServices = {QStringLiteral("6E400001-B5A3-F393-E0A9-E50E24DCCA9E"),
                                      QStringLiteral("FFE0")};

// Models whose USB ports can be found by discovery, and the model text it uses.
QString discoveryModelFor(const QString &name)
{
    // The match is exact and case-sensitive. "IC-7300-Ctrl" and "IC-7300" both give "IC-7300",
    // whereas "ID-52 Plus" gives "ID-52PLUS". A model absent from the table yields an empty
    // string, which makes the set-up turn discovery off and use the stored port name instead.
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("IC-7610-Ctrl"), QStringLiteral("IC-7610")}, {QStringLiteral("IC-7610"), QStringLiteral("IC-7610")},
        {QStringLiteral("IC-7760"), QStringLiteral("IC-7760")},      {QStringLiteral("IC-9700"), QStringLiteral("IC-9700")},
        {QStringLiteral("IC-9700-Ctrl"), QStringLiteral("IC-9700")}, {QStringLiteral("IC-7300"), QStringLiteral("IC-7300")},
        {QStringLiteral("IC-9100"), QStringLiteral("IC-9100")},      {QStringLiteral("IC-7300-Ctrl"), QStringLiteral("IC-7300")},
        {QStringLiteral("IC-705"), QStringLiteral("IC-705")},        {QStringLiteral("IC-705-Ctrl"), QStringLiteral("IC-705")},
        {QStringLiteral("IC-905"), QStringLiteral("IC-905")},        {QStringLiteral("IC-7100"), QStringLiteral("IC-7100")},
        {QStringLiteral("ID-50"), QStringLiteral("ID-50")},          {QStringLiteral("ID-52"), QStringLiteral("ID-52")},
        {QStringLiteral("ID-52 Plus"), QStringLiteral("ID-52PLUS")},
    };
    for (const auto &p : table)
        if (p.first == name)
            return p.second;
    return {};
}

qint32 rttyBaudForIndex(int idx)
{
    // Index 3 gives 19200, and anything outside 1 to 4 falls back to 9600. Indexes below 1 do not
    // get this far from openRttyPort, which treats them as "no RTTY port wanted".
    switch (idx) {
    case 1: return 4800;
    case 2: return 9600;
    case 3: return 19200;
    case 4: return 38400;
    default: return 9600;
    }
}

} // namespace

// Null ports or sleep arguments select the shared instances. Two groups of delayed calls are kept
// so that a pending driver start can be cancelled on its own when the port vanishes, leaving the
// other timers running.
TrcvrMaster::TrcvrMaster(Scheduler &scheduler, platform::SerialPortManager *ports, platform::SleepSource *sleep,
                         QObject *parent)
    : QObject(parent), m_scheduler(&scheduler), m_ports(ports ? ports : &platform::SerialPortManager::shared()),
      m_sleep(sleep ? sleep : &platform::SleepSource::shared()), m_delayed(scheduler), m_driverDelayed(scheduler)
{
    connect(m_ports, &platform::SerialPortManager::portsAdded, this, &TrcvrMaster::serialPortsAdded);
    connect(m_ports, &platform::SerialPortManager::portsRemoved, this, &TrcvrMaster::serialPortsRemoved);
    connect(m_sleep, &platform::SleepSource::willSleep, this, &TrcvrMaster::receiveSleepNotif);
    connect(m_sleep, &platform::SleepSource::didWake, this, &TrcvrMaster::receiveWakeNotif);
    auto &c = NotificationCenter::defaultCenter();
    // The notification carries a number, so any non-zero value means key and zero means unkey.
    c.addObserver(this, notif::SwitchPtt, [this](const QVariant &v) { switchPtt(v.toDouble() != 0.0); });
    c.addObserver(this, notif::ActiveTrxIsNow, [this](const QVariant &v) { toggleActive(v.toInt()); });
}

TrcvrMaster::~TrcvrMaster()
{
    // Unkeying comes first because it still needs the driver, the open link and the scheduler.
    // After that the timers are dropped, so that no delayed call reaches a half-destroyed object.
    unkeyNow();
    m_delayed.cancelAll();
    m_driverDelayed.cancelAll();
    if (m_ble) {
        // Our handlers are cut before the device is released. Otherwise the disconnected handler
        // in openBle would immediately try to connect again.
        m_ble->disconnect(this);
        m_ble->disconnectFromDevice();
    }
    NotificationCenter::defaultCenter().removeObserver(this);
    // Pairs with the watchPath call in openSerialPort, which is made just for names containing a
    // slash.
    if (!m_serPortName.isEmpty() && m_serPortName.contains(u'/'))
        m_ports->unwatchPath(m_serPortName);
    if (m_serPort)
        m_serPort->disconnect(this);
    if (m_txSocket)
        m_txSocket->disconnect(this);
    m_usedTrx.reset();
    postAvailability(-1);
}

// Any number other than 2 becomes 1, so 0 or 3 selects radio 1. The rest of the class can then
// test for 2 and treat everything else as radio 1.
void TrcvrMaster::setTrxNumber(int number) { m_trxNumber = number == 2 ? 2 : 1; }

// The same base setting is stored separately for each radio. Reading a per-radio setting without
// this would mix up the two radios' configurations.
QString TrcvrMaster::key(const QString &base) const { return CatDriver::keyFor(base, m_trxNumber); }

platform::UserDefaults &TrcvrMaster::prefs() const { return platform::UserDefaults::standard(); }

// The values posted here are 1 when the link is up, 0 when it is down or being rebuilt, and -1
// when the controller itself is destroyed.
void TrcvrMaster::postAvailability(int value)
{
    NotificationCenter::defaultCenter().post(
        m_trxNumber == 2 ? notif::TrxIsAvailableNotif_2 : notif::TrxIsAvailableNotif, value);
}

QString TrcvrMaster::timeText() { return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")); }

QString TrcvrMaster::radioTag() const { return m_trxNumber == 2 ? QStringLiteral("TRX#2") : QStringLiteral("TRX#1"); }

void TrcvrMaster::postStatusLine(const QString &text)
{
    NotificationCenter::defaultCenter().post(notif::PostMsgInWinNet, text);
}

// ------------------------------------------------------------------ set-up

void TrcvrMaster::setup()
{
    // A new set-up gets the full number of TCP retries again, even if the previous connection had
    // already given up.
    m_tcpRetryCounter = 0;
    m_fullK3IsUsed = m_fullK4IsUsed = m_fullIC7300IsUsed = m_fullIC7610IsUsed = m_fullIC9700IsUsed =
        m_fullIC705IsUsed = false;
    postAvailability(0);
    // The radio is not left transmitting by the driver that goes.
    unkeyBeforeClosing();
    // Timers left from the last set-up are cancelled before anything is rebuilt. A delayed
    // reconnect or port opening would otherwise act on the new link with the old choice.
    m_driverDelayed.cancelAll();
    m_delayed.cancelAll();
    if (m_usedTrx)
        m_usedTrx->deinitTrx();
    // A link left open from the last set-up would never report "opened" to
    // the new driver: close it first.
    closeLinks(false);

    auto &d = prefs();
    // The PTT route is read only now because the unkey above had to use the route the radio was
    // keyed with. Reading it earlier could send the unkey down a different line.
    m_pttIndex = int(d.integerForKey(key(QStringLiteral("TrxPttForFldigiIdx"))));
    const QString maker = d.stringForKey(key(QStringLiteral("TrxManufacturer")));
    m_trxName = d.stringForKey(key(QStringLiteral("TrxName")));
    const qint64 interfaceIndex = d.integerForKey(key(QStringLiteral("TrxInterfaceIndex")));
    m_useAutoDiscover = d.integerForKey(key(QStringLiteral("AuxIC7610AutoDiscover"))) != 0;
    m_rtty7610BaudIdx = int(d.integerForKey(key(QStringLiteral("AuxIC7610RttyBaudIdx"))));

    // Repeated set-ups do not add observers twice, since the method registers on its first call
    // and returns early later.
    observeFollowMode();
    // The new driver has heard nothing yet: the other radio's next report goes to it.
    m_lastFollowedQrg = -1.0;
    m_lastFollowedMode.clear();
    m_heldFollowQrg = -1.0;
    m_heldFollowMode.clear();

    // The stored interface index picks from this array by position, so 0 is Serial and 3 is
    // Bluetooth. Reordering the entries would change the meaning of settings already saved. A
    // negative index, or 7 and above, gives no link.
    static const Link kLinks[] = {Link::Serial, Link::Tcp, Link::MicroHam, Link::Bluetooth,
                                  Link::WebSocket, Link::IcomServer, Link::IcomBle};
    m_link = interfaceIndex >= 0 && interfaceIndex < 7 ? kLinks[interfaceIndex] : Link::None;

    const ModelRow row = modelRowFor(m_trxName, maker);
    // The old driver is destroyed before the new one is created. A plain assignment would build
    // the new one first and let both exist for a moment.
    m_usedTrx.reset();
    m_usedTrx = createDriver(row);
    // The full-control flags describe a driver that really exists. If the engine could not be made
    // they all stay false, although the model row asks for one.
    if (m_usedTrx) {
        m_fullIC7300IsUsed = row.kind == DriverKind::FullIC7300;
        m_fullIC7610IsUsed = row.kind == DriverKind::FullIC7610;
        m_fullIC9700IsUsed = row.kind == DriverKind::FullIC9700;
        m_fullIC705IsUsed = row.kind == DriverKind::FullIC705;
        m_fullK4IsUsed = row.kind == DriverKind::FullK4;
        m_fullK3IsUsed = row.kind == DriverKind::FullK3 || row.kind == DriverKind::FullKX3 ||
                         row.kind == DriverKind::FullKX2;
    }
    // With no link of ours, linkIsOpen returns false. This flag lets canReachPtt skip that test
    // for such a driver.
    m_driverLinksItself = row.kind == DriverKind::Flrig;
    if (row.kind == DriverKind::Flrig) {
        // flrig needs no link of ours: PTT through the driver, started at once.
        m_link = Link::None;
        m_pttIndex = 1;
        if (m_usedTrx)
            m_usedTrx->initTrx();
    }

    const QString discoveryModel = discoveryModelFor(m_trxName);
    // Discovery needs both a model from the table and the serial link. With a TCP link, for
    // example, the setting is ignored for this set-up, but the stored preference is left as it is.
    if (m_useAutoDiscover && (discoveryModel.isEmpty() || m_link != Link::Serial))
        m_useAutoDiscover = false;
    m_icom.reset();
    if (m_useAutoDiscover) {
        m_icom = std::make_unique<IcomDiscovery>(discoveryModel, *m_ports, *m_scheduler);
        // The handler is installed before the search starts, so a radio found right away is not
        // lost. Either port may be unknown, in which case an empty path is passed on and icomAdded
        // ignores it.
        m_icom->setAddedHandler([this](IcomDiscovery &found) {
            icomAdded(found.model(), found.civ() ? found.civ()->path : QString(),
                      found.rtty() ? found.rtty()->path : QString());
        });
        m_icom->icomExist();
    }

    // Gives up the CAT claim on a microHAM device from an earlier set-up. Passing false asks for
    // an existing device; openLink sets the claim again if that link is chosen.
    if (MicroHamCat *m = rigServices().microHam(false))
        m->setInUseForCat(false);

    // Without a driver no link is opened, and the radio stays at the "not available" posted at the
    // start.
    if (m_usedTrx)
        openLink();
}

// Builds the driver for a model row and attaches it to this controller. An installed factory
// replaces the whole switch. The result may be null, and callers must handle that.
std::unique_ptr<TrxDriver> TrcvrMaster::createDriver(const ModelRow &row)
{
    std::unique_ptr<TrxDriver> driver;
    if (m_factory) {
        driver = m_factory(row, m_trxName, m_trxNumber, *this);
    } else {
        switch (row.kind) {
        case DriverKind::None:
            break;
        case DriverKind::Flrig:
            driver = rigServices().makeFlrigDriver(m_trxNumber);
            if (!driver)
                qInfo("radio %d: no flrig client to drive it", m_trxNumber);
            break;
        case DriverKind::FullIC7300: case DriverKind::FullIC7610: case DriverKind::FullIC9700:
        case DriverKind::FullIC705: {
            // The Icom engines run the radio headless until their windows exist.
            const QString model = m_trxName.left(m_trxName.size() - int(qstrlen("-Ctrl")));
            driver = rigServices().makeFullIcomDriver(model, m_trxNumber, *m_scheduler);
            if (!driver)
                qInfo("radio %d: the full-control engine %s is not available", m_trxNumber, row.className);
            break;
        }
        case DriverKind::FullK4:
            driver = rigServices().makeFullK4Driver(m_trxNumber, *m_scheduler);
            if (!driver)
                qInfo("radio %d: the full-control engine %s is not available", m_trxNumber, row.className);
            break;
        case DriverKind::FullK3: case DriverKind::FullKX3: case DriverKind::FullKX2: {
            // The same cut by length as for the Icom engines, with the same expectation about the
            // end of the name.
            const QString model = m_trxName.left(m_trxName.size() - int(qstrlen("-Ctrl")));
            driver = rigServices().makeFullElecraftDriver(model, m_trxNumber, *m_scheduler);
            if (!driver)
                qInfo("radio %d: the full-control engine %s is not available", m_trxNumber, row.className);
            break;
        }
        default:
            driver = makeCoreDriver(row, m_trxName, m_trxNumber, *m_scheduler);
            break;
        }
    }
    if (driver) {
        // The controller is attached first, so the driver already has its way back here when it is
        // told its role.
        driver->setTrxCntrler(this);
        // A rebuilt driver starts in the radio's current role.
        driver->setIsActiveTrx(m_isActiveTrx);
    }
    return driver;
}

// Starts the driver once a link is up. It runs again after each reconnect, so it must cope with a
// driver that was started before.
void TrcvrMaster::driverInit()
{
    if (!m_usedTrx)
        return;
    m_usedTrx->initTrx();
    // The link is back: the last PTT request goes out again, so an unkey
    // asked for while it was down still arrives, and a radio found
    // transmitting that nobody holds is unkeyed.
    if (m_linkWasUp || m_pttWish >= 0)
        routePtt(m_pttWish == 1);
    m_linkWasUp = true;
}

// Opens the link chosen by the set-up. Most links come up later and call driverInit from their own
// handlers; microHAM is the exception and starts the driver right here.
void TrcvrMaster::openLink()
{
    auto &d = prefs();
    switch (m_link) {
    case Link::None:
        break;
    case Link::Serial:
        // With discovery on, the stored port name is not used. The port is opened from icomAdded
        // once the radio has been found.
        if (!m_useAutoDiscover)
            openSerialPort(d.stringForKey(key(QStringLiteral("TrxSerialPort"))));
        break;
    case Link::Tcp:
        m_txHost = d.stringForKey(key(QStringLiteral("TrxTcpHost")));
        m_txPort = quint16(d.integerForKey(key(QStringLiteral("TrxTcpPort"))));
        if (m_trxName == u"Kiwi SDR") {
            postAvailability(1);  // the driver opens its own web page
            break;
        }
        connectTcp();
        break;
    case Link::MicroHam: {
        // Whether the device existed is noted before asking for it to be created, so the
        // notification is posted just when this call brought it to life.
        const bool existed = rigServices().microHam(false) != nullptr;
        MicroHamCat *m = rigServices().microHam(true);
        if (!m) {
            qInfo("radio %d: no microHAM device to reach it through", m_trxNumber);
            break;
        }
        m_microHAM = m;
        if (!existed)
            NotificationCenter::defaultCenter().post(notif::MicroHamIsLivingNow);
        m->setInUseForCat(true);
        // The callbacks are kept by the device, which this class does not own. The guarded pointer
        // becomes null when this controller is destroyed, so a late callback then does nothing.
        QPointer<TrcvrMaster> self(this);
        m->setCatDelegate(
            [self](const QByteArray &bytes) {
                if (self && self->m_usedTrx && !bytes.isEmpty())
                    self->m_usedTrx->newDataFromTrx(bytes);
            },
            [self] {
                if (self)
                    self->setup();
            });
        // The callbacks are in place before the port opens and the driver starts, so the radio's
        // first answers already have a receiver.
        m->openCatPort();
        driverInit();
        break;
    }
    case Link::Bluetooth:
        openBle();
        break;
    case Link::WebSocket: {
        m_txHost = d.stringForKey(key(QStringLiteral("TrxTcpHost")));
        m_txPort = quint16(d.integerForKey(key(QStringLiteral("TrxTcpPort"))));
        // The WebSocket object is made once and reused, because closeLinks merely disconnects it.
        // An empty host leaves it unconnected.
        if (!m_newWebSocket) {
            m_newWebSocket = std::make_unique<network::WebSocket>();
            m_newWebSocket->setDelegate(this);
        }
        if (!m_txHost.isEmpty())
            m_newWebSocket->connectToHost(m_txHost, m_txPort);
        break;
    }
    case Link::IcomServer: {
        icomnet::IcomNetLink::Handlers h;
        h.up = [this] {
            postAvailability(1);
            driverInit();
        };
        // When the network link drops, the driver is stopped as well as reported unavailable. The
        // up handler starts it again on the next connection.
        h.down = [this] {
            postAvailability(0);
            if (m_usedTrx)
                m_usedTrx->deinitTrx();
        };
        h.civFromRadio = [this](const QByteArray &bytes) {
            if (m_usedTrx)
                m_usedTrx->newDataFromTrx(bytes);
        };
        m_icomNet = std::make_unique<icomnet::IcomNetLink>(m_trxNumber, m_trxName, *m_scheduler, std::move(h));
        m_icomNet->start();
        break;
    }
    case Link::IcomBle: {
        const QString id = d.stringForKey(key(QStringLiteral("Icom_BLE_UUID")));
        // A stored identifier shorter than two characters counts as "not paired". A message is
        // posted and the link stays down until a later set-up.
        if (id.size() < 2) {
            postStatusLine(QStringLiteral("%1 [%2] Icom not paired\n").arg(timeText(), radioTag()));
            break;
        }
        auto transport = rigServices().makeBleTransport();
        if (!transport) {
            postStatusLine(QStringLiteral("%1 [Icom BLE] Can't access Bluetooth\n").arg(timeText()));
            break;
        }
        m_pairedIcom = std::make_unique<PairIcom>(std::move(transport), *m_scheduler);
        // All handlers are connected before connectTo is called, so no early connection report or
        // data is missed. A drop changes the availability but leaves the driver in place for a
        // reconnect.
        connect(m_pairedIcom.get(), &PairIcom::icomHasConnected, this, [this](const QString &) {
            postAvailability(1);
            driverInit();
        });
        connect(m_pairedIcom.get(), &PairIcom::icomNotConnected, this, [this](const QString &) { postAvailability(0); });
        connect(m_pairedIcom.get(), &PairIcom::icomHasDisconnected, this,
                [this](const QString &) { postAvailability(0); });
        connect(m_pairedIcom.get(), &PairIcom::icomNewTrxData, this, [this](const QByteArray &bytes) {
            if (m_usedTrx && !bytes.isEmpty())
                m_usedTrx->newDataFromTrx(bytes);
        });
        m_pairedIcom->connectTo(id, d.stringForKey(key(QStringLiteral("Icom_BLE_Name"))));
        break;
    }
    }
}

// For microHAM and Icom BLE the existence of the object is the test; the other links ask for the
// real connection state. Having no link counts as closed.
bool TrcvrMaster::linkIsOpen() const
{
    switch (m_link) {
    case Link::Serial: return m_serPort && m_serPort->isOpen();
    case Link::Tcp: return m_txSocket && m_txSocket->state() == QAbstractSocket::ConnectedState;
    case Link::WebSocket: return m_newWebSocket && m_newWebSocket->isConnected();
    case Link::Bluetooth: return m_ble && m_ble->isConnected();
    case Link::MicroHam: return m_microHAM != nullptr;
    case Link::IcomBle: return m_pairedIcom != nullptr;
    case Link::IcomServer: return m_icomNet && m_icomNet->isConnected();
    default: return false;
    }
}

// ------------------------------------------------------------------- sending

qint64 TrcvrMaster::bytesWaitingOnLink() const
{
    switch (m_link) {
    case Link::Serial: return m_serPort ? m_serPort->bytesToWrite() : 0;
    case Link::Tcp: return m_txSocket ? m_txSocket->bytesToWrite() : 0;
    default: return 0;
    }
}

// Passes a driver's bytes to whichever link is in use. Bytes meant for a serial port, TCP socket
// or WebSocket that is not open are dropped, not queued, so a driver must not rely on them
// arriving later.
void TrcvrMaster::sendDataToTrx(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    switch (m_link) {
    case Link::Serial:
        if (m_serPort && m_serPort->isOpen())
            m_serPort->sendData(bytes);
        break;
    case Link::Tcp:
        if (m_txSocket && m_txSocket->state() == QAbstractSocket::ConnectedState)
            m_txSocket->write(bytes);
        break;
    case Link::MicroHam:
        if (m_microHAM)
            m_microHAM->sendCat(bytes);
        break;
    case Link::Bluetooth:
        sendBle(bytes);
        break;
    case Link::WebSocket:
        if (m_newWebSocket && m_newWebSocket->isConnected())
            m_newWebSocket->sendData(bytes);
        break;
    case Link::IcomBle:
        if (m_pairedIcom)
            m_pairedIcom->sendData(bytes);
        break;
    case Link::IcomServer:
        if (m_icomNet)
            m_icomNet->sendDataToTrx(bytes);
        break;
    case Link::None:
        break;
    }
}

// -------------------------------------------------------------- serial link

void TrcvrMaster::openSerialPort(const QString &name)
{
    // An empty name and the text "NIL" both mean that no port is chosen.
    if (name.isEmpty() || name == u"NIL")
        return;
    if (m_serPortName != name) {
        if (m_serPortName.contains(u'/'))
            m_ports->unwatchPath(m_serPortName);
        // The name is stored before the availability check below. That lets serialPortsAdded
        // recognise the port when it is plugged in later.
        m_serPortName = name;
        if (name.contains(u'/'))
            m_ports->watchPath(name);
    }
    if (m_serPort && m_serPort->isOpen())
        return;
    if (!m_ports->isAvailable(name))
        return;  // waits for the port to be attached
    auto &d = prefs();
    platform::SerialSettings s;
    // The baud rate is stored as text. " 19200 " gives 19200, while an empty or non-numeric text
    // converts to 0 and becomes 9600.
    const qint64 baud = d.stringForKey(key(QStringLiteral("TrxSerialBaudRate"))).trimmed().toLongLong();
    s.baudRate = baud > 0 ? qint32(baud) : 9600;
    s.stopBits = int(d.integerForKey(key(QStringLiteral("TrxSerialStoppBitsTag"))));
    s.parity = int(d.integerForKey(key(QStringLiteral("TrxSerialParityTag"))));
    s.rtsCtsFlow = d.integerForKey(key(QStringLiteral("TrxSerialRTS"))) != 0;
    s.dtrDsrFlow = d.integerForKey(key(QStringLiteral("TrxSerialDTR"))) != 0;
    s.dcdOutputFlow = d.integerForKey(key(QStringLiteral("TrxSerialDCD"))) != 0;
    s.raiseRts = d.integerForKey(key(QStringLiteral("TrxSerialSetRts"))) != 0;
    s.raiseDtr = d.integerForKey(key(QStringLiteral("TrxSerialSetDtr"))) != 0;

    m_serPort = std::make_unique<platform::SerialPort>(name);
    platform::SerialPort *port = m_serPort.get();
    connect(port, &platform::SerialPort::opened, this, [this] {
        m_seraPortAlreadyRemoved = false;
        m_reopenTries = 0;
        // A radio back on its link may still be transmitting for a source
        // that has gone meanwhile: unkeyed now, not after the driver's start.
        if (m_linkWasUp && m_pttWish != 1 && m_usedTrx)
            routePtt(false);
        // The driver starts 250 ms after the port opens, in its own timer group so that
        // catPortRemoved can cancel it. The unkey above does not wait for this delay.
        m_driverDelayed.after(250, [this] { driverInit(); });
        postAvailability(1);
    });
    connect(port, &platform::SerialPort::dataReceived, this, [this](const QByteArray &bytes) {
        if (m_usedTrx && !bytes.isEmpty())
            m_usedTrx->newDataFromTrx(bytes);
    });
    connect(port, &platform::SerialPort::errorOccurred, this, [this](const QString &text) {
        qWarning(m_trxNumber == 2 ? "CAT #2 serial port didEncounterError: %s" : "CAT serial port didEncounterError: %s",
                 qPrintable(text));
        postAvailability(0);
        if (m_serPort) {
            // Our handlers are cut before closing, so the close cannot report back into this
            // object while the error is being handled.
            m_serPort->disconnect(this);
            m_serPort->close();
        }
        // A port just back may not be ready to open yet: tried again shortly.
        if (m_reopenTries > 0) {
            --m_reopenTries;
            m_delayed.after(kReopenRetryMs, [this] { restartTrx(); });
        }
    });
    // Everything is connected before the port opens, so that an immediate success or failure is
    // seen.
    connect(port, &platform::SerialPort::removedFromSystem, this, &TrcvrMaster::catPortRemoved);
    port->open(s);
}

// Removal can be reported by the port itself and by the port manager. The flag lets the first
// report do the work and is cleared when a port opens again.
void TrcvrMaster::catPortRemoved()
{
    if (m_seraPortAlreadyRemoved)
        return;
    m_seraPortAlreadyRemoved = true;
    if (m_serPort) {
        m_serPort->disconnect(this);
        m_serPort->close();
    }
    // A driver that supports this call is told that its radio is gone and is then dropped. Other
    // drivers are kept, so code elsewhere must allow for either case.
    if (m_usedTrx && m_usedTrx->supports(CatOp::DeinitTrxDied)) {
        m_usedTrx->deinitTrxDied();
        m_driverDelayed.cancelAll();
        m_usedTrx.reset();
    }
    qWarning(m_trxNumber == 2 ? "CAT #2 serial port is not any longer available"
                              : "CAT serial port is not any longer available");
    postAvailability(0);
}

void TrcvrMaster::serialPortsRemoved(const QStringList &names)
{
    // The round may speak of the device before the one a reopen (a wake, a
    // retry) found on the same name: a port still on its device is not gone.
    if (m_link == Link::Serial && m_serPort && m_serPort->isOpen() && names.contains(m_serPortName)
        && !m_serPort->nameLeadsToTheOpenDevice())
        catPortRemoved();
    if (m_rttyPort && m_rttyPort->isOpen() && names.contains(m_rttyPort->name())
        && !m_rttyPort->nameLeadsToTheOpenDevice()) {
        m_rttyPort->disconnect(this);
        m_rttyPort->close();
        NotificationCenter::defaultCenter().post(notif::RttyFrom7610,
                                                 QStringLiteral("\n *** RTTY port was removed from system ***\n"));
    }
}

void TrcvrMaster::serialPortsAdded(const QStringList &names)
{
    // Reacts only to the stored port coming back on a serial link that is not open. Discovery
    // handles its own ports, so it is left out here.
    if (m_link != Link::Serial || m_useAutoDiscover || (m_serPort && m_serPort->isOpen()))
        return;
    if (m_serPortName.isEmpty() || !names.contains(m_serPortName))
        return;
    // The radio may be back transmitting for a source gone meanwhile: the
    // link is opened at once, and tried again for a while should the port
    // not be ready yet.
    qInfo("Restart Serial CAT");
    m_reopenTries = kReopenTries;
    restartTrx();
}

void TrcvrMaster::icomAdded(const QString &model, const QString &catPort, const QString &rttyPort)
{
    // Ports already open are left alone, so a repeated discovery report does not disturb them. The
    // two-second wait uses the general timer group, which means a set-up in the meantime cancels
    // the opening.
    if (!catPort.isEmpty() && !(m_serPort && m_serPort->isOpen())) {
        m_delayed.after(2000, [this, catPort] { openSerialPort(catPort); });
        postStatusLine(QStringLiteral("%1 [Local] %2 CAT connected to %3\n").arg(timeText(), model, catPort));
    }
    if (!rttyPort.isEmpty() && !(m_rttyPort && m_rttyPort->isOpen())) {
        m_delayed.after(2000, [this, rttyPort] { openRttyPort(rttyPort); });
        postStatusLine(QStringLiteral("%1 [Local] %2 RTTY connected to %3\n").arg(timeText(), model, rttyPort));
    }
}

void TrcvrMaster::openRttyPort(const QString &name)
{
    // An index of 0 or less switches the RTTY port off, even when discovery has found one.
    if (m_rtty7610BaudIdx < 1 || name.isEmpty())
        return;
    auto &c = NotificationCenter::defaultCenter();
    m_rttyPort = std::make_unique<platform::SerialPort>(name);
    platform::SerialPort *port = m_rttyPort.get();
    connect(port, &platform::SerialPort::opened, this,
            [] { NotificationCenter::defaultCenter().post(notif::RttyFrom7610, QStringLiteral("\n *** RTTY port is open ***\n")); });
    connect(port, &platform::SerialPort::closed, this, [] {
        NotificationCenter::defaultCenter().post(notif::RttyFrom7610, QStringLiteral("\n *** RTTY port is closed ***\n"));
    });
    connect(port, &platform::SerialPort::dataReceived, this, [](const QByteArray &bytes) {
        // Latin-1 maps each byte to exactly one character, so no received byte is lost or merged
        // as it could be with UTF-8.
        NotificationCenter::defaultCenter().post(notif::RttyFrom7610, QString::fromLatin1(bytes));
    });
    connect(port, &platform::SerialPort::errorOccurred, this, [&c](const QString &text) {
        qWarning("IC-7610 RTTY port didEncounterError: %s", qPrintable(text));
        c.post(notif::RttyFrom7610, QStringLiteral("\n *** RTTY port error: %1 ***\n").arg(text));
    });
    connect(port, &platform::SerialPort::removedFromSystem, this, [&c] {
        c.post(notif::RttyFrom7610, QStringLiteral("\n *** RTTY port was removed from system ***\n"));
    });
    platform::SerialSettings s;
    s.baudRate = rttyBaudForIndex(m_rtty7610BaudIdx);
    port->open(s);
}

// ----------------------------------------------------------------- TCP link

void TrcvrMaster::connectTcp()
{
    if (m_txHost.isEmpty())
        return;
    // The socket and its handlers are made once and reused for every retry. Connecting the
    // handlers again on each attempt would deliver the same data several times.
    if (!m_txSocket) {
        m_txSocket = std::make_unique<QTcpSocket>();
        QTcpSocket *s = m_txSocket.get();
        connect(s, &QTcpSocket::connected, this, &TrcvrMaster::tcpConnected);
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            const QByteArray bytes = s->readAll();
            if (m_usedTrx && !bytes.isEmpty())
                m_usedTrx->newDataFromTrx(bytes);
        });
        connect(s, &QTcpSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError) {
            // Set by closeLinks, so that errors caused by our own closing do not start a
            // reconnect.
            if (m_tcpClosingByUs)
                return;
            // The text is read now because the queued call runs later, when the socket may already
            // have moved on to another state.
            const QString text = s->errorString();
            // Leave the socket's own signal before it is reused.
            QMetaObject::invokeMethod(this, [this, text] { tcpFailed(text); }, Qt::QueuedConnection);
        });
    }
    m_tcpClosingByUs = false;
    // Drops any half-finished attempt and clears leftover data, so the new connection starts from
    // an unconnected socket.
    m_txSocket->abort();
    m_txSocket->connectToHost(m_txHost, m_txPort);
}

void TrcvrMaster::tcpConnected()
{
    // A successful connection restores the full set of retries for the next failure.
    m_tcpRetryCounter = 0;
    postAvailability(1);
    rigServices().postStatusMessage(QStringLiteral("%1 [%2] tcp/ip connected\n").arg(timeText(), radioTag()));
    driverInit();
}

// Handles a failed attempt as well as a connection lost later, since Qt reports a remote close as
// a socket error too.
void TrcvrMaster::tcpFailed(const QString &error)
{
    postAvailability(0);
    qWarning("%s Error: %s", "socketDidDisconnect:withError:", qPrintable(error));
    // Failures with the counter at 0 to 24 each schedule another attempt five seconds later, which
    // makes 25 retries. The next failure finds 25, posts the final message and moves to 26, after
    // which further failures post no status message.
    if (m_tcpRetryCounter < 25) {
        if (m_tcpRetryCounter == 0)
            rigServices().postStatusMessage(
                QStringLiteral("%1 [%2] tcp/ip connection failed, will retry...\n").arg(timeText(), radioTag()));
        m_delayed.after(5000, [this] {
            // The link type is checked again when the timer fires, because it may have changed
            // during the wait.
            if (m_link != Link::Tcp)
                return;
            ++m_tcpRetryCounter;
            connectTcp();
        });
    } else if (m_tcpRetryCounter == 25) {
        rigServices().postStatusMessage(
            QStringLiteral("%1 [%2] tcp/ip reconnection failed\n").arg(timeText(), radioTag()));
        m_tcpRetryCounter = 26;
    }
}

// ------------------------------------------------------------ WebSocket link

void TrcvrMaster::newWebSocketDidConnect(network::WebSocket *)
{
    qInfo("websocket is connected");
    postAvailability(1);
    driverInit();
}

void TrcvrMaster::newWebSocketDidDisConnect(network::WebSocket *) { postAvailability(0); }

void TrcvrMaster::newWebSocketDidReceivedData(network::WebSocket *, const QByteArray &data)
{
    if (m_usedTrx && !data.isEmpty())
        m_usedTrx->newDataFromTrx(data);
}

// ------------------------------------------------------ Bluetooth LE link

void TrcvrMaster::openBle()
{
    // These two keys carry the radio number in their own names, so they do not go through key().
    m_btUuidString = prefs().stringForKey(m_trxNumber == 2 ? QStringLiteral("BT_UUID_TRX2")
                                                           : QStringLiteral("BT_UUID_TRX1"));
    if (m_btUuidString.isEmpty())
        return;
    m_ble = rigServices().makeBleTransport();
    if (!m_ble) {
        qWarning("radio %d: no Bluetooth on this system", m_trxNumber);
        return;
    }
    BleTransport *t = m_ble.get();
    // The writer hands over the data in pieces, and the connection is tested for each one because
    // it may drop between two pieces. The raw transport pointer is why writer and transport are
    // released together in closeLinks.
    m_bleWriter = std::make_unique<BleLinkWriter>(*m_scheduler, [t](const QByteArray &piece) {
        if (t->isConnected())
            t->write(piece);
    });
    m_bleUpReported = false;
    t->setServiceUuids(kBleUartServices);
    // A new connection clears the flag, so that the first notification update after it starts the
    // driver again.
    connect(t, &BleTransport::connected, this, [this] { m_bleUpReported = false; });
    connect(t, &BleTransport::notificationStateUpdated, this, [this](const QString &error, quint32 properties) {
        if (!error.isEmpty())
            qWarning("Error changing notification state for characteristic:%u  %s", properties, qPrintable(error));
        // Once per connection: every characteristic reports its own update.
        if (m_bleUpReported)
            return;
        m_bleUpReported = true;
        postAvailability(1);
        driverInit();
    });
    connect(t, &BleTransport::valueUpdated, this, [this](const QByteArray &value) {
        if (m_usedTrx && !value.isEmpty())
            m_usedTrx->newDataFromTrx(value);
    });
    connect(t, &BleTransport::failedToConnect, this,
            [](const QString &e) { qWarning("Did fail to connect peripheral: %s", qPrintable(e)); });
    connect(t, &BleTransport::disconnected, this, [this, t](const QString &e) {
        if (!e.isEmpty())
            qWarning("Disconnected: %s", qPrintable(e));
        // Pieces still waiting are thrown away, so a half-sent command does not continue on the
        // next connection. The reconnect is then requested at once, without a retry limit.
        m_bleUpReported = false;
        if (m_bleWriter)
            m_bleWriter->clear();
        postAvailability(0);
        t->connectToDevice(m_btUuidString);
    });
    connect(t, &BleTransport::writeFailed, this, [](const QString &e) { qWarning("Error while writing: %s", qPrintable(e)); });
    t->connectToDevice(m_btUuidString);
}

void TrcvrMaster::sendBle(const QByteArray &bytes)
{
    // Until the device's write characteristic is known there is nowhere to write, so the bytes are
    // dropped.
    if (!m_ble || !m_bleWriter || !m_ble->hasWriteCharacteristic())
        return;
    m_bleWriter->send(bytes);
}

// ---------------------------------------------------------------------- PTT

void TrcvrMaster::switchPtt(bool on)
{
    // A claim's request goes to the radio it keyed, active or not; a plain
    // one to the active radio, and its unkey also to a radio it keyed.
    if (const int addressed = common::PttClaim::radioAddressed()) {
        if (addressed != m_trxNumber)
            return;
    } else if (!m_isActiveTrx && (on || !m_plainKeyed)) {
        return;
    }
    // A plain keying is remembered so that its unkey still arrives after the active radio has
    // changed. If radio 1 is keyed and radio 2 then becomes active, the plain unkey reaches radio
    // 2 as the active one and radio 1 through m_plainKeyed.
    const bool keyed = routePtt(on);
    if (!on)
        m_plainKeyed = false;
    else if (!common::PttClaim::radioAnswered(m_trxNumber, keyed) && keyed)
        m_plainKeyed = true;
}

// Skips the active-radio and claim checks of switchPtt, so the request goes to this radio
// directly. False means that a keying was refused.
bool TrcvrMaster::switchPttFromCmdr(bool on) { return routePtt(on); }

// Tells whether a keying could take effect now over the selected route. The numbers match those in
// routePtt, and the two switches must stay in step.
bool TrcvrMaster::canReachPtt() const
{
    switch (m_pttIndex) {
    case 1: return m_usedTrx && (m_driverLinksItself || linkIsOpen()) && m_usedTrx->reachesRadio();
    case 2: case 3: return m_link == Link::Serial && m_serPort && m_serPort->isOpen();
    case 4: return rigServices().microHam(false) != nullptr;
    default: return false;
    }
}

// Carries a PTT request over the selected route: 1 is the driver, 2 the RTS line, 3 the DTR line
// and 4 the microHAM device. An unkey is accepted and remembered even when the radio cannot be
// reached, so that driverInit can send it later.
bool TrcvrMaster::routePtt(bool on)
{
    // A keying the radio cannot take now is refused, not carried out later.
    if (on && !canReachPtt())
        return false;
    m_pttWish = on ? 1 : 0;
    // An unkey does not clear this flag; unkeyBeforeClosing does. Closing therefore sends one more
    // unkey after any keying, even if an earlier one was already routed.
    if (on)
        m_pttRoutedOn = true;
    switch (m_pttIndex) {
    case 1:
        if (m_usedTrx) {
            m_usedTrx->switchPtt(on);
            m_pttOn = on;
        }
        break;
    case 2:
        if (m_link == Link::Serial && m_serPort && m_serPort->isOpen()) {
            // Keying by a control line needs the open serial port itself, so it works without the
            // driver.
            m_serPort->setRts(on);
            m_pttOn = on;
        }
        break;
    case 3:
        if (m_link == Link::Serial && m_serPort && m_serPort->isOpen()) {
            m_serPort->setDtr(on);
            m_pttOn = on;
        }
        break;
    case 4:
        if (MicroHamCat *m = rigServices().microHam(false)) {
            m->switchPttTo(on);
            m_pttOn = on;
        }
        break;
    default:
        break;
    }
    // Tuning held back during transmit may go out now. If the radio still reports that it
    // transmits, followHeld returns and pttIsOn tries again later.
    if (!on)
        followHeld();
    return true;
}

void TrcvrMaster::pttIsOn(bool on)
{
    // Called with the radio's own PTT state, which overrides what was assumed when the request was
    // routed. It also covers a radio keyed from its front panel.
    m_pttOn = on;
    m_catReportsPtt = on;
    NotificationCenter::defaultCenter().post(m_trxNumber == 2 ? notif::Trx2PttIsOn : notif::Trx1PttIsOn, on);
    if (!on)
        followHeld();
}

void TrcvrMaster::unkeyBeforeClosing()
{
    // A driver that goes is not retuned on its way out.
    m_heldFollowQrg = -1.0;
    m_heldFollowMode.clear();
    // With no sign of a keying, nothing is sent to the radio.
    if (!m_pttOn && !m_pttRoutedOn && !m_catReportsPtt)
        return;
    routePtt(false);
    // Keyed by the radio's own panel or a full-control window: unkey by CAT too.
    if (m_catReportsPtt && m_pttIndex != 1 && m_usedTrx)
        m_usedTrx->switchPtt(false);
    // Asks the driver to send what it still holds, the unkey included, before the caller stops it
    // or closes the link.
    if (m_usedTrx)
        m_usedTrx->sendPendingNow();
    // Cleared without waiting for the radio's answer, since the link is about to go. A second call
    // in a row then returns at the check above.
    m_pttOn = m_pttRoutedOn = m_catReportsPtt = false;
}

void TrcvrMaster::unkeyNow()
{
    // Used on destruction, where the event loop will not get another turn for this object. The
    // waits push the unkey out and are limited to one second each.
    unkeyBeforeClosing();
    if (m_serPort)
        m_serPort->flush(1000);
    if (m_txSocket && m_txSocket->state() == QAbstractSocket::ConnectedState && m_txSocket->bytesToWrite() > 0)
        m_txSocket->waitForBytesWritten(1000);
}

void TrcvrMaster::toggleActive(int radio)
{
    // Both controllers receive this notification, and each compares the number with its own.
    // Choosing one radio thereby makes the other inactive.
    const bool active = radio == m_trxNumber;
    m_isActiveTrx = active;
    if (m_usedTrx)
        m_usedTrx->setIsActiveTrx(active);
    // The CW engine follows the active radio, so it gets the speed last reported by this one.
    // gotNewCwSpeed stores that speed for this purpose.
    if (active && prefs().integerForKey(QStringLiteral("CwInterfaceIdx")) == 3)
        if (CwEngineLink *cw = rigServices().cwEngine())
            cw->gotNewCwSpeed(m_currentCwSpeed);
}

void TrcvrMaster::setIsActiveTrx(bool active)
{
    m_isActiveTrx = active;
    if (m_usedTrx)
        m_usedTrx->setIsActiveTrx(active);
}

// -------------------------------------------------------------- follow mode

void TrcvrMaster::observeFollowMode()
{
    // Observers are registered once, for the radio number valid at that moment. Changing the
    // number afterwards would leave this controller listening to the wrong radio.
    if (m_followObserved)
        return;
    m_followObserved = true;
    auto &c = NotificationCenter::defaultCenter();
    c.addObserver(this, m_trxNumber == 2 ? notif::NewFrequencyFromTrx : notif::NewFrequencyFromTrx_2,
                  [this](const QVariant &v) { followFrequency(v.toDouble()); });
    c.addObserver(this, m_trxNumber == 2 ? notif::NewModeFromTrx : notif::NewModeFromTrx_2,
                  [this](const QVariant &v) { followMode(v.toString()); });
    // This radio tuned away (by hand, or a command it missed): the other
    // radio's next report goes out again.
    c.addObserver(this, m_trxNumber == 2 ? notif::NewFrequencyFromTrx_2 : notif::NewFrequencyFromTrx,
                  [this](const QVariant &v) {
                      if (v.toDouble() != m_lastFollowedQrg)
                          m_lastFollowedQrg = -1.0;
                  });
}

// Each direction has its own menu entry: radio 2 follows when "menuTrx1ToTrx2" is on, and radio 1
// when "menuTrx2ToTrx1" is on.
bool TrcvrMaster::followOn() const
{
    return rigServices().menuState(m_trxNumber == 2 ? QStringLiteral("menuTrx1ToTrx2")
                                                    : QStringLiteral("menuTrx2ToTrx1"));
}

void TrcvrMaster::followFrequency(double kHz)
{
    if (!followOn()) {
        m_lastFollowedQrg = -1.0;  // the next switch-on forwards at once
        return;
    }
    // Stored even when nothing is forwarded, because followMode needs the frequency to choose a
    // sideband.
    m_qrg_1 = kHz;
    // Drivers report after every answer: forward changes only.
    if (kHz == m_lastFollowedQrg || !m_usedTrx)
        return;
    // A transmitting radio is not retuned: the last value waits for receive.
    if (followerTransmits()) {
        m_heldFollowQrg = kHz;
        return;
    }
    m_heldFollowQrg = -1.0;
    // Remembered before the command goes out, so this radio's own echo of the same frequency does
    // not count as being tuned away.
    m_lastFollowedQrg = kHz;
    m_usedTrx->cmdrSetFrequencyA(kHz);
}

void TrcvrMaster::followMode(const QString &mode)
{
    if (!followOn()) {
        m_lastFollowedMode.clear();
        return;
    }
    QString m = mode;
    // Plain "SSB" becomes a sideband by frequency: 7100 kHz gives LSB and 14200 kHz gives USB.
    // Exactly 10000 kHz counts as USB.
    if (m == u"SSB")
        m = m_qrg_1 < 10000.0 ? QStringLiteral("LSB") : QStringLiteral("USB");
    if (m == m_lastFollowedMode || !m_usedTrx)
        return;
    if (followerTransmits()) {
        // The mode is held as it was reported, not as resolved. "SSB" is then turned into a
        // sideband using the frequency known when transmission ends.
        m_heldFollowMode = mode;
        return;
    }
    m_heldFollowMode.clear();
    m_lastFollowedMode = m;
    m_usedTrx->cmdrSetMode(m);
}

// Either sign is enough: a keying we routed, or the radio's own report. The second can remain true
// for a while after our unkey has gone out.
bool TrcvrMaster::followerTransmits() const { return m_pttOn || m_catReportsPtt; }

void TrcvrMaster::followHeld()
{
    if (followerTransmits())
        return;
    // Each held value is taken out before it is forwarded, so it goes out once. Frequency comes
    // before mode, and -1 or an empty mode means that nothing was held.
    if (const double kHz = std::exchange(m_heldFollowQrg, -1.0); kHz > 0.0)
        followFrequency(kHz);
    if (const QString mode = std::exchange(m_heldFollowMode, QString()); !mode.isEmpty())
        followMode(mode);
}

// --------------------------------------------------------------- forwarders

void TrcvrMaster::askForAllCwMemories() { if (m_usedTrx) m_usedTrx->askForAllCwMemories(); }
void TrcvrMaster::writeCwText(const QString &text, int memory) { if (m_usedTrx) m_usedTrx->writeCwText(text, memory); }
void TrcvrMaster::setSplitOn() { if (m_usedTrx) m_usedTrx->setSplitOn(); }
void TrcvrMaster::setSplitOff() { if (m_usedTrx) m_usedTrx->setSplitOff(); }
// Returns -1 when there is no driver, which callers must tell apart from a real status.
int TrcvrMaster::readSplitStatus() { return m_usedTrx ? m_usedTrx->readSplitStatus() : -1; }

void TrcvrMaster::setVfoB(double kHz)
{
    // Optional operations are checked with supports() before they are called, here and in the
    // methods below. A driver without the operation makes the request a silent no-op.
    if (m_usedTrx && m_usedTrx->supports(CatOp::SetVfoB))
        m_usedTrx->setVfoB(kHz);
}

double TrcvrMaster::readVfoB()
{
    // 0.0 means that the frequency cannot be read, either for lack of a driver or because it does
    // not support this.
    return m_usedTrx && m_usedTrx->supports(CatOp::ReadVfoB) ? m_usedTrx->readVfoB() : 0.0;
}

bool TrcvrMaster::canUseTciCw() { return m_usedTrx && m_usedTrx->supports(CatOp::UseTCI) && m_usedTrx->useTCI(); }
bool TrcvrMaster::canUseFlexCw() { return m_usedTrx && m_usedTrx->supports(CatOp::UseFlex) && m_usedTrx->useFlex(); }

void TrcvrMaster::startExchange(const QString &exchange, const QString &call)
{
    if (m_usedTrx && m_usedTrx->supports(CatOp::StartExchange))
        m_usedTrx->startExchange(exchange, call);
}

void TrcvrMaster::newCallSet(const QString &call)
{
    if (m_usedTrx && m_usedTrx->supports(CatOp::NewCallSet))
        m_usedTrx->newCallSet(call);
}

void TrcvrMaster::clearAllSpotsOnFlex()
{
    if (m_usedTrx && m_usedTrx->supports(CatOp::ClearAllSpotsOnFlex))
        m_usedTrx->clearAllSpotsOnFlex();
}

void TrcvrMaster::sendScopeSpot2Flex(const SpotForScope &spot)
{
    if (m_usedTrx && m_usedTrx->supports(CatOp::SendScopeSpot2Flex))
        m_usedTrx->sendScopeSpot2Flex(spot);
}

void TrcvrMaster::sendLoggedScopeSpot2Flex(const SpotForScope &spot)
{
    if (m_usedTrx && m_usedTrx->supports(CatOp::SendLoggedScopeSpot2Flex))
        m_usedTrx->sendLoggedScopeSpot2Flex(spot);
}

void TrcvrMaster::sendSpot2Sun(const QString &command)
{
    if (m_usedTrx && m_usedTrx->supports(CatOp::SendSpot2Sun))
        m_usedTrx->sendSpot2Sun(command);
}

void TrcvrMaster::mainScrolledUpDn(float steps)
{
    if (m_usedTrx && m_usedTrx->supports(CatOp::MainScrolledUpDn))
        m_usedTrx->mainScrolledUpDn(steps);
}

void TrcvrMaster::subScrolledUpDn(float steps)
{
    if (m_usedTrx && m_usedTrx->supports(CatOp::SubScrolledUpDn))
        m_usedTrx->subScrolledUpDn(steps);
}

void TrcvrMaster::togglePtt()
{
    if (m_usedTrx && m_usedTrx->supports(CatOp::TogglePtt))
        m_usedTrx->togglePtt();
}

void TrcvrMaster::playVoiceMemory(quint8 memory)
{
    // Both playback requests are limited to the active radio, so a request sent to both
    // controllers plays on one.
    if (m_isActiveTrx && m_usedTrx && m_usedTrx->supports(CatOp::StartVoicePlayer))
        m_usedTrx->startVoicePlayer(memory);
}

void TrcvrMaster::playMemory(int memory)
{
    if (m_isActiveTrx && m_usedTrx)
        m_usedTrx->playCwMemory(memory);
}

void TrcvrMaster::sendCwToTrx(const QByteArray &text)
{
    // Needs the active radio and a driver that reports a CW interface as well as support for
    // sending. If any of these fails, the text is dropped.
    if (m_usedTrx && m_usedTrx->hasCwInterface() && m_isActiveTrx && m_usedTrx->supports(CatOp::SendCw))
        m_usedTrx->sendCw(text);
}

void TrcvrMaster::setCwSpeed(int wpm)
{
    // Speeds below 1 are ignored. The active role is asked of the driver here, which received it
    // from this controller.
    if (wpm >= 1 && m_usedTrx && m_usedTrx->isActiveTrx())
        m_usedTrx->setCwSpeed(wpm);
}

// -------------------------------------------------------- driver callbacks

void TrcvrMaster::gotNewCwMemory(const QString &text, int memory) { rigServices().gotNewCwMemory(text, memory); }

void TrcvrMaster::gotNewCwSpeed(int wpm)
{
    // The speed is kept even when the CW engine is not in use, so that toggleActive can pass on
    // the latest value later.
    m_currentCwSpeed = wpm;
    if (prefs().integerForKey(QStringLiteral("CwInterfaceIdx")) == 3)
        if (CwEngineLink *cw = rigServices().cwEngine())
            cw->gotNewCwSpeed(wpm);
}

void TrcvrMaster::fullCallSent(const QString &call)
{
    if (CwEngineLink *cw = rigServices().cwEngine())
        cw->fullCallSent(call);
}

// ------------------------------------------------------ stop, sleep, wake

void TrcvrMaster::closeLinks(bool forSleep)
{
    // Closes the links in a fixed pattern: push out queued bytes where possible, cut our handlers,
    // then close and release. Cutting the handlers first keeps a deliberate close from looking
    // like a failure that needs a reconnect.
    if (m_serPort) {
        m_serPort->flush(1000);  // bounded: what is queued leaves first
        m_serPort->disconnect(this);
        m_serPort->close();
        m_serPort.reset();
    }
    if (m_rttyPort) {
        m_rttyPort->disconnect(this);
        m_rttyPort->close();
        m_rttyPort.reset();
    }
    if (m_txSocket) {
        // Set before the socket is touched, because the error handler checks it as soon as an
        // error is raised. connectTcp clears it for the next connection.
        m_tcpClosingByUs = true;
        if (m_txSocket->state() == QAbstractSocket::ConnectedState) {
            // Bounded: an unkey still queued leaves before the line goes.
            if (m_txSocket->bytesToWrite() > 0)
                m_txSocket->waitForBytesWritten(1000);
            m_txSocket->disconnectFromHost();
            if (!forSleep)
                rigServices().postStatusMessage(
                    QStringLiteral("%1 [%2] tcp/ip disconnected\n").arg(timeText(), radioTag()));
        }
        m_txSocket->disconnect(this);
        m_txSocket->abort();
        m_txSocket.reset();
    }
    // The object is kept for reuse by the next openLink, so just the connection ends here.
    if (m_newWebSocket && m_newWebSocket->isConnected())
        m_newWebSocket->disconnect();
    if (m_ble) {
        m_ble->disconnect(this);
        m_ble->disconnectFromDevice();
        m_ble.reset();
        m_bleWriter.reset();
    }
    if (m_pairedIcom) {
        // The qualified name is needed because PairIcom has its own disconnect(), which hides the
        // one from QObject. The first call cuts our signal handlers and the second ends the link.
        m_pairedIcom->QObject::disconnect(this);
        m_pairedIcom->disconnect();
        m_pairedIcom.reset();
    }
    if (m_microHAM) {
        // The device is not owned here, so its callbacks are emptied and the pointer is dropped
        // without deleting anything.
        m_microHAM->setCatDelegate({}, {});
        m_microHAM = nullptr;
    }
    // Sleep leaves the Icom network link connected; waking runs the set-up,
    // which closes it.
    if (m_icomNet && !forSleep) {
        m_icomNet->close();  // the radio hears the goodbye
        m_icomNet.reset();
    }
}

void TrcvrMaster::appWillTerminate()
{
    // Copied first because unkeyBeforeClosing clears the flag, and toldReceiving needs the earlier
    // value at the end.
    const bool toldTransmitting = m_catReportsPtt;
    if (m_icom) {
        m_icom->deInit();
        m_icom.reset();
    }
    // The order matters: unkey while driver and link still work, cancel the timers so that nothing
    // restarts, stop the driver, then close the links.
    unkeyBeforeClosing();
    m_driverDelayed.cancelAll();
    m_delayed.cancelAll();
    if (m_usedTrx)
        m_usedTrx->deinitTrx();
    closeLinks(false);
    toldReceiving(toldTransmitting);
}

void TrcvrMaster::receiveSleepNotif()
{
    // The hold lasts until the end of this method, so the system waits while the unkey is sent and
    // the links are closed.
    auto hold = m_sleep->holdSleep();  // released when closed
    const bool toldTransmitting = m_catReportsPtt;
    unkeyBeforeClosing();
    m_driverDelayed.cancelAll();
    m_delayed.cancelAll();
    if (m_usedTrx)
        m_usedTrx->deinitTrx();
    // Passing true keeps the Icom network link and leaves out the "disconnected" status message.
    // The driver object also survives, stopped, until the set-up after waking replaces it.
    closeLinks(true);
    toldReceiving(toldTransmitting);
}

void TrcvrMaster::toldReceiving(bool toldTransmitting)
{
    // Those told that this radio transmits (the Commander clients, the
    // broadcasts, the knob) hear that it no longer does: a controller made
    // afresh, or the same one after a wake, reports only changes from
    // "receiving", so nobody else would tell them.
    if (toldTransmitting)
        NotificationCenter::defaultCenter().post(m_trxNumber == 2 ? notif::Trx2PttIsOn : notif::Trx1PttIsOn, false);
}

// A wake rebuilds everything from the stored settings, including a fresh driver, instead of
// resuming the old links.
void TrcvrMaster::receiveWakeNotif() { setup(); }

} // namespace tvk::rig
