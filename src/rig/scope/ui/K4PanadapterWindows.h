#pragma once
// The K4's panadapter windows of one radio and the stream client that feeds
// them. The K4 window's panadapter buttons (and the Transceiver menu) open
// and close them here; packets are routed by stream id on the client's
// thread to the window of their stream while it is open.
//
// Streams are numbered as the K4 window's buttons: 1 = VFO A ("A"),
// 2 = VFO B ("B"), 3 = mini VFO A ("Y"), 4 = mini VFO B ("Z").
#include <QList>
#include <QObject>
#include <QPointer>

#include <array>
#include <memory>
#include <mutex>

#include "rig/scope/K4_Panadapter.h"
#include "rig/scope/ui/WinK4_Panadapter.h"

namespace tvk::rig::scope::ui {

// Opens the window of a stream (connecting the stream first when there is
// no client yet), or raises it when it is open.
void openK4Panadapter(int stream, int trxNumber);
// The panadapter button: opens the window, or closes it when it is open
// (the stream is then switched off).
void toggleK4Panadapter(int stream, int trxNumber);
bool isK4PanadapterOpen(int stream, int trxNumber);
// The K4 window that takes the clicks of the two large windows.
void setK4PanadapterOwner(int trxNumber, WinK4_Panadapter_Delegate *owner);
// The open large windows (VFO A, VFO B), for the radio's marker reports.
QList<WinK4_Panadapter *> k4LargePanadapters(int trxNumber);
// Radio shutdown: every window closes and the stream is disconnected.
void shutdownK4Panadapters(int trxNumber);

class K4PanadapterWindows : public QObject, public K4_PanadapterDelegate {
    Q_OBJECT
public:
    explicit K4PanadapterWindows(int trxNumber, QObject *parent = nullptr);
    ~K4PanadapterWindows() override;
    static K4PanadapterWindows &forRadio(int trxNumber);

    void open(int stream);
    void close(int stream);
    bool isOpen(int stream) const;
    WinK4_Panadapter *window(int stream) const;
    void setOwner(WinK4_Panadapter_Delegate *owner) { m_owner = owner; }
    void shutdown();
    K4_Panadapter *client() const { return m_client.get(); }
    // Milliseconds between a window's closing and its release.
    static constexpr int kReleaseDelayMs = 200;

    // K4_PanadapterDelegate.
    void newPanadapterPacket(const std::shared_ptr<K4_PA_Packet> &packet) override;
    void k4PaStreamIsConnected() override;
    void k4PaStreamIsDisconnected(const QString &error) override;

signals:
    // A stream's window has gone, whichever way it was closed (its button's
    // indicator goes off).
    void windowGone(int stream);

private:
    void initK4_Panadapter();
    void winPaClosed(WinK4_Panadapter *w);
    void route(int index, const std::shared_ptr<K4PanadapterFeed> &feed);
    void postStatus(const QString &text) const;

    const int m_trx;
    WinK4_Panadapter_Delegate *m_owner = nullptr;
    std::unique_ptr<K4_Panadapter> m_client;
    QString m_host;
    qint64 m_port = 0;
    std::array<QPointer<WinK4_Panadapter>, 4> m_windows;
    // Read on the client's thread.
    mutable std::mutex m_routeLock;
    std::array<std::shared_ptr<K4PanadapterFeed>, 4> m_routed;
};

} // namespace tvk::rig::scope::ui
