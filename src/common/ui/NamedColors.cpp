#include "common/ui/NamedColors.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace tvk::common {

QColor namedColor(const QString &name)
{
    const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    if (name == QLatin1String("BoxBorder"))
        return dark ? QColor(90, 90, 96) : QColor(176, 176, 182);
    if (name == QLatin1String("BoxFill"))
        return dark ? QColor(38, 38, 41) : QColor(246, 246, 248);
    if (name == QLatin1String("WinBackground"))
        return dark ? QColor(45, 45, 48) : QColor(236, 236, 236);
    if (name == QLatin1String("BoxLabel"))
        return QApplication::palette().color(QPalette::WindowText);
    return QColor();
}

void applyWindowBackground(QWidget *window)
{
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, namedColor(QStringLiteral("WinBackground")));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
}

} // namespace tvk::common
