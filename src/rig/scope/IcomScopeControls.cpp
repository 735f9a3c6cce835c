/*
 * Translates the scope controls of the window into CI-V command bodies and sends them. The body
 * builders put together bytes without touching the queue; send and sendNow wrap a body in a frame
 * with the radio's address and pass it to the normal or the immediate path of the shared queue.
 * The radio model selects the setting numbers and, for the reference level, the path. Two free
 * functions at the end format the passband texts.
 */
#include "rig/scope/IcomScopeControls.h"

#include <cmath>

#include "rig/core/CivCodec.h"
#include "rig/core/IcomSendQueue.h"
#include "rig/scope/ScopeColorMap.h"

namespace tvk::rig::scope {

namespace {

QByteArray body(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int v : bytes)
        b.append(char(v & 0xFF));
    return b;
}

// Clamping to 0 to 9999 keeps the value within the four digits that two BCD bytes hold; two zero
// bytes stand in if the conversion yields nothing.
QByteArray bcd2(int v)
{
    return civ::zahlTo2BCD(std::clamp(v, 0, 9999)).value_or(QByteArray(2, '\0'));
}

} // namespace

// Tags count from 11 for the first edge: tag 11 sends 1.
QByteArray IcomScopeControls::edgeBody(int scope, int tag)
{
    return body({0x27, 0x16, scope, tag - 10});
}

QByteArray IcomScopeControls::spanBody(int scope, int tag)
{
    // The tag counts steps of 50, divided by 1000 as a floating-point number: tag 50 gives 2.5,
    // where integer division would give 2.
    return body({0x27, 0x15, scope}) + civ::qrgToBCD(tag * 50 / 1000.0, 5).value_or(QByteArray(5, '\0'));
}

QByteArray IcomScopeControls::gridBody(double sliderValue) const
{
    // The slider starts one above the value sent: position 3 sends 2.
    const int g = int(roundHalfAway(sliderValue - 1));
    switch (m_radio) {
    case ScopeRadio::IC9700:
        return body({0x1A, 0x05, 0x02, 0x00, g});
    case ScopeRadio::IC7610:
        return body({0x1A, 0x05, 0x01, 0x78, g});
    case ScopeRadio::IC705:
        return body({0x1A, 0x05, 0x01, 0x86, g});
    case ScopeRadio::IC7300:
    default:
        return body({0x1A, 0x05, 0x01, 0x10, g});
    }
}

QByteArray IcomScopeControls::referenceBody(int scope, double sliderValue)
{
    // Rounding comes before the multiplication, so the level moves in whole steps of 50. A slider
    // at -3 gives -150, sent as the magnitude 150 in BCD followed by the sign byte 1.
    const long long v = roundHalfAway(sliderValue) * 50;
    return body({0x27, 0x19, scope}) + bcd2(int(std::llabs(v))) + char(v < 0 ? 1 : 0);
}

void IcomScopeControls::reference(int scope, double sliderValue)
{
    const QByteArray b = referenceBody(scope, sliderValue);
    if (m_radio == ScopeRadio::IC7610)
        sendNow(b);
    else
        send(b);
}

// Scroll modes lie two above their plain counterparts: ticking turns 0 into 2 and 1 into 3,
// unticking goes back. Ticking at stored mode 2 would give 4, so the body is empty and scroll()
// sends nothing.
QByteArray IcomScopeControls::scrollBody(int scope, int storedMode, bool ticked)
{
    // A box out of step with the reported mode would ask for a mode the radio does not have.
    const int mode = ticked ? storedMode + 2 : storedMode - 2;
    if (mode < 0 || mode > 3)
        return {};
    return body({0x27, 0x14, scope, mode});
}

void IcomScopeControls::scroll(int scope, int storedMode, bool ticked)
{
    const QByteArray b = scrollBody(scope, storedMode, ticked);
    if (!b.isEmpty())
        sendNow(b);
}

QByteArray IcomScopeControls::scopeDisplayBody(bool isOn)
{
    return body({0x27, 0x10, isOn ? 0x00 : 0x01});
}

QByteArray IcomScopeControls::dualScopeBody(bool isOn)
{
    return body({0x27, 0x13, isOn ? 0x00 : 0x01});
}

QByteArray IcomScopeControls::scopeModeBody(int scope, int mode)
{
    return body({0x27, 0x14, scope, mode});
}

