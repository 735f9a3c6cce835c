/*
 * Takes an export from the choice of a file to the report of its result, with every dialog behind
 * a replaceable hook. A caller completes its hooks with contestExportHooks, asks them for a path
 * and passes both to writeContestExport, which reports back through the same hooks.
 */
#include "contestwindow/ui/ContestExportFile.h"
#include "common/ui/FileDialogs.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "platform/AtomicFile.h"
#include "platform/RevealFile.h"

namespace tvk::contest {

QString askContestExportPath(QWidget *parent, const QStringList &suffixes)
{
    QStringList patterns;
    for (const QString &s : suffixes)
        patterns << QStringLiteral("*.") + s;
    // The suffixes adi and txt give "*.adi *.txt", and adi becomes the default. An empty list
    // gives an empty filter and default.
    const QString filter = patterns.join(QLatin1Char(' '));
    return common::askSaveFileName(parent, QString(), QString(), filter, suffixes.value(0), Qt::WindowModal);
}

void showContestExportAlert(QWidget *parent, const QString &message, const QString &informative)
{
    QMessageBox box(QMessageBox::Critical, QString(), message, QMessageBox::Ok, parent);
    box.setInformativeText(informative);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

// Hooks already set are kept. The defaults hold the bare parent pointer, so the parent must
// outlive their use.
ContestExportHooks contestExportHooks(QWidget *parent, const QStringList &suffixes, ContestExportHooks given)
{
    if (!given.askSavePath)
        given.askSavePath = [parent, suffixes] { return askContestExportPath(parent, suffixes); };
    if (!given.showAlert)
        given.showAlert = [parent](const QString &m, const QString &i) { showContestExportAlert(parent, m, i); };
    if (!given.reveal)
        given.reveal = platform::revealInFileManager;
    return given;
}

void writeContestExport(QObject *owner, const QString &path, const QString &text, const ContestExportHooks &hooks,
                        std::function<void()> written)
{
    // The path and hooks are captured by value, because the result may come after this function
    // has returned.
    platform::writeFileOnJob(owner, path, text.toUtf8(), [path, hooks, written](bool ok, const QString &error) {
        if (!ok) {
            if (hooks.showAlert)
                hooks.showAlert(QCoreApplication::translate("ContestExport", "Error while saving file:"),
                                error.isEmpty() ? QStringLiteral("No Error") : error);
            return;
        }
        if (hooks.reveal)
            hooks.reveal(path);
        if (written)
            written();
    });
}

} // namespace tvk::contest
