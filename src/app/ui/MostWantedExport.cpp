#include "app/ui/MostWantedExport.h"

#include "logbook/LogModel.h"
#include "awards/AwardCredits.h"
#include "platform/AtomicFile.h"
#include "platform/Queues.h"
#include "common/ui/FileDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace tvk::app {

MostWantedExport::MostWantedExport(QObject *parent)
    : QObject(parent), m_queue(std::make_unique<platform::SerialQueue>(QStringLiteral("statisticQueueInAppDelegate")))
{
}

MostWantedExport::~MostWantedExport() = default;

void MostWantedExport::menuLogSaveMoWa(QWidget *window)
{
    QPointer<MostWantedExport> self(this);
    QPointer<QWidget> target(window);
    m_queue->async([self, target] {
        const QString report = logbook::AwardCredits(std::make_shared<logbook::LogModel>()).makeMostWantedCfd();
        platform::runOnMain([self, target, report] {
            if (self)
                self->save(target, report);
        });
    });
}

void MostWantedExport::save(QWidget *window, const QString &report)
{
    QString path;
    if (choosePath) {
        path = choosePath(window);
    } else {
        QFileDialog panel(window, tr("Select the location to save the *.cfd file"));
        common::typeFilesByExtensionOnly(panel);
        panel.setAcceptMode(QFileDialog::AcceptSave);
        panel.setFileMode(QFileDialog::AnyFile);
        panel.setNameFilter(tr("Most wanted list (*.cfd)"));
        panel.setDefaultSuffix(QStringLiteral("cfd"));
        if (panel.exec() == QDialog::Accepted && !panel.selectedFiles().isEmpty())
            path = panel.selectedFiles().first();
    }
    if (path.isEmpty()) {
        emit finished(QString());
        return;
    }
    QString error;
    if (!platform::writeFileAtomically(path, report.toUtf8(), &error)) {
        if (showAlert) {
            showAlert(window, tr("Can't save file:"), error);
        } else {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavrikon"), tr("Can't save file:"), QMessageBox::Ok,
                            window);
            box.setInformativeText(error);
            box.exec();
        }
        emit finished(QString());
        return;
    }
    emit finished(path);
}

} // namespace tvk::app
