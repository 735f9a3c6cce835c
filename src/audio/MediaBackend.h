#pragma once
// The media player's back-end (GStreamer) reads its plugin registry when it
// first starts: on a first start, or after plugins changed, it scans every
// plugin, which took 0.35 s idle and over 2 s on a busy machine on the main
// thread when the QSO media browser made its player. Started here on a job
// of its own at start-up, the player later finds it ready.
namespace tvk::audio {

// Idempotent and thread-safe; a back-end that fails to start is left for
// the player to report.
void prepareMediaBackend();

} // namespace tvk::audio
