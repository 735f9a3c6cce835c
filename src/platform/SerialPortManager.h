#pragma once
// The serial ports the system has, watched for attach and detach: the ports
// QSerialPortInfo lists (by name and by path) plus configured paths that the
// list cannot show (links under /dev/serial/by-id, pseudo-terminal links).
// Polled once a second while anyone listens, the system list read off the
// main thread (it takes tens of milliseconds), and only after something in
// /dev came or went (where the system cannot tell, every time); poll() runs
// one full round at once. A change in /dev or in the folder of a watched
// path starts a round at once (a radio back on its port may be
// transmitting), unless rounds are made by hand (a long interval).
// A watched path that now leads to another device (a link made again for a
// new pseudo-terminal, a node made again) counts as gone and come back, even
// when no round saw it missing in between; a path that a round counts as
// there without reading what it leads to keeps the device it last led to. A
// round that began before a path was watched (or watched again) leaves that
// path as watchPath found it.
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace tvk::platform {

class SerialQueue;

class SerialPortManager : public QObject {
    Q_OBJECT
public:
    explicit SerialPortManager(QObject *parent = nullptr);
    ~SerialPortManager() override;
    // One manager for the whole program, created on first use (main thread).
    static SerialPortManager &shared();

    // Keeps an eye on a path that the system list may not show.
    void watchPath(const QString &path);
    void unwatchPath(const QString &path);

    bool isAvailable(const QString &nameOrPath) const;
    QStringList availablePorts() const;  // names and paths

    static constexpr int kRoundMs = 1000;
    void setPollInterval(int ms);
    // Tests: the folder whose changes make a round read the system list
    // again, and the list itself.
    void setSystemListForTesting(const QString &deviceFolder, std::function<QStringList()> list);
    // One round: compares with the last and signals the differences.
    void poll();

signals:
    void portsAdded(const QStringList &namesAndPaths);
    void portsRemoved(const QStringList &namesAndPaths);

private:
    // What each watched path leads to now (none: nothing there).
    using Identities = QHash<QString, QString>;
    QSet<QString> scan() const;
    QSet<QString> systemNow() const;  // the system list, or the tests' list
    static QSet<QString> systemList();
    static QSet<QString> scan(const QSet<QString> &system, const Identities &watched);
    static Identities identities(const QStringList &watched);
    void watchDeviceFolder(const QString &folder);
    void pollInBackground();
    void compare(const QSet<QString> &now, const Identities &ids);
    void folderChanged();

    QTimer m_timer;
    std::shared_ptr<SerialQueue> m_queue;
    bool m_scanning = false;
    QFileSystemWatcher *m_devices = nullptr;
    bool m_devicesChanged = true;  // the system list is read again in the next round
    QFileSystemWatcher m_folders;   // the folders of the watched paths
    QTimer m_soon;                  // a round after a folder changed
    bool m_roundAgain = false;      // a folder changed during a round
    QSet<QString> m_system;        // the system list of the last timed round
    std::function<QStringList()> m_listForTesting;
    QSet<QString> m_known;
    Identities m_ids;               // of the watched paths, at the last round
    QHash<QString, int> m_watched;  // path → number of watchers
    // When each watch began, counted up: a round begun before it knows
    // less of the path than watchPath found.
    QHash<QString, quint64> m_watchedSince;
    quint64 m_watchCount = 0;
};

} // namespace tvk::platform
