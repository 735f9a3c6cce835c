#pragma once
// The IC-705's memory-channel CSV files: a header whose first two fields are
// "Group No" and "Group Name" (38 fields, split at ";" or ","), then one line
// of 38 fields per channel. Lines go to the group list in file order, at most
// 100; lines of another field count are skipped.
#include <QList>
#include <QString>
#include <QStringList>

#include "rig/memories/IcomMemoryRecords.h"

namespace tvk::rig::memories::ic705 {

inline constexpr int kCsvFields = 38;

struct CsvImport {
    bool accepted = false;  // a header was found
    int rows = 0;           // records filled, from row 0
    QStringList problems;   // "Line 4: tone "88,5" is not a CTCSS tone; the old tone is kept"
};

// Fills `list` (the group list) from the text; records keep their group and
// channel. A text without a header changes nothing.
CsvImport importCsv(const QString &text, QList<Memory9k7> &list);

// The number at the start of a field (blanks skipped, the longest leading
// decimal number, "." as decimal mark); 0 when the field starts otherwise.
double csvNumber(const QString &field);
qint64 csvInteger(const QString &field);

} // namespace tvk::rig::memories::ic705
