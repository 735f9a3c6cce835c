#pragma once
// With TAVRIKON_STALL_LOG=<file> set, a timer on the main thread ticks every
// 2 ms and writes, once a second, the longest gap between two ticks in that
// second: how long the main thread was kept from its event loop.
#include <QObject>

namespace tvk::app {

void startStallMeterIfAsked(QObject *owner);

} // namespace tvk::app
