#pragma once
// The K4 window's panadapter buttons: opens (or closes, when open) the
// panadapter window of one stream of the engine's radio: stream 1 "A"
// (VFO A), 2 "B" (VFO B), 3 "Y" (mini A), 4 "Z" (mini B). The engine's
// marker reports reach the large windows, their clicks reach the engine.

namespace tvk::rig::elecraft {
class K4Engine;
}

namespace tvk::rig::elecraft::ui {

// Whether the stream's window is open afterwards.
bool openK4Panadapter(K4Engine &engine, int stream);
// Closes the four panadapter windows of radio `trxNumber` and stops its
// stream (the driver stopped).
void closeK4Panadapters(int trxNumber);

} // namespace tvk::rig::elecraft::ui
