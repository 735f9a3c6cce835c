#pragma once
// The SOTA export's questions and save panel, over the logic in
// app/exports/SotaWwffExport.h. The logging window calls it from
// menuLogbookExportSota: with the selected QSOs, then clears the selection
// and refreshes its QSO count.
#include <QString>

#include <functional>

#include "app/exports/SotaWwffExport.h"

class QWidget;

namespace tvk::exports {

// The path chosen; empty when the operator cancelled. The file is written on
// a job: a failed write is then shown in an alert, a written file in the file
// manager (reveal replaces that), while the window lives.
QString exportSota(QWidget *window, const logbook::QsoList &selected, const SotaFields &fields,
                   const QString &myCallsign, const std::function<void(const QString &path)> &reveal = {});

} // namespace tvk::exports
