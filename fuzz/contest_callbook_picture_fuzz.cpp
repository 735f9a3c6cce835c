// Station pictures from a callbook answer: whatever the bytes, a picture is
// either refused or an image within the pixel limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "contestwindow/ContestCallbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QImage picture =
        tvk::contest::decodeQrzPicture(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!picture.isNull() && qint64(picture.width()) * picture.height() > tvk::contest::kQrzPictureMaxPixels)
        std::abort();
    return 0;
}
