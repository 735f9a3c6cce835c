/*
 * Answers NUL-terminated text messages and reports frequency and mode together in one message.
 * Operator actions and received sets both change the public fields, signal the change and then
 * call report(), which stays silent until a "poll:" message has switched reporting on.
 */
#include "support/radio/FakeSdrDxRadio.h"

#include <cmath>

namespace tvk::test {

FakeSdrDxRadio::FakeSdrDxRadio(FakeRadioOptions options, QObject *parent) : FakeRadio(options, parent) {}

void FakeSdrDxRadio::report()
{
    if (!reporting)
        return;
    // The frequency is kept in kHz but sent in Hz, zero-padded to eleven digits: 14074.0 with mode
    // 3 gives "freq:00014074000|mode:3".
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
    for (const QByteArray &message : takeCommands(bytes, '\0')) {
        const QString c = QString::fromLatin1(message);
        note(c);
        const QString arg = c.section(u':', 1);
        if (c.startsWith(u"poll:")) {
            reporting = true;
            report();
        } else if (c.startsWith(u"close:")) {
            reporting = false;
        } else if (c.startsWith(u"freq:")) {
            // The argument is whole Hz, so "freq:7030000" stores 7030.0; text that is not a number
            // stores 0.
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
}

QString FakeSdrDxRadio::stateJson() const { return vfoStateJson(freq, freq, mode, false, false); }

} // namespace tvk::test
