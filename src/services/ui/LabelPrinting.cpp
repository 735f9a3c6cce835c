/*
 * Turns pages of placed labels into print jobs. For each page it opens a fresh painter on the
 * shared printer, scales it so that one unit is one point, and hands the labels one by one to the
 * caller's draw function. The settings live in the single shared printer object, so what the user
 * picks in the dialog is what paperSize() reports from then on.
 */
#include "services/ui/LabelPrinting.h"

#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "services/ui/LabelView_Controller.h"

namespace tvk::services {

QPrinter &LabelPrinting::sharedPrinter()
{
    // Built on the first call; later calls return the same object with whatever settings it has
    // gathered since.
    static QPrinter *printer = [] {
        auto *p = new QPrinter(QPrinter::HighResolution);
        p->setFullPage(true);
        p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        return p;
    }();
    return *printer;
}

QSizeF LabelPrinting::paperSize()
{
    return sharedPrinter().pageLayout().fullRect(QPageLayout::Point).size();
}

QString LabelPrinting::pdfPageFile(const QString &first, int page)
{
    if (page <= 1)
        return first;
    const QFileInfo fi(first);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QStringLiteral(".") + fi.suffix();
    // Only the last suffix is split off: "/tmp/a.b.pdf" with page 3 becomes "/tmp/a.b-3.pdf", and
    // a name without a suffix just gets "-3" at its end.
    return fi.path() + QStringLiteral("/") + fi.completeBaseName() + QStringLiteral("-%1").arg(page) + suffix;
}

LabelPrinting::Result LabelPrinting::printPages(const QList<QList<labels::PlacedLabel>> &pages, const DrawLabel &draw,
                                                bool showDialog, QWidget *parent, QString *error)
{
    QPrinter &printer = sharedPrinter();
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QString pdfFile;
    // An empty list runs no loop at all, so no dialog appears and the result is Printed.
    for (int p = 0; p < pages.size(); ++p) {
        if (p == 0) {
            if (showDialog) {
                QPrintDialog dialog(&printer, parent);
                if (dialog.exec() != QDialog::Accepted)
                    return Result::Cancelled;
            }
            // Read after the dialog: choosing a PDF file there must not make every page overwrite the first.
            pdfFile = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
        }
        if (!pdfFile.isEmpty())
            printer.setOutputFileName(pdfPageFile(pdfFile, p + 1));
        // Measured inside the loop, after the dialog, because the user may have changed the paper
        // there.
        const double paperHeight = paperSize().height();
        QPainter painter;
        if (!painter.begin(&printer)) {
            if (!pdfFile.isEmpty())
                printer.setOutputFileName(pdfFile);
            if (error)
                *error = QObject::tr("The printer could not be opened.");
            return Result::Failed;
        }
        // On a 600 dpi printer the scale is 600 / 72, about 8.33 device dots to the point.
        const double scale = pointsToDevice(painter);
        painter.scale(scale, scale);
        for (const labels::PlacedLabel &l : pages[p])
            draw(painter, l.index, labels::topDownRect(l.frame, paperHeight).topLeft());
        const bool ok = painter.end();
        // The first page's name goes back into the shared printer, so a later run does not start
        // from a numbered one.
        if (!pdfFile.isEmpty())
            printer.setOutputFileName(pdfFile);
        // A failure stops the run here; pages whose jobs have already ended are not taken back.
        if (!ok || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
            if (error)
                *error = QObject::tr("The print job failed.");
            return Result::Failed;
        }
    }
    return Result::Printed;
}

} // namespace tvk::services
