// Date forms and the percent encoding of the free-text columns.
#include <gtest/gtest.h>

#include <QLocale>

#include "logbook/DateTVK.h"
#include "logbook/PercentCoding.h"
#include "platform/Process.h"

using namespace tvk::logbook;

namespace {
// Every test here runs with the process time zone set the same way and may change the default
// locale. That locale is global to the process, so TearDown puts back what SetUp found. All tests
// share one instant, 2024-03-05 14:32:07 UTC, a Tuesday.
class DateForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parsing test depends on this call: the text 14:32:07 carries no zone and must read
        // as 14:32:07 UTC.
        tvk::platform::applyProcessTimeZone(false);
        saved = QLocale();
    }
    void TearDown() override { QLocale::setDefault(saved); }
    QLocale saved;
    const QDateTime instant = QDateTime(QDate(2024, 3, 5), QTime(14, 32, 7), Qt::UTC);
};
} // namespace

TEST_F(DateForms, FixedFormsIgnoreTheLocale)
{
    // These locales have month names or digits of their own, German "März" for example, so a form
    // that followed the default locale would differ from the fixed text in at least one round.
    for (const char *name : {"en_US", "ar_EG", "th_TH", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        EXPECT_EQ(sqlDateTime(instant), QStringLiteral("2024-03-05 14:32:07")) << name;
        EXPECT_EQ(sqlDate(instant), QStringLiteral("2024-03-05")) << name;
        EXPECT_EQ(qslDateTime(instant), QStringLiteral("05-Mar-2024 1432")) << name;
        EXPECT_EQ(timeHHmm(instant), QStringLiteral("1432")) << name;
    }
    // A one-digit day and a time just after midnight keep their leading zeros: 1 September, 00:05
    // gives "01-Sep-2024 0005".
    EXPECT_EQ(qslDateTime(QDateTime(QDate(2024, 9, 1), QTime(0, 5), Qt::UTC)), QStringLiteral("01-Sep-2024 0005"));
}

TEST_F(DateForms, DayBounds)
{
    EXPECT_EQ(sqlDateTime(dateAt0(instant)), QStringLiteral("2024-03-05 00:00:00"));
    // The upper bound is the last second of the same day, not midnight of the next, so a range
    // built from both bounds stays within one date.
    EXPECT_EQ(sqlDateTime(dateAt24(instant)), QStringLiteral("2024-03-05 23:59:59"));
    EXPECT_FALSE(dateAt0(QDateTime()).isValid());
}

TEST_F(DateForms, ParsingSqlDateTime)
{
    struct Case {
        const char *text;
        bool valid;
    };
    // Parsing takes one exact form: no missing time, no one-digit month, no "T" between date and
    // time. The date must also exist, so 29 February passes for 2024 and fails for 2023.
    const Case cases[] = {
        {"2024-03-05 14:32:07", true}, {"2024-03-05", false},           {"2024-13-40 99:99:99", false},
        {"2024-3-5 14:32:07", false},  {"2024-03-05T14:32:07", false}, {"", false},
        {"2024-02-29 23:59:59", true}, {"2023-02-29 12:00:00", false},
    };
    for (const auto &c : cases) {
        const QDateTime d = dateFromSqlDateTime(QString::fromLatin1(c.text));
        EXPECT_EQ(d.isValid(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(sqlDateTime(d), QString::fromLatin1(c.text));
        }
    }
    EXPECT_EQ(dateFromSqlDateTime(QStringLiteral("2024-03-05 14:32:07")).toUTC(), instant);
}

TEST_F(DateForms, DisplayStyleFromSetting)
{
    EXPECT_EQ(dateStyleForIndex(0), DateStyle::Short);
    EXPECT_EQ(dateStyleForIndex(1), DateStyle::Medium);
    EXPECT_EQ(dateStyleForIndex(2), DateStyle::Long);
    // An index with no style of its own, such as 7, falls back to Medium.
    EXPECT_EQ(dateStyleForIndex(7), DateStyle::Medium);
    const QLocale sys = QLocale::system();
    // The expected text comes from the system locale, not from the default locale that other tests
    // change.
    EXPECT_EQ(myUsedDateString(instant, DateStyle::Short), sys.toString(QDate(2024, 3, 5), QLocale::ShortFormat));
    EXPECT_EQ(myUsedDateString(instant, DateStyle::Long), sys.toString(QDate(2024, 3, 5), QLocale::LongFormat));
    // Medium shows the year and no time.
    EXPECT_TRUE(myUsedDateString(instant, DateStyle::Medium).contains(QStringLiteral("2024")));
    // Neither the day (5) nor the year contains "14", so finding it would mean that the hour had
    // slipped in.
    EXPECT_FALSE(myUsedDateString(instant, DateStyle::Medium).contains(QStringLiteral("14")));
}

TEST_F(DateForms, MediumStyleDropsTheWeekdayWithItsSeparator)
{
    // Weekday first or last, joined by a Latin or an Arabic comma: what is
    // left is day, month and year, with nothing hanging at either end.
    for (const char *name : {"en_US", "de_DE", "ar_EG", "fa_IR", "ja_JP", "hu_HU", "ko_KR"}) {
        const QLocale loc{QString::fromLatin1(name)};
        const QString text = myUsedDateString(instant, DateStyle::Medium, loc);
        ASSERT_FALSE(text.isEmpty()) << name;
        EXPECT_TRUE(text.front().isLetterOrNumber()) << name << " " << qPrintable(text);
        // A closing full stop is allowed because some locales end a date with one, as Hungarian
        // does after the day.
        EXPECT_TRUE(text.back().isLetterOrNumber() || text.back() == QLatin1Char('.')) << name << " " << qPrintable(text);
        EXPECT_FALSE(text.contains(loc.dayName(2, QLocale::LongFormat))) << name << " " << qPrintable(text);
        // toString(2024) may group the digits, as in "2,024", so the separator is taken out. The
        // digits stay those of the locale.
        EXPECT_TRUE(text.contains(loc.toString(2024).remove(loc.groupSeparator()))) << name << " " << qPrintable(text);
    }
}

TEST(PercentCoding, EncodeAndDecode)
{
    struct Case {
        QString plain;
        QString stored;
    };
    // Punctuation and blanks are escaped, while letters stay readable even outside ASCII ("ü",
    // "漢"). The emoji is no letter and becomes its four UTF-8 bytes.
    const Case cases[] = {
        {QStringLiteral("O'Neill & Co"), QStringLiteral("O%27Neill%20%26%20Co")},
        {QStringLiteral("Müller Co"), QStringLiteral("Müller%20Co")},
        {QStringLiteral("100%"), QStringLiteral("100%25")},
        {QStringLiteral("Zoë"), QStringLiteral("Zoë")},
        {QStringLiteral("🎉"), QStringLiteral("%F0%9F%8E%89")},
        {QStringLiteral("a\"b;c--"), QStringLiteral("a%22b%3Bc%2D%2D")},
        {QStringLiteral("漢字"), QStringLiteral("漢字")},
        {QStringLiteral(""), QStringLiteral("")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(percentEncode(c.plain), c.stored) << c.plain.toStdString();
        EXPECT_EQ(percentDecode(c.stored), c.plain) << c.stored.toStdString();
    }
    // Broken escapes and bytes that are no UTF-8 do not decode.
    for (const char *bad : {"50%", "%G1", "%", "ab%2", "%FF%FE"})
        EXPECT_TRUE(percentDecode(QString::fromLatin1(bad)).isNull()) << bad;
    // Older files stored some texts unencoded: they read as they are.
    EXPECT_EQ(percentDecode(QStringLiteral("Müller Co")), QStringLiteral("Müller Co"));
}
