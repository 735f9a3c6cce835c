#pragma once
// Pieces the edit and search windows build the same way.
#include <QByteArray>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>

#include <functional>

#include "logbook/QsoClass.h"

class QComboBox;
class QMenu;
class QObject;
class QTableView;
class QToolButton;
class QWidget;

namespace tvk::logbook {
class LogModel;
}

namespace tvk::qsoedit {

class QsoTableModel;

namespace WindowParts {

// Fills a pop-up; an empty title stands for a separator.
void fillWithSeparators(QComboBox *box, const QStringList &titles);

// The "Database Error:" alert with its reason.
void showDatabaseError(QWidget *parent, const QString &reason);

// ----- edit windows -----
// Shows the model's text in every field that differs, without echoing an edit.
template <class Field, class Model>
void showFieldTexts(const QHash<Field, QLineEdit *> &fields, const Model &model)
{
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        if (it.value()->text() != model.text(it.key())) {
            QSignalBlocker b(it.value());
            it.value()->setText(model.text(it.key()));
        }
}
// The state button's menu; the button is off when there are no states.
void setStateMenu(QToolButton *button, const QStringList &states, QObject *context,
                  const std::function<void(const QString &)> &picked);
void setCountyItems(QComboBox *box, const QStringList &items, int index);

// ----- search windows -----
// Result tables: no sort order until the user picks a column, whole rows, read-only.
void setupResultTable(QTableView *table);
// The column sizing of the "TableColumnAutoResizingIndex" setting; answers whether columns follow their contents.
bool applyColumnResizing(QTableView *table);
// The selected rows, in table order.
QList<int> selectedRows(const QTableView *table);
// Puts the changed QSOs in place of those with the same rowid.
void patchByRowid(logbook::QsoList &list, const logbook::QsoList &changed);
// A context-menu item as the window's validation has it: its title, on or
// off, and why off in the tool tip. `validate` fills title and tool tip.
void addValidatedItem(QMenu &menu, const QString &title,
                      const std::function<bool(QString *title, QString *toolTip)> &validate, QObject *context,
                      const std::function<void()> &run);
// The "Color code" submenu: None, 1 ... 9.
void addColorCodeMenu(QMenu &menu, bool enabled, QObject *context, const std::function<void(int)> &pick);
// The ADIF or ADX export item: its title for the selection; always enabled.
bool exportItem(bool adx, bool anySelected, QString *title);
// Selects the rows whose stations take OQRS.
void selectOqrsRows(QTableView *table, QsoTableModel *model);
// Queues the eQSL card of each QSO, once the account is read off the main
// thread (another program may hold the logbook); not after window is gone.
void requestEqslImages(QObject *window, logbook::LogModel &log, const logbook::QsoList &qsos);
// Asks where to save an export (over `over`, else the window), clears the
// selection of `clear` (when given) and writes the file on a job: then, while
// the window lives, a failure is shown, or the folder opened.
void saveExport(QWidget *window, const QByteArray &data, const QString &filter, QTableView *clear,
                QWidget *over = nullptr);

} // namespace WindowParts
} // namespace tvk::qsoedit
