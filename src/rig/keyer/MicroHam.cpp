/*
 * Runs the serial link to the router: bytes received go to a frame decoder, whose callbacks pass
 * them on to the CAT, WinKey and control users, while outgoing commands are framed and dropped if
 * the port is closed. One timer polls the router and judges the link by whether an answer came
 * since the previous poll. A second timer drains the FSK queue one code per tick and releases PTT
 * once the queue is empty, unless m_ignorePttOffCmd holds the transmitter on. Notifications about
 * preferences, ports, sleep and the radio's frequency or mode steer all this. The product type
 * learned from the identification reply decides which display and frequency commands are sent, so
 * these stay silent until it arrives.
 */
#include "rig/keyer/MicroHam.h"

#include "common/MyCommonFucs.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SerialPort.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "platform/UserDefaults.h"
#include "rig/core/Scheduler.h"

#include <QHash>
#include <QVariant>

#include <cmath>

namespace tvk::rig::keyer {

using platform::NotificationCenter;

namespace {

// Code 28 for an unknown character is also the code of M, whose figures-shift meaning is the full
// stop. It is sent in figures shift, so the receiver prints the same "." that is echoed locally.
constexpr quint8 kMhFskCr = 2, kMhFskLf = 8, kMhFskSpace = 4, kMhFskFigures = 27, kMhFskLetters = 31,
                 kMhFskUnknown = 28;

// ITA2: the letters, and the figures on the same keys.
const QHash<char32_t, quint8> &microHamFskMap()
{
    // Built once on first use and shared by later calls. The letters have to go in first, because
    // each figure takes its code from the letter on the same key.
    static const QHash<char32_t, quint8> map = [] {
        QHash<char32_t, quint8> m;
        const char *letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        const quint8 codes[] = {3, 25, 14, 9, 1, 13, 26, 20, 6, 11, 15, 18, 28,
                                12, 24, 22, 23, 10, 5, 16, 7, 30, 19, 29, 21, 17};
        for (int i = 0; i < 26; ++i)
            m.insert(char32_t(letters[i]), codes[i]);
        // These two strings run in parallel and must keep equal length and order. For example, '5'
        // and 'T' both stand at index 14, so '5' gets T's code 16.
        const char *figures = "-?:38().,9014'57=2/6+";
        const char *keys = "ABCEIKLMNOPQRSTUVWXYZ";
        for (int i = 0; figures[i]; ++i)
            m.insert(char32_t(figures[i]), m.value(char32_t(keys[i])));
        return m;
    }();
    return map;
}

platform::UserDefaults &microHamPrefs() { return platform::UserDefaults::standard(); }

} // namespace

// Returned by reference so that the application can assign its own function. Until then the
// default yields nullptr even when asked to create, so callers have to check the result.
std::function<MicroHam *(bool create)> &microHamProvider()
{
    static std::function<MicroHam *(bool)> provider = [](bool) -> MicroHam * { return nullptr; };
    return provider;
}

QString MicroHam::productName(int productType)
{
    switch (productType) {
    case 17: return QStringLiteral("microKeyer 2 Radio");
    case 18: return QStringLiteral("microKeyer II");
    case 19: return QStringLiteral("Station Master");
    case 20: return QStringLiteral("Station Master Deluxe");
    case 21: return QStringLiteral("micro2R");
    case 22: return QStringLiteral("Digi Keyer II");
    case 23: return QStringLiteral("Digi Keyer III");
    default: return QStringLiteral("microHAM");
    }
}

// Null for ports or sleep selects the shared instance. Preferences and decoder callbacks are set
// up before the port is opened, so the first bytes already find their receivers.
MicroHam::MicroHam(Scheduler &scheduler, platform::SerialPortManager *ports, platform::SleepSource *sleep,
                   QObject *parent)
    : QObject(parent), m_scheduler(&scheduler), m_ports(ports ? ports : &platform::SerialPortManager::shared()),
      m_sleep(sleep ? sleep : &platform::SleepSource::shared()), m_timerKeepAlive(scheduler.createTimer()),
      m_timerSendFsk(scheduler.createTimer()), m_delayed(std::make_unique<DelayedCalls>(scheduler))
{
    loadPrefs();
    m_timerKeepAlive->onTimeout = [this] { keepAlive(); };
    m_timerSendFsk->onTimeout = [this] { fskTick(); };
    m_decoder.onCat = [this](const QByteArray &bytes) {
        if (m_catData)
            m_catData(bytes);
    };
    // Bits 0x08 and 0x10 are not passed on, so the six arguments are not six neighbouring bits: a
    // byte of 0x24 sets the third and the fourth.
    m_decoder.onFlags = [this](quint8 f) {
        if (m_controlDelegate)
            m_controlDelegate->microHamFlags(f & 0x01, f & 0x02, f & 0x04, f & 0x20, f & 0x40, f & 0x80);
    };
    m_decoder.onControl = [this](const QByteArray &message) { analyseControl(message); };
    m_decoder.onWinkey = [this](quint8 b) {
        if (m_winkeyDelegate)
            m_winkeyDelegate->newWinkeyDataAvailable(QByteArray(1, char(b)));
    };
    openPort();
    observe();
}

MicroHam::~MicroHam()
{
    // Observers go first, so the disconnect notification posted below cannot call back into an
    // object being destroyed.
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_controlDelegate)
        m_controlDelegate->microHamIsConnected(false);
    NotificationCenter::defaultCenter().post(notif::microHamHasDisconnected);
    if (m_serPort) {
        // Cutting the signals before the flush keeps port events out of the destructor; the
        // PTT-off frame still goes out, so the transmitter is not left keyed.
        m_serPort->disconnect(this);
        if (m_serPort->isOpen()) {
            write(microham::encodeControl(microham::controlMessage(0x3A, QByteArray(1, 0))));
            m_serPort->flush(500);
        }
    }
    if (!m_watchedPath.isEmpty())
        m_ports->unwatchPath(m_watchedPath);
}

