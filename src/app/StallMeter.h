#pragma once
// With TAVRIKON_STALL_LOG=<file> set, a timer on the main thread ticks every
// 2 ms and writes, once a second, the longest gap between two ticks in that
// second: how long the main thread was kept from its event loop.
//
// With TAVRIKON_MAIN_WATCHDOG=<file> set, a thread of its own watches the
// main thread's event loop and appends one line to that file for each stall
// of more than 2 s, from its arming on, before the loop first runs too (the
// whole-program tests fail on such a line). Time the
// main thread spent waiting for a processor on a busy machine does not count;
// time it was blocked or busy does. The watch ends when the quit begins.
#include <QObject>

class QCoreApplication;

namespace tvk::app {

void startStallMeterIfAsked(QObject *owner);
void startMainThreadWatchdogIfAsked(QCoreApplication *app);

} // namespace tvk::app
