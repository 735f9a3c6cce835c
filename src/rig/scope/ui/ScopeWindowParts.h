#pragma once
// What every scope window builds the same way: the trace stacked under the
// grid (the grid is the mouse surface), and the colours from the settings
// both kinds of scope window share.
#include <QColor>

#include <array>
#include <memory>

#include "rig/scope/ScopeColorMap.h"

class QWidget;

namespace tvk::rig::scope::ui {

class ViewAmplitude;
class ViewGrid;

// A widget holding the trace with the grid over it, on the scope's dark ground.
QWidget *stackTraceUnderGrid(ViewAmplitude *trace, ViewGrid *grid);

struct ScopeColours {
    std::shared_ptr<ScopeColorMap> map;  // built
    std::array<QColor, 4> spectrum;      // line, fill, peak line, peak fill
};
// The anchors, breaks and spectrum colours stored for the scopes, each with
// its fallback when nothing is stored.
ScopeColours loadScopeColours();

} // namespace tvk::rig::scope::ui
