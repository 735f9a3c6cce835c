// Texts from outside made fit for an alert, a status line or a log window.
#include <gtest/gtest.h>

#include "platform/OutsideText.h"

using tvk::platform::plainOutsideText;

TEST(OutsideText, MarkupIsTakenOutAndTheRestKeptAsText)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"<html><head><title>503</title><style>h1{font-size:40px}</style></head>"
         "<body>\n<h1>Service Unavailable</h1>\n<p>The server is busy.</p><script>alert(1)</script></body></html>",
         "Service Unavailable The server is busy."},
        {"plain text stays", "plain text stays"},
        {"5 < 6 and 7 > 3", "5 < 6 and 7 > 3"},                          // no markup: nothing taken out
        {"<p>&lt;b&gt;not bold&lt;/b&gt; &amp; &#x41;&#66;</p>", "<b>not bold</b> & AB"},  // read, to be shown as text
        {"<b>unknown &zzzz; and &#xD800; stay</b>", "unknown &zzzz; and &#xD800; stay"},
        {"line one\r\nline two\t\x01 end", "line one line two end"},
        {"<!-- hidden <b>comment</b> -->shown", "shown"},
        {"<p>cut <b", "cut"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(plainOutsideText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
    // Direction overrides go; other scripts stay.
    EXPECT_EQ(plainOutsideText(QStringLiteral("JA1\u202EXYZ \u65E5\u672C")), QStringLiteral("JA1XYZ \u65E5\u672C"));
}

TEST(OutsideText, CutToAReadableLength)
{
    EXPECT_EQ(plainOutsideText(QString(100000, QLatin1Char('x'))), QString(299, QLatin1Char('x')) + QChar(0x2026));
    EXPECT_EQ(plainOutsideText(QString(300, QLatin1Char('x'))), QString(300, QLatin1Char('x')));
    EXPECT_EQ(plainOutsideText(QStringLiteral("abcdef"), 4), QStringLiteral("abc") + QChar(0x2026));
    // A character outside the basic plane is not cut in half.
    const QString emoji = QString(2, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F600\U0001F600");
    EXPECT_EQ(plainOutsideText(emoji, 4), QStringLiteral("aa") + QChar(0x2026));
}
