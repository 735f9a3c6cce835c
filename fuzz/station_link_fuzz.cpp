// Bytes from another station over the multi-station link: as requests a
// server reads (cut at arbitrary read boundaries, the contest requests with
// their date parts), and as the document stream a logbook or contest client
// reads, down to the QSO payloads inside the documents.
#include <cstddef>
#include <cstdint>

#include "contest/store/C_QsoClass.h"
#include "logbook/QsoClass.h"
#include "logbook/LogModel.h"
#include "network/MultiStationProtocol.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The first byte chooses how the stream is cut into reads.
    const qsizetype step = input.isEmpty() ? 1 : 1 + static_cast<unsigned char>(input.at(0)) % 64;

    protocol::RequestScanner scanner(4096);
    for (qsizetype i = 0; i < input.size(); i += step)
        for (const QString &r : scanner.feed(input.mid(i, step)))
            readStationRequest(r);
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
    return 0;
}
