#pragma once
// Keeps every window inside the available area of its screen when it is
// first shown: a size or a saved place made for a larger screen (or a
// screen no longer there) would put its lower rows, status line or title
// bar out of reach.
#include <QRect>
#include <QSize>

class QApplication;
class QWidget;

namespace tvk::common::ui {

// The frame rectangle moved and shrunk into the area; a frame that fits is
// returned as it is. `minimum` is the least frame size the window takes.
QRect fitFrameInto(const QRect &frame, const QRect &area, const QSize &minimum);

// Fits the window now (its frame into its screen's available area).
void fitWindowToScreen(QWidget *window);

// The window opens centred over the window active at its first show (a
// window of its own that belongs to none). Dialogs open centred over their
// parent's window without this, and follow it while it is being placed.
void centreOverActiveWindowWhenShown(QWidget *window);

// Fits every top-level window the first time it is shown; centres dialogs.
void installScreenFit(QApplication &app);

} // namespace tvk::common::ui
