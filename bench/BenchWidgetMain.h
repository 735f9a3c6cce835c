#pragma once
// What a benchmark of windows sets up: as every benchmark, with an
// application object that has widgets.
#include <QApplication>

#include "BenchMain.h"

namespace tvk::bench {

using WidgetBenchEnvironment = BasicBenchEnvironment<QApplication>;

} // namespace tvk::bench
