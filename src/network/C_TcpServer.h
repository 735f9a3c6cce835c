#pragma once
// The contest multi-station server. The other contest stations of one entry
// connect to it, catch up after they connect (the contest log's change
// history, the QSOs logged here they lack, the serial numbers blocked here),
// and receive every QSO logged, edited or deleted here and every serial
// number blocked or freed here. It listens on "C_UdpN1mmInfoPort" with the
// address, allowed hosts and caps of the logbook server.
//
// The answers come from the contest window; without one a request gets the
// empty answer. Pushes may be called from any thread.
#include <functional>

#include "contest/store/C_QsoClass.h"
#include "network/StationServer.h"

namespace tvk::network {

class ContestNetworkTarget;

class C_TcpServer : public StationServer {
    Q_OBJECT
public:
    using WindowSource = std::function<ContestNetworkTarget *()>;
    // Listens at once (main thread).
    explicit C_TcpServer(WindowSource window);
    ~C_TcpServer() override;
    // Also takes the station name anew (the operator may have renamed the station).
    void reloadPrefs();

    void postLoggedQso(const contest::C_QsoClass &qso);
    void postDeletedQsos(const contest::C_QsoList &qsos);
    void postQsoHasChangedOld(const contest::C_QsoClass &oldQso, const contest::C_QsoClass &newQso);
    void blockSerialNumber(qint64 number);
    void freeSerialNumber(qint64 number);

protected:
    void handleRequest(quint64 id, const protocol::Request &request) override;

private:
    void sendBlockedSnToSocket(quint64 id);
    ContestNetworkTarget *window() const;

    WindowSource m_window;
    // The name the documents carry, taken when the server starts or reloads.
    QString m_station;
};

} // namespace tvk::network
