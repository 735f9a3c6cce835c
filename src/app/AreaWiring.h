#pragma once
// Connects the parts of the program that live in other areas to the
// registry: their windows, menu actions and the services the logbook and the
// spot helpers ask for. Called once during start-up.

#include "app/scripting/ScriptingService.h"

namespace tvk::app {

class AppDelegate;

void installAreaServices();
void installAreaWindows(AppDelegate &delegate);
// Part of installAreaWindows: the features reached only through the registry
// (most-wanted export, satellites, speech, colour sheet, announced calls).
void installReachableFeatures(AppDelegate &delegate);
// The scripting service's hooks, with the active radio of the registry.
scripting::ScriptingHooks scriptingHooks(AppDelegate &delegate);

} // namespace tvk::app
