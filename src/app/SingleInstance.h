#pragma once
// One running program per user session: a second start hands its documents
// to the running instance over a local socket in the user's runtime folder
// and ends.
#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace tvk::app {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket path in the user's runtime folder (XDG_RUNTIME_DIR).
    static QString defaultSocketPath();

    explicit SingleInstance(const QString &socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class HandOver {
        NoInstance,  // none answers: this start is the running program
        Opened,      // the running instance has opened them (a logbook is the one in use)
        NotAnswered  // handed over, but not confirmed within the time given
    };
    // Sends the documents to a running instance and waits until it has
    // opened them, at most openTimeoutMs: a script that goes on once this
    // start has ended finds the logbook given in use (its D-Bus calls too).
    HandOver handOver(const QStringList &documents, int connectTimeoutMs = 2000, int openTimeoutMs = 60000) const;
    // Starts listening (removing a socket left by a crashed instance);
    // false when another instance owns the socket or it cannot be made.
    bool listen();
    QString socketPath() const { return m_path; }

signals:
    void documentsReceived(const QStringList &documents);

private:
    void readClient(QLocalSocket *socket);
    QString m_path;
    QLocalServer *m_server = nullptr;
};

} // namespace tvk::app
