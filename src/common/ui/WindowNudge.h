#pragma once
// Widens a freshly loaded window by 5 pixels and narrows it again 0.1 s later,
// so that its layout is computed once more with the final contents.
class QWidget;

namespace tvk::common::ui {

void resetWindow(QWidget *window);
void resetWindow_2(QWidget *window);

} // namespace tvk::common::ui
