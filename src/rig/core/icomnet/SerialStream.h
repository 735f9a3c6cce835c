/*
 * Declares the CI-V stream and the delegate it reports to. The owner starts the stream, waits for
 * streamIsConnected with true and then exchanges CI-V bytes; the delegate and the scheduler are
 * held by reference and must outlive the stream.
 */
#pragma once
// The CI-V stream of the Icom network link: opens the radio's CI-V channel
// after the handshake and carries CI-V frames both ways.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <memory>

#include "rig/core/icomnet/CommonStream.h"

namespace tvk::rig::icomnet {

class SerialStreamDelegate {
public:
    virtual ~SerialStreamDelegate() = default;
    virtual void newDataFromSerialStream(const QByteArray &civ) = 0;
    // True comes shortly after the CI-V channel was opened, false when the underlying stream
    // reports a loss.
    virtual void streamIsConnected(const QString &name, bool connected) = 0;
    virtual void streamTxErrors(const QString &name, double percent) { (void)name, (void)percent; }
    virtual void streamRxErrors(const QString &name, double percent) { (void)name, (void)percent; }
};

class SerialStream : public QObject, public StreamCommonDelegate {
public:
    SerialStream(SerialStreamDelegate &delegate, Scheduler &scheduler, QObject *parent = nullptr);
    ~SerialStream() override;

    bool startToHost(const QHostAddress &host, quint16 port, int localPort = -1);
    // Frames sent before the channel is open are dropped.
    void sendDataToTrx(const QByteArray &civ);
    void sendDisconnect();
    CommonStream *common() const { return m_common.get(); }

private:
    void openSerialStream();
    void closeSerialStream();
    // StreamCommonDelegate
    void pkt6Rcvd() override;
    void newUnhandledData(const QByteArray &data) override;
    void streamIsConnected(const QString &name, bool connected) override;
    void streamTxErrors(const QString &name, double percent) override { m_delegate.streamTxErrors(name, percent); }
    void streamRxErrors(const QString &name, double percent) override { m_delegate.streamRxErrors(name, percent); }

    SerialStreamDelegate &m_delegate;
    Scheduler &m_scheduler;
    DelayedCalls m_delayed;
    // Null until startToHost has run, and so is the result of common().
    std::unique_ptr<CommonStream> m_common;
    // CI-V number of the next open, close or data packet; it wraps from 65535 to 0.
    quint16 m_sendSeq = 0;
    bool m_canSendData = false;
};

} // namespace tvk::rig::icomnet
