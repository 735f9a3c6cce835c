#include "platform/SerialPortManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSerialPortInfo>

#include <utility>

#include <sys/stat.h>

#include "platform/Queues.h"

namespace tvk::platform {

SerialPortManager::SerialPortManager(QObject *parent)
    : QObject(parent), m_queue(std::make_shared<SerialQueue>(QStringLiteral("serialPortScan")))
{
    m_timer.setInterval(kRoundMs);
    connect(&m_timer, &QTimer::timeout, this, &SerialPortManager::pollInBackground);
    m_soon.setSingleShot(true);
    m_soon.setInterval(20);
    connect(&m_soon, &QTimer::timeout, this, &SerialPortManager::pollInBackground);
    connect(&m_folders, &QFileSystemWatcher::directoryChanged, this, &SerialPortManager::folderChanged);
    watchDeviceFolder(QStringLiteral("/dev"));
    m_known = scan();
    m_timer.start();
}

// A port that comes or goes makes or removes its node in the device folder:
// until then a round need not read the system's list again.
void SerialPortManager::watchDeviceFolder(const QString &folder)
{
    delete m_devices;
    m_devices = new QFileSystemWatcher(this);
    m_devicesChanged = true;
    if (!m_devices->addPath(folder)) {
        // No notice of changes: every round reads the list.
        delete m_devices;
        m_devices = nullptr;
        return;
    }
    connect(m_devices, &QFileSystemWatcher::directoryChanged, this, [this] {
        m_devicesChanged = true;
        folderChanged();
    });
}

void SerialPortManager::folderChanged()
{
    if (m_timer.interval() > kRoundMs)
        return;  // rounds by hand
    if (m_scanning)
        m_roundAgain = true;
    else if (!m_soon.isActive())
        m_soon.start();
}

void SerialPortManager::setSystemListForTesting(const QString &deviceFolder, std::function<QStringList()> list)
{
    m_listForTesting = std::move(list);
    watchDeviceFolder(deviceFolder);
    m_known = scan();
}

SerialPortManager::~SerialPortManager()
{
    retireQueue(m_queue);
}

SerialPortManager &SerialPortManager::shared()
{
    static SerialPortManager *manager = [] {
        auto *m = new SerialPortManager(QCoreApplication::instance());
        return m;
    }();
    return *manager;
}

void SerialPortManager::watchPath(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString p = QFileInfo(path).absoluteFilePath();
    if (m_watched[p]++ == 0) {
        m_watchedSince.insert(p, ++m_watchCount);
        const Identities found = identities({p});
        if (found.contains(p)) {
            m_known.insert(p);
            m_ids.insert(p, found.value(p));
        }
    }
    const QString folder = QFileInfo(p).absolutePath();
    if (!m_folders.directories().contains(folder) && QFileInfo(folder).isDir())
        m_folders.addPath(folder);
}

void SerialPortManager::unwatchPath(const QString &path)
{
    const QString p = QFileInfo(path).absoluteFilePath();
    auto it = m_watched.find(p);
    if (it == m_watched.end())
        return;
    if (--it.value() <= 0) {
        m_watched.erase(it);
        m_watchedSince.remove(p);
        m_ids.remove(p);
    }
}

QSet<QString> SerialPortManager::systemNow() const
{
    if (!m_listForTesting)
        return systemList();
    const QStringList list = m_listForTesting();
    return QSet<QString>(list.cbegin(), list.cend());
}

QSet<QString> SerialPortManager::scan() const { return scan(systemNow(), identities(m_watched.keys())); }

QSet<QString> SerialPortManager::systemList()
{
    QSet<QString> names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        names.insert(info.portName());
        names.insert(info.systemLocation());
    }
    return names;
}

// A watched path is there when what it leads to could be read: presence and
// identity come from one look, so a round never counts a path present that
// it could not identify (a radio that died between two looks).
QSet<QString> SerialPortManager::scan(const QSet<QString> &system, const Identities &watched)
{
    QSet<QString> names = system;
    for (auto it = watched.cbegin(); it != watched.cend(); ++it)
        names.insert(it.key());
    return names;
}

