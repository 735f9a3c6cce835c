#pragma once
// File panels that never open the files they list. A panel that reads a file
// to guess its type opens and closes it in this process, and closing any
// descriptor of a file drops every lock this process holds on it: an open
// logbook's or contest log's locks are gone, and another process that opens
// the file then takes it for unused (and may remove its write-ahead log
// under the running program). These panels name types by extension only.
#include <QString>
#include <Qt>

#include <functional>

class QFileDialog;
class QWidget;

namespace tvk::common {

// Makes a panel made elsewhere type its files by extension only; a panel
// given no folder starts in the user's documents (or home).
void typeFilesByExtensionOnly(QFileDialog &panel);

// Where a panel asked with no folder starts: the user's documents, or home.
QString panelStartFolder();

// A panel for one question, over `parent`, of the panels kept for the run:
// the caller sets its modes, filter and modality and shows it, and never
// deletes it. `answered` is called once, with the file chosen or an empty
// text when the panel closes without one; not once the window is gone.
QFileDialog *takeFilePanel(QWidget *parent, const QString &title, std::function<void(const QString &)> answered);

// The modal questions, as QFileDialog's static ones ask them, with such a
// panel; an empty text when the operator cancels.
QString askOpenFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter);
QString askSaveFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter);
// A name typed without a type gets `suffix`; a window-modal question leaves
// the program's other windows usable.
QString askSaveFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter,
                        const QString &suffix, Qt::WindowModality modality = Qt::ApplicationModal);
QString askExistingFolder(QWidget *parent, const QString &title, const QString &folder);

} // namespace tvk::common
