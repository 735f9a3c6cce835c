// The XML-RPC client: request bodies, the response scanner, and calls
// against an HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QPointF>

#include "FakeXmlRpcServer.h"
#include "NetworkTestSupport.h"
#include "network/SimpleXMLRPC.h"

using namespace tvk;
using namespace tvk::network;
using tvk::test::waitUntil;

namespace {

TEST(XmlRpcRequest, bodiesAreOneLineWithTheValueEncodings)
{
    // Every expected body is this head, the params of the row and the closing tag, with no line
    // break between them.
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><methodCall><methodName>m</methodName>");
    const struct {
        QVariant value;
        QString params;
    } cases[] = {
        {QVariant(), "<params></params>"},
        {QVariant(14074000.0), "<params><param><value><double>14074000.000000</double></value></param></params>"},
        {QVariant(1), "<params><param><value><int>1</int></value></param></params>"},
        {QVariant(QStringLiteral("a&b<c>")),
         "<params><param><value><string>a&amp;b&lt;c></string></value></param></params>"},
        {QVariant(QByteArray("RTTY")), "<params><param><value><base64>UlRUWQ==</base64></value></param></params>"},
        {QVariant(QVariantList{1, QStringLiteral("x")}),
         "<params><param><value><array><data><value><int>1</int></value><value><string>x</string></value></data>"
         "</array></value></param></params>"},
        {QVariant(QVariantMap{{QStringLiteral("k&"), 2}}),
         "<params><param><value><struct><member><name>k&amp;</name><value><int>2</int></value></member></struct>"
         "</value></param></params>"},
    };
    // The rows fix details a server may depend on: no value gives an empty params element, a
    // double has six decimals, and only & and < are escaped while > stays as it is. Names of
    // struct members are escaped too, so k& becomes k&amp;.
    for (const auto &c : cases) {
        // Starts as the opposite of what is expected, so a requestBody that leaves the flag alone
        // fails the test.
        bool ok = false;
        const QByteArray body = SimpleXMLRPC::requestBody(QStringLiteral("m"), c.value, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(QString::fromUtf8(body), head + c.params + QStringLiteral("</methodCall>")) << qPrintable(c.params);
    }
    bool ok = true;
    // A point has no XML-RPC form. The body must be empty and the flag must turn from true to
    // false, so that a caller can tell refusal from a request.
    EXPECT_TRUE(SimpleXMLRPC::requestBody(QStringLiteral("m"), QVariant(QPointF(1, 2)), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

XmlRpcParseResult parse(const QString &inner, const QString &declaration = QStringLiteral("<?xml version=\"1.0\"?>"))
{
    // Wraps one value element in a complete successful response, so that the rows below hold only
    // what differs.
    return SimpleXMLRPC::parseResponse(declaration + QStringLiteral("<methodResponse><params><param>") + inner +
                                       QStringLiteral("</param></params></methodResponse>"));
}

TEST(XmlRpcResponse, valuesOfEveryType)
{
    const struct {
        QString inner;
        QVariant expected;
    } cases[] = {
        {"<value><int>42</int></value>", 42},
        {"<value><i4>-7</i4></value>", -7},
        {"<value><boolean>1</boolean></value>", true},
        {"<value><double>14074000.5</double></value>", 14074000.5},
        {"<value><string>USB</string></value>", QStringLiteral("USB")},
        {"<value><string></string></value>", QString()},
        {"<value>FM</value>", QStringLiteral("FM")},
        {"<value></value>", QString()},
        {"<value><string>a &amp; b &lt; &#65;&#x42;</string></value>", QStringLiteral("a & b < AB")},
        {"<value><base64>Q1Eg\nREU=</base64></value>", QByteArray("CQ DE")},
        {"<value><array><data><value>LSB</value><value><string>USB</string></value></data></array></value>",
         QVariantList{QStringLiteral("LSB"), QStringLiteral("USB")}},
        {"<value><array><data></data></array></value>", QVariantList{}},
        {"<value><struct><member><name>a</name><value><int>1</int></value></member>"
         "<member><name>a</name><value><int>2</int></value></member></struct></value>",
         QVariantMap{{QStringLiteral("a"), 2}}},
    };
    // Among the rows, i4 reads like int, a value without a type tag is a string, and a member name
    // given twice keeps the later value, here 2. The line break inside the base64 text is skipped:
    // Q1Eg gives "CQ " and REU= gives "DE". QString treats null and empty as equal, so the empty
    // rows accept either.
    for (const auto &c : cases) {
        const XmlRpcParseResult r = parse(c.inner);
        EXPECT_EQ(r.kind, XmlRpcParseResult::Kind::Params) << qPrintable(c.inner) << qPrintable(r.error.reason);
        EXPECT_EQ(r.value, c.expected) << qPrintable(c.inner);
    }
    // Compared as formatted text, which checks the clock fields as sent and leaves the time zone
    // of the result open.
    const XmlRpcParseResult date = parse("<value><dateTime.iso8601>20260102T03:04:05</dateTime.iso8601></value>");
    EXPECT_EQ(date.value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), "2026-01-02 03:04:05");
}

TEST(XmlRpcResponse, lineBreaksBetweenTagsAndAnyDeclarationAreAccepted)
{
    for (const QString declaration : {"<?xml version=\"1.0\"?>", "<?xml version='1.0'?>",
                                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version='1.0' encoding='utf-8'?>"}) {
        // Puts a line break after the declaration and line breaks with indentation between the
        // tags. The scanner has to skip these, while the text inside the string element must come
        // out as plain "FM".
        const QString text = declaration + QStringLiteral("\r\n<methodResponse>\n  <params>\n    <param>\n      "
                                                          "<value><string>FM</string></value>\n    </param>\n  "
                                                          "</params>\n</methodResponse>\n");
        const XmlRpcParseResult r = SimpleXMLRPC::parseResponse(text);
        EXPECT_EQ(r.kind, XmlRpcParseResult::Kind::Params) << qPrintable(declaration);
        EXPECT_EQ(r.value.toString(), "FM");
        // This check works on the raw bytes, before any decoding, and must accept the same
        // declarations as the scanner.
        EXPECT_TRUE(SimpleXMLRPC::hasXmlDeclaration(text.toUtf8()));
    }
}

TEST(XmlRpcResponse, faultsErrorsAndNothing)
{
    // A fault carries an ordinary struct value. Only the kind tells it from a normal answer, so
    // callers have to look at kind before they use value.
    const XmlRpcParseResult fault = SimpleXMLRPC::parseResponse(
        "<?xml version=\"1.0\"?><methodResponse><fault><value><struct><member><name>faultCode</name><value><int>1"
        "</int></value></member><member><name>faultString</name><value>unknown</value></member></struct></value>"
        "</fault></methodResponse>");
    EXPECT_EQ(fault.kind, XmlRpcParseResult::Kind::Fault);
    EXPECT_EQ(fault.value.toMap().value("faultString").toString(), "unknown");

    const struct {
        QString text;
        QString message;
    } errors[] = {
        {"<html><body>Not found</body></html>", "header wrong"},
        {"<?xml version=\"1.0\"?><methodResponse><params><param><value><int>x</int></value></param></params>"
         "</methodResponse>",
         "no valid value type found"},
        {"<?xml version=\"1.0\"?><methodResponse><params><param><value><int>1</int></param>", "</value> tag expected"},
        {"<?xml version=\"1.0\"?><methodResponse><params><param><value><struct><member><value>", "<name> tag missing"},
        {"<?xml version=\"1.0\"?><methodResponse><params><param><value><dateTime.iso8601>soon</dateTime.iso8601>",
         "wrong date format in xml"},
        {"<?xml version=\"1.0\"?><methodResponse><params><param><value><base64>QQ=Q</base64></value>",
         "no valid value type found"},
        {"<?xml version=\"1.0\"?><response>", "<methodResponse> tag expected"},
    };
    // Most rows stop right behind the spot that is wrong, so the error has to come from that spot
    // and not from a later tag. In the base64 row the padding sign stands before another
    // character, as in QQ=Q, which is refused and not decoded in part.
    for (const auto &e : errors) {
        const XmlRpcParseResult r = SimpleXMLRPC::parseResponse(e.text);
        EXPECT_EQ(r.kind, XmlRpcParseResult::Kind::Error) << qPrintable(e.text);
        EXPECT_EQ(r.error.name, "XMLRPC not well formated!");
        // The reason is the message, then the position, then a fixed ending. Checking both ends
        // pins the wording and leaves the position number free.
        EXPECT_TRUE(r.error.reason.startsWith(e.message + " (at position ")) << qPrintable(r.error.reason);
        EXPECT_TRUE(r.error.reason.endsWith("!ERROR!"));
    }
    // Neither params nor fault: dropped without a word; so is an empty text.
    EXPECT_EQ(SimpleXMLRPC::parseResponse("<?xml version=\"1.0\"?><methodResponse></methodResponse>").kind,
              XmlRpcParseResult::Kind::Nothing);
    EXPECT_EQ(SimpleXMLRPC::parseResponse(QString()).kind, XmlRpcParseResult::Kind::Nothing);
    // Deep nesting stops with an error instead of exhausting the stack.
    QString deep = "<?xml version=\"1.0\"?><methodResponse><params><param>";
    // The tags are left open, so an error is due in any case. What this adds is that 5000 nested
    // arrays, three tags each, must come back as an ordinary result.
    for (int i = 0; i < 5000; ++i)
        deep += "<value><array><data>";
    EXPECT_EQ(SimpleXMLRPC::parseResponse(deep).kind, XmlRpcParseResult::Kind::Error);
}

// Keeps the outcomes apart by callback, while total() counts them together. Tests wait for an
// exact total, so an answer that lands in the wrong callback still ends the wait and then shows up
// in the checks.
struct RecordingXmlRpcDelegate : SimpleXMLRPCDelegate {
    QList<QVariant> finished, faults;
    QList<XmlRpcError> errors;
    void simpleXMLRPCDidFinishWithData(SimpleXMLRPC *, const QVariant &v) override { finished << v; }
    void simpleXMLRPCDidFailWithData(SimpleXMLRPC *, const QVariant &v) override { faults << v; }
    void simpleXMLRPCDidFailWithError(SimpleXMLRPC *, const XmlRpcError &e) override { errors << e; }
    int total() const { return int(finished.size() + faults.size() + errors.size()); }
};

TEST(XmlRpcClient, callsAnswersFaultsAndForeignPages)
{
    // The server and the delegate are declared before the clients and so are destroyed after them.
    // The clients call back through the pointer to d, which must stay valid as long as they live.
    test::FakeXmlRpcServer server;
    server.answer("rig.get_mode", "<value>USB</value>");
    server.answerRaw("main.fault", "<?xml version=\"1.0\"?>\r\n<methodResponse><fault><value><struct><member><name>"
                                   "faultString</name><value>no</value></member></struct></value></fault>"
                                   "</methodResponse>");
    // answer() takes just the value and the server wraps it, while answerRaw() takes the whole
    // body. That is how a page that is not XML-RPC can be served.
    server.answerRaw("main.html", "<html><body>It works</body></html>");
    RecordingXmlRpcDelegate d;
    SimpleXMLRPC mode(QUrl(server.url()), "rig.get_mode", QVariant(), &d);
    mode.call();
    ASSERT_TRUE(waitUntil([&] { return d.total() == 1; }));
    EXPECT_EQ(d.finished.value(0).toString(), "USB");
    // content() holds the raw text of the answer, including its XML declaration.
    EXPECT_TRUE(mode.content().startsWith("<?xml"));
    mode.call();  // again, the same object
    ASSERT_TRUE(waitUntil([&] { return d.total() == 2; }));

    SimpleXMLRPC fault(QUrl(server.url()), "main.fault", QVariant(), &d);
    fault.call();
    ASSERT_TRUE(waitUntil([&] { return d.total() == 3; }));
    EXPECT_EQ(d.faults.value(0).toMap().value("faultString").toString(), "no");

    SimpleXMLRPC html(QUrl(server.url()), "main.html", QVariant(), &d);
    html.call();
    ASSERT_TRUE(waitUntil([&] { return d.total() == 4; }));
    ASSERT_EQ(d.errors.size(), 1);
    // This is not the scanner's "header wrong" for the same kind of page: the client looks for the
    // declaration itself and reports its own reason.
    EXPECT_EQ(d.errors[0].reason, "XML header missing.");
    // Waits a little longer to catch a callback that comes late or twice; the total has to stay at
    // 4.
    test::settle(100);
    EXPECT_EQ(d.total(), 4);
    EXPECT_EQ(server.methods(), QStringList({"rig.get_mode", "rig.get_mode", "main.fault", "main.html"}));
}

TEST(XmlRpcClient, reuseModeSkipsACallWhileOneIsUnderWay)
{
    test::FakeXmlRpcServer server;
    RecordingXmlRpcDelegate d;
    SimpleXMLRPC poller(QUrl(server.url()), "main.get_frequency", QVariant(), &d);
    // With this set, a call made while another is under way is dropped, not queued. It suits
    // polling, where the running request already brings the value.
    poller.setCancelWhenFails(true);
    poller.call();
    poller.call();
    // Waits for one or more, so a wrongly sent second request ends the wait as well and is then
    // reported by the exact counts below. The server has no answer set for this method, so the
    // test counts outcomes of any kind.
    ASSERT_TRUE(waitUntil([&] { return d.total() >= 1; }));
    test::settle(100);
    EXPECT_EQ(server.calls.size(), 1);
    EXPECT_EQ(d.total(), 1);
}

TEST(XmlRpcClient, oneShotModeWaitsForTheCallBefore)
{
    test::FakeXmlRpcServer server;
    RecordingXmlRpcDelegate d;
    SimpleXMLRPC once(QUrl(server.url()), "rig.set_mode", QStringLiteral("CW"), &d);
    // Without setCancelWhenFails the second call must not be lost: both requests reach the server
    // and each one reports to the delegate.
    once.call();
    once.call();
    ASSERT_TRUE(waitUntil([&] { return d.total() == 2; }));
    EXPECT_EQ(server.calls.size(), 2);
}

TEST(XmlRpcClient, transportFailuresReachTheDelegate)
{
    RecordingXmlRpcDelegate d;
    // Nothing listens on the port, so the connection fails before any HTTP answer exists.
    SimpleXMLRPC refused(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(test::freeTcpPort())), "m", QVariant(), &d);
    refused.call();
    ASSERT_TRUE(waitUntil([&] { return d.total() == 1; }));
    ASSERT_EQ(d.errors.size(), 1);
    // A refused connection must not look like a call that was cancelled, since both come through
    // the same callback.
    EXPECT_NE(d.errors[0].code, XmlRpcError::kCancelled);

    // An answer past 1 MiB is not read to the end.
    test::FakeXmlRpcServer server;
    // The body opens with a valid declaration, so the header check cannot be what stops it. The
    // spaces alone pass the limit by ten bytes.
    server.answerRaw("big", "<?xml version=\"1.0\"?>" + QByteArray(SimpleXMLRPC::kMaxResponseBytes + 10, ' '));
    SimpleXMLRPC big(QUrl(server.url()), "big", QVariant(), &d);
    big.call();
    ASSERT_TRUE(waitUntil([&] { return d.total() == 2; }));
    ASSERT_EQ(d.errors.size(), 2);
    EXPECT_EQ(d.errors[1].reason, "The answer is larger than 1 MiB.");

    // A client without a URL does nothing.
    SimpleXMLRPC none(QUrl(), "m", QVariant(), &d);
    none.call();
    // There is nothing to wait for, so the test gives a stray callback 50 ms to appear and expects
    // the total to stay at 2.
    test::settle(50);
    EXPECT_EQ(d.total(), 2);
}

} // namespace
