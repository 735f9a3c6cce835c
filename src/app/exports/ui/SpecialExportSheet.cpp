/*
 * Builds a dialog with rows of field names and values and exports the given QSOs with those fields
 * added, as ADIF or ADX. Both save buttons end in save(), which stores the values, builds the
 * file's bytes, asks for a path and hands both to a background write. The dialog closes without
 * waiting for that write, so the result handler works from copies and the parent window. Stored
 * values appear only after loadExportDefaults(), which the constructor does not call.
 */
#include "app/exports/ui/SpecialExportSheet.h"
#include "platform/RevealFile.h"
#include "platform/AtomicFile.h"

#include "app/exports/SpecialExport.h"
#include "app/exports/SotaWwffExport.h"
#include "app/exports/ui/SotaExportFlow.h"
#include "platform/UserDefaults.h"
#include "common/ui/FileDialogs.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvk::exports {

// The list is held by value, so the export covers the QSOs as they were when the sheet was made.
SpecialExportSheet::SpecialExportSheet(const logbook::QsoList &qsos, QWidget *parent) : QDialog(parent), m_qsos(qsos)
{
    setWindowTitle(tr("Export with added fields"));
    setWindowModality(Qt::WindowModal);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Field"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Value"), this), 0, 1);
    const QStringList names = specialExportFieldNames();
    const QStringList values = specialExportInitialValues();
    // QStringList::value() gives an empty string past the end, so a list shorter than the row
    // count leaves blank fields. Grid row 0 holds the headings, hence i + 1 below.
    for (int i = 0; i < kSpecialExportRows; ++i) {
        auto *name = new QLineEdit(names.value(i), this);
        auto *value = new QLineEdit(values.value(i), this);
        // Names count from 1 and values from 21: the first row gives specialName1 and
        // specialValue21.
        name->setObjectName(QStringLiteral("specialName%1").arg(i + 1));
        value->setObjectName(QStringLiteral("specialValue%1").arg(i + 21));
        nameFields.append(name);
        valueFields.append(value);
        grid->addWidget(name, i + 1, 0);
        grid->addWidget(value, i + 1, 1);
    }
    buttonAdif = new QPushButton(tr("Save ADIF..."), this);
    buttonAdx = new QPushButton(tr("Save ADX..."), this);
    buttonCancel = new QPushButton(tr("Cancel"), this);
    auto *row = new QHBoxLayout;
    row->addWidget(buttonCancel);
    row->addStretch();
    row->addWidget(buttonAdx);
    row->addWidget(buttonAdif);
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(row);
    connect(buttonAdif, &QPushButton::clicked, this, &SpecialExportSheet::specialExportSavePushed);
    connect(buttonAdx, &QPushButton::clicked, this, &SpecialExportSheet::specialExportSaveAdxPushed);
    connect(buttonCancel, &QPushButton::clicked, this, &SpecialExportSheet::specialExportCancelPushed);
}

void SpecialExportSheet::loadExportDefaults()
{
    const QStringList stored = exports::loadExportDefaults(platform::UserDefaults::standard());
    // With nothing stored the initial values stay. A stored list has to hold at least
    // kSpecialExportRows entries, because the loop takes one by index for each row.
    if (stored.isEmpty())
        return;
    for (int i = 0; i < kSpecialExportRows; ++i)
        valueFields[i]->setText(stored[i]);
}

// Only the values are stored, by row position. A field name typed over is not kept, and value i
// returns to row i whatever its name was.
void SpecialExportSheet::saveExportDefaults()
{
    QStringList values;
    for (QLineEdit *f : valueFields)
        values << f->text();
    exports::saveExportDefaults(platform::UserDefaults::standard(), values);
}

void SpecialExportSheet::specialExportSavePushed() { save(false); }
void SpecialExportSheet::specialExportSaveAdxPushed() { save(true); }
void SpecialExportSheet::specialExportCancelPushed() { reject(); }

void SpecialExportSheet::save(bool adx)
{
    // Stored before a path is asked for, so the values are kept even when no file is chosen.
    saveExportDefaults();
    QStringList names, values;
    for (int i = 0; i < kSpecialExportRows; ++i) {
        names << nameFields[i]->text();
        values << valueFields[i]->text();
    }
    // The bytes are complete before the job starts, so the job needs neither the line edits nor
    // m_qsos.
    const QByteArray data = makeSpecialExport(m_qsos, names, values, adx);
    QString path;
    if (choosePath)
        path = choosePath(adx);
    else
        path = common::askSaveFileName(this, QString(), QString(),
                                            adx ? tr("ADX files (*.adx)") : tr("ADIF files (*.adi *.adif)"));
    path = platform::withFileExtension(path, adx ? QStringList{QStringLiteral("adx")}
                                                 : QStringList{QStringLiteral("adi"), QStringLiteral("adif")});
    if (!path.isEmpty()) {
        // The sheet goes at once; the file is written on a job and what
        // follows is said over the window the sheet was on, while it lives.
        QWidget *over = parentWidget();
        // The two hooks are copied into the handler because the sheet may be gone when it runs.
        platform::writeFileOnJob(over, path, data,
                                 [over, path, alert = showAlert, show = reveal](bool written, const QString &error) {
                                     const QString info = error.isEmpty() ? tr("No Error") : error;
                                     if (!written && alert) {
                                         alert(tr("Error while saving file:"), info);
                                     } else if (!written) {
                                         QMessageBox box(QMessageBox::Critical, QStringLiteral("Tavrikon"),
                                                         tr("Error while saving file:"), QMessageBox::Ok, over);
                                         box.setInformativeText(info);
                                         box.exec();
                                     } else if (show) {
                                         show(path);
                                     } else {
                                         platform::revealInFileManager(path);
                                     }
                                 });
    }
    // Also reached with an empty path: the sheet then closes with nothing written.
    accept();
}

} // namespace tvk::exports
