#pragma once
// The microHAM router's line format: every byte travels in a 4-byte frame
// [header, CAT byte, 0x80, shared byte]; a header at most 0x3F starts a
// sequence, and a frame's position in its sequence names its shared
// channel (FLAGS, CONTROL, WinKey, FSK). The encoders build what we write;
// the decoder takes what the router sends in chunks of any size.
#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <functional>

namespace tvk::rig::keyer {

namespace microham {
QByteArray encodeCat(quint8 byte);
QByteArray encodeWinkey(quint8 byte);
QByteArray encodeFsk(quint8 code);
// One CONTROL message (command, parameters, command | 0x80), 8 bytes per
// message byte; empty for a message shorter than 2 bytes.
QByteArray encodeControl(const QByteArray &message);
// The command, the parameters and the closing command byte.
QByteArray controlMessage(quint8 command, const QByteArray &parameter = {});
} // namespace microham

class MicroHamDecoder {
public:
    // Longest CONTROL message kept; a longer one is dropped (the router's
    // answers are at most a few dozen bytes).
    static constexpr int kMaxControlMessage = 512;

    // Called during feed(); each channel's bytes are delivered once.
    std::function<void(const QByteArray &bytes)> onCat;
    std::function<void(quint8 flags)> onFlags;
    std::function<void(const QByteArray &message)> onControl;
    std::function<void(quint8 byte)> onWinkey;

    void feed(QByteArrayView chunk);
    void reset();

private:
    void append(quint8 byte);
    void startSequence(quint8 byte);
    void runChecks();
    void controlByte(quint8 byte, bool inner);

    std::array<quint8, 12> m_head{};  // the first three frames of the sequence
    std::array<quint8, 4> m_frame{};  // the frame being assembled
    qint64 m_length = 0;
    QByteArray m_pendingCat;  // CAT bytes of whole frames not yet delivered
    bool m_flagsTaken = false, m_controlTaken = false, m_winkeyTaken = false;
    QByteArray m_control;
    bool m_controlOpen = false;
};

} // namespace tvk::rig::keyer
