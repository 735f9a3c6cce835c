#pragma once
// A send queue that records what a run hands it, on a manual clock: each
// frame with its time and whether the poll was held then, the poll holds and
// the drain ticks asked for.
#include <algorithm>
#include <utility>
#include <vector>

#include <QByteArray>

#include "rig/core/IcomSendQueue.h"
#include "rig/core/Scheduler.h"

namespace tvk::rigtest {

class RecordingSendQueue : public rig::IcomSendQueue {
public:
    explicit RecordingSendQueue(rig::ManualScheduler &clock, quint8 address = 0x94)
        : m_clock(clock), m_address(address)
    {
    }
    void addDataToSend(const QByteArray &f) override { sent.push_back({m_clock.nowMs(), f, isPollBroken()}); }
    void addDataToSendNow(const QByteArray &f) override { addDataToSend(f); }
    void breakPoll_2(bool on) override { flag = on; }
    bool isPollBroken() const override { return flag || holds > 0; }
    void holdPoll() override { ++holds; }
    void releasePoll() override { holds = std::max(0, holds - 1); }
    void setSendTickMs(int ms) override { ticks.push_back({m_clock.nowMs(), ms}); }
    void sendDataToTrx() override {}
    quint8 icomAddress() const override { return m_address; }

    struct Sent {
        qint64 at;
        QByteArray frame;
        bool pollHeld;
    };
    std::vector<Sent> sent;
    std::vector<std::pair<qint64, int>> ticks;
    bool flag = false;
    int holds = 0;

private:
    rig::ManualScheduler &m_clock;
    quint8 m_address;
};

} // namespace tvk::rigtest