void MicroHam::observe()
{
    auto &c = NotificationCenter::defaultCenter();
    connect(m_ports, &platform::SerialPortManager::portsAdded, this, [this] { serialPortsAdded(); });
    connect(m_ports, &platform::SerialPortManager::portsRemoved, this, [this](const QStringList &names) {
        // The round may speak of the router before a restart opened the one
        // now on the path (a terminal number come round again, a link made
        // anew): a port still on its device is not gone.
        if (m_serPort && m_serPort->isOpen() && names.contains(m_serPort->name())
            && !m_serPort->nameLeadsToTheOpenDevice())
            serialPortWasRemovedFromSystem();
    });
    // This general frequency is forwarded only while the router carries CAT and sending is
    // enabled; the notifications in the table below go out without that test.
    c.addObserver(this, notif::NewFrequencyFromTrx, [this](const QVariant &v) {
        if (m_sendTrxData && m_inUseForCat)
            sendFrequency(v, 0x00, 0x3F, 0x00);
    });
    c.addObserver(this, notif::NewModeFromTrx, [this](const QVariant &v) { newModeFromTrx(v.toString()); });
    c.addObserver(this, notif::MicroHamPrefsHasChanged, [this](const QVariant &) { loadPrefs(); });
    c.addObserver(this, notif::MicroHamPortHasChanged, [this](const QVariant &) { microHamPortHasChanged(); });
    c.addObserver(this, notif::FldigiHasChanged, [this](const QVariant &) {
        m_inUseForPtt = microHamPrefs().integerForKey(QStringLiteral("TrxPttForFldigiIdx")) == 4;
    });
    const struct {
        const QString &name;
        quint8 a, b, c;
    } items[] = {{notif::DK_RX_QRG, 0x00, 0x21, 0x00},    {notif::DK_TX_QRG, 0x00, 0x22, 0x00},
                 {notif::DK_OP_QRG, 0x00, 0x24, 0x00},    {notif::DK_VFO_A_QRG, 0x00, 0x28, 0x00},
                 {notif::DK_VFO_B_QRG, 0x00, 0x30, 0x00}, {notif::DK_Sub_QRG, 0x00, 0x20, 0x01}};
    // The three bytes are copied into each lambda because the table is a local that is gone when
    // observe() returns.
    for (const auto &item : items) {
        const quint8 a = item.a, b = item.b, cc = item.c;
        c.addObserver(this, item.name, [this, a, b, cc](const QVariant &v) { sendFrequency(v, a, b, cc); });
    }
    c.addObserver(this, notif::AbortAllTransmissions, [this](const QVariant &) { cancelFsk(); });
    connect(m_sleep, &platform::SleepSource::willSleep, this, [this] { receiveSleepNotif(); });
    connect(m_sleep, &platform::SleepSource::didWake, this, [this] { receiveWakeNotif(); });
}

