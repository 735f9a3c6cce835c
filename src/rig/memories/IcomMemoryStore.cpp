/*
 * Sorts the replies of one radio into lists by sub-command and model. A band-stack reply goes
 * first to a pending register choice, and an IC-9700 memory reply first to an open claim of the
 * selector; what is left over updates the lists. The edit trackers decide whether a memory reply
 * may overwrite its row, and the signal goes out in either case. The model is fixed at
 * construction and decides which lists are filled, so code that indexes a list must first know
 * that it belongs to this model.
 */
#include "rig/memories/IcomMemoryStore.h"

#include <algorithm>

#include "rig/memories/Ic705MemoryCodec.h"
#include "rig/memories/IcomBandStacks.h"

#include <type_traits>

namespace tvk::rig::memories {

namespace {
// The band is written only for Memory9k7; if constexpr drops that assignment for the other types,
// which therefore need no bandIndex member.
template <class T>
QList<T> storeBlankChannels(int count, qint64 band = 0)
{
    QList<T> list;
    for (int i = 0; i < count; ++i) {
        T m;
        m.channel = i + 1;
        if constexpr (std::is_same_v<T, Memory9k7>)
            m.bandIndex = band;
        list.append(m);
    }
    return list;
}

} // namespace

// Lists of the other models stay empty. IC-9700 bands are stored as 1 to 3 in the records but sit
// at index 0 to 2; its satellite records keep band 0.
IcomMemoryStore::IcomMemoryStore(IcomModel model, QObject *parent) : QObject(parent), m_model(model)
{
    for (int b = 0; b < 3; ++b)
        m_mem9700[b] = model == IcomModel::IC9700 ? storeBlankChannels<Memory9k7>(107, b + 1) : QList<Memory9k7>();
    if (model == IcomModel::IC9700)
        m_sat9700 = storeBlankChannels<Memory9k7>(99);
    else if (model == IcomModel::IC7610)
        m_mem7610 = storeBlankChannels<Memory7k6>(101);
    else if (model == IcomModel::IC7300)
        m_mem7300 = storeBlankChannels<Memory7k3>(101);
    resetRegisters();
    resetEdges();
}

void IcomMemoryStore::resetRegisters()
{
    if (m_model == IcomModel::IC9700)
        m_bsr9700 = blankRegisters9700();
    for (auto &l : m_bsr7610)
        l = m_model == IcomModel::IC7610 ? blankRegisterList<MemoryBSR_2>() : QList<MemoryBSR_2>();
    for (auto &l : m_bsr7300)
        l = m_model == IcomModel::IC7300 ? blankRegisterList<MemoryBSR>() : QList<MemoryBSR>();
}

void IcomMemoryStore::resetEdges() { m_edges = blankEdgeList(m_model); }

void IcomMemoryStore::gotMemory(const QByteArray &packet)
{
    if (packet.size() < 2 || quint8(packet[0]) != 0x1A)
        return;
    const quint8 sub = quint8(packet[1]);
    // While a choice is pending, a band-stack reply ends here even if it cannot be decoded, so it
    // never reaches the register lists below.
    if (sub == 0x01 && m_bandSwitchPending) {
        if (const auto c = m_model == IcomModel::IC705 ? ic705::stackChoiceFromReply(packet)
                                                       : stackChoiceFromReply(m_model, packet)) {
            // One offer per register, in register order: a register the
            // radio answers twice (a repeated request) replaces its first
            // answer instead of pushing another register off the choice.
            const auto sameReg = [&c](const IcomStackChoice &o) { return o.reg == c->reg; };
            m_offered.erase(std::remove_if(m_offered.begin(), m_offered.end(), sameReg), m_offered.end());
            // Finds the first offer with a higher register number: with 1 and 3 held, register 2
            // goes in before 3. With none higher, the new offer goes to the end.
            const auto at = std::find_if(m_offered.begin(), m_offered.end(),
                                         [&c](const IcomStackChoice &o) { return o.reg > c->reg; });
            m_offered.insert(at, *c);
            // Register 3 closes the choice even if 1 or 2 never answered, so a listener may find
            // fewer than three offers. The flag is cleared before the signal, so a directly
            // connected slot can start a new choice without having it cancelled here.
            if (c->reg == 3) {
                m_bandSwitchPending = false;
                emit registersOffered();
            }
        }
        return;
    }
    switch (m_model) {
    case IcomModel::IC9700:
        if (sub == 0x00) {
            if (const auto m = memoryFromReply9700(packet)) {
                // The claim is tested before the list is touched, because a reply meant for the
                // selector must neither overwrite the row nor count as an arrived memory.
                if (takeClaim9700(int(m->bandIndex), int(m->channel))) {
                    emit memorySelected(*m, false);
                    return;
                }
                // The trackers are indexed by the band itself because entry 0 is the satellite
                // list, whereas the memory lists use band - 1. memoryArrived follows even when the
                // row was kept, so it tells of a reply, not of a changed record.
                if (m_edits9700[m->bandIndex].replyTakes(int(m->channel) - 1))
                    m_mem9700[m->bandIndex - 1][m->channel - 1] = *m;
                emit memoryArrived(int(m->bandIndex), int(m->channel));
            }
        } else if (sub == 0x07) {
            if (const auto m = satMemoryFromReply9700(packet)) {
                if (takeClaim9700(0, int(m->channel))) {
                    emit memorySelected(*m, true);
                    return;
                }
                if (m_edits9700[0].replyTakes(int(m->channel) - 1))
                    m_sat9700[m->channel - 1] = *m;
                emit satMemoryArrived(int(m->channel));
            }
        } else if (sub == 0x01 && m_registerListOpen) {
            if (const auto r = bandRegisterFromReply9700(packet)) {
                // The register keeps its row label.
                Memory9k7 &slot = m_bsr9700[r->band * 3 + r->reg - 4];
                const QString label = slot.name;
                slot = r->record;
                slot.name = label;
                emit bandRegisterArrived(r->band, r->reg);
            }
        }
        return;
    case IcomModel::IC7610:
        if (sub == 0x00) {
            if (const auto m = memoryFromReply7610(packet)) {
                if (m_hfEdits.replyTakes(int(m->channel) - 1))
                    m_mem7610[m->channel - 1] = *m;
                emit memoryArrived(0, int(m->channel));
            }
        } else if (sub == 0x01) {
            if (const auto r = bandRegisterFromReply7610(packet)) {
                // The outer index is the register and the inner one the band, both counted from 1
                // in the reply. The signal gives them the other way round, band first.
                m_bsr7610[r->reg - 1][r->record.xBand - 1] = r->record;
                emit bandRegisterArrived(int(r->record.xBand), r->reg);
            }
        }
        return;
    case IcomModel::IC7300:
        if (sub == 0x00) {
            if (const auto m = memoryFromReply7300(packet)) {
                if (m_hfEdits.replyTakes(int(m->channel) - 1))
                    m_mem7300[m->channel - 1] = *m;
                emit memoryArrived(0, int(m->channel));
            }
        } else if (sub == 0x01) {
            if (const auto r = bandRegisterFromReply7300(packet)) {
                m_bsr7300[r->reg - 1][r->record.xBand - 1] = r->record;
                emit bandRegisterArrived(int(r->record.xBand), r->reg);
            }
        }
        return;
    default:
        return;
    }
}

void IcomMemoryStore::gotEdges(const QByteArray &packet)
{
    if (const auto e = edgeFromReply(m_model, packet)) {
        // Ranges count from 1, so range 1 is entry 0. The edge is stored before the signal, so a
        // listener already reads the new value.
        storeEdge(m_edges[e->range - 1], *e);
        emit edgesArrived(e->range, e->edge);
    }
}

void IcomMemoryStore::setBandSwitchPending(bool pending)
{
    // Offers are cleared when a choice begins, not when it ends, so they can still be read after
    // registersOffered.
    m_bandSwitchPending = pending;
    if (pending)
        m_offered.clear();
}

void IcomMemoryStore::claimSelection9700(int band, int channel)
{
    // A few at most: the operator stepping through channels faster than
    // the radio answers.
    if (m_claims9700.size() >= 8)
        m_claims9700.removeFirst();
    // Asking twice for one channel leaves two claims. takeClaim9700 removes one per reply, so both
    // answers go to the selector.
    m_claims9700.append({band, channel});
}

bool IcomMemoryStore::takeClaim9700(int band, int channel) { return m_claims9700.removeOne({band, channel}); }

bool IcomMemoryStore::hfMemoriesChanged() const
{
    // The list of the other model is empty and yields false, so no check of the model is needed.
    const auto any = [](const auto &list) {
        return std::any_of(list.begin(), list.end(), [](const auto &m) { return m.hasChanged; });
    };
    return any(m_mem7300) || any(m_mem7610);
}

QString IcomMemoryStore::hfMemoryItemTitle(int channel) const
{
    // This check also protects the indexing with channel - 1 below, since only these two models
    // have a filled list.
    if (channel < 1 || channel > 101 || (m_model != IcomModel::IC7300 && m_model != IcomModel::IC7610))
        return {};
    const auto title = [channel](const auto &m) {
        const QString number = channel == 100 ? QStringLiteral("P1")
                               : channel == 101 ? QStringLiteral("P2")
                                                : QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0'));
        // The radio pads names with blanks; the title does not.
        return number + QStringLiteral(": ") + (m.isClear ? QStringLiteral("BLANK") : QString(m.name).trimmed());
    };
    return m_model == IcomModel::IC7610 ? title(m_mem7610[channel - 1]) : title(m_mem7300[channel - 1]);
}

} // namespace tvk::rig::memories
