// Macro command texts of the Icom control windows, as typed or stored.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "rig/icom/IcomMacros.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    using tvk::rig::icom::IcomModel;
    const auto one = tvk::rig::icom::parseIcomMacroFrame(text);
    if (!one.ok() && !one.frames.isEmpty())
        __builtin_trap();
    for (const IcomModel model : {IcomModel::IC9700, IcomModel::IC7300}) {
        const auto whole = tvk::rig::icom::parseIcomMacro(text, model);
        // A refused text never yields frames; a good one only whole frames.
        if (!whole.ok() && !whole.frames.isEmpty())
            __builtin_trap();
        for (const QByteArray &f : whole.frames)
            if (f.size() < 6 || quint8(f.front()) != 0xFE || quint8(f.back()) != 0xFD)
                __builtin_trap();
    }
    return 0;
}
