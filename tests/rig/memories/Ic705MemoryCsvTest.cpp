// The IC-705's CSV import: header and separator, line assignment, the field
// conversions and the mends (CR LF, tones outside the table).
#include <gtest/gtest.h>

#include "rig/memories/Ic705MemoryCsv.h"

namespace tvk::rig::memories::ic705 {
namespace {

// Builds a header row with the given number of columns. The first two carry real titles and the
// others are numbered fillers, so header(u';', 37) ends in F36. A count other than kCsvFields
// gives the malformed header that the separator test needs.
QString header(QChar sep, int fields = kCsvFields)
{
    QStringList h{QStringLiteral("Group No"), QStringLiteral("Group Name")};
    for (int i = 2; i < fields; ++i)
        h << QStringLiteral("F%1").arg(i);
    return h.join(sep);
}

// A channel line: the fields given by index, the rest empty.
QString line(QChar sep, const QMap<int, QString> &fields, int count = kCsvFields)
{
    QStringList l;
    // QMap::value returns an empty string for an index that isn't in the map, which leaves that
    // column empty. An index at or beyond count is dropped without notice.
    for (int i = 0; i < count; ++i)
        l << fields.value(i);
    return l.join(sep);
}

// The list an import writes into: channels 0 to 99 of group 7. Tone index 8 and DTCS index 5 are
// planted as old values, so the tests can tell a kept value from one set to 0 by a conversion.
QList<Memory9k7> group()
{
    QList<Memory9k7> l;
    for (int i = 0; i < 100; ++i) {
        Memory9k7 m;
        m.channel = i;
        m.group = 7;
        m.rptrToneIdxA = 8;
        m.dtcsCode1 = 5;
        l << m;
    }
    return l;
}

TEST(Ic705MemoryCsvTest, headerChoosesTheSeparator)
{
    struct Case {
        QString head;
        QChar sep;
        bool accepted;
    };
    // 37 and 39 columns stand on either side of the accepted count. The channel line uses the
    // separator of its own header, so a refusal here comes from the header.
    for (const Case &c : {Case{header(u';'), u';', true}, Case{header(u','), u',', true},
                          Case{header(u';', 37), u';', false}, Case{header(u';', 39), u';', false},
                          Case{QStringLiteral("Group;Name"), u';', false}}) {
        SCOPED_TRACE(c.head.left(30).toStdString());
        QList<Memory9k7> list = group();
        const CsvImport r = importCsv(c.head + u'\n' + line(c.sep, {{3, "Ch A"}}), list);
        EXPECT_EQ(r.accepted, c.accepted);
        // A refused import must leave the list as it was, so both the name and the change mark
        // follow the accepted flag.
        EXPECT_EQ(list[0].name == u"Ch A", c.accepted);
        EXPECT_EQ(list[0].hasChanged, c.accepted);
    }
    QList<Memory9k7> list = group();
    EXPECT_FALSE(importCsv(header(u';'), list).accepted);  // no channel line
}

TEST(Ic705MemoryCsvTest, linesFillRowsInFileOrder)
{
    QStringList lines{header(u';')};
    // There are 120 lines for 100 rows, so the last 20 must be ignored and not counted in r.rows.
    for (int i = 0; i < 120; ++i) {
        lines << line(u';', {{3, QStringLiteral("M%1").arg(i)}});
        if (i == 0)
            lines << line(u';', {{3, "skipped"}}, 39) << QString();
    }
    QList<Memory9k7> list = group();
    const CsvImport r = importCsv(lines.join(u'\n'), list);
    EXPECT_EQ(r.rows, 100);
    EXPECT_EQ(list[0].name, QStringLiteral("M0"));
    EXPECT_EQ(list[1].name, QStringLiteral("M1"));  // the 39-field line and the empty one skipped
    EXPECT_EQ(list[99].name, QStringLiteral("M99"));
    // The lines leave the two group columns empty, yet row 99 keeps the channel and group it had
    // before the import.
    EXPECT_EQ(list[99].channel, 99);
    EXPECT_EQ(list[99].group, 7);

    QList<Memory9k7> few = group();
    const CsvImport three = importCsv(QStringList{header(u','), line(u',', {{3, "a"}}), line(u',', {{3, "b"}}),
                                                  line(u',', {{3, "c"}})}
                                          .join(u'\n'),
                                      few);
    EXPECT_EQ(three.rows, 3);
    EXPECT_FALSE(few[2].isClear);
    // Row 3 has no line in the file, so it must read as clear without being marked as changed.
    EXPECT_TRUE(few[3].isClear);
    EXPECT_FALSE(few[3].hasChanged);
}

TEST(Ic705MemoryCsvTest, fieldConversions)
{
    // One line mixes good and bad fields, so a bad one must not stop those after it. Frequencies
    // and offsets are in MHz, take a comma or a point, and are stored in kHz: "145,5" becomes
    // 145500 and "7,6" becomes 7600.
    const QString text = header(u';') + u'\n' +
                         line(u';', {{3, "Name"},      {4, "SEL2"},   {5, "145,5"},     {6, "DUP-"},   {7, "0.6"},
                                     {8, "usb"},       {9, "on"},     {10, "2"},        {11, "TSQL"},  {12, "88.5Hz"},
                                     {13, "88,5"},     {14, "23"},    {15, "TR-RN"},    {16, "CSQL"},  {17, "12"},
                                     {18, "CQCQCQ"},   {21, "ON"},    {22, "439.0125"}, {23, "DUP+"},  {24, "7,6"},
                                     {25, "DV"},       {26, "ON"},    {27, "FIL2"},     {28, "TONE(T)/TSQL(R)"},
                                     {31, "023"},      {34, "99"},    {37, "DB0ABC G"}});
    QList<Memory9k7> list = group();
    const CsvImport r = importCsv(text, list);
    const Memory9k7 &m = list[0];
    EXPECT_EQ(m.name, QStringLiteral("Name"));
    EXPECT_EQ(m.memorySelect, 2);
    EXPECT_DOUBLE_EQ(m.frequencyA, 145500.0);
    EXPECT_EQ(m.duplex1, 1);
    EXPECT_EQ(m.offset1, 600);
    EXPECT_EQ(m.modeIdxA, 0);  // "usb" is no mode text: LSB
    EXPECT_FALSE(m.dataA);     // "on" is not "ON"
    // The stored filter counts from 0, so "2" becomes 1. The same subtraction turns the unreadable
    // "FIL2" into -1 further down.
    EXPECT_EQ(m.filterA, 1);
    EXPECT_EQ(m.toneSelectA, 2);
    EXPECT_EQ(m.rptrToneIdxA, 8);   // 88.5 Hz
    EXPECT_EQ(m.tsqlToneIdxA, 8);   // "88,5" reads 88: not a tone, the old index kept
    EXPECT_EQ(m.dtcsCode1, 0);      // "23" is code "023"
    EXPECT_EQ(m.dtcsPol1, 2);
    EXPECT_EQ(m.dsql1, 2);
    EXPECT_EQ(m.dsqlCode1, 12);
    EXPECT_EQ(m.csUR1, QStringLiteral("CQCQCQ"));
    EXPECT_TRUE(m.split);
    EXPECT_DOUBLE_EQ(m.frequencyB, 439012.5);
    EXPECT_EQ(m.duplex2, 2);
    EXPECT_EQ(m.offset2, 7600);
    EXPECT_EQ(m.modeIdxB, 9);
    EXPECT_TRUE(m.dataB);
    EXPECT_EQ(m.filterB, -1);  // "FIL2" reads as 0
    EXPECT_EQ(m.toneSelectB, 7);
    EXPECT_EQ(m.dtcsCode2, 0);
    EXPECT_EQ(m.dsqlCode2, 99);
    EXPECT_EQ(m.csR22, QStringLiteral("DB0ABC G"));
    // The tone is the one field reported. The texts "usb", "on" and "FIL2" fall back without a
    // message.
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.problems[0].contains(QStringLiteral("\"88,5\"")));
}

TEST(Ic705MemoryCsvTest, codesAndTonesOutsideTheTablesKeepTheOldValue)
{
    struct Case {
        QString tone, code;
        qint64 toneIdx, codeIdx;
        int problems;
    };
    // A tone must match a table entry exactly: "88.55" is not taken as 88.5. An empty tone keeps
    // the old index silently, while an unreadable one is reported. With "67" and "-23" the code is
    // dropped and no problem is counted.
    for (const Case &c : {Case{"88.5Hz", "023", 8, 0, 0}, Case{"254.1", "754", 49, 104, 0},
                          Case{"88.55", "999", 8, 5, 1}, Case{"67", "-23", 0, 5, 0}, Case{"", "", 8, 5, 0},
                          Case{"1e400", "99999999999999999999999", 8, 5, 1}, Case{"Hz", "abc", 8, 5, 1}}) {
        SCOPED_TRACE((c.tone + u' ' + c.code).toStdString());
        QList<Memory9k7> list = group();
        const CsvImport r = importCsv(header(u';') + u'\n' + line(u';', {{12, c.tone}, {14, c.code}}), list);
        EXPECT_EQ(list[0].rptrToneIdxA, c.toneIdx);
        EXPECT_EQ(list[0].dtcsCode1, c.codeIdx);
        EXPECT_EQ(r.problems.size(), c.problems);
    }
}

TEST(Ic705MemoryCsvTest, crlfLinesLoseTheirCarriageReturn)
{
    const QString text = header(u',') + QStringLiteral("\r\n") + line(u',', {{3, "A"}, {37, "DB0ABC G"}}) +
                         QStringLiteral("\r\n") + line(u',', {{3, "B"}, {37, "DB0XYZ"}}) + QStringLiteral("\r\n");
    QList<Memory9k7> list = group();
    // The closing CR LF leaves an empty last line, which must not count as a third row.
    EXPECT_EQ(importCsv(text, list).rows, 2);
    // Field 37 is the last on its line, so a carriage return left in place would end up in this
    // call sign. The blank inside it must survive.
    EXPECT_EQ(list[0].csR22, QStringLiteral("DB0ABC G"));
    EXPECT_EQ(list[1].csR22, QStringLiteral("DB0XYZ"));
}

TEST(Ic705MemoryCsvTest, leadingNumbers)
{
    struct Case {
        QString text;
        double number;
        qint64 integer;
    };
    // Both readers take the number at the start of the text and give 0 if there is none. They
    // differ on exponents: "1e3x" is 1000 as a number but 1 as an integer. An exponent without
    // digits is left off, so "12e" is 12.
    for (const Case &c : {Case{"  145.500", 145.5, 145}, Case{"-0.6MHz", -0.6, 0}, Case{".5", 0.5, 0},
                          Case{"1e3x", 1000.0, 1}, Case{"12e", 12.0, 12}, Case{"x12", 0.0, 0},
                          Case{"", 0.0, 0}, Case{"+7", 7.0, 7}, Case{"0x1A", 0.0, 0}, Case{"nan", 0.0, 0}}) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_DOUBLE_EQ(csvNumber(c.text), c.number);
        EXPECT_EQ(csvInteger(c.text), c.integer);
    }
    // The fraction is cut off, not rounded, so -0.6 gives 0 and not -1.
    EXPECT_EQ(csvInteger(QStringLiteral("-0.6")), 0);
}

} // namespace
} // namespace tvk::rig::memories::ic705
