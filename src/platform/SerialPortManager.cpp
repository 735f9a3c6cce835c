#include "platform/SerialPortManager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace tvk::platform {

SerialPortManager::SerialPortManager(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &SerialPortManager::poll);
    m_known = scan();
    m_timer.start();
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
    if (m_watched[p]++ == 0 && QFileInfo::exists(p))
        m_known.insert(p);
}

void SerialPortManager::unwatchPath(const QString &path)
{
    const QString p = QFileInfo(path).absoluteFilePath();
    auto it = m_watched.find(p);
    if (it == m_watched.end())
        return;
    if (--it.value() <= 0)
        m_watched.erase(it);
}

QSet<QString> SerialPortManager::scan() const
{
    QSet<QString> names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        names.insert(info.portName());
        names.insert(info.systemLocation());
    }
    for (auto it = m_watched.cbegin(); it != m_watched.cend(); ++it)
        if (QFileInfo::exists(it.key()))
            names.insert(it.key());
    return names;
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

QList<SerialPortDescription> SerialPortManager::describedPorts() const
{
    QList<SerialPortDescription> out;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        SerialPortDescription d;
        d.name = info.portName();
        d.systemLocation = info.systemLocation();
        d.serialNumber = info.serialNumber();
        d.vendorId = info.hasVendorIdentifier() ? info.vendorIdentifier() : 0;
        d.productId = info.hasProductIdentifier() ? info.productIdentifier() : 0;
        out << d;
    }
    return out;
}

void SerialPortManager::setPollInterval(int ms) { m_timer.setInterval(ms); }

void SerialPortManager::poll()
{
    const QSet<QString> now = scan();
    QStringList added, removed;
    for (const QString &n : now)
        if (!m_known.contains(n))
            added << n;
    for (const QString &n : std::as_const(m_known))
        if (!now.contains(n))
            removed << n;
    m_known = now;
    added.sort();
    removed.sort();
    if (!removed.isEmpty())
        emit portsRemoved(removed);
    if (!added.isEmpty())
        emit portsAdded(added);
}

} // namespace tvk::platform
