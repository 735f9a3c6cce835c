// What a Commander client sends: commands cut out of the stream at any
// point, their tags, the frequency reader, and the log line a command the
// servers do not handle leaves (its name only, cut short, a few a minute).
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
    qint64 now = 0;
    CommanderCommandLog log;
    log.setClockForTesting([&now] { return now; });
    for (const QString &c : commands) {
        (void)commanderName(c);
        (void)commanderFrequency(commanderTag(QStringLiteral("xcvrfreq"), c), inBand);
        (void)convertFldigiToCmdrMode(commanderTag(QStringLiteral("1"), c));
        const QString shown = commanderLogName(c);
        if (shown.size() > 35)
            __builtin_trap();  // a log line carries no more than a cut name
        log.received(QStringLiteral("[DxLab]"), c);
        now += 1000;
    }
    if (log.written().size() > CommanderCommandLog::kLinesPerMinute + 1)
        __builtin_trap();
    (void)commanderFrequency(QString::fromUtf8(input), inBand);
    (void)commanderLogName(QString::fromUtf8(input));
    return 0;
}
