#pragma once
// The program's named colours, light or dark with the application palette.
#include <QColor>
#include <QString>

class QWidget;

namespace tvk::common {

// "BoxBorder", "BoxFill", "WinBackground", "BoxLabel"; invalid for other names.
QColor namedColor(const QString &name);

// The program's window background ("WinBackground") on a window.
void applyWindowBackground(QWidget *window);

} // namespace tvk::common
