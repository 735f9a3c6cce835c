/*
 * Hands the contest window's panels to the shared helper of the same name.
 */
#include "contestwindow/ui/ContestFilePanel.h"

#include <QFileDialog>

#include "common/ui/FileDialogs.h"

namespace tvk::contest {

void typeFilesByExtensionOnly(QFileDialog &panel) { common::typeFilesByExtensionOnly(panel); }

} // namespace tvk::contest
