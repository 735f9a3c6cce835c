#include "common/ui/ScreenFit.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace tvk::common::ui {

namespace {

constexpr const char *kFittedProperty = "tvkScreenFitted";
constexpr const char *kShownAtProperty = "tvkScreenFitShownAt";
constexpr const char *kRefitQueuedProperty = "tvkScreenFitQueued";
// The window manager frames a window after it is shown, and only then is
// the height of its title bar known: for this long after the first show a
// move or resize that leaves the window partly off the screen fits it again.
// On a busy machine the frame, or a sheet's last growth, can come seconds late.
constexpr qint64 kFrameSettleMs = 10000;
// A dialog placed over its window, and a window that opens over the active one.
constexpr const char *kCentredProperty = "tvkCentredOverWindow";
constexpr const char *kOverActiveProperty = "tvkCentreOverActiveWindow";

bool settling(const QWidget *w)
{
    return w->property(kFittedProperty).toBool() &&
           QDateTime::currentMSecsSinceEpoch() - w->property(kShownAtProperty).toLongLong() < kFrameSettleMs;
}

void centreOver(QWidget *w, const QWidget *over)
{
    if (!over || over == w || !over->isVisible())
        return;
    QRect frame = w->frameGeometry();
    frame.moveCenter(over->frameGeometry().center());
    w->move(frame.topLeft());
    fitWindowToScreen(w);
}

// The window a dialog belongs to: its parent's.
QWidget *ownerWindow(const QWidget *dialog)
{
    return dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
}

void centreSoon(QWidget *w, QWidget *over)
{
    QTimer::singleShot(0, w, [w, over = QPointer<QWidget>(over)] {
        if (w->isVisible())
            centreOver(w, over);
    });
}

void fitSoon(QWidget *w)
{
    if (w->property(kRefitQueuedProperty).toBool())
        return;
    w->setProperty(kRefitQueuedProperty, true);
    QTimer::singleShot(0, w, [w] {
        w->setProperty(kRefitQueuedProperty, false);
        fitWindowToScreen(w);
    });
}

class ScreenFitFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            // Menus, tool tips and splash screens place themselves.
            const Qt::WindowType kind = w->windowType();
            if (!w->isWindow() || kind == Qt::Popup || kind == Qt::ToolTip || kind == Qt::SplashScreen)
                return QObject::eventFilter(watched, event);
            if (type == QEvent::Show && qobject_cast<QDialog *>(w) && ownerWindow(w)) {
                // Over its window, also when that window is still being placed.
                w->setProperty(kCentredProperty, true);
                centreSoon(w, ownerWindow(w));
            } else if (type == QEvent::Show && w->property(kOverActiveProperty).toBool() &&
                       !w->property(kFittedProperty).toBool()) {
                centreSoon(w, QApplication::activeWindow());
            }
            if (type == QEvent::Show && !w->property(kFittedProperty).toBool()) {
                w->setProperty(kFittedProperty, true);
                w->setProperty(kShownAtProperty, QDateTime::currentMSecsSinceEpoch());
                // Once the window is on the screen: its place and size are then its own
                // (the window manager's frame included), and a resize is no longer undone.
                fitSoon(w);
            } else if (type != QEvent::Show && w->isVisible() && settling(w)) {
                fitSoon(w);
                // The window manager placed the window: its dialogs follow.
                for (QDialog *d : w->findChildren<QDialog *>())
                    if (d->isVisible() && d->isWindow() && d->property(kCentredProperty).toBool() && ownerWindow(d) == w)
                        centreSoon(d, w);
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

void centreOverActiveWindowWhenShown(QWidget *window)
{
    window->setProperty(kOverActiveProperty, true);
}

void installScreenFit(QApplication &app) { app.installEventFilter(new ScreenFitFilter(&app)); }

} // namespace tvk::common::ui