// The target lies a fifth of the width from the middle of the range, below it for tag 2 and above
// it otherwise. From 14000 to 14100 with width 100, tag 2 gives 14030 and another tag 14070. Scope
// modes other than 2 give no target.
std::optional<double> IcomScopeControls::dynamicShiftTarget(int scopeMode, double start, double end, double width,
                                                            int tag)
{
    if (scopeMode != 2)
        return std::nullopt;
    const double d = width / 5.0;
    return (start + end) / 2.0 + (tag == 2 ? -d : d);
}

QByteArray IcomScopeControls::speedBody(int scope, int tag)
{
    return body({0x27, 0x1A, scope, tag});
}

quint8 IcomScopeControls::colorItem(int which) const
{
    static const quint8 kItems[4][3] = {{0x94, 0x95, 0x96}, {0x80, 0x81, 0x82}, {0x04, 0x05, 0x06}, {0x72, 0x73, 0x74}};
    // The row is the numeric value of m_radio, so the rows have to follow the order of the
    // ScopeRadio enumeration. The column is current, line, peak, as sendColors passes them.
    return kItems[int(m_radio)][std::clamp(which, 0, 2)];
}

QByteArray IcomScopeControls::colorBody(int which, const ScopeColorBytes &c) const
{
    // Components from 0 to 1 are scaled to 255 and cut, not rounded: 0.5 becomes 127, which goes
    // out as decimal digits in BCD.
    const auto comp = [](double v) { return bcd2(int(std::clamp(v, 0.0, 1.0) * 255)); };
    return body({0x1A, 0x05, 0x01, colorItem(which)}) + comp(c.r) + comp(c.g) + comp(c.b);
}

QByteArray IcomScopeControls::askColorBody(int which) const
{
    // The same opening bytes as colorBody, but without color values, which makes it a query.
    return body({0x1A, 0x05, 0x01, colorItem(which)});
}

void IcomScopeControls::sendColors(const ScopeColorBytes &current, const ScopeColorBytes &line,
                                   const ScopeColorBytes &peak)
{
    send(colorBody(0, current));
    send(colorBody(1, line));
    send(colorBody(2, peak));
}

void IcomScopeControls::askColors()
{
    for (int i = 0; i < 3; ++i)
        send(askColorBody(i));
}

QByteArray IcomScopeControls::framed(const QByteArray &b) const
{
    return civ::frame(m_queue.icomAddress(), civ::kController, b);
}

void IcomScopeControls::send(const QByteArray &b)
{
    m_queue.addDataToSend(framed(b));
}

void IcomScopeControls::sendNow(const QByteArray &b)
{
    m_queue.addDataToSendNow(framed(b));
}

QString passbandWidthText(ScopeRadio radio, double realWidthKhz)
{
    // The IC-7610 text cuts to whole Hz and stays in Hz; the others round and change to kHz from
    // 1000 Hz. A width of 2.5 kHz reads "Width: 2500 Hz" on the former and "Width: 2.5 kHz" on the
    // latter.
    if (radio == ScopeRadio::IC7610)
        return QStringLiteral("Width: %1 Hz").arg(qint64(std::max(0.0, std::trunc(realWidthKhz * 1000.0))));
    const qint64 w = std::max<qint64>(0, qint64(roundHalfAway(realWidthKhz * 1000.0)));
    if (w <= 999)
        return QStringLiteral("Width: %1 Hz").arg(w);
    return QStringLiteral("Width: %1 kHz").arg(double(w) / 1000.0, 0, 'f', 1);
}

QString passbandShiftText(double shiftKhz, double filterWidthKhz, double realWidthKhz, const QString &mode)
{
    double s = std::trunc(shiftKhz * 1000.0);
    // In CW modes with a width of at least 601 Hz, half of the filter width beyond 600 Hz is taken
    // off the shift. A shift of 500 Hz with filter and real width at 1000 Hz gives 500 - 200,
    // shown as "Shift: +300 Hz".
    if (mode.startsWith(QLatin1String("CW")) && std::trunc(realWidthKhz * 1000.0) >= 601)
        s = std::trunc(s - (filterWidthKhz * 1000.0 - 600.0) / 2.0);
    if (s >= 1)
        return QStringLiteral("Shift: +%1 Hz").arg(qint64(s));
    if (s < 0)
        return QStringLiteral("Shift: %1 Hz").arg(qint64(s));
    // What remains is a shift of zero, which shows no text.
    return {};
}

} // namespace tvk::rig::scope
