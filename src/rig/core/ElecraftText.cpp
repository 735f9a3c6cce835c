/*
 * Paces text towards the radio so that its small buffers are not overrun. CW is queued, then cut
 * into pieces of at most eight characters, with embedded speed marks turned into speed commands,
 * and a timer keeps the turns coming while text waits. RTTY text arrives as notifications,
 * collects in a waiting string and leaves one or two characters at a time. Nothing here writes to
 * the radio: the functions return the text and the caller sends it.
 */
#include "rig/core/ElecraftText.h"

#include <QObject>
#include <QVariant>

#include <algorithm>

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "rig/core/Scheduler.h"

namespace tvk::rig {

void ElecraftCwText::add(const QByteArray &bytes, int cwSpeed)
{
    // Text already waiting may still hold speed marks, so the running speed is kept then and
    // `cwSpeed` is ignored.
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
    // A mark is eight characters long, so two can never both start within the first eight, and the
    // order of the two searches does not matter.
    if (mark < 0 || mark > 7) {
        mark = m_text.indexOf(QStringLiteral("<WPM -4>"));
        step = -4;
    }
    QString out;
    // With "TEST<WPM +4>" waiting at speed 28, this gives "KYWTEST;KS032;" and removes all twelve
    // characters. A mark at the very start yields the KS command alone.
    if (mark >= 0 && mark <= 7) {
        const QString before = m_text.left(mark);
        if (!before.isEmpty())
            out = QStringLiteral("KYW") + before + u';';
        // Keeps the number within the three digits the KS command is padded to.
        m_tempSpeed = std::clamp(m_tempSpeed + step, 0, 999);
        out += QStringLiteral("KS%1;").arg(m_tempSpeed, 3, 10, QLatin1Char('0'));
        m_text.remove(0, mark + 8);
    } else {
        // No mark begins in these eight characters, so the cut cannot split one that is already
        // complete in the queue.
        out = QStringLiteral("KY ") + m_text.left(8) + u';';
        m_text.remove(0, 8);
    }
    return out;
}

QString ElecraftCwText::step(bool bufferFull, RigTimer &timer)
{
    // Read before the timer may be started below. A text that fits in one piece therefore leaves
    // the timer running, and the next turn with room in the buffer stops it.
    const bool wasRunning = timer.isActive();
    if (!wasRunning && (!isEmpty() || bufferFull))
        timer.start(2000, true);
    QString out = bufferFull ? QString() : takeNext();
    if (wasRunning && isEmpty() && !bufferFull)
        timer.stop();
    if (!isEmpty())
        out += QStringLiteral("KY;");
    return out;
}

QString elecraftRttyChunk(QString &text, int waiting)
{
    if (text.isEmpty() || waiting > 2 || waiting < 0)
        return {};
    // At most three characters are ever with the radio: 2 + 1, 1 + 2 or 0 + 2.
    const QString chars = text.left(waiting == 2 ? 1 : 2);
    text.remove(0, chars.size());
    return chars;
}

void ElecraftRttyFeed::keyThroughRadio(bool on, QObject *owner, std::function<void(const QString &)> handler)
{
    auto &nc = platform::NotificationCenter::defaultCenter();
    if (!on) {
        // The flag keeps registration and removal paired, so switching on twice does not deliver
        // each text twice. The handler given first then stays in use.
        if (m_observed)
            nc.removeObserver(owner, notif::NewRttyTextToSend);
        m_observed = false;
        return;
    }
    waiting.clear();
    if (!m_observed)
        nc.addObserver(owner, notif::NewRttyTextToSend,
                       [handler = std::move(handler)](const QVariant &v) { handler(v.toString()); });
    m_observed = true;
}

void ElecraftRttyFeed::take(const QString &text, RigTimer &tbTimer)
{
    if (text == u"Start_RTTY") {
        tbTimer.start(180, true);
    } else if (text == u"Stop_RTTY") {
        tbTimer.stop();
        waiting.clear();
    } else if (!text.isEmpty()) {
        waiting += text;
    }
}

} // namespace tvk::rig
