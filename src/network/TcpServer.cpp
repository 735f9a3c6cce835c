/*
 * Answers requests for the QSOs after a date and pushes a document to the connected stations when
 * the log changes. A request goes from handleRequest() to answerLatestQsos(), which reads the log
 * on the server's queue, while the post methods go through push(). Both paths end in
 * buildDocument(), so they share one format. m_answering lives on the main thread, and m_qsoSource
 * is shared with the queue under m_sourceLock.
 */
#include "network/TcpServer.h"

#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "network/StationIdentity.h"

namespace tvk::network {

using logbook::QsoClass;
using logbook::QsoList;

TcpServer::TcpServer()
    : StationServer({QStringLiteral("UdpN1mmInfoPort"), 12060, QStringLiteral("[TVL TCP Server] "),
                     QStringLiteral("tcpQueue"), QStringLiteral("Preferences \u25b8 Program links \u25b8 Station information, Port")})
{
}

// Queued jobs use m_qsoSource and m_sourceLock, and their done callbacks m_answering. These
// members are gone before the base destructor runs, so the jobs must be finished here.
TcpServer::~TcpServer() { finishJobs(); }

void TcpServer::setQsoSourceForTesting(QsoSource source)
{
    std::lock_guard lock(m_sourceLock);
    m_qsoSource = std::move(source);
}

void TcpServer::handleRequest(quint64 id, const protocol::Request &request)
{
    if (request.kind != protocol::RequestKind::GetLatestQsos)
        return;  // contest requests belong to the contest server
    if (request.parts.size() != 2)
        return;
    const QString peer = peerAddress(id);
    const QDateTime after = logbook::dateFromSqlDateTime(request.parts[1]);
    if (!after.isValid()) {
        status(QStringLiteral("Can't parse date rcvd from %1").arg(peer));
        return;
    }
    // One answer at a time per connection: repeated requests cannot pile up work.
    if (!m_answering.insert(id).second)
        return;
    answerLatestQsos(id, after, peer);
}

void TcpServer::answerLatestQsos(quint64 id, const QDateTime &after, const QString &peer)
{
    // The logbook is read on the server's queue so a long answer does not hold the windows.
    answer(
        id,
        [this, after, peer, id] {
            QsoSource source;
            {
                // The source is copied out so that the lock is not held during the read, which may
                // be long.
                std::lock_guard lock(m_sourceLock);
                source = m_qsoSource;
            }
            const QsoList qsos = source ? source(after) : logbook::LogModel().getQsosAfter(after);
            status(QStringLiteral("Resending %1 QSOs to %2").arg(qsos.size()).arg(peer));
            // Asked again because the station may have left during the read. With no QSOs found it
            // gets no document at all.
            if (qsos.isEmpty() || !isConnectionOpen(id))
                return QByteArray();
            return buildDocument(Kind::Logged, qsos, false);
        },
        [this, id] { m_answering.erase(id); });
}

void TcpServer::postLoggedQsos(const QsoList &qsos) { push(Kind::Logged, qsos, false); }
void TcpServer::postDeletedQsos(const QsoList &qsos) { push(Kind::Deleted, qsos, false); }
void TcpServer::postPaperQslStatusChange(const QsoList &qsos, bool dxNeedsUpdate) { push(Kind::PaperQsl, qsos, dxNeedsUpdate); }
void TcpServer::postLotwQslStatusChange(const QsoList &qsos) { push(Kind::Lotw, qsos, false); }
void TcpServer::postEqslStatusChange(const QsoList &qsos) { push(Kind::Eqsl, qsos, false); }
void TcpServer::postClubLogStatusChange(const QsoList &qsos) { push(Kind::ClubLog, qsos, false); }
void TcpServer::postAllClubLogUploaded() { push(Kind::ClubLogAll, {}, false); }

// Captures the list by value, as the caller's may be gone when the queue builds the document.
void TcpServer::push(Kind kind, const QsoList &qsos, bool flag)
{
    pushToAll([this, kind, qsos, flag] { return buildDocument(kind, qsos, flag); });
}

QByteArray TcpServer::buildDocument(Kind kind, const QsoList &qsos, bool flag) const
{
    XmlElement root = protocol::documentRoot(appVersionText(), computerName());
    // The order must follow Kind, whose value is the index: Kind::PaperQsl is 2 and picks
    // "PaperQslStatusChange".
    static const char *const names[] = {"QsoLogged",          "QsoDeleted",      "PaperQslStatusChange", "LotwQslStatusChange",
                                        "EqslStatusChange",   "ClubLogStatusChange", "ClubLogAllUploaded"};
    XmlElement message(QString::fromLatin1(names[int(kind)]));
    if (kind == Kind::ClubLogAll) {
        message.add(QStringLiteral("Status"), QStringLiteral("Okay"));
    } else {
        if (kind == Kind::PaperQsl)
            message.add(QStringLiteral("UpdateDx"), flag ? QStringLiteral("1") : QStringLiteral("0"));
        // QSOs that came from another station travel one hop only; QSL changes name them all.
        const bool skipChecked = kind == Kind::Logged || kind == Kind::Deleted;
        // Of three logged QSOs with one checked, two are added; in a QSL change the same three are
        // all added.
        for (const QsoClass &q : qsos) {
            if (skipChecked && q.checked)
                continue;
            protocol::addPayload(message, q);
        }
    }
    root.add(message);
    return protocol::frameDocument(root);
}

} // namespace tvk::network
