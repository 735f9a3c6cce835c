#pragma once
// A pseudo-terminal pair for serial tests: the program opens the slave path
// with its serial layer, the test (or a fake radio) reads and writes the
// master. Optionally a symbolic link names the slave, as a udev link would.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

namespace tvk::test {

class PtyPair : public QObject {
    Q_OBJECT
public:
    explicit PtyPair(QObject *parent = nullptr);
    ~PtyPair() override;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    // Creates (or replaces) a symbolic link to the slave.
    bool linkAs(const QString &linkPath);
    QString linkPath() const { return m_link; }

    qint64 write(const QByteArray &bytes);
    // Bytes on their way that the other side has not read yet: from the
    // program to this side, and from this side to the program.
    int unreadHere() const;
    int unreadByProgram() const;
    // Closes the master: the program's side sees the device vanish; the link is removed.
    void unplug();

signals:
    void received(const QByteArray &bytes);

private:
    void readMaster();
    static void clearStaleLocks(const QString &slavePath);

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_link;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tvk::test