void MicroHam::loadPrefs()
{
    auto &d = microHamPrefs();
    m_keyerModeFollowsTrx = d.boolForKey(QStringLiteral("MircroHamModeFollowsTrxMode"));
    m_useFskForRtty = d.boolForKey(QStringLiteral("MicroHamUseFskForRtty"));
    m_sendTrxData = d.boolForKey(QStringLiteral("MicroHamSendTrxData"));
    // The full-control windows write their own data to the router.
    static const QStringList fullControl = {QStringLiteral("K3-Ctrl"), QStringLiteral("KX3-Ctrl"),
                                            QStringLiteral("IC-7300-Ctrl"), QStringLiteral("KX2-Ctrl")};
    // Comes after the MicroHamSendTrxData setting is read, so that one of these names overrides
    // it.
    if (fullControl.contains(d.stringForKey(QStringLiteral("TrxName"))))
        m_sendTrxData = false;
    m_inUseForPtt = d.integerForKey(QStringLiteral("TrxPttForFldigiIdx")) == 4;
}

// ------------------------------------------------------------------ the port

bool MicroHam::portIsOpen() const { return m_serPort && m_serPort->isOpen(); }

// Reopening an open port is asynchronous: PTT is released, the port closes after 500 ms and opens
// again 100 ms later. Callers therefore cannot count on a usable port when this returns.
void MicroHam::openPort()
{
    if (portIsOpen()) {
        switchPttTo(false);
        m_delayed->after(500, [this] {
            closePort(false);
            m_delayed->after(100, [this] { openPortNow(); });
        });
        return;
    }
    openPortNow();
}

void MicroHam::openPortNow()
{
    m_timerKeepAlive->stop();
    // Counts as an answer already received, so the first keep-alive tick after opening does not
    // report a lost link.
    m_keepAlive = true;
    const QString name = microHamPrefs().stringForKey(QStringLiteral("microHamPort"));
    if (name.isEmpty() || name == u"NIL")
        return;
    // At most one path is watched at a time, and m_watchedPath remembers it so that it can be
    // unwatched later. Names without a slash get no watch.
    if (name != m_watchedPath) {
        if (!m_watchedPath.isEmpty())
            m_ports->unwatchPath(m_watchedPath);
        m_watchedPath.clear();
        if (name.contains(u'/')) {
            m_ports->watchPath(name);
            m_watchedPath = name;
        }
    }
    // Giving up here leaves the path watch in place; serialPortsAdded() makes another attempt when
    // the manager reports new ports.
    if (!m_ports->isAvailable(name)) {
        qWarning("Selected microHAM port not found");
        return;
    }
    m_serPort = std::make_unique<platform::SerialPort>(name);
    platform::SerialPort *port = m_serPort.get();
    // Signals are connected before open(), so a port that reports during the call is still heard.
    connect(port, &platform::SerialPort::opened, this, [this] { serialPortWasOpened(); });
    connect(port, &platform::SerialPort::dataReceived, this,
            [this](const QByteArray &bytes) { serialPortDidReceiveData(bytes); });
    connect(port, &platform::SerialPort::errorOccurred, this, [](const QString &text) {
        qWarning("microHAM serial port didEncounterError: %s", qPrintable(text));
    });
    connect(port, &platform::SerialPort::removedFromSystem, this, [this] { serialPortWasRemovedFromSystem(); });
    platform::SerialSettings s;
    s.baudRate = 230400;
    s.stopBits = 1;
    s.parity = 0;
    port->open(s);
}

// Flush is for callers that have just queued something, such as PTT off, that must still leave.
// Signals are cut before close(), so closing is not handled here as a port event, and the decoder
// reset discards a half-received frame that would otherwise run into the next session's data.
void MicroHam::closePort(bool flush)
{
    if (!m_serPort)
        return;
    if (flush)
        m_serPort->flush(500);
    m_serPort->disconnect(this);
    m_serPort->close();
    m_serPort.reset();
    m_decoder.reset();
}

