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

QByteArray bcd2(int v)
{
    return civ::zahlTo2BCD(std::clamp(v, 0, 9999)).value_or(QByteArray(2, '\0'));
}

} // namespace

QByteArray IcomScopeControls::edgeBody(int scope, int tag)
{
    return body({0x27, 0x16, scope, tag - 10});
}

QByteArray IcomScopeControls::spanBody(int scope, int tag)
{
    return body({0x27, 0x15, scope}) + civ::qrgToBCD(tag * 50 / 1000.0, 5).value_or(QByteArray(5, '\0'));
}

QByteArray IcomScopeControls::gridBody(double sliderValue) const
{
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

QByteArray IcomScopeControls::scrollBody(int scope, int storedMode, bool ticked)
{
    return body({0x27, 0x14, scope, ticked ? storedMode + 2 : storedMode - 2});
}

QByteArray IcomScopeControls::speedBody(int scope, int tag)
{
    return body({0x27, 0x1A, scope, tag});
}

quint8 IcomScopeControls::colorItem(int which) const
{
    static const quint8 kItems[4][3] = {{0x94, 0x95, 0x96}, {0x80, 0x81, 0x82}, {0x04, 0x05, 0x06}, {0x72, 0x73, 0x74}};
    return kItems[int(m_radio)][std::clamp(which, 0, 2)];
}

QByteArray IcomScopeControls::colorBody(int which, const ScopeColorBytes &c) const
{
    const auto comp = [](double v) { return bcd2(int(std::clamp(v, 0.0, 1.0) * 255)); };
    return body({0x1A, 0x05, 0x01, colorItem(which)}) + comp(c.r) + comp(c.g) + comp(c.b);
}

QByteArray IcomScopeControls::askColorBody(int which) const
{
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

std::optional<double> wheelTarget(double f, double n, double stepKhz, bool thirds)
{
    if (!(f >= 100.0) || !std::isfinite(n) || !std::isfinite(stepKhz))
        return std::nullopt;
    f += double(roundHalfAway(n)) * stepKhz;
    if (thirds && stepKhz >= 8.0 && stepKhz <= 9.2) {
        const double k = std::floor(f);
        const double r = (f - k) * 1000.0;
        return r < 300 ? k : r < 500 ? k + 0.333 : r < 800 ? k + 0.667 : k + 1.0;
    }
    if (stepKhz >= 0.1) {
        // Whole hertz first: 3573.8 kHz is 3573799.99… Hz in binary.
        const long long s = roundHalfAway(stepKhz * 1000.0);
        const long long g = roundHalfAway(f * 1000.0);
        if (s > 0)
            f = double(s * (g / s)) / 1000.0;
    }
    return f;
}

} // namespace tvk::rig::scope
