/*
 * The tests pin down the protocol between stations: requests are plain words with dates after
 * asterisks, documents are XML followed by a delimiter, and records travel inside them as Base64
 * payloads. They follow the bytes upwards: a scanner or splitter cuts reads into requests or
 * documents, the parser makes a tree of elements, and the payload functions turn element texts
 * back into records. Scanner and splitter keep unfinished input between calls, so table cases
 * start with a new one. The tests with large inputs take small ones as their measure, and their
 * counts and indexes depend on how the input was built.
 */
#include <gtest/gtest.h>

#include "logbook/LogbookTestSupport.h"
#include "logbook/PairClass.h"
#include "network/MultiStationProtocol.h"
#include "network/XmlTree.h"
#include "NetworkTestSupport.h"

using namespace tvk;
using namespace tvk::network;
using namespace tvk::network::protocol;

TEST(MultiStationProtocol, RequestsAreKnownByTheirWholeTextOrBeginning)
{
    // parts counts the pieces between asterisks with the request word as the first, so
    // "GetLatestQsos*a*b" has 3, and a trailing asterisk adds an empty one. Ping has none at all.
    // In rows without a kind the number is not looked at.
    struct Case {
        QString text;
        std::optional<RequestKind> kind;
        int parts;
    } cases[] = {
        {"Ping", RequestKind::Ping, 0},
        {"PingPing", std::nullopt, 0},
        {"Ping ", std::nullopt, 0},
        {"GetLatestQsos*2024-05-01 12:00:00", RequestKind::GetLatestQsos, 2},
        {"GetLatestQsos*a*b", RequestKind::GetLatestQsos, 3},
        {"GetUpdates*2024-05-01 12:00:00*", RequestKind::GetUpdates, 3},
        {"GetNewQsos*", RequestKind::GetNewQsos, 2},
        {"GetBlockedSNs", RequestKind::GetBlockedSNs, 1},
        {"getlatestqsos*2024-05-01 12:00:00", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.text));
        const auto r = parseRequest(c.text);
        // Has to stop the test on a mismatch, because *c.kind below may only be read when a kind
        // is expected.
        ASSERT_EQ(r.has_value(), c.kind.has_value());
        if (r) {
            EXPECT_EQ(r->kind, *c.kind);
            EXPECT_EQ(r->parts.size(), c.parts);
        }
    }
    EXPECT_EQ(getLatestQsosRequest("2024-05-01 12:00:00"), "GetLatestQsos*2024-05-01 12:00:00");
    // An empty first date keeps its place, which leaves two asterisks side by side; without it the
    // second date would be read as the first.
    EXPECT_EQ(getUpdatesRequest("", "2024-05-01 12:00:00"), "GetUpdates**2024-05-01 12:00:00");
}

