// The text of a WSJT-X decode: marks, words, call signs and the note.
#include <cstddef>
#include <cstdint>

#include <QStringList>

#include "network/WsjtDecodeText.h"

using namespace tvk::network;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const DecodeText t = parseDecodeText(text);
    (void)decodeNote(t, -50, 30);
    for (const QString &word : text.split(QLatin1Char(' ')))
        (void)checkIfCall(word);
    return 0;
}
