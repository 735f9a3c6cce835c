/*
 * Speaks two Ten-Tec command sets over one shared state, chosen by the variant. onBytes() cuts the
 * stream into commands and passes each, without its carriage return, to orion() as text or to
 * omni() as raw bytes. Both handlers log the command, answer reads, and apply sets without an
 * answer. Dial and PTT actions only change the state and signal it, so the program learns of them
 * when it next asks.
 */
#include "support/radio/FakeTenTecRadio.h"

#include <cmath>

namespace tvk::test {

namespace {
QByteArray tenTecBinaryHz(double kHz)
{
    // Most significant byte first: 14074.0 kHz is 14074000 Hz and goes out as 00 D6 C0 90.
    const quint32 v = quint32(std::llround(kHz * 1000.0));
    QByteArray b;
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    return b;
}

double tenTecFromBinaryHz(const QByteArray &b)
{
    quint32 v = 0;
    // The cast to quint8 matters where char is signed: a byte such as 0xD6 would otherwise extend
    // its sign over the bytes already collected. The caller must pass at least four bytes.
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(b[i]);
    return v / 1000.0;
}
} // namespace

FakeTenTecRadio::FakeTenTecRadio(Variant v, FakeRadioOptions options, QObject *parent)
    : FakeRadio(options, parent), variant(v)
{
    // The mode codes differ between the variants, so the default '0' is replaced to start the Omni
    // VII in USB too.
    if (variant == Variant::Omni7)
        mode = u'1';
}

void FakeTenTecRadio::turnDial(double kHz)
{
    freqA = kHz;
    emit stateChanged();
}

void FakeTenTecRadio::keyUp(bool on)
{
    ptt = on;
    emit stateChanged();
}

void FakeTenTecRadio::onBytes(const QByteArray &bytes)
{
    m_pending += bytes;
    for (;;) {
        qsizetype length = -1;
        if (variant == Variant::Omni7 && m_pending.size() >= 2 && m_pending[0] == '*' &&
            (m_pending[1] == 'A' || m_pending[1] == 'B')) {
            // Counts "*A" or "*B", four frequency bytes and the carriage return. Searching for the
            // return instead would cut the command short at a frequency byte of 0x0D. A lone "*"
            // falls to the other branch and waits there for more.
            length = 7;  // the binary frequency may hold a carriage return
            if (m_pending.size() < length)
                break;
        } else {
            const qsizetype cr = m_pending.indexOf('\r');
            if (cr < 0)
                break;
            length = cr + 1;
        }
        const QByteArray c = m_pending.left(length - 1);
        m_pending.remove(0, length);
        if (variant == Variant::Orion)
            orion(QString::fromLatin1(c));
        else
            omni(c);
    }
    // Only an unfinished command is left here; dropping it past 1024 bytes keeps input without a
    // carriage return from growing the buffer forever.
    if (m_pending.size() > 1024)
        m_pending.clear();
}

void FakeTenTecRadio::orion(const QString &c)
{
    note(c);
    const auto answer = [this](const QString &a) { reply(a.toLatin1() + '\r'); };
    const auto hz = [](double kHz) { return QStringLiteral("%1").arg(qint64(std::llround(kHz * 1000)), 8, 10, QLatin1Char('0')); };
    if (c == u"?AF") return answer(QStringLiteral("@AF") + hz(freqA));
    if (c == u"?BF") return answer(QStringLiteral("@BF") + hz(freqB));
    if ((c.startsWith(u"*AF") || c.startsWith(u"*BF")) && c.size() > 3) {
        (c.at(1) == u'A' ? freqA : freqB) = c.mid(3).toLongLong() / 1000.0;
        emit stateChanged();
        return;
    }
    if (c == u"?RMM") return answer(QStringLiteral("@RMM") + mode);
    if (c.startsWith(u"*RMM") && c.size() == 5) { mode = c.at(4); emit stateChanged(); return; }
    if (c == u"?KV") return answer(QStringLiteral("@KV") + vfoAssignment);
    if (c.startsWith(u"*KV") && c.size() == 6) {
        vfoAssignment = c.mid(3);
        // Split means that the main receiver and the transmitter use different VFOs: "AAB" turns
        // it on, "AAA" and "ABA" turn it off.
        split = vfoAssignment.at(0) != vfoAssignment.at(2);
        emit stateChanged();
        return;
    }
    if (c == u"*TK" || c == u"*TU") { ptt = c == u"*TK"; emit stateChanged(); return; }
    if (c == u"?V") return answer(QStringLiteral("@V1.372"));
    if (c == u"?S") return answer(ptt ? QStringLiteral("@STF") : QStringLiteral("@SRM"));
    if (c == u"?RMF") return answer(QStringLiteral("@RMF2400"));
    // This must stay below the known sets: it swallows the remaining "*" commands in silence,
    // while anything else unknown is answered "Z!".
    if (c.startsWith(u"*")) return;
    answer(QStringLiteral("Z!"));
}

void FakeTenTecRadio::omni(const QByteArray &c)
{
    // Logged as hex because the command may hold unprintable bytes; setting VFO A to 14074.0 kHz
    // reads "2A 41 00 D6 C0 90".
    note(QString::fromLatin1(c.toHex(' ').toUpper()));
    const auto answer = [this](const QByteArray &a) { reply(a + '\r'); };
    if (c == "?A") return answer('A' + tenTecBinaryHz(freqA));
    if (c == "?B") return answer('B' + tenTecBinaryHz(freqB));
    if ((c.startsWith("*A") || c.startsWith("*B")) && c.size() == 6) {
        (c[1] == 'A' ? freqA : freqB) = tenTecFromBinaryHz(c.mid(2));
        emit stateChanged();
        return;
    }
    // The single stored digit is sent twice, so mode '1' answers "M11"; a set takes two digits and
    // keeps the first.
    if (c == "?M") return answer("M" + QByteArray(2, char(mode.toLatin1())));
    if (c.startsWith("*M") && c.size() == 4) { mode = QChar(c[2]); emit stateChanged(); return; }
    if (c == "?N") return answer(QByteArray("N") + char(split ? 1 : 0));
    if (c.startsWith("*N") && c.size() == 3) { split = c[2] != 0; emit stateChanged(); return; }
    if (c == "?T") return answer(QByteArray("T") + char(ptt ? 4 : 0) + char(0));
    if (c.startsWith("*T") && c.size() == 4) { ptt = c[2] != 0; emit stateChanged(); return; }
    if (c == "?V") return answer("VER 1.009");
    if (c.startsWith("*")) return;
    answer("Z");
}

QString FakeTenTecRadio::stateJson() const { return vfoStateJson(freqA, freqB, QString(mode), split, ptt); }

} // namespace tvk::test
