#pragma once
#include <QString>

namespace tvk::platform {

// A text that came from outside (a server's answer, a peer's name, a file)
// made fit for an alert, a status line or a log window: markup and its
// scripts and styles taken out, entities read, control characters and runs
// of white space made one space, cut to maxChars with an ellipsis. Show it
// as plain text: what it reads may look like markup again.
inline constexpr qsizetype kOutsideTextChars = 300;
// A status line: one line of a window, which a longer text would widen past
// the screen (the alert beside it may say more).
inline constexpr qsizetype kOutsideLineChars = 100;
QString plainOutsideText(const QString &text, qsizetype maxChars = kOutsideTextChars);

} // namespace tvk::platform
