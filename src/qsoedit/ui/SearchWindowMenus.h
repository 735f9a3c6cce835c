#pragma once
// The main-menu items the two search windows answer while one of them is the
// window in front: the menu bar asks searchMenuVerdict for an item's state
// and hands the item to performSearchMenuAction; an action the window does
// not answer (nullopt / false) stays with the logging window.
#include <QString>

#include <optional>

class QWidget;

namespace tvk::qsoedit {

struct SearchMenuVerdict {
    bool enabled = true;
    QString title;    // empty: the item keeps its own title
    QString toolTip;  // why the item stays off although it would apply
};

// True for the QSO search and the entity search window.
bool isSearchWindow(const QWidget *window);
std::optional<SearchMenuVerdict> searchMenuVerdict(const QWidget *window, const QString &action);
// Runs the action on the window; tag is the item's tag (the colour code).
bool performSearchMenuAction(QWidget *window, const QString &action, quint64 tag);

} // namespace tvk::qsoedit
