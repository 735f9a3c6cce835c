// The operator's part of an EDI file: operator lines, remarks, antenna
// heights, sections and the placeholders.
#include <gtest/gtest.h>

#include "contestwindow/EdiExport.h"

using namespace tvk::contest;

namespace {

QString ediName(QChar c, int n)
{
    return QString(n, c);
}

TEST(EdiOperatorLines, FillTheFirstLineUnder75CharactersFirstFit)
{
    const QString a = ediName(QLatin1Char('A'), 30), b = ediName(QLatin1Char('B'), 30), c = ediName(QLatin1Char('C'), 30);
    EdiOperatorLines l = ediOperatorLines(a + QLatin1Char(',') + b + QLatin1Char(',') + c);
    // 30 + 1 + 30 makes 61 characters; another ';' and the third name would give 92, so that name
    // goes to the second line.
    EXPECT_EQ(l.line1, a + QLatin1Char(';') + b);
    EXPECT_EQ(l.line1.size(), 61);
    EXPECT_EQ(l.line2, c);
    // A later short name still fits the first line.
    l = ediOperatorLines(a + QLatin1Char(',') + b + QLatin1Char(',') + c + QStringLiteral(",DL1X"));
    // 61 + 1 + 4 is 66, so the short name joins the first line although the name typed before it
    // has moved to the second. The names therefore do not keep their typed order over the two
    // lines.
    EXPECT_EQ(l.line1, a + QLatin1Char(';') + b + QStringLiteral(";DL1X"));
    l = ediOperatorLines({});
    EXPECT_TRUE(l.line1.isEmpty() && l.line2.isEmpty());
    // A typed line break cannot start a header line.
    l = ediOperatorLines(QStringLiteral("DL1A\nRCall=X"));
    EXPECT_EQ(l.line1, QStringLiteral("DL1A RCall=X"));
}

TEST(EdiRemarks, WrapUnder75CharactersAndEndEachLineWithCrLf)
{
    QStringList words;
    for (QChar c : {QLatin1Char('a'), QLatin1Char('b'), QLatin1Char('c'), QLatin1Char('d'), QLatin1Char('e')})
        words << ediName(c, 20);
    const QString out = ediRemarks(words.join(QLatin1Char(' ')));
    const QStringList lines = out.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    // Three words of 20 with two spaces make 62, and a fourth would make 83; the remaining two
    // make 41. The last CR LF leaves an empty third element in the split.
    EXPECT_EQ(lines[0].size(), 62);
    EXPECT_EQ(lines[1].size(), 41);
    EXPECT_TRUE(lines[2].isEmpty());
    // The blank line is dropped, and a last line typed without a break gets one.
    EXPECT_EQ(ediRemarks(QStringLiteral("one\r\n\r\ntwo")), QStringLiteral("one\r\ntwo\r\n"));
    EXPECT_TRUE(ediRemarks({}).isEmpty());
}

TEST(EdiHeaderFill, FillsEachPlaceholderOnceInOrder)
{
    const QString header =
        QStringLiteral("PAdr1=<PAdr1>\r\nPSect=<PSect>\r\nSAntH=<SAntH>\r\nMOpe1=<MOpe1>\r\nMOpe2=<MOpe2>\r\n"
                       "RCall=<RCall>\r\n[Remarks]\r\n");
    struct Case {
        const char *what;
        EdiFieldValues values;
        QString section;
        QStringList expected;
    };
    // A field without a value becomes empty text, but the ';' between the two antenna heights
    // stays. Each expected list ends in an empty element for the closing CR LF.
    const Case cases[] = {
        {"heights 10 and 120",
         {{"EDI_SAntH_1", "10"}, {"EDI_SAntH_2", "120"}, {"EDI_RCall", "DL9ME"}},
         "SINGLE",
         {"PAdr1=", "PSect=SINGLE", "SAntH=10;120", "MOpe1=", "MOpe2=", "RCall=DL9ME", "[Remarks]", ""}},
        {"both heights empty, no section",
         {},
         "",
         {"PAdr1=", "PSect=", "SAntH=;", "MOpe1=", "MOpe2=", "RCall=", "[Remarks]", ""}},
        {"a typed line break stays on its line",
         {{"EDI_PAdr1", "Hill 3\r\nPCall=FAKE"}},
         "",
         {"PAdr1=Hill 3 PCall=FAKE", "PSect=", "SAntH=;", "MOpe1=", "MOpe2=", "RCall=", "[Remarks]", ""}},
        // An earlier placeholder typed into a field stays as typed.
        {"placeholder typed",
         {{"EDI_RCall", "<PAdr1>"}},
         "",
         {"PAdr1=", "PSect=", "SAntH=;", "MOpe1=", "MOpe2=", "RCall=<PAdr1>", "[Remarks]", ""}},
    };
    // Splitting at CR LF compares the number of lines as well, so a break let through from a field
    // would show as an extra element.
    for (const Case &c : cases)
        EXPECT_EQ(fillEdiHeader(header, c.values, c.section).split(QStringLiteral("\r\n")), c.expected) << c.what;
}

TEST(EdiFieldKeys, AreTheNineteenStoredKeys)
{
    const QStringList keys = ediFieldKeys();
    EXPECT_EQ(keys.size(), 19);
    EXPECT_EQ(keys.first(), QStringLiteral("EDI_MOpe1"));
    EXPECT_EQ(keys.last(), QStringLiteral("EDI_SAntH_2"));
}

} // namespace
