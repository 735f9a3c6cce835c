/*
 * Turns requests for a Kenwood radio into ASCII commands, and the radio's answers into stored
 * state and posts to the rest of the program. Bytes come in through newDataFromTrx and go, answer
 * by answer, to the virtual analyseInfo; commands leave through sendText. The model name that
 * loadPrefs sets picks the command variants, the CW interface and the voice memories, so it has to
 * be loaded before the other calls. TS_990 and TS_790 replace the parsing and the mode or band
 * handling but share the sending and the tuning sequence.
 */
#include "rig/core/Kenwood.h"

#include <QDebug>

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "rig/core/TrcvrMaster.h"

namespace tvk::rig {

namespace {

bool kenwoodModelIn(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// Returns a pointer into static tables, so the caller frees nothing. A character outside Latin-1
// becomes 0 in toLatin1 and ends, like punctuation other than the slash, at nullptr.
const char *morseCode(QChar c)
{
    static const char *letters[26] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
                                      ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
                                      "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
    static const char *digits[10] = {"-----", ".----", "..---", "...--", "....-",
                                     ".....", "-....", "--...", "---..", "----."};
    const char u = c.toUpper().toLatin1();
    if (u >= 'A' && u <= 'Z')
        return letters[u - 'A'];
    if (u >= '0' && u <= '9')
        return digits[u - '0'];
    if (u == '/')
        return "-..-.";
    return nullptr;
}

} // namespace

// Adds up dots and dashes, then one unit for each gap, of which there is one fewer than elements.
// For R, .-. gives 1 + 3 + 1 = 5 and two gaps, so 7.
int morseLength(QChar c)
{
    if (c == u' ')
        return 4;
    const char *code = morseCode(c);
    if (!code)
        return 0;
    int units = 0, elements = 0;
    for (const char *p = code; *p; ++p, ++elements)
        units += *p == '.' ? 1 : 3;
    return units + elements - 1;
}

Kenwood::Kenwood(int number, Scheduler &scheduler, QObject *parent)
    : CatDriver(number, scheduler, parent), m_tuning(scheduler)
{
    // The callbacks go through this object, so the poll timer reaches TS_790's override of poll()
    // although it is made here. No timer runs until initTrx, loadCwPrefs or sendCwNext8 starts it.
    m_timerCw = makeTimer([this] { sendCwNext8(); });
    m_timerAsk4Speed = makeTimer([this] { ask4Speed(); });
    m_timerPoll = makeTimer([this] { poll(); });
}

Kenwood::~Kenwood() = default;

void Kenwood::loadPrefs()
{
    m_trxName = prefs().stringForKey(key(QStringLiteral("TrxName")));
    const bool ts590 = kenwoodModelIn(m_trxName, {"TS-590S", "TS-590SG"});
    const ModePrefs m = ts590 ? loadModePrefs("AuxFskDataRttyModeIdx", "AuxFskDataPskModeIdx", "AuxFskDataDataModeIdx")
                              : loadModePrefs("Icom1RttyModeIdx", "Icom1PskModeIdx", "Icom1DataModeIdx");
    m_rttyMode = m.rtty, m_pskMode = m.psk, m_useForDataMode = m.dataMode;
}

// Rests on m_trxName, so it is false until loadPrefs has filled the name; loadCwPrefs depends on
// that order.
bool Kenwood::hasCwInterface() { return kenwoodModelIn(m_trxName, {"TS-570S", "TS-590S", "TS-590SG", "TS-480"}); }

int Kenwood::hasVoiceKeyer() const
{
    if (kenwoodModelIn(m_trxName, {"TS-590S", "TS-590SG"}))
        return 5;
    if (kenwoodModelIn(m_trxName, {"TS-570S", "TS-480", "TS-2000"}))
        return 3;
    return 0;
}

bool Kenwood::supports(CatOp op) const
{
    switch (op) {
    case CatOp::SendCw:
    case CatOp::SetVfoB:
    case CatOp::StartVoicePlayer:
    case CatOp::CmdrGetFrequencyB:
    case CatOp::CmdrSetSplitOn:
    case CatOp::CmdrSetSplitOff:
        return true;
    default:
        return false;
    }
}

// Empty text is dropped, which lets setMode pass on the empty result of modeCommand for an unknown
// mode without a check of its own.
void Kenwood::sendText(const QString &text)
{
    if (text.isEmpty())
        return;
    if (m_trxName == u"TS-790")
        qInfo("Out: %s", qPrintable(text));  // answers are logged as "In:"
    sendToTrx(text.toLatin1());
}

// Forgets the frequencies and any half-received answer before the first command goes out. AI
// switches on the radio's own reports of changes, and IF asks once for the present state, which
// would otherwise stay unknown until something changes or the poll answers.
void Kenwood::initTrx()
{
    m_qrgA = m_qrgB = 0.0;
    m_dataFromTrx.clear();
    m_timerPoll->start(1030, true);
    sendText(m_trxName == u"TS-850" ? QStringLiteral("AI1;IF;") : QStringLiteral("AI2;IF;"));
    startCmdrServer();
}

// Besides undoing initTrx this drops pending work: a tuning step or CW word left waiting would
// still send commands after the AI0 that ends the radio's reports.
void Kenwood::deinitTrx()
{
    m_timerPoll->stop();
    m_tuning.cancel();
    stopCmdrServer();
    sendText(QStringLiteral("AI0;"));
    m_textForCwOutput.clear();
    m_timerCw->stop();
    m_timerAsk4Speed->stop();
}

void Kenwood::poll() { sendText(QStringLiteral("FB;FA;")); }

// One chunk may complete several answers or none, hence the loop. analyseInfo is virtual, so the
// subclasses' parsers are fed from here too.
void Kenwood::newDataFromTrx(const QByteArray &bytes)
{
    for (const QString &answer : m_dataFromTrx.append(bytes))
        analyseInfo(answer);
}

// toInt gives 0 for an empty or non-numeric code, so such input takes the default branch like the
// unlisted 8 and yields an empty pair.
std::pair<QString, QString> Kenwood::getModeFromNumber(const QString &code) const
{
    switch (code.toInt()) {
    case 1: return {"SSB", "LSB"};
    case 2: return {"SSB", "USB"};
    case 3: return {"CW", "CW"};
    case 4: return {"FM", "FM"};
    case 5: return {"AM", "AM"};
    case 6: return {"RTTY", "RTTY"};
    case 7: return {"CW", "CWR"};
    case 9: return {"RTTY", "RTTYR"};
    default: return {};
    }
}

// An unknown code leaves modeOut untouched, so the caller's mode stays empty and no mode is
// posted. The detailed name is posted here, the mode class later by the caller.
void Kenwood::takeMode(const QString &code, QString &modeOut)
{
    const auto [mode, detailed] = getModeFromNumber(code);
    if (mode.isEmpty())
        return;
    modeOut = mode;
    postFldigiMode(detailed);
}

// Answers arrive here without their semicolon, as the length tests show: MD plus its digit is 3
// long. Frequency and mode are collected first and posted below, so one IF answer can deliver
// both.
void Kenwood::analyseInfo(const QString &a)
{
    double kHz = 0.0;
    QString mode;
    if (a.startsWith(u"IF") && a.size() >= 33) {
        // Eleven digits in Hz follow the IF: 00014074000 becomes 14074.0 kHz. The length test
        // above guarantees that position 29, the mode digit, exists.
        kHz = a.mid(2, 11).toLongLong() / 1000.0;
        takeMode(a.mid(29, 1), mode);
    } else if (a.size() == 3 && a.startsWith(u"MD")) {
        takeMode(a.mid(2, 1), mode);
    } else if (a.size() >= 9 && a.startsWith(u"FA")) {
        kHz = a.mid(2).toLongLong() / 1000.0;
    } else if (a.size() >= 9 && a.startsWith(u"FB")) {
        // VFO B is only stored; kHz stays 0, so it is not posted as the operating frequency.
        m_qrgB = a.mid(2).toLongLong() / 1000.0;
    }
    // Digits that do not parse give 0, and the last good frequency then stays in place.
    if (kHz > 0) {
        m_qrgA = kHz;
        postFrequency(kHz);
    }
    if (mode.size() >= 2)
        postMode(mode);
    if (a.size() >= 3 && a.startsWith(u"KS")) {
        m_cwSpeed = a.mid(2).toInt();
        if (TrcvrMaster *t = trxCntrler())
            t->gotNewCwSpeed(m_cwSpeed);
    }
}

void Kenwood::switchPtt(bool on)
{
    if (!on)
        return sendText(QStringLiteral("RX;"));
    if (m_trxName == u"TS-850")
        sendText(QStringLiteral("TX;"));
    else if (m_trxName == u"TS-2000")
        sendText(QStringLiteral("TX0;"));
    else
        sendText(QStringLiteral("TX1;"));
}

// VFO B takes VFO A's last known frequency before FT1 makes it the transmit VFO; the other way
// round, the radio could briefly transmit on whatever B held before.
void Kenwood::setSplitOn()
{
    setVFOB(m_qrgA);
    sendText(QStringLiteral("FT1;"));
}

// Puts both receiving (FR) and transmitting (FT) back on VFO A.
void Kenwood::setSplitOff() { sendText(QStringLiteral("FR0;FT0;")); }

// The field has exactly three digits, hence the range: 28 goes out as KS028;. The second KS; asks
// the speed back, so m_cwSpeed follows what the radio reports, not what was requested.
void Kenwood::setCwSpeed(int wpm)
{
    if (wpm < 0 || wpm > 999)
        return;
    sendText(QStringLiteral("KS%1;KS;").arg(wpm, 3, 10, QLatin1Char('0')));
}

// Values under 10 kHz are ignored, among them the 0 of an unset frequency and a negative result of
// taking off the transverter offset.
void Kenwood::setVFOA(double kHz)
{
    if (kHz < 10.0)
        return;
    if (const auto hz = hzDigits(kHz, 11))
        sendText(QStringLiteral("FA%1;").arg(*hz));
}

void Kenwood::setVFOB(double kHz)
{
    if (const auto hz = hzDigits(kHz, 11))
        sendText(QStringLiteral("FB%1;").arg(*hz));
}

// Gives an empty string for an unknown name or a setting out of range. DA is the TS-590's data
// switch, and its sideband commands state it so that an earlier data mode does not linger. For
// other models the DA part is empty, and DATA-U comes out the same as USB.
QString Kenwood::modeCommand(const QString &mode, double kHz) const
{
    const bool ts590 = kenwoodModelIn(m_trxName, {"TS-590S", "TS-590SG"});
    const QString dataOff = ts590 ? QStringLiteral("DA0;") : QString();
    const QString dataOn = ts590 ? QStringLiteral("DA1;") : QString();
    if (mode == u"CW") return QStringLiteral("MD3;");
    if (mode == u"LSB") return QStringLiteral("MD1;") + dataOff;
    if (mode == u"USB") return QStringLiteral("MD2;") + dataOff;
    if (mode == u"AM") return QStringLiteral("MD5;");
    if (mode == u"CW-R") return QStringLiteral("MD7;");
    if (mode == u"RTTY-R") return QStringLiteral("MD9;");
    if (mode == u"DATA-L") return QStringLiteral("MD1;") + dataOn;
    if (mode == u"DATA-U") return QStringLiteral("MD2;") + dataOn;
    if (mode == u"FM" || mode == u"WBFM") return QStringLiteral("MD4;");
    if (mode == u"RTTY") {
        switch (m_rttyMode) {
        case 0: return QStringLiteral("MD6;");
        case 1: return QStringLiteral("MD9;");
        case 2: return QStringLiteral("MD1;") + dataOn;
        case 3: return QStringLiteral("MD2;") + dataOn;
        default: return {};
        }
    }
    if (mode == u"PSK") {
        switch (m_pskMode) {
        case 0: return QStringLiteral("MD2;") + dataOn;
        case 1: return QStringLiteral("MD1;") + dataOn;
        default: return {};
        }
    }
    if (mode == u"Phone") {
        // On the TS-590, 14200 and 5357 kHz give the upper sideband and 7100 the lower. The other
        // models divide at 10000 kHz alone.
        if (ts590)
            return (kHz >= 10000.0 || (kHz > 5000.0 && kHz < 6000.0)) ? QStringLiteral("MD2;DA0;")
                                                                      : QStringLiteral("MD1;DA0;");
        return kHz < 10000.0 ? QStringLiteral("MD1;") : QStringLiteral("MD2;");
    }
    return {};
}

void Kenwood::setMode(const QString &modeIn, double kHz)
{
    const QString mode = modeIn == u"Data" ? m_useForDataMode : modeIn;
    sendText(modeCommand(mode, kHz));
}

// The steps run later, so they capture copies and not the spot itself. The frequency is sent again
// after the mode, which leaves the radio on the spot even if the mode change shifted it.
void Kenwood::setTrx(const common::OneDxSpotClass &spot)
{
    const double kHz = spot.qrg - xvtrOffset();
    const QString mode = spot.mode;
    m_tuning.start({{0, [this, kHz] { setVFOA(kHz); }},
                    {1000, [this, mode, kHz] { setMode(mode, kHz); }},
                    {100, [this, kHz] { setVFOA(kHz); }},
                    {100, [this] { setSplitOff(); }}});
}

// ------------------------------------------------------------------- CW

void Kenwood::loadCwPrefs()
{
    // Model and setting must both allow it; otherwise sendCw discards its text.
    m_usedForCW = hasCwInterface() && prefs().integerForKey(QStringLiteral("CwInterfaceIdx")) == 3;
    if (m_usedForCW) {
        // A running timer is left alone, so loading the preferences again does not push back the
        // next speed query.
        if (!m_timerAsk4Speed->isActive())
            m_timerAsk4Speed->start(1000, true);
    } else {
        m_textForCwOutput.clear();
        m_timerCw->stop();
        m_timerAsk4Speed->stop();
    }
}

void Kenwood::ask4Speed()
{
    if (m_isActiveTrx)
        sendText(QStringLiteral("KS;"));
}

// The speed marks are removed because they would be keyed as text. The first word goes out at once
// through sendCwNext8, which then paces the rest by timer.
void Kenwood::sendCw(const QByteArray &bytes)
{
    if (!m_isActiveTrx || !m_usedForCW)
        return;
    QString text = QString::fromLatin1(bytes);
    text.remove(QStringLiteral("<WPM +4>"));
    text.remove(QStringLiteral("<WPM -4>"));
    text.replace(QStringLiteral("   "), QStringLiteral(" "));
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    while (text.endsWith(u' '))
        text.chop(1);
    if (text.isEmpty())
        return;
    m_textForCwOutput += text;
    sendCwNext8();
}

// Sends one word per call. While text remains, the timer is set to this word's own duration, so
// the next word reaches the radio about when this one has been keyed. Words still waiting here can
// be dropped by cancelCW.
void Kenwood::sendCwNext8()
{
    if (m_textForCwOutput.isEmpty()) {
        m_timerCw->stop();
        return;
    }
    const qsizetype space = m_textForCwOutput.indexOf(u' ');
    QString word;
    if (space < 0) {
        word = m_textForCwOutput;
        m_textForCwOutput.clear();
    } else {
        word = m_textForCwOutput.left(space);
        m_textForCwOutput.remove(0, space + 1);
    }
    // The KY field below holds 24 characters; a word of 30 loses its last 6.
    if (word.size() >= 25)
        word.truncate(24);
    if (!m_textForCwOutput.isEmpty())
        m_timerCw->start(int(std::lround(getWordDuration(word) * 1000.0)), false);
    // Blanks fill the field to its fixed length: TEST is followed by 20 of them.
    sendText(QStringLiteral("KY ") + word.leftJustified(24, u' ') + u';');
}

// A dot lasts 1.2 / wpm seconds. Each character with a Morse sign counts its length plus 2, on top
// of 3 for the word: TEST is 3 + 5 + 3 + 7 + 5 = 23 units, or 0.986 s at 28 wpm. Other characters
// add nothing.
double Kenwood::getWordDuration(const QString &word) const
{
    int units = 3;
    for (const QChar c : word.toUpper())
        if (morseCode(c))
            units += morseLength(c) + 2;
    // An unreadable KS answer leaves the speed at 0; max keeps that from becoming a division by
    // zero.
    return units * 1.2 / std::max(1, m_cwSpeed);
}

// Voice playback is stopped first, then CW, and RX follows in any case. The waiting text and its
// timer go before the radio's own buffer is cleared, so no further word can refill it.
void Kenwood::cancelCW()
{
    if (hasVoiceKeyer() >= 1)
        sendText(QStringLiteral("PB0;"));
    if (m_usedForCW) {
        m_textForCwOutput.clear();
        m_timerCw->stop();
        sendText(kenwoodModelIn(m_trxName, {"TS-480", "TS-570S"}) ? QStringLiteral("KY") + QString(25, u' ') + u';'
                                                                  : QStringLiteral("KY0;"));
    }
    switchPtt(false);
}

// hasVoiceKeyer is the upper limit; on a model without voice memories it is 0 and no number
// passes.
void Kenwood::startVoicePlayer(quint8 memory)
{
    if (memory >= 1 && memory <= hasVoiceKeyer())
        sendText(QStringLiteral("PB%1;").arg(memory));
}

// ---------------------------------------------------------------- TS-990

TS_990::TS_990(int number, Scheduler &scheduler, QObject *parent) : Kenwood(number, scheduler, parent) {}

// The name is fixed, not read from the settings. It is in none of the base class's model lists, so
// cancelCW sends no PB0; and uses KY0; for CW.
void TS_990::loadPrefs()
{
    m_trxName = QStringLiteral("TS-990");
    const ModePrefs m = loadModePrefs("TS990RttyModeIdx", "TS990PskModeIdx", "TS990DataModeIdx");
    m_rttyMode = m.rtty, m_pskMode = m.psk, m_useForDataMode = m.dataMode;
}

bool TS_990::supports(CatOp op) const
{
    switch (op) {
    case CatOp::SendCw:
    case CatOp::SetVfoB:
    case CatOp::CmdrSetSplitOn:
    case CatOp::CmdrSetSplitOff:
        return true;
    default:
        return false;
    }
}

// No poll timer is started: after the one IF, the AI2 reports keep the state current.
void TS_990::initTrx()
{
    m_dataFromTrx.clear();
    sendText(QStringLiteral("AI2;IF;"));
    startCmdrServer();
}

// Uses the spot's frequency without a transverter offset, in step with analyseInfo, which posts
// the raw frequency.
void TS_990::setTrx(const common::OneDxSpotClass &spot)
{
    const double kHz = spot.qrg;
    const QString mode = spot.mode;
    m_tuning.start({{0, [this, kHz] { setVFOA(kHz); }},
                    {1000, [this, mode, kHz] { setMode(mode, kHz); }},
                    {100, [this, kHz] { setVFOA(kHz); }},
                    {100, [this] { setSplitOff(); }}});
}

void TS_990::setSplitOn()
{
    setVFOB(m_qrgA);
    sendText(QStringLiteral("TB1;"));
}

// The codes run on into letters, so the character itself is compared; toInt would turn A into 0.
// C, G and K share one result, as do D, H and L.
std::pair<QString, QString> TS_990::getModeFromNumber(const QString &code) const
{
    const QChar c = code.isEmpty() ? QChar() : code.at(0);
    switch (c.toLatin1()) {
    case '1': return {"SSB", "LSB"};
    case '2': return {"SSB", "USB"};
    case '3': return {"CW", "CW"};
    case '4': return {"FM", "FM"};
    case '5': return {"AM", "AM"};
    case '6': return {"RTTY", "RTTY"};
    case '7': return {"CW", "CWR"};
    case '9': return {"RTTY", "RTTYR"};
    case 'A': return {"PSK", "PKTUSB"};
    case 'B': return {"PSK", "PKTLSB"};
    case 'C': case 'G': case 'K': return {"RTTY", "PKTLSB"};
    case 'D': case 'H': case 'L': return {"RTTY", "PKTUSB"};
    default: return {"RTTY", "RTTY"};
    }
}

QString TS_990::modeCommand(const QString &mode, double kHz) const
{
    if (mode == u"CW") return QStringLiteral("OM03;");
    if (mode == u"LSB") return QStringLiteral("OM01;");
    if (mode == u"USB") return QStringLiteral("OM02;");
    if (mode == u"AM") return QStringLiteral("OM05;");
    if (mode == u"CW-R") return QStringLiteral("OM07;");
    if (mode == u"RTTY-R") return QStringLiteral("OM09;");
    if (mode == u"DATA-L") return QStringLiteral("OM0C;");
    if (mode == u"DATA-U") return QStringLiteral("OM0D;");
    if (mode == u"FM" || mode == u"WBFM") return QStringLiteral("OM04;");
    // Indexed by the user's settings. The two lists order the codes differently: index 2 gives
    // OM0C; for RTTY but OM0D; for PSK. An index outside 0 to 7 gives no command.
    static const char *rtty[8] = {"6", "9", "C", "G", "K", "D", "H", "L"};
    static const char *psk[8] = {"A", "B", "D", "H", "L", "C", "G", "K"};
    if (mode == u"RTTY")
        return m_rttyMode >= 0 && m_rttyMode < 8 ? QStringLiteral("OM0%1;").arg(QLatin1String(rtty[m_rttyMode])) : QString();
    if (mode == u"PSK")
        return m_pskMode >= 0 && m_pskMode < 8 ? QStringLiteral("OM0%1;").arg(QLatin1String(psk[m_pskMode])) : QString();
    if (mode == u"Phone")
        return (kHz >= 10000.0 || (kHz > 5000.0 && kHz < 6000.0)) ? QStringLiteral("OM02;") : QStringLiteral("OM01;");
    return {};
}

// Meter answers (SM) leave at once and so skip the split post at the end, which is reached by
// other answers whether or not they concern split.
void TS_990::analyseInfo(const QString &a)
{
    if (a.startsWith(u"SM"))
        return;
    double kHz = 0.0;
    QString mode;
    if (a.startsWith(u"IF") && a.size() >= 33) {
        kHz = a.mid(2, 11).toLongLong() / 1000.0;
        takeMode(a.mid(29, 1), mode);
        m_splitIsOn = a.at(30) == u'1';
    } else if (a == u"TB1") {
        m_splitIsOn = true;
    } else if (a == u"TB0") {
        m_splitIsOn = false;
    } else if (a.size() == 4 && a.startsWith(u"OM0")) {
        takeMode(a.mid(3, 1), mode);
    } else if (a.size() >= 9 && a.startsWith(u"FA")) {
        kHz = a.mid(2).toLongLong() / 1000.0;
    } else if (a.size() >= 9 && a.startsWith(u"FB")) {
        m_qrgB = a.mid(2).toLongLong() / 1000.0;
    } else if (a.size() >= 3 && a.startsWith(u"KS")) {
        const int wpm = a.mid(2).toInt();
        // Only a changed speed is passed on, whereas the base class reports each KS answer.
        if (wpm != m_cwSpeed) {
            m_cwSpeed = wpm;
            if (TrcvrMaster *t = trxCntrler())
                t->gotNewCwSpeed(wpm);
        }
    }
    if (kHz > 0) {
        m_qrgA = kHz;
        postRawFrequency(kHz);
    }
    if (mode.size() >= 2)
        postMode(mode);
    if (m_trxNumber != 1)
        return;
    // With split on, the post is A minus B: 14195 and 14200 kHz give -5. Both must be known, or a
    // whole frequency would be posted as the difference.
    if (!m_splitIsOn)
        postSplit(9998);
    else if (m_qrgA > 0 && m_qrgB > 0)
        postSplit(m_qrgA - m_qrgB);
}

// ---------------------------------------------------------------- TS-790

TS_790::TS_790(int number, Scheduler &scheduler, QObject *parent) : Kenwood(number, scheduler, parent)
{
    m_timerResetCmdrLiving = makeTimer([this] { m_cmdrIsActive = false; });
}

void TS_790::loadPrefs()
{
    m_trxName = QStringLiteral("TS-790");
    const ModePrefs m = loadModePrefs("Icom1RttyModeIdx", "Icom1PskModeIdx", "Icom1DataModeIdx");
    m_rttyMode = m.rtty, m_pskMode = m.psk, m_useForDataMode = m.dataMode;
}

bool TS_790::supports(CatOp op) const { return op == CatOp::CmdrGetFrequencyB || op == CatOp::CmdrSetModeB; }

// AI0 turns the radio's own reports off, so the state comes from polling alone. The direct call to
// poll() gets the first answer without waiting for the timer.
void TS_790::initTrx()
{
    m_cmdrIsActive = false;
    m_qrgMain = m_qrgSub = 0.0;
    m_dataFromTrx.clear();
    sendText(QStringLiteral("AI0;"));
    m_timerPoll->start(1030, true);
    startCmdrServer();
    poll();
}

void TS_790::deinitTrx()
{
    m_timerPoll->stop();
    m_timerResetCmdrLiving->stop();
    m_tuning.cancel();
    stopCmdrServer();
}

// While m_cmdrIsActive is set, each poll first selects the other band, so main and sub are read in
// turn. DC is asked before IF because the parser files the IF values under the band that the last
// DC answer named.
void TS_790::poll()
{
    if (m_cmdrIsActive)
        sendText(m_subIsActive ? QStringLiteral("DC0;") : QStringLiteral("DC1;"));
    sendText(QStringLiteral("DC;IF;"));
}

void TS_790::analyseInfo(const QString &a)
{
    qInfo("In: %s", qPrintable(a));
    double kHz = 0.0;
    QString mode;
    const auto modeOf = [&](const QString &code) {
        const auto [m, detailed] = getModeFromNumber(code);
        if (m.isEmpty())
            return;
        mode = m;
        if (!m_subIsActive)
            postFldigiMode(detailed);
    };
    if (a.size() == 3 && a.startsWith(u"DC")) {
        m_subIsActive = a.at(2) != u'0';
        return;
    }
    if (a.startsWith(u"IF") && a.size() >= 33) {
        kHz = a.mid(2, 11).toLongLong() / 1000.0;
        modeOf(a.mid(29, 1));
    } else if (a.size() == 3 && a.startsWith(u"MD")) {
        modeOf(a.mid(2, 1));
    } else if (a.size() >= 9 && a.startsWith(u"FA")) {
        kHz = a.mid(2).toLongLong() / 1000.0;
    }
    // Sub band values are kept for cmdrGetFrequencyA and not posted, so the posted frequency and
    // mode stay those of the main band.
    if (m_subIsActive) {
        if (kHz > 0) m_qrgSub = kHz;
        if (!mode.isEmpty()) m_modeSub = mode;
        return;
    }
    if (kHz > 0) {
        m_qrgMain = kHz;
        postFrequency(kHz);
    }
    if (mode.size() >= 2) {
        m_modeMain = mode;
        postMode(mode);
    }
}

// FA acts on the selected band. With the sub band selected, the command is wrapped so that the
// selection returns: DC0;FA00145500000;DC1;.
void TS_790::setMainVfoA(double kHz)
{
    if (kHz < 10.0)
        return;
    const auto hz = hzDigits(kHz, 11);
    if (!hz)
        return;
    const QString fa = QStringLiteral("FA%1;").arg(*hz);
    sendText(m_subIsActive ? QStringLiteral("DC0;") + fa + QStringLiteral("DC1;") : fa);
}

void TS_790::setSubVfoA(double kHz)
{
    const auto hz = hzDigits(kHz, 11);
    if (!hz)
        return;
    const QString fa = QStringLiteral("FA%1;").arg(*hz);
    sendText(m_subIsActive ? fa : QStringLiteral("DC1;") + fa + QStringLiteral("DC0;"));
}

void TS_790::setTrx(const common::OneDxSpotClass &spot)
{
    const double kHz = spot.qrg - xvtrOffset();
    const QString mode = spot.mode;
    m_tuning.start({{0, [this, kHz] { setMainVfoA(kHz); }},
                    {1000, [this, mode, kHz] {
                         // The empty test is needed here: with DC0; in front, sendText would no
                         // longer see an unknown mode as empty text.
                         const QString m = modeCommand(mode == u"Data" ? m_useForDataMode : mode, kHz);
                         if (!m.isEmpty())
                             sendText(QStringLiteral("DC0;") + m);
                     }}});
}

// Starts the 5000 ms timer whose callback clears the flag, which ends the band alternation in
// poll().
void TS_790::resetCmdr()
{
    m_cmdrIsActive = true;
    m_timerResetCmdrLiving->start(5000, true);
}

QString TS_790::cmdrGetMode()
{
    m_cmdrIsActive = true;
    return m_fldigiMode;
}

// For the cmdr calls, A is the sub band and B the main band; the setters for frequency and mode
// keep the same pairing.
double TS_790::cmdrGetFrequencyA()
{
    resetCmdr();
    return m_qrgSub;
}

double TS_790::cmdrGetFrequencyB()
{
    resetCmdr();
    return m_qrgMain;
}

void TS_790::cmdrSetFrequencyA(double kHz)
{
    m_cmdrIsActive = true;
    setSubVfoA(kHz);
}

void TS_790::cmdrSetFrequencyB(double kHz)
{
    m_cmdrIsActive = true;
    setMainVfoA(kHz);
}

void TS_790::cmdrSetMode(const QString &mode)
{
    m_cmdrIsActive = true;
    const QString m = modeCommand(mode == u"Data" ? m_useForDataMode : mode, 0.0);
    if (!m.isEmpty())
        sendText(QStringLiteral("DC1;") + m);
}

void TS_790::cmdrSetModeB(const QString &mode)
{
    m_cmdrIsActive = true;
    const QString m = modeCommand(mode == u"Data" ? m_useForDataMode : mode, 0.0);
    if (!m.isEmpty())
        sendText(QStringLiteral("DC0;") + m);
}

bool TS_790::cmdrSwitchPtt(bool on)
{
    m_cmdrIsActive = true;
    return Kenwood::cmdrSwitchPtt(on);
}

} // namespace tvk::rig
