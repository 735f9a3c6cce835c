/*
 * Collects reads in one buffer and hands out what lies before each semicolon, so a message split
 * over two reads still comes out whole.
 */
#include "network/SkimmerStream.h"

#include <QtGlobal>

namespace tvk::network {

QList<QByteArray> SkimmerStream::feed(const QByteArray &bytes)
{
    QList<QByteArray> out;
    m_buffer += bytes;
    qsizetype from = 0;
    for (qsizetype at = m_buffer.indexOf(';'); at >= 0; at = m_buffer.indexOf(';', from)) {
        out.append(m_buffer.mid(from, at - from));
        from = at + 1;
    }
    // With "a;b;c" held, from ends at 4: c stays for the next read.
    m_buffer.remove(0, from);
    if (m_buffer.size() > kMaxPending) {
        if (!m_overflowLogged)
            qWarning("%s: more than %lld bytes without \";\" dropped", qPrintable(m_what), qlonglong(kMaxPending));
        m_overflowLogged = true;
        m_buffer.clear();
    }
    return out;
}

} // namespace tvk::network
