#pragma once
// The program's named colours, light or dark with the application palette.
#include <QColor>
#include <QString>

namespace tvk::common {

// "BoxBorder", "BoxFill", "WinBackground", "BoxLabel"; invalid for other names.
QColor namedColor(const QString &name);

} // namespace tvk::common
