// List files: separators, code positions, alias groups, headings, failure
// answers, help texts and the linter.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "contest/engine/ContestResources.h"
#include "contest/engine/ListFiles.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using namespace tvk::contest::engine;

namespace {

// Builds a spec with a separator and a code position only; what counts as a heading, how failures
// are answered and how help is laid out stay at their defaults. The name "T" is a filler, and
// tests that load a file by name replace it.
ListSpec listSpecOf(ListSeparator sep, ListCodeField field = ListCodeField::First)
{
    ListSpec s;
    s.name = QStringLiteral("T");
    s.separator = sep;
    s.codeField = field;
    return s;
}

} // namespace

TEST(ListFiles, SeparatorsAndCodePositions)
{
    ListSpec oneCodePerLine = listSpecOf(ListSeparator::Semicolon);
    // By default a line with a single field is a heading and gives no code. A minimum of one field
    // turns such lines into codes, which then serve as their own names.
    oneCodePerLine.minFields = 1;
    // Lines with too few fields for the code position are passed over: "short;line" has no third
    // field and yields no entry. Blank lines yield none either. A carriage return is removed
    // wherever it stands, so "A\rB" reads as "AB".
    struct Case {
        const char *name;
        ListSpec shape;
        const char *bytes;
        QStringList codes;
        QStringList names;
    } cases[] = {
        {"semicolon, code first", listSpecOf(ListSeparator::Semicolon), "ID;Idaho\nMT;Montana\n", {"ID", "MT"},
         {"Idaho", "Montana"}},
        {"tab", listSpecOf(ListSeparator::Tab), "EU01\tRegion one\nEU02\tRegion two", {"EU01", "EU02"},
         {"Region one", "Region two"}},
        {"colon", listSpecOf(ListSeparator::Colon), "01:Hokkaido\n47:Okinawa\n", {"01", "47"}, {"Hokkaido", "Okinawa"}},
        {"comma, code last", listSpecOf(ListSeparator::Comma, ListCodeField::Last), "Bernalillo,BER\nCatron,CAT\n",
         {"BER", "CAT"}, {"Bernalillo", "Catron"}},
        {"code third of three", listSpecOf(ListSeparator::Semicolon, ListCodeField::Third),
         "Moscow;Russia;MA\nshort;line\nPerm;Russia;PM\n", {"MA", "PM"}, {"MA", "PM"}},
        {"CRLF lines leave no CR in a code", listSpecOf(ListSeparator::Semicolon, ListCodeField::Last),
         "Alpha;AA\r\nBeta;BB\r\n", {"AA", "BB"}, {"Alpha", "Beta"}},
        {"a stray CR inside a line", listSpecOf(ListSeparator::Semicolon), "A\rB;Name\n", {"AB"}, {"Name"}},
        {"one code per line", oneCodePerLine, "150\n\n170\r\n462", {"150", "170", "462"}, {"150", "170", "462"}},
        {"one-field lines are headings", listSpecOf(ListSeparator::Semicolon),
         "Canada\nAB;Alberta\n\nUSA\nAK;Alaska\n", {"AB", "AK"}, {"Alberta", "Alaska"}},
    };
    for (const Case &c : cases) {
        const CodeList list = parseCodeList(c.shape, QByteArray(c.bytes));
        EXPECT_EQ(list.canonicalCodes(), c.codes) << c.name;
        QStringList names;
        for (const ListEntry &e : list.entries)
            names.append(e.name);
        // For lists with the code in the third field the expected names merely repeat the codes as
        // filler, so they are not compared.
        if (c.shape.codeField != ListCodeField::Third) {
            EXPECT_EQ(names, c.names) << c.name;
        }
        // Checked for every row, since a carriage return left on a last field would make a code
        // that looks right in print but never matches typed text.
        for (const QString &code : list.canonicalCodes())
            EXPECT_FALSE(code.contains(u'\r')) << c.name;
    }
}

