// Fuzz target for what the contest entry makes of typed or scripted text:
// the call field's reading (call, frequency, split), the typing-check rule,
// both field filters, station line 5 and the mode summary. Input: any bytes,
// read as UTF-8. Every form must answer; a frequency is never below 1800,
// a filter that accepts leaves an upper-case text of the same length.
#include <QString>
#include <QValidator>

#include <cstdint>
#include <cstdlib>

#include "contestwindow/ContestEntry.h"

using namespace tvk::contest;

namespace {

void entryCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const CallEntryReading r = readCallEntry(text);
    if (r.kind == CallEntryKind::Frequency)
        entryCheck(r.leadingValue >= 1800 && r.kHz >= 1800.0);
    entryCheck((r.kind == CallEntryKind::Empty) == text.isEmpty());
    (void)callTypingChecksRun(text, QStringLiteral("DL1ABC"));

    FormatterContestNumber exchange;
    ContestCallValidator call;
    for (QValidator *v : {static_cast<QValidator *>(&exchange), static_cast<QValidator *>(&call)}) {
        QString input = text;
        int pos = int(input.size());
        if (v->validate(input, pos) == QValidator::Acceptable)
            entryCheck(input.size() == text.size() && input == input.toUpper());
    }
    (void)contestStationLine5(text, QStringLiteral("JO62QM"), 1);
    (void)contestModeSummary(text);
    return 0;
}
