// Fuzz target for received QTC text (typed, pasted or selected from decoded
// RTTY). Input: any bytes as the free text. The parser must answer within
// its bounds: every QTC has three non-empty parts no longer than a line, no
// part holds a line end, and the lines it names exist.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "contestwindow/QtcTraffic.h"

using namespace tvk::contest;

namespace {

void checkQtc(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDateTime now(QDate(2026, 8, 8), QTime(12, 0), Qt::UTC);
    const qsizetype lines = text.count(u'\n') + 1;
    for (const QString &previous : {QString(), QStringLiteral("1234")}) {
        const QtcParseResult parsed = parseReceivedQtcs(text, previous, now);
        checkQtc(parsed.qtcs.size() <= kQtcTextMaxLines);
        for (const QtcClass &q : parsed.qtcs) {
            for (const QString &part : {q.qtcTime, q.qtcCall, q.qtcNumber}) {
                checkQtc(!part.isEmpty() && part.size() <= kQtcLineMaxLength);
                checkQtc(!part.contains(u'\n') && !part.contains(u' '));
            }
            checkQtc(!q.qtcWasSent && q.points == 0);
        }
        for (const int line : parsed.skippedLines)
            checkQtc(line >= 1 && line <= lines);
        qtcSkippedLinesText(parsed.skippedLines);
    }
    const int expected = expectedQtcsFromSeries(text);
    checkQtc(expected >= 1 && expected <= kQtcsUnknownCount);
    qtcEntryRefusal(text);
    qtcSelectionLooksLikeQtcs(text);
    completeQtcTime(text.left(8), QStringLiteral("1234"));
    return 0;
}
