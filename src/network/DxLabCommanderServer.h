#pragma once
// The Commander-compatible server of one radio driver: outside programs read
// and set frequency, mode, split and PTT of that radio through it. The
// driver creates it, is its delegate and answers its questions directly.
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

#include "common/MyFunctions.h"
#include "common/PttClaim.h"
#include "network/CommanderDelegate.h"
#include "network/CommanderProtocol.h"

namespace tvk::network {

class DxLabCommanderServer : public QObject {
    Q_OBJECT
public:
    DxLabCommanderServer();
    ~DxLabCommanderServer() override;

    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    // The delegate must outlive the server or stop it first.
    void setCmdrDelegate(CommanderDelegate *delegate) { m_cmdrDelegate = delegate; }

    void startServer();
    void stopServer();
    bool isListening() const { return m_listener && m_listener->isListening(); }
    quint16 listeningPort() const { return m_listener ? m_listener->listeningPort() : 0; }

    // Pushes a new receive / transmit frequency to the clients that asked ("InformMe").
    void postRxQrg(double kHz);
    void postTxQrg(double kHz);

    double getFrequency(const QString &text) { return commanderFrequency(text, m_bands); }

    // One command of one connection (the listener calls it).
    void handleCommand(quint64 connection, const QString &command);
    CommanderListener *listener() const { return m_listener.get(); }

private:
    // False for a command this server does not handle.
    bool takeCommand(quint64 connection, const QString &command);
    void updateName();
    void push(const QString &tag, double kHz);
    // A client that keyed the radio and goes (closes, falls silent, the
    // server stops) leaves it unkeyed.
    void keyFor(quint64 connection, bool on);
    void releasePtt(quint64 connection);

    std::unique_ptr<CommanderListener> m_listener;
    // Each connection once: a second "InformMe" changes nothing.
    std::vector<quint64> m_socketsToForce;
    QString m_cmdrName = QStringLiteral("[DxLab Cmdr #1]");
    CommanderDelegate *m_cmdrDelegate = nullptr;
    quint16 m_port = 0;
    common::MyFunctions m_bands;
    std::map<quint64, std::unique_ptr<common::PttClaim>> m_pttClaims;
    CommanderCommandLog m_log;
};

} // namespace tvk::network
