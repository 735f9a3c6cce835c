/*
 * Pins the XML datagrams built by c_datagram to hand-written element lists, so a changed name,
 * value or order fails a test. One table pairs freshly built bytes with the expected root and
 * elements, and two tests walk it: one reads the bytes back with parseXml, the other hands them to
 * Python through temporary files. Both flatten elements to name=text lines before comparing. The
 * remaining tests check what the table can't show clearly: timestamps under another process time
 * zone, escaping of awkward characters, and the log name taken from the settings.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include "network/C_Datagrams.h"
#include "network/XmlTree.h"
#include "NetworkTestSupport.h"

using namespace tvk;
using namespace tvk::network;

namespace {

using Elements = QList<std::pair<QString, QString>>;

// One table row. The bytes are already built when the row is created, so a test that walks the
// table needs no knowledge of which builder made them; the text in what labels a failure through
// SCOPED_TRACE.
struct GoldenDatagram {
    const char *what;
    QByteArray bytes;
    QString root;
    Elements elements;  // in order, every one
};

// The contact shared by the contact and QSO rows and by the time zone test. The expected lists
// repeat these values by hand, so a change here must be carried over to them.
contest::C_QsoClass goldenContestQso()
{
    contest::C_QsoClass q;
    q.rowid = 17;
    // Five minutes past midnight UTC, with single-digit minutes and seconds. A shift to a zone
    // west of UTC would change the date as well as the hour, and missing zero padding would show.
    q.dateTime = QDateTime(QDate(2024, 11, 30), QTime(0, 5, 9), Qt::UTC);
    q.callsign = QStringLiteral("DL1ABC");
    q.band = QStringLiteral("20m");
    q.mode = QStringLiteral("CW");
    // The three frequencies differ on purpose, so the expected values tell which one was used:
    // vfoB gives txfreq 1402700, vfoA gives rxfreq 1402534, and this one gives 1402530 when the
    // VFO values are too low.
    q.qrg = 14025.3;
    q.vfoA = 14025.34;
    q.vfoB = 14027.0;
    q.op = QStringLiteral("DL2OP");
    q.dxcc = QStringLiteral("DL");
    q.prefix = QStringLiteral("DL1");
    q.cnt = QStringLiteral("EU");
    q.rstTx = QStringLiteral("599");
    q.rstRx = QStringLiteral("579");
    q.numAllTx = QStringLiteral("599 001");
    q.numAllRx = QStringLiteral("579 14");
    q.locator = QStringLiteral("JO31");
    // The ampersand has to be escaped on the wire, yet the expected list holds the plain text,
    // because the comparison is made after parsing.
    q.note = QStringLiteral("a & b");
    q.cq = QStringLiteral("14");
    q.station = QStringLiteral("Shack");
    q.m1 = QStringLiteral("DL");
    // A null multiplier still yields an ismultiplier2 element with empty text; it is not left out.
    q.m2 = QString();
    q.m3 = QStringLiteral("X");
    q.adif = 230;
    return q;
}

// Expected elements for contactinfo and contactreplace, which share names and order. The
// parameters are the values that differ between the rows; the rest follows goldenContestQso, with
// band 20m written as 14 and the dxcc element taken from adif, while countryprefix takes the dxcc
// field.
Elements contactElements(const QString &txfreq, const QString &rxfreq, const QString &original,
                         const QString &station, const QString &run, const QString &dxcc)
{
    return {{"contestname", "CQ WW CW"}, {"timestamp", "2024-11-30 00:05:09"}, {"ID", "17"},
            {"mycall", "DL0XX"},         {"operator", "DL2OP"},             {"band", "14"},
            {"txfreq", txfreq},          {"rxfreq", rxfreq},                {"mode", "CW"},
            {"call", "DL1ABC"},          {"countryprefix", "DL"},           {"wpxprefix", "DL1"},
            {"continent", "EU"},         {"snt", "599"},                    {"rcv", "579"},
            {"sntnr", "599 001"},        {"rcvnr", "579 14"},               {"gridsquare", "JO31"},
            {"comment", "a & b"},        {"zone", "14"},                    {"IsOriginal", original},
            {"StationName", station},    {"IsRunQSO", run},                 {"ismultiplier1", "DL"},
            {"ismultiplier2", ""},       {"ismultiplier3", "X"},            {"dxcc", dxcc}};
}

QList<GoldenDatagram> goldenDatagrams()
{
    // The station name is in capitals here but "Shack" in the contact. The expected IsOriginal is
    // still True, so the match must ignore case, while the StationName element keeps the contact's
    // own spelling.
    const c_datagram::ContactContext here{QStringLiteral("CQ WW CW"), QStringLiteral("DL0XX"), QStringLiteral("SHACK")};
    ContestWindowView view{QStringLiteral("Germany"), QStringLiteral("DL1ABC"), 52, QStringLiteral("20m")};
    // With no country the periodic AppInfo keeps ShownDxcc as an empty element, so receivers still
    // see the full set of names.
    ContestWindowView noCountry{QString(), QString(), 310, QStringLiteral("40m")};
    ContestWindowView shortStation = view;
    // Two characters are too short to count as a station, so the ShownStation element is expected
    // to be missing rather than empty.
    shortStation.shownStation = QStringLiteral("DL");

    // Frequencies go out as whole tens of hertz: 14025.125 kHz times 100 is 1402512.5, which has
    // to become 1402513. Rounding half to even would give 1402512 and fail.
    ContestRadioState radio{14025.125, QStringLiteral("CW"), QStringLiteral("DL2OP"), QStringLiteral("True"), true};
    // 7000.004999 kHz is 700000.4999 tens of hertz and rounds down to 700000. The empty operator
    // and running state also make OpCall and IsRunning disappear from the datagram, while
    // IsTransmitting stays as False.
    ContestRadioState quiet{7000.004999, QStringLiteral("SSB"), QString(), QString(), false};
    ContestRadioState halfDown{7000.00049, QStringLiteral("SSB"), QString(), QString(), false};

    common::OneDxSpotClass spot;
    // The trailing punctuation must be gone from the datagram, where dxcall is expected as F5AB.
    // The frequency is cut to one decimal there too, 7012.34 becoming 7012.3.
    spot.dxCall = QStringLiteral("F5AB.;");
    spot.qrg = 7012.34;
    spot.mode = QStringLiteral("CW");
    spot.dxDe = QStringLiteral("DK9XX");
    spot.note = QStringLiteral("cq test");
    spot.spotTimeStamp = QDateTime(QDate(2024, 11, 30), QTime(10, 0, 0), Qt::UTC);
    // Returns a copy of the base spot with the four flags set, so rows can't influence each other.
    // The argument order is new multiplier, worked before, useless, useful.
    auto marked = [&](bool newMulti, bool wkd, bool useless, bool useful) {
        common::OneDxSpotClass s = spot;
        s.newMulti = newMulti;
        s.stnWkdB4 = wkd;
        s.useless = useless;
        s.useful = useful;
        return s;
    };
    // Builds the expected spot elements. The flags are passed as text because they are always
    // written out, whatever status was derived from them.
    const auto spotElements = [](const QString &status, const char *wkd, const char *multi, const char *useless,
                                 const char *useful) {
        Elements e{{"StationName", "SHACK"}, {"dxcall", "F5AB"},       {"frequency", "7012.3"}, {"mode", "CW"},
                   {"spottercall", "DK9XX"}, {"comment", "cq test"}, {"action", "add"}};
        // A null status means the element is absent, not empty, and when present it must sit
        // between action and timestamp, since order is compared.
        if (!status.isNull())
            e << std::pair<QString, QString>("status", status);
        e << std::pair<QString, QString>("timestamp", "2024-11-30 10:00:00") << std::pair<QString, QString>("wkdB4", wkd)
          << std::pair<QString, QString>("newMulti", multi) << std::pair<QString, QString>("useless", useless)
          << std::pair<QString, QString>("useful", useful);
        return e;
    };

    const contest::C_QsoClass qso = goldenContestQso();
    contest::C_QsoClass noVfos = qso;
    // Both VFO values lie below 10 kHz, one just under the limit and one at zero, so transmit and
    // receive frequency both fall back to the contact's own 14025.3.
    noVfos.vfoA = 9.99;
    noVfos.vfoB = 0.0;
    contest::C_QsoClass elsewhere = qso;
    elsewhere.station = QStringLiteral("tent");
    // The sign must pass through unchanged and appear as -230 in the datagram.
    elsewhere.adif = -230;

    // The spot rows walk down the status precedence: new multiplier, then worked before or
    // useless, then useful, then no status. Each row also sets flags of lower rank where it can,
    // so a reordered check would show. The delete rows differ in purpose: a real delete carries
    // the ID, while the one sent ahead of a replace drops the ID and adds contactreplace with YES.
    return {
        {"AppInfo, periodic", c_datagram::appInfo("SHACK", "Tavrikon 1.2", "cq-ww.vexl", view), "AppInfo",
         {{"Application", "Tavrikon_Contest"}, {"AppVersion", "Tavrikon 1.2"}, {"StationName", "SHACK"},
          {"dbname", "cq-ww.vexl"}, {"ShownDxcc", "Germany"}, {"HdgToDxcc", "52"}, {"CurrentBand", "20m"}}},
        {"AppInfo, periodic with no country shown", c_datagram::appInfo("SHACK", "Tavrikon 1.2", "Unknown", noCountry),
         "AppInfo",
         {{"Application", "Tavrikon_Contest"}, {"AppVersion", "Tavrikon 1.2"}, {"StationName", "SHACK"},
          {"dbname", "Unknown"}, {"ShownDxcc", ""}, {"HdgToDxcc", "310"}, {"CurrentBand", "40m"}}},
        {"AppInfo on a change", c_datagram::appInfoOnChange("SHACK", view, 52), "AppInfo",
         {{"Application", "Tavrikon_Contest"}, {"StationName", "SHACK"}, {"ShownDxcc", "Germany"},
          {"ShownStation", "DL1ABC"}, {"HdgToDxcc", "52"}, {"CurrentBand", "20m"}}},
        {"AppInfo on a change to a short station", c_datagram::appInfoOnChange("SHACK", shortStation, 52), "AppInfo",
         {{"Application", "Tavrikon_Contest"}, {"StationName", "SHACK"}, {"ShownDxcc", "Germany"},
          {"HdgToDxcc", "52"}, {"CurrentBand", "20m"}}},
        {"RadioInfo, half a ten rounds away from zero", c_datagram::radioInfo("SHACK", radio), "RadioInfo",
         {{"StationName", "SHACK"}, {"OpCall", "DL2OP"}, {"IsRunning", "True"}, {"RadioNr", "1"},
          {"IsTransmitting", "True"}, {"Freq", "1402513"}, {"TXFreq", "1402513"}, {"Mode", "CW"},
          {"FocusRadioNr", "1"}}},
        {"RadioInfo without operator and running state", c_datagram::radioInfo("SHACK", quiet), "RadioInfo",
         {{"StationName", "SHACK"}, {"RadioNr", "1"}, {"IsTransmitting", "False"}, {"Freq", "700000"},
          {"TXFreq", "700000"}, {"Mode", "SSB"}, {"FocusRadioNr", "1"}}},
        {"RadioInfo just below half a ten", c_datagram::radioInfo("SHACK", halfDown), "RadioInfo",
         {{"StationName", "SHACK"}, {"RadioNr", "1"}, {"IsTransmitting", "False"}, {"Freq", "700000"},
          {"TXFreq", "700000"}, {"Mode", "SSB"}, {"FocusRadioNr", "1"}}},
        {"spot: a new multiplier wins over everything", c_datagram::spot("SHACK", marked(true, true, true, true)),
         "spot", spotElements("single mult", "true", "true", "true", "true")},
        {"spot: worked before is a dupe", c_datagram::spot("SHACK", marked(false, true, false, true)), "spot",
         spotElements("dupe", "true", "false", "false", "true")},
        {"spot: useless is a dupe", c_datagram::spot("SHACK", marked(false, false, true, true)), "spot",
         spotElements("dupe", "false", "false", "true", "true")},
        {"spot: useful is a new QSO", c_datagram::spot("SHACK", marked(false, false, false, true)), "spot",
         spotElements("new qso", "false", "false", "false", "true")},
        {"spot: nothing marked has no status", c_datagram::spot("SHACK", marked(false, false, false, false)), "spot",
         spotElements(QString(), "false", "false", "false", "false")},
        {"contactinfo of a run QSO logged here", c_datagram::contactInfo(qso, true, here), "contactinfo",
         contactElements("1402700", "1402534", "True", "Shack", "1", "230")},
        {"contactinfo falls back to the QSO frequency below 10 kHz", c_datagram::contactInfo(noVfos, false, here),
         "contactinfo", contactElements("1402530", "1402530", "True", "Shack", "0", "230")},
        {"contactinfo of a QSO logged elsewhere, entity signed", c_datagram::contactInfo(elsewhere, true, here),
         "contactinfo", contactElements("1402700", "1402534", "False", "tent", "1", "-230")},
        {"contactreplace is never a run QSO", c_datagram::contactReplace(qso, here), "contactreplace",
         contactElements("1402700", "1402534", "True", "Shack", "0", "230")},
        {"contactdelete of a deleted QSO", c_datagram::contactDelete(qso), "contactdelete",
         {{"timestamp", "2024-11-30 00:05:09"}, {"ID", "17"}, {"call", "DL1ABC"}, {"band", "14"}, {"mode", "CW"},
          {"dxcc", "230"}, {"StationName", "Shack"}}},
        {"contactdelete before a contactreplace", c_datagram::contactDeleteBeforeReplace(elsewhere), "contactdelete",
         {{"timestamp", "2024-11-30 00:05:09"}, {"call", "DL1ABC"}, {"band", "14"}, {"mode", "CW"}, {"dxcc", "-230"},
          {"contactreplace", "YES"}, {"StationName", "tent"}}},
        {"QsoLogged", c_datagram::qsoLogged(qso, "Tavrikon 1.2", "SHACK"), "QsoLogged",
         {{"AppVersion", "Tavrikon 1.2"}, {"StationName", "SHACK"}, {"Qso", "DL1ABC 20m CW"}}},
        {"QsoDeleted", c_datagram::qsoDeleted(qso, "Tavrikon 1.2", "SHACK"), "QsoDeleted",
         {{"AppVersion", "Tavrikon 1.2"}, {"StationName", "SHACK"}, {"ID", "17"}, {"Qso", "DL1ABC 20m CW"}}},
        {"QsoEdited", c_datagram::qsoEdited(qso, "Tavrikon 1.2", "SHACK"), "QsoEdited",
         {{"AppVersion", "Tavrikon 1.2"}, {"StationName", "SHACK"}, {"Qso", "DL1ABC 20m CW"}}},
        {"Contest_RotorCommand", c_datagram::rotorCommand(233, "20m"), "Contest_RotorCommand",
         {{"TurnTo", "233"}, {"UsedBand", "20m"}}},
    };
}

// Takes the direct children in document order. Attributes and deeper levels are not collected, so
// the comparison does not cover them.
Elements elementsOf(const XmlElement &root)
{
    Elements out;
    for (const XmlElement &c : root.children)
        out.append({c.name, c.text});
    return out;
}

// Joins the list into one text, so a single comparison covers names, values, order and count.
// There is no newline after the last line, which the Python test has to add itself.
QString describe(const Elements &e)
{
    QStringList lines;
    for (const auto &[name, text] : e)
        lines << name + QLatin1Char('=') + text;
    return lines.join(QLatin1Char('\n'));
}

TEST(ContestDatagrams, EveryElementInOrder)
{
    for (const GoldenDatagram &g : goldenDatagrams()) {
        SCOPED_TRACE(g.what);
        const auto root = parseXml(g.bytes);
        // Must be an assertion that ends the test, because the lines below dereference the result.
        ASSERT_TRUE(root.has_value());
        EXPECT_EQ(root->name, g.root);
        EXPECT_EQ(describe(elementsOf(*root)), describe(g.elements));
        // The declaration is compared byte for byte since parsing hides it: spot uses lower-case
        // utf-8, the other datagrams use upper case.
        EXPECT_TRUE(g.bytes.startsWith(g.root == QLatin1String("spot") ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                                                        : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    }
}

// An XML reader that is not ours reads the same elements.
TEST(ContestDatagrams, PythonReadsTheSameElements)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<GoldenDatagram> all = goldenDatagrams();
    QStringList files;
    for (int i = 0; i < all.size(); ++i) {
        // The index in the name keeps files apart, and the list order is the order Python prints
        // in. Each file object closes at the end of its pass, so the data is on disk before the
        // process starts.
        QFile f(dir.filePath(QStringLiteral("d%1.xml").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(all[i].bytes);
        files << f.fileName();
    }
    // Prints a # line with the root tag, then name=text lines in the format describe uses.
    // ElementTree reports an empty element's text as None, hence the fallback to an empty string.
    const QString script = QStringLiteral(
        "import sys, xml.etree.ElementTree as ET\n"
        "for name in sys.argv[1:]:\n"
        "    root = ET.parse(name).getroot()\n"
        "    print('#' + root.tag)\n"
        "    for c in root:\n"
        "        print(c.tag + '=' + (c.text or '').replace('\\n', ' '))\n");
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + files);
    // Also fails when python3 can't be started, so the test needs it on the search path.
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The output starts with #, so splitting leaves an empty first part that must be skipped for
    // block i to match row i. A # inside any expected value would split a block in two, so table
    // data must not contain one.
    const QStringList blocks = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('#'), Qt::SkipEmptyParts);
    ASSERT_EQ(blocks.size(), all.size());
    for (int i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].what);
        QString expected = all[i].root + QLatin1Char('\n');
        // Without elements Python prints just the root line; adding the newline regardless would
        // expect a blank line that never comes.
        if (!all[i].elements.isEmpty())
            expected += describe(all[i].elements) + QLatin1Char('\n');
        EXPECT_EQ(blocks[i], expected);
    }
}

// Contest times go out in UTC whatever zone the process runs in.
TEST(ContestDatagrams, TimestampsAreUtcInAnyZone)
{
    // A null result means the variable was unset, which differs from set but empty; the restore
    // below depends on that difference.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // Makes the C library pick up the changed variable. New York is five hours behind UTC on that
    // date, so a local time would read 2024-11-29 19:05:09.
    tzset();
    const QByteArray bytes = c_datagram::contactDelete(goldenContestQso());
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    // The old zone is back in force before the check, so a failure here can't leave later tests
    // running in New York time.
    tzset();
    EXPECT_EQ(parseXml(bytes)->childText(QStringLiteral("timestamp")), QStringLiteral("2024-11-30 00:05:09"));
}

// Texts from the log reach the wire as XML can carry them.
TEST(ContestDatagrams, TextEscaping)
{
    const struct {
        const char *what;
        QString text;
        QByteArray written;
    } cases[] = {
        {"markup characters", QStringLiteral("a<b>&c"), "a&lt;b&gt;&amp;c"},
        {"a carriage return survives parsing", QStringLiteral("x\ry"), "x&#13;y"},
        {"control characters are dropped", QString::fromUtf16(u"t\u0001a\u001Fb\uFFFEc"), "tabc"},
        {"a character outside the basic plane stays", QString::fromUtf16(u"\U0001F4FB"), "\xF0\x9F\x93\xBB"},
        {"an unpaired surrogate becomes the replacement character", QString(QChar(0xD83D)) + QLatin1Char('z'),
         "\xEF\xBF\xBDz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = serializeXml(XmlElement(QStringLiteral("comment"), c.text));
        EXPECT_EQ(bytes, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<comment>") + c.written
                             + QByteArray("</comment>\n"));
    }
}

TEST(ContestDatagrams, LogNameIsTheLastPathComponent)
{
    test::ScopedSettings settings;
    settings.set("ContestLogFileUrlStringSecured", "/home/op/Contests/cq-ww 2024.vexl");
    EXPECT_EQ(contestLogDbName(), QStringLiteral("cq-ww 2024.vexl"));
    settings.set("ContestLogFileUrlStringSecured", "");
    EXPECT_EQ(contestLogDbName(), QStringLiteral("Unknown"));
}

} // namespace
