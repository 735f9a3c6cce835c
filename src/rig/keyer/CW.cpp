/*
 * Sends CW over one of three paths set in the preferences: a Winkey on a serial port, a Winkey
 * behind a router channel, or the radio itself; RTTY goes through the serial Winkey. start loads
 * the preferences and initCW opens the path, but a keyer is reported ready only when its version
 * byte arrives and gotVersion configures it. Text for a keyer waits in m_dataForWinkey until
 * sendNext8 may pass on a chunk, while a radio gets its text at once. Contest calls can go out
 * character by character, paced by the keyer's echoes or by a timer, so that the call can still be
 * edited.
 */
#include "rig/keyer/CW.h"

#include "platform/NotificationCenter.h"
#include "platform/SerialPort.h"
#include "platform/SerialPortManager.h"
#include "platform/UserDefaults.h"
#include "rig/keyer/CWRadio.h"
#include "rig/keyer/WinkeyChannel.h"

#include <QStringList>

#include <cmath>

namespace tvk::rig::keyer {

namespace notif = tvk::notif;
using platform::NotificationCenter;
using platform::UserDefaults;

namespace {

// Morse length in dot units (dot 1, dash 3, gap inside the character 1) of
// the characters a call can hold, indexed by character code.
constexpr std::array<qint8, 91> kCwCharacterLength = [] {
    // The last index is 90, the code of "Z". Codes without an entry stay 0, the value
    // characterLength also returns beyond the end.
    std::array<qint8, 91> t{};
    // With the 3 units that characterSeconds adds to every timed character, a space comes to 7
    // units, the Morse word gap.
    t[' '] = 4;
    t['/'] = 13;
    // "1" is one dot and four dashes: 1 + 4 * 3, plus 4 gaps inside the character, makes 17.
    constexpr qint8 digits[10] = {19, 17, 15, 13, 11, 9, 11, 13, 15, 17};
    for (int i = 0; i < 10; ++i)
        t['0' + i] = digits[i];
    constexpr qint8 letters[26] = {5, 9, 11, 7, 1, 9, 9, 7, 3, 13, 9, 9, 7, 5, 11, 11, 13, 7, 5, 3, 7, 9, 9, 11, 13, 11};
    for (int i = 0; i < 26; ++i)
        t['A' + i] = letters[i];
    return t;
}();

// Timing falls back to this speed while the keyer has reported none, so no
// timer runs for ever.
constexpr int kCwFallbackWpm = 6;

// Radios that can only play the CW memories stored in them.
const QStringList &cwMemoryOnlyModels()
{
    // The radio's name is compared as a whole, so it must be spelled exactly as here.
    static const QStringList models{"FT-450",  "FT-950", "FT-2000", "FTdx3000", "FTdx5000", "FT-891",
                                    "FT-991",  "FT-1000 Mark-V",    "FTdx1200", "FTdx101",  "FTdx10", "FT-710"};
    return models;
}

QByteArray cwBytes(std::initializer_list<quint8> bytes)
{
    // Built byte by byte, because the commands contain zero bytes, at which a plain C string would
    // end.
    QByteArray out;
    for (quint8 b : bytes)
        out.append(char(b));
    return out;
}

// RTTY text keeps its control characters (line ends) but not what lies outside ASCII.
QByteArray cwRttyAscii(const QString &text, bool *dropped)
{
    // A character outside ASCII becomes two or more UTF-8 bytes, all of 0x80 or above, so it
    // disappears as a whole and the shorter result shows that something was dropped.
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    for (char c : utf8)
        if (quint8(c) < 0x80)
            out.append(c);
    *dropped = out.size() != utf8.size();
    return out;
}

} // namespace

CW::CW(Scheduler &scheduler, platform::SerialPortManager *ports, QObject *parent)
    : QObject(parent),
      m_ports(ports ? ports : &platform::SerialPortManager::shared()),
      m_delayed(scheduler),
      m_timerNextCharacterForExchange(scheduler.createTimer()),
      m_timerRepeatMessage(scheduler.createTimer()),
      m_timerCheckBuffer(scheduler.createTimer())
{
    m_timerNextCharacterForExchange->onTimeout = [this] { timerNextCharacterAction(); };
    // The message is read at each firing, so the timer sends what repeatMessage stored last.
    m_timerRepeatMessage->onTimeout = [this] { sendTextToInterface(m_repeatMessage); };
    m_timerCheckBuffer->onTimeout = [this] { sendNext8(); };

    auto &c = NotificationCenter::defaultCenter();
    c.addObserver(this, notif::microHAMrestarted, [this](const QVariant &) {
        if (m_useMicroHam4CW)
            initCW();
    });
    c.addObserver(this, notif::microHamHasDisconnected, [this](const QVariant &) {
        if (m_useMicroHam4CW)
            report(CwKeyerNotAvailable);
    });
    c.addObserver(this, notif::AbortAllTransmissions, [this](const QVariant &) { cancelCW(); });
    c.addObserver(this, notif::ActiveTrxIsNow, [this](const QVariant &v) { activeTrxChanged(v.toInt()); });
    connect(m_ports, &platform::SerialPortManager::portsAdded, this, &CW::serialPortsAdded);
}

CW::~CW()
{
    if (m_useMicroHam4CW)
        if (WinkeyChannel *r = router(false))
            r->setWinkeyDelegate({});
    // Names with a slash are the ones loadPrefs has put under watch.
    if (m_portName4CW.contains(u'/'))
        m_ports->unwatchPath(m_portName4CW);
    if (m_serPort) {
        // Disconnected before closing, so that a signal sent by the close does not reach an object
        // that is being destroyed.
        m_serPort->disconnect(this);
        m_serPort->close();
    }
}

// ------------------------------------------------------------- observers

void CW::setDelegate(CwDelegate *delegate)
{
    // A delegate that is also a QObject is tracked, and delegate() returns null once it has been
    // deleted. The flag is needed to tell that case from a plain delegate, whose object pointer is
    // null from the start; such a delegate must be reset before it goes away.
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

CwDelegate *CW::delegate() const { return m_delegateIsObject && !m_delegateObject ? nullptr : m_delegate; }

void CW::setContestDelegate(CwContestDelegate *delegate)
{
    m_contestDelegate = delegate;
    m_contestObject = dynamic_cast<QObject *>(delegate);
    m_contestIsObject = m_contestObject != nullptr;
}

CwContestDelegate *CW::contestDelegate() const
{
    return m_contestIsObject && !m_contestObject ? nullptr : m_contestDelegate;
}

void CW::report(int status)
{
    if (CwDelegate *d = delegate())
        d->newStatus(status);
    if (CwContestDelegate *c = contestDelegate())
        c->newStatus(status);
}

void CW::reportSpeed(int wpm)
{
    if (CwDelegate *d = delegate())
        d->newSpeed(wpm);
    if (CwContestDelegate *c = contestDelegate())
        c->newSpeed(wpm);
}

void CW::reportSent(const QString &text, bool contestFirst)
{
    CwDelegate *d = delegate();
    CwContestDelegate *c = contestDelegate();
    if (contestFirst && c)
        c->characterSent(text);
    if (d)
        d->characterSent(text);
    if (!contestFirst && c)
        c->characterSent(text);
}

// A hook that is not set counts as no radio, so callers must test for null.
CwRadio *CW::radio(int number) const { return m_hooks.radio ? m_hooks.radio(number) : nullptr; }

WinkeyChannel *CW::router(bool create) const { return m_hooks.router ? m_hooks.router(create) : nullptr; }

void CW::logDroppedCharacters() { qWarning("CW text: characters outside ASCII were left out"); }

// ------------------------------------------------------------- life cycle

void CW::start()
{
    m_rttyModeIsActive = false;
    // A value of -1 stands for "not reported yet": the speed steps do nothing then, the timing
    // uses its fallback speed, and the RTTY and CW mode commands are held back.
    m_currentSpeed = -1;
    m_winkeyVersion = -1;
    loadPrefs();
    initCW();
    NotificationCenter::defaultCenter().post(notif::CW_Interface_isAlive);
}

void CW::loadPrefs()
{
    const UserDefaults &d = UserDefaults::standard();
    // All path flags are cleared first, so the switch leaves at most one set. With any other index
    // none is set, and text is not sent anywhere.
    m_useWinkey = m_useTrcvr = m_useMicroHam4CW = m_useWkForRtty = false;
    m_useWkButtons = d.boolForKey(QStringLiteral("CwUseWkButtons"));
    m_path = int(d.integerForKey(QStringLiteral("CwInterfaceIdx")));
    switch (m_path) {
    case 3:
        m_useTrcvr = true;
        m_trx1Name = d.stringForKey(QStringLiteral("TrxName"));
        m_trx2Name = d.stringForKey(QStringLiteral("TrxName_2"));
        report(CwRadioKeyerInUse);
        break;
    case 2:
        m_useMicroHam4CW = true;
        break;
    case 1: {
        const QString name = d.stringForKey(QStringLiteral("CwWinkeyPortName"));
        // The old path is released and the new one watched only when the name changes, so loading
        // the same preferences again does not add a second watch.
        if (name != m_portName4CW && m_portName4CW.contains(u'/'))
            m_ports->unwatchPath(m_portName4CW);
        if (name != m_portName4CW && name.contains(u'/'))
            m_ports->watchPath(name);
        m_useWinkey = true;
        m_portName4CW = name;
        break;
    }
    default:
        break;
    }
    m_keyerEmulator = d.integerForKey(QStringLiteral("CwWinKeyEmulator"));
    if (!onKeyerPath())
        return;
    // The status stays like this until the keyer answers host open with its version byte.
    report(CwKeyerNotAvailable);
    m_registers = WinkeyRegisters::fromPrefs(d);
    m_useWkForRtty = m_registers.useWkForRtty;
}

void CW::initCW()
{
    // Drops an opening or a retry still waiting from an earlier call, which would otherwise open
    // the port a second time.
    m_delayed.cancelAll();
    // Without the radio path r1 is null, which also turns the TCI and Flex ways off.
    CwRadio *r1 = m_useTrcvr ? radio(1) : nullptr;
    m_useTciCw = r1 && r1->canUseTciCw();
    m_useFlexCw = r1 && r1->canUseFlexCw();
    m_trx1MemoriesOnly = txMemOnly(m_trx1Name);
    m_trx2MemoriesOnly = txMemOnly(m_trx2Name);
    if (serialOpen()) {
        // Give the keyer a moment between closing and opening again.
        m_serPort->disconnect(this);
        m_serPort->close();
        m_serPort.reset();
        m_delayed.after(200, [this] { openPath(); });
        return;
    }
    openPath();
}

void CW::openPath()
{
    // The router is released whatever path comes next, so a change away from it leaves no callback
    // behind. It is claimed again below if it is the chosen path.
    WinkeyChannel *r = router(false);
    if (r) {
        r->setInUseForCw(false);
        r->setWinkeyDelegate({});
    }
    if (m_useMicroHam4CW) {
        if (!r) {
            r = router(true);
            if (r)
                NotificationCenter::defaultCenter().post(notif::MicroHamIsLivingNow);
        }
        if (!r)
            return;
        r->setInUseForCw(true);
        // The channel may keep this callback longer than the object lives, hence the guarded
        // pointer.
        r->setWinkeyDelegate([self = QPointer<CW>(this)](const QByteArray &bytes) {
            if (self)
                self->newWinkeyDataAvailable(bytes);
        });
        initCw1();
    } else if (m_useWinkey) {
        openSerialPort();
    }
}

void CW::openSerialPort()
{
    if (m_portName4CW.isEmpty() || m_portName4CW == u"NIL")
        return;
    if (!m_ports->isAvailable(m_portName4CW)) {
        qWarning("Selected Winkey port not found");
        return;
    }
    if (m_serPort) {
        m_serPort->disconnect(this);
        m_serPort.release()->deleteLater();
    }
    platform::SerialSettings s;
    s.baudRate = 1200;
    s.stopBits = 2;
    s.parity = 0;
    s.raiseDtr = true;
    s.raiseRts = true;
    m_serPort = std::make_unique<platform::SerialPort>(m_portName4CW);
    platform::SerialPort *port = m_serPort.get();
    // Host open is sent 900 ms after the port has opened. The wait runs through m_delayed, so a
    // new initCW or a deInit can still call it off.
    connect(port, &platform::SerialPort::opened, this, [this] { m_delayed.after(900, [this] { initCw1(); }); });
    connect(port, &platform::SerialPort::dataReceived, this, &CW::newWinkeyDataAvailable);
    connect(port, &platform::SerialPort::errorOccurred, this, [this](const QString &text) {
        qWarning("Winkey serial port error: %s", qPrintable(text));
        report(CwKeyerNotAvailable);
    });
    connect(port, &platform::SerialPort::removedFromSystem, this, &CW::portRemoved);
    port->open(s);
}

void CW::portRemoved()
{
    qWarning("Winkey serial port removed from system");
    if (m_serPort) {
        // Called from the port's own signal: it goes once that returns.
        m_serPort->disconnect(this);
        m_serPort->close();
        m_serPort.release()->deleteLater();
    }
    m_timerCheckBuffer->stop();
    // What was waiting to be keyed, a repeated CQ above all, goes with the
    // line: a keyer plugged in again must not start transmitting by itself.
    stopRepeatedMessage();
    m_timerNextCharacterForExchange->stop();
    m_sendingCallActiv = false;
    m_dataForWinkey.clear();
    report(CwKeyerNotAvailable);
}

void CW::serialPortsAdded(const QStringList &names)
{
    // Reacts only if the serial keyer is chosen, its port is not open and its name is among the
    // new ones. If the port is announced twice within the 2 seconds, the first initCW to run
    // cancels the other.
    if (!m_useWinkey || serialOpen() || !names.contains(m_portName4CW))
        return;
    m_delayed.after(2000, [this] { initCW(); });
}

void CW::deInit()
{
    // The timers stop first, so none of them can hand the keyer new text once its buffer has been
    // cleared.
    m_timerCheckBuffer->stop();
    m_timerNextCharacterForExchange->stop();
    m_timerRepeatMessage->stop();
    m_delayed.cancelAll();
    report(CwKeyerNotAvailable);
    // What the keyer still holds is dropped first: it would go on keying the
    // transmitter after the program is gone.
    if (onKeyerPath())
        sendCommandToInterface(cwBytes({wk::ClearBuffer, 0x00, wk::HostClose}));
    if (m_useMicroHam4CW)
        if (WinkeyChannel *r = router(false))
            r->setWinkeyDelegate({});
    if (m_serPort) {
        // Lets host close leave before the line goes (bounded, the keyer needs no answer).
        m_serPort->flush(200);
        m_serPort->disconnect(this);
        m_serPort->close();
        m_serPort.release()->deleteLater();
    }
}

bool CW::serialOpen() const { return m_serPort && m_serPort->isOpen(); }

// False off the radio path, so a radio name left from an earlier load has no effect there.
bool CW::txMemOnly(const QString &model) const { return m_useTrcvr && cwMemoryOnlyModels().contains(model); }

// ------------------------------------------------------------- the keyer

void CW::initCw1()
{
    m_lastWkPressedButton = 0;
    // While this flag is set the next byte received is taken as the version, whatever its value.
    // It is therefore set before the command that brings the answer.
    m_winKeyJustResetted = true;
    sendCommandToInterface(cwBytes({0x00, wk::HostOpen}));
}

void CW::writeToSerial(const QByteArray &bytes)
{
    // Without an open port the bytes are dropped, not kept for later.
    if (serialOpen())
        m_serPort->sendData(bytes);
}

void CW::writeToKeyer(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    // On the radio path neither branch applies and nothing is written.
    if (m_useMicroHam4CW) {
        if (WinkeyChannel *r = router(false))
            r->sendWinkey(bytes);
    } else if (m_useWinkey) {
        writeToSerial(bytes);
    }
}

void CW::sendCommandToInterface(const QByteArray &bytes) { writeToKeyer(bytes); }

void CW::newWinkeyDataAvailable(const QByteArray &bytes)
{
    // Serial chunks come in any size; each byte counts.
    const QPointer<CW> self(this);
    for (char c : bytes) {
        // The callbacks run for one byte may delete this object, so this is checked again before
        // the next.
        if (!self)
            return;
        const auto b = quint8(c);
        if (m_winKeyJustResetted) {
            gotVersion(b);
            continue;
        }
        switch (classifyWinkeyByte(b)) {
        case WinkeyByteKind::SpeedPot:
            // The pot reports its offset from the lowest speed: with minSpeed 10, byte 0x85 gives
            // 10 + 5 = 15 wpm.
            m_currentSpeed = m_registers.minSpeed + (b & 0x3F);
            reportSpeed(m_currentSpeed);
            // Speed 0 puts the Winkey under control of its pot. setSpeed does not store values
            // below 1, so the speed just computed stays.
            if (m_keyerEmulator == 0 || m_keyerEmulator == 1)
                setSpeed(0);
            break;
        case WinkeyByteKind::Status:
            handleStatus(b);
            break;
        case WinkeyByteKind::Echo:
            handleEcho(b);
            break;
        }
    }
}

void CW::gotVersion(quint8 version)
{
    // Cleared before anything else, so that the bytes that follow are sorted by kind again.
    m_winKeyJustResetted = false;
    m_winkeyVersion = version;
    report(CwKeyerReady);
    if (CwDelegate *d = delegate())
        d->newVersion(version);
    for (const QByteArray &command : winkeyStartupCommands(version, m_registers))
        writeToKeyer(command);
    m_timerCheckBuffer->stop();
    // A repeating timer that calls sendNext8, so waiting text also moves on when no status byte
    // comes.
    m_timerCheckBuffer->start(2000, true);
    // Versions up to 30 lose the RTTY use here, whatever the preferences say; later ones are set
    // to CW first.
    if (version > 30)
        switchCw();
    else
        m_useWkForRtty = false;
}

void CW::handleStatus(quint8 b)
{
    if (isWinkeyButtonReport(b, m_winkeyVersion)) {
        // A report with both 0x04 and 0x10 is dropped, although each bit alone stands for a
        // button.
        if ((b & 0x14) == 0x14 || !m_useWkButtons)
            return;
        // A press is only remembered. A report with 0x02 stores 2; the next one without a button
        // bit plays memory 2 and clears the number, so that further empty reports play nothing.
        if (b & 0x01)
            m_lastWkPressedButton = 1;
        else if (b & 0x02)
            m_lastWkPressedButton = 2;
        else if (b & 0x04)
            m_lastWkPressedButton = 3;
        else if (b & 0x10)
            m_lastWkPressedButton = 4;
        else if (m_lastWkPressedButton != 0) {
            // A memory plays when its button is let go.
            const int n = m_lastWkPressedButton;
            m_lastWkPressedButton = 0;
            if (m_hooks.playCwMemory)
                m_hooks.playCwMemory(n);
        }
        return;
    }
    // The keyer sets this bit when its buffer is filling up. No chunk goes out until a status byte
    // comes without it.
    if (b & 0x01) {
        m_winkeyBufferFull = true;
    } else {
        m_winkeyBufferFull = false;
        sendNext8();
    }
    // The operator has touched the paddle: waiting text, the contest call and the repetition are
    // all given up, and sendNext8 stays blocked until a status byte without this bit arrives.
    if (b & 0x02) {
        m_dataForWinkey.clear();
        m_sendingCallActiv = false;
        m_paddleBreakIn = true;
        stopRepeatedMessage();
        if (CwContestDelegate *c = contestDelegate())
            c->paddleBreakIn();
    } else {
        m_paddleBreakIn = false;
        sendNext8();
    }
    report(b & 0x04 ? CwKeyerBusy : CwKeyerReady);
}

void CW::handleEcho(quint8 b)
{
    const QString s(QChar::fromLatin1(char(b)));
    if (CwContestDelegate *c = contestDelegate()) {
        c->characterSent(s);
        if (m_rttyModeIsActive)
            c->rttyCharacterSent(s);
    }
    if (CwDelegate *d = delegate())
        d->characterSent(s);
    // Outside a contest call an echo is only passed on; during one it also sets the pace.
    if (!m_sendingCallActiv)
        return;
    // Only the echo of the call's own character counts: echoes of what the
    // keyer was sending before the call started are still on their way.
    if (!m_callEchoDue.isEmpty()) {
        // If a character went out as several bytes, each of them must come back in order before
        // the next character is asked for.
        if (b != quint8(m_callEchoDue.front()))
            return;
        m_callEchoDue.remove(0, 1);
        if (!m_callEchoDue.isEmpty())
            return;
    }
    // The echo of each call character asks for the next one, so an edit of
    // the call field still goes out.
    CwContestDelegate *c = contestDelegate();
    // startCallWithCharacter has sent character 1, so the first echo asks for position 2, the next
    // for position 3, and so on. No value means that the call is complete: the exchange then goes
    // out as ordinary text, with a space to part it from the call.
    for (;;) {
        ++m_numberOfSentCharacter;
        const std::optional<QString> next = c ? c->characterForCallPosition(m_numberOfSentCharacter) : std::nullopt;
        if (!next) {
            m_sendingCallActiv = false;
            sendTextToInterface((QStringLiteral(" ") + m_exchangeMessage).toUtf8());
            return;
        }
        const QByteArray bytes = winkeyPrintable(next->toUpper().toUtf8());
        if (!bytes.isEmpty()) {
            m_callEchoDue = bytes;
            writeToKeyer(bytes);
            return;
        }
        // Nothing the keyer can send (and so no echo would come): the next one.
    }
}

void CW::sendNext8()
{
    // At most one chunk leaves per call. The rest waits for another status byte or for the
    // 2-second timer, so the keyer's buffer is not flooded.
    if (m_winkeyBufferFull || m_paddleBreakIn || m_dataForWinkey.isEmpty())
        return;
    writeToKeyer(takeWinkeyChunk(m_dataForWinkey, m_tempSpeed, m_currentSpeed));
}

void CW::sendTextToInterface(const QByteArray &text)
{
    bool dropped = false;
    const QByteArray clean = winkeyPrintable(text, &dropped);
    if (dropped)
        logDroppedCharacters();
    if (onKeyerPath()) {
        // Only text that starts an empty queue begins at the current speed. Text added behind
        // waiting text carries on from the value in m_tempSpeed.
        if (m_dataForWinkey.isEmpty())
            m_tempSpeed = m_currentSpeed;
        m_dataForWinkey.append(clean);
        replaceWpmResetMacro(m_dataForWinkey);
        sendNext8();
    } else if (m_useTrcvr) {
        // Both radios get the text, but it is reported once, and only if there is a radio to take
        // it.
        CwRadio *r1 = radio(1), *r2 = radio(2);
        if (r1)
            r1->sendCwToTrx(clean);
        if (r2)
            r2->sendCwToTrx(clean);
        if (r1 || r2)
            reportSent(QString::fromLatin1(clean));
    }
}

void CW::sendMemory(int memory)
{
    // A radio that plays only its own memories gets the number, not a text. Otherwise the text
    // comes from the preferences, where memory 1 has the key "CwMemory_1110" (1109 + 1).
    if (CwRadio *r1 = radio(1); r1 && r1->isActiveTrx() && m_trx1MemoriesOnly) {
        r1->playMemory(memory);
        return;
    }
    if (CwRadio *r2 = radio(2); r2 && r2->isActiveTrx() && m_trx2MemoriesOnly) {
        r2->playMemory(memory);
        return;
    }
    const QString text =
        UserDefaults::standard().stringForKey(QStringLiteral("CwMemory_%1").arg(1109 + memory)).toUpper();
    if (!text.isEmpty())
        sendTextToInterface(text.toUtf8());
}

// ------------------------------------------------------------- speed

void CW::setSpeed(int wpm)
{
    if (onKeyerPath()) {
        sendCommandToInterface(cwBytes({wk::Speed, quint8(wpm & 0xFF)}));
        // A speed of 0 goes to the keyer but is neither stored nor reported. On the radio path
        // nothing is stored here either; the speed becomes known through gotNewCwSpeed.
        if (wpm >= 1) {
            m_currentSpeed = wpm;
            reportSpeed(wpm);
        }
    } else if (m_useTrcvr) {
        for (int n : {1, 2})
            if (CwRadio *r = radio(n))
                r->setCwSpeed(wpm);
    }
}

void CW::speedPlus2()
{
    // While no speed is known there is nothing to step from, so no command is sent.
    if (m_currentSpeed >= 1)
        setSpeed(m_currentSpeed + 2);
}

void CW::speedMinus2()
{
    if (m_currentSpeed >= 1)
        setSpeed(m_currentSpeed - 2);
}

void CW::gotNewCwSpeed(int wpm)
{
    m_currentSpeed = wpm;
    reportSpeed(wpm);
}

// ------------------------------------------------------------- RTTY

void CW::switchRtty()
{
    // The mode bytes go straight to the serial port, so a keyer behind the router is not switched.
    if (m_winkeyVersion < 31 || !serialOpen() || !m_useWkForRtty)
        return;
    writeToSerial(cwBytes({0x00, 0x13, m_registers.rttyP1, m_registers.rttyP2}));
    m_rttyModeIsActive = true;
    NotificationCenter::defaultCenter().post(notif::Cw2HasChanged);
}

void CW::switchCw()
{
    // Cleared even when the command cannot be sent, so that echoes no longer count as RTTY
    // characters.
    m_rttyModeIsActive = false;
    if (m_winkeyVersion < 31 || !serialOpen())
        return;
    writeToSerial(cwBytes({0x00, 0x13, 0x00, 0x00}));
    NotificationCenter::defaultCenter().post(notif::Cw2HasChanged);
}

void CW::sendRttyMemory(int memory)
{
    if (!m_useWkForRtty || !serialOpen())
        return;
    // The mode must change before the text goes out, or the keyer would send it as Morse. Memory 1
    // has the key "RttyMemory_1150" (1149 + 1).
    switchRtty();
    bool dropped = false;
    const QByteArray text = cwRttyAscii(
        UserDefaults::standard().stringForKey(QStringLiteral("RttyMemory_%1").arg(1149 + memory)).toUpper(), &dropped);
    if (dropped)
        logDroppedCharacters();
    writeToSerial(text);
}

// Unlike sendRttyMemory this does not switch the mode, so switchRtty has to be called first. With
// ptt set only the opening "[" is added; the "]" has to come in a text from the caller.
void CW::sendRttyText(const QString &text, bool ptt)
{
    if (!m_useWkForRtty || !serialOpen())
        return;
    bool dropped = false;
    // In the keyer's RTTY mode "[" keys PTT and "]" releases it.
    const QByteArray bytes = cwRttyAscii(ptt ? QStringLiteral("[%1]").arg(text) : text, &dropped);
    if (dropped)
        logDroppedCharacters();
    writeToSerial(bytes);
}

// ------------------------------------------------------------- other requests

void CW::activeTrxChanged(int number)
{
    if (!m_useWinkey || !m_hooks.keyOutputFollowsRadio || !m_hooks.keyOutputFollowsRadio())
        return;
    // A reference, so the change stays in m_registers, which gotVersion uses for the startup
    // commands.
    quint8 &pin = m_registers.pinConfig;
    // Both output bits are cleared before one is set, and the other bits stay: 0x0E becomes 0x06
    // for radio 1 and 0x0A for radio 2. Another number leaves the pins as they are.
    if (number == 1)
        pin = quint8((pin & ~0x0C) | 0x04);
    else if (number == 2)
        pin = quint8((pin & ~0x0C) | 0x08);
    qInfo("pinConfig: %i", int(pin));
    sendCommandToInterface(cwBytes({wk::PinConfig, pin}));
}

void CW::cancelCW()
{
    stopRepeatedMessage();
    if (onKeyerPath()) {
        m_sendingCallActiv = false;
        // The queue is emptied before the keyer's own buffer, so nothing is left to refill it. On
        // the radio path only the timers stop; text a radio has already been given is not called
        // back.
        m_dataForWinkey.clear();
        sendCommandToInterface(QByteArray(1, wk::ClearBuffer));
    }
    m_timerNextCharacterForExchange->stop();
}

// ------------------------------------------------------------- contest calls

int CW::characterLength(QChar c)
{
    const ushort u = c.unicode();
    return u < kCwCharacterLength.size() ? kCwCharacterLength[u] : 0;
}

double CW::characterSeconds(QChar c, bool spaceTimed) const
{
    const ushort u = c.unicode();
    // "/" directly precedes the digits in ASCII, so one range covers both. Lower-case letters are
    // not timed and get the flat 0.1 s, as does a space unless spaceTimed is set.
    const bool timed = (u >= '/' && u <= '9') || (u >= 'A' && u <= 'Z') || (u == ' ' && spaceTimed);
    if (!timed)
        return 0.1;
    const int wpm = m_currentSpeed >= 1 ? m_currentSpeed : kCwFallbackWpm;
    // A dot lasts 1.2 / wpm seconds, and 3 more units make the gap after the character. "E" at 20
    // wpm takes 0.06 * (1 + 3) = 0.24 s.
    return 1.2 / wpm * (characterLength(c) + 3);
}

int CW::characterTimeMs(QChar c, bool spaceTimed) const
{
    return int(std::lround(characterSeconds(c, spaceTimed) * 1000.0));
}

void CW::scheduleNextCharacter(QChar c, bool spaceTimed)
{
    m_timerNextCharacterForExchange->stop();
    // Fires once; each character sets the timer anew for its own length.
    m_timerNextCharacterForExchange->start(characterTimeMs(c, spaceTimed), false);
}

void CW::startCallWithCharacter(const QString &character, const QString &message, const QString &fullCall)
{
    // Must come before the state is set, because on the keyer path it clears m_sendingCallActiv
    // and the keyer's buffer.
    cancelCW();
    m_exchangeMessage = message;
    m_sendingCallActiv = true;
    m_numberOfSentCharacter = 1;
    if (onKeyerPath()) {
        // Noted before the write, so that the echo is already expected when it arrives.
        m_callEchoDue = winkeyPrintable(character.toUpper().toUtf8());
        writeToKeyer(m_callEchoDue);
        return;
    }
    if (!m_useTrcvr)
        return;
    CwRadio *r1 = radio(1);
    // These radios take the whole call and the exchange in one request, so no timer runs here. The
    // flag stays set until fullCallSent clears it.
    if (m_useFlexCw || m_useTciCw) {
        if (r1)
            r1->startExchange(message, fullCall);
        return;
    }
    m_timerNextCharacterForExchange->stop();
    if (!r1)
        return;
    if (r1->usedTrxName().startsWith(QLatin1String("TS-"))) {
        // These radios take call and exchange as one text.
        sendContestTextToRadio(*r1, QStringLiteral("%1 %2").arg(fullCall, message));
        m_sendingCallActiv = false;
        if (CwContestDelegate *c = contestDelegate())
            c->fullCallSent(fullCall);
        return;
    }
    sendContestTextToRadio(*r1, character);
    // An empty character still uses up a step, with the 0.1 s of an untimed space.
    scheduleNextCharacter(character.isEmpty() ? QChar(u' ') : character.at(0), false);
}

void CW::sendContestTextToRadio(CwRadio &r1, const QString &text)
{
    bool dropped = false;
    const QByteArray clean = winkeyPrintable(text.toUtf8(), &dropped);
    if (dropped)
        logDroppedCharacters();
    // Text that has nothing left to send is not reported as sent either.
    if (clean.isEmpty())
        return;
    r1.sendCwToTrx(clean);
    reportSent(QString::fromLatin1(clean));
}

// The timer's counterpart of the loop in handleEcho. The delegate is asked when each character
// falls due, so an edit of the call still gets in. No value ends the call and sends the exchange,
// whereas an empty string only uses up its position.
void CW::timerNextCharacterAction()
{
    ++m_numberOfSentCharacter;
    CwContestDelegate *c = contestDelegate();
    const std::optional<QString> next = c ? c->characterForCallPosition(m_numberOfSentCharacter) : std::nullopt;
    CwRadio *r1 = radio(1);
    if (next) {
        if (r1)
            sendContestTextToRadio(*r1, *next);
        scheduleNextCharacter(next->isEmpty() ? QChar(u' ') : next->at(0), true);
        return;
    }
    m_sendingCallActiv = false;
    if (r1)
        sendContestTextToRadio(*r1, QStringLiteral(" ") + m_exchangeMessage);
}

void CW::fullCallSent(const QString &call)
{
    m_sendingCallActiv = false;
    if (CwContestDelegate *c = contestDelegate())
        c->fullCallSent(call);
}

void CW::newCallSet(const QString &call)
{
    // Edits are passed on only over TCI and only while a call is going out; the character-wise
    // paths fetch each character themselves.
    if (!m_useTciCw || !m_sendingCallActiv)
        return;
    if (CwRadio *r1 = radio(1))
        r1->newCallSet(call);
}

void CW::textSentByTci(const QString &text) { reportSent(text, true); }

// ------------------------------------------------------------- repeated messages

void CW::repeatMessage(const QString &message, double pauseSeconds)
{
    stopRepeatedMessage();
    QString timed = message;
    // The speed macros take no time on the air, so they are removed from the copy that is
    // measured; the message itself keeps them.
    timed.remove(QStringLiteral("WPM -4>")).remove(QStringLiteral("WPM +4>"));
    // A negative, infinite or undefined pause counts as none.
    double ms = std::isfinite(pauseSeconds) && pauseSeconds > 0 ? pauseSeconds * 1000.0 : 0.0;
    // The interval covers the message as well as the pause, since the timer counts from the start
    // of the sending: "E" at 20 wpm with a pause of 2 s gives 2,240 ms. It is worked out once, so
    // a later change of speed does not alter it.
    for (QChar c : timed)
        ms += characterSeconds(c, true) * 1000.0;
    // A repetition never fires back to back, whatever the message and pause.
    m_repeatIntervalMs = std::max(100, int(std::lround(std::min(ms, 86'400'000.0))));
    m_repeatMessage = message.toUtf8();
    // The timer takes care of the repetitions; the first sending is made here.
    m_timerRepeatMessage->start(m_repeatIntervalMs, true);
    sendTextToInterface(m_repeatMessage);
}

void CW::stopRepeatedMessage() { m_timerRepeatMessage->stop(); }

bool CW::repeating() const { return m_timerRepeatMessage->isActive(); }

} // namespace tvk::rig::keyer