TEST(ListFiles, AliasGroupsAndCanonicalCodes)
{
    // The first code of a comma-separated group is the canonical one and the others are aliases of
    // it, so "NL" and "LB" both stand for "NF". A code that is not in the list comes back as
    // typed.
    ListSpec shape = listSpecOf(ListSeparator::Semicolon);
    const CodeList list =
        parseCodeList(shape, "United States\nNF,NL,LB;Newfoundland\nPQ,QC;Quebec\nDE;Delaware\nMD;Maryland\n");
    struct Case {
        const char *typed;
        const char *canonical;
    } cases[] = {{"NL", "NF"}, {"LB", "NF"}, {"NF", "NF"}, {"QC", "PQ"}, {"DE", "DE"}, {"XX", "XX"}, {"", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(canonicalCode(list, QString::fromLatin1(c.typed), shape), QString::fromLatin1(c.canonical)) << c.typed;
    // The list was parsed before this flag was set, and the same list is used again: the flag
    // matters when a code is looked up. It changes the answer for unlisted codes only, so the
    // alias "LB" still resolves.
    shape.emptyWhenUnlisted = true;
    EXPECT_EQ(canonicalCode(list, QStringLiteral("XX"), shape), QString());
    EXPECT_EQ(canonicalCode(list, QStringLiteral("LB"), shape), QStringLiteral("NF"));
    EXPECT_TRUE(list.contains(QStringLiteral("QC")));
    // Only codes are searched; the name of an entry is no match.
    EXPECT_FALSE(list.contains(QStringLiteral("Quebec")));

    // Exactly-two-field lists: other lines do not count, a later line wins.
    ListSpec two = listSpecOf(ListSeparator::Semicolon);
    // "A;B;C" has three fields and is skipped. The second DA0HQ line takes over the place of the
    // first, so two entries remain and the replaced one is still at index 0.
    two.exactlyTwoFields = true;
    const CodeList hq = parseCodeList(two, "DA0HQ;DARC\nA;B;C\nDA0HQ;DARC2\nW1AW;ARRL\n");
    // Fatal on purpose, because the next line indexes into the entries. The same holds for the
    // size check on the regrouped list.
    ASSERT_EQ(hq.entries.size(), 2u);
    EXPECT_EQ(hq.entries[0].name, QStringLiteral("DARC2"));
    // The replacing line's other codes count, and codes it drops stand for nothing.
    const CodeList regrouped = parseCodeList(two, "NF,NL;Newfoundland\nNF,LB;Labrador\n");
    ASSERT_EQ(regrouped.entries.size(), 1u);
    EXPECT_TRUE(regrouped.contains(QStringLiteral("LB")));
    EXPECT_FALSE(regrouped.contains(QStringLiteral("NL")));
    EXPECT_EQ(canonicalCode(regrouped, QStringLiteral("LB"), two), QStringLiteral("NF"));
}

TEST(ListFiles, MissingFileGivesEmptyListAndTheModulesAnswer)
{
    const InMemoryResources none;
    // The three answers differ only in the help text. The load itself behaves the same each time:
    // an unread, empty list and one log line.
    for (ListFailureAnswer answer : {ListFailureAnswer::Error, ListFailureAnswer::Empty, ListFailureAnswer::Nil}) {
        ListSpec shape = listSpecOf(ListSeparator::Semicolon);
        shape.name = QStringLiteral("W50_VE13");
        shape.failure = answer;
        // Created before the load and anew in each round, so it holds the single message of this
        // round.
        tvk::test::LogLines log;
        const CodeList list = loadCodeList(none, shape);
        // The read flag is what tells a list that could not be read from one that was read and
        // held nothing.
        EXPECT_FALSE(list.read);
        EXPECT_TRUE(list.entries.empty());
        EXPECT_EQ(log.all(), QStringList{QStringLiteral("Can't read 'W50_VE13.txt'")});
        const std::optional<QString> help = listHelpText(shape, list);
        // Empty and Nil are different results: Empty gives a value that is an empty string, Nil
        // gives no value. An optional without a value does not compare equal to QString(), so the
        // Empty check would fail on a Nil answer.
        switch (answer) {
        case ListFailureAnswer::Error: EXPECT_EQ(help, QStringLiteral("Error")); break;
        case ListFailureAnswer::Empty: EXPECT_EQ(help, QString()); break;
        case ListFailureAnswer::Nil: EXPECT_FALSE(help.has_value()); break;
        }
    }
    InMemoryResources some;
    // Resources are stored under the full file name, while the spec holds the name without ".txt";
    // the loader adds the ending.
    some.add(QStringLiteral("ID_Counties.txt"), "ADA;Ada\n");
    ListSpec shape = listSpecOf(ListSeparator::Semicolon);
    shape.name = QStringLiteral("ID_Counties");
    EXPECT_TRUE(loadCodeList(some, shape).contains(QStringLiteral("ADA")));
    // The program's resources refuse names that would leave their folder.
    EXPECT_FALSE(QtContestResources().bytes(QStringLiteral("../EmptyContest.sql")).has_value());
    // A plain name that does not exist also gives no value, the same answer as a refused path.
    EXPECT_FALSE(QtContestResources().bytes(QStringLiteral("NoSuchList.txt")).has_value());
}

TEST(ListFiles, HelpFormats)
{
    // One heading, one single code and one alias group. In the formatted help a heading gets an
    // empty line before it, and a group keeps all its codes joined by commas. RawFile returns the
    // text without that extra line.
    const QByteArray bytes = "Region\nID;Idaho\nMT,MO;Montana\n";
    struct Case {
        HelpFormat format;
        // A minimum width for the code column, applied before the separator. With 3, "ID" becomes
        // "ID " and the two blanks follow, three in all; "MT,MO" is already longer and is not cut.
        int pad;
        const char *out;
    } cases[] = {
        {HelpFormat::CodeDashName, 0, "\nRegion\nID -- Idaho\nMT,MO -- Montana\n"},
        {HelpFormat::CodeTwoBlanksName, 0, "\nRegion\nID  Idaho\nMT,MO  Montana\n"},
        {HelpFormat::CodeSpaceDashName, 0, "\nRegion\nID - Idaho\nMT,MO - Montana\n"},
        {HelpFormat::CodeTabName, 0, "\nRegion\nID\tIdaho\nMT,MO\tMontana\n"},
        {HelpFormat::CodeOnly, 0, "\nRegion\nID\nMT,MO\n"},
        {HelpFormat::CodeTwoBlanksName, 3, "\nRegion\nID   Idaho\nMT,MO  Montana\n"},
        {HelpFormat::RawFile, 0, "Region\nID;Idaho\nMT,MO;Montana\n"},
    };
    for (const Case &c : cases) {
        ListSpec shape = listSpecOf(ListSeparator::Semicolon);
        shape.help = c.format;
        shape.padCodeTo = c.pad;
        // The help is built from the parsed list alone, so a CodeList has to keep headings, their
        // order and the raw text as well as the codes.
        EXPECT_EQ(listHelpText(shape, parseCodeList(shape, bytes)), QString::fromLatin1(c.out)) << int(c.format);
    }
    ListSpec three = listSpecOf(ListSeparator::Semicolon, ListCodeField::Third);
    // Puts the code last although it is not the name, so the first two fields must survive
    // parsing.
    three.help = HelpFormat::ThreeFields;
    EXPECT_EQ(listHelpText(three, parseCodeList(three, "Moscow;Russia;MA\r\n")), QStringLiteral("Moscow, Russia - MA\n"));
}

TEST(ListFiles, LinterCatchesBadLists)
{
    ListSpec shape = listSpecOf(ListSeparator::Semicolon);
    // The length applies to each code and not to the group, so "NF,NL" passes with a length of 2.
    shape.expectedCodeLength = 2;
    EXPECT_TRUE(lintCodeList(shape, "Heading\nID;Idaho\nNF,NL;Newfoundland\n").isEmpty());
    // The problem column is a fragment looked for in all the messages together, so a row does not
    // fail when the linter reports something more. A repeated code on a line of its own is
    // reported as being in two groups.
    struct Case {
        const char *name;
        const char *bytes;
        const char *problem;
    } cases[] = {
        {"code in two groups", "NF,NL;Newfoundland\nLB,NL;Labrador\n", "code 'NL' in two groups"},
        {"duplicate code", "ID;Idaho\nID;Idaho again\n", "code 'ID' in two groups"},
        {"twice in one group", "NF,NF;Newfoundland\n", "twice in one group"},
        {"wrong length", "IDA;Idaho\n", "has 3 characters, not 2"},
        {"empty code", ";Nothing\n", "an empty code"},
        {"no codes at all", "Only a heading\n", "no codes"},
    };
    for (const Case &c : cases) {
        const QStringList problems = lintCodeList(shape, QByteArray(c.bytes));
        EXPECT_TRUE(problems.join(u'\n').contains(QString::fromLatin1(c.problem))) << c.name << ": "
                                                                                   << problems.join(u'|').toStdString();
    }
}

TEST(ListFiles, LinterOverAFolderWithSidecars)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is closed when the lambda returns, so its content is on disk before the linter
    // reads it. Opening for writing alone empties an existing file, which lets a later call
    // replace a sidecar.
    auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("Good.txt", "Bernalillo,BER\nCatron,CAT\n");
    // The sidecar tells the linter how to read its list. Here the fields are split by commas and
    // the code comes last, with three characters.
    write("Good.source.md", "Source: New Mexico QSO Party rules\nDate: 2024-01-01\nSeparator: ,\nCode field: last\nCode length: 3\n");
    // A list shipped with its heading only passes when its sidecar says so.
    write("Headings.txt", "# CALL and EXCHANGE\n");
    write("Headings.source.md", "Source: announced yearly\nDate: 2024-01-01\nEntries: none\n");
    // A help text shown as it stands is not read as codes.
    write("Help.txt", "Oblasts\nAD\nAL\n");
    write("Help.source.md", "Source: the contest's rules\nDate: 2024-01-01\nKind: help text\n");
    EXPECT_EQ(lintListFolder(dir.path()), QStringList());
    // Replaces the sidecar without its "Entries: none" line. The exact comparison below also shows
    // that the other two lists still raise no problem.
    write("Headings.source.md", "Source: announced yearly\nDate: 2024-01-01\n");
    EXPECT_EQ(lintListFolder(dir.path()), QStringList{QStringLiteral("Headings: no codes")});
    write("Bare.txt", "ID;Idaho\n");
    write("Undated.txt", "ID;Idaho\n");
    write("Undated.source.md", "Source: somewhere\n");
    // The Headings problem is still in the folder, so from here on single messages are searched
    // for and the whole result is not compared.
    const QString problems = lintListFolder(dir.path()).join(u'\n');
    EXPECT_TRUE(problems.contains(QStringLiteral("Bare: no Bare.source.md beside it"))) << problems.toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("Undated: the sidecar names no date"))) << problems.toStdString();
}

TEST(ListFiles, ShippedListsPassTheLinter)
{
    // Reads the lists from the source tree, so a list added to this folder is checked without a
    // change here and needs its sidecar beside it.
    const QString folder = tvk::test::sourceDir() + QStringLiteral("/resources/contest");
    const QStringList problems = lintListFolder(folder);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}
