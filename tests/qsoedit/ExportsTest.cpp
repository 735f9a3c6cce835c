// Exports of search results: CSV quoting, the SOTA line, the added fields of
// the special export and the atomic write.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/AtomicFile.h"
#include "../logbook/LogbookTestSupport.h"
#include "qsoedit/SearchExports.h"

using namespace tvk;
using namespace tvk::qsoedit;
using tvk::logbook::QsoClass;

namespace {

// Splits one RFC 4180 line with ";" separators.
QStringList csvFields(const QString &line)
{
    // The quotes around a field are dropped and a separator inside them is kept as text, so the
    // result can be compared with the original field values.
    QStringList out;
    QString cur;
    bool inQuotes = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            // A doubled quote inside a quoted field stands for one quote, so the second is
            // skipped. This test has to come before the one for a closing quote, or the field
            // would end at the first of the pair.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                cur += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char(';')) {
            out.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last field has no separator after it and is added here; 30 separators outside quotes
    // give 31 fields.
    out.append(cur);
    return out;
}

QsoClass sotaQso(const QString &call, const QString &sqlDt, double qrg)
{
    QsoClass q;
    q.callsign = call;
    q.sqlDateTime = sqlDt;
    q.dateTime = QDateTime::fromString(sqlDt, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // fromString yields a local time. Changing only the time spec keeps the clock reading, so
    // 10:05 stays 10:05 in UTC on a machine in any time zone.
    q.dateTime.setTimeSpec(Qt::UTC);
    q.qrg = qrg;
    q.mode = QStringLiteral("CW");
    // The comma and the line break would both split a comma-separated SOTA line, so they show how
    // notes are cleaned.
    q.note = QStringLiteral("nice, loud\r\nsignal");
    q.user_2 = QStringLiteral("G/LD-001");
    return q;
}

} // namespace

TEST(ExportsTest, CsvQuotesEveryFieldAndDoublesEmbeddedQuotes)
{
    QsoClass q = test::fullQso();
    // Holds each character that needs care in CSV: quotes, the separator and a line break.
    q.note = QStringLiteral("say \"hi\"; then\r\nleave");
    const QByteArray csv = SearchExports::csvText({q, test::fullQso(QStringLiteral("K1ABC"))},
                                                  {QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("U3"),
                                                   QStringLiteral("U 4")});
    const QString text = QString::fromUtf8(csv);
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    const QString head = text.section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_TRUE(head.startsWith(QStringLiteral("\"Date\";\"Time\";\"Callsign\";\"Band\";\"Frequency\"")));
    EXPECT_TRUE(head.endsWith(QStringLiteral("\"County\";\"U1\";\"U2\";\"U3\";\"U 4\"")));
    // The four user titles are the last of the 31 columns, at positions 27 to 30.
    EXPECT_EQ(csvFields(head).size(), 31);
    // The note holds a line break: split records by the parser, not by lines.
    const QString body = text.mid(head.size() + 2);
    QStringList records;
    QString cur;
    bool inQuotes = false;
    for (int i = 0; i < body.size(); ++i) {
        // A doubled quote flips the state twice and so leaves it unchanged; only a line break
        // outside quotes ends a record.
        if (body[i] == QLatin1Char('"'))
            inQuotes = !inQuotes;
        if (!inQuotes && body.mid(i, 2) == QStringLiteral("\r\n")) {
            records.append(cur);
            cur.clear();
            // Steps over the second character of the line break, so the next record starts with
            // its opening quote.
            ++i;
            continue;
        }
        cur += body[i];
    }
    ASSERT_EQ(records.size(), 2);
    const QStringList first = csvFields(records[0]);
    ASSERT_EQ(first.size(), 31);
    EXPECT_EQ(first[2], QStringLiteral("DL1ABC"));
    EXPECT_EQ(first[16], q.note);
    EXPECT_EQ(first[26], q.county);
    EXPECT_EQ(first[30], q.user_4);
    EXPECT_EQ(csvFields(records[1]).size(), 31);
}

TEST(ExportsTest, SotaLines)
{
    SearchExports::SotaOptions o;
    // The comma and line break typed after the summit must not reach the output, where they would
    // add a field or end the line early.
    o.typedOwnSummit = QStringLiteral("DL/AM-001,\n");
    o.sotaRefField = QStringLiteral("user_2");
    const auto later = sotaQso(QStringLiteral("G4ABC"), QStringLiteral("2024-06-02 10:05:00"), 14062.0);
    const auto earlier = sotaQso(QStringLiteral("OE1XYZ"), QStringLiteral("2024-06-01 09:07:00"), 7032.5);
    // The later QSO is passed first, so the output has to be sorted by time. Frequencies are
    // rounded to one decimal in MHz, 14062.0 kHz to 14.1 and 7032.5 kHz to 7.0. Without a callsign
    // the line says NOCALL, and without notes it ends in an empty field.
    EXPECT_EQ(QString::fromUtf8(SearchExports::sotaText({later, earlier}, o)),
              QStringLiteral("V2,NOCALL,DL/AM-001,01/06/24,0907,7.0MHz,CW,OE1XYZ,G/LD-001,\r\n"
                             "V2,NOCALL,DL/AM-001,02/06/24,1005,14.1MHz,CW,G4ABC,G/LD-001,\r\n"));
    o.withNotes = true;
    o.myCallsign = QStringLiteral("DL1ABC");
    o.stationCallField = QStringLiteral("user_1");
    QsoClass withStation = earlier;
    // The station callsign of a QSO comes before the operator's own and is put in upper case; the
    // other QSO has none and falls back to DL1ABC. In the notes the comma becomes a semicolon, and
    // the two characters of the line break become a space each.
    withStation.user_1 = QStringLiteral("dl1abc/p");
    EXPECT_EQ(QString::fromUtf8(SearchExports::sotaText({withStation, later}, o)),
              QStringLiteral("V2,DL1ABC/P,DL/AM-001,01/06/24,0907,7.0MHz,CW,OE1XYZ,G/LD-001,nice; loud  signal\r\n"
                             "V2,DL1ABC,DL/AM-001,02/06/24,1005,14.1MHz,CW,G4ABC,G/LD-001,nice; loud  signal\r\n"));
}

TEST(ExportsTest, SpecialFieldsAndAdifExport)
{
    const auto tags = SearchExports::specialTags({{QStringLiteral("<my_sig>"), QStringLiteral("WWFF")},
                                                  {QStringLiteral("<my_sig_info>"), QString()},
                                                  {QStringLiteral("<my_sig>"), QStringLiteral("POTA")},
                                                  {QStringLiteral("<my_wwff_ref>"), QStringLiteral("DLFF-0001")}});
    // Four entries leave two tags: the one without a value is dropped, and the repeated my_sig
    // keeps its last value, POTA.
    ASSERT_EQ(tags.size(), 2);
    EXPECT_EQ(tags[0].second, QStringLiteral("POTA"));
    const QString plain = QString::fromUtf8(SearchExports::adifText({test::fullQso()}));
    const QString special = QString::fromUtf8(SearchExports::adifText({test::fullQso()}, tags));
    EXPECT_FALSE(plain.contains(QStringLiteral("my_wwff_ref"), Qt::CaseInsensitive));
    // The number in the tag is the length of its value: DLFF-0001 has nine characters.
    EXPECT_TRUE(special.contains(QStringLiteral("<my_wwff_ref:9>DLFF-0001"), Qt::CaseInsensitive));
    // The header carries the moment of writing, which two calls can see a second apart.
    const auto records = [](const QString &text) { return text.mid(text.indexOf(QLatin1String("<eoh>"), 0, Qt::CaseInsensitive)); };
    EXPECT_EQ(records(QString::fromUtf8(SearchExports::adifText({test::fullQso()}, {}))), records(plain));
    EXPECT_TRUE(SearchExports::adxText({test::fullQso()}, tags).contains("DLFF-0001"));
}

TEST(ExportsTest, WritesAtomicallyAndReportsFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    QString error;
    ASSERT_TRUE(platform::writeFileAtomically(path, "one", &error));
    // The second write goes to a file that already exists, which has to be replaced as a whole,
    // not appended to or refused.
    ASSERT_TRUE(platform::writeFileAtomically(path, "two", &error));
    // Declared after dir, so the file is closed before the temporary directory is removed.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("two"));
    // The folder "missing" does not exist and is not created: the write has to fail and fill in
    // the error text.
    EXPECT_FALSE(platform::writeFileAtomically(dir.filePath(QStringLiteral("missing/out.csv")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}
