// Sound files come from the user and from logbooks: arbitrary bytes as a
// file through both readers, a few blocks each, a rewind and a read again.
#include "audio/engine/SoundFileCodecs.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    tvk::audio::readSoundBytesThroughBothReaders(QByteArray(reinterpret_cast<const char *>(data), int(size)), 4);
    return 0;
}
