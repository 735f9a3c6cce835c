/*
 * Does the second resize from the event loop, through a guarded pointer that turns null if the
 * window is deleted first, and subtracts from the width current then.
 */
#include "common/ui/WindowNudge.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tvk::common::ui {

void resetWindow(QWidget *window)
{
    if (!window)
        return;
    window->resize(window->width() + 5, window->height());
    window->update();
    QTimer::singleShot(100, window, [w = QPointer<QWidget>(window)] { resetWindow_2(w); });
}

void resetWindow_2(QWidget *window)
{
    if (!window)
        return;
    window->resize(window->width() - 5, window->height());
    window->update();
}

} // namespace tvk::common::ui
