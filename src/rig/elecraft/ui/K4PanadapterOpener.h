#pragma once
// Opens (or closes, when open) the K4 panadapter window of one stream for
// radio `trxNumber`: stream 1 "A" (VFO A), 2 "B" (VFO B), 3 "Y" (mini A),
// 4 "Z" (mini B).

namespace tvk::rig::elecraft::ui {

void openK4Panadapter(int stream, int trxNumber);

} // namespace tvk::rig::elecraft::ui
