// Reading callbook answers: requests, the element map, classification,
// rows, positions, HamCall's comma-separated answer.
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "services/CallbookTestDoubles.h"
#include "common/MyCommonFucs.h"
#include "logbook/DateTVK.h"
#include "services/CallbookAnswer.h"

using namespace tvk::services;
using tvk::common::GeoLocation;
using tvk::common::MyCommonFucs;

namespace {

// Builds an answer as if the XML had parsed: errorParsing keeps its default, and a key given twice
// keeps its last value, because insert replaces. Keys are read as Latin-1 and values as UTF-8.
CollectedAnswer items(std::initializer_list<std::pair<const char *, const char *>> list)
{
    CollectedAnswer a;
    for (const auto &[k, v] : list)
        a.items.insert(QString::fromLatin1(k), QString::fromUtf8(v));
    return a;
}

// Describes a first attempt: the call asked for and the call last sent are the same.
// QrzRetriesWithoutSuffix relies on this, since a difference between the two marks a retry. The
// matching flag and the locator limit keep their defaults until a test sets them.
AnswerState state(CallbookService s, const QString &call = QStringLiteral("QQ1ABC"), bool keyValid = true)
{
    AnswerState st;
    st.service = s;
    st.callsignToQuerry = call;
    st.lastQuerriedCall = call;
    st.sessionKeyIsValid = keyValid;
    return st;
}

// Returns the first row with the key. A missing row gives an invalid QVariant, so tests that care
// whether a row exists look at keys() instead.
QVariant rowValue(const CallbookRows &rows, const QString &key)
{
    for (const CallbookRow &r : rows)
        if (r.key == key)
            return r.value;
    return QVariant();
}

// Keeps order and duplicates, so comparing the result with a list checks the sequence of the rows
// as well as their presence.
QStringList keys(const CallbookRows &rows)
{
    QStringList k;
    for (const CallbookRow &r : rows)
        k << r.key;
    return k;
}

// Expected locators come from the same conversion the application has, cut to eight characters and
// upper-cased, so the tests check which position was chosen and not the arithmetic of the
// conversion.
QString loc8(double lat, double lon) { return MyCommonFucs::getLocator8(GeoLocation{lat, lon}).left(8).toUpper(); }

} // namespace

TEST(CallbookRequests, QueryEncoding)
{
    // A blank is sent as a plus sign, so a real plus has to become %2B or the service would read
    // it as a blank. In the password "a+b c&d=e" the & and = are escaped too, otherwise they would
    // start a new item.
    EXPECT_EQ(encodeCallbookQuery({{"u", "qq1 user"}, {"p", "a+b c&d=e"}}), "u=qq1+user&p=a%2Bb+c%26d%3De");
    EXPECT_EQ(encodeCallbookQuery({{"callsign", "QQ1ABC/P"}}), "callsign=QQ1ABC%2FP");
    // Escaping works on UTF-8 bytes: the single letter ü becomes the two escapes %C3%BC.
    EXPECT_EQ(encodeCallbookQuery({{"name", QString::fromUtf8("Jürgen")}}), "name=J%C3%BCrgen");
}

