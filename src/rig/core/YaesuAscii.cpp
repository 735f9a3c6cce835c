/*
 * Drives Yaesu transceivers that speak semicolon-terminated ASCII commands; the family and the
 * model name choose field widths, codes and pauses. loadPrefs must come before initTrx, since it
 * sets the name and the poll interval used later. Requests leave through sendText, at once or
 * after a delay, and the answers come back through newDataFromTrx to analyseInfo, which turns them
 * into state and notifications. m_frequencyA is what the radio last reported, not what was last
 * asked for, and band changes are judged against it.
 */
#include "rig/core/YaesuAscii.h"

#include <cmath>

#include "common/MyFunctions.h"
#include "platform/UserDefaults.h"
#include "rig/core/TrcvrMaster.h"

namespace tvk::rig {

namespace {
QString yaesuBandOf(double kHz) { return common::MyFunctions().qrg2mBand(kHz); }
} // namespace

YaesuAscii::YaesuAscii(Family family, int number, Scheduler &scheduler, QObject *parent)
    : CatDriver(number, scheduler, parent), m_family(family), m_delayed(scheduler)
{
    m_timerPoll = makeTimer([this] { pollForData(); });
}

// Delayed calls capture this, so none may stay pending once the object goes.
YaesuAscii::~YaesuAscii() { m_delayed.cancelAll(); }

bool YaesuAscii::supports(CatOp op) const
{
    switch (op) {
    case CatOp::StartVoicePlayer: case CatOp::SetVfoB: case CatOp::CmdrSetSplitOn: case CatOp::CmdrSetSplitOff:
        return true;
    // Only this family has its FB answers polled and read into m_frequencyB.
    case CatOp::CmdrGetFrequencyB:
        return m_family == Family::FT991;
    default:
        return false;
    }
}

void YaesuAscii::loadPrefs()
{
    auto &d = prefs();
    m_trxName = m_family == Family::FT891 ? QStringLiteral("FT-891") : d.stringForKey(key(QStringLiteral("TrxName")));
    const ModePrefs m = loadModePrefs("FT-950RttyModeIdx", "FT-950PskModeIdx", "FT-950DataModeIdx");
    m_rttyMode = m.rtty, m_pskMode = m.psk, m_useForDataMode = m.dataMode;
    const double seconds = d.doubleForKey(key(QStringLiteral("FT-950_TimerIdx"))) / 10.0;
    // The setting counts tenths of a second: 5 gives 500 ms, while 0 falls below the limit and
    // gives 1000 ms.
    m_pollMs = seconds < 0.09 ? 1000 : int(std::lround(seconds * 1000.0));
    m_timerPoll->start(m_pollMs, true);
}

void YaesuAscii::sendText(const QString &text)
{
    if (text.isEmpty())
        return;
    // One character beyond ASCII drops the whole command, so a CW text with an umlaut is not
    // stored in part.
    for (const QChar c : text)
        if (c.unicode() > 0x7F)
            return;
    sendToTrx(text.toLatin1());
}

void YaesuAscii::later(int ms, const QString &text)
{
    m_delayed.after(ms, [this, text] { sendText(text); });
}

void YaesuAscii::initTrx()
{
    // Half an answer left from an earlier link would otherwise be joined to the first new one.
    m_dataFromTrx.clear();
    if (is710()) {
        sendText(QStringLiteral("AI0;"));
        later(50, QStringLiteral("IF;"));
    } else {
        sendText(QStringLiteral("AI0;IF;"));
    }
    if (!m_timerPoll->isActive())
        m_timerPoll->start(m_pollMs, true);
    startCmdrServer();
}

void YaesuAscii::deinitTrx()
{
    stopCmdrServer();
    m_timerPoll->stop();
    // Cancelled before the last AI0; so that no delayed command follows it out.
    m_delayed.cancelAll();
    sendText(QStringLiteral("AI0;"));
}

// Where is710() holds, the commands go out singly, 50 ms apart; the other models take them back to
// back.
void YaesuAscii::pollForData()
{
    if (m_family != Family::FT991) {
        sendText(QStringLiteral("IF;KS;"));
    } else if (is710()) {
        sendText(QStringLiteral("IF;"));
        later(50, QStringLiteral("KS;"));
        later(100, QStringLiteral("FB;"));
    } else {
        sendText(QStringLiteral("IF;KS;"));
        sendText(QStringLiteral("FB;"));
    }
}

// 14025.5 kHz becomes 14025500 with eight digits and 014025500 with nine. A value that is
// negative, not finite or too wide, such as 100000 kHz for eight digits, gives an empty text, and
// the callers then send nothing.
QString YaesuAscii::hzText(double kHz) const
{
    const int digits = m_family == Family::FT950 ? 8 : 9;
    const double hz = std::nearbyint(kHz * 1000.0);  // ties to even
    if (!std::isfinite(hz) || hz < 0 || hz >= std::pow(10.0, digits))
        return {};
    return QStringLiteral("%1").arg(qint64(hz), digits, 10, QLatin1Char('0'));
}

QString YaesuAscii::qrgToBs(double kHz) const
{
    const QString band = yaesuBandOf(kHz);
    static const QHash<QString, QString> common = {
        {"160m", "00"}, {"80m", "01"}, {"40m", "03"}, {"30m", "04"}, {"20m", "05"}, {"17m", "06"},
        {"15m", "07"},  {"12m", "08"}, {"10m", "09"}, {"6m", "10"},
    };
    if (auto it = common.constFind(band); it != common.constEnd())
        return it.value();
    if (m_family == Family::FTdx101) {
        if (band == u"60m") return "02";
        if (band == u"4m") return "17";
        return "11";
    }
    if (band == u"2m" && m_trxName == u"FT-991") return "15";
    if (band == u"70cm" && m_trxName == u"FT-991") return "16";
    if (band == u"60m" && (m_trxName == u"FTdx10" || m_trxName == u"FT-710")) return "02";
    // A band without a code of its own ends here, for example 60m on an FT-991.
    return "11";
}

// The bare FA; asks for the value back, so m_frequencyA follows what the radio accepted.
void YaesuAscii::setVFOA_2(double kHz)
{
    const QString hz = hzText(kHz);
    if (!hz.isEmpty())
        sendText(QStringLiteral("FA%1;FA;").arg(hz));
}

void YaesuAscii::setVFOA(double kHz)
{
    if (kHz < 10.0)
        return;
    // On a band change BS goes first and the frequency 100 ms later; in the reverse order the band
    // select could move the radio off the new frequency.
    if (bandSelects() && yaesuBandOf(kHz) != yaesuBandOf(m_frequencyA)) {
        sendText(QStringLiteral("BS%1;").arg(qrgToBs(kHz)));
        m_delayed.after(100, [this, kHz] { setVFOA_2(kHz); });
        return;
    }
    setVFOA_2(kHz);
}

void YaesuAscii::setVFOB(double kHz)
{
    if (kHz < 10.0)
        return;
    const QString hz = hzText(kHz);
    if (!hz.isEmpty())
        sendText(QStringLiteral("FB%1;FB;").arg(hz));
}

void YaesuAscii::setMode(const QString &modeIn, double kHz)
{
    if (modeIn.isEmpty())
        return;
    const QString mode = modeIn == u"Data" ? m_useForDataMode : modeIn;
    QString c;
    if (mode == u"CW") c = "MD03;";
    else if (mode == u"LSB") c = "MD01;";
    else if (mode == u"USB") c = "MD02;";
    else if (mode == u"AM") c = "MD05;";
    else if (mode == u"CW-R") c = "MD07;";
    else if (mode == u"RTTY-R") c = "MD09;";
    else if (mode == u"DATA-L") c = "MD08;";
    else if (mode == u"DATA-U") c = "MD0C;";
    else if (mode.startsWith(u"FT") && bandSelects()) c = "MD0C;";
    else if (mode == u"FM" || mode == u"WBFM") c = "MD04;";
    else if (mode == u"RTTY") {
        static const char *rtty[4] = {"MD06;", "MD09;", "MD08;", "MD0C;"};
        if (m_rttyMode >= 0 && m_rttyMode < 4) c = rtty[m_rttyMode];
    } else if (mode == u"PSK") {
        static const char *psk[3] = {"MD08;", "MD0C;", "MD0E;"};
        // The third choice is open to this family only; elsewhere a stored index of 2 leaves c
        // empty.
        const int choices = m_family == Family::FT991 ? 3 : 2;
        if (m_pskMode >= 0 && m_pskMode < choices) c = psk[m_pskMode];
    } else if (mode == u"Phone") {
        c = kHz < 10000.0 ? "MD01;" : "MD02;";
    }
    // An unknown mode or an index out of range leaves c empty, so only the MD0; query goes out and
    // no mode is set.
    sendText(c + QStringLiteral("MD0;"));
}

void YaesuAscii::setTrx(const common::OneDxSpotClass &spot)
{
    const double kHz = spot.qrg;
    const QString mode = spot.mode;
    m_delayed.cancelAll();  // a new spot replaces a tuning still under way
    if (bandSelects()) {
        const bool newBand = yaesuBandOf(kHz) != yaesuBandOf(m_frequencyA);
        if (newBand)
            sendText(QStringLiteral("BS%1;").arg(qrgToBs(kHz)));
        // Mode goes 50 ms before frequency in both cases: at 100 and 150 ms after a BS command, at
        // 1 and 51 ms without one. Even the 1 ms step runs through m_delayed, so the next spot can
        // cancel it.
        m_delayed.after(newBand ? 100 : 1, [this, mode, kHz] { setMode(mode, kHz); });
        // Not setVFOA: m_frequencyA may still hold the old band, and the band select would then be
        // sent again.
        m_delayed.after(newBand ? 150 : 51, [this, kHz] { setVFOA_2(kHz); });
        return;
    }
    setMode(mode, kHz);
    m_delayed.after(1000, [this, kHz] { setVFOA(kHz); });
}

void YaesuAscii::setSplitOn()
{
    if (m_family == Family::FT991 || (m_family == Family::FT950 && m_trxName != u"FT-450"))
        sendText(QStringLiteral("AB;"));
    sendText(QStringLiteral("QS;"));
}

void YaesuAscii::setCwSpeed(int wpm)
{
    if (wpm < 0 || wpm > 999)
        return;
    // The field is three digits wide, 28 giving KS028;, and the query after it lets analyseInfo
    // report the new speed.
    const QString ks = QStringLiteral("KS%1;").arg(wpm, 3, 10, QLatin1Char('0'));
    if (is710()) {
        sendText(ks);
        later(50, QStringLiteral("KS;"));
    } else {
        sendText(ks + QStringLiteral("KS;"));
    }
}

void YaesuAscii::askForAllCwMemories()
{
    const int count = m_trxName == u"FT-450" ? 3 : 5;
    for (int n = 1; n <= count; ++n) {
        if (is710())
            later(50 * (n - 1), QStringLiteral("KM%1;").arg(n));
        else
            sendText(QStringLiteral("KM%1;").arg(n));
    }
}

void YaesuAscii::writeCwText(const QString &textIn, int memory)
{
    const bool ft450 = m_trxName == u"FT-450";
    if (memory < 1 || memory > (ft450 ? 3 : 5))
        return;
    QString text = textIn.left(ft450 ? 40 : 50);
    // CQ becomes CQ} and 47 spaces; analyseInfo strips both characters again when the memory is
    // read.
    if (m_trxName == u"FTdx5000" && text.size() < 50)
        text = (text + u'}').leftJustified(50, u' ');
    sendText(QStringLiteral("KM%1%2;").arg(memory).arg(text));
}

void YaesuAscii::playCwMemory(int n)
{
    if (m_trxName == u"FT-450") {
        if (n >= 1 && n <= 3)
            sendText(QStringLiteral("KY%1;").arg(n + 5));
        return;
    }
    if (n < 1 || n > 5)
        return;
    // Without is710(), memories 1 to 4 are KY6 to KY9, and 5 takes the letter A because n + 5 no
    // longer fits one digit.
    if (is710())
        sendText(QStringLiteral("KY0%1;").arg(n));
    else
        sendText(n == 5 ? QStringLiteral("KYA;") : QStringLiteral("KY%1;").arg(n + 5));
}

bool YaesuAscii::hasVoiceKeyer() const
{
    if (m_family == Family::FT950)
        return m_trxName != u"FT-450";
    return true;
}

void YaesuAscii::startVoicePlayer(quint8 n)
{
    if (n < 1 || n > 5 || !hasVoiceKeyer())
        return;
    sendText(QStringLiteral("BI1;"));
    later(50, QStringLiteral("PB0%1;").arg(n));
}

// The voice stop PB00; goes last, after a pause, and is left out for a model without a voice
// keyer.
void YaesuAscii::cancelCW()
{
    if (m_family == Family::FT991) {
        sendText(QStringLiteral("KY10;"));
        later(50, QStringLiteral("TX0;"));
        if (hasVoiceKeyer())
            later(100, QStringLiteral("PB00;"));
        return;
    }
    sendText(QStringLiteral("TX1;TX0;"));
    if (hasVoiceKeyer())
        later(m_family == Family::FT950 ? 100 : 50, QStringLiteral("PB00;"));
}

void YaesuAscii::newDataFromTrx(const QByteArray &bytes)
{
    for (const QString &a : m_dataFromTrx.append(bytes))
        analyseInfo(a);
}

// Besides returning the general mode it posts the detailed one, so a call has an effect of its
// own. An unknown code returns an empty mode, which analyseInfo does not post.
QString YaesuAscii::getModeFromNumber(QChar c)
{
    QString mode, detailed;
    switch (c.toLatin1()) {
    case '1': mode = "SSB", detailed = "LSB"; break;
    case '2': mode = "SSB", detailed = "USB"; break;
    case '3': mode = detailed = "CW"; break;
    case '4': case 'B': mode = detailed = "FM"; break;
    case '5': case 'D': mode = detailed = "AM"; break;
    case '6': mode = detailed = "RTTY"; break;
    case '7': mode = "CW", detailed = "CWR"; break;
    case '8': mode = "PSK", detailed = "PKTLSB"; break;
    case '9': mode = "RTTY", detailed = "RTTYR"; break;
    case 'C': mode = "PSK", detailed = "PKTUSB"; break;
    case 'E':
        if (m_family == Family::FT991) {
            if (m_trxName == u"FTdx10")
                mode = "PSK", detailed = "PKTLSB";
            else
                mode = "DIGITALVOICE", detailed = "FM";
        }
        break;
    default: break;
    }
    postFldigiMode(detailed);
    return mode;
}

void YaesuAscii::analyseInfo(const QString &a)
{
    double kHz = 0.0;
    QString mode;
    const bool f950 = m_family == Family::FT950;
    const int ifMin = m_family == Family::FT991 ? 24 : 23;
    if (a.startsWith(u"IF") && a.size() >= ifMin) {
        // With the eight-digit field, IF00114025500 followed by the rest gives 14025.5 kHz; the
        // nine-digit field moves the mode from index 20 to 21. The minimum length above keeps both
        // indexes inside the text.
        kHz = a.mid(5, f950 ? 8 : 9).toLongLong() / 1000.0;
        mode = getModeFromNumber(a.at(f950 ? 20 : 21));
    } else if (a.size() == 4 && a.startsWith(m_family == Family::FTdx101 ? u"MD0" : u"MD")) {
        mode = getModeFromNumber(a.at(3));
    } else if (a.startsWith(u"FA") && (m_family == Family::FTdx101 ? a.size() == 11 : a.size() >= 9)) {
        kHz = a.mid(2).toLongLong() / 1000.0;
    } else if (m_family == Family::FT991 && a.startsWith(u"FB") && a.size() >= 9) {
        m_frequencyB = a.mid(2).toLongLong() / 1000.0;
    } else if (a.startsWith(u"KS") && a.size() >= 4) {
        const int wpm = a.mid(2).toInt();
        // Each poll brings the speed again; only a change is passed on.
        if (wpm != m_cwSpeed) {
            m_cwSpeed = wpm;
            if (TrcvrMaster *t = trxCntrler())
                t->gotNewCwSpeed(wpm);
        }
    } else if (a.startsWith(u"KM") && a.size() >= 3) {
        // KM2TEST gives memory 2 and the text TEST. The loops remove padding at both ends, so a
        // blank memory arrives as an empty text.
        QString text = a.mid(3);
        while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'}'))
            text.remove(0, 1);
        while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'}'))
            text.chop(1);
        if (TrcvrMaster *t = trxCntrler())
            t->gotNewCwMemory(text, a.at(2).digitValue());
    }
    // A number that cannot be parsed reads as 0, so the last good frequency stays in place.
    if (kHz > 0) {
        m_frequencyA = kHz;
        postRawFrequency(kHz);
    }
    if (mode.size() >= 2)
        postMode(mode);
}

} // namespace tvk::rig
