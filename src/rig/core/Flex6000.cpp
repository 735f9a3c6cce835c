/*
 * Drives a networked radio over a line protocol: numbered commands go out, and status and reply
 * lines come back. Incoming bytes are joined into lines and sorted by first letter; status lines
 * update the two receiver slices, split, speed and client binding, while reply lines link sent
 * spots to the radio's own index. Tuning and mode commands address slice A of the chosen pair, and
 * split uses slice B as transmitter. The spot list is guarded by a lock that is released before
 * anything is sent. initTrx has to run first, because the status lines everything else relies on
 * come from its subscriptions.
 */
#include "rig/core/Flex6000.h"

#include <QDateTime>
#include <QDebug>

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "rig/core/RigServices.h"
#include "rig/core/TrcvrMaster.h"

namespace tvk::rig {

namespace {
// Upper bound for an unfinished line, so a stream without line ends cannot grow the buffer without
// limit.
constexpr int kFlexMaxLine = 8192;
constexpr int kFlexMaxField = 64;

QString flexTime() { return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")); }

// Six decimals of a MHz keep the full 1 Hz resolution: 7007.0 kHz becomes "7.007000".
QString flexMHz(double kHz) { return QString::asprintf("%f", kHz / 1000.0); }

// key=value pairs of a status part.
QHash<QString, QString> flexPairs(const QString &part)
{
    QHash<QString, QString> out;
    for (const QString &token : part.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = token.indexOf(u'=');
        // Tokens without "=" or with nothing before it are skipped. A key that occurs twice keeps
        // its last value.
        if (eq > 0)
            out.insert(token.left(eq), token.mid(eq + 1));
    }
    return out;
}

// The text after "<prefix>" at the start of a status body, or none.
std::optional<QString> flexPart(const QString &body, const QString &prefix)
{
    // The slice prefixes passed in end with a blank, so "slice 1 " does not match a body that
    // starts with "slice 10 ".
    if (!body.startsWith(prefix))
        return std::nullopt;
    return body.mid(prefix.size());
}
} // namespace

Flex6000::Flex6000(int number, Scheduler &scheduler, QObject *parent)
    : CatDriver(number, scheduler, parent), m_delayed(scheduler)
{
    m_timerSpots = makeTimer([this] { cleanSpots(); });
}

// The delayed calls capture this object, so they must be gone before it is.
Flex6000::~Flex6000() { m_delayed.cancelAll(); }

bool Flex6000::supports(CatOp op) const
{
    switch (op) {
    case CatOp::SendCw: case CatOp::SetVfoB: case CatOp::UseTCI: case CatOp::UseFlex: case CatOp::StartExchange:
    case CatOp::SendScopeSpot2Flex: case CatOp::SendLoggedScopeSpot2Flex: case CatOp::ClearAllSpotsOnFlex:
    case CatOp::CmdrGetFrequencyB: case CatOp::CmdrSetSplitOn: case CatOp::CmdrSetSplitOff:
        return true;
    default:
        return false;
    }
}

void Flex6000::loadPrefs()
{
    const ModePrefs m = loadModePrefs("TciRttyModeIdx", "TciPskModeIdx", "TciDataModeIdx");
    m_rttyMode = m.rtty, m_pskMode = m.psk, m_useForDataMode = m.dataMode;
    const bool upper = prefs().integerForKey(key(QStringLiteral("AuxTciTxIdx"))) == 1;
    // The radio is used as two pairs of slices, 0 and 1 or 2 and 3, so two drivers can share one
    // radio without tuning each other's slices.
    m_sliceAidx = upper ? 2 : 0;
    m_sliceBidx = upper ? 3 : 1;
}

void Flex6000::loadCwPrefs() { m_usedForCW = prefs().integerForKey(QStringLiteral("CwInterfaceIdx")) == 3; }

// Gives every command the next sequence number, which reply() later uses to find the spot it
// belongs to. The text is appended after the number is filled in, so a percent sign in it is never
// taken for a placeholder.
void Flex6000::command(const QString &text, const char *ending)
{
    QString line = QStringLiteral("C%1|").arg(m_sequenceNumber++) + text + QLatin1String(ending);
    sendToTrx(line.toUtf8());
}

void Flex6000::initTrx()
{
    // Forgetting the last client makes the next client status bind again after a reconnect.
    m_lastBoundId.clear();
    m_cwSpeed = 30;
    m_sliceAActive = false;
    m_partialLine.clear();
    m_timerSpots->start(120'000, true);
    command(QStringLiteral("sub slice all"));
    command(QStringLiteral("sub cwx all"));
    command(QStringLiteral("sub client all"));
    startCmdrServer();
    // The half second lets the answers to the subscriptions arrive, since they set m_sliceAActive.
    // Checked at once, the slice would still look absent and a second one would be created.
    m_delayed.after(500, [this] { sliceCheck(); });
}

void Flex6000::sliceCheck()
{
    // Only the lower pair creates its missing slice. The upper pair just reports the lack with a
    // message and a beep.
    if (m_sliceAidx == 0) {
        if (!m_sliceAActive)
            command(QStringLiteral("slice create freq=7.007 ant=ANT1 mode=cw"));
        setSplitOff();
    } else if (!m_sliceAActive) {
        platform::NotificationCenter::defaultCenter().post(
            notif::PostMsgInWinNet, QStringLiteral("%1 [Local] Flex radio slice C not available\n").arg(flexTime()));
        rigServices().beep();
    }
}

void Flex6000::deinitTrx()
{
    m_timerSpots->stop();
    // Otherwise a sliceCheck still waiting would send commands after the shutdown.
    m_delayed.cancelAll();
    stopCmdrServer();
}

void Flex6000::setVFOA(double kHz)
{
    if (kHz <= 0)
        return;
    command(QStringLiteral("slice tune %1 %2").arg(m_sliceAidx).arg(flexMHz(kHz)));
    // Stored and posted without waiting for the radio's status line, so the display and a
    // following setSplitOn already use the new value.
    m_qrgA = kHz;
    postRawFrequency(kHz);
}

void Flex6000::setVFOB(double kHz)
{
    if (kHz <= 0)
        return;
    command(QStringLiteral("slice tune %1 %2").arg(m_sliceBidx).arg(flexMHz(kHz)));
    m_qrgB = kHz;
}

void Flex6000::setMode(const QString &modeIn, double kHz)
{
    if (modeIn.isEmpty())
        return;
    // Resolved first, so that "Data" set to "RTTY" or "PSK" also goes through the settings for
    // those modes below.
    const QString mode = modeIn == u"Data" ? m_useForDataMode : modeIn;
    QString m;
    if (mode == u"CW") m = "CW";
    else if (mode == u"RTTY") m = m_rttyMode == 1 ? "DIGL" : m_rttyMode == 2 ? "DIGU" : "RTTY";
    else if (mode == u"PSK") m = m_pskMode == 0 ? "DIGU" : m_pskMode == 1 ? "DIGL" : "PSK";
    else if (mode == u"Phone") m = (kHz >= 10000.0 || (kHz > 5000.0 && kHz < 6000.0)) ? "USB" : "LSB";
    else if (mode == u"DATA-U") m = "DIGU";
    else if (mode == u"DATA-L") m = "DIGL";
    else m = spotField(mode).replace(QChar(0x7F), QString());
    if (!m.isEmpty())
        command(QStringLiteral("slice set %1 mode=%2").arg(m_sliceAidx).arg(m));
}

void Flex6000::setTrx(const common::OneDxSpotClass &spot)
{
    setVFOA(spot.qrg);
    setMode(spot.mode, spot.qrg);
    setSplitOff();
}

void Flex6000::setSplitOn()
{
    if (m_sliceAidx == 0) {
        if (m_sliceBActive) {
            // Slice B first takes over frequency and mode from slice A, so split starts with both
            // on the same spot. A frequency of zero is ignored by setVFOB.
            setVFOB(m_qrgA);
            if (!m_reportedModeA.isEmpty())
                command(QStringLiteral("slice set %1 mode=%2").arg(m_sliceBidx).arg(m_reportedModeA));
        } else {
            command(QStringLiteral("slice create clone_slice=0"));
        }
        command(QStringLiteral("slice set %1 tx=1").arg(m_sliceBidx));
        return;
    }
    if (m_sliceBActive)
        return;
    platform::NotificationCenter::defaultCenter().post(
        notif::PostMsgInWinNet, QStringLiteral("%1 [Local] Flex radio slice D not available\n").arg(flexTime()));
    rigServices().beep();
}

void Flex6000::cwxSend(const QString &text, int block)
{
    QString t = text;
    // A blank would end the text field, so "CQ TEST" has to travel as one word with 0x7F in the
    // gap.
    t.replace(u' ', QChar(0x7F));
    command(QStringLiteral("cwx send %1 %2 ").arg(t).arg(block));
}

void Flex6000::sendCw(const QByteArray &bytes)
{
    if (!m_isActiveTrx || !m_usedForCW)
        return;
    QString text = QString::fromLatin1(bytes);
    // The speed marks are removed rather than carried out, because they would otherwise be keyed
    // as text. Line ends go too, as they would cut the command in two.
    text.remove(QStringLiteral("<WPM +4>"));
    text.remove(QStringLiteral("<WPM -4>"));
    text.remove(u'\r');
    text.remove(u'\n');
    if (!text.isEmpty())
        cwxSend(text, 999);
}

void Flex6000::startExchange(const QString &exchange, const QString &call)
{
    m_lastSentExchange = exchange;
    if (call.isEmpty()) {
        cwxSend(exchange, 99);
        return;
    }
    // The call is keyed one character at a time. Each "sent" status makes status() ask
    // rigServices() for the next position, so the later characters are the ones valid at that
    // moment, not those of `call`. For a call of six characters, position 7 yields nothing and the
    // exchange follows.
    m_callSending = true;
    m_sentCharacter = 1;
    cwxSend(call.left(1), 1);
}

void Flex6000::cancelCW()
{
    // Cleared before the radio is told to stop, so that a late "sent" status cannot key the next
    // character.
    m_callSending = false;
    command(QStringLiteral("cwx clear"));
    command(QStringLiteral("xmit 0"));
}

void Flex6000::switchForVoiceKeyer(int value)
{
    if (!m_isActiveTrx || !prefs().boolForKey(key(QStringLiteral("AuxTciUseDax"))))
        return;
    // Only the value 1 switches it on; every other value switches it off.
    command(value == 1 ? QStringLiteral("transmit set dax=1") : QStringLiteral("transmit set dax=0"));
}

// Translates the two packet names that postModeOf hands on for DIGL and DIGU; other modes pass
// unchanged.
QString Flex6000::cmdrGetMode()
{
    if (m_fldigiMode == u"PKTLSB")
        return QStringLiteral("Data-L");
    if (m_fldigiMode == u"PKTUSB")
        return QStringLiteral("Data-U");
    return m_fldigiMode;
}

// ------------------------------------------------------------- receiving

void Flex6000::newDataFromTrx(const QByteArray &bytes)
{
    m_partialLine += bytes;
    // Only text up to the last line end is analysed, and the rest waits for more bytes. After
    // "S1|slice 0 tx=1\nR5|" the status is handled and "R5|" stays in the buffer.
    const qsizetype lastNl = m_partialLine.lastIndexOf('\n');
    if (lastNl < 0) {
        if (m_partialLine.size() > kFlexMaxLine)
            m_partialLine.clear();
        return;
    }
    const QByteArray complete = m_partialLine.left(lastNl);
    m_partialLine.remove(0, lastNl + 1);
    for (const QByteArray &raw : complete.split('\n')) {
        QByteArray ascii;
        for (char c : raw)
            if (quint8(c) <= 0x7F)
                ascii.append(c);
        const QString line = QString::fromLatin1(ascii).trimmed();
        // analyseLine reads the first character without a check, so an empty line must not reach
        // it.
        if (!line.isEmpty())
            analyseLine(line);
    }
}

void Flex6000::analyseLine(const QString &line)
{
    switch (line.at(0).toLatin1()) {
    case 'V': m_version = line.mid(1); break;
    case 'H': m_myId = line.mid(1); break;
    case 'S': status(line); break;
    case 'R': reply(line); break;
    default: break;
    }
}

void Flex6000::postModeOf(const QString &m)
{
    QString mode, fl;
    if (m == u"LSB" || m == u"USB") mode = "SSB", fl = m;
    else if (m == u"FM" || m == u"DFM" || m == u"NFM") mode = fl = "FM";
    else if (m == u"AM" || m == u"SAM") mode = fl = "AM";
    else if (m == u"CW") mode = fl = "CW";
    else if (m == u"DIGL") mode = "Data-L", fl = "PKTLSB";
    else if (m == u"DIGU") mode = "Data-U", fl = "PKTUSB";
    else if (m == u"RTTY") mode = fl = "RTTY";
    // A mode outside the table posts nothing, and the one shown before stays.
    if (mode.isEmpty())
        return;
    postFldigiMode(fl);
    postMode(mode);
}

void Flex6000::status(const QString &line)
{
    // "S<handle>|<body>"
    const qsizetype bar = line.indexOf(u'|');
    if (bar < 0)
        return;
    const QString body = line.mid(bar + 1);
    if (const auto a = flexPart(body, QStringLiteral("slice %1 ").arg(m_sliceAidx))) {
        const auto kv = flexPairs(*a);
        // A status line may carry just some of the keys, so each is tested for presence. A missing
        // one leaves the stored value alone instead of resetting it.
        if (kv.contains("RF_frequency")) {
            // The radio reports MHz and the driver keeps kHz: 14.025 becomes 14025.
            m_qrgA = kv.value("RF_frequency").toDouble() * 1000.0;
            if (m_qrgA > 0)
                postRawFrequency(m_qrgA);
            splitReport();
        }
        if (kv.contains("mode")) {
            m_reportedModeA = kv.value("mode");
            postModeOf(m_reportedModeA);
        }
        if (kv.contains("tx")) {
            m_tx0selected = kv.value("tx") == u"1";
            splitReport();
        }
        if (kv.contains("in_use")) {
            m_sliceAActive = kv.value("in_use") != u"0";
            // A closed slice has no frequency, and the zero makes splitReport post 9997 instead of
            // a stale difference.
            if (!m_sliceAActive)
                m_qrgA = 0.0;
            splitReport();
        }
    } else if (const auto b = flexPart(body, QStringLiteral("slice %1 ").arg(m_sliceBidx))) {
        const auto kv = flexPairs(*b);
        if (kv.contains("RF_frequency")) {
            m_qrgB = kv.value("RF_frequency").toDouble() * 1000.0;
            splitReport();
        }
        if (kv.contains("tx")) {
            m_tx1selected = kv.value("tx") == u"1";
            splitReport();
        }
        if (kv.contains("in_use")) {
            m_sliceBActive = kv.value("in_use") != u"0";
            if (!m_sliceBActive)
                m_qrgB = 0.0;
            splitReport();
        }
    } else if (const auto cwx = flexPart(body, QStringLiteral("cwx "))) {
        const auto kv = flexPairs(*cwx);
        if (kv.contains("wpm")) {
            m_cwSpeed = kv.value("wpm").toInt();
            if (TrcvrMaster *t = trxCntrler())
                t->gotNewCwSpeed(m_cwSpeed);
        }
        // "sent" reports also come for ordinary texts, so they count only while a call is being
        // keyed by startExchange.
        if (kv.contains("sent") && m_callSending) {
            const auto next = rigServices().characterForCallPosition(m_sentCharacter + 1);
            ++m_sentCharacter;
            if (next && *next != u' ') {
                cwxSend(QString(*next), 1);
            } else {
                // Reset before the exchange goes out, otherwise its own "sent" reports would be
                // taken for further characters of the call.
                m_callSending = false;
                cwxSend(QStringLiteral(" ") + m_lastSentExchange, 1);
            }
        }
    } else if (const auto client = flexPart(body, QStringLiteral("client "))) {
        const auto kv = flexPairs(*client);
        const QString id = kv.value("client_id"), program = kv.value("program");
        // Binds once per client id, so repeated status lines for the same client do not trigger
        // another bind and message.
        if (!id.isEmpty() && !program.isEmpty() && id != m_lastBoundId) {
            m_lastBoundId = id;
            command(QStringLiteral("client bind client_id=%1").arg(spotField(id)));
            platform::NotificationCenter::defaultCenter().post(
                notif::PostMsgInWinNet, QStringLiteral("%1 [Local] TRX #%2 bound to Flex client '%3' \n")
                                            .arg(flexTime())
                                            .arg(m_trxNumber)
                                            .arg(program));
        }
    }
}

// Posts either the offset or one of two codes: 9997 when neither slice transmits or slice A has no
// usable frequency, 9998 when there is no split. Only radio number 1 reports.
void Flex6000::splitReport()
{
    if (m_trxNumber != 1)
        return;
    if ((!m_tx0selected && !m_tx1selected) || m_qrgA < 10.0) {
        postSplit(9997);
    } else if (m_qrgA > 0 && m_qrgB > 0 && m_tx1selected) {
        m_splitIsOn = true;
        // A minus B in kHz: 14025 with a transmit frequency of 14027 gives -2.
        postSplit(m_qrgA - m_qrgB);
    } else {
        m_splitIsOn = false;
        postSplit(9998);
    }
}

// Expects "R<number>|<hex result>|<index>" and drops everything else, including results other than
// zero. "R12|0|345" gives the spot sent as command 12 the index 345, which is needed later to
// remove it.
void Flex6000::reply(const QString &line)
{
    if (line.size() < 6)
        return;
    const QStringList parts = line.mid(1).split(u'|');
    if (parts.size() != 3)
        return;
    bool ok = false;
    const qint64 seq = parts[0].toLongLong(&ok);
    if (!ok || parts[1].toLongLong(nullptr, 16) != 0)
        return;
    bool indexOk = false;
    const qint64 index = parts[2].toLongLong(&indexOk);
    if (!indexOk)
        return;
    QMutexLocker g(&m_lock);
    // New spots are put in front, so the one a reply belongs to is near the start. If ten newer
    // ones have been added by then, its index stays -1.
    for (int i = 0; i < std::min<int>(10, int(m_dxSpotArray.size())); ++i)
        if (m_dxSpotArray[i].sequenceNumber == seq) {
            m_dxSpotArray[i].index = index;
            return;
        }
}

// ------------------------------------------------------------------ spots

QString Flex6000::spotField(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // The radio reads 0x7F as a blank inside a field.
        if (c == u' ' || c.unicode() == 0x7F)
            out += QChar(0x7F);
        else if (c.unicode() >= 0x21 && c.unicode() < 0x7F && c != u'|' && c != u'=')
            out += c;
        if (out.size() >= kFlexMaxField)
            break;
    }
    return out;
}

QList<SpotForScope> Flex6000::spots() const
{
    // Hands out a copy taken under the lock, so the caller can walk through it while the driver
    // changes its own list.
    QMutexLocker g(&m_lock);
    return m_dxSpotArray;
}

void Flex6000::sendSpotLine(SpotForScope spot)
{
    const QString line =
        QStringLiteral("spot add rx_freq=%1 callsign=%2 mode=%3  comment=%4 spotter_callsign=%5")
            .arg(QString::asprintf("%f", spot.qrg), spotField(spot.callsign), spotField(spot.mode),
                 spotField(spot.comment), spotField(spot.spotter)) +
        QStringLiteral(" timestamp=%1").arg(spot.timeStamp) +
        QStringLiteral(" color=%1 priority=%2 lifetime_seconds=%3")
            .arg(spotField(spot.colorHex))
            .arg(spot.priority)
            .arg(spot.lifeTime) +
        QStringLiteral(" source=%1").arg(spotField(spot.source));
    // This is the number command() will use below, so no other command may be sent in between. The
    // spot is also stored before sending, so that the reply finds it.
    spot.sequenceNumber = m_sequenceNumber;
    spot.index = -1;
    {
        QMutexLocker g(&m_lock);
        m_dxSpotArray.prepend(spot);
    }
    command(line, "\r\n");
}

void Flex6000::sendScopeSpot2Flex(const SpotForScope &spot)
{
    QList<qint64> toRemove;
    {
        QMutexLocker g(&m_lock);
        // Runs backwards, so removing an entry does not shift those still to be looked at.
        for (int i = int(m_dxSpotArray.size()) - 1; i >= 0; --i) {
            const SpotForScope &s = m_dxSpotArray[i];
            if (s.callsign == spot.callsign && s.xBand == spot.xBand && s.xMode == spot.xMode) {
                // An index of -1 means the radio's reply has not been recorded, so there is
                // nothing to name in a remove command. The entry then leaves only the local list.
                if (s.index >= 0)
                    toRemove << s.index;
                m_dxSpotArray.removeAt(i);
            }
        }
    }
    // Sent after the lock is released, as sendSpotLine takes m_lock itself.
    for (qint64 index : toRemove)
        command(QStringLiteral("spot remove %1").arg(index), "\r\n");
    sendSpotLine(spot);
}

void Flex6000::sendLoggedScopeSpot2Flex(const SpotForScope &logged)
{
    std::optional<SpotForScope> found;
    {
        QMutexLocker g(&m_lock);
        for (int i = 0; i < m_dxSpotArray.size(); ++i) {
            const SpotForScope &s = m_dxSpotArray[i];
            if (s.callsign == logged.callsign && s.xBand == logged.xBand && s.xMode == logged.xMode && s.index >= 0) {
                // Copied before the removal, because `s` refers into the list and is no longer
                // valid afterwards.
                found = s;
                m_dxSpotArray.removeAt(i);
                break;
            }
        }
    }
    if (!found)
        return;
    command(QStringLiteral("spot remove %1").arg(found->index), "\r\n");
    // Only the colour changes. Time stamp and lifetime stay as they were, so the replacement
    // expires when the first spot would have, and it gets its own sequence number and index.
    found->colorHex = logged.colorHex;
    sendSpotLine(*found);
}

void Flex6000::clearAllSpotsOnFlex()
{
    {
        QMutexLocker g(&m_lock);
        // Emptied first, so a reply still on its way to an older spot finds no entry to change.
        m_dxSpotArray.clear();
    }
    command(QStringLiteral("spot clear"), "\r\n");
}

void Flex6000::cleanSpots()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QMutexLocker g(&m_lock);
    // Drops spots with less than a minute to live: stamped 1000 with a lifetime of 300, one has 50
    // s left at 1250 and goes. Nothing is sent, as the radio was given lifetime_seconds with the
    // spot.
    m_dxSpotArray.erase(std::remove_if(m_dxSpotArray.begin(), m_dxSpotArray.end(),
                                       [now](const SpotForScope &s) { return s.timeStamp + s.lifeTime - now < 60; }),
                        m_dxSpotArray.end());
}

} // namespace tvk::rig