// TCP may join two writes of a client in one read or cut one write over two reads.
TEST(MultiStationProtocol, RequestScannerCutsTheStreamIntoRequests)
{
    // now is compared with what feed returned, flushed with what flush adds. "GetUpdates*" shows
    // the difference: it needs a second asterisk before its end can be known, so feed holds it
    // back and only the pause releases it.
    struct Case {
        const char *what;
        QList<QByteArray> reads;
        QStringList now;      // complete after the reads
        QStringList flushed;  // taken at the pause that follows
    } cases[] = {
        {"one ping", {"Ping"}, {"Ping"}, {}},
        {"two pings in one read", {"PingPing"}, {"Ping", "Ping"}, {}},
        {"ping then request", {"PingGetLatestQsos*2024-05-01 12:00:00"}, {"Ping", "GetLatestQsos*2024-05-01 12:00:00"}, {}},
        {"request over two reads", {"GetLatestQ", "sos*2024-05-01 12:00:00"}, {"GetLatestQsos*2024-05-01 12:00:00"}, {}},
        {"date over two reads", {"GetLatestQsos*2024-05", "-01 12:00:00"}, {"GetLatestQsos*2024-05-01 12:00:00"}, {}},
        {"ping cut in the middle", {"PingPi", "ng"}, {"Ping", "Ping"}, {}},
        {"ping cut after its first byte", {"PingP", "ing"}, {"Ping", "Ping"}, {}},
        // An empty date written at once is the request of an empty log: not held.
        {"no date at all", {"GetLatestQsos*"}, {"GetLatestQsos*"}, {}},
        {"contest QSOs from the start", {"GetNewQsos*"}, {"GetNewQsos*"}, {}},
        {"contest updates with an empty newest date", {"GetUpdates*2024-05-01 12:00:00*"},
         {"GetUpdates*2024-05-01 12:00:00*"}, {}},
        {"contest updates, first date still to come", {"GetUpdates*"}, {}, {"GetUpdates*"}},
        {"not a date", {"GetLatestQsos*(null)"}, {"GetLatestQsos*(null)"}, {}},
        {"contest updates with empty dates", {"GetUpdates**"}, {"GetUpdates**"}, {}},
        {"garbage before a request", {"xyzPing"}, {"Ping"}, {}},
        {"only garbage", {"hello world"}, {}, {}},
        {"ping followed by garbage is no ping", {"Pingx"}, {"Pingx"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RequestScanner scanner;
        QStringList got;
        for (const auto &r : c.reads)
            got += scanner.feed(r);
        EXPECT_EQ(got, c.now);
        EXPECT_EQ(scanner.flush(), c.flushed);
        // Nothing may stay behind after the pause, not even from "hello world", or it would be put
        // in front of the next request.
        EXPECT_FALSE(scanner.hasPending());
    }
}

// A request written at once is taken at the pause as it stands; one that
// came in pieces and can still grow waits for the rest over any pause.
TEST(MultiStationProtocol, RequestScannerKeepsARequestArrivingInPieces)
{
    // taken joins the results of feed and flush, so a case does not say which of them delivered a
    // request, only that it came once, in order and whole.
    struct Case {
        const char *what;
        QList<QByteArray> pieces;  // each followed by a pause
        QStringList taken;
        bool stillHeld;
    } cases[] = {
        {"date in pieces", {"GetLatestQsos*20", "24-05-", "01 12:00:00"}, {"GetLatestQsos*2024-05-01 12:00:00"}, false},
        {"word in pieces", {"GetLat", "estQsos*2024-05-01 12:00:00"}, {"GetLatestQsos*2024-05-01 12:00:00"}, false},
        {"contest dates in pieces",
         {"GetUpdates*2024-05-01 12:00:00*2024", "-05-01 13:00:00"},
         {"GetUpdates*2024-05-01 12:00:00*2024-05-01 13:00:00"},
         false},
        {"the rest never comes", {"GetNewQsos*20", "24"}, {}, true},
        {"an empty date in pieces waits for a date", {"GetNewQ", "sos*"}, {}, true},
        {"a date without time waits", {"GetLatestQsos*2024-05-01"}, {}, true},
        {"the next request ends a held one", {"GetLatestQ", "sos*2024-05-01", "Ping"}, {"GetLatestQsos*2024-05-01", "Ping"}, false},
        {"a word cut short waits", {"GetBlockedS", "Ns"}, {"GetBlockedSNs"}, false},
        {"a contest request written at once is taken as it stands", {"GetUpdates*2024-05-01 12:00:00"},
         {"GetUpdates*2024-05-01 12:00:00"}, false},
        {"junk after a piece ends it", {"GetLatestQsos*20", "xx"}, {"GetLatestQsos*20xx"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RequestScanner scanner;
        QStringList got;
        for (const auto &piece : c.pieces) {
            got += scanner.feed(piece);
            // The pause comes after every piece, also where a request is half there: after
            // "GetLatestQsos*20" flush must return nothing, or the date would be lost to the
            // request.
            got += scanner.flush();
        }
        EXPECT_EQ(got, c.taken);
        // Tells a request still waiting for its rest from one that was dropped; both leave taken
        // empty.
        EXPECT_EQ(scanner.hasPending(), c.stillHeld);
    }
}

// A 'G' can begin a request word, so these bytes cannot be dismissed at sight the way other
// garbage can. 2000 of them pass the limit of 1024, and the scanner must still understand the Ping
// that follows.
TEST(MultiStationProtocol, RequestScannerDropsAFloodWithoutRequests)
{
    RequestScanner scanner(1024);
    EXPECT_TRUE(scanner.feed("GetLatestQsos*2024-05-01 12:00:00").size() == 1);
    scanner.feed(QByteArray(2000, 'G'));
    EXPECT_TRUE(scanner.overflowed());
    EXPECT_EQ(scanner.feed("Ping"), QStringList({"Ping"}));
}

TEST(MultiStationProtocol, DocumentSplitterCutsAtTheDelimiter)
{
    // The framed text ends with the 11 bytes of the delimiter. The cases count from that end:
    // chopped(11) stops after the closing tag and its line break, and left(size - 4) stops after 7
    // bytes of the delimiter.
    const QByteArray a = frameDocument(documentRoot("Tavrikon 1", "A"));
    const QByteArray b = frameDocument(documentRoot("Tavrikon 1", "B"));
    const QByteArray both = a + b;
    // A closing tag is enough to deliver a document, so the delimiter that arrives in a later read
    // must not produce a second, empty one. Ping echoes between documents are counted and kept out
    // of the document's bytes.
    struct Case {
        const char *what;
        QList<QByteArray> reads;
        int docs;
        int pings;
    } cases[] = {
        {"two documents in one read", {both}, 2, 0},
        {"one document over three reads", {a.left(10), a.mid(10, 30), a.mid(40) + b}, 2, 0},
        {"delimiter cut in two", {a.left(a.size() - 4), a.right(4)}, 1, 0},
        {"closing tag before the delimiter's read", {a.chopped(11)}, 1, 0},
        {"delimiter alone after the closing tag", {a.chopped(11), a.right(11)}, 1, 0},
        {"delimiter and the next document after the closing tag", {a.chopped(11), a.right(11) + b}, 2, 0},
        {"ping echo before a document", {"Ping" + a}, 1, 1},
        {"ping echo cut before a document", {"Pi", "ng" + a + "Ping"}, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentSplitter splitter;
        QList<QByteArray> docs;
        for (const auto &r : c.reads)
            docs += splitter.feed(r);
        // The pieces are collected over all reads of the case, so a document may come out of any
        // of them; only the total is fixed.
        ASSERT_EQ(docs.size(), c.docs);
        EXPECT_EQ(splitter.pingsSeen(), c.pings);
        for (const auto &d : docs) {
            const auto root = parseDocument(d);
            ASSERT_TRUE(root);
            EXPECT_EQ(tvk::test::childNames(*root), QStringList({"AppVersion", "StationName"}));
        }
    }
    // A read may end anywhere, inside the delimiter too: two documents each time.
    for (qsizetype cut = 1; cut < both.size(); ++cut) {
        DocumentSplitter splitter;
        QList<QByteArray> docs = splitter.feed(both.left(cut));
        docs += splitter.feed(both.mid(cut));
        ASSERT_EQ(docs.size(), 2) << "cut after byte " << cut;
        for (const auto &d : docs)
            ASSERT_TRUE(parseDocument(d)) << "cut after byte " << cut;
    }
    // 200 bytes without a delimiter or closing tag exceed the limit of 100; input that never ends
    // a document must not be collected without bound.
    DocumentSplitter small(100);
    small.feed(QByteArray(200, 'x'));
    EXPECT_TRUE(small.overflowed());
}

// What a document holds while it waits to be parsed is about its own size
// when a read brings thousands of small ones; a large one read in many
// pieces comes whole, and the start of the next one is kept for it.
TEST(MultiStationProtocol, DocumentSplitterHoldsAboutWhatTheDocumentsAre)
{
    const QByteArray a = frameDocument(documentRoot("Tavrikon 1", "A"));
    QByteArray many;
    for (int i = 0; i < 5000; ++i)
        many += a;
    DocumentSplitter splitter;
    const QList<QByteArray> small = splitter.feed(many);
    ASSERT_EQ(small.size(), 5000);
    // Sums capacity rather than size, because size would not show reserved room. If each of the
    // 5000 documents kept a buffer as large as the whole read, the sum would be 5000 times the
    // read instead of less than twice.
    qsizetype held = 0;
    for (const QByteArray &d : small)
        held += d.capacity();
    EXPECT_LT(held, 2 * many.size());

    // The texts alone make 40000 * 100 = 4,000,000 bytes, so at 65536 bytes a read the document is
    // spread over more than 60 of them.
    XmlElement big = documentRoot("Tavrikon 1", "B");
    for (int i = 0; i < 40000; ++i)
        big.add(XmlElement("QSO_Data", QString(100, QLatin1Char('q'))));
    const QByteArray large = frameDocument(big);
    const QByteArray next = a.left(a.size() / 2);
    QList<QByteArray> docs;
    for (qsizetype at = 0; at < large.size(); at += 64 * 1024)
        docs += splitter.feed(large.mid(at, 64 * 1024));
    // Half a document completes nothing, so the count below stays at the one large document.
    docs += splitter.feed(next);
    ASSERT_EQ(docs.size(), 1);
    // The delimiter is not part of what is delivered; the - 1 takes off the terminating zero that
    // sizeof counts in the array.
    EXPECT_EQ(docs.first().size(), large.size() - qsizetype(sizeof(kBoundary) - 1));
    // Exactly the half document is waiting: no byte of the large one or of its delimiter is left
    // in front of it.
    EXPECT_EQ(splitter.arrivingBytes(), next.size());
    // Cuts at the same a.size() / 2 as next does, so the halves join without a gap, for an odd
    // size too.
    const QList<QByteArray> rest = splitter.feed(a.mid(a.size() / 2));
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(rest.first(), a.chopped(qsizetype(sizeof(kBoundary) - 1)));
}

TEST(MultiStationProtocol, DocumentsAreTavrikonRootsFollowedByTheDelimiter)
{
    XmlElement root = documentRoot("Tavrikon 3.0", "shack");
    root.add(XmlElement("QsoLogged"));
    const QByteArray framed = frameDocument(root);
    EXPECT_TRUE(framed.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(framed.endsWith("</Tavrikon>\nB0UnDary_73"));
    // Takes off the delimiter only; the line break before it stays and does not disturb the
    // parser.
    const auto back = parseDocument(framed.chopped(11));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->childText("StationName"), "shack");
    ASSERT_NE(back->child("QsoLogged"), nullptr);

    QString error;
    // Well-formed XML, but with another root name: parseDocument refuses it and has to give a
    // reason.
    EXPECT_FALSE(parseDocument("<Other><AppVersion/></Other>", &error));
    EXPECT_FALSE(error.isEmpty());
}

namespace {

// Names, texts and children, all the way down.
bool sameTree(const XmlElement &a, const XmlElement &b)
{
    if (a.name != b.name || a.text != b.text || a.children.size() != b.children.size())
        return false;
    // The child counts were found equal above, so the index is valid in both lists.
    for (qsizetype i = 0; i < a.children.size(); ++i)
        if (!sameTree(a.children[i], b.children[i]))
            return false;
    return true;
}

// A catch-up's shape: a message of some thousand QSO payloads (over a
// megabyte, so it is read in parts), `odd` in the middle of them; or, with
// atRoot, the payloads straight under the root.
QByteArray largeDocument(const QByteArray &odd, bool atRoot = false, const QByteArray &declaration =
                                                                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
{
    QByteArray body;
    // One payload line is 626 bytes (14 + 600 + 12), and 2000 of them make 1,252,000, above the
    // 1,048,576 that the test asserts. Shorter payloads or fewer of them could bring the document
    // below that size.
    const QByteArray payload = "    <QSO_Data>" + QByteArray(600, 'A') + "</QSO_Data>\n";
    for (int i = 0; i < 2000; ++i) {
        body += payload;
        // Inserted after payload 1000, thus behind 1001 payloads: an element put here has index
        // 1001 in the message, or 1002 under the root, where StationName comes first.
        if (i == 1000)
            body += odd;
    }
    if (atRoot)
        return declaration + "<Tavrikon>\n<StationName>shack</StationName>\n" + body + "</Tavrikon>\n";
    return declaration + "<Tavrikon>\n<StationName>shack</StationName>\n<ContestRecentLoggedQsos>\n" + body
           + "</ContestRecentLoggedQsos>\n</Tavrikon>\n";
}

} // namespace

// A message of thousands of records is written on several threads: the
// text is, byte for byte, what one writer gives for its parts in turn.
TEST(MultiStationProtocol, ALargeMessageIsWrittenAsOneWriterWritesIt)
{
    // The text mixes a line break, characters that need escaping, and characters of two and four
    // bytes in UTF-8. Every seventh record has a child instead of text, so both forms of an
    // element occur.
    auto record = [](int i) {
        XmlElement e(QStringLiteral("QSO_Data"), QStringLiteral("line %1\r\nA&B <c> \u00e4 \U0001F600").arg(i));
        if (i % 7 == 0) {
            e.text.clear();
            e.add(XmlElement(QStringLiteral("Old"), QString::number(i)));
        }
        return e;
    };
    // The message's lines between its own opening and closing tags.
    auto inner = [](const QByteArray &doc) {
        QList<QByteArray> lines = doc.split('\n');
        // Drops three lines at the front (declaration, root, message) and three at the back: the
        // two closing tags and the empty piece that split gives after the last line break. Line
        // breaks inside a record do no harm, as join puts them back.
        return lines.mid(3, lines.size() - 6).join('\n') + '\n';
    };
    auto document = [&](int from, int to) {
        XmlElement root(QStringLiteral("Tavrikon"));
        XmlElement message(QStringLiteral("ContestRecentLoggedQsos"));
        for (int i = from; i < to; ++i)
            message.add(record(i));
        root.add(message);
        return serializeXml(root);
    };
    const QByteArray large = document(0, 3000);
    QByteArray inTurn;
    // The parts continue the numbering, 0 to 499, 500 to 999 and so on, so their joined lines have
    // to match the large text. A record lost, doubled or moved where two writers meet would show
    // here.
    for (int from = 0; from < 3000; from += 500)  // each part small enough for one writer
        inTurn += inner(document(from, from + 500));
    EXPECT_EQ(inner(large), inTurn);
    EXPECT_TRUE(large.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tavrikon>\n    <ContestRecentLoggedQsos>\n"));
    EXPECT_TRUE(large.endsWith("    </ContestRecentLoggedQsos>\n</Tavrikon>\n"));
}

// A large document is read on several threads; what it gives, and what it
// refuses with which reason, is what one reader over the whole gives.
TEST(MultiStationProtocol, LargeDocumentsReadInPartsAsOneReaderReadsThem)
{
    // Markup a cut could fall into: each is read as the small document reads it.
    const QByteArray odd[] = {
        "<QSO_Data>a &lt;b&gt; &amp; c &#x263A;</QSO_Data>",
        "<!-- a comment with <QSO_Data> and > inside -->",
        "<QSO_Data><![CDATA[ <not a tag> ]]></QSO_Data>",
        "<QSO_Data kind=\"a>b\" other='c/>'>x</QSO_Data>",
        "<QSO_Data/>",
        "<?pi with <QSO_Data> ?>",
        "loose text between elements",
        "<Pair><Old>1</Old><New>2</New></Pair>",
    };
    for (const QByteArray &o : odd) {
        SCOPED_TRACE(o.constData());
        for (const bool atRoot : {false, true}) {
            const QByteArray large = largeDocument(o, atRoot);
            ASSERT_GT(large.size(), 1 << 20);
            const auto whole = parseDocument(large);
            ASSERT_TRUE(whole);
            // Without atRoot, child 0 of the root is StationName and child 1 the message.
            const XmlElement &message = atRoot ? *whole : whole->children.at(1);
            // Only an element adds to the 2000 payloads; a comment, a processing instruction or
            // loose text does not. "<QSO_Data/>" gives 2001, and under the root 2002 less the one
            // for StationName.
            ASSERT_EQ(message.children.size() - (atRoot ? 1 : 0), 2000 + (o.startsWith("<QSO") || o.startsWith("<Pair")));
            EXPECT_TRUE(message.text.isEmpty());
            // The odd one, as a small document has it.
            const auto small = parseDocument("<Tavrikon><a/>" + o + "<b/></Tavrikon>");
            ASSERT_TRUE(small);
            // The small document has three children just when the odd piece is an element between
            // a and b; otherwise there is nothing to compare.
            if (small->children.size() == 3) {
                EXPECT_TRUE(sameTree(message.children.at(atRoot ? 1002 : 1001), small->children.at(1)));
            }
            // The last payload lies far behind the odd piece, so it shows that reading found its
            // way again after it.
            EXPECT_EQ(message.children.last().text, QString(600, 'A'));
        }
    }
    // The same document in another declared encoding, and with none.
    for (const QByteArray &declaration : {QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"), QByteArray()}) {
        // The byte f6 is an o with umlaut in ISO-8859-1 but cannot stand before an 'l' in UTF-8.
        // The declaration at the front therefore has to hold for the middle of the document as
        // well.
        const auto latin = parseDocument(largeDocument("<QSO_Data>K\xf6ln</QSO_Data>", false, declaration));
        if (declaration.isEmpty()) {
            EXPECT_FALSE(latin);  // not UTF-8
            continue;
        }
        ASSERT_TRUE(latin);
        EXPECT_EQ(latin->children.at(1).children.at(1001).text, QString::fromUtf8("K\xc3\xb6ln"));
    }

    struct Refused {
        const char *what;
        QByteArray document;
        XmlLimits limits;
        QString reason;  // empty: any
    };
    // The document has 2003 elements (root, StationName, message and 2000 payloads), just over the
    // 2000 allowed. maxBytes is set far above its size, so that size is not the reason for
    // refusing it.
    XmlLimits fewElements;
    fewElements.maxBytes = 1 << 30;
    fewElements.maxElements = 2000;
    // Root, message and QSO_Data make a depth of 3, which is allowed; the a inside a QSO_Data is
    // the fourth level.
    XmlLimits shallow = fewElements;
    shallow.maxElements = 1'000'000;
    shallow.maxDepth = 3;
    const Refused refused[] = {
        {"a tag closed by another name", largeDocument("<QSO_Data>x</Other>"), shallow, {}},
        {"an element left open", largeDocument("<QSO_Data>x"), shallow, {}},
        {"an unknown entity", largeDocument("<QSO_Data>&nbsp;</QSO_Data>"), shallow, {}},
        {"a second root", largeDocument("") + "<Tavrikon/>", shallow, {}},
        {"a document type", largeDocument("").replace("<Tavrikon>", "<!DOCTYPE Tavrikon><Tavrikon>"), shallow,
         "document type declarations are not accepted"},
        {"too many elements", largeDocument(""), fewElements, "too many elements"},
        {"nested too deeply", largeDocument("<QSO_Data><a>x</a></QSO_Data>"), shallow, "elements nested too deeply"},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.what);
        QString error;
        // Calls parseXml directly, since the limits differ from case to case.
        EXPECT_FALSE(parseXml(r.document, r.limits, &error));
        EXPECT_FALSE(error.isEmpty());
        if (!r.reason.isEmpty()) {
            EXPECT_EQ(error, r.reason);
        }
    }
}

TEST(MultiStationProtocol, PayloadIsBase64InLinesOf64)
{
    // 100 bytes become 136 characters of Base64: two lines of 64 and one of 8. The break stands
    // between lines only, hence none at the end.
    const QByteArray data(100, '\x01');
    const QString text = base64Lines(data);
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 64);
    EXPECT_EQ(lines[1].size(), 64);
    EXPECT_FALSE(text.endsWith("\r\n"));
    // 48 bytes make 64 characters, the edge where a break could wrongly follow a full line.
    EXPECT_EQ(base64Lines(QByteArray(48, 'a')).indexOf("\r\n"), -1);  // exactly one line
    // Indentation and line breaks around the text are ignored.
    EXPECT_EQ(bytesFromBase64Text("\n      " + QString(text).replace("\r\n", "\n      ") + "\n  "), data);
}

TEST(MultiStationProtocol, QsoPayloadRoundTripsAndOtherRecordsAreRefused)
{
    const logbook::QsoClass qso = test::fullQso("DL1ABC", 3);
    const QString payload = encodePayload(qso);
    ASSERT_FALSE(payload.isEmpty());
    QString error;
    const auto back = decodePayload<logbook::QsoClass>(payload, &error);
    ASSERT_TRUE(back) << qPrintable(error);
    EXPECT_EQ(*back, qso);

    // The first case is a valid archive, but of another class: decoding must check what the record
    // is, not just that it can be read. Each refusal has to come with a reason.
    struct Case {
        const char *what;
        QString text;
    } bad[] = {
        {"other class", encodePayload(logbook::PairClass::initWithValue("v", "k"))},
        {"not base64 at all", "!!!!"},
        {"cut short", payload.left(payload.size() / 2)},
        {"base64 of garbage", QString::fromLatin1(QByteArray("bplist00 garbage garbage").toBase64())},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(decodePayload<logbook::QsoClass>(c.text, &why));
        EXPECT_FALSE(why.isEmpty());
    }
}

// A catch-up archives and unarchives thousands of records side by side: each
// keeps its place, and one that fails is left out (or reported) on its own.
TEST(MultiStationProtocol, ManyPayloadsKeepTheirOrderAndTheirFailures)
{
    std::vector<logbook::QsoClass> qsos;
    for (int i = 0; i < 1000; ++i)
        qsos.push_back(test::fullQso(QStringLiteral("DL%1ABC").arg(i), i));
    qsos[517].note = QStringLiteral("nul") + QChar(0) + QStringLiteral("inside");  // cannot be archived
    // Pointers are taken only after qsos is complete, because a push_back could move the records
    // and leave earlier pointers dangling.
    std::vector<const platform::Archivable *> records;
    for (const auto &q : qsos)
        records.push_back(&q);
    XmlElement message(QStringLiteral("ContestRecentLoggedQsos"));
    EXPECT_EQ(addPayloads(message, records), 999);
    ASSERT_EQ(message.children.size(), 999);

    // These point into the children of message, which must therefore stay unchanged until decoding
    // is done.
    std::vector<const QString *> texts;
    for (const XmlElement &c : message.children) {
        EXPECT_EQ(c.name, QStringLiteral("QSO_Data"));
        texts.push_back(&c.text);
    }
    const QString garbage = QStringLiteral("!!!!");
    // Replaces the text of one record in the middle, while its neighbours stay readable.
    texts[40] = &garbage;
    std::vector<QString> errors;
    const auto back = decodePayloads<logbook::QsoClass>(texts, errors);
    ASSERT_EQ(back.size(), texts.size());
    ASSERT_EQ(errors.size(), texts.size());
    // Results stand at the index of their text, also for the one that fails, and its reason is at
    // the same index in errors.
    for (size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 40) {
            EXPECT_FALSE(back[i]);
            EXPECT_FALSE(errors[i].isEmpty());
            continue;
        }
        ASSERT_TRUE(back[i]) << qPrintable(errors[i]);
        // Record 517 was never added, so later ones moved up by one: result 516 is qsos[516],
        // result 517 is qsos[518], and the last, 998, is qsos[999].
        EXPECT_EQ(*back[i], qsos[i < 517 ? i : i + 1]);
    }
}
