// The rules of the contest window's callbook side panel: which call is
// looked up, which answers still count, what a double click may open, which
// pictures are shown and the needle's long path.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <zlib.h>

#include "contestwindow/ContestCallbook.h"

using namespace tvk::contest;

namespace {

QString callbookSettingForTest(const QString &key)
{
    static const QHash<QString, QString> bases = {
        {"WebPageHamQthBase", "https://www.hamqth.com"}, {"WebPageQrzBase", "https://www.qrz.com"},
        {"WebPageQrzCqBase", "https://www.qrzcq.com"},   {"WebPageQrzRuBase", "https://www.qrz.ru"},
        {"WebPageHamCallBase", "https://hamcall.net"},   {"WebPageClublogBase", "https://clublog.org"},
    };
    return bases.value(key);
}

QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(ContestCallbook, TheLookupTakesTheEntryOrTheOneSelectedQso)
{
    const QDateTime when(QDate(2026, 11, 28), QTime(12, 0), Qt::UTC);
    const QList<QPair<QString, QDateTime>> one{{QStringLiteral("K1ABC"), when}};
    const QList<QPair<QString, QDateTime>> two{{QStringLiteral("K1ABC"), when}, {QStringLiteral("W2XY"), when}};
    struct Case {
        const char *entry;
        QList<QPair<QString, QDateTime>> selected;
        bool serviceChanged;
        const char *call;  // nullptr: no lookup
        bool dated;
    } cases[] = {
        {"DL1ABC", one, false, "DL1ABC", false},  // the entry wins, asked for now
        {"DL", one, false, "K1ABC", true},        // too short: the selected QSO at its date
        {"", two, false, nullptr, false},         // several selected: nothing
        {"", {}, false, nullptr, false},
        {"", two, true, "K1ABC", false},          // a new service: the current QSO, no date
        {"", {}, true, nullptr, false},           // nothing to ask, the choice is only stored
    };
    for (const Case &c : cases) {
        const auto lookup = qrzLookupFor(QString::fromLatin1(c.entry), c.selected, c.serviceChanged);
        SCOPED_TRACE(c.entry);
        if (!c.call) {
            EXPECT_FALSE(lookup);
            continue;
        }
        ASSERT_TRUE(lookup);
        EXPECT_EQ(lookup->call, QString::fromLatin1(c.call));
        EXPECT_EQ(lookup->date.isValid(), c.dated);
    }
}

TEST(ContestCallbook, OnlyAnswersForTheStationAskedLastCount)
{
    struct Case {
        QStringList answer;
        const char *asked;
        bool belongs;
    } cases[] = {
        {{"DL1ABC"}, "DL1ABC", true},
        {{"DL1ABC"}, "DL1ABC/P", true},    // the callbook knows the home call
        {{"EA8/DL1ABC"}, "DL1ABC", true},
        {{"K1ABC"}, "DL1ABC", false},      // a slow answer for the call before
        {{}, "DL1ABC", true},              // no call line: nothing to compare
    };
    for (const Case &c : cases)
        EXPECT_EQ(qrzAnswerBelongsTo(c.answer, QString::fromLatin1(c.asked)), c.belongs) << c.asked;
}

TEST(ContestCallbook, ADoubleClickOpensOnlyWebAndMailAddresses)
{
    struct Case {
        const char *key;
        const char *value;
        int service;
        const char *opens;  // "" opens nothing
    } cases[] = {
        {"web", "https://example.org/dl1abc", 0, "https://example.org/dl1abc"},
        {"url", "http://example.org/", 0, "http://example.org/"},
        {"picture", "file:///etc/passwd", 0, ""},
        {"web", "javascript:alert(1)", 0, ""},
        {"url", "data:text/html,<b>x</b>", 0, ""},
        {"facebook", "tavrikon-handler://run", 0, ""},
        {"web", "mailto:op@example.org", 0, ""},  // mail only from the e-mail line
        {"email", "op@example.org", 0, "mailto:op@example.org"},
        {"email", "op@example.org?bcc=x@y.z", 0, "mailto:op@example.org%3Fbcc%3Dx@y.z"},
        {"call", "DL1ABC", 0, "https://www.hamqth.com/DL1ABC"},
        {"callsign", "DL1ABC", 1, "https://www.qrz.com/db/DL1ABC"},
        {"call", "EA8/DL1ABC", 2, "https://www.qrzcq.com/call/EA8%2FDL1ABC"},
        {"call", "DL1ABC?x=1", 3, "https://www.qrz.ru/db/DL1ABC%3Fx%3D1"},
        {"call", "DL1ABC/P", 4, "https://hamcall.net/call/DL1ABC%2FP"},
        {"call", "DL1ABC", 5, ""},  // no such segment
        {"Club Log:", "DL1ABC/P", 0, "https://clublog.org/logsearch/DL1ABC%2FP"},
        {"name", "https://example.org/", 0, ""},
    };
    for (const Case &c : cases) {
        const QUrl url = qrzLineAddress(QString::fromLatin1(c.key), QString::fromLatin1(c.value), c.service,
                                        callbookSettingForTest);
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.opens)) << c.key << " " << c.value;
    }
    // Without the base setting a call line opens nothing.
    EXPECT_FALSE(qrzLineAddress("call", "DL1ABC", 0, [](const QString &) { return QString(); }).isValid());
}

TEST(ContestCallbook, PicturesMustBeBoundedImagesFromAnAllowedAddress)
{
    EXPECT_TRUE(qrzPictureUrl("https://cdn.example.org/dl1abc.jpg"));
    EXPECT_TRUE(qrzPictureUrl("http://127.0.0.1:8080/p.png"));
    for (const char *bad : {"http://example.org/p.png", "file:///home/op/p.png", "ftp://example.org/p.png", "p.png"})
        EXPECT_FALSE(qrzPictureUrl(QString::fromLatin1(bad))) << bad;

    QString why;
    EXPECT_FALSE(decodeQrzPicture(pngBytes(40, 30), &why).isNull()) << qPrintable(why);
    struct Bad {
        const char *name;
        QByteArray bytes;
    } bad[] = {
        {"html page", QByteArray("<!DOCTYPE html><html><body>Not found</body></html>")},
        {"empty", QByteArray()},
        {"broken png", pngBytes(40, 30).left(60)},
        {"oversized body", QByteArray(kQrzPictureMaxBytes + 1, 'x')},
    };
    for (const Bad &b : bad)
        EXPECT_TRUE(decodeQrzPicture(b.bytes).isNull()) << b.name;

    // A small file that claims a huge picture is refused before it is decoded.
    QByteArray huge = pngBytes(8, 8);
    const auto put32 = [&huge](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            huge[at + i] = char((v >> (24 - 8 * i)) & 0xff);
    };
    put32(16, 60000);  // IHDR width
    put32(20, 60000);  // IHDR height
    put32(29, quint32(crc32(0, reinterpret_cast<const Bytef *>(huge.constData() + 12), 17)));
    EXPECT_TRUE(decodeQrzPicture(huge, &why).isNull());
    EXPECT_EQ(why, QStringLiteral("image too large"));
}

TEST(ContestCallbook, TheNeedlesLongPath)
{
    for (const auto &[heading, longPath] : {std::pair{90, 270}, {270, 90}, {180, 360}, {0, 180}, {359, 179}})
        EXPECT_EQ(qrzLongPathHeading(heading), longPath) << heading;
}
