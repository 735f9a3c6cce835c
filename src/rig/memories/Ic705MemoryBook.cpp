/*
 * Sorts the radio's replies into fixed-length lists and converts those lists to and from archive
 * bytes. The constructor gives each list its full length, so a reply is stored by position and the
 * lists never grow here. A memory reply goes to the panel as a signal or to one of two lists by
 * its group, while registers and edges go to their own rows. The free functions check a loaded
 * list completely before they return it.
 */
#include "rig/memories/Ic705MemoryBook.h"

#include "rig/memories/ArchivedRecords.h"

#include <QDebug>

#include <cmath>
#include <vector>

namespace tvk::rig::memories::ic705 {

namespace {

// Row i holds channel i, which gotMemory relies on when it uses the channel number as the index.
QList<Memory9k7> blankChannels(int count, int group)
{
    QList<Memory9k7> l;
    for (int i = 0; i < count; ++i) {
        Memory9k7 m;
        m.channel = i;
        m.group = group;
        l << m;
    }
    return l;
}

template <class T>
QByteArray listData(const QList<T> &list)
{
    // The archiver gets pointers into `list`, so the list must stay unchanged until the call
    // returns.
    std::vector<const platform::Archivable *> roots;
    for (const T &t : list)
        roots.push_back(&t);
    return platform::archivedDataWithList(roots);
}

// Exactly `count` elements, every one of class T.
template <class T>
std::optional<QList<T>> listFrom(const QByteArray &data, int count)
{
    QString error;
    const auto root = platform::unarchive(data, {QStringLiteral("NSArray"), T::archiveClass()}, &error);
    if (!root) {
        qWarning().noquote() << "Error:" << error;
        return std::nullopt;
    }
    return exactRecords<T>(*root, count);
}

} // namespace

Ic705MemoryBook::Ic705MemoryBook(QObject *parent)
    : QObject(parent), m_group(blankChannels(kChannels, 0)), m_calls(blankChannels(kCallChannels, kCallGroup))
{
    // Three registers per band in label order, so band b, register r sits at (b - 1) * 3 + r - 1.
    for (const QString &label : registerLabels()) {
        Memory9k7 r;
        r.name = label;
        m_registers << r;
    }
    for (const QString &label : edgeRangeLabels()) {
        ScopeFixedEdges e;
        e.band = label;
        m_edges << e;
    }
}

bool Ic705MemoryBook::gotMemory(const QByteArray &p)
{
    if (p.size() < 2 || quint8(p[0]) != 0x1A)
        return false;
    if (quint8(p[1]) == 0x00) {
        std::optional<Memory9k7> m = memoryFromReply(p);
        if (!m)
            return false;
        // A running manager read wins over the panel's request, otherwise its replies would miss
        // the lists.
        if (m_selectPushed && !m_managerReading) {
            emit memoryForControls(*m);
            return true;
        }
        QList<Memory9k7> &list = m->group == kCallGroup ? m_calls : m_group;
        // The limit is the chosen list's own size: channel 4 is fine in an ordinary group but is
        // dropped in the call group, which ends at 3. The result is still true, because the reply
        // itself was well formed.
        if (m->channel < 0 || m->channel >= list.size()) {
            qWarning().noquote() << (m->group == kCallGroup ? "Error Call -" : "Error -") << m->channel
                                 << "kann nicht sein";
            emit memoryDropped(int(m->group), int(m->channel));
            return true;
        }
        // A row the operator has edited keeps its edit, yet the arrival is signalled either way,
        // so a listener can count on one signal per reply.
        if (edits(m->group == kCallGroup).replyTakes(int(m->channel)))
            list[m->channel] = *m;
        emit memoryArrived(int(m->group), int(m->channel));
        return true;
    } else if (quint8(p[1]) == 0x01) {
        const std::optional<BandRegister9700> r = registerFromReply(p);
        if (!r)
            return false;
        // registerFromReply has already limited band to 1..15 and reg to 1..3, so the index stays
        // within 0..44; band 2, register 3 gives 5. The row label is saved first because the
        // decoded record carries no name.
        Memory9k7 &slot = m_registers[(r->band - 1) * 3 + r->reg - 1];
        const QString label = slot.name;
        slot = r->record;
        slot.name = label;
        emit registerArrived(r->band, r->reg);
    }
    return false;
}

void Ic705MemoryBook::gotEdges(const QByteArray &packet)
{
    if (const auto e = edgeFromReply(packet)) {
        storeEdge(m_edges[e->range - 1], *e);
        emit edgeArrived(e->range, e->edge);
    }
}

QByteArray memoryListData(const QList<Memory9k7> &list) { return listData(list); }
QByteArray edgeListData(const QList<ScopeFixedEdges> &list) { return listData(list); }

std::optional<QList<Memory9k7>> memoryListFromData(const QByteArray &data, int count)
{
    auto list = listFrom<Memory9k7>(data, count);
    if (!list)
        return std::nullopt;
    // The flag is set on each record whatever the file held for it.
    for (Memory9k7 &m : *list)
        m.hasChanged = true;
    return list;
}

std::optional<QList<Memory9k7>> registerListFromData(const QByteArray &data)
{
    auto list = listFrom<Memory9k7>(data, kRegisters);
    if (!list)
        return std::nullopt;
    const QStringList labels = registerLabels();
    // Indexing is within bounds because listFrom has refused any other count.
    for (int i = 0; i < kRegisters; ++i)
        (*list)[i].name = labels[i];
    return list;
}

std::optional<QList<ScopeFixedEdges>> edgeListFromData(const QByteArray &data)
{
    auto list = listFrom<ScopeFixedEdges>(data, kEdgeRanges);
    if (!list)
        return std::nullopt;
    const QStringList labels = edgeRangeLabels();
    for (int i = 0; i < kEdgeRanges; ++i) {
        ScopeFixedEdges &e = (*list)[i];
        // Files of the radios with three pairs per range.
        if (e.frequencyArray.size() == 6)
            e.frequencyArray << 0.0 << 0.0;
        if (e.frequencyArray.size() != 8)
            return std::nullopt;
        // NaN would pass both comparisons, so isfinite has to catch it.
        for (double f : e.frequencyArray)
            if (!std::isfinite(f) || f < 0.0 || f > 1e7)
                return std::nullopt;
        e.band = labels[i];
    }
    return list;
}

} // namespace tvk::rig::memories::ic705
