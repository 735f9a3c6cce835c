#pragma once
// The controller's side of the Icom network link: reads the radio's link
// settings and password, creates the control stream and turns its stream
// reports into "link up" and "link down" for the controller.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "rig/core/icomnet/ControlStream.h"

namespace tvk::rig::icomnet {

// The Icom network password of radio 1 or 2 from the credential store. An
// older installation's Base64 setting is read once, moved into the store and
// deleted from the settings; where no store can take it, it is kept for this
// run only (`keptForSession` set, the first time) and leaves the settings
// file all the same.
QString icomNetPassword(int trxNumber, bool *keptForSession = nullptr);

class IcomNetLink : public QObject, public ControlStreamDelegate {
public:
    struct Handlers {
        std::function<void()> up;
        std::function<void()> down;
        std::function<void(const QByteArray &)> civFromRadio;
    };

    IcomNetLink(int trxNumber, QString trxName, Scheduler &scheduler, Handlers handlers, QObject *parent = nullptr);
    ~IcomNetLink() override;

    // Opens the link when host, user name and password are all set.
    void start();
    void sendDataToTrx(const QByteArray &civ);
    // Ends the streams (the radio hears the goodbye) at once.
    void close();
    bool isConnected() const { return m_icomServerIsConnected; }
    bool controlPortIsConnected() const { return m_icomControlPortIsConnected; }
    ControlStream *controlStream() const { return m_controlStream.get(); }

    // Tests run the fake radio on ports of its own: ours must differ.
    static void setLocalPortsForTests(ControlStream::LocalPorts ports);

private:
    QString key(const QString &base) const;
    void statusLine(const QString &text);
    // ControlStreamDelegate
    void newDataFromTrx(const QByteArray &civ) override;
    void newAudioDataFromTrx(const QByteArray &first, const QByteArray &second, bool is8Bit) override;
    void streamIsConnected(const QString &name, bool connected) override;
    void loginFailed(const QString &reason) override;

    int m_trxNumber;
    QString m_trxName;
    Scheduler &m_scheduler;
    Handlers m_handlers;
    std::unique_ptr<ControlStream> m_controlStream;
    bool m_icomServerIsConnected = false;
    bool m_icomControlPortIsConnected = false;
};

} // namespace tvk::rig::icomnet
