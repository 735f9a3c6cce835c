/*
 * Gives the tests their shared waits and clean-ups: a helper process that holds a file, loops that
 * turn the Qt event loop, removal of System V leftovers, a port search and a saved time zone.
 * OtherProgramHold blocks on its helper process while starting and ending it; longestMainLoopGap
 * turns the event loop through waitUntil in between, since its watch ticks only there.
 */
#include "support/TestSupport.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <ctime>

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>

#include "platform/Queues.h"
#include "support/MainLoopWatch.h"

namespace tvk::test {

QString sourceDir() { return QStringLiteral(TAVRIKON_SOURCE_DIR); }

QString fixturePath(const QString &relative) { return sourceDir() + QStringLiteral("/tests/") + relative; }

OtherProgramHold::OtherProgramHold() = default;

OtherProgramHold::~OtherProgramHold() { letGo(); }

bool OtherProgramHold::hold(const QString &path, const char *statement)
{
    letGo();
    m_process = std::make_unique<QProcess>();
    m_process->start(QStringLiteral(TAVRIKON_HOLDFILE), {path, QString::fromUtf8(statement)});
    if (!m_process->waitForStarted(kPeerDeadlineMs))
        return false;
    // The answer may arrive in pieces, so it is collected; a helper that ends early stops the
    // wait, and without the answer the result is false.
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    while (!said.contains("held\n") && waited.elapsed() < kPeerDeadlineMs
           && m_process->state() == QProcess::Running) {
        m_process->waitForReadyRead(100);
        said += m_process->readAllStandardOutput();
    }
    return said.contains("held\n");
}

void OtherProgramHold::letGo()
{
    if (!m_process)
        return;
    if (m_process->state() == QProcess::Running) {
        m_process->write("\n");
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(kPeerDeadlineMs))
            m_process->kill();
    }
    // After a kill the process must still be waited for before its QProcess goes; if it has
    // already ended, this returns at once.
    m_process->waitForFinished(kPeerDeadlineMs);
    m_process.reset();
}

qint64 OtherProgramHold::longestMainLoopGap(qint64 heldMs, const std::function<void()> &ask)
{
    QElapsedTimer heldFor;
    heldFor.start();
    const MainLoopWatch watch;
    if (ask)
        QTimer::singleShot(0, ask);
    waitUntil([&] { return heldFor.elapsed() >= heldMs; }, int(heldMs) + 8000);
    // Read before letGo(), whose wait for the helper blocks this thread. Fractions are cut off:
    // 12.9 ms gives 12.
    const qint64 longestGap = qint64(watch.longestStallMs());
    letGo();
    return longestGap;
}

bool waitUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        // The condition may have come true since it was last asked, so it is asked once more at
        // the deadline.
        if (t.elapsed() > timeoutMs)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void removeSharedMemoryLeftIn(const QString &tempDir)
{
    // The keys are made from the files themselves, so this has to run before the folder is
    // removed.
    const QDir dir(tempDir);
    const auto keysOf = [&dir](const QString &prefix) {
        QList<key_t> keys;
        for (const QFileInfo &file : dir.entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
            // The key as Qt makes it from the file.
            if (const key_t key = ::ftok(QFile::encodeName(file.absoluteFilePath()).constData(), 'Q'); key != -1)
                keys << key;
        return keys;
    };
    // Marked for removal: a segment goes once its decoder, which may still be
    // ending, lets go of it as well.
    for (const key_t key : keysOf(QStringLiteral("qipc_sharedmemory_")))
        if (const int id = ::shmget(key, 0, 0); id != -1)
            ::shmctl(id, IPC_RMID, nullptr);
    // Unlike a segment, a semaphore set goes at once, even while a process still uses it.
    for (const key_t key : keysOf(QStringLiteral("qipc_systemsem_")))
        if (const int id = ::semget(key, 0, 0); id != -1)
            ::semctl(id, 0, IPC_RMID);
}

void endBackgroundJobs()
{
    if (!platform::drainQueues(std::chrono::milliseconds(kPeerDeadlineMs)))
        qWarning("a job of the program still runs after %d ms", kPeerDeadlineMs);
}

void settleEvents(int minMs, int maxMs)
{
    QElapsedTimer t;
    t.start();
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    int idlePasses = 0;
    while (t.elapsed() < maxMs) {
        // Asks the dispatcher itself because QCoreApplication::processEvents does not tell whether
        // it delivered anything.
        const bool busy = dispatcher ? dispatcher->processEvents(QEventLoop::AllEvents) : false;
        QCoreApplication::sendPostedEvents();
        // Two idle passes in a row are needed: busy, idle, busy, idle, idle ends after the fifth,
        // provided minMs is over.
        idlePasses = busy ? 0 : idlePasses + 1;
        if (t.elapsed() >= minMs && idlePasses >= 2)
            return;
        if (!busy)
            QThread::msleep(1);
    }
}

quint16 freePort()
{
    // Linux hands out automatic ports from ip_local_port_range (32768 up by default).
    int automaticFrom = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        // A range of 32768 to 60999 gives 32768, and ports are then drawn from 10000 to 32767, as
        // the upper bound is exclusive. Text that is no number gives 0 and leaves the default.
        const int first = QString::fromLatin1(range.readAll()).simplified().section(QLatin1Char(' '), 0, 0).toInt();
        if (first > 12000)
            automaticFrom = first;
    }
    for (int attempt = 0; attempt < 500; ++attempt) {
        const auto port = quint16(QRandomGenerator::global()->bounded(10000, automaticFrom));
        QTcpServer tcp;
        QUdpSocket udp;
        // Both sockets close as the function returns, which frees the port for the caller.
        if (tcp.listen(QHostAddress::LocalHost, port) && udp.bind(QHostAddress::LocalHost, port))
            return port;
    }
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// m_hadTz tells an unset TZ from an empty one, since qgetenv gives an empty array for both.
SavedTimeZone::SavedTimeZone() : m_hadTz(qEnvironmentVariableIsSet("TZ")), m_tz(qgetenv("TZ")) {}

SavedTimeZone::~SavedTimeZone()
{
    if (m_hadTz)
        qputenv("TZ", m_tz);
    else
        qunsetenv("TZ");
    tzset();
}

void SavedTimeZone::use(const char *zone)
{
    // Nothing is saved here: a SavedTimeZone must already exist for the old zone to come back.
    qputenv("TZ", zone);
    tzset();
}

} // namespace tvk::test
