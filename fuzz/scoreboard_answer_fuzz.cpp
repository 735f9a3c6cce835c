// A score board's answer: the JSON cut, the status, the message and the
// results table, and the answer as label text, from any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "contestwindow/ScoreBoardReports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray cut = tvk::contest::cutJsonObject(bytes);
    // The cut is a piece of the answer, never more.
    if (cut.size() > bytes.size() || !bytes.contains(cut))
        std::abort();
    const tvk::contest::ScoreBoardAnswer a = tvk::contest::readScoreBoardAnswer(bytes);
    if (!a.isObject && (a.header || !a.rows.isEmpty()))
        std::abort();
    if (!a.header && !a.rows.isEmpty())
        std::abort();
    for (const QStringList &row : a.rows)
        if (row.size() > 64)
            std::abort();
    const QString text = tvk::contest::scoreBoardAnswerText(bytes);
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            std::abort();
    return 0;
}
