#pragma once
// Cuts the bytes from an Icom radio into CI-V packets (command, sub-command
// and data, without header and FD). Only frames from the radio's address to
// the controller (E0) or to everyone (00) count: echoes of our own frames
// and other stations on the bus are dropped here. The buffer is bounded:
// noise without a preamble keeps only its last 4 KiB, and a frame that grows
// past the largest one a radio sends is dropped so the cutter finds the
// next preamble.
#include <QByteArray>
#include <QList>

namespace tvk::rig::icom {

class IcomFrameCutter {
public:
    static constexpr int kMaxNoise = 4096;
    // Scope waveforms over the network are the longest frames (under 1 KiB).
    static constexpr int kMaxFrame = 1024;

    void setRadioAddress(quint8 address) { m_radio = address; }
    // Appends a chunk; returns the packets it completed, in order (and, in
    // toAll, which of them were addressed to everyone).
    QList<QByteArray> append(const QByteArray &chunk, QList<bool> *toAll = nullptr);
    void clear() { m_buffer.clear(); }
    qsizetype buffered() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    quint8 m_radio = 0xA2;
};

} // namespace tvk::rig::icom
