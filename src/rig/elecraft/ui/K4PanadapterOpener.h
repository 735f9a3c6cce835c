#pragma once
// Opens (or closes, when open) the K4 panadapter window of one stream for
// radio `trxNumber`: stream 1 "A" (VFO A), 2 "B" (VFO B), 3 "Y" (mini A),
// 4 "Z" (mini B).

namespace tvk::rig::elecraft::ui {

void openK4Panadapter(int stream, int trxNumber);
// Closes the four panadapter windows of radio `trxNumber` and stops its
// stream (the driver stopped).
void closeK4Panadapters(int trxNumber);

} // namespace tvk::rig::elecraft::ui
