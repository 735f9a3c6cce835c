/*
 * Puts up window-modal dialogs over an owner window without waiting for an answer: show() and
 * open() return while the dialog is still up, so a chosen file reaches the caller later, through
 * its callback.
 */
#include "rig/memories/ui/IcomMemorySheets.h"
#include "common/ui/FileDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>

namespace tvk::rig::memories {

void showRunSheet(QProgressDialog *&sheet, QWidget *owner, const QString &title, int total)
{
    if (!sheet) {
        sheet = new QProgressDialog(owner);
        sheet->setObjectName(QStringLiteral("winProgress"));
        sheet->setWindowModality(Qt::WindowModal);
        sheet->setCancelButton(nullptr);
        sheet->setMinimumDuration(0);
        // Reaching the maximum neither closes nor resets the sheet, so the caller has to hide it
        // when the run ends; the same object then serves the next run.
        sheet->setAutoClose(false);
        sheet->setAutoReset(false);
    }
    sheet->setLabelText(title);
    sheet->setRange(0, total);
    sheet->setValue(0);
    sheet->show();
}

void showErrorSheet(QWidget *owner, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QObject::tr("Error:"), QObject::tr("Error:"), QMessageBox::Ok,
                                owner);
    box->setInformativeText(text);
    box->setWindowModality(Qt::WindowModal);
    // Nobody keeps a pointer to the box, so it frees itself once closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void openFileSheet(QWidget *owner, bool save, const QString &title, std::function<void(const QString &)> act)
{
    auto *d = common::takeFilePanel(owner, title, [act = std::move(act)](const QString &f) {
        // An empty name is dropped here, so act need not check for one.
        if (!f.isEmpty())
            act(f);
    });
    if (save)
        d->setAcceptMode(QFileDialog::AcceptSave);
    else
        d->setFileMode(QFileDialog::ExistingFile);
    d->setWindowModality(Qt::WindowModal);
    d->open();
}

} // namespace tvk::rig::memories
