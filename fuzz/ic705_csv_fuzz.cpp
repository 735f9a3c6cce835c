// The IC-705's memory CSV files: any bytes as UTF-8 text. An import fills at
// most 100 rows, keeps every record's group and channel and never hands a
// frame writer a record it cannot encode into whole frames.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "rig/memories/Ic705MemoryCodec.h"
#include "rig/memories/Ic705MemoryCsv.h"

namespace {
void csvFuzzCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tvk::rig::memories;
    using namespace tvk::rig::memories::ic705;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<Memory9k7> list(100);
    for (int i = 0; i < 100; ++i)
        list[i].channel = i, list[i].group = 5;
    const CsvImport r = importCsv(text, list);
    csvFuzzCheck(r.rows >= 0 && r.rows <= 100 && list.size() == 100);
    for (int i = 0; i < 100; ++i) {
        csvFuzzCheck(list[i].channel == i && list[i].group == 5);
        if (const auto f = writeMemoryFrame(0xA4, list[i]))
            csvFuzzCheck(f->size() == 11 + 1 || f->size() == 11 + 1 + 2 * kDataSetBytes + 16);
    }
    return 0;
}
