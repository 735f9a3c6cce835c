/*
 * Drives two kinds of SDR program. SdrDx exchanges short "name:value" texts, each ended by a NUL
 * byte, and turns what comes back into frequency and mode reports; its follow-up commands wait in
 * m_delayed. KiwiSdr sends no commands: it builds a web address from the spot and the settings and
 * has it opened.
 */
#include "rig/core/SdrPrograms.h"

#include <QUrl>

#include "platform/UserDefaults.h"
#include "rig/core/AsciiCat.h"
#include "rig/core/RigServices.h"

namespace tvk::rig {

SdrDx::SdrDx(int number, Scheduler &scheduler, QObject *parent)
    : CatDriver(number, scheduler, parent), m_delayed(scheduler)
{
}

SdrDx::~SdrDx() { m_delayed.cancelAll(); }

void SdrDx::loadPrefs()
{
    const ModePrefs m = loadModePrefs("Icom1RttyModeIdx", "Icom1PskModeIdx", "Icom1DataModeIdx");
    m_rttyMode = m.rtty, m_pskMode = m.psk, m_useForDataMode = m.dataMode;
}

// Empty text sends nothing, which is how setMode passes over a mode it has no command for.
void SdrDx::sendText(const QString &text)
{
    if (!text.isEmpty())
        sendToTrx(text.toLatin1() + '\0');
}

void SdrDx::initTrx()
{
    // Half a message left from an earlier session would otherwise be joined to the first new one.
    m_frequencyA = 0.0;
    m_dataFromTrx.clear();
    sendText(QStringLiteral("poll:0"));
    startCmdrServer();
}

void SdrDx::deinitTrx()
{
    stopCmdrServer();
    // Cancelled before the close message, so that no delayed centre or mode command follows it.
    m_delayed.cancelAll();
    sendText(QStringLiteral("close:0"));
}

void SdrDx::setVFOA(double kHz)
{
    if (kHz < 10.0)
        return;
    const auto hz = hzDigits(kHz, 11);
    if (!hz)
        return;
    sendText(QStringLiteral("freq:%1").arg(*hz));
    // Centring waits 0.1 s so that it follows the new frequency instead of arriving with it.
    m_delayed.after(100, [this] { sendText(QStringLiteral("center:0")); });
}

// The numbers are the indexes of the tables in analyseInfo: Phone at 7100 kHz sends mode:4 (LSB),
// at 14200 mode:3 (USB), and exactly 10000 already takes USB.
void SdrDx::setMode(const QString &modeIn, double kHz)
{
    const QString mode = modeIn == u"Data" ? m_useForDataMode : modeIn;
    QString c;
    if (mode == u"CW") c = "mode:6";
    else if (mode == u"RTTY") {
        static const char *rtty[4] = {"mode:8", "mode:9", "mode:4", "mode:3"};
        if (m_rttyMode >= 0 && m_rttyMode < 4) c = rtty[m_rttyMode];
    } else if (mode == u"PSK") {
        if (m_pskMode == 0) c = "mode:4";
        else if (m_pskMode == 1) c = "mode:3";
    } else if (mode == u"Phone") {
        c = kHz < 10000.0 ? "mode:4" : "mode:3";
    }
    sendText(c);
}

void SdrDx::setTrx(const common::OneDxSpotClass &spot)
{
    const double kHz = spot.qrg;
    const QString mode = spot.mode;
    setVFOA(kHz);
    // Mode and frequency are copied, as the spot may be gone when the call runs. The mode is set
    // even if setVFOA refused the frequency.
    m_delayed.after(100, [this, mode, kHz] { setMode(mode, kHz); });
}

// Data may arrive cut anywhere. From "freq:7100000|mode:6", a NUL and "fre", the two pieces are
// analysed and "fre" waits for the rest. Without any NUL, more than kMaxPending bytes are thrown
// away.
void SdrDx::newDataFromTrx(const QByteArray &bytes)
{
    m_dataFromTrx += bytes;
    const qsizetype lastNul = m_dataFromTrx.lastIndexOf('\0');
    if (lastNul < 0) {
        if (m_dataFromTrx.size() > kMaxPending)
            m_dataFromTrx.clear();
        return;
    }
    const QByteArray complete = m_dataFromTrx.left(lastNul);
    m_dataFromTrx.remove(0, lastNul + 1);
    // Every NUL-terminated message on its own, then its "|" pieces.
    for (const QByteArray &message : complete.split('\0'))
        for (const QByteArray &piece : message.split('|'))
            analyseInfo(QString::fromLatin1(piece));
}

void SdrDx::analyseInfo(const QString &p)
{
    double kHz = 0.0;
    QString mode, detailed;
    // Hertz in, kHz out: "freq:14025000" gives 14025.0. The length test asks for at least five
    // characters after the colon, and text that is no number becomes 0 and is ignored below.
    if (p.startsWith(u"freq:") && p.size() >= 10) {
        kHz = p.mid(5).toLongLong() / 1000.0;
    } else if (p.startsWith(u"mode:") && p.size() >= 6) {
        // Indexed by the mode number: the class goes to postMode, the exact name to
        // postFldigiMode. So mode:4 reports SSB and LSB; a number outside 0 to 9 reports nothing.
        static const char *classes[10] = {"AM", "AM", "FM", "SSB", "SSB", "CW", "CW", "FM", "RTTY", "RTTY"};
        static const char *names[10] = {"AMS", "AM", "FM", "USB", "LSB", "CWR", "CW", "WFM", "RTTY", "RTTYR"};
        bool ok = false;
        const int n = p.mid(5).toInt(&ok);
        if (ok && n >= 0 && n < 10) {
            mode = classes[n];
            detailed = names[n];
        }
    }
    if (kHz > 0) {
        m_frequencyA = kHz;
        postRawFrequency(kHz);
    }
    if (mode.size() >= 2) {
        postFldigiMode(detailed);
        postMode(mode);
    }
}

QUrl KiwiSdr::pageFor(const common::OneDxSpotClass &spot) const
{
    auto &d = prefs();
    const QString host = d.stringForKey(key(QStringLiteral("TrxTcpHost"))).trimmed();
    const QVariant portValue = d.objectForKey(key(QStringLiteral("TrxTcpPort")));
    const QString port = portValue.toString().trimmed();
    if (host.isEmpty() || port.isEmpty() || port == u"0" || spot.qrg <= 0)
        return {};
    const qint64 zoom = d.integerForKey(key(QStringLiteral("AuxKiwiSdrZoomIdx")));
    QString mode;
    if (spot.mode == u"Phone")
        mode = (spot.band == u"60m" || spot.qrg > 10000.0) ? "usb" : "lsb";
    else if (spot.mode == u"CW")
        mode = "cw";
    else if (spot.mode == u"RTTY")
        mode = "lsb";
    else
        mode = "usb";
    QString text = QStringLiteral("%1:%2/?f=%3,%4z%5")
                       .arg(host, port, QString::asprintf("%f", spot.qrg), mode)
                       .arg(zoom);
    // Without a scheme "host:8073/…" would read "host" as the scheme.
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("http://"));
    const QUrl url(text);
    // The host setting may bring its own scheme; anything but http or https is refused, so setTrx
    // opens nothing.
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") ? url : QUrl();
}

void KiwiSdr::setTrx(const common::OneDxSpotClass &spot)
{
    const QUrl url = pageFor(spot);
    if (url.isValid() && !url.isEmpty())
        rigServices().openUrl(url);
}

} // namespace tvk::rig
