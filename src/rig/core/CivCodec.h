#pragma once
// The Icom CI-V frame and its encodings: FE FE, destination, source,
// command, [sub-command], data, FD; frequencies in packed BCD of hertz,
// least significant byte first (4, 5 or 6 bytes); two-byte levels in BCD,
// most significant pair first.
#include <QByteArray>
#include <QList>

#include <optional>

namespace tvk::rig::civ {

inline constexpr quint8 kPreamble = 0xFE;
inline constexpr quint8 kEnd = 0xFD;
inline constexpr quint8 kController = 0xE0;
inline constexpr quint8 kBroadcast = 0x00;

// Hertz (kHz × 1000, rounded) in `bytes` BCD bytes; nothing when the value
// is negative, not a number or needs more digits than the bytes hold.
std::optional<QByteArray> qrgToBCD(double kHz, int bytes);
// The width a radio expects: 4 for the IC-735, 6 above 5,900,000 kHz, else 5.
int qrgWidthFor(double kHz, bool fourByteModel);
// Kilohertz from BCD bytes (least significant first); nothing when a digit is not 0–9.
std::optional<double> bcdToKHz(const char *data, int bytes);
// 0…9999 as two BCD bytes, most significant pair first (128 → 01 28).
std::optional<QByteArray> zahlTo2BCD(int value);
std::optional<int> twoBCDToZahl(quint8 hi, quint8 lo);
// Keyer speed: level = (wpm limited to 6…48 − 6) × 255 / 42, rounded;
// wpm = level × 42 / 255 + 6, rounded (halves away from zero).
int levelForWpm(int wpm);
int wpmForLevel(int level);

QByteArray frame(quint8 to, quint8 from, const QByteArray &body);

// Cuts a byte stream into frames at FD, keeping the unfinished tail. An
// unterminated run longer than the limit is dropped to resynchronise.
class CivFrameSplitter {
public:
    static constexpr int kMaxPending = 1024;
    // Appends the chunk and returns the complete frames (each ending in FD,
    // starting at its last FE FE preamble); pieces without a preamble are dropped.
    QList<QByteArray> append(const QByteArray &chunk);
    void clear() { m_pending.clear(); }
    const QByteArray &pending() const { return m_pending; }

private:
    QByteArray m_pending;
};

} // namespace tvk::rig::civ
