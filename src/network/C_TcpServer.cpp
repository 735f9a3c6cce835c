/*
 * Answers catch-up requests from other stations and pushes log changes to them, both as framed XML
 * documents. handleRequest() collects the data from the contest window, then hands answer() a
 * function that builds the document later; the post and serial number methods do the same through
 * pushToAll(). Those functions capture QSOs, rows and the station name by value, because they run
 * after the calling method has returned. The helpers at the top build the documents and touch no
 * server state.
 */
#include "network/C_TcpServer.h"

#include <algorithm>
#include <vector>

#include "network/ContestNetworkTarget.h"
#include "network/StationIdentity.h"

namespace tvk::network {

using contest::C_QsoClass;
using contest::C_QsoList;

namespace {

XmlElement contestServerRoot(const QString &station) { return protocol::documentRoot(appVersionText(), station); }

// A document holding one element with a number (BlockedSN, FreeSN).
QByteArray contestNumberDocument(const QString &station, const QString &name, qint64 number)
{
    XmlElement root = contestServerRoot(station);
    root.add(name, QString::number(number));
    return protocol::frameDocument(root);
}

// One element with a QSO_Data per QSO; nothing when every archive failed.
QByteArray contestQsoDocument(const QString &station, const QString &name, const C_QsoList &qsos, bool nilWhenEmpty)
{
    XmlElement message(name);
    // A catch-up answer holds thousands: archived on all cores.
    std::vector<const platform::Archivable *> records;
    records.reserve(size_t(qsos.size()));
    for (const C_QsoClass &q : qsos)
        records.push_back(&q);
    protocol::addPayloads(message, records);
    if (message.children.isEmpty()) {
        if (!nilWhenEmpty)
            return QByteArray();
        message.text = QStringLiteral("NIL");
    }
    XmlElement root = contestServerRoot(station);
    root.add(message);
    return protocol::frameDocument(root);
}

QByteArray contestHistoryDocument(const QString &station, const QList<contest::HistoryRow> &rows)
{
    XmlElement root = contestServerRoot(station);
    for (const contest::HistoryRow &row : rows) {
        XmlElement h(QStringLiteral("ContestQsosUpdateHistory"));
        h.add(QStringLiteral("QSO_Update_Date"), row.dateTime);
        h.add(QStringLiteral("QSO_Data_Old"), protocol::base64Lines(row.qso1));
        h.add(QStringLiteral("QSO_Data_New"), protocol::base64Lines(row.qso2));
        root.add(h);
    }
    // An empty history is still answered, with one NIL element, so the asking station can tell "no
    // changes" from no reply.
    if (rows.isEmpty())
        root.add(QStringLiteral("ContestQsosUpdateHistory"), QStringLiteral("NIL"));
    return protocol::frameDocument(root);
}

} // namespace

C_TcpServer::C_TcpServer(WindowSource window)
    : StationServer({QStringLiteral("C_UdpN1mmInfoPort"), 12070, QStringLiteral("[Contest TCP Server] "),
                     QStringLiteral("c_tcpQueue"), QStringLiteral("Contest preferences \u25b8 Network \u25b8 Application information, port")}),
      m_window(std::move(window)), m_station(computerName())
{
}

void C_TcpServer::reloadPrefs()
{
    // Set before the base class reloads, so documents built after the restart carry the new name.
    // C_Udp calls this and the pushes under its m_serverLock, which keeps a push from copying the
    // name while it is being replaced.
    m_station = computerName();
    StationServer::reloadPrefs();
}

// Done here and not left to the base class: a queued job may still use this object, so the jobs
// have to end while it is whole.
C_TcpServer::~C_TcpServer() { finishJobs(); }

// Null when no source was given or the source has no window now; callers check for both through
// this one result.
ContestNetworkTarget *C_TcpServer::window() const { return m_window ? m_window() : nullptr; }

void C_TcpServer::handleRequest(quint64 id, const protocol::Request &request)
{
    // The contest window is asked on the main thread; documents are built on the queue.
    ContestNetworkTarget *contest = window();
    switch (request.kind) {
    case protocol::RequestKind::GetUpdates: {
        // The first part is not used here; the other two are the arguments for getUpdatesFrom(),
        // so exactly three are needed.
        if (request.parts.size() != 3) {
            status(QStringLiteral("Error getting Updates"));
            return;
        }
        const QList<contest::HistoryRow> rows =
            contest ? contest->getUpdatesFrom(request.parts[1], request.parts[2]) : QList<contest::HistoryRow>();
        status(QStringLiteral("Sending Updates to %1 (%2)").arg(peerName(id)).arg(rows.size()));
        answer(id, [rows, station = m_station] { return contestHistoryDocument(station, rows); });
        return;
    }
    case protocol::RequestKind::GetNewQsos: {
        if (request.parts.size() != 2)
            return;
        // A catch-up from an empty log reads every QSO of this station: read
        // on the queue where the window gives a reader for it.
        if (auto reader = contest ? contest->newQsosReader() : nullptr) {
            // The peer's name is taken now, while the request is being handled. The status line
            // waits until the reader has run, because only then is the number of QSOs known. The
            // reader is called inside the job, away from the thread that obtained it.
            answer(id, [this, reader, date = request.parts[1], peer = peerName(id), station = m_station] {
                const C_QsoList qsos = reader(date);
                status(QStringLiteral("Sending new QSOs to %1 (%2)").arg(peer).arg(qsos.size()));
                return contestQsoDocument(station, QStringLiteral("ContestRecentLoggedQsos"), qsos, true);
            });
            return;
        }
        // Without a reader the window is asked directly, before the job is queued. With no window
        // the list is empty and the answer becomes NIL.
        const C_QsoList qsos = contest ? contest->getNewQsosFrom(request.parts[1]) : C_QsoList();
        status(QStringLiteral("Sending new QSOs to %1 (%2)").arg(peerName(id)).arg(qsos.size()));
        answer(id, [qsos, station = m_station] {
            return contestQsoDocument(station, QStringLiteral("ContestRecentLoggedQsos"), qsos, true);
        });
        return;
    }
    case protocol::RequestKind::GetBlockedSNs:
        sendBlockedSnToSocket(id);
        status(QStringLiteral("Blocked S/N sent"));
        return;
    default:
        return;  // logbook requests belong to the logbook server
    }
}

void C_TcpServer::sendBlockedSnToSocket(quint64 id)
{
    ContestNetworkTarget *contest = window();
    const std::optional<QList<qint64>> blocked = contest ? contest->getAllBlockedSerialNumbers() : std::nullopt;
    // No value, or no window, means no answer at all. An empty list is different: it goes on and
    // gives an answer of zero bytes.
    if (!blocked)
        return;
    QList<qint64> numbers = *blocked;
    std::sort(numbers.begin(), numbers.end());
    // std::unique() drops only equal neighbours, so the sort has to come first. For example 7, 3,
    // 7 becomes 3, 7 and gives two documents.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    // Each number is a document of its own.
    answer(id, [numbers, station = m_station] {
        QByteArray bytes;
        for (qint64 n : numbers)
            bytes += contestNumberDocument(station, QStringLiteral("BlockedSN"), n);
        return bytes;
    });
}

void C_TcpServer::postLoggedQso(const C_QsoClass &qso)
{
    // The single QSO is wrapped in a list to share the document builder. Passing false means that
    // a QSO that cannot be archived gives an empty result and not a NIL message.
    pushToAll([qso, station = m_station] { return contestQsoDocument(station, QStringLiteral("ContestQsoLogged"), {qso}, false); });
}

void C_TcpServer::postDeletedQsos(const C_QsoList &qsos)
{
    // All deleted QSOs travel in one document, and those that fail to archive are left out of it.
    pushToAll([qsos, station = m_station] {
        return contestQsoDocument(station, QStringLiteral("ContestQsosDeleted"), qsos, false);
    });
}

void C_TcpServer::postQsoHasChangedOld(const C_QsoClass &oldQso, const C_QsoClass &newQso)
{
    // Both versions are encoded before any XML is built, since the receiver gets old and new in
    // one element. A null string from encodePayload() marks a failure, and either one gives up the
    // whole message.
    pushToAll([oldQso, newQso, station = m_station] {
        QString error1, error2;
        const QString before = protocol::encodePayload(oldQso, &error1);
        const QString after = protocol::encodePayload(newQso, &error2);
        // Half an edit is worse than none.
        if (before.isNull() || after.isNull()) {
            qWarning("%s oder %s", qPrintable(error1), qPrintable(error2));
            return QByteArray();
        }
        XmlElement message(QStringLiteral("ContestQsoEdited"));
        message.add(QStringLiteral("QSO_Data_Old"), before);
        message.add(QStringLiteral("QSO_Data_New"), after);
        XmlElement root = contestServerRoot(station);
        root.add(message);
        return protocol::frameDocument(root);
    });
}

void C_TcpServer::blockSerialNumber(qint64 number)
{
    pushToAll([number, station = m_station] { return contestNumberDocument(station, QStringLiteral("BlockedSN"), number); });
}

void C_TcpServer::freeSerialNumber(qint64 number)
{
    pushToAll([number, station = m_station] { return contestNumberDocument(station, QStringLiteral("FreeSN"), number); });
}

} // namespace tvk::network
