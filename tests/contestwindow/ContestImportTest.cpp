// The contest import: reading ADIF and ADX files, the records refused, the
// station name, the bulk store and the choice between a whole-log recount
// and per-QSO re-rating (both must give the same figures).
#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx9/Contest_WPX.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestImport.h"
#include "logbook/SqliteDb.h"
#include "contestwindow/LocalZoneForTest.h"

using namespace tvk::contest;
using tvk::adif::ImportSink;
using tvk::adif::MessageRole;
using tvk::test::ModuleHarness;

namespace {

// Both settings go into each harness of this file that imports records, so the figures of two
// harnesses can be compared: the module rates from the same home station in each.
const std::vector<std::pair<QString, QString>> kImportWpxInEurope{
    {QStringLiteral("MyDxccAdif"), QStringLiteral("230")}, {QStringLiteral("MyContinentX"), QStringLiteral("1")}};

// WPX under another ADIF contest id (one of the contests always re-rated one by one, or not).
class ImportWpxNamed : public Contest_WPX {
public:
    // Only the name differs from plain WPX, so a change in the rating road can come from nothing
    // but the name. The mode passed to adifNameForMode is ignored and the same name comes back for
    // CW and SSB alike.
    ImportWpxNamed(const ModuleContext &ctx, QString name) : Contest_WPX(ctx), m_name(std::move(name)) {}
    QString adifNameForMode(const QString &) const override { return m_name; }

private:
    QString m_name;
};

// Gives the harness a factory instead of a finished module, because the module needs the context
// that the harness supplies. The name is captured by value, since the lambda is called after this
// function has returned. An empty name means the plain WPX module.
tvk::test::ModuleFactory importWpx(const QString &adifName = QString())
{
    return [adifName](const ModuleContext &ctx) -> std::shared_ptr<Contests> {
        if (adifName.isEmpty())
            return std::make_shared<Contest_WPX>(ctx);
        return std::make_shared<ImportWpxNamed>(ctx, adifName);
    };
}

// The number after the colon is the length of the value in bytes, so "CALL" with "K1ABC" becomes
// "<CALL:5>K1ABC ". The closing space lies outside that length and only parts the fields.
QByteArray importField(const char *name, const QByteArray &value)
{
    return "<" + QByteArray(name) + ":" + QByteArray::number(value.size()) + ">" + value + " ";
}

// Must stay an aggregate with call as its first member: the tests write ImportRec{"W1AW"} to set
// the call alone and take the defaults for the rest. Designated initialisers such as {.call,
// .minute} also need the declared order.
struct ImportRec {
    QByteArray call = "K1ABC";
    QByteArray band = "20m";
    QByteArray mode = "CW";
    int minute = 0;  // after 2024-03-01 10:00 UTC
    QByteArray rx = "001";
    QByteArray station;  // APP station field is not ADIF: only used by ADX
};

QByteArray importDateOf(int minute)
{
    return QDate(2024, 3, 1).addDays(minute / 1440).toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// Counts from 600, which is 10:00 in minutes. Minute 61 gives 661, so hour 11 and minute 1, padded
// to "110100". Without the padding the hour and minute could not be told apart by position.
QByteArray importTimeOf(int minute)
{
    const int m = 600 + minute % 1440;
    return QByteArray::number((m / 60) % 24).rightJustified(2, '0') + QByteArray::number(m % 60).rightJustified(2, '0')
           + "00";
}

// An empty call leaves the CALL field out altogether instead of writing one of length 0, which is
// how the tests make a record that gets refused. An empty eor makes a record that breaks off
// without its end tag.
QByteArray adifRecord(const ImportRec &r, const char *eor = "<eor>")
{
    QByteArray out;
    if (!r.call.isEmpty())
        out += importField("CALL", r.call);
    out += importField("QSO_DATE", importDateOf(r.minute)) + importField("TIME_ON", importTimeOf(r.minute))
           + importField("BAND", r.band) + importField("MODE", r.mode) + importField("RST_SENT", "599")
           + importField("RST_RCVD", "599") + importField("SRX_STRING", r.rx);
    return out + eor + "\n";
}

// The tags are parameters so that a test can vary their case. Free text stands before the first
// tag, and a newline follows each end tag; neither may be counted as a record.
QByteArray adifFile(const std::vector<ImportRec> &recs, const char *eoh = "<eoh>", const char *eor = "<eor>")
{
    QByteArray out = "Contest export\n<ADIF_VER:5>3.1.5 " + QByteArray(eoh) + "\n";
    for (const ImportRec &r : recs)
        out += adifRecord(r, eor);
    return out;
}

// Writes the same fields as adifRecord, so the two formats can be checked against the same
// expectations. Values go in unescaped: a call or exchange holding "<" or "&" would make the XML
// invalid.
QByteArray adxFile(const std::vector<ImportRec> &recs)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX><HEADER><ADIF_VER>3.1.5</ADIF_VER></HEADER><RECORDS>";
    for (const ImportRec &r : recs) {
        out += "<RECORD>";
        if (!r.call.isEmpty())
            out += "<CALL>" + r.call + "</CALL>";
        out += "<QSO_DATE>" + importDateOf(r.minute) + "</QSO_DATE><TIME_ON>" + importTimeOf(r.minute)
               + "</TIME_ON><BAND>" + r.band + "</BAND><MODE>" + r.mode + "</MODE><RST_SENT>599</RST_SENT>"
               + "<RST_RCVD>599</RST_RCVD><SRX_STRING>" + r.rx + "</SRX_STRING></RECORD>";
    }
    return out + "</RECORDS></ADX>\n";
}

// n distinct stations (prefixes repeat every 30), one per minute.
std::vector<ImportRec> importStations(int n, int firstMinute = 0)
{
    std::vector<ImportRec> out;
    for (int i = 0; i < n; ++i) {
        ImportRec r;
        // The number runs through 0 to 29, the first letter moves on every 30 stations and the
        // second every 780 (30 times 26). Station 0 is K0AAA, 31 is K1ABA and 99 is K9ADA. Calls
        // stay distinct up to 20280 stations; beyond that they repeat and would count as the same
        // station.
        r.call = "K" + QByteArray::number(i % 30) + "A" + QByteArray(1, char('A' + (i / 30) % 26))
                 + QByteArray(1, char('A' + (i / 780) % 26));
        r.minute = firstMinute + i;
        r.rx = QByteArray::number(i + 1);
        out.push_back(r);
    }
    return out;
}

// Collects the messages in the order they arrive, each with its role, so that tests can check both
// the wording and the colour class.
struct ImportMessages {
    QList<QPair<QString, MessageRole>> runs;
    ImportSink sink()
    {
        ImportSink s;
        // The callback holds a pointer to this object, so the collector must stay alive and at the
        // same address while the sink is in use.
        s.message = [this](const QString &t, MessageRole r) { runs.append({t, r}); };
        return s;
    }
    QString text() const
    {
        QString all;
        for (const auto &r : runs)
            all += r.first;
        return all;
    }
    // Matches one whole message, line breaks included, together with its role. For a part of a
    // message, or one split over several runs, the tests search text(), which joins the runs and
    // drops the roles.
    bool has(const QString &t, MessageRole role) const
    {
        return std::any_of(runs.begin(), runs.end(), [&](const auto &r) { return r.first == t && r.second == role; });
    }
};

struct ImportRun {
    qsizetype found = 0;
    ContestImportResult result;
    ImportMessages messages;
};

// Does a whole import: the check reads the records into the session, then run stores what the
// session holds, so the order is fixed. The session is new on each call, but the log belongs to
// the harness; calling this twice with one harness adds the second file to the first.
ImportRun importInto(ModuleHarness &h, const QByteArray &data, bool adx = false,
                     const QString &station = QStringLiteral("SHACK-PC"))
{
    ImportRun run;
    ContestImportSession session;
    run.found = session.checkData(data, adx, run.messages.sink());
    run.result = session.run(h.module(), *h.store(), station, run.messages.sink());
    return run;
}

} // namespace

