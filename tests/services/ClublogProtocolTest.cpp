/*
 * Checks the parts of the Club Log protocol that need neither network nor logbook: building form
 * and multipart bodies, cutting the upload queue into records, and reading the answer of a log
 * search. All of them are plain functions from input to result, so the tests compare exact bytes
 * and need no order of calls.
 */
#include <gtest/gtest.h>

#include "services/ClublogProtocol.h"

using namespace tvk::services;
using namespace tvk::services::clublog;

// Escaping works on UTF-8 bytes, so ö becomes the two escapes %C3%B6. A space turns into %20, not
// +, and the hex digits are upper case.
TEST(ClublogProtocol, FormBodyEscapesEverythingButLettersAndDigits)
{
    const Fields fields{{QStringLiteral("api"), QStringLiteral("0123456789abcdef0123456789ABCDEF01234567")},
                        {QStringLiteral("email"), QStringLiteral("a.b+c@x.org")},
                        {QStringLiteral("adif"), QStringLiteral("<notes:9>a&b=c d ö <eor>")}};
    EXPECT_EQ(formBody(fields),
              QByteArray("api=0123456789abcdef0123456789ABCDEF01234567"
                         "&email=a%2Eb%2Bc%40x%2Eorg"
                         "&adif=%3Cnotes%3A9%3Ea%26b%3Dc%20d%20%C3%B6%20%3Ceor%3E"));
    EXPECT_EQ(formBody({}), QByteArray());
}

TEST(ClublogProtocol, MultipartBodyHasTheServiceForm)
{
    const Fields fields{{QStringLiteral("email"), QStringLiteral("me@x.org")}, {QStringLiteral("clear"), QStringLiteral("1")}};
    // Each field ends with the boundary line that opens the next part, and the file comes last.
    // Its text keeps its own line break and gets another before the closing boundary, which is why
    // two follow each other there.
    const QByteArray expected = "--0xKhTmLbOuNdArY\r\n"
                                "Content-Disposition: form-data; name='email'\r\n\r\nme@x.org\r\n--0xKhTmLbOuNdArY\r\n"
                                "Content-Disposition: form-data; name='clear'\r\n\r\n1\r\n--0xKhTmLbOuNdArY\r\n"
                                "Content-Disposition: form-data; name='file'; filename='Tavrikon.adi'\r\n"
                                "Content-Type: application/file\r\n\r\n"
                                "<call:4>K1AB <eor>\r\n"
                                "\r\n--0xKhTmLbOuNdArY--\r\n";
    EXPECT_EQ(multipartBody(fields, "<call:4>K1AB <eor>\r\n"), expected);
    EXPECT_EQ(multipartContentType(), QByteArray("multipart/form-data; charset=utf-8; boundary=0xKhTmLbOuNdArY"));
}

TEST(ClublogProtocol, LineBreaksInAccountFieldsAreRefusedForMultipart)
{
    // Spaces, & and = mean nothing special in a multipart value and may pass. Any line break is
    // refused, even a single one at the very end.
    EXPECT_TRUE(fieldsAreSafeForMultipart({{QStringLiteral("password"), QStringLiteral("p a&s=s")}}));
    EXPECT_FALSE(fieldsAreSafeForMultipart({{QStringLiteral("password"), QStringLiteral("x\r\nContent-Disposition")}}));
    EXPECT_FALSE(fieldsAreSafeForMultipart({{QStringLiteral("callsign"), QStringLiteral("K1AB\n")}}));
}

