/*
 * Takes a snapshot of the radio's state, turns it back into command bodies, and loads, stores and
 * displays such records. quickMemoryFromState fills the second VFO's fields only for split, and
 * quickMemoryRecallBodies reads them only then. Frequencies and shifts are held in kHz, the RIT
 * offset in Hz. The IC-7610 uses the full record throughout; for the other models the settings
 * hold just its base part, so anything beyond that is lost between storing and loading.
 */
#include "rig/memories/IcomQuickMemories.h"

#include <QLocale>

#include <cmath>

#include "common/MyFunctions.h"
#include "rig/core/CivCodec.h"

namespace tvk::rig::memories {

namespace {

// Takes ints so that callers can mix constants, mode numbers and flags without casts; only the low
// eight bits of each are kept.
QByteArray body(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int v : bytes)
        b.append(char(v & 0xFF));
    return b;
}

// Three BCD bytes in 100 Hz steps, least significant pair first.
QByteArray shiftBcd(double kHz)
{
    // The sign is dropped here because the direction travels in a separate 0F frame. 600 kHz
    // becomes 6000 units and the bytes 00 60 00. Larger values stop at 999999 units, which is all
    // that six digits can hold.
    const qint64 units = std::min<qint64>(std::llround(std::fabs(kHz) * 10.0), 999999);
    QByteArray b;
    qint64 u = units;
    for (int i = 0; i < 3; ++i) {
        const int pair = int(u % 100);
        b.append(char((pair / 10) << 4 | pair % 10));
        u /= 100;
    }
    return b;
}

// |Hz| as two BCD bytes, the low pair of digits first, then the sign byte.
QByteArray offsetBcd(qint64 hz)
{
    // -1234 Hz gives the pairs 34 and 12 and the sign byte 1, so 34 12 01. The size is capped at
    // 9999, the most that four digits can hold.
    const qint64 v = std::min<qint64>(std::llabs(hz), 9999);
    const int lo = int(v % 100), hi = int(v / 100);
    return body({(lo / 10) << 4 | lo % 10, (hi / 10) << 4 | hi % 10, hz < 0 ? 1 : 0});
}

QByteArray frequencyBody(quint8 command, quint8 sub, bool withSub, double kHz)
{
    const auto bcd = civ::qrgToBCD(kHz, 5);
    // Written as a negated comparison so that NaN is refused too. The empty result means "no
    // frame", and the recall's add() leaves it out.
    if (!(kHz >= 10.0) || !bcd)
        return {};
    QByteArray b(1, char(command));
    if (withSub)
        b.append(char(sub));
    return b + *bcd;
}

// Guards both directions: a snapshot is not taken without a known mode and filter, and a recall
// sends no mode frame for a record lacking them.
bool knownMode(qint64 code, qint64 filter) { return code >= 0 && code < 0xFF && filter >= 1 && filter <= 3; }

QString kHzText(double kHz) { return QLocale(QLocale::English).toString(kHz, 'f', 3); }

} // namespace

int quickMemoryLimit(IcomModel model) { return model == IcomModel::IC9700 ? 20 : 13; }

QString quickMemoriesKey(IcomModel model)
{
    switch (model) {
    case IcomModel::IC7300: return kQuickMemoriesKey7300;
    case IcomModel::IC7610: return kQuickMemoriesKey7610;
    default: return kQuickMemoriesKey9700;
    }
}

