#pragma once
// The window-modal sheets the memory, band-stack and edge windows share: the
// run's progress sheet, the "Error:" alert and the open and save panels.
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace tvk::rig::memories {

// Shows `sheet` (made on first use, no cancel button) for a run of `total` frames.
void showRunSheet(QProgressDialog *&sheet, QWidget *owner, const QString &title, int total);
// A warning "Error:" with the text as informative text.
void showErrorSheet(QWidget *owner, const QString &text);
// An open (existing file) or save panel; `act` gets the chosen file.
void openFileSheet(QWidget *owner, bool save, const QString &title, std::function<void(const QString &)> act);

} // namespace tvk::rig::memories
