/*
 * Picks the QSOs to export and hands them, converted to ADIF records, to the ADIF or ADX writer.
 * Both formats share the conversion and the contest id, so they differ only in the writer called.
 */
#include "contestwindow/ContestExports.h"

#include "adif/Adif.h"
#include "contest/framework/Contests.h"

namespace tvk::contest {

namespace {

adif::ContestQsoList contestAdifRecords(const C_QsoList &qsos)
{
    adif::ContestQsoList out;
    out.reserve(qsos.size());
    for (const C_QsoClass &q : qsos)
        out.append(q.toContestAdifQso());
    return out;
}

} // namespace

C_QsoList contestExportQsos(const C_QsoList &all, const C_QsoList &tableQsos, const QList<int> &selectedRows)
{
    if (selectedRows.isEmpty())
        return all;
    C_QsoList out;
    // Rows are taken in the order given and repeated rows go out twice. Rows outside the table are
    // skipped; if none remain, the result is empty, not the whole log.
    for (int row : selectedRows)
        if (row >= 0 && row < tableQsos.size())
            out.append(tableQsos[row]);
    return out;
}

QString contestExportId(const Contests &module, const C_QsoList &qsos)
{
    // One id covers the whole export, even with mixed modes.
    return module.adifNameForMode(qsos.isEmpty() ? QString() : qsos.first().mode);
}

QString contestAdifText(const Contests &module, const C_QsoList &qsos, const QString &myLocator)
{
    return adif::Adif::makeAdifFromContestQsos(contestAdifRecords(qsos), contestExportId(module, qsos), myLocator);
}

QByteArray contestAdxText(const Contests &module, const C_QsoList &qsos, const QString &myLocator)
{
    return adif::Adif::makeAdxContestDocument(contestAdifRecords(qsos), contestExportId(module, qsos), myLocator);
}

} // namespace tvk::contest
