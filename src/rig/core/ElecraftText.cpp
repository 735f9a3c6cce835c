#include "rig/core/ElecraftText.h"

#include <algorithm>

namespace tvk::rig {

QString elecraftModeCommand(const QString &modeIn, double kHz, const ElecraftModeChoice &c)
{
    const QString mode = modeIn == u"Data" ? c.dataMode : modeIn;
    if (mode == u"CW") return QStringLiteral("MD3;");
    if (mode == u"LSB") return QStringLiteral("MD1;");
    if (mode == u"USB") return QStringLiteral("MD2;");
    if (mode == u"AM") return QStringLiteral("MD5;");
    if (mode == u"CW-R") return QStringLiteral("MD7;");
    if (mode == u"RTTY-R") return QStringLiteral("MD9;DT2;");
    if (mode == u"DATA-L") return QStringLiteral("MD9;DT0;");
    if (mode == u"DATA-U") return QStringLiteral("MD6;DT0;");
    if (mode == u"FM" || mode == u"WBFM") return QStringLiteral("MD4;");
    if (mode == u"Phone")
        return (kHz >= 10000.0 || (kHz > 5000.0 && kHz < 6000.0)) ? QStringLiteral("MD2;") : QStringLiteral("MD1;");
    if (mode == u"RTTY") {
        const bool sub = c.rttySubMode >= 0 && c.rttySubMode <= 2;
        if (c.rttyMode == 0) return QStringLiteral("MD1;");
        if (c.rttyMode == 1) return QStringLiteral("MD2;");
        if (c.rttyMode == 2 && sub) return QStringLiteral("MD6;DT%1;").arg(c.rttySubMode);
        if (c.rttyMode == 3 && sub) return QStringLiteral("MD9;DT%1;").arg(c.rttySubMode);
        return {};
    }
    if (mode == u"PSK") {
        const QString dt = c.pskSubMode == 0 ? "DT0;" : c.pskSubMode == 1 ? "DT3;" : "";
        if (c.pskMode == 0) return QStringLiteral("MD1;");
        if (c.pskMode == 1) return QStringLiteral("MD2;");
        if (c.pskMode == 2 && !dt.isEmpty()) return QStringLiteral("MD6;") + dt;
        if (c.pskMode == 3 && !dt.isEmpty()) return QStringLiteral("MD9;") + dt;
    }
    return {};
}

void ElecraftCwText::add(const QByteArray &bytes, int cwSpeed)
{
    if (m_text.isEmpty())
        m_tempSpeed = cwSpeed;
    for (char c : bytes)
        if (uchar(c) < 0x80)
            m_text += QChar(c == '|' ? 4 : c);
}

QString ElecraftCwText::takeNext()
{
    if (m_text.isEmpty())
        return {};
    qsizetype mark = m_text.indexOf(QStringLiteral("<WPM +4>"));
    int step = 4;
    if (mark < 0 || mark > 7) {
        mark = m_text.indexOf(QStringLiteral("<WPM -4>"));
        step = -4;
    }
    QString out;
    if (mark >= 0 && mark <= 7) {
        const QString before = m_text.left(mark);
        if (!before.isEmpty())
            out = QStringLiteral("KYW") + before + u';';
        m_tempSpeed = std::clamp(m_tempSpeed + step, 0, 999);
        out += QStringLiteral("KS%1;").arg(m_tempSpeed, 3, 10, QLatin1Char('0'));
        m_text.remove(0, mark + 8);
    } else {
        out = QStringLiteral("KY ") + m_text.left(8) + u';';
        m_text.remove(0, 8);
    }
    return out;
}

QString elecraftRttyChunk(QString &text, int waiting)
{
    if (text.isEmpty() || waiting > 2 || waiting < 0)
        return {};
    const QString chars = text.left(waiting == 2 ? 1 : 2);
    text.remove(0, chars.size());
    return chars;
}

} // namespace tvk::rig
