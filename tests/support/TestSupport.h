#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QProcess;

namespace tvk::test {

// Folder of the source tree (fixtures live under tests/).
QString sourceDir();
QString fixturePath(const QString &relative);

// Runs the Qt event loop until pred() holds or the time is up; answers pred().
// The default deadline is generous: it is reached only when something is
// wrong, never by a slow machine. A short one is for "nothing happens".
bool waitUntil(const std::function<bool()> &pred, int timeoutMs = 60'000);

// Lets the event loop run for at least `minMs`, then on until a pass finds
// nothing left to deliver (at most `maxMs`): what was sent on a loopback
// socket has arrived and been answered, however slowly the machine runs.
void settleEvents(int minMs, int maxMs = 2000);

// Deadline for something that must come from an outside program (its start,
// its port, an answer): generous, reached only when something is wrong.
constexpr int kPeerDeadlineMs = 120'000;

// Waits (generously) until no job of the program runs any more, a closed
// window's included: a test ends its jobs before its files go.
void endBackgroundJobs();

// A Qt program of the field run as a peer (WSJT-X and the like) keeps its
// decoder's shared memory in a System V segment, and a semaphore, whose keys
// come from files in its temporary folder; ended by a signal, it leaves them
// behind (tens of MB each time). Removes each of tempDir's, a folder of the
// peer's own.
void removeSharedMemoryLeftIn(const QString &tempDir);

// A throw-away folder that goes only once the program's jobs have ended: a
// job still writing a log in it (its -wal file comes back as the folder is
// removed) would leave the folder behind.
class TempFolder : public QTemporaryDir {
public:
    using QTemporaryDir::QTemporaryDir;
    ~TempFolder() { endBackgroundJobs(); }
};

// A port that nothing on 127.0.0.1 holds now, for TCP and UDP, taken below the
// system's range for automatic ports: handed to a program that binds it later,
// it cannot meanwhile be given to another socket asking for "any port".
quint16 freePort();

// Another program holding a file as a statement leaves it (an exclusive
// transaction): a process of its own, since the logbook does not take a lock
// of its own connections for another program's. hold() answers once the
// file is held; the hold ends with letGo() or when this goes.
class OtherProgramHold {
public:
    OtherProgramHold();
    ~OtherProgramHold();
    OtherProgramHold(const OtherProgramHold &) = delete;
    OtherProgramHold &operator=(const OtherProgramHold &) = delete;
    bool hold(const QString &path, const char *statement = "BEGIN EXCLUSIVE");
    void letGo();
    // The longest time the main loop stood still while the file stays held
    // for heldMs, ask (if any) made from the loop as it turns; lets go at the
    // end. Time the main thread stood ready but waited for a core does not
    // count (see MainLoopWatch).
    qint64 longestMainLoopGap(qint64 heldMs, const std::function<void()> &ask = {});

private:
    std::unique_ptr<QProcess> m_process;
};

// Keeps the zone environment (TZ) of the test process and puts it back,
// with tzset, when it goes; use() puts the process on a zone meanwhile.
class SavedTimeZone {
public:
    SavedTimeZone();
    ~SavedTimeZone();
    SavedTimeZone(const SavedTimeZone &) = delete;
    SavedTimeZone &operator=(const SavedTimeZone &) = delete;
    static void use(const char *zone);

private:
    bool m_hadTz;
    QByteArray m_tz;
};

} // namespace tvk::test
