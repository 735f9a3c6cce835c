/*
 * Asks for what the export still needs, builds the CSV in memory and hands it to a background
 * write. Cancelling the summit question or the save panel ends the flow with an empty path and
 * nothing written. The result of the write comes later through the callback, so a returned path
 * does not prove that the file exists.
 */
#include "app/exports/ui/SotaExportFlow.h"
#include "platform/AtomicFile.h"
#include "platform/RevealFile.h"
#include "common/ui/FileDialogs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

namespace tvk::exports {

QString exportSota(QWidget *window, const logbook::QsoList &selected, const SotaFields &fields,
                   const QString &myCallsign, const std::function<void(const QString &path)> &reveal)
{
    SotaOptions options;
    options.fields = fields;
    options.myCallsign = myCallsign;

    // Asked only when no user field supplies the own summit; the answer then holds for every QSO.
    // Okay with an empty text is not a cancel: the export goes on with that column empty.
    if (fields.mySotaRef.isEmpty()) {
        QInputDialog ask(window);
        ask.setWindowModality(Qt::WindowModal);
        ask.setLabelText(QObject::tr("What was your SOTA reference number?"));
        ask.setOkButtonText(QObject::tr("Okay"));
        ask.setCancelButtonText(QObject::tr("Cancel"));
        ask.setTextValue(QString());
        ask.resize(qMax(ask.width(), 200), ask.height());
        if (ask.exec() != QDialog::Accepted)
            return QString();
        options.ownSummit = ask.textValue();
    }

    const auto note = QMessageBox::question(window, QString(), QObject::tr("Do you want to add the field 'QSO note?'"),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // No, or Escape, leaves the note out and carries on; this question can't cancel the export.
    options.withNote = note == QMessageBox::Yes;

    // Built from the selection before the save panel opens, so the write needs only these bytes
    // and no longer the QSOs.
    const QByteArray data = makeSotaCsv(selected, options);

    const QString path = common::askSaveFileName(window, QString(), QString(), QObject::tr("CSV (*.csv)"),
                                                 QStringLiteral("csv"), Qt::WindowModal);
    if (path.isEmpty())
        return QString();

    // Chosen all the same: the selection goes. The file is shown once it is
    // on the disk; a failed write has nothing to show.
    platform::writeFileOnJob(window, path, data, [window, path, reveal](bool written, const QString &error) {
        if (!written) {
            QMessageBox box(QMessageBox::Critical, QString(), QObject::tr("Error while saving file:"),
                            QMessageBox::Ok, window);
            box.setInformativeText(error.isEmpty() ? QObject::tr("No Error") : error);
            box.setWindowModality(Qt::WindowModal);
            box.exec();
        } else if (reveal) {
            reveal(path);
        } else {
            platform::revealInFileManager(path);
        }
    });
    return path;
}

} // namespace tvk::exports