void MicroHam::microHamPortHasChanged()
{
    // PTT has to be released through the old router while its port is still open. After
    // closePort() the openPort() call below takes its direct path without the delays.
    if (portIsOpen()) {
        switchPttTo(false);
        closePort(true);
    }
    // A new port is a new start: no FSK hold survives it.
    m_ignorePttOffCmd = false;
    m_fskDataToSend.clear();
    m_fskTextToSend.clear();
    openPort();
}

// Command 0x05 asks for identification, and the reply reaches identification(), which learns the
// product type. The keyer starts in mode 0 (CW) until a mode change from the radio or a caller
// selects another.
void MicroHam::serialPortWasOpened()
{
    m_decoder.reset();
    m_timerKeepAlive->stop();
    m_timerKeepAlive->start(kKeepAliveMs, true);
    sendControl(microham::controlMessage(0x05));
    forceKeyerMode(0);
}

void MicroHam::serialPortWasRemovedFromSystem()
{
    qWarning("microHAM port is not available any longer");
    // No flush and no PTT-off command here: the device is gone, so only the local state can be
    // brought back to idle.
    closePort(false);
    m_timerKeepAlive->stop();
    m_isConnected = false;
    m_keepAlive = false;
    // Nobody can be transmitting through a router that is gone.
    m_ignorePttOffCmd = false;
    m_fskDataToSend.clear();
    m_fskTextToSend.clear();
    if (m_controlDelegate) {
        m_controlDelegate->microHamIsConnected(false);
        m_controlDelegate->microHamModeChanged(-1);
    }
    m_keyerMode = -1;
    if (m_inUseForCat)
        postAvailability(0);
    NotificationCenter::defaultCenter().post(notif::microHamHasDisconnected);
}

// A live link is left alone. Otherwise the two-second delay passes before the port is tried, and
// the CAT user's restart runs after openPort().
void MicroHam::serialPortsAdded()
{
    if (m_isConnected)
        return;
    qInfo("Try to restart microHAM in 2 sec.");
    m_delayed->after(2000, [this] {
        m_ignorePttOffCmd = false;
        openPort();
        // The controller's restart hands the device a new delegate: call a copy.
        if (const auto restart = m_catRestart)
            restart();
        NotificationCenter::defaultCenter().post(notif::microHAMrestarted);
    });
}

void MicroHam::receiveSleepNotif()
{
    if (!portIsOpen())
        return;
    switchPttTo(false);
    m_timerKeepAlive->stop();
    // Clearing the flag before calling keepAlive() by hand makes it take its no-answer branch, so
    // users hear at once that the link is down.
    m_keepAlive = false;
    keepAlive();
    m_timerKeepAlive->stop();
    // The hold keeps the system awake until the delayed close has flushed the PTT-off command; it
    // is released as the last step.
    m_sleepHold = m_sleep->holdSleep();
    m_delayed->after(200, [this] {
        closePort(true);
        // An answer may have come in meanwhile; a closed line is no link.
        m_isConnected = false;
        m_sleepHold.reset();
    });
}

void MicroHam::receiveWakeNotif() { openPort(); }

// Pending delayed calls are cancelled first, or a scheduled reopen could bring the port back
// during shutdown. The delegates are told of the disconnect before they are cleared, and the
// destructor then finds no delegate to call again.
void MicroHam::appWillTerminate()
{
    m_timerKeepAlive->stop();
    m_timerSendFsk->stop();
    m_delayed->cancelAll();
    if (m_serPort) {
        switchPttTo(false);
        closePort(true);
    }
    if (m_controlDelegate) {
        m_controlDelegate->microHamModeChanged(-1);
        m_controlDelegate->microHamIsConnected(false);
    }
    m_keyerMode = -1;
    NotificationCenter::defaultCenter().post(notif::microHamHasDisconnected);
    m_controlDelegate = nullptr;
    m_winkeyDelegate = nullptr;
    m_catData = nullptr;
    m_catRestart = nullptr;
}

// Nothing is kept for later: bytes written while the port is closed are lost.
void MicroHam::write(const QByteArray &bytes)
{
    if (portIsOpen())
        m_serPort->sendData(bytes);
}

