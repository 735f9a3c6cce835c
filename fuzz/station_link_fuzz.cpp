// Bytes from another station over the multi-station link: as requests a
// server reads (cut at arbitrary read boundaries, the contest requests with
// their date parts), and as the document stream a logbook or contest client
// reads, down to the QSO payloads inside the documents. A contest link also
// hands what it decodes to a contest window, and the input is made into
// contest documents with well-formed QSO payloads carrying its bytes.
#include <cstddef>
#include <cstdint>

#include <QTimeZone>

#include "contest/store/C_QsoClass.h"
#include "logbook/QsoClass.h"
#include "logbook/LogModel.h"
#include "network/MultiStationProtocol.h"
#include "network/ContestNetworkTarget.h"
#include "network/NetStationClass.h"

using namespace tvk::network;

namespace {

void decodePayloads(const XmlElement &e)
{
    for (const auto &c : e.children) {
        if (c.name.startsWith(QLatin1String("QSO_Data"))) {
            (void)protocol::decodePayload<tvk::logbook::QsoClass>(c.text);
            (void)protocol::decodePayload<tvk::contest::C_QsoClass>(c.text);
        }
        decodePayloads(c);
    }
}

// What a server takes from a request: its kind and, for the contest ones, the date texts.
void readStationRequest(const QString &text)
{
    const auto request = protocol::parseRequest(text);
    if (!request)
        return;
    if (request->kind == protocol::RequestKind::GetUpdates && request->parts.size() == 3)
        (void)(request->parts[1].size() + request->parts[2].size());
    if (request->kind == protocol::RequestKind::GetNewQsos && request->parts.size() == 2)
        (void)request->parts[1].size();
}

// A contest window that looks at every field the link hands it.
struct StationLinkContestWindow : ContestNetworkTarget {
    qsizetype seen = 0;
    void look(const tvk::contest::C_QsoClass &q)
    {
        seen += q.callsign.size() + q.band.size() + q.station.size() + q.numAllRx.size() + (q.dateTime.isValid() ? 1 : 0);
    }
    std::optional<QString> getDateOfLastUpdateForStn(const QString &s) override { return s.left(19); }
    std::optional<QString> getDateOfLastLoggedQso() override { return QString(); }
    std::optional<QString> getDateOfLastQsoForStn(const QString &s) override
    {
        if (s.size() % 3 == 0)
            return std::nullopt;  // as a log that cannot be read
        return s.left(19);
    }
    bool saveImportedQsos(const QList<tvk::contest::C_QsoClass> &qsos, const QString &from) override
    {
        for (const auto &q : qsos)
            look(q);
        seen += from.size();
        return qsos.size() % 2 == 0;
    }
    bool updateQsoFromHistory(const tvk::contest::C_QsoClass &o, const tvk::contest::C_QsoClass &n, const QString &) override
    {
        look(o);
        look(n);
        return o.callsign.size() % 2 == 0;  // some rows fail, as a full disk would
    }
    bool deleteQsoFromHistory(const tvk::contest::C_QsoClass &o, const QString &) override
    {
        look(o);
        return true;
    }
    void updateStatsAfterHistoryChanges(const QString &last, const QString &from) override { seen += last.size() + from.size(); }
    bool deleteContestQsosFromNet(const QString &, const QList<tvk::contest::C_QsoClass> &qsos) override
    {
        for (const auto &q : qsos)
            look(q);
        return !qsos.isEmpty();
    }
    bool changeContestQsoFromNet(const QString &, const tvk::contest::C_QsoClass &o, const tvk::contest::C_QsoClass &n) override
    {
        look(o);
        look(n);
        return o.callsign.size() % 2 == 0;
    }
    void blockSerialNumber_2(qint64 n) override { seen += n & 1; }
    void freeSerialNumber_2(qint64 n) override { seen += n & 1; }
    QList<tvk::contest::HistoryRow> getUpdatesFrom(const QString &, const QString &) override { return {}; }
    QList<tvk::contest::C_QsoClass> getNewQsosFrom(const QString &) override { return {}; }
    std::optional<QList<qint64>> getAllBlockedSerialNumbers() override { return std::nullopt; }
};

// The input as the contest documents a peer's server sends, each with QSO payloads built from it.
QByteArray stationLinkContestDocuments(const QByteArray &input)
{
    tvk::contest::C_QsoClass q;
    const QString text = QString::fromUtf8(input);
    q.callsign = text.left(12);
    q.band = text.mid(12, 5);
    q.station = text.mid(17);
    q.numAllRx = text.right(8);
    qint64 secs = 0;
    for (char c : input.left(8))
        secs = secs * 131 + static_cast<unsigned char>(c);
    q.dateTime = QDateTime::fromSecsSinceEpoch(secs % 4102444800LL, QTimeZone::utc());
    tvk::contest::C_QsoClass after = q;
    after.band = text.right(4);
    const QString before = protocol::encodePayload(q), edited = protocol::encodePayload(after);
    XmlElement root = protocol::documentRoot(QStringLiteral("Tavrikon 1.2"), text.left(20));
    XmlElement logged(QStringLiteral("ContestQsoLogged"));
    logged.add(QStringLiteral("QSO_Data"), before);
    root.add(logged);
    XmlElement edit(QStringLiteral("ContestQsoEdited"));
    edit.add(QStringLiteral("QSO_Data_Old"), before);
    edit.add(QStringLiteral("QSO_Data_New"), edited);
    root.add(edit);
    XmlElement gone(QStringLiteral("ContestQsosDeleted"));
    gone.add(QStringLiteral("QSO_Data"), edited);
    gone.add(QStringLiteral("QSO_Data"), text);  // not a payload at all
    root.add(gone);
    for (int i = 0; i < 3; ++i) {
        XmlElement h(QStringLiteral("ContestQsosUpdateHistory"));
        h.add(QStringLiteral("QSO_Update_Date"), text.mid(i * 4, 19));
        h.add(QStringLiteral("QSO_Data_Old"), i == 1 ? text : before);
        h.add(QStringLiteral("QSO_Data_New"), i == 2 ? QString() : edited);
        root.add(h);
    }
    XmlElement recent(QStringLiteral("ContestRecentLoggedQsos"));
    recent.add(QStringLiteral("QSO_Data"), edited);
    root.add(recent);
    root.add(QStringLiteral("BlockedSN"), text.left(6));
    root.add(QStringLiteral("FreeSN"), QString::number(secs));
    return protocol::frameDocument(root);
}

const QString &paddingText()
{
    static const QString text(1800, QLatin1Char('A'));
    return text;
}

// The small document's element against the large one's, less the padding
// payloads; an element that had children in the large one drops its text
// (the payloads beside a text make it an element of children).
bool sameLessPadding(const XmlElement &few, const XmlElement &many)
{
    if (few.name != many.name)
        return false;
    if (many.children.isEmpty())
        return few.children.isEmpty() && few.text == many.text;
    qsizetype k = 0;
    for (const XmlElement &c : many.children) {
        if (c.name == QLatin1String("QSO_Data") && c.children.isEmpty() && c.text == paddingText())
            continue;
        if (k >= few.children.size() || !sameLessPadding(few.children[k++], c))
            return false;
    }
    return k == few.children.size();
}

// The input amid a catch-up's payloads, a document large enough to be read
// in parts, reads as the input in a small document, read whole: taken or
// refused alike, and the same tree less the payloads where taken.
void readInPartsAsWhole(const QByteArray &input)
{
    static const QByteArray payloads = [] {
        QByteArray out;
        for (int i = 0; i < 600; ++i)
            out += "<QSO_Data>" + paddingText().toLatin1() + "</QSO_Data>\n";
        return out;
    }();
    const QByteArray head = "<Tavrikon><StationName>tent</StationName><ContestRecentLoggedQsos>";
    const QByteArray tail = "</ContestRecentLoggedQsos></Tavrikon>";
    const auto small = protocol::parseDocument(head + input + tail);
    const auto large = protocol::parseDocument(head + payloads + input + payloads + tail);
    if (small.has_value() != large.has_value())
        __builtin_trap();
    if (small && !sameLessPadding(*small, *large))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The first byte chooses how the stream is cut into reads.
    const qsizetype step = input.isEmpty() ? 1 : 1 + static_cast<unsigned char>(input.at(0)) % 64;

    protocol::RequestScanner scanner(4096);
    for (qsizetype i = 0; i < input.size(); i += step) {
        for (const QString &r : scanner.feed(input.mid(i, step)))
            readStationRequest(r);
        // A pause after reads that begin with an odd byte.
        if (input.at(i) & 1)
            for (const QString &r : scanner.flush())
                readStationRequest(r);
    }
    for (const QString &r : scanner.flush())
        readStationRequest(r);

    protocol::DocumentSplitter splitter(1 << 20);
    QList<QByteArray> docs;
    for (qsizetype i = 0; i < input.size(); i += step)
        docs += splitter.feed(input.mid(i, step));
    docs += input;  // the whole input as one document too
    for (const QByteArray &d : docs)
        if (auto root = protocol::parseDocument(d))
            decodePayloads(*root);
    (void)protocol::bytesFromBase64Text(QString::fromUtf8(input));
    readInPartsAsWhole(input);

    // The same reads through a peer link; its logbook is a file that cannot be opened.
    NetStationClass::services().openLogbook = [] {
        return std::make_unique<tvk::logbook::LogModel>(QStringLiteral("/nonexistent-folder/fuzz.tavl"));
    };
    NetStationClass link;
    link.stationName = QStringLiteral("garage");
    for (qsizetype i = 0; i < input.size(); i += step)
        link.handleReceived(input.mid(i, step));
    // And through a contest station's link, without a contest window.
    NetStationClass contestLink;
    contestLink.stationName = QStringLiteral("tent");
    contestLink.isContest = true;
    for (qsizetype i = 0; i < input.size(); i += step)
        contestLink.handleReceived(input.mid(i, step));
    // And with a contest window, also fed the input as contest documents.
    StationLinkContestWindow window;
    NetStationClass windowLink;
    windowLink.stationName = QStringLiteral("tent");
    windowLink.isContest = true;
    windowLink.contestTarget = [&window]() -> ContestNetworkTarget * { return &window; };
    const QByteArray documents = stationLinkContestDocuments(input);
    for (const QByteArray &bytes : {input, documents})
        for (qsizetype i = 0; i < bytes.size(); i += step)
            windowLink.handleReceived(bytes.mid(i, step));
    return 0;
}
