#include "app/exports/ui/SotaExportFlow.h"
#include "platform/AtomicFile.h"
#include "platform/RevealFile.h"
#include "common/ui/FileDialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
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
    options.withNote = note == QMessageBox::Yes;

    const QByteArray data = makeSotaCsv(selected, options);

    QFileDialog save(window);
    common::typeFilesByExtensionOnly(save);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setFileMode(QFileDialog::AnyFile);
    save.setNameFilter(QObject::tr("CSV (*.csv)"));
    save.setDefaultSuffix(QStringLiteral("csv"));
    save.setWindowModality(Qt::WindowModal);
    if (save.exec() != QDialog::Accepted || save.selectedFiles().isEmpty())
        return QString();
    const QString path = save.selectedFiles().constFirst();

    QString error;
    if (!platform::writeFileAtomically(path, data, &error)) {
        QMessageBox box(QMessageBox::Critical, QString(), QObject::tr("Error while saving file:"), QMessageBox::Ok,
                        window);
        box.setInformativeText(error.isEmpty() ? QObject::tr("No Error") : error);
        box.setWindowModality(Qt::WindowModal);
        box.exec();
        return path;  // chosen all the same: the selection goes; there is no file to show
    }
    if (reveal)
        reveal(path);
    else
        platform::revealInFileManager(path);
    return path;
}

} // namespace tvk::exports