// ------------------------------------------------------------------ receiving

void MicroHam::serialPortDidReceiveData(const QByteArray &bytes) { m_decoder.feed(bytes); }

void MicroHam::status(const QString &line)
{
    if (m_controlDelegate)
        m_controlDelegate->microHamNewStatus(line);
}

void MicroHam::postAvailability(int value) { NotificationCenter::defaultCenter().post(notif::TrxIsAvailableNotif, value); }

// The first byte selects the message. Dropping anything shorter than two bytes lets the cases read
// byte 1 unchecked; those that need byte 2 test the length themselves.
void MicroHam::analyseControl(const QByteArray &message)
{
    if (message.size() < 2)
        return;
    const auto at = [&message](int i) { return quint8(message.at(i)); };
    const quint8 command = at(0);
    switch (command) {
    case 0x01:
        status(QStringLiteral("CAT Init okay"));
        postAvailability(1);
        showText(QStringLiteral("CAT Init okay"), 1);
        break;
    case 0x03:
        status(QStringLiteral("FSK Init okay"));
        showText(QStringLiteral("FSK Init okay"), 1);
        break;
    case 0x05:
        identification(message);
        break;
    case 0x08:
        showText(QStringLiteral("Settings saved"), 1);
        status(QStringLiteral("Settings saved"));
        break;
    case 0x09:
        showText(QStringLiteral("Settings loaded"), 1);
        status(QStringLiteral("Settings loaded"));
        break;
    case 0x0D:
        showText(QStringLiteral("Playing message"), 1);
        break;
    case 0x0E:
        showText(QStringLiteral("Abort message"), 1);
        break;
    case 0x1B:
        status(QStringLiteral("CAT Init okay and saved"));
        showText(QStringLiteral("CAT Init saved"), 1);
        postAvailability(1);
        break;
    case 0x78:
        // The voltage arrives in tenths, so a byte of 138 is reported as 13.8.
        if (message.size() >= 3 && m_controlDelegate) {
            const quint8 s = at(1);
            m_controlDelegate->microHamNewState(at(2) / 10.0, s & 0x01, s & 0x02, s & 0x04, s & 0x08, s & 0x10,
                                                s & 0x20);
        }
        break;
    case 0x7C:
        m_keyerMode = at(1);
        if (m_controlDelegate)
            m_controlDelegate->microHamModeChanged(m_keyerMode);
        break;
    case 0x7D:
        // The serial number is split into two decimal halves, low part first: bytes 34 and 12 give
        // 1234.
        if (message.size() >= 3)
            status(QStringLiteral("New Serial Number: %1").arg(at(2) * 100 + at(1)));
        break;
    case 0x7E:
        // This reply to the keep-alive command is what the next tick looks for. Users are told
        // only on the change from disconnected to connected, not on each reply.
        m_keepAlive = true;
        if (!m_isConnected) {
            m_isConnected = true;
            if (m_inUseForCat)
                postAvailability(1);
            if (m_controlDelegate)
                m_controlDelegate->microHamIsConnected(true);
        }
        break;
    default:
        // Nine message slots map to consecutive commands, numbered from 1 for the user: 0x12
        // becomes "CW msg #3 saved". The 0x20 range works the same way for FSK.
        if (command >= 0x10 && command <= 0x18) {
            const QString text = QStringLiteral("CW msg #%1 saved").arg(command - 0x10 + 1);
            showText(text, 1);
            status(text);
        } else if (command >= 0x20 && command <= 0x28) {
            const QString text = QStringLiteral("FSK msg #%1 saved").arg(command - 0x20 + 1);
            showText(text, 1);
            status(text);
        }
        break;
    }
}

void MicroHam::identification(const QByteArray &message)
{
    showText(QStringLiteral("Tavrik connected"), 0);
    // Byte 17, the WinKey version, is the last one read, hence 18 bytes; a shorter reply leaves
    // type and link state as they were.
    if (message.size() < 18)
        return;
    const auto at = [&message](int i) { return int(quint8(message.at(i))); };
    m_productType = at(3);
    m_deviceType = productName(m_productType) + QStringLiteral("  FW Ver. %1.%2").arg(at(10)).arg(at(11));
    const int wk = at(17);
    // The version's tens give the generation: 31 counts as 3, 23 as 2 and 10 as 1.
    const int generation = wk >= 30 ? 3 : wk >= 20 ? 2 : 1;
    status(QStringLiteral("Winkey %1 detected - Version: %2").arg(generation).arg(wk));
    m_isConnected = true;
    if (m_controlDelegate)
        m_controlDelegate->microHamIsConnected(true);
    NotificationCenter::defaultCenter().post(notif::MicroHamIsLivingNow);
}