std::optional<TrxMemoryIcom_2> quickMemoryFromState(IcomModel model, const icom::IcomRadioState &s,
                                                  const QString &modeA, const QString &modeB)
{
    // Until the radio has told its frequency and mode there is no state to keep
    // (a snapshot would recall mode FF and filter 9).
    if (!(s.activeFrequency > 0.0) || !knownMode(s.modeXactive, s.filterXactive))
        return std::nullopt;
    TrxMemoryIcom_2 m;
    m.qrgVfoA = s.activeFrequency;
    m.bandWidthA = s.filterXactive;
    m.xModeA = quint8(s.modeXactive);
    m.DataAisOn = s.dataActive != 0;
    // The IC-7610 names its data mode: "USB-D2".
    const auto dataSuffix = [model](int data) {
        return !data ? QString() : model == IcomModel::IC7610 ? QStringLiteral("-D%1").arg(data) : QStringLiteral("-D");
    };
    if (model == IcomModel::IC7610)
        m.dataModeA = quint8(s.dataActive);
    m.modeA = modeA + dataSuffix(s.dataActive);
    m.ritIsOn = s.ritIsOn;
    // The IC-9700 has no XIT.
    m.xitIsOn = model != IcomModel::IC9700 && s.xitIsOn;
    // Scaled by 1000 and rounded to whole Hz, the unit offsetBcd expects: 0.125 becomes 125.
    m.offset = std::llround(s.ritOffset * 1000.0);
    m.splitIsOn = s.splitStatus == 2;
    // The sign holds the duplex direction: with an offset of 600, status 4 stores 600 and status 3
    // stores -600. Any other status stores 0, which is shown as simplex, or as split when
    // splitIsOn is set.
    if (model == IcomModel::IC9700)
        m.duplexFrequency = s.splitStatus == 4 ? s.dupOffset : s.splitStatus == 3 ? -s.dupOffset : 0.0;
    if (m.splitIsOn) {
        m.qrgVfoB = s.inactiveFrequency;
        m.xModeB = quint8(s.modeXinactive);
        m.bandWidthB = s.filterXinactive;
        m.DataBisOn = s.dataInactive != 0;
        if (model == IcomModel::IC7610)
            m.dataModeB = quint8(s.dataInactive);
        m.modeB = modeB + dataSuffix(s.dataInactive);
    }
    return m;
}

QuickMemoryRecall quickMemoryRecallBodies(IcomModel model, const TrxMemoryIcom_2 &m)
{
    // The order of the add() calls is the order of the queued frames, so moving a call changes
    // what the radio is told first.
    const bool is9700 = model == IcomModel::IC9700;
    QuickMemoryRecall r;
    QList<QByteArray> &out = r.queued;
    const auto add = [&out](const QByteArray &b) {
        if (!b.isEmpty())
            out << b;
    };
    if (model == IcomModel::IC7610) {
        // Mode and frequency by receiver number; no VFO select, no read-back.
        if (knownMode(m.xModeA, m.bandWidthA))
            add(body({0x26, 0x00, m.xModeA, m.dataModeA, int(m.bandWidthA)}));
        add(frequencyBody(0x25, 0x00, true, m.qrgVfoA));
        add(body({0x21, 0x01, m.ritIsOn ? 1 : 0}));
        add(body({0x21, 0x02, m.xitIsOn ? 1 : 0}));
        // The length is given because the literal contains a zero byte, at which a plain
        // conversion would stop. With RIT and XIT both off no offset is sent, and the radio's own
        // value stays.
        if (m.ritIsOn || m.xitIsOn)
            add(QByteArray("\x21\x00", 2) + offsetBcd(m.offset));
        if (m.splitIsOn) {
            if (knownMode(m.xModeB, m.bandWidthB))
                add(body({0x26, 0x01, m.xModeB, m.dataModeB, int(m.bandWidthB)}));
            add(frequencyBody(0x25, 0x01, true, m.qrgVfoB));
            add(body({0x0F, 0x01}));
        } else {
            add(body({0x0F, 0x00}));
        }
        return r;
    }
    // The 06 and 05 frames below name no VFO and act on the selected one, so the IC-9700 is put on
    // VFO A first.
    if (is9700)
        add(body({0x07, 0x00}));
    // A stored record with an unknown mode (older lists) keeps the radio's mode.
    if (knownMode(m.xModeA, m.bandWidthA))
        add(body({0x06, m.xModeA, int(m.bandWidthA)}));
    add(frequencyBody(0x05, 0, false, m.qrgVfoA));
    add(m.DataAisOn ? body({0x1A, 0x06, 0x01, int(m.bandWidthA)}) : body({0x1A, 0x06, 0x00, 0x00}));
    // The other VFO: the IC-9700 before its RIT, the IC-7300 after it.
    const auto otherVfo = [&] {
        if (knownMode(m.xModeB, m.bandWidthB))
            add(body({0x26, 0x01, m.xModeB, m.DataBisOn ? 1 : 0, int(m.bandWidthB)}));
        add(frequencyBody(0x25, 0x01, true, m.qrgVfoB));
    };
    // Split and duplex exclude each other: a split record sends no shift or duplex frame. Without
    // split, a shift of +600 puts 0D 00 60 00 and then 0F 12 into ahead.
    if (m.splitIsOn && is9700) {
        otherVfo();
        // The split key goes ahead of what is waiting.
        r.ahead << body({0x0F, 0x01});
    } else if (is9700) {
        // Duplex first, then the shift in front of it: the radio takes the
        // shift, then the duplex direction, then the waiting frames.
        if (m.duplexFrequency > 0.0)
            r.ahead << QByteArray(1, char(0x0D)) + shiftBcd(m.duplexFrequency) << body({0x0F, 0x12});
        else if (m.duplexFrequency < 0.0)
            r.ahead << QByteArray(1, char(0x0D)) + shiftBcd(m.duplexFrequency) << body({0x0F, 0x11});
        else
            r.ahead << body({0x0F, 0x10});
    }
    add(body({0x21, 0x01, m.ritIsOn ? 1 : 0}));
    if (!is9700)
        add(body({0x21, 0x02, m.xitIsOn ? 1 : 0}));
    if (m.ritIsOn || (!is9700 && m.xitIsOn))
        add(QByteArray("\x21\x00", 2) + offsetBcd(m.offset));
    // The second VFO is set before split is switched on, so split does not start with the old
    // frequency there.
    if (m.splitIsOn && !is9700) {
        otherVfo();
        add(body({0x0F, 0x01}));
    }
    // Frequency and mode are asked for last, so the answers show the radio after the queued
    // settings.
    add(body({0x03}));
    add(body({0x04}));
    return r;
}

