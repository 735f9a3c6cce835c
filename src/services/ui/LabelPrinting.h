#pragma once
// Printing placed labels: one print job per page on the program's shared
// printer, zero margins and the full page; the print dialog, when asked
// for, is shown before the first page only.
#include <QList>
#include <QPointF>
#include <QString>

#include <functional>

#include "services/QslLabels.h"

class QPainter;
class QPrinter;
class QWidget;

namespace tvk::services {

class LabelPrinting {
public:
    // The program's print settings (paper size, printer, output file).
    static QPrinter &sharedPrinter();
    // Paper size in points.
    static QSizeF paperSize();

    enum class Result { Printed, Cancelled, Failed };
    using DrawLabel = std::function<void(QPainter &, int index, const QPointF &topLeft)>;
    // Prints the pages; a PDF output puts page n > 1 into "<name>-n.pdf" beside the first.
    static Result printPages(const QList<QList<labels::PlacedLabel>> &pages, const DrawLabel &draw, bool showDialog,
                             QWidget *parent, QString *error = nullptr);
    static QString pdfPageFile(const QString &first, int page);
};

} // namespace tvk::services
