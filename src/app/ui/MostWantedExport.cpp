/*
 * Makes the most wanted report on a serial queue, returns to the main thread to ask for a path,
 * then hands the bytes to a write job whose callback reports the result. The menu call only starts
 * this chain and each later step is run by the one before it. The finished signal ends it, after a
 * cancelled panel and a failed write too.
 */
#include "app/ui/MostWantedExport.h"

#include "logbook/LogModel.h"
#include "awards/AwardCredits.h"
#include "platform/AtomicFile.h"
#include "platform/Queues.h"
#include "common/ui/FileDialogs.h"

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
    // Either object may be gone before the report is ready. Without self the report is dropped and
    // no finished signal follows; a closed window only leaves the panel without a parent.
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
        path = common::askSaveFileName(window, tr("Select the location to save the *.cfd file"), QString(),
                                       tr("Most wanted list (*.cfd)"), QStringLiteral("cfd"));
    }
    if (path.isEmpty()) {
        emit finished(QString());
        return;
    }
    QPointer<QWidget> target(window);
    platform::writeFileOnJob(this, path, report.toUtf8(), [this, target, path](bool written, const QString &error) {
        if (!written) {
            if (showAlert) {
                showAlert(target, tr("Can't save file:"), error);
            } else {
                QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavrikon"), tr("Can't save file:"),
                                QMessageBox::Ok, target);
                box.setInformativeText(error);
                // exec() waits for the operator, so finished is emitted only after the alert is
                // closed.
                box.exec();
            }
        }
        emit finished(written ? path : QString());
    });
}

} // namespace tvk::app