// Pins the limit between the two rating roads from both sides. 99 stored QSOs are re-rated singly
// and 100 are recounted, unless the contest's ADIF name is one of those always rated one by one.
TEST(ContestImport, RecordCountsAndRatingRoads)
{
    ImportRec noCall;
    noCall.call.clear();
    struct Case {
        const char *name;
        QByteArray file;
        QString adifName;
        qsizetype found, stored;
        bool recounted;
    } cases[] = {
        {"upper-case EOH and EOR; the newline after the last record is no record",
         adifFile(importStations(3), "<EOH>", "<EOR>"), QString(), 3, 3, false},
        {"mixed case tags", adifFile(importStations(2), "<EoH>", "<eOr>"), QString(), 2, 2, false},
        {"99 QSOs are re-rated one by one", adifFile(importStations(99)), QString(), 99, 99, false},
        {"100 QSOs are recounted", adifFile(importStations(100)), QString(), 100, 100, true},
        {"100 QSOs of a contest always rated one by one", adifFile(importStations(100)), QStringLiteral("NRRL"), 100,
         100, false},
        {"ORMFD is on that list too", adifFile(importStations(100)), QStringLiteral("ORMFD"), 100, 100, false},
        {"100 found, one without a call: 99 stored, one by one",
         adifFile([] {
             // 99 good records plus one without a call make 100 found but 99 stored, and the
             // result is no recount. The limit is therefore measured after the refusals, not on
             // the number found.
             auto v = importStations(99);
             ImportRec r;
             r.call.clear();
             r.minute = 500;
             v.push_back(r);
             return v;
         }()),
         QString(), 100, 99, false},
        {"every record refused: nothing stored", adifFile({noCall, noCall}), QString(), 2, 0, false},
        {"a last record without its end tag is kept", adifFile(importStations(2)) + adifRecord(ImportRec{"W1AW"}, ""),
         QString(), 3, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an empty log of its own, otherwise the row count below would include the
        // QSOs of the cases before it.
        ModuleHarness h(importWpx(c.adifName), kImportWpxInEurope);
        const ImportRun run = importInto(h, c.file);
        EXPECT_EQ(run.found, c.found);
        EXPECT_EQ(run.result.stored, c.stored);
        EXPECT_EQ(run.result.rejected, c.found - c.stored);
        EXPECT_EQ(run.result.recounted, c.recounted);
        EXPECT_EQ(h.rows().size(), c.stored);
        // Expected for a count of 0 too: when every record is refused, the run still reports "0
        // QSO(s)", goes on to the score step and ends with "Finished".
        EXPECT_TRUE(run.messages.has(QStringLiteral("%1 QSO(s) successful imported \n\n").arg(c.stored),
                                     MessageRole::Info));
        const QString path = c.recounted ? QStringLiteral("Recalculating multipliers ...\n")
                                         : QStringLiteral("Recalculating score ...\n");
        EXPECT_TRUE(run.messages.has(path, MessageRole::Info)) << qPrintable(run.messages.text());
        // Stops the test here if there are no messages, because last() must not be called on an
        // empty list.
        ASSERT_FALSE(run.messages.runs.isEmpty());
        EXPECT_EQ(run.messages.runs.last().first, QStringLiteral("Finished"));
    }
}

// A refusal arrives as three messages in a row: the error, the record's text in the secondary
// role, and a lone line break that ends the line.
TEST(ContestImport, RefusedRecordIsReportedOnOneLine)
{
    ModuleHarness h(importWpx(), kImportWpxInEurope);
    ImportRec noCall;
    noCall.call.clear();
    const ImportRun run = importInto(h, adifFile({ImportRec{"DL1ABC"}, noCall}));
    ASSERT_EQ(run.result.rejected, 1);
    const auto error = std::find_if(run.messages.runs.begin(), run.messages.runs.end(),
                                    [](const auto &r) { return r.second == MessageRole::Error; });
    // The iterator is dereferenced from here on, so the test has to stop if no error was reported.
    ASSERT_NE(error, run.messages.runs.end());
    EXPECT_TRUE(error->first.startsWith(QStringLiteral("Error: "))) << qPrintable(error->first);
    EXPECT_TRUE(error->first.contains(QStringLiteral("Callsign not found"))) << qPrintable(error->first);
    // The record's own text follows, on the same line, without its line breaks.
    const auto text = std::next(error);
    ASSERT_NE(text, run.messages.runs.end());
    EXPECT_EQ(text->second, MessageRole::Secondary);
    EXPECT_TRUE(text->first.contains(QStringLiteral("<QSO_DATE:8>20240301")));
    EXPECT_FALSE(text->first.contains(QLatin1Char('\n')));
    EXPECT_FALSE(text->first.contains(QLatin1Char('\r')));
    EXPECT_EQ(std::next(text)->first, QStringLiteral("\n"));
}

// One session reads ADX and ADIF in turn. A successful read replaces what was held, whichever
// format came before, while a failed ADX read replaces nothing.
TEST(ContestImport, StationNameOnlyForAdifAndTheLastReadWins)
{
    ModuleHarness h(importWpx(), kImportWpxInEurope);
    ImportMessages m;
    ContestImportSession session;
    // ADIF read first, then an ADX file: only the ADX records come in.
    ASSERT_EQ(session.checkData(adifFile(importStations(3)), false, m.sink()), 3);
    ASSERT_EQ(session.checkData(adxFile({ImportRec{"OK1AB"}}), true, m.sink()), 1);
    EXPECT_TRUE(session.holdsAdx());
    ContestImportResult r = session.run(h.module(), *h.store(), QStringLiteral("SHACK-PC"), m.sink());
    EXPECT_EQ(r.stored, 1);
    C_QsoList rows = h.rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].callsign, QStringLiteral("OK1AB"));
    EXPECT_TRUE(rows[0].station.isEmpty()) << qPrintable(rows[0].station);

    // An ADX file that does not parse is no read; what was read before stays held.
    QString xmlError;
    // The tags are never closed, so the XML is malformed. The answer is -1, not 0, which keeps
    // "could not be parsed" apart from "parsed, but holds no QSOs". The count below is still 1,
    // from the ADX file that has already been imported: run does not empty the session.
    EXPECT_EQ(session.checkData("<ADX><RECORDS>", true, m.sink(), &xmlError), -1);
    EXPECT_FALSE(xmlError.isEmpty());
    EXPECT_EQ(session.foundCount(), 1);

    // Then ADIF again: the ADX records are gone, the ADIF ones get the station.
    ASSERT_EQ(session.checkData(adifFile({ImportRec{"DL1ABC"}}), false, m.sink()), 1);
    EXPECT_FALSE(session.holdsAdx());
    r = session.run(h.module(), *h.store(), QStringLiteral("SHACK-PC"), m.sink());
    EXPECT_EQ(r.stored, 1);
    rows = h.rows();
    // The second run adds to the same log, so the ADX row stays at index 0 and the new ADIF row
    // follows it at index 1.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].callsign, QStringLiteral("DL1ABC"));
    EXPECT_EQ(rows[1].station, QStringLiteral("SHACK-PC"));
}

