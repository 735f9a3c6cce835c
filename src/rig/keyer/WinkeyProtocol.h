#pragma once
// The Winkey host protocol as the CW engine speaks it: register values built
// from the CW settings, the start-up commands per firmware, the meaning of a
// byte from the keyer and the pump's cutting of the send buffer into chunks
// small enough for the keyer's input buffer. Pure functions, no I/O.
#include <QByteArray>
#include <QList>
#include <QString>

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::rig::keyer {

// Command bytes the engine writes (hexadecimal as in the keyer's documentation).
namespace wk {
inline constexpr char Admin = 0x00;
inline constexpr char HostOpen = 0x02;
inline constexpr char HostClose = 0x03;
inline constexpr char Sidetone = 0x01;
inline constexpr char Speed = 0x02;
inline constexpr char PinConfig = 0x09;
inline constexpr char ClearBuffer = 0x0A;
inline constexpr char RequestStatus = 0x15;
inline constexpr char BufferedSpeed = 0x1C;
inline constexpr char CancelBufferedSpeed = 0x1E;
} // namespace wk

// Register values of the keyer, from the settings.
struct WinkeyRegisters {
    quint8 winkeyModeByte = 0x04, ditDahRatio = 50, farnworth = 0, weighting = 0, pttLead = 0, pttTail = 0;
    quint8 sideTone = 1, pinConfig = 0, compensation = 0, firstExtension = 0, hangTime = 0, ultimateMode = 0;
    quint8 rttyP1 = 0x80, rttyP2 = 0, x1modeWk2 = 0, x1modeWk3 = 0, x2modeWk3 = 0, sideToneWk3 = 0;
    int minSpeed = 0, maxSpeed = 0;
    qint64 volumeIdx = 0;
    bool useWkForRtty = false;

    static WinkeyRegisters fromPrefs(const platform::UserDefaults &d);
};

// Sidetone divisor of a WK3 for a tone in Hz; a tone the keyer cannot make
// (below 500 Hz, above 4000 Hz, zero or negative) counts as 650 Hz.
quint8 winkey3SidetoneByte(qint64 hz);

// Everything written after the version byte, one entry per write: the
// firmware-dependent block and then the register block.
QList<QByteArray> winkeyStartupCommands(int version, const WinkeyRegisters &r);

enum class WinkeyByteKind { SpeedPot, Status, Echo };
inline WinkeyByteKind classifyWinkeyByte(quint8 b)
{
    if ((b & 0xC0) == 0x80)
        return WinkeyByteKind::SpeedPot;
    if ((b & 0xC0) == 0xC0)
        return WinkeyByteKind::Status;
    return WinkeyByteKind::Echo;
}

// A status byte that reports the push-buttons (firmware 20 and up).
inline bool isWinkeyButtonReport(quint8 status, int version) { return (status & 0x08) && version > 19; }

// Keeps the printable ASCII of a CW text: the keyer reads bytes below 0x20
// as commands and sends nothing for bytes above 0x7E. `dropped` tells
// whether anything was removed.
QByteArray winkeyPrintable(const QByteArray &text, bool *dropped = nullptr);

// Replaces every "<WPM 0>" by the cancel-buffered-speed command.
void replaceWpmResetMacro(QByteArray &buffer);

// Cuts the next chunk off the send buffer. `tempSpeed` is the running speed
// of buffered speed changes; `baseSpeed` the speed they return to at a
// cancel command. An empty buffer gives an empty chunk.
QByteArray takeWinkeyChunk(QByteArray &buffer, int &tempSpeed, int baseSpeed);

} // namespace tvk::rig::keyer
