// Memory, band-stack and fixed-edge replies of any content and length, as
// every model's readers take them; what they accept stays in its range.
#include <cstdint>

#include "rig/memories/Ic705MemoryCodec.h"
#include "rig/memories/IcomMemoryCodec.h"

namespace {
// A failed check must stop the process at once, so that the fuzzer keeps the input which broke the
// rule.
void memFuzzCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}
} // namespace

// The same packet goes to each reader in turn. A reader refuses with an empty result, so refused
// input passes without a check, and one packet may be taken by several readers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tvk::rig::memories;
    using tvk::rig::icom::IcomModel;
    // This constructor copies the bytes, so no reader works on the fuzzer's own buffer.
    const QByteArray packet(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto m = memoryFromReply9700(packet)) {
        memFuzzCheck(m->channel >= 1 && m->channel <= 107 && m->bandIndex >= 1 && m->bandIndex <= 3);
        // The names here have an upper bound only, so a short or empty one passes.
        memFuzzCheck(m->name.size() <= 16 && m->csUR1.size() <= 8);
    }
    if (const auto m = satMemoryFromReply9700(packet))
        memFuzzCheck(m->channel >= 1 && m->channel <= 99);
    // A cleared channel is let off the name check. A filled one must have exactly 10 characters,
    // so a 9-character name traps here, while the 9700 check above would let it pass.
    if (const auto m = memoryFromReply7610(packet))
        memFuzzCheck(m->channel >= 1 && m->channel <= 101 && (m->isClear || m->name.size() == 10));
    if (const auto m = memoryFromReply7300(packet))
        memFuzzCheck(m->channel >= 1 && m->channel <= 101 && (m->isClear || m->name.size() == 10));
    if (const auto r = bandRegisterFromReply9700(packet))
        memFuzzCheck(r->band >= 1 && r->band <= 3 && r->reg >= 1 && r->reg <= 3);
    // The band name must be there as well as the number, so a band number without a name traps.
    if (const auto r = bandRegisterFromReply7610(packet))
        memFuzzCheck(r->record.xBand >= 1 && r->record.xBand <= 11 && !r->record.band.isEmpty());
    if (const auto r = bandRegisterFromReply7300(packet))
        memFuzzCheck(r->reg >= 1 && r->reg <= 3);
    if (const auto r = stackPickFromReply7300(packet))
        memFuzzCheck(r->reg >= 1 && r->reg <= 3);
    if (const auto m = ic705::memoryFromReply(packet))
        memFuzzCheck(m->group >= 0 && m->group <= 9999 && m->name.size() <= 16 && m->csUR1.size() <= 8);
    if (const auto r = ic705::registerFromReply(packet))
        memFuzzCheck(r->band >= 1 && r->band <= ic705::kBands && r->reg >= 1 && r->reg <= 3);
    if (const auto e = ic705::edgeFromReply(packet))
        memFuzzCheck(e->range >= 1 && e->range <= ic705::kEdgeRanges && e->edge >= 1 && e->edge <= 4);
    // The IC-705 is left out because its edges have their own reader, called just above.
    for (IcomModel model : {IcomModel::IC9700, IcomModel::IC7610, IcomModel::IC7300}) {
        if (const auto e = edgeFromReply(model, packet)) {
            // The highest range depends on the model, so the count is asked for in each round. The
            // edge is 1 to 4 for all three.
            memFuzzCheck(e->range >= 1 && e->range <= edgeRangeCount(model) && e->edge >= 1 && e->edge <= 4);
            // Storing starts from a newly made set each time. Whichever of the four edges came in,
            // the array must hold 8 entries afterwards.
            ScopeFixedEdges edges;
            storeEdge(edges, *e);
            memFuzzCheck(edges.frequencyArray.size() == 8);
        }
    }
    return 0;
}
