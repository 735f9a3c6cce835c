// What a Commander client sends: commands cut out of the stream at any
// point, their tags, and the frequency reader.
#include <cstddef>
#include <cstdint>

#include "network/CommanderProtocol.h"

using namespace tvk::network;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    CommanderReader reader;
    QStringList commands;
    const qsizetype cut = input.isEmpty() ? 0 : qsizetype(uint8_t(input.at(0))) % (input.size() + 1);
    reader.append(input.left(cut), commands);
    reader.append(input.mid(cut), commands);
    const auto inBand = [](double kHz) { return kHz >= 1800 && kHz <= 54000; };
    for (const QString &c : commands) {
        (void)commanderName(c);
        (void)commanderFrequency(commanderTag(QStringLiteral("xcvrfreq"), c), inBand);
        (void)convertFldigiToCmdrMode(commanderTag(QStringLiteral("1"), c));
    }
    (void)commanderFrequency(QString::fromUtf8(input), inBand);
    return 0;
}
