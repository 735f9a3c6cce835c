#pragma once
// The link to an outside RTTY decoder and encoder (SDC) over a local TCP
// connection. The contest window sends the text to transmit and switches
// between receive and transmit; the decoder reports each character it
// decodes ("rx_char:") and each it transmits ("tx_char:"). Messages end at
// ";" in both directions and may arrive cut anywhere.
//
// Main thread. There is no automatic reconnection; commands given while the
// link is down are dropped.
#include <QByteArray>
#include <QObject>
#include <QString>

#include "network/SkimmerStream.h"

class QTcpSocket;

namespace tvk::network {

class SdcModemDelegate {
public:
    virtual ~SdcModemDelegate() = default;
    virtual void sdcIsConnected(bool connected) = 0;
    virtual void sdcStatusMsg(const QString &text) = 0;
    virtual void sdcRxText(const QString &text) = 0;
    virtual void sdcTxText(const QString &text) = 0;
};

class C_SDC_Modem : public QObject {
public:
    C_SDC_Modem();
    ~C_SDC_Modem() override;

    void connectTo(const QString &host, quint16 port);
    void disconnect();
    bool isConnected() const;

    void sendText(const QString &text);
    void switchTerminalMode(bool transmit);
    void cancelTrx();
    void sendtextToSdc(const QString &text);

    SdcModemDelegate *delegate() const { return m_delegate; }
    void setDelegate(SdcModemDelegate *delegate) { m_delegate = delegate; }

    // One read of the connection (also fed directly by tests and the fuzz target).
    void handleReceived(const QByteArray &bytes);

private:
    void analyseCmd(const QByteArray &piece);

    QTcpSocket *m_sdcSocket = nullptr;
    SdcModemDelegate *m_delegate = nullptr;
    SkimmerStream m_stream{QStringLiteral("SDC modem")};
};

} // namespace tvk::network