TEST(ContestImport, CallsInLowerCaseAreStoredAsTypedOnesAre)
{
    for (const bool adx : {false, true}) {
        SCOPED_TRACE(adx ? "ADX" : "ADIF");
        ModuleHarness h(importWpx(), kImportWpxInEurope);
        ImportMessages m;
        ContestImportSession session;
        // The lower-case call comes first and the upper-case one a minute later. The second is
        // marked as a dupe only if both count as the same station, so the test covers the rating
        // as well as the stored text.
        const std::vector<ImportRec> recs{ImportRec{.call = "ua9aa"}, ImportRec{.call = "UA9AA", .minute = 1}};
        ASSERT_EQ(session.checkData(adx ? adxFile(recs) : adifFile(recs), adx, m.sink()), 2);
        EXPECT_EQ(session.run(h.module(), *h.store(), QStringLiteral("SHACK-PC"), m.sink()).stored, 2);
        const C_QsoList rows = h.rows();
        ASSERT_EQ(rows.size(), 2);
        for (const C_QsoClass &q : rows) {
            EXPECT_EQ(q.callsign.toStdString(), "UA9AA");
            EXPECT_EQ(q.prefix.toStdString(), "UA9");
        }
        EXPECT_FALSE(rows[0].dupe);
        EXPECT_TRUE(rows[1].dupe) << "the same station once more";
    }
}

