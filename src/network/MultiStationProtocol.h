#pragma once
// The link between stations that keep their logbooks and contest logs in
// step: requests a client writes (plain text, no terminator), the XML
// documents a server writes (root "Tavrikon", each followed by the
// delimiter), and the QSO payload inside them (a keyed archive as Base64).
// Shared by the logbook server, the contest server and the peer client.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "common/Base64Text.h"
#include "logbook/DateTVK.h"
#include "network/XmlTree.h"
#include "platform/KeyedArchive.h"
#include "platform/LargeLists.h"

namespace tvk::network::protocol {

inline constexpr char kBoundary[] = "B0UnDary_73";
inline constexpr char kPing[] = "Ping";
inline const QString kGetLatestQsos = QStringLiteral("GetLatestQsos*");
inline const QString kGetUpdates = QStringLiteral("GetUpdates*");
inline const QString kGetNewQsos = QStringLiteral("GetNewQsos*");
inline const QString kGetBlockedSNs = QStringLiteral("GetBlockedSNs");

enum class RequestKind { Ping, GetLatestQsos, GetUpdates, GetNewQsos, GetBlockedSNs };

struct Request {
    RequestKind kind = RequestKind::Ping;
    QStringList parts;  // the text split at every "*" (empty for Ping)
};

// Reads one request text; nothing for a text no server knows.
std::optional<Request> parseRequest(const QString &text);

// The request texts a client writes.
QString getLatestQsosRequest(const QString &date);
QString getUpdatesRequest(const QString &date1, const QString &date2);
QString getNewQsosRequest(const QString &date);

// Cuts the byte stream of one connection into request texts. Requests carry
// no terminator, so TCP may deliver two in one read or one over two reads:
// the stream is cut where a request word begins, and a request that may still
// be arriving is held until more bytes come or flush() is called.
class RequestScanner {
public:
    explicit RequestScanner(qsizetype maxPending = 64 * 1024) : m_max(maxPending) {}
    // The requests completed by these bytes, in order.
    QStringList feed(const QByteArray &bytes);
    // Bytes held back because they may be the start of a request.
    bool hasPending() const { return !m_buffer.isEmpty(); }
    // A quiet pause: what is held is taken as complete when it came in one
    // read (a station writes each request at once, an empty date included).
    // A request word cut short, a date begun but unfinished, or a request
    // that came in pieces and can still grow stays until it is whole or the
    // next request begins.
    QStringList flush();
    // Set when more than maxPending bytes arrived without forming requests; they were dropped.
    bool overflowed() const { return m_overflowed; }
    // Bytes of a document still arriving.
    qsizetype arrivingBytes() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    qsizetype m_max;
    bool m_overflowed = false;
    bool m_heldInPieces = false;  // the held bytes came in more than one read
};

// Cuts the byte stream from a server into documents at the delimiter. A
// "Ping" echo may sit before a document in the same read; it is taken off.
class DocumentSplitter {
public:
    explicit DocumentSplitter(qsizetype maxDocument = 256 * 1024 * 1024) : m_max(maxDocument) {}
    QList<QByteArray> feed(const QByteArray &bytes);
    // Counts the "Ping" echoes seen so far.
    int pingsSeen() const { return m_pings; }
    bool overflowed() const { return m_overflowed; }
    // Bytes of a document still arriving.
    qsizetype arrivingBytes() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    qsizetype m_max;
    // Where the search for the delimiter goes on: a large document arrives
    // in many reads, and each read must not search it again from its start.
    qsizetype m_searchFrom = 0;
    int m_pings = 0;
    bool m_overflowed = false;
};

// Root "Tavrikon" with AppVersion and StationName; message elements follow.
XmlElement documentRoot(const QString &appVersion, const QString &stationName);
// The document as written on the link: XML text followed by the delimiter.
QByteArray frameDocument(const XmlElement &root);
// A received document (without the delimiter); nothing unless its root is "Tavrikon".
std::optional<XmlElement> parseDocument(const QByteArray &document, QString *error = nullptr);

// Base64 of the bytes, 64 characters a line, lines ended by CR LF, none after the last.
QString base64Lines(const QByteArray &data);
// Bytes of Base64 text; characters outside the alphabet are ignored. Nothing when it does not decode.
using common::bytesFromBase64Text;

// One record as the payload of a QSO_Data element; a null text when it cannot be archived.
QString encodePayload(const platform::Archivable &record, QString *error = nullptr);
// Appends a QSO_Data element with the record to message; a record that cannot
// be archived is left out with a log line, and false is returned.
bool addPayload(XmlElement &message, const platform::Archivable &record);
// Appends a QSO_Data element for each record, in order, as addPayload does;
// the records are archived side by side on all cores (a catch-up sends
// thousands). Returns how many were added.
qsizetype addPayloads(XmlElement &message, const std::vector<const platform::Archivable *> &records);

// The record of a payload, unarchived allowing only its own class.
template <class T>
std::optional<T> decodePayload(const QString &text, QString *error = nullptr)
{
    const auto bytes = bytesFromBase64Text(text);
    if (!bytes) {
        if (error)
            *error = QStringLiteral("the payload is not Base64 text");
        return std::nullopt;
    }
    auto record = platform::unarchiveObject<T>(*bytes, error);
    if (!record && error && error->isEmpty())
        *error = QStringLiteral("the payload does not hold a %1").arg(T::archiveClass());
    return record;
}

// decodePayload for many texts, side by side on all cores; results and
// errors in the order of the texts.
template <class T>
std::vector<std::optional<T>> decodePayloads(const std::vector<const QString *> &texts, std::vector<QString> &errors)
{
    std::vector<std::optional<T>> out(texts.size());
    errors.assign(texts.size(), QString());
    platform::inSlices(qsizetype(texts.size()), 256, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            out[size_t(i)] = decodePayload<T>(*texts[size_t(i)], &errors[size_t(i)]);
    });
    return out;
}

} // namespace tvk::network::protocol