// Each tick judges the previous poll, then sends a new one and clears the flag that its answer
// will set. With no answers after opening, the first tick passes and the second, about ten seconds
// in, reports the loss. The port stays open and polling goes on, so a late answer restores the
// link.
void MicroHam::keepAlive()
{
    if (!m_keepAlive) {
        m_isConnected = false;
        if (m_inUseForCat)
            postAvailability(0);
        if (m_controlDelegate)
            m_controlDelegate->microHamIsConnected(false);
    }
    sendControl(microham::controlMessage(0x7E));
    m_keepAlive = false;
}

// ------------------------------------------------------------------ sending

void MicroHam::sendControl(const QByteArray &message)
{
    const QByteArray frames = microham::encodeControl(message);
    if (!frames.isEmpty())
        write(frames);
}

void MicroHam::sendCommand(quint8 command, const QByteArray &parameter)
{
    sendControl(microham::controlMessage(command, parameter));
}

void MicroHam::setInUseForCat(bool on) { m_inUseForCat = on; }

// Either function may be empty; both are tested before they are called.
void MicroHam::setCatDelegate(std::function<void(const QByteArray &)> data, std::function<void()> restart)
{
    m_catData = std::move(data);
    m_catRestart = std::move(restart);
}

QByteArray MicroHam::catOpenParameters()
{
    auto &d = microHamPrefs();
    qint64 baud = d.stringForKey(QStringLiteral("TrxSerialBaudRate")).trimmed().toLongLong();
    // Empty, unreadable, zero or negative text falls back to 9600, which also keeps the division
    // below from dividing by zero. 9600 gives 1152 (0x0480), sent low byte first as 80 04.
    if (baud <= 0)
        baud = 9600;
    const qint64 divisor = 11059200 / baud;
    quint8 line = 0x60;
    // Two stop bits at 0x04 of the line byte.
    if (d.integerForKey(QStringLiteral("TrxSerialStoppBitsTag")) == 2)
        line |= 0x04;
    // Two stop bits together with a nonzero RTS setting turn 0x60 into 0x74.
    if (d.integerForKey(QStringLiteral("TrxSerialRTS")) != 0)
        line |= 0x10;
    quint8 flags = quint8(d.integerForKey(QStringLiteral("MicroHamSimulateAI")) != 0 ? 0x01 : 0x00);
    // The rule index sits in bits 1 and 2, so it must stay within 0 to 3 or it would run into the
    // decoder flag at 0x08. With AI simulation on, index 2 and the decoder in use, the byte is
    // 0x0D.
    flags |= quint8(d.integerForKey(QStringLiteral("MicroHamDigitalRuleIdx")) << 1);
    if (d.boolForKey(QStringLiteral("MicroHamUseDecoder")))
        flags |= 0x08;
    if (d.boolForKey(QStringLiteral("MicroHamDontInterfere")))
        flags |= 0x10;
    QByteArray p;
    p.append(char(divisor & 0xFF)).append(char((divisor >> 8) & 0xFF)).append(char(line));
    p.append(char(quint8(d.integerForKey(QStringLiteral("MicroHamTrxByte")))));
    p.append(char(quint8(d.integerForKey(QStringLiteral("MicroHamIcomAddress")) + 1)));
    p.append(char(flags));
    return p;
}

// The radio counts as available once the router answers with its own 0x1B, which analyseControl()
// turns into the availability notification.
void MicroHam::openCatPort() { sendCommand(0x1B, catOpenParameters()); }

void MicroHam::sendCat(const QByteArray &bytes)
{
    if (!portIsOpen())
        return;
    // Each CAT byte travels in a frame of its own.
    for (char b : bytes)
        write(microham::encodeCat(quint8(b)));
}

