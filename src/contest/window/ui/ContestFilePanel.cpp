/*
 * Creates Qt file dialogs under the caller's parent widget, with the shared extension-only file
 * typing already applied when they are returned.
 */
#include "contest/window/ui/ContestFilePanel.h"

#include <QFileDialog>

#include "common/ui/FileDialogs.h"

namespace tvk::contest {

void typeFilesByExtensionOnly(QFileDialog &panel) { common::typeFilesByExtensionOnly(panel); }

QFileDialog *makeContestFilePanel(QWidget *parent, const QString &title)
{
    auto *panel = new QFileDialog(parent, title);
    common::typeFilesByExtensionOnly(*panel);
    return panel;
}

} // namespace tvk::contest