// The link itself and the device it leads to: a link made again, or a node
// made again for a device plugged in again, reads differently. Use of the
// port (reads and writes) leaves it alone.
SerialPortManager::Identities SerialPortManager::identities(const QStringList &watched)
{
    Identities ids;
    for (const QString &path : watched) {
        const QByteArray local = QFile::encodeName(path);
        struct stat own{}, target{};
        if (::lstat(local.constData(), &own) != 0 || ::stat(local.constData(), &target) != 0)
            continue;
        // The change time tells a link made again apart from the old one
        // when the file system hands out the same inode number again.
        ids.insert(path, QStringLiteral("%1:%2:%3.%4/%5:%6:%7")
                             .arg(own.st_dev)
                             .arg(own.st_ino)
                             .arg(own.st_ctim.tv_sec)
                             .arg(own.st_ctim.tv_nsec)
                             .arg(target.st_dev)
                             .arg(target.st_ino)
                             .arg(target.st_rdev));
    }
    return ids;
}

void SerialPortManager::pollInBackground()
{
    if (m_scanning)
        return;
    m_scanning = true;
    const QStringList watched = m_watched.keys();
    const quint64 watchCount = m_watchCount;
    // A change noticed from here on makes the next round read the list again.
    const bool readList = m_devicesChanged || !m_devices;
    m_devicesChanged = false;
    QPointer<SerialPortManager> self(this);
    m_queue->async([self, watched, watchCount, readList, system = m_system, list = m_listForTesting]() mutable {
        if (readList) {
            if (list) {
                const QStringList names = list();
                system = QSet<QString>(names.cbegin(), names.cend());
            } else {
                system = systemList();
            }
        }
        Identities ids = identities(watched);
        QSet<QString> now = scan(system, ids);
        runOnMain([self, watched, watchCount, now, ids, system]() mutable {
            if (!self)
                return;
            self->m_scanning = false;
            self->m_system = system;
            if (std::exchange(self->m_roundAgain, false))
                self->m_soon.start();
            // A path watched since the scan began, or given up and watched
            // again meanwhile (a router object made anew on a terminal whose
            // number came round again), keeps what watchPath found: the
            // scan's older view would report a port in use as gone.
            for (auto it = self->m_watchedSince.cbegin(); it != self->m_watchedSince.cend(); ++it) {
                if (it.value() <= watchCount)
                    continue;
                const QString &path = it.key();
                if (self->m_known.contains(path)) {
                    now.insert(path);
                    ids.remove(path);
                    if (self->m_ids.contains(path))
                        ids.insert(path, self->m_ids.value(path));
                } else if (watched.contains(path)) {
                    now.remove(path);
                    ids.remove(path);
                }
            }
            self->compare(now, ids);
        });
    });
}

bool SerialPortManager::isAvailable(const QString &nameOrPath) const
{
    if (nameOrPath.isEmpty())
        return false;
    if (nameOrPath.contains(u'/'))
        return QFileInfo::exists(nameOrPath);
    return scan().contains(nameOrPath);
}

QStringList SerialPortManager::availablePorts() const
{
    QStringList out = scan().values();
    out.sort();
    return out;
}

void SerialPortManager::setPollInterval(int ms) { m_timer.setInterval(ms); }

void SerialPortManager::poll()
{
    const Identities ids = identities(m_watched.keys());
    compare(scan(systemNow(), ids), ids);
}

void SerialPortManager::compare(const QSet<QString> &now, const Identities &ids)
{
    QStringList added, removed;
    for (const QString &n : now)
        if (!m_known.contains(n))
            added << n;
    for (const QString &n : std::as_const(m_known))
        if (!now.contains(n))
            removed << n;
    // Still there, but another device behind it: gone and come back.
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        const QString before = m_ids.value(it.key());
        if (!before.isEmpty() && before != it.value() && m_known.contains(it.key()) && now.contains(it.key())) {
            removed << it.key();
            added << it.key();
        }
    }
    // A path still there whose device this round could not read (the system
    // list shows it) keeps the one it led to: dropping it would hide the
    // next device behind the path, and its user would wait for it forever.
    Identities kept;
    for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it)
        if (now.contains(it.key()) && m_known.contains(it.key()) && !ids.contains(it.key()))
            kept.insert(it.key(), it.value());
    m_known = now;
    m_ids = kept;
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        if (m_watched.contains(it.key()))
            m_ids.insert(it.key(), it.value());
    added.sort();
    removed.sort();
    if (!removed.isEmpty())
        emit portsRemoved(removed);
    if (!added.isEmpty())
        emit portsAdded(added);
}

} // namespace tvk::platform