// A record has two forms: adif is what gets sent, slice is the stretch of queue it came from. In
// the second record of "A<eor>\r\nB<EOR>\r\n", adif starts with the line break left after A, while
// slice is "B<EOR>\r\n" in its original case. Text without an end tag yields no record but stays
// in the normalised queue.
TEST(ClublogProtocol, QueueSplitsAtEveryEndTag)
{
    struct Case {
        const char *queue;
        QStringList adif;
        QStringList slices;
        const char *normalised;
    };
    const Case cases[] = {
        {"", {}, {}, ""},
        {"<call:4>K1AB ", {}, {}, "<call:4>K1AB "},
        {"<call:4>K1AB <eor>\r\n", {"<call:4>K1AB  <eor>"}, {"<call:4>K1AB <eor>\r\n"}, "<call:4>K1AB <eor>\r\n"},
        {"A<eor>\r\nB<EOR>\r\n",
         {"A <eor>", "\r\nB <eor>"},
         {"A<eor>\r\n", "B<EOR>\r\n"},
         "A<eor>\r\nB<eor>\r\n"},
        {"A<Eor>\r\nB<eoR>\r\nC<eor>\r\n",
         {"A <eor>", "\r\nB <eor>", "\r\nC <eor>"},
         {"A<Eor>\r\n", "B<eoR>\r\n", "C<eor>\r\n"},
         "A<eor>\r\nB<eor>\r\nC<eor>\r\n"},
    };
    for (const Case &c : cases) {
        const QueueSplit s = splitQueue(QString::fromUtf8(c.queue));
        SCOPED_TRACE(c.queue);
        EXPECT_EQ(s.normalised, QString::fromUtf8(c.normalised));
        // Must stop on a mismatch, because the loop uses the same index for the expected lists.
        ASSERT_EQ(s.records.size(), c.adif.size());
        for (qsizetype i = 0; i < s.records.size(); ++i) {
            EXPECT_EQ(s.records[i].adif, c.adif[i]);
            EXPECT_EQ(s.records[i].slice, c.slices[i]);
        }
    }
}

// The checks come in a fixed order: transport error, HTTP status, empty body, then JSON. So 404
// wins over a readable body. Valid JSON that is not an object counts as success without rows.
TEST(ClublogProtocol, LogSearchAnswerLadder)
{
    struct Case {
        QString transport;
        int status;
        QByteArray body;
        bool ok;
        QString error;  // empty: not compared
    };
    const Case cases[] = {
        {QStringLiteral("Connection refused"), 0, "", false, QStringLiteral("Connection refused")},
        {QString(), 404, "{\"20\":{}}", false, QStringLiteral("http error: 404")},
        {QString(), 200, "", false, QStringLiteral("No valid data received!")},
        {QString(), 200, "<html>oops", false, QString()},
        {QString(), 200, "[1,2]", true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.constData());
        const LogSearchAnswer a = parseLogSearch(c.transport, c.status, c.body);
        EXPECT_EQ(a.ok, c.ok);
        if (!c.error.isEmpty()) {
            EXPECT_EQ(a.error, c.error);
        }
        // The parser's own wording is left open for broken JSON, but a failure must always carry
        // some text.
        if (!a.ok) {
            EXPECT_FALSE(a.error.isEmpty());
        }
        EXPECT_TRUE(a.rows.isEmpty());
    }
}

// Values keep their JSON type, so the "2" for P stays a string. The number under junk gives no
// row, whereas the empty object under 80 does, with its fields left invalid.
TEST(ClublogProtocol, LogSearchRowsKeepValuesAndSkipNonObjects)
{
    const LogSearchAnswer a =
        parseLogSearch(QString(), 200, R"({"20":{"C":1,"P":"2"},"40":{"D":3},"junk":5,"80":{}})");
    ASSERT_TRUE(a.ok);
    ASSERT_EQ(a.rows.size(), 3);
    EXPECT_EQ(a.rows[0].band, QStringLiteral("20:"));
    EXPECT_EQ(a.rows[0].cw.toInt(), 1);
    EXPECT_EQ(a.rows[0].phone.toString(), QStringLiteral("2"));
    EXPECT_FALSE(a.rows[0].data.isValid());
    EXPECT_EQ(a.rows[1].band, QStringLiteral("40:"));
    EXPECT_EQ(a.rows[1].data.toInt(), 3);
    EXPECT_EQ(a.rows[2].band, QStringLiteral("80:"));
    EXPECT_FALSE(a.rows[2].cw.isValid());
}
