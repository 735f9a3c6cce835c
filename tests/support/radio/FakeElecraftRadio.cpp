/*
 * Takes the program's bytes, cuts them at each ";" and offers every command first to command();
 * what that does not know goes on to the Kenwood fake with its ";" put back. Changed settings are
 * reported only while ai is 2 or more. Two timers work beside the commands: one drains the CW
 * buffer, the other sends the queued P3 screen in pieces. Both need a running event loop.
 */
#include "support/radio/FakeElecraftRadio.h"

#include <cmath>

namespace tvk::test {

// The base is set up as a K3 whatever the model; here the model only decides which switch command
// copies A to B.
FakeElecraftRadio::FakeElecraftRadio(Model m, FakeRadioOptions options, QObject *parent)
    : FakeKenwoodRadio(Variant::K3, options, parent), model(m)
{
    p3Settings = {{"#NB", "0"},    {"#NBL", "05"}, {"#AVG", "00"}, {"#LBL", "1"}, {"#PKM", "0"},
                  {"#WFA", "0"},   {"#WFC", "1"},  {"#WFM", "0"},  {"#DSM", "0"}, {"#FXA", "0"},
                  {"#FXT", "1"},   {"#SPM", "0"},  {"#REF", "-110"}, {"#SCL", "060"}, {"#FON", "1"},
                  {"#RVM", "01.42"}};
    m_sender.setInterval(100);
    connect(&m_sender, &QTimer::timeout, this, &FakeElecraftRadio::tick);
    m_sender.start();
    m_screenSender.setInterval(2);
    connect(&m_screenSender, &QTimer::timeout, this, [this] {
        // One piece goes out per 2 ms tick. With 4096-byte pieces the 131,640 bytes of a capture
        // and its line end take 33 ticks.
        reply(m_screenQueue.left(bitmapChunk));
        m_screenQueue.remove(0, bitmapChunk);
        if (m_screenQueue.isEmpty())
            m_screenSender.stop();
    });
}

QByteArray FakeElecraftRadio::p3Screen()
{
    QByteArray b;
    const auto le32 = [&b](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    const auto le16 = [&b](quint16 v) { b += char(v & 0xFF), b += char(v >> 8); };
    b += "BM";
    // File size, reserved, offset of the pixels, then the info header's size, width and height.
    // The file size is 14 + 40 + 1024 plus 480 × 272 pixels, so it must change with any of them. A
    // width of 480 divides by 4, so the rows need no padding.
    for (quint32 v : {131638u, 0u, 14u + 40u + 1024u, 40u, 480u, 272u})
        le32(v);
    le16(1);
    le16(8);
    for (quint32 v : {0u, 480u * 272u, 2835u, 2835u, 256u, 0u})
        le32(v);
    for (int i = 0; i < 256; ++i)  // blue, green, red, 0: dark blue to yellow
        b += char(std::max(0, 160 - i)), b += char(i), b += char(std::min(255, i * 2)), b += char(0);
    // A spectrum in the upper half, a waterfall below (rows bottom-up).
    for (int y = 0; y < 272; ++y) {
        for (int x = 0; x < 480; ++x) {
            const double peak = 90 * std::exp(-std::pow((x - 240) / 6.0, 2)) + 50 * std::exp(-std::pow((x - 120) / 4.0, 2)) +
                                10 * std::sin(x * 0.37) + 12;
            int v;
            // 271 - y counts rows down from the top, so a column is lit up to its peak height:
            // with a peak of 100 the rows 136 to 235 get 200 and those above them 8.
            if (y >= 136)
                v = (271 - y) > 135 - int(peak) ? 200 : 8;
            else
                v = std::clamp(int(peak * 2.4 + ((x * 31 + y * 17) % 23)), 0, 255);
            b += char(v);
        }
    }
    return b;
}

void FakeElecraftRadio::onBytes(const QByteArray &bytes)
{
    // Cut here, so that the base fake only ever sees whole commands.
    m_pending += bytes;
    qsizetype end;
    while ((end = m_pending.indexOf(';')) >= 0) {
        const QByteArray c = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (!command(QString::fromLatin1(c)))
            FakeKenwoodRadio::onBytes(c + ';');
    }
    if (m_pending.size() > 4096)
        m_pending.clear();
}

void FakeElecraftRadio::report(const QString &text)
{
    if (ai >= 2)
        reply(text.toLatin1() + ';');
}

// Frequencies are kept in kHz but sent as 11 digits of Hz: 14050.01 becomes 00014050010. Rounding
// keeps a binary fraction just below the whole hertz from losing 1 Hz.
static QString hz11(double kHz) { return QStringLiteral("%1").arg(qint64(std::llround(kHz * 1000)), 11, 10, QLatin1Char('0')); }

// Returns true when the command was taken here, false to let the base fake have it. The tests run
// top to bottom, so exact queries must come before the prefix tests that would read them as
// settings.
bool FakeElecraftRadio::command(const QString &c)
{
    const auto answer = [this, &c](const QString &a) {
        note(c);
        reply(a.toLatin1() + ';');
        return true;
    };
    const auto done = [this, &c] {
        note(c);
        emit stateChanged();
        return true;
    };
    // Reports of auto-information for what the base fake sets.
    if (c.startsWith(u"FA") && c.size() > 2) {
        // The base fake stores the frequency first, since the report is built from freqA and not
        // from the command's text.
        FakeKenwoodRadio::onBytes(c.toLatin1() + ';');
        report(QStringLiteral("FA") + hz11(freqA));
        return true;
    }
    if (c.startsWith(u"FB") && c.size() > 2) {
        FakeKenwoodRadio::onBytes(c.toLatin1() + ';');
        report(QStringLiteral("FB") + hz11(freqB));
        return true;
    }
    if (c == u"FT1" || c == u"FT0" || c == u"FR0") {
        split = c == u"FT1";
        note(c);
        emit stateChanged();
        report(QStringLiteral("FT%1").arg(split ? 1 : 0));
        return true;
    }
    if (c == u"TX" || c == u"RX") {
        ptt = c == u"TX";
        note(c);
        emit stateChanged();
        report(QStringLiteral("TQ%1").arg(ptt ? 1 : 0));
        return true;
    }
    if (c == u"TQ") return answer(QStringLiteral("TQ%1").arg(ptt ? 1 : 0));
    if (c == u"FR") return answer(QStringLiteral("FR0"));
    if (c == u"LK") return answer(QStringLiteral("LK%1").arg(locked ? 1 : 0));
    // "LK$" is as long as "LK1", so it must be matched before the set form, which would take the
    // "$" for a value other than 1 and unlock.
    if (c == u"LK$") return answer(QStringLiteral("LK$0"));
    if (c.startsWith(u"LK") && c.size() == 3) { locked = c.at(2) == u'1'; report("LK" + c.mid(2)); return done(); }
    if (c == u"PA") return answer(QStringLiteral("PA%1").arg(preamp ? 1 : 0));
    if (c.startsWith(u"PA") && c.size() == 3) { preamp = c.at(2) == u'1'; report("PA" + c.mid(2)); return done(); }
    if (c == u"RA") return answer(QStringLiteral("RA%1").arg(attenuator, 2, 10, QLatin1Char('0')));
    if (c.startsWith(u"RA") && c.size() == 4) { attenuator = c.mid(2).toInt(); return done(); }
    if (c == u"SB") return answer(QStringLiteral("SB%1").arg(subRx ? 1 : 0));
    if (c.startsWith(u"SB") && c.size() == 3) { subRx = c.at(2) == u'1'; report("SB" + c.mid(2)); return done(); }
    if (c == u"IC")
        return answer(QStringLiteral("IC") + QChar(0x10) + QChar(0x20 | (subRx ? 1 : 0)) + QStringLiteral("000"));
    if (c == u"DS") return answer(QStringLiteral("DS@@@@@@@@@@"));
    if (c == u"IS") return answer(QStringLiteral("IS 0000"));
    if (c == u"NB" || c == u"NB$") return answer(c + u'0');
    // The "MD$" forms go first: the query has three characters, and the "MD" test below would
    // store "$" as the main mode.
    if (c == u"MD$") return answer(QStringLiteral("MD$") + modeB);
    if (c.startsWith(u"MD$") && c.size() == 4) { modeB = c.at(3); report(c); return done(); }
    if (c.startsWith(u"MD") && c.size() == 3) {
        mode = c.at(2);
        report(c);
        return done();
    }
    if (c == u"BW$") return answer(QStringLiteral("BW$%1").arg(bandwidthB, 4, 10, QLatin1Char('0')));
    if (c.startsWith(u"BW$")) { bandwidthB = c.mid(3).toInt(); return done(); }
    // The model's A-to-B switch copies VFO A to B.
    const QString aToB = model == Model::KX3 ? "SWT25" : model == Model::KX2 ? "SWH44" : "SWT13";
    if (c == aToB) {
        freqB = freqA;
        switches << c;
        report(QStringLiteral("FB") + hz11(freqB));
        return done();
    }
    if (c == u"UPB" || c == u"DNB") {
        freqB += c == u"UPB" ? 0.01 : -0.01;
        return done();
    }
    // The text buffer, sent at the radio's own pace.
    if (c == u"KY") {
        // With the default size, 24 or more waiting characters give 1 and 1 to 23 give 2. Text
        // that arrives at a full buffer is still added; the limit shows only in this answer.
        const int state = cwBuffer.size() >= cwBufferSize ? 1 : cwBuffer.isEmpty() ? 0 : 2;
        return answer(QStringLiteral("KY%1").arg(state));
    }
    if (c.startsWith(u"KY")) {
        // One leading space or W is not sent as text: "KY CQ" puts "CQ" in the buffer, while
        // kySent keeps " CQ".
        QString text = c.mid(2);
        if (text.startsWith(u' ') || text.startsWith(u'W'))
            text.remove(0, 1);
        cwBuffer += text;
        kySent << c.mid(2);
        note(c);
        return true;
    }
    if (c == u"TB") {
        // Each poll takes at most 40 characters. The waiting count is capped at 9 to stay one
        // digit: with 12 characters to send and "CQ DE" decoded, the reply is "TB905CQ DE;". The
        // text is filled in last, so a "%1" inside it is not taken for a placeholder.
        const QString t = decodedText.left(40);
        decodedText.remove(0, t.size());
        note(c);
        reply(QStringLiteral("TB%1%2%3;")
                  .arg(std::min<qsizetype>(9, cwBuffer.size()))
                  .arg(t.size(), 2, 10, QLatin1Char('0'))
                  .arg(t)
                  .toLatin1());
        return true;
    }
    // P3.
    if (c == u"#SPN") return answer(QStringLiteral("#SPN%1").arg(p3Span, 6, 10, QLatin1Char('0')));
    if (c.startsWith(u"#SPN")) { p3Span = c.mid(4).toInt(); return done(); }
    if (c == u"#CTF") return answer(QStringLiteral("#CTF+%1").arg(p3Center, 11, 10, QLatin1Char('0')));
    if (c.startsWith(u"#CTF")) { p3Center = c.mid(4).toLongLong(); return done(); }
    if (c.startsWith(u"#FNL") && c.size() == 5) return answer(c + QStringLiteral("F%1    ").arg(c.mid(4)));
    if (c == u"#BMP") {
        note(c);
        QByteArray stream = p3Screen() + "\r\n";
        if (strayByteBeforeBitmap)
            stream.prepend('\x0A');
        ++bitmapsSent;
        // In pieces from the event loop, as the radio streams it: a reader in
        // the same thread is never blocked behind a full terminal buffer.
        m_screenQueue += stream;
        m_screenSender.start();
        return true;
    }
    // Takes every remaining command that begins with "#", so the P3 commands with their own
    // handling must stay above it.
    if (c.startsWith(u'#')) {
        const QString key = c.left(4);
        if (p3Settings.contains(key)) {
            if (c.size() == 4)
                return answer(key + p3Settings.value(key));
            p3Settings[key] = c.mid(4);
            return done();
        }
        note(c);
        return true;  // other P3 commands (markers, function keys) are taken silently
    }
    return false;
}

void FakeElecraftRadio::tick()
{
    if (cwBuffer.isEmpty())
        return;
    // A last single character is sent as well, since left() stops at the end. At 2 per tick, 24
    // characters take 12 ticks, about 1.2 s.
    const QString out = cwBuffer.left(charsPerTick);
    cwBuffer.remove(0, out.size());
    cwSent += out;
}

QString FakeElecraftRadio::stateJson() const
{
    QJsonObject more{{"keyerSpeed", keyerSpeed}, {"cwSent", cwSent}, {"subRx", subRx}, {"modeB", QString(modeB)}};
    return vfoStateJson(freqA, freqB, QString(mode), split, ptt, more);
}

} // namespace tvk::test
