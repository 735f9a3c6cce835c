#pragma once
// The Commander-compatible server of the whole program, meant for WSJT-X
// with its rig set to "DX Lab Suite Commander". It talks to no driver: it
// follows the radios through their notifications and tunes or keys them by
// posting "SetTrx" and "SwitchPtt" like any window. Port "UdpWsjtCatPort".
#include <QObject>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>

#include "common/MyFunctions.h"
#include "common/PttClaim.h"
#include "network/CommanderProtocol.h"

namespace tvk::network {

class DxLabTcpServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 7374;

    DxLabTcpServer();
    ~DxLabTcpServer() override;

    void startServer();
    void stopAll();
    bool isListening() const { return m_listener && m_listener->isListening(); }
    quint16 listeningPort() const { return m_listener ? m_listener->listeningPort() : 0; }

    void setFrequency(double kHz) { m_frequency1 = kHz; }
    void setTxFrequency(double kHz, const QString &mode);
    void setTxFrequency(double kHz) { setTxFrequency(kHz, QString()); }
    void setTxMode(const QString &mode) { setTxFrequency(0.0, mode); }
    double getFrequency(const QString &text) { return commanderFrequency(text, m_bands); }

    void handleCommand(quint64 connection, const QString &command);
    CommanderListener *listener() const { return m_listener.get(); }

private:
    // False for a command this server does not handle.
    bool takeCommand(quint64 connection, const QString &command);
    std::unique_ptr<CommanderListener> m_listener;
    QVariant m_frequency1, m_frequency2;
    QString m_mode1, m_mode2;
    // What the radios report: -1 not known yet, or nothing since the last
    // CmdTX or CmdRX.
    int m_split[2] = {-1, -1};
    double m_splitOffset[2] = {0.0, 0.0};  // receive minus transmit, kHz
    int m_ptt[2] = {-1, -1};
    bool m_trx2IsActive = false;
    common::MyFunctions m_bands;
    // Per connection: a client that keyed and goes leaves the radio unkeyed.
    std::map<quint64, std::unique_ptr<common::PttClaim>> m_pttClaims;
    CommanderCommandLog m_log;
};

} // namespace tvk::network
