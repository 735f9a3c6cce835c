#pragma once
// The logbook's multi-station server. Peer stations connect, keep the link
// alive with "Ping", ask for the QSOs logged after a date, and receive a
// document for every QSO this station logs, deletes or whose QSL state
// changes. It listens on the Info port ("UdpN1mmInfoPort") at the address of
// "NetworkListenAddress" (127.0.0.1 unless "NetworkServersOnLan" opens it to
// the local network), and takes links only from allowed hosts.
//
// Pushes may be called from any thread; documents are built on the server's
// own serial queue and written on the main thread in the order asked.
#include <QDateTime>

#include <functional>
#include <mutex>
#include <set>

#include "logbook/QsoClass.h"
#include "network/StationServer.h"

namespace tvk::network {

class TcpServer : public StationServer {
    Q_OBJECT
public:
    // Listens at once (main thread).
    TcpServer();
    ~TcpServer() override;

    void postLoggedQsos(const logbook::QsoList &qsos);
    void postDeletedQsos(const logbook::QsoList &qsos);
    void postPaperQslStatusChange(const logbook::QsoList &qsos, bool dxNeedsUpdate);
    void postLotwQslStatusChange(const logbook::QsoList &qsos);
    void postEqslStatusChange(const logbook::QsoList &qsos);
    void postClubLogStatusChange(const logbook::QsoList &qsos);
    void postAllClubLogUploaded();

    // The QSOs logged after a date; the open logbook unless replaced (tests).
    using QsoSource = std::function<logbook::QsoList(const QDateTime &after)>;
    void setQsoSourceForTesting(QsoSource source);

protected:
    void handleRequest(quint64 id, const protocol::Request &request) override;

private:
    enum class Kind { Logged, Deleted, PaperQsl, Lotw, Eqsl, ClubLog, ClubLogAll };

    void push(Kind kind, const logbook::QsoList &qsos, bool flag);
    // Runs on the serial queue.
    QByteArray buildDocument(Kind kind, const logbook::QsoList &qsos, bool flag) const;
    void answerLatestQsos(quint64 id, const QDateTime &after, const QString &peer);

    std::set<quint64> m_answering;  // main thread: a "GetLatestQsos*" is being answered
    QsoSource m_qsoSource;
    std::mutex m_sourceLock;
};

} // namespace tvk::network