void MicroHam::sendWinkey(const QByteArray &bytes)
{
    if (!portIsOpen())
        return;
    for (char b : bytes)
        write(microham::encodeWinkey(quint8(b)));
}

void MicroHam::switchPttTo(bool on)
{
    sendCommand(0x3A, QByteArray(1, char(on ? 1 : 0)));
    // Releasing PTT also ends the hold, so the next sendRtty() starts a fresh transmission with
    // PTT on and its own opening codes.
    if (!on)
        m_ignorePttOffCmd = false;
}

void MicroHam::forceKeyerMode(quint8 mode)
{
    // Product 22 is not switched to voice; a request for mode 1 becomes CW.
    if (m_productType == 22 && mode == 1)
        mode = 0;
    sendCommand(0x0A, QByteArray(1, char(mode)));
}

// Codes above 23 are taken to have a display even though productName() has no name for them. The
// initial -1 has none, so nothing is shown before identification.
bool MicroHam::displayCapable() const
{
    const int p = m_productType;
    return p == 18 || p == 20 || p == 21 || p == 22 || p > 23;
}

void MicroHam::showText(const QString &text, quint8 line)
{
    if (!displayCapable())
        return;
    // The line number and the text are padded to 17 bytes, then three closing bytes follow: "FSK
    // Init okay" has 13 characters, gets three spaces, and the parameter is 20 bytes long.
    QByteArray p(1, char(line));
    p.append(text.left(16).toUtf8());
    while (p.size() < 17)
        p.append(' ');
    p.append('\0').append('\0').append(char(0xFF));
    sendCommand(0x2B, p);
}

void MicroHam::sendFrequency(const QVariant &kHz, quint8 a, quint8 b, quint8 c)
{
    // Only these product types are sent frequencies; for the others, and before identification,
    // the call does nothing.
    const int p = m_productType;
    if (!(p >= 17 && p <= 20) && p != 23)
        return;
    const double hz = std::trunc(kHz.toDouble() * 1000.0);
    // Out of range (or not a number) sends nothing rather than a wrapped value.
    if (!(hz >= -2147483648.0 && hz <= 2147483647.0))
        return;
    const auto value = quint32(qint32(hz));
    QByteArray param;
    // Low byte first: 14025.5 kHz is 14025500 Hz, or 0x00D6031C, and goes out as 1C 03 D6 00. The
    // three bytes appended after it come from the caller and differ by notification.
    for (int i = 0; i < 4; ++i)
        param.append(char((value >> (8 * i)) & 0xFF));
    param.append(char(a)).append(char(b)).append(char(c));
    sendCommand(0x1F, param);
}

void MicroHam::newModeFromTrx(const QString &mode)
{
    if (!m_keyerModeFollowsTrx || mode.isEmpty())
        return;
    switch (common::MyCommonFucs::mode2xMode(mode)) {
    case 1: forceKeyerMode(0); break;
    case 3: forceKeyerMode(1); break;
    // Within this group FSK needs both the exact mode "RTTY" and the preference; everything else
    // gets the digital keyer mode.
    case 2: forceKeyerMode(mode == u"RTTY" && m_useFskForRtty ? 2 : 3); break;
    default: break;
    }
}

void MicroHam::playMessage(int number)
{
    // Messages count from 1 for callers and from 0 on the wire; numbers outside 1 to 9 are
    // ignored.
    if (number >= 1 && number <= 9)
        sendCommand(0x0D, QByteArray(1, char(number - 1)));
}

void MicroHam::sendIndicator(quint8 command, int message, int progress, int level)
{
    QByteArray p;
    p.append(char(quint8(message - 1))).append(char(quint8(progress))).append(char(quint8(level)));
    sendCommand(command, p);
}

void MicroHam::updateDvkPlayer(int message, int progress, int level) { sendIndicator(0x2A, message, progress, level); }

void MicroHam::updateDvkRecorder(int message, int progress, int level)
{
    sendIndicator(0x29, message, progress, level);
}

// ------------------------------------------------------------------ FSK

void MicroHam::openFskPort()
{
    // 45.45 baud: 1,843,200 / 40,554, low byte first; then the settings byte.
    sendCommand(0x03, QByteArray::fromHex("6a9e08"));
}

