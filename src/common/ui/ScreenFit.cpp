#include "common/ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace tvk::common::ui {

namespace {

constexpr const char *kFittedProperty = "tvkScreenFitted";

class ScreenFitFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            // Menus, tool tips and splash screens place themselves.
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && !w->property(kFittedProperty).toBool() && type != Qt::Popup &&
                type != Qt::ToolTip && type != Qt::SplashScreen) {
                w->setProperty(kFittedProperty, true);
                // Once the window is on the screen: its place and size are then its own
                // (the window manager's frame included), and a resize is no longer undone.
                QTimer::singleShot(0, w, [w] { fitWindowToScreen(w); });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QRect fitFrameInto(const QRect &frame, const QRect &area, const QSize &minimum)
{
    if (!area.isValid() || frame.isEmpty())
        return frame;
    QRect out = frame;
    out.setWidth(std::max(std::min(frame.width(), area.width()), minimum.width()));
    out.setHeight(std::max(std::min(frame.height(), area.height()), minimum.height()));
    // The top left corner (and the title bar with it) always stays reachable.
    const int x = std::max(area.left(), std::min(out.left(), area.right() + 1 - out.width()));
    const int y = std::max(area.top(), std::min(out.top(), area.bottom() + 1 - out.height()));
    out.moveTo(x, y);
    return out;
}

void fitWindowToScreen(QWidget *window)
{
    if (!window)
        return;
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QSize margins = frame.size() - window->geometry().size();
    const QRect fitted = fitFrameInto(frame, area, window->minimumSize() + margins);
    if (fitted == frame)
        return;
    window->resize(fitted.size() - margins);
    window->move(fitted.topLeft());
}

void installScreenFit(QApplication &app) { app.installEventFilter(new ScreenFitFilter(&app)); }

} // namespace tvk::common::ui
