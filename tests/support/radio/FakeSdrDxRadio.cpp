#include "support/radio/FakeSdrDxRadio.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace tvk::test {

FakeSdrDxRadio::FakeSdrDxRadio(FakeRadioOptions options, QObject *parent) : FakeRadio(options, parent) {}

void FakeSdrDxRadio::report()
{
    if (!reporting)
        return;
    const QString m = QStringLiteral("freq:%1|mode:%2").arg(qint64(std::llround(freq * 1000)), 11, 10, QLatin1Char('0')).arg(mode);
    reply(m.toLatin1() + '\0');
}

void FakeSdrDxRadio::turnDial(double kHz)
{
    freq = kHz;
    emit stateChanged();
    report();
}

void FakeSdrDxRadio::onBytes(const QByteArray &bytes)
{
    m_pending += bytes;
    for (qsizetype nul; (nul = m_pending.indexOf('\0')) >= 0;) {
        const QString c = QString::fromLatin1(m_pending.left(nul));
        m_pending.remove(0, nul + 1);
        note(c);
        const QString arg = c.section(u':', 1);
        if (c.startsWith(u"poll:")) {
            reporting = true;
            report();
        } else if (c.startsWith(u"close:")) {
            reporting = false;
        } else if (c.startsWith(u"freq:")) {
            freq = arg.toLongLong() / 1000.0;
            emit stateChanged();
            report();
        } else if (c.startsWith(u"mode:")) {
            mode = arg.toInt();
            emit stateChanged();
            report();
        } else if (c.startsWith(u"center:")) {
            ++centered;
        }
    }
    if (m_pending.size() > 4096)
        m_pending.clear();
}

QString FakeSdrDxRadio::stateJson() const
{
    QJsonObject o;
    o["freqA"] = freq;
    o["mode"] = mode;
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace tvk::test
