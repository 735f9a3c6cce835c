// Paper QSL card datagrams as they arrive over UDP: parsed, their dates
// read and matched against a few QSOs. Any bytes must be handled; what is
// accepted keeps to the datagram's bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "services/PaperQsl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    namespace pq = tvk::services::paperqsl;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto card = pq::parseCardDatagram(bytes);
    if (!card)
        return 0;
    if (card->call.isEmpty() || bytes.size() > pq::kMaxDatagramBytes || card->lines.size() > pq::kMaxDatagramLines)
        std::abort();
    tvk::logbook::QsoList qsos(3);
    for (int i = 0; i < 3; ++i) {
        qsos[i].band = QStringLiteral("20m");
        qsos[i].dateTime = QDateTime(QDate(2024, 3, 5), QTime(17, 30 + i * 5));
    }
    for (const auto &line : card->lines) {
        if (line.date.isEmpty() || line.time.isEmpty() || line.band.isEmpty())
            std::abort();
        const QDateTime when = pq::cardDateTime(line.date, line.time);
        if (when.isValid() && (when.date().year() < 1970 || when.date().year() > 2069))
            std::abort();
        for (int index : pq::cardCandidates(qsos, when, line.band))
            if (index < 0 || index >= qsos.size())
                std::abort();
    }
    return 0;
}
