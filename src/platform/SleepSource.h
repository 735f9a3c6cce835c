#pragma once
// The system's sleep and wake, from logind's PrepareForSleep signal on the
// system bus. While the program runs it holds a "delay" inhibitor, so the
// system waits (up to logind's limit) until the listeners have unkeyed and
// closed what they must; a listener that needs time takes a hold and drops
// it when done. Without a system bus nothing is signalled.
#include <QObject>

#include <memory>

namespace tvk::platform {

class SleepSource : public QObject {
    Q_OBJECT
public:
    // The program's source (main thread); connects to logind on first use.
    static SleepSource &shared();
    // A source that only reports what simulate() tells it (tests).
    explicit SleepSource(bool connectToSystem, QObject *parent = nullptr);
    ~SleepSource() override;

    // Keeps the system awake until the returned object is destroyed; only
    // meaningful inside willSleep handlers.
    std::shared_ptr<void> holdSleep();
    // Delivers a sleep (true) or wake (false) as logind would.
    void simulate(bool goingToSleep) { prepareForSleep(goingToSleep); }
    bool holdsInhibitor() const { return m_inhibitorFd >= 0; }

signals:
    void willSleep();
    void didWake();

private slots:
    void prepareForSleep(bool goingToSleep);

private:
    void takeInhibitor();
    void releaseInhibitor();

    bool m_system = false;
    int m_inhibitorFd = -1;
    int m_holds = 0;
    bool m_sleeping = false;
};

} // namespace tvk::platform
