#pragma once
// Writes messages to a Bluetooth LE peripheral in pieces of 10 bytes, one
// piece every 0.1 s; the last piece of a message goes without a pause after
// it. Messages keep their order and never interleave.
#include <QByteArray>

#include <deque>
#include <functional>
#include <memory>

namespace tvk::rig {

class RigTimer;
class Scheduler;

class BleLinkWriter {
public:
    static constexpr int kPiece = 10;
    static constexpr int kPauseMs = 100;

    BleLinkWriter(Scheduler &scheduler, std::function<void(const QByteArray &)> writePiece);
    ~BleLinkWriter();
    void send(const QByteArray &message);
    void clear();
    bool busy() const;

private:
    void next();
    struct Piece {
        QByteArray bytes;
        bool pauseAfter = false;
    };
    std::deque<Piece> m_pieces;
    std::function<void(const QByteArray &)> m_write;
    std::unique_ptr<RigTimer> m_timer;
};

} // namespace tvk::rig