void MicroHam::setInUseForFsk(bool on)
{
    m_inUseForFsk = on;
    // Without a hold, a transmission already queued is left to run out, and fskTick() then
    // releases PTT itself.
    if (!on && m_ignorePttOffCmd)
        cancelFsk();
}

// The two lists advance together, so every code needs a text entry, even an empty one for shift
// codes that print nothing.
void MicroHam::queueFsk(quint8 code, const QString &text)
{
    m_fskDataToSend.append(code);
    m_fskTextToSend.append(text);
}

QList<quint8> MicroHam::queuedFskCodes() const { return m_fskDataToSend; }

// Without a hold each call is a complete transmission: from a fresh state "A 5" queues 8, 2, 31,
// 3, 4, 27, 16, 31, 4. With a hold the opening and closing codes are left out, and the shift state
// carries over so that successive calls join into one transmission.
void MicroHam::sendRtty(const QString &text)
{
    const QString upper = text.toUpper();
    if (!m_ignorePttOffCmd) {
        switchPttTo(true);
        queueFsk(kMhFskLf, QString());
        queueFsk(kMhFskCr, QStringLiteral("\n"));
        queueFsk(kMhFskLetters, QString());
        m_shiftIsOn = false;
    }
    const auto &map = microHamFskMap();
    for (char32_t ch : upper.toUcs4()) {
        if (ch >= U'A' && ch <= U'Z') {
            if (m_shiftIsOn || m_spaceWasSent) {
                queueFsk(kMhFskLetters, QString());
                m_shiftIsOn = false;
                m_spaceWasSent = false;
            }
            queueFsk(map.value(ch), QString(QChar(ch)));
        } else if (ch == U'\n' || ch == U'\r') {
            queueFsk(kMhFskCr, QStringLiteral("\n"));
        } else if (ch == U' ') {
            queueFsk(kMhFskSpace, QStringLiteral(" "));
            // Some receivers fall back to letters after a space, so the shift code is repeated
            // before the next character whichever shift it needs: "A B" becomes 3, 4, 31, 25.
            m_shiftIsOn = false;
            m_spaceWasSent = true;
        } else {
            if (!m_shiftIsOn || m_spaceWasSent) {
                queueFsk(kMhFskFigures, QString());
                m_shiftIsOn = true;
                m_spaceWasSent = false;
            }
            const auto it = map.constFind(ch);
            // Characters without a code still take a place in the text, so the length sent matches
            // what was typed.
            if (it != map.constEnd())
                queueFsk(it.value(), QString::fromUcs4(&ch, 1));
            else
                queueFsk(kMhFskUnknown, QStringLiteral("."));
        }
    }
    if (!m_ignorePttOffCmd) {
        queueFsk(kMhFskLetters, QString());
        queueFsk(kMhFskSpace, QStringLiteral(" "));
        m_shiftIsOn = false;
    }
    // A running timer is not restarted, which would stretch the gap before the next code. The 165
    // ms interval is the length of one character: 7.5 bits at 45.45 baud.
    if (!m_timerSendFsk->isActive())
        m_timerSendFsk->start(kFskCharacterMs, true);
}

// The text is posted as its code is written, so the echo keeps pace with the transmission. PTT
// goes off one tick after the last code, leaving that character time to finish. Under a hold the
// timer keeps ticking on an empty queue, ready for more text.
void MicroHam::fskTick()
{
    if (!m_fskDataToSend.isEmpty()) {
        const quint8 code = m_fskDataToSend.takeFirst();
        const QString text = m_fskTextToSend.isEmpty() ? QString() : m_fskTextToSend.takeFirst();
        write(microham::encodeFsk(code));
        if (!text.isEmpty())
            NotificationCenter::defaultCenter().post(notif::SentTextFromTrx, text);
        return;
    }
    if (!m_ignorePttOffCmd) {
        m_timerSendFsk->stop();
        switchPttTo(false);
    }
}

// Safe to call with nothing queued, but it sends PTT off in any case. A running timer is not
// stopped here: its next tick finds the queue empty and the hold gone, stops itself and sends PTT
// off once more.
void MicroHam::cancelFsk()
{
    m_ignorePttOffCmd = false;
    switchPttTo(false);
    m_fskDataToSend.clear();
    m_fskTextToSend.clear();
}

} // namespace tvk::rig::keyer
