// Contest QSOs arrive as keyed archives from the history table of a log file
// and from other stations: decode arbitrary bytes the strict way, and check
// that whatever is accepted survives archiving again and the ADIF record.
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "adif/ContestAdifQso.h"
#include "contest/store/C_QsoClass.h"

using tvk::contest::C_QsoClass;

namespace {
void quietContestRecordFuzz(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(&quietContestRecordFuzz), true);
    (void)quiet;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto q = C_QsoClass::fromArchive(bytes);
    if (!q)
        return 0;
    // What was accepted archives again and reads back the same (compared as
    // archives, so that a NaN frequency counts as itself).
    QString error;
    const QByteArray again = q->archivedData(&error);
    const auto back = C_QsoClass::fromArchive(again);
    if (!back || back->archivedData() != again)
        abort();
    (void)C_QsoClass::fromContestAdifQso(q->toContestAdifQso());
    (void)q->valueForKey(QStringLiteral("callsign"));
    return 0;
}
