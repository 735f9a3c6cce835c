#pragma once
// The keyboard's compose table (dead keys, Compose sequences) that Qt's
// compose input context parses on the first key typed. Read here on a job at
// start, with the same library and locale, so that its files are in memory
// by then and the first key does not wait for a busy disk.

namespace tvk::app {

// Whether Qt's own compose input context takes the keys (an X or Wayland
// display with no other input method named).
bool composeInputContextInUse();
// Reads the locale's compose table once and lets it go; any thread.
void readComposeTable();

} // namespace tvk::app
