// Memory-set files of the IC-7300 and IC-7610 managers, of the IC-9700's
// band and satellite editors, the IC-705's group, call-channel, register and
// edge lists, and the band-stack and scope-edge sets: any
// bytes, as a file chosen in the open panel would give them. A loaded
// IC-9700 memory set must also be writable as frames.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "rig/memories/Ic705MemoryBook.h"
#include "rig/memories/Icom9700MemoryRuns.h"
#include "rig/memories/IcomBandStacks.h"
#include "rig/memories/IcomMemoryCodec.h"
#include "rig/memories/IcomMemorySet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tvk::rig::memories;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (auto l = memorySetFromData<Memory7k3>(bytes)) {
        if (l->size() != 101)
            __builtin_trap();
        (void)memorySetData(*l);
    }
    if (auto l = memorySetFromData<Memory7k6>(bytes)) {
        if (l->size() != 101)
            __builtin_trap();
        (void)memorySetData(*l);
    }
    // The IC-705's group, call-channel, register and edge lists.
    for (int count : {100, 4})
        if (auto l = ic705::memoryListFromData(bytes, count); l && l->size() != count)
            __builtin_trap();
    if (auto l = ic705::registerListFromData(bytes); l && l->size() != ic705::kRegisters)
        __builtin_trap();
    if (auto l = ic705::edgeListFromData(bytes)) {
        for (const ScopeFixedEdges &e : *l)
            if (e.frequencyArray.size() != 8)
                __builtin_trap();
        (void)ic705::edgeListData(*l);
    }
    for (int band = 0; band <= 3; ++band) {
        if (auto l = memorySet9700FromData(bytes, band)) {
            if (l->size() != (band ? 107 : 99))
                __builtin_trap();
            (void)writeMemoriesRun9700(0xA2, *l, band == 0);
            (void)memorySet9700Data(*l);
        }
    }
    // Band-stack and edge sets: a load gives the records or an alert, never both.
    if (auto l = bandStackSet7300FromData(bytes); l.value)
        (void)bandStackSetData(*l.value);
    if (auto l = bandStackSet7610FromData(bytes); l.value)
        (void)bandStackSetData(*l.value);
    if (auto l = bandStackSet9700FromData(bytes); l.value)
        (void)bandStackSetData9700(*l.value);
    for (IcomModel m : {IcomModel::IC9700, IcomModel::IC7610, IcomModel::IC7300}) {
        const auto l = edgeSetFromData(m, bytes);
        if (bool(l.value) == !l.alert.isEmpty())
            __builtin_trap();
        if (l.value && (l.value->size() != edgeRangeCount(m) || l.value->first().frequencyArray.size() != 8))
            __builtin_trap();
    }
    return 0;
}
