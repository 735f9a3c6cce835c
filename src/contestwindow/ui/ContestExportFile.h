#pragma once
// Saving an export of the contest log: the save panel, the atomic UTF-8
// write, the alert when it failed and the file manager when it worked.
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace tvk::contest {

struct ContestExportHooks {
    // The chosen file, "" when cancelled.
    std::function<QString()> askSavePath;
    std::function<void(const QString &message, const QString &informative)> showAlert;
    std::function<void(const QString &path)> reveal;
};

// A save panel as a sheet on `parent` for the given extensions; folders may
// be made, no name is proposed.
QString askContestExportPath(QWidget *parent, const QStringList &suffixes);
// A critical alert on `parent`.
void showContestExportAlert(QWidget *parent, const QString &message, const QString &informative);
// Hooks whose empty entries are filled with the defaults above and the file
// manager.
ContestExportHooks contestExportHooks(QWidget *parent, const QStringList &suffixes, ContestExportHooks given);

// Writes the text atomically as UTF-8, on a job. Then, while `owner` lives, a
// failure shows "Error while saving file:" with the reason; only a written
// file is revealed, and `written` called.
void writeContestExport(QObject *owner, const QString &path, const QString &text, const ContestExportHooks &hooks,
                        std::function<void()> written = {});

} // namespace tvk::contest
