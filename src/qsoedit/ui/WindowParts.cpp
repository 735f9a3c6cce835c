/*
 * Helpers for windows that show QSO tables: filling pop-ups and menus, setting up and reading
 * table selections, patching changed QSOs into lists, and saving exports. They keep no state of
 * their own; callers pass in the widgets, lists and callbacks. Slow work, such as writing an
 * export or reading the eQSL preferences, goes to a job, and its result comes back through a
 * callback tied to the window.
 */
#include "qsoedit/ui/WindowParts.h"
#include "platform/AtomicFile.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

#include "logbook/LogModel.h"
#include "platform/UserDefaults.h"
#include "qsoedit/ResultActions.h"
#include "qsoedit/SearchExports.h"
#include "qsoedit/ui/QsoTableModel.h"
#include "qsoedit/ui/SearchWindowServices.h"
#include "common/ui/FileDialogs.h"

namespace tvk::qsoedit::WindowParts {

// An empty title becomes a separator, which takes up an index like any entry: from "A", "", "B"
// the entry B gets index 2.
void fillWithSeparators(QComboBox *box, const QStringList &titles)
{
    box->clear();
    for (const QString &t : titles) {
        if (t.isEmpty())
            box->insertSeparator(box->count());
        else
            box->addItem(t);
    }
}

void showDatabaseError(QWidget *parent, const QString &reason)
{
    QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("Database Error:"), QMessageBox::Ok, parent);
    box.setInformativeText(reason);
    box.exec();
}

void setStateMenu(QToolButton *button, const QStringList &states, QObject *context,
                  const std::function<void(const QString &)> &picked)
{
    auto *menu = new QMenu(button);
    // Each action keeps its own copy of the callback and its title, since both outlive this call.
    for (const QString &t : states)
        menu->addAction(t, context, [picked, t] { picked(t); });
    // QToolButton does not own its menu, so setMenu alone would leave the old one alive as a child
    // of the button. Deleting null on the first call is harmless.
    delete button->menu();
    button->setMenu(menu);
    button->setEnabled(!states.isEmpty());
}

void setCountyItems(QComboBox *box, const QStringList &items, int index)
{
    // Without the blocker, clearing and refilling would each report an index change as if the user
    // had picked something. An index of -1 leaves the box without a choice.
    QSignalBlocker b(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(index);
}

void setupResultTable(QTableView *table)
{
    table->setSortingEnabled(true);
    // Section -1 means no sort column, so rows keep the model's order until a header is clicked.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Style 0 lets the user drag the column widths; any other value fits them to the contents. Returns
// true when the widths are automatic.
bool applyColumnResizing(QTableView *table)
{
    const qint64 style =
        platform::UserDefaults::standard().integerForKey(QStringLiteral("TableColumnAutoResizingIndex"));
    table->horizontalHeader()->setSectionResizeMode(style == 0 ? QHeaderView::Interactive
                                                               : QHeaderView::ResizeToContents);
    return style != 0;
}

QList<int> selectedRows(const QTableView *table)
{
    QList<int> rows;
    for (const auto &i : table->selectionModel()->selectedRows())
        rows.append(i.row());
    // The selection model lists rows in the order of its selection ranges; sorting gives callers
    // the order of the table.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces each QSO whose rowid occurs in changed. A changed QSO that is not in the list is
// ignored, not added, and the list keeps its order and length.
void patchByRowid(logbook::QsoList &list, const logbook::QsoList &changed)
{
    for (const auto &c : changed)
        for (auto &q : list)
            if (q.rowid == c.rowid)
                q = c;
}

void addValidatedItem(QMenu &menu, const QString &title,
                      const std::function<bool(QString *title, QString *toolTip)> &validate, QObject *context,
                      const std::function<void()> &run)
{
    // validate may overwrite the title; if it does not, the given one stays. It runs once, as the
    // item is added, so the menu has to be built anew for each opening.
    QString t = title, tip;
    const bool on = validate(&t, &tip);
    QAction *a = menu.addAction(t, context, run);
    a->setEnabled(on);
    a->setToolTip(tip);
}

void addColorCodeMenu(QMenu &menu, bool enabled, QObject *context, const std::function<void(int)> &pick)
{
    QMenu *colors = menu.addMenu(QStringLiteral("Color code"));
    colors->setEnabled(enabled);
    // Ten entries: code 0 appears as "None", 1 to 9 as their digits.
    for (int code = 0; code <= 9; ++code)
        colors->addAction(code == 0 ? QStringLiteral("None") : QString::number(code), context,
                          [pick, code] { pick(code); });
}

// An export item is on even without a selection, because the whole table is exported then; just
// the title depends on it.
bool exportItem(bool adx, bool anySelected, QString *title)
{
    if (title)
        *title = adx ? ResultActions::exportAdxTitle(anySelected) : ResultActions::exportAdifTitle(anySelected);
    return true;
}

void selectOqrsRows(QTableView *table, QsoTableModel *model)
{
    table->clearSelection();
    OqrsUsers users;
    for (int r : users.rowsUsingOqrs(model->qsos()))
        table->selectionModel()->select(model->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table->setFocus();
}

// Reads the eQSL preferences once on a job and then calls the callback for each QSO with them. The
// QSOs are captured by value, as the caller's list may be gone by then.
void requestEqslImages(QObject *window, logbook::LogModel &log, const logbook::QsoList &qsos)
{
    if (!SearchWindowServices::shared().requestEqslImage || qsos.isEmpty())
        return;
    log.readThenInBg(window, [qsos](logbook::LogModel &job) {
        return std::function<void()>([qsos, prefs = job.getEqslPrefs()] {
            // The callback is looked up again, since it may have been replaced or removed while
            // the job ran.
            if (auto &f = SearchWindowServices::shared().requestEqslImage)
                for (const auto &q : qsos)
                    f(q, prefs);
        });
    });
}

void saveExport(QWidget *window, const QByteArray &data, const QString &filter, QTableView *clear, QWidget *over)
{
    // The dialog opens over the given widget if there is one; the job and the error box belong to
    // window in either case.
    const QString path = platform::withFileExtension(
        common::askSaveFileName(over ? over : window, QString(), QString(), filter), platform::filterExtensions(filter));
    if (path.isEmpty())
        return;
    // The selection goes once a file is chosen, before the outcome of the write is known;
    // cancelling the dialog keeps it.
    if (clear)
        clear->clearSelection();
    // Written on a job; the folder is shown only once the file is in it.
    platform::writeFileOnJob(window, path, data, [window, path](bool written, const QString &error) {
        if (!written) {
            QMessageBox box(QMessageBox::Critical, QString(), QStringLiteral("Error while saving file:"),
                            QMessageBox::Ok, window);
            box.setInformativeText(error);
            box.exec();
            return;
        }
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    });
}

} // namespace tvk::qsoedit::WindowParts