QString quickMemoryCell(IcomModel model, const TrxMemoryIcom &m, const QString &column)
{
    if (column == QLatin1String("vfoA"))
        return kHzText(m.qrgVfoA);
    if (column == QLatin1String("mode"))
        return m.modeA;
    if (column == QLatin1String("vfoB") && model != IcomModel::IC9700)
        return m.splitIsOn ? kHzText(m.qrgVfoB) : QString();
    if (column == QLatin1String("offset") && model == IcomModel::IC9700) {
        if (m.splitIsOn)
            return QStringLiteral("Split");
        // The shift is kept in kHz, so -5000 reads "-5.000 MHz". The number brings its own minus
        // sign, which is why only the positive case adds one.
        const QString mhz = QLocale(QLocale::English).toString(m.duplexFrequency / 1000.0, 'f', 3)
                            + QStringLiteral(" MHz");
        if (m.duplexFrequency > 0.0)
            return QLatin1Char('+') + mhz;
        if (m.duplexFrequency < 0.0)
            return mhz;
        return QStringLiteral("Simplex");
    }
    // Reached for an unknown column and for one the model does not have, such as "vfoB" on the
    // IC-9700.
    return {};
}

QList<TrxMemoryIcom_2> loadQuickMemories(IcomModel model)
{
    QList<TrxMemoryIcom_2> list;
    if (model == IcomModel::IC7610) {
        const auto v = common::MyFunctions::icomTrxMem_2ArrayForKey<TrxMemoryIcom_2>(quickMemoriesKey(model));
        list = QList<TrxMemoryIcom_2>(v.begin(), v.end());
    } else {
        // The plain records of the other windows, as they were always kept.
        for (const TrxMemoryIcom &m : common::MyFunctions::icomTrxMemArrayForKey<TrxMemoryIcom>(quickMemoriesKey(model))) {
            TrxMemoryIcom_2 full;
            // Assigns through the base class, so just the shared fields are copied and the
            // additional ones of TrxMemoryIcom_2 keep their defaults.
            static_cast<TrxMemoryIcom &>(full) = m;
            list << full;
        }
    }
    while (list.size() > quickMemoryLimit(model))
        list.removeLast();
    return list;
}

// Passes on every record it is given, in the same order; the limit is applied in
// loadQuickMemories, not here.
void storeQuickMemories(IcomModel model, const QList<TrxMemoryIcom_2> &list)
{
    if (model == IcomModel::IC7610) {
        common::MyFunctions::setIcomTrxMem_2Array(std::vector<TrxMemoryIcom_2>(list.begin(), list.end()),
                                                  quickMemoriesKey(model));
        return;
    }
    std::vector<TrxMemoryIcom> plain;
    // The cast copies just the base part of each record, the counterpart of the widening done on
    // loading.
    for (const TrxMemoryIcom_2 &m : list)
        plain.push_back(static_cast<const TrxMemoryIcom &>(m));
    common::MyFunctions::setIcomTrxMemArray(plain, quickMemoriesKey(model));
}

} // namespace tvk::rig::memories