TEST(ContestImport, FileChecksBeforeReading)
{
    QTemporaryDir dir;
    ImportMessages m;
    ContestImportSession session;
    const QString good = dir.filePath(QStringLiteral("a.adi"));
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(adifFile(importStations(2)));
    }
    EXPECT_EQ(session.checkFileWithUrl(good, m.sink()), 2);
    // The encoding used is named.
    EXPECT_TRUE(m.text().contains(QStringLiteral("read as UTF-8"))) << qPrintable(m.text());

    // A file over the limit is refused without being read, and nothing of the earlier read stays importable.
    const QString big = dir.filePath(QStringLiteral("big.adi"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused. Resizing gives the
        // file its length without the test having to build that much data in memory.
        ASSERT_TRUE(f.resize(ContestImportSession::kMaxFileBytes + 1));
    }
    m.runs.clear();
    // The file before this one left 2 QSOs in the session. A refused ADIF file has to clear them,
    // or the import that follows would store records of a file the user no longer has chosen.
    EXPECT_EQ(session.checkFileWithUrl(big, m.sink()), 0);
    EXPECT_EQ(session.foundCount(), 0);
    EXPECT_TRUE(m.text().contains(QStringLiteral("larger than"))) << qPrintable(m.text());

    // Text that cannot be read is tried three times: two failures in orange, each followed by the next
    // try, the last one in red; then nothing is held.
    EXPECT_EQ(session.checkFileWithUrl(good, m.sink()), 2);
    // Drops the messages of the successful read just before, so that the list built below holds
    // the failed tries only.
    m.runs.clear();
    EXPECT_EQ(session.checkFileWithUrl(dir.filePath(QStringLiteral("missing.adi")), m.sink()), 0);
    EXPECT_EQ(session.foundCount(), 0);
    QStringList roles;
    // Keeps only the failures and the announcements of a next try, each as its role and its first
    // 12 characters. That is just enough for "Trying UTF-8" and "Trying ASCII" to keep the name of
    // the encoding.
    for (const auto &r : m.runs)
        if (r.first.startsWith(QStringLiteral("Error reading ADIF file: ")) || r.first.startsWith(QStringLiteral("Trying")))
            roles << (r.second == MessageRole::Warning ? "orange:" : r.second == MessageRole::Error ? "red:" : "plain:") +
                         r.first.left(12);
    EXPECT_EQ(roles, QStringList({"orange:Error readin", "plain:Trying UTF-8", "orange:Error readin",
                                  "plain:Trying ASCII", "red:Error readin"}))
        << qPrintable(m.text());
    EXPECT_TRUE(m.text().endsWith(QStringLiteral("Number of found QSOs: 0\n"))) << qPrintable(m.text());

    // An ADX file that cannot be read is said like one that does not parse, and keeps what was held.
    EXPECT_EQ(session.checkFileWithUrl(good, m.sink()), 2);
    QString xmlError;
    // The file does not exist, so only the .adx ending can tell the session that this is an ADX
    // read. It answers -1 and keeps the 2 held QSOs, where the missing .adi file above gave 0 and
    // cleared them.
    EXPECT_EQ(session.checkFileWithUrl(dir.filePath(QStringLiteral("missing.adx")), m.sink(), &xmlError), -1);
    EXPECT_FALSE(xmlError.isEmpty());
    EXPECT_EQ(session.foundCount(), 2);

    // A Windows-1252 file is read, and says so.
    const QString latin = dir.filePath(QStringLiteral("latin.adi"));
    {
        QFile f(latin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The byte e9 is é in Windows-1252, but followed by a space it is not valid UTF-8, so the
        // first choice of encoding cannot fit. NAME has length 4 because é is a single byte here.
        f.write("<CALL:5>F5ABC <NAME:4>Ren\xe9 <QSO_DATE:8>20240301 <TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <eor>\n");
    }
    m.runs.clear();
    EXPECT_EQ(session.checkFileWithUrl(latin, m.sink()), 1);
    EXPECT_TRUE(m.has(QStringLiteral("The file was read as Windows-1252.\n"), MessageRole::Warning))
        << qPrintable(m.text());
}

TEST(ContestImport, FailingRowIsCountedAndNamed)
{
    ModuleHarness h(importWpx(), kImportWpxInEurope);
    // The store refuses one call; the others of the same insert are kept.
    // (A temporary trigger on the store's own write connection: a log's own
    // triggers never run, and a log that gains one is refused.)
    ASSERT_TRUE(h.store()->exec(QStringLiteral("CREATE TEMP TRIGGER refuse_one BEFORE INSERT ON main.logbook WHEN "
                                               "NEW.callsign = 'K1AB' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const ImportRun run = importInto(h, adifFile({ImportRec{"DL1ABC"}, ImportRec{"K1AB"}, ImportRec{"OK1XY"}}));
    // Accepted counts the records that passed the import's own checks, stored those that reached
    // the log. The trigger strikes between the two, so the counts are 3 and 2, and the call that
    // makes the difference is listed in failedCalls.
    EXPECT_EQ(run.result.accepted, 3);
    EXPECT_EQ(run.result.stored, 2);
    EXPECT_EQ(run.result.failedCalls, QStringList{QStringLiteral("K1AB")});
    EXPECT_EQ(h.rows().size(), 2);
    EXPECT_TRUE(run.messages.has(QStringLiteral("2 QSO(s) successful imported \n\n"), MessageRole::Info));
    EXPECT_TRUE(run.messages.text().contains(QStringLiteral("could not be stored: K1AB")))
        << qPrintable(run.messages.text());
}

// A recount and per-QSO re-rating give the same figures: one file of 150
// (recounted) against the same QSOs in two files of 75 (one by one).
TEST(ContestImport, WholeFileAndTwoHalvesGiveTheSameScores)
{
    std::vector<ImportRec> recs;
    for (int i = 0; i < 150; ++i) {
        ImportRec r;
        const int station = i % 55;  // repeats: dupes on the same band, new QSOs on another
        // The last two letters keep the 55 calls distinct: station 0 is DL0AAB and station 54 is
        // DL0ACD. The digit also settles the country, since station % 9 fixes station % 3, so
        // there are just nine combinations such as DL0, K1 and JA2. Many QSOs thus share a prefix,
        // and it matters which one is rated as the first.
        r.call = QByteArray(station % 3 == 0 ? "DL" : station % 3 == 1 ? "K" : "JA") + QByteArray::number(station % 9)
                 + "A" + QByteArray(1, char('A' + station % 26)) + QByteArray(1, char('B' + station / 26));
        // The first and third rounds of 55 are all on 20m; in the second round the odd records
        // move to 40m. Station 0 is worked at i = 0 on 20m, at 55 on 40m and at 110 on 20m again.
        r.band = (i / 55) % 2 == 0 ? "20m" : (i % 2 ? "40m" : "20m");
        r.mode = i % 7 == 0 ? "SSB" : "CW";
        r.minute = i;
        r.rx = QByteArray::number(i + 1);
        recs.push_back(r);
    }
    ModuleHarness whole(importWpx(), kImportWpxInEurope);
    const ImportRun one = importInto(whole, adifFile(recs));
    // Together with the two checks on the halves this proves that both roads were taken. If the
    // limit moved, the test would otherwise compare one road with itself and pass.
    ASSERT_TRUE(one.result.recounted);
    ASSERT_EQ(one.result.stored, 150);

    ModuleHarness halves(importWpx(), kImportWpxInEurope);
    const ImportRun first = importInto(halves, adifFile({recs.begin(), recs.begin() + 75}));
    // Record 75 is station 20, already worked in the first file. The second import can rate it
    // correctly only by taking account of the QSOs stored by the first.
    const ImportRun second = importInto(halves, adifFile({recs.begin() + 75, recs.end()}));
    ASSERT_FALSE(first.result.recounted);
    ASSERT_FALSE(second.result.recounted);

    const C_QsoList a = whole.rows(), b = halves.rows();
    ASSERT_EQ(a.size(), 150);
    ASSERT_EQ(b.size(), 150);
    int dupes = 0;
    // Rows are paired by position, so the callsign is compared first: a difference there means the
    // order differs and the other figures of that row say nothing.
    for (qsizetype i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(qPrintable(a[i].callsign + QLatin1Char(' ') + a[i].band));
        EXPECT_EQ(a[i].callsign, b[i].callsign);
        EXPECT_EQ(a[i].points1, b[i].points1);
        EXPECT_EQ(a[i].points2, b[i].points2);
        EXPECT_EQ(a[i].dupe, b[i].dupe);
        EXPECT_EQ(a[i].m1, b[i].m1);
        EXPECT_EQ(a[i].m2, b[i].m2);
        EXPECT_EQ(a[i].m3, b[i].m3);
        dupes += a[i].dupe ? 1 : 0;
    }
    EXPECT_GT(dupes, 0);  // the file does hold dupes, so the comparison means something
}

TEST(ContestImport, ContestRecordTimesAreUtc)
{
    // New York is five hours behind UTC on this date. A time wrongly read as local would come out
    // as 15:00 UTC instead of 10:00, which a machine running on UTC would not show. The object
    // needs a name so that it lives to the end of the test.
    tvk::test::LocalZoneForTest zone("America/New_York");
    const C_QsoList adif = readContestAdifRecords(adifFile({ImportRec{"K1ABC"}}));
    ASSERT_EQ(adif.size(), 1);
    EXPECT_EQ(adif[0].dateTime.toUTC(), QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));

    ModuleHarness h(importWpx(), kImportWpxInEurope);
    const ImportRun run = importInto(h, adxFile({ImportRec{"K1ABC"}}), true);
    ASSERT_EQ(run.result.stored, 1);
    // Reads the column as raw text, past any conversion the row model might do. The text carries
    // no zone, so it has to be in UTC as it stands.
    const auto stored = h.store()->getOneFieldFromQueryString(QStringLiteral("SELECT datetime FROM logbook"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, QStringList{QStringLiteral("2024-03-01 10:00:00")});
}