// The host of each service is read from the process-wide settings, so this test first gives all of
// them the same base address and takes it away at the end. HamCall stands outside the table
// because it has no separate login address here.
TEST(CallbookRequests, PathsAndItemsOfEveryService)
{
    auto &d = tvk::platform::UserDefaults::standard();
    // The loop depends on the service values running from 0 to 4. The base ends in a slash, and
    // the expected addresses show the path joined to it without a second one.
    for (int i = 0; i < 5; ++i)
        d.setString(callbookServiceInfo(CallbookService(i)).hostKey, QStringLiteral("https://cb.example/"));
    struct Case {
        CallbookService s;
        const char *login;
        const char *lookup;
    };
    const Case cases[] = {
        {CallbookService::HamQTH, "https://cb.example/xml.php?u=U&p=P",
         "https://cb.example/xml.php?id=KEY12&callsign=QQ1ABC&prg=Tavrikon"},
        {CallbookService::QRZ, "https://cb.example/xml/current/?username=U&password=P&agent=Tavrikon",
         "https://cb.example/xml/current/?s=KEY12&callsign=QQ1ABC&agent=Tavrikon"},
        {CallbookService::QRZCQ, "https://cb.example/xml?username=U&password=P&agent=Tavrikon",
         "https://cb.example/xml?s=KEY12&callsign=QQ1ABC&agent=Tavrikon"},
        {CallbookService::Russian, "https://cb.example/login?u=U&p=P&agent=Tavrikon",
         "https://cb.example/callsign?id=KEY12&callsign=QQ1ABC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.s));
        // FullyEncoded compares the escapes as they go over the wire; the default form of toString
        // would decode some of them and hide a difference.
        EXPECT_EQ(callbookLoginUrl(c.s, "U", "P").toString(QUrl::FullyEncoded), c.login);
        EXPECT_EQ(callbookLookupUrl(c.s, "KEY12", "QQ1ABC").toString(QUrl::FullyEncoded), c.lookup);
    }
    // No session key is involved: user name and password travel with the lookup itself. "P+ Q"
    // shows both rules at once, the plus as %2B and the blank as a plus.
    EXPECT_EQ(hamCallLookupUrl("U", "P+ Q", "QQ1ABC").toString(QUrl::FullyEncoded),
              "https://cb.example/call?username=U&password=P%2B+Q&rawlookupCSV=1&callsign=QQ1ABC&program=Tavrikon");

    // No endpoint, no request; only https leaves the machine.
    d.setString(callbookServiceInfo(CallbookService::QRZ).hostKey, QString());
    // An empty host gives an invalid QUrl, which a caller can test before sending anything.
    EXPECT_FALSE(callbookLookupUrl(CallbookService::QRZ, "KEY12", "QQ1ABC").isValid());
    EXPECT_FALSE(callbookUrlAllowed(QUrl("http://cb.example/xml")));
    // Plain http passes for the loopback address, the form that CallbookServer::base() returns.
    EXPECT_TRUE(callbookUrlAllowed(QUrl("http://127.0.0.1:8080/xml")));
    EXPECT_TRUE(callbookUrlAllowed(QUrl("https://cb.example/xml")));
    // The settings outlive this test, so a host left behind would be seen by later tests in the
    // same process. EXPECT failures do not leave the function, so this clean-up still runs after
    // one.
    for (int i = 0; i < 5; ++i)
        d.removeObject(callbookServiceInfo(CallbookService(i)).hostKey);
}

TEST(CallbookRequests, LegacyPasswordsDecode)
{
    EXPECT_EQ(decodeString(QStringLiteral("c2VjcmV0K3g=")), "secret+x");
    // This is the text of the line before with a line feed and an exclamation mark put in. The
    // results agree only if decoding goes on after a skipped character instead of stopping there.
    EXPECT_EQ(decodeString(QStringLiteral("c2Vj\ncmV0!K3g=")), "secret+x");  // outside the alphabet: skipped
    EXPECT_EQ(decodeString(QString()), "");
}

// Elements are stored by bare name, without their path or namespace. That is why call can be read
// directly although it sits two levels down.
TEST(CallbookXml, ElementMapIsFlat)
{
    const CollectedAnswer a = collectXmlAnswer(
        "<?xml version=\"1.0\"?><QRZDatabase xmlns=\"http://xmldata.qrz.com\"><Callsign>\n"
        "<call>qq1abc</call><name>  Berg\tand\nSon </name><addr2><![CDATA[Town & Co]]></addr2>"
        "<x>first</x><x>second</x></Callsign></QRZDatabase>");
    ASSERT_FALSE(a.errorParsing);
    EXPECT_EQ(a.items.value("call").toString(), "qq1abc");
    EXPECT_EQ(a.items.value("name").toString(), "  BergandSon ");  // line feeds and tabs go, blanks stay
    EXPECT_EQ(a.items.value("addr2").toString(), "Town & Co");
    // Of elements with the same name the last one wins, since the map holds one value for a name.
    EXPECT_EQ(a.items.value("x").toString(), "second");
    EXPECT_TRUE(a.items.contains("Callsign"));  // a container keeps what followed its last child

    // The call element is never closed, so the text is not well-formed. The flag is set and a
    // description comes with it.
    const CollectedAnswer bad = collectXmlAnswer("<QRZDatabase><call>QQ1ABC</QRZDatabase>");
    EXPECT_TRUE(bad.errorParsing);
    EXPECT_FALSE(bad.errorDescription.isEmpty());
    // Empty input counts as a parse error too, not as an answer without items.
    EXPECT_TRUE(collectXmlAnswer("").errorParsing);

    // Deep nesting is read without recursion.
    QByteArray deep;
    // This makes 200,000 levels in about 1.4 MB of text. A reader that called itself once for each
    // level would be likely to run out of stack here.
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    for (int i = 0; i < 200000; ++i)
        deep += "</a>";
    EXPECT_FALSE(collectXmlAnswer(deep).errorParsing);
}

// Feeds one parsed answer at a time to readXmlAnswer and checks what the client is told to do
// next: log in again, show an error, show rows, store a key or send the lookup. The call QQ1ABC
// has no suffix, so a QRZ "Not found" goes straight to the not-found rows.
TEST(CallbookXml, Classification)
{
    using Rows = XmlAnswerOutcome::Rows;
    struct Case {
        const char *what;
        CallbookService s;
        CollectedAnswer answer;
        // Whether a session key was held to be valid before the answer came in. The remaining
        // fields are the expected outcome.
        bool keyValid;
        bool loginAgain;
        bool showError;
        const char *errorText;
        Rows rows;
        bool storeKey;
        bool sendLookup;
    };
    // The services differ on purpose in the same situation. An empty Error is ignored for QRZ but
    // is an error for QRZCQ. A Key from QRZCQ means a login only while no valid key is held,
    // otherwise the answer is data. A QRZ login stores the key and sends the lookup, yet also
    // yields data rows, because account items such as Count arrive with it.
    const Case cases[] = {
        {"QRZ invalid key", CallbookService::QRZ, items({{"Error", "Invalid session key"}}), true, true, false, "",
         Rows::None, false, false},
        {"QRZ timeout", CallbookService::QRZ, items({{"Error", "Session Timeout"}}), true, true, false, "", Rows::None,
         false, false},
        {"QRZ other error", CallbookService::QRZ, items({{"Error", "Password incorrect"}}), true, false, true,
         "Password incorrect", Rows::None, false, false},
        {"QRZ empty Error is no error", CallbookService::QRZ, items({{"Error", ""}, {"call", "QQ1ABC"}}), true, false,
         false, "", Rows::Data, false, false},
        {"QRZ not found", CallbookService::QRZ, items({{"Error", "Not found: QQ1ABC"}}), true, false, false, "",
         Rows::NotFound, false, false},
        {"HamQTH expired", CallbookService::HamQTH, items({{"error", "Session does not exist or expired, sorry"}}),
         true, true, false, "", Rows::None, false, false},
        {"HamQTH not found", CallbookService::HamQTH, items({{"error", "Callsign not found"}}), true, false, false, "",
         Rows::NotFound, false, false},
        {"HamQTH login", CallbookService::HamQTH, items({{"session_id", "abcdef123"}}), true, false, false, "",
         Rows::None, true, true},
        {"QRZCQ empty Error counts", CallbookService::QRZCQ, items({{"Error", ""}, {"call", "QQ1ABC"}}), true, false,
         true, "", Rows::None, false, false},
        {"QRZCQ timeout", CallbookService::QRZCQ, items({{"Error", "Session Timeout"}}), true, true, false, "",
         Rows::None, false, false},
        {"QRZCQ login", CallbookService::QRZCQ, items({{"Key", "k12345"}}), false, false, false, "", Rows::None, true,
         true},
        {"QRZCQ key while valid is data", CallbookService::QRZCQ, items({{"Key", "k12345"}, {"call", "QQ1ABC"}}), true,
         false, false, "", Rows::Data, false, false},
        {"Russian expired", CallbookService::Russian, items({{"error", "Session does not exist or expired"}}), true,
         true, false, "", Rows::None, false, false},
        {"Russian not found", CallbookService::Russian, items({{"error", "Callsign not found"}}), true, false, false,
         "", Rows::NotFound, false, false},
        {"Russian login", CallbookService::Russian, items({{"session_id", "ru123"}}), false, false, false, "",
         Rows::None, true, true},
        {"QRZ login goes on as data", CallbookService::QRZ, items({{"Key", "qrzkey1"}, {"Count", "12"}}), false, false,
         false, "", Rows::Data, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const XmlAnswerOutcome o = readXmlAnswer(state(c.s, "QQ1ABC", c.keyValid), c.answer);
        EXPECT_EQ(o.loginAgain, c.loginAgain);
        EXPECT_EQ(o.showError, c.showError);
        // The text is compared only where an error is shown; the empty string in the other cases
        // of the table is a filler and promises nothing about errorText.
        if (c.showError) {
            EXPECT_EQ(o.errorText, c.errorText);
        }
        EXPECT_EQ(o.rows, c.rows);
        EXPECT_EQ(o.storeKey, c.storeKey);
        EXPECT_EQ(o.sendLookup, c.sendLookup);
        // A login was only a step towards the lookup, so the call the user asked for has to come
        // back as the one to send next.
        if (c.sendLookup) {
            EXPECT_EQ(o.lookupCall, "QQ1ABC");
        }
        // Storing a key and marking the session valid belong together. With the flag still false,
        // the next QRZCQ answer that carries a Key would be taken for another login.
        if (c.storeKey) {
            EXPECT_TRUE(o.sessionKeyIsValid);
        }
    }
    // The table covers answers that parsed. A parse failure has an outcome of its own, dropped.
    CollectedAnswer broken;
    broken.errorParsing = true;
    EXPECT_TRUE(readXmlAnswer(state(CallbookService::QRZ), broken).dropped);
}

// When QRZ does not know a call with an operating suffix, one more lookup goes out for the call
// without it. The suffixes /P, /M, /MM, /AM and /QRP are cut; /9 is not, so QQ1ABC/9 is reported
// as not found at once.
TEST(CallbookXml, QrzRetriesWithoutSuffix)
{
    struct Case {
        const char *call;
        const char *retry;  // empty: not found at once
    };
    const Case cases[] = {{"QQ1ABC/P", "QQ1ABC"},   {"QQ1ABC/M", "QQ1ABC"}, {"QQ1ABC/MM", "QQ1ABC"},
                          {"QQ1ABC/AM", "QQ1ABC"}, {"QQ1ABC/QRP", "QQ1ABC"}, {"QQ1ABC/9", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        const XmlAnswerOutcome o =
            readXmlAnswer(state(CallbookService::QRZ, c.call), items({{"Error", "Not found: x"}}));
        if (*c.retry) {
            // While the retry is under way no rows are given out, so the user does not see "not
            // found" for a call that may still be answered.
            EXPECT_TRUE(o.sendLookup);
            EXPECT_EQ(o.lookupCall, c.retry);
            EXPECT_EQ(o.rows, XmlAnswerOutcome::Rows::None);
        } else {
            EXPECT_FALSE(o.sendLookup);
            EXPECT_EQ(o.rows, XmlAnswerOutcome::Rows::NotFound);
        }
    }
    // The retry itself not found: the not-found answer.
    AnswerState st = state(CallbookService::QRZ, "QQ1ABC/P");
    // This is the state after the retry was sent: the wanted call still has its /P, the last one
    // sent does not. The difference stops a second retry, which would ask for QQ1ABC again and
    // again.
    st.lastQuerriedCall = "QQ1ABC";
    const XmlAnswerOutcome o = readXmlAnswer(st, items({{"Error", "Not found: QQ1ABC"}}));
    EXPECT_FALSE(o.sendLookup);
    EXPECT_EQ(o.rows, XmlAnswerOutcome::Rows::NotFound);
}

TEST(CallbookXml, RowsPerService)
{
    // QRZ: order of the element list, upper-cased call, account label, yes/no, manager.
    const XmlAnswerOutcome q = readXmlAnswer(
        state(CallbookService::QRZ, "QQ1ABC"),
        items({{"Count", "7"}, {"call", "qq1abc"}, {"fname", "Anna"}, {"qslmgr", "via qq2x"}, {"lotw", "1"},
               {"eqsl", "0"}, {"mqsl", ""}, {"attn", ""}, {"unknown", "x"}}));
    // Count comes first in the input but last in the rows, so the order is that of the element
    // list and not of the answer. An item that is not in the list, here unknown, gives no row,
    // while the empty attn does. "My account:" is a heading with an empty value, placed before the
    // account items.
    EXPECT_EQ(keys(q.dataRows), QStringList({"call", "fname", "attn", "qslmgr", "mqsl", "lotw", "eqsl",
                                             "My account:", "Count"}));
    EXPECT_EQ(rowValue(q.dataRows, "call"), "QQ1ABC");
    EXPECT_TRUE(q.callIsMatching);
    EXPECT_EQ(rowValue(q.dataRows, "qslmgr"), "VIA QQ2X");
    EXPECT_EQ(rowValue(q.dataRows, "lotw"), "Yes");
    EXPECT_EQ(rowValue(q.dataRows, "eqsl"), "No");
    // For QRZ an empty yes/no item is shown as No, the same as "0".
    EXPECT_EQ(rowValue(q.dataRows, "mqsl"), "No");
    EXPECT_EQ(rowValue(q.dataRows, "My account:"), "");

    // Another call in the answer; QRZ and HamQTH keep the flag of the last answer otherwise.
    AnswerState st = state(CallbookService::QRZ, "QQ1ABC/P");
    // The answered call is compared with the one asked for, suffix included: QQ1ABC does not match
    // QQ1ABC/P.
    EXPECT_FALSE(readXmlAnswer(st, items({{"call", "QQ1ABC"}})).callIsMatching);
    // This answer has no call item, so there is nothing to compare and the flag in the state is
    // passed on unchanged.
    st.callIsMatching = true;
    EXPECT_TRUE(readXmlAnswer(st, items({{"fname", "x"}})).callIsMatching);

    // QRZCQ yes/no; the Russian callbook: Y/?/other and no row for empty texts.
    const XmlAnswerOutcome cq =
        readXmlAnswer(state(CallbookService::QRZCQ), items({{"bqsl", "1"}, {"mqsl", "x"}, {"name", ""}}));
    EXPECT_EQ(rowValue(cq.dataRows, "bqsl"), "Yes");
    // With QRZCQ "1" is Yes, and another text such as "x" becomes No.
    EXPECT_EQ(rowValue(cq.dataRows, "mqsl"), "No");
    // QRZCQ keeps a row for an empty name; the Russian callbook, checked below, leaves it out.
    EXPECT_TRUE(keys(cq.dataRows).contains("name"));
    const XmlAnswerOutcome ru = readXmlAnswer(
        state(CallbookService::Russian),
        items({{"is_eqsl", "Y"}, {"is_lotw", "?"}, {"is_mailqsl", "N"}, {"name", ""}, {"city", "Town"}}));
    EXPECT_EQ(rowValue(ru.dataRows, "is_eqsl"), "Yes");
    EXPECT_EQ(rowValue(ru.dataRows, "is_lotw"), "?");
    EXPECT_EQ(rowValue(ru.dataRows, "is_mailqsl"), "No");
    EXPECT_FALSE(keys(ru.dataRows).contains("name"));
    EXPECT_EQ(rowValue(ru.dataRows, "city"), "Town");

    // HamQTH "qth": leading digits and blanks go when it has two characters or more.
    struct Qth {
        const char *in;
        const char *out;
    };
    // "12345 Town" loses the postcode and the blank after it. "123 45" consists of digits and
    // blanks alone, so nothing is left, while the single character "7" is under the limit and
    // stays. Digits at the end, as in "Town 5", are not touched.
    const Qth qths[] = {{"12345 Town", "Town"}, {"7", "7"}, {"123 45", ""}, {"Town 5", "Town 5"}, {" A", "A"}};
    for (const Qth &t : qths) {
        SCOPED_TRACE(t.in);
        const XmlAnswerOutcome h = readXmlAnswer(state(CallbookService::HamQTH), items({{"qth", t.in}}));
        EXPECT_EQ(rowValue(h.dataRows, "qth"), t.out);
    }
}

TEST(CallbookXml, LocatorDigitLimit)
{
    struct Case {
        qint64 idx;
        const char *in;
        const char *out;
    };
    // Index 2 cuts to four characters and index 1 to six; 0 and the out-of-range 5 leave the text
    // as it is. A locator shorter than the limit is not changed or padded: "JO62Q" stays at five
    // characters with index 1.
    const Case cases[] = {{2, "JO62QM", "JO62"}, {1, "JO62QM12", "JO62QM"}, {1, "JO62Q", "JO62Q"},
                          {0, "JO62QM12", "JO62QM12"}, {2, "JO6", "JO6"}, {5, "JO62QM", "JO62QM"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(cutLocator(c.in, c.idx), c.out);
    }
    AnswerState st = state(CallbookService::HamQTH);
    // The limit applies to the row that is shown. It must not reach the position, which would
    // otherwise lose accuracy through a display setting.
    st.locatorDigitLimitIdx = 2;
    const XmlAnswerOutcome o = readXmlAnswer(st, items({{"grid", "jo62qm"}}));
    EXPECT_EQ(rowValue(o.dataRows, "grid"), "JO62");
    EXPECT_EQ(o.position.locator, "JO62QM");  // the position keeps the whole locator
}

TEST(CallbookXml, StationPosition)
{
    const QString fine = loc8(52.51, 13.41);
    // The cases below treat JO62 as the coarse form of the same place. Longitude 13.41 + 180 =
    // 193.41 gives field J and square 6, latitude 52.51 + 90 = 142.51 gives field O and square 2.
    // If that did not hold, the comparisons would mean nothing, hence ASSERT.
    ASSERT_TRUE(fine.startsWith("JO62"));
    // QRZ: the finer locator replaces the grid for "user"/"geocode"/missing, not for "dxcc".
    struct Geo {
        const char *geoloc;  // nullptr: missing
        bool finer;
    };
    // "grid" also keeps the short locator: coordinates that were themselves made from a grid
    // square add no accuracy to it.
    const Geo geos[] = {{"dxcc", false}, {"user", true}, {"geocode", true}, {nullptr, true}, {"grid", false}};
    for (const Geo &g : geos) {
        SCOPED_TRACE(g.geoloc ? g.geoloc : "missing");
        CollectedAnswer a = items({{"grid", "JO62"}, {"lat", "52.51"}, {"lon", "13.41"}});
        // For the missing case the item is left out altogether, which is not the same as an empty
        // value.
        if (g.geoloc)
            a.items.insert("geoloc", QString::fromLatin1(g.geoloc));
        const XmlAnswerOutcome o = readXmlAnswer(state(CallbookService::QRZ), a);
        ASSERT_TRUE(o.position.known);
        EXPECT_EQ(o.position.locator, g.finer ? fine : QString("JO62"));
        // The row and the position have to agree, so the finer locator replaces the displayed one
        // as well.
        EXPECT_EQ(rowValue(o.dataRows, "grid"), g.finer ? fine : QString("JO62"));
        EXPECT_DOUBLE_EQ(o.position.location.latitude, 52.51);
        // The coordinates' rows carry numbers.
        EXPECT_EQ(rowValue(o.dataRows, "lat").typeId(), QMetaType::Double);
    }

    // Coordinates alone: the locator is made from them (and shown).
    const XmlAnswerOutcome coords =
        readXmlAnswer(state(CallbookService::QRZCQ), items({{"latitude", "52.51"}, {"longitude", "13.41"}}));
    ASSERT_TRUE(coords.position.known);
    EXPECT_EQ(coords.position.locator, fine);
    // The answer had no locator item, so this row exists only because one was derived from the
    // coordinates.
    EXPECT_EQ(rowValue(coords.dataRows, "locator"), fine);

    // A locator alone: the position is its centre.
    const XmlAnswerOutcome grid = readXmlAnswer(state(CallbookService::Russian), items({{"qthloc", "jo62"}}));
    ASSERT_TRUE(grid.position.known);
    // The locator is upper-cased before use; "jo62" comes back as "JO62".
    EXPECT_EQ(grid.position.locator, "JO62");
    EXPECT_DOUBLE_EQ(grid.position.location.latitude, MyCommonFucs::getLatFrom8("JO62"));
    EXPECT_DOUBLE_EQ(grid.position.location.longitude, MyCommonFucs::getLonFrom8("JO62"));

    // Neither, or a locator too short: not known (the client falls back).
    EXPECT_FALSE(readXmlAnswer(state(CallbookService::HamQTH), items({{"nick", "x"}})).position.known);
    EXPECT_FALSE(readXmlAnswer(state(CallbookService::HamQTH), items({{"grid", "JO6"}})).position.known);
    // "abc" is not a number and 1e999 is too large for a double. Neither may turn into a position
    // such as 0/0.
    EXPECT_FALSE(
        readXmlAnswer(state(CallbookService::HamQTH), items({{"latitude", "abc"}, {"longitude", "1e999"}})).position.known);
}

TEST(CallbookCsv, Splitting)
{
    struct Case {
        const char *in;
        QList<QStringList> out;
    };
    // An empty field between two commas is kept, but one after the last comma is not: "a,b," has
    // two fields. Empty lines give no row, and blanks or tabs after a comma are skipped. Inside
    // quotes commas and line feeds are plain text and a doubled quote stands for one. A quote left
    // open runs to the end of the input without losing the text.
    const Case cases[] = {
        {"a,\"b,c\",d", {{"a", "b,c", "d"}}},
        {"a,\"say \"\"hi\"\"\",b", {{"a", "say \"hi\"", "b"}}},
        {"a,b,\n", {{"a", "b"}}},
        {"a,,b", {{"a", "", "b"}}},
        {"a\n\nb\r\n", {{"a"}, {"b"}}},
        {"a,  \tb", {{"a", "b"}}},
        {"\"x\ny\",z", {{"x\ny", "z"}}},
        {"", {}},
        {"\"open,never closed", {{"open,never closed"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(parseCsv(QString::fromUtf8(c.in)), c.out);
    }
}

TEST(CallbookHamCall, Answers)
{
    // Fields are known by position alone, 0 to 48, so a single one too many or too few would shift
    // the meaning of those after it. Unset fields stay empty.
    QStringList f(49);
    f[0] = "QQ1ABC";
    f[3] = "Anna";
    f[5] = "Berg";
    f[13] = "19700102";
    f[14] = "1999";
    f[19] = "";
    f[20] = "";
    f[21] = "jo62qm";
    f[26] = "anna@example.org";
    f[47] = "28";
    f[48] = "end";  // an empty last field would not count
    const HamCallOutcome data = readHamCallAnswer(f.join(','));
    ASSERT_EQ(data.kind, HamCallOutcome::Kind::Data);
    // The rows follow the order of the fields, and empty fields leave none. Field 48 is filled but
    // has no row either.
    EXPECT_EQ(keys(data.rows), QStringList({"callsign", "fname", "name", "birthday", "lic_year", "grid", "email",
                                            "ituzone"}));
    // The eight digits are read as year, month and day and shown in the application's date format,
    // so the expected text is made by the same function.
    EXPECT_EQ(rowValue(data.rows, "birthday"), tvk::logbook::myUsedDateString(QDateTime(QDate(1970, 1, 2), QTime())));
    EXPECT_EQ(rowValue(data.rows, "lic_year"), "1999");
    EXPECT_EQ(rowValue(data.rows, "grid"), "JO62QM");
    ASSERT_TRUE(data.position.known);  // the centre of the grid
    EXPECT_DOUBLE_EQ(data.position.location.latitude, MyCommonFucs::getLatFrom8("JO62QM"));

    // Coordinates without a grid: the locator is made from them; they come as numbers.
    f[21] = "JO6";
    f[19] = "52.51";
    f[20] = "13.41";
    const HamCallOutcome coords = readHamCallAnswer(f.join(','));
    EXPECT_FALSE(keys(coords.rows).contains("grid"));
    EXPECT_EQ(rowValue(coords.rows, "latitude").typeId(), QMetaType::Double);
    ASSERT_TRUE(coords.position.known);
    EXPECT_EQ(coords.position.locator, loc8(52.51, 13.41));

    // Neither: not known.
    f[19] = f[20] = f[21] = "";
    EXPECT_FALSE(readHamCallAnswer(f.join(',')).position.known);

    QStringList short48(48);
    // Joining 48 fields gives 47 commas, and the added one makes 48. Because an empty field after
    // the last comma does not count, the answer still has 48 fields, one short of the 49 needed,
    // and is no data.
    short48[0] = "QQ1ABC";
    EXPECT_EQ(readHamCallAnswer(short48.join(',') + ",").kind, HamCallOutcome::Kind::Nothing);
    // No text at all ends in the same quiet outcome as an answer that is too short, not in an
    // error.
    EXPECT_EQ(readHamCallAnswer(std::nullopt).kind, HamCallOutcome::Kind::Nothing);
    EXPECT_EQ(readHamCallAnswer(QStringLiteral("NOT FOUND: QQ1ABC")).kind, HamCallOutcome::Kind::NotFound);
    // The error text is meant to be shown, so markup is taken out first: the script goes together
    // with its content, other tags go but their text stays, and &amp; becomes a plain &.
    const HamCallOutcome err = readHamCallAnswer(
        QStringLiteral("ERROR: <html><script>alert(1)</script><b>Login</b> failed &amp; <img src=x>locked</html>"));
    EXPECT_EQ(err.kind, HamCallOutcome::Kind::Error);
    EXPECT_EQ(err.errorText, "Login failed & locked");
}
