#pragma once
// The serial ports the system has, watched for attach and detach: the ports
// QSerialPortInfo lists (by name and by path) plus configured paths that the
// list cannot show (links under /dev/serial/by-id, pseudo-terminal links).
// Polled once a second while anyone listens, the system list read off the
// main thread (it takes tens of milliseconds); poll() runs one round at once.
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace tvk::platform {

class SerialQueue;

struct SerialPortDescription {
    QString name;            // "ttyUSB0"
    QString systemLocation;  // "/dev/ttyUSB0"
    QString serialNumber;    // USB serial number, empty when none
    quint16 vendorId = 0, productId = 0;
};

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
    QList<SerialPortDescription> describedPorts() const;

    void setPollInterval(int ms);
    // One round: compares with the last and signals the differences.
    void poll();

signals:
    void portsAdded(const QStringList &namesAndPaths);
    void portsRemoved(const QStringList &namesAndPaths);

private:
    QSet<QString> scan() const;
    static QSet<QString> scan(const QStringList &watched);
    void pollInBackground();
    void compare(const QSet<QString> &now);

    QTimer m_timer;
    std::shared_ptr<SerialQueue> m_queue;
    bool m_scanning = false;
    QSet<QString> m_known;
    QHash<QString, int> m_watched;  // path → number of watchers
};

} // namespace tvk::platform
