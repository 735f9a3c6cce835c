// The import run against a real logbook file, the QSL marking with a small
// store double, and the import window driven from outside.
#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include "AdifTestSupport.h"
#include "adif/AdifImport.h"
#include "adif/ui/ImportMessageView.h"
#include "adif/ui/WinImportAdif_Controller.h"
#include "adif/ui/WinImportTVL_Controller.h"
#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/SqliteDb.h"
#include "platform/UserDefaults.h"
#include "support/LogbookGenerator.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::adif;

namespace {

// Gathers what an import says. The sink writes straight into this object, so a Collector must stay
// alive and in its place while a sink of it is in use. Several sinks of one Collector add to the
// same text.
struct Collector {
    QStringList lines;
    QString all;
    ImportSink sink()
    {
        ImportSink s;
        s.message = [this](const QString &t, MessageRole r) {
            // Joined without a separator, so a test can also check the line ends that the import
            // itself wrote.
            all += t;
            // The role goes in front as a number, which lets a test check the severity of a line.
            // The text is filled in last, so a % inside it is not taken for a place marker.
            lines << QStringLiteral("%1|%2").arg(int(r)).arg(t);
        };
        return s;
    }
};

// Leaving the function closes f, so all bytes are in the file before the caller hands the path on.
// A file of the same name is replaced.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.path() + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

// Builds one ADIF record; date, band and mode are fixed, so records differ by call and time. The
// length of the call is counted, but the time is declared as 6 and must have six digits. Whatever
// is passed as extra brings its own tags, right counts and a closing blank, such as "<name:3>Bob
// ".
QByteArray rec(const char *call, const char *time, const char *extra = "")
{
    return QByteArray("<call:") + QByteArray::number(qstrlen(call)) + ">" + call +
           " <qso_date:8>20240301 <time_on:6>" + time + " <band:3>20m <mode:2>CW " + extra + "<eor>\r\n";
}

// The stored counterpart of rec(): stored("K1AB", 0) has the date, time and mode of rec("K1AB",
// "120000"). The text form of the time is a field of its own and has to be set again after
// dateTime changes. The name "Old" shows later whether an import has overwritten the QSO.
logbook::QsoClass stored(const char *call, int sec)
{
    auto q = adiftest::fixtureQso(QString::fromLatin1(call));
    q.dateTime = adiftest::utc(2024, 3, 1, 12, 0, sec);
    q.sqlDateTime = logbook::sqlDateTime(q.dateTime);
    q.mode = QStringLiteral("CW");
    q.name = QStringLiteral("Old");
    return q;
}

// Gives each test an empty logbook, a folder for input files and the store that the import writes
// through. The store refers to the log, so it is declared after it: members are destroyed in
// reverse order, and the store has to go first.
class ImportRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set anew before each test of this fixture, so the result does not hang on a value left
        // in the defaults by something else.
        platform::UserDefaults::standard().setInteger(QStringLiteral("AdifPreferQsoDate"), 1);
        log = std::make_unique<logbook::LogModel>(tmp.path);
        store = std::make_unique<LogModelImportStore>(*log);
    }
    // The order is fixed by time and then call, because the tests address QSOs by index and SQL
    // promises no order without it.
    logbook::QsoList all() { return log->getQSOsFromQueryString(QStringLiteral("select * from logbook order by datetime, callsign")); }
    // One whole run: write the file, let the session check it, then import what was checked. The
    // check has to come first on the same session. Both steps report into the same Collector. The
    // name matters for its extension, as with "in.ADX"; false keeps the session out of contest
    // mode.
    ImportResult import(const QByteArray &data, ImportOptions o, Collector &c, const char *name = "in.adi")
    {
        AdifImportSession s(*store, false);
        s.checkFileWithUrl(writeFile(files, QString::fromLatin1(name), data), c.sink());
        Adif a(adiftest::fixtureTargets(), QString());
        return s.run(o, a, c.sink());
    }
    // The base that tests change where they need to. A record without a power gets "100", and QSL
    // choice 0 marks a QSO without a letter with "-".
    static ImportOptions options()
    {
        ImportOptions o;
        o.defaultPower = QStringLiteral("100");
        o.qslHandling = 0;
        return o;
    }
    adiftest::TempLog tmp;
    QTemporaryDir files;
    std::unique_ptr<logbook::LogModel> log;
    std::unique_ptr<LogModelImportStore> store;
};

} // namespace

TEST_F(ImportRun, GoodFileReportsSuccessAndStoresEverything)
{
    Collector c;
    // The records differ in one point, the colour tag. Neither has a power, so both would take the
    // default from the options.
    const ImportResult r = import(rec("K1ABC", "120000") + rec("K1ABD", "120100", "<app_tavrik_colorcode:1>3 "), options(), c);
    EXPECT_TRUE(r.fullySuccessful());
    EXPECT_EQ(r.saved, 2);
    EXPECT_TRUE(c.all.contains(QStringLiteral("2 QSO(s) successful imported \n\n")));
    const auto qs = all();
    ASSERT_EQ(qs.size(), 2);
    EXPECT_EQ(qs[0].power, QStringLiteral("100"));
    EXPECT_EQ(qs[0].colorCode, 0);  // from the pop-up: the record had none
    EXPECT_EQ(qs[1].colorCode, 3);
    EXPECT_EQ(qs[0].qsl, QStringLiteral("-"));
}

TEST_F(ImportRun, FailedRecordsAreCountedAndNeverCalledSuccess)
{
    Collector c;
    // Good and bad records alternate, to show that a bad one does not take its neighbour along.
    // The length of 400 reaches past the end of the whole text, so a reader that followed it would
    // lose K1ABD as well. The last record has a call but no date.
    const QByteArray data = rec("K1ABC", "120000") + "<call:400>K1XX <qso_date:8>20240301 <eor>\r\n" +
                            rec("K1ABD", "120100") + "<call:5>K1ABE <mode:2>CW <eor>\r\n";
    const ImportResult r = import(data, options(), c);
    EXPECT_EQ(r.failed, 2);
    EXPECT_EQ(r.saved, 2);
    EXPECT_FALSE(r.fullySuccessful());
    // Two QSOs were stored, yet the word must not appear at all once a record has failed.
    EXPECT_FALSE(c.all.contains(QStringLiteral("successful")));
    EXPECT_TRUE(c.all.contains(QStringLiteral("2 record(s) of the file could not be read")));
    EXPECT_TRUE(c.all.contains(QStringLiteral("Error: Field CALL declares a length of 400")));
    EXPECT_EQ(all().size(), 2);
}

TEST_F(ImportRun, DuplicateUpdatesOnlyTheExactCall)
{
    // K1AB is the beginning of K1ABC and the two are 30 seconds apart, so a match by prefix or by
    // a loose time alone would touch the wrong QSO.
    logbook::QsoList existing{stored("K1AB", 0), stored("K1ABC", 30)};
    ASSERT_EQ(log->saveAllQSOsToLog(existing, false), 2);
    Collector c;
    ImportOptions o = options();
    o.checkForDupes = true;
    o.updateFromDupes = true;
    o.overwrite[3] = true;  // name
    // The first record meets the stored K1AB and updates it; W1AW has no counterpart and is added.
    // That makes three QSOs from two stored and two imported.
    const ImportResult r = import(rec("K1AB", "120000", "<name:3>Bob ") + rec("W1AW", "120500"), o, c);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.saved, 1);
    EXPECT_TRUE(c.all.contains(QStringLiteral("QSO updated: K1AB 20m CW")));
    const auto qs = all();
    ASSERT_EQ(qs.size(), 3);
    for (const auto &q : qs) {
        if (q.callsign == QLatin1String("K1AB")) {
            EXPECT_EQ(q.name, QStringLiteral("Bob"));
        }
        if (q.callsign == QLatin1String("K1ABC")) {
            EXPECT_EQ(q.name, QStringLiteral("Old"));
        }
    }
    // Without update the duplicate is reported and skipped.
    Collector c2;
    // checkForDupes stays on from above, so the same K1AB is still recognised but now left alone.
    // The second Collector keeps the lines of the first run out of the check.
    o.updateFromDupes = false;
    const ImportResult r2 = import(rec("K1AB", "120000"), o, c2, "again.adi");
    EXPECT_EQ(r2.dupes, 1);
    EXPECT_TRUE(c2.all.contains(QStringLiteral("Dupe: K1AB 20m CW\n")));
    EXPECT_EQ(all().size(), 3);
}

TEST_F(ImportRun, NotesPowerAndAdxColour)
{
    Collector c;
    ImportOptions o = options();
    o.addToNote = QStringLiteral("imported");
    o.importNumTx = o.importNumRx = true;
    o.colorCode = 5;
    import(rec("K1ABC", "120000", "<comment:3>tnx <stx_string:3>001 <srx_string:3>599 <tx_pwr:2>50 "), o, c);
    auto qs = all();
    ASSERT_EQ(qs.size(), 1);
    // The parts are joined in a fixed order with ", ": the text from the options, the comment of
    // the record, then the sent and the received number.
    EXPECT_EQ(qs[0].note, QStringLiteral("imported, tnx, TX: 001, RX: 599"));
    // The power in the record wins over the default of 100.
    EXPECT_EQ(qs[0].power, QStringLiteral("50"));
    EXPECT_EQ(qs[0].colorCode, 5);

    // ADX records bring colour 0, which the pop-up does not replace.
    const QByteArray adx = Adif::makeAdxDocument({adiftest::fixtureQso(QStringLiteral("K2XYZ"))},
                                                 WriteSettings{adiftest::fixtureTargets(), 0});
    Collector c2;
    auto q = adiftest::fixtureQso(QStringLiteral("K2XYZ"));
    q.colorCode = 10;  // not written
    const QByteArray adx2 = Adif::makeAdxDocument({q}, WriteSettings{adiftest::fixtureTargets(), 0});
    const ImportResult r = import(adx2, o, c2, "in.ADX");
    EXPECT_EQ(r.saved, 1);
    qs = all();
    ASSERT_EQ(qs.size(), 2);
    // The fixture QSO is at 12:34:56 and K1ABC at 12:00:00 on the same day, so the new one sorts
    // second.
    EXPECT_EQ(qs[1].callsign, QStringLiteral("K2XYZ"));
    EXPECT_EQ(qs[1].colorCode, 0);
    (void)adx;
}

TEST_F(ImportRun, BrokenAdxIsRefusedWithTheParserMessage)
{
    AdifImportSession s(*store, false);
    Collector c;
    QString err;
    // The elements are opened and never closed, so the XML is not well formed. The count of 0 says
    // that there is nothing to import, and the reason comes back through the optional last
    // argument.
    EXPECT_EQ(s.checkFileWithUrl(writeFile(files, QStringLiteral("bad.adx"), "<ADX><RECORDS><RECORD>"), c.sink(), &err), 0);
    EXPECT_FALSE(err.isEmpty());
}

// ----- QSL marking -----

namespace {
// Answers the confirmation queries from a fixed list of confirmed slots.
struct SlotStore : ImportLogStore {
    // The two sets are independent: bandModeCfdPaper reads paper, the other confirmation queries
    // read cfd. A slot confirmed on paper has to be entered in both if it is to count as confirmed
    // everywhere.
    QSet<QPair<qint64, qint64>> cfd;  // (band number, mode class) of entity 230
    QSet<QPair<qint64, qint64>> paper;
    bool checkIfDupe(const QsoClass &) override { return false; }
    std::optional<QsoClass> findStoredQso(const QsoClass &) override { return std::nullopt; }
    bool updateQsoRecord(const QsoClass &, const QsoClass &) override { return false; }
    // Claims that every QSO was saved and keeps none, since the marking tests look at the letters
    // and the report, not at a logbook.
    int saveAllQSOsToLog(QsoList &q, bool) override { return int(q.size()); }
    bool dxCfd(qint64 adif) override { return adif == 230 && !cfd.isEmpty(); }
    // One confirmed slot on the band is enough, whatever its mode class. With {5, 1} and {3, 3} in
    // the list, bands 5 and 3 are confirmed and band 4 is not.
    bool bandCfd(qint64 adif, qint64 b) override
    {
        return std::any_of(cfd.begin(), cfd.end(), [&](auto s) { return adif == 230 && s.first == b; });
    }
    bool modeCfd(qint64 adif, qint64 m) override
    {
        return std::any_of(cfd.begin(), cfd.end(), [&](auto s) { return adif == 230 && s.second == m; });
    }
    // Here the pair itself must be in the list. With {5, 1} and {3, 3}, the slot {5, 3} is open
    // although band 5 and mode class 3 are each confirmed.
    bool bandModeCfd(qint64 adif, qint64 b, qint64 m) override { return adif == 230 && cfd.contains({b, m}); }
    bool bandModeCfdPaper(qint64 adif, qint64 b, qint64 m) override { return adif == 230 && paper.contains({b, m}); }
    void refreshDxInfo(const QsoList &) override {}
    QsoList getAllQsosFromContestFile(const QString &, QString *) override { return {}; }
    QsoList getAllQsosFromTavrikFile(const QString &, QString *) override { return {}; }
};

logbook::QsoClass q(qint64 adif, const char *dxcc, const char *band, const char *mode, const char *qsl = "")
{
    logbook::QsoClass x;
    x.adif = adif;
    x.dxcc = QString::fromLatin1(dxcc);
    x.band = QString::fromLatin1(band);
    x.mode = QString::fromLatin1(mode);
    x.qsl = QString::fromLatin1(qsl);
    return x;
}

// Keeps the order of the QSOs, so one comparison covers the letters of a whole list.
QStringList letters(const logbook::QsoList &l)
{
    QStringList out;
    for (const auto &x : l)
        out << x.qsl;
    return out;
}
} // namespace

TEST(QslMarking, ChoicesAndReport)
{
    SlotStore store;
    store.cfd = {{5, 1}, {3, 3}};  // DL confirmed on 20 m CW and 40 m SSB
    store.paper = {{5, 1}};
    // In turn: a confirmed slot, two open slots whose band and mode are confirmed separately, AM
    // on a confirmed band, an entity with nothing confirmed, a QSO that already has its letter,
    // and one without an entity.
    const logbook::QsoList input = {q(230, "DL", "20m", "CW"),  q(230, "DL", "20m", "SSB"), q(230, "DL", "40m", "CW"),
                                    q(230, "DL", "20m", "AM"),  q(291, "K", "20m", "FT8"), q(230, "DL", "20m", "CW", "R"),
                                    q(0, "??", "20m", "CW")};
    struct Case {
        int choice;
        QStringList expected;
    };
    // The "R" survives every choice, and -1 leaves empty letters empty. Choice 1 asks for a card
    // even without an entity, while 2 and 3 ask just for the open slots and the new entity. The
    // slot in which the two sets differ, 40 m SSB, is not in the input, and 2 and 3 expect the
    // same letters.
    const QList<Case> cases = {
        {0, {"-", "-", "-", "-", "-", "R", "-"}},
        {1, {"W", "W", "W", "W", "W", "R", "W"}},
        {2, {"-", "W", "W", "-", "W", "R", "-"}},
        {3, {"-", "W", "W", "-", "W", "R", "-"}},
        {-1, {"", "", "", "", "", "R", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        Collector col;
        const ImportSink sink = col.sink();
        QslMarker m(store, sink);
        // The marker writes the letters into the list it is given, so each choice starts from a
        // fresh copy.
        logbook::QsoList list = input;
        m.makeQslAndNewOnes(list, c.choice, false);
        EXPECT_EQ(letters(list), c.expected);
        if (c.choice == 2) {
            // A new entity is reported as such, an open slot of a confirmed entity with its mode
            // and band. AM gets neither a "W" nor a line. Of the choices tried here, 2 is the one
            // that reports.
            EXPECT_TRUE(col.all.contains(QStringLiteral("DXCC not cfd yet: K\n")));
            EXPECT_TRUE(col.all.contains(QStringLiteral("Slot not cfd yet: DL in SSB on 20m\n")));
            EXPECT_FALSE(col.all.contains(QStringLiteral("AM")));
        } else {
            EXPECT_FALSE(col.all.contains(QStringLiteral("cfd yet")));
        }
    }
}

TEST(QslMarking, RepeatedLinesReturnAfterTwentyOthers)
{
    SlotStore store;
    // A sink without a message handler: the marker still has to remember its lines when nobody
    // listens.
    const ImportSink sink;
    QslMarker m(store, sink);
    m.report(QStringLiteral("A"), MessageRole::Info);
    EXPECT_FALSE(m.checkIfNewMsg(QStringLiteral("A")));
    // "A" and these 19 make twenty remembered lines, so "A" still counts as a repeat. The next
    // line, "x", is the twentieth after it and pushes it out.
    for (int i = 0; i < 19; ++i)
        m.report(QString::number(i), MessageRole::Info);
    EXPECT_FALSE(m.checkIfNewMsg(QStringLiteral("A")));
    m.report(QStringLiteral("x"), MessageRole::Info);
    EXPECT_TRUE(m.checkIfNewMsg(QStringLiteral("A")));
}

// ----- another logbook file -----

TEST_F(ImportRun, AnotherLogbookIsCopiedWhole)
{
    adiftest::TempLog other;
    {
        // The inner scope closes this logbook before the import opens the file.
        logbook::LogModel o(other.path);
        logbook::QsoList qs{stored("K1AB", 0), stored("K1ABC", 30)};
        ASSERT_EQ(o.saveAllQSOsToLog(qs, false), 2);
    }
    TavlImportSession s(*store);
    Collector c;
    ASSERT_EQ(s.checkFileWithUrl(other.path, c.sink()), 2);
    // The calls look American, but the report below names DL: the entity comes from the stored
    // fields of the QSO and is not worked out again from the call.
    const ImportResult r = s.run(true, false, c.sink());
    EXPECT_EQ(r.saved, 2);
    EXPECT_TRUE(c.all.contains(QStringLiteral("2 QSO(s) successful imported")));
    EXPECT_TRUE(c.all.contains(QStringLiteral("DXCC not cfd yet: DL\n")));
    ASSERT_EQ(s.checkFileWithUrl(other.path, c.sink()), 2);
    s.run(false, false, c.sink());
    // The second run stored the same two QSOs again. This import copies the logbook as it is and
    // does not look for duplicates.
    EXPECT_EQ(all().size(), 4);
    EXPECT_EQ(all()[0].name, QStringLiteral("Old"));
    EXPECT_EQ(s.checkFileWithUrl(files.path() + QStringLiteral("/none.tavl"), c.sink()), 0);
}

// Another station (or program) may write the chosen file after it was
// checked: what is reported and brought up to date is what was read and
// written, not what the file holds by then.
TEST_F(ImportRun, AnotherLogbookChangedAfterItsCheckIsReportedAsItWasRead)
{
    auto &d = platform::UserDefaults::standard();
    // The window finds its logbook through the defaults. This points it at the file of the
    // fixture, so all() sees what the window has written.
    d.setString(QStringLiteral("LogFileUrlStringSecured"), tmp.path);
    d.setBool(QStringLiteral("UdbFldigiEnable"), false);
    // Without this the lines about unconfirmed entities, on which the test rests, would not be
    // expected in the window.
    d.setBool(QStringLiteral("ImportShowNewOnes_2"), true);
    adiftest::TempLog other;
    {
        logbook::LogModel o(other.path);
        logbook::QsoList qs{stored("DL1AB", 0), stored("DL2AB", 30)};  // DL, not confirmed
        ASSERT_EQ(o.saveAllQSOsToLog(qs, false), 2);
    }
    WinImportTVL_Controller w;
    w.checkFileWithUrl(other.path);
    // The check goes on after the call returns, so the button has no final state until running()
    // is false.
    ASSERT_TRUE(test::waitUntil([&] { return !w.running(); }));
    ASSERT_TRUE(w.buttonImport()->isEnabled());
    {
        // Plays the other program: both QSOs move from DL to K after the check. The connection
        // closes at the end of the block, before the import starts.
        logbook::sql::Connection db;
        ASSERT_TRUE(db.open(other.path, logbook::sql::Connection::Mode::ReadWrite));
        ASSERT_TRUE(db.exec(QStringLiteral("update logbook set dxccadif=291, dxcc='K', callsign='K1AB'")));
    }
    w.buttomImportPushed();
    ASSERT_TRUE(test::waitUntil([&] { return !w.running(); }));
    const QString text = w.textInfo()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("2 QSO(s) successful imported"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("DXCC not cfd yet: DL\n"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("DXCC not cfd yet: K"))) << qPrintable(text);
    const auto qs = all();
    ASSERT_EQ(qs.size(), 2);
    EXPECT_EQ(qs[0].adif, 230);
    // The entity of the written QSOs counts as worked.
    EXPECT_TRUE(log->dxWkd(230));
    // 291 came into the file after it was read. Counting it as worked would mean that the file had
    // been read again after the import.
    EXPECT_FALSE(log->dxWkd(291));
    // The defaults outlive the test, while the path belongs to its temporary logbook.
    d.removeObject(QStringLiteral("LogFileUrlStringSecured"));
    d.removeObject(QStringLiteral("ImportShowNewOnes_2"));
}

// ----- the window -----

TEST_F(ImportRun, WindowImportsAFile)
{
    auto &d = platform::UserDefaults::standard();
    d.setString(QStringLiteral("LogFileUrlStringSecured"), tmp.path);
    // The records carry no power, so the stored QSOs show whether the window passes this setting
    // on to the import.
    d.setString(QStringLiteral("DefaultPowerText"), QStringLiteral("25"));
    d.setBool(QStringLiteral("UdbFldigiEnable"), false);
    WinImportAdif_Controller w(false);
    const QString path = writeFile(files, QStringLiteral("w.adi"), rec("K1ABC", "120000") + rec("K1ABD", "120100"));
    w.checkFileWithUrl(path);
    // Reading and storing run on a thread of their own; the window waits for them answering.
    ASSERT_TRUE(test::waitUntil([&] { return !w.running(); }));
    EXPECT_TRUE(w.buttonImport()->isEnabled());
    w.buttomImportPushed();
    ASSERT_TRUE(test::waitUntil([&] { return !w.running(); }));
    // After an import the button is off again, so a second push cannot store the same file twice.
    EXPECT_FALSE(w.buttonImport()->isEnabled());
    EXPECT_TRUE(w.textInfo()->toPlainText().contains(QStringLiteral("2 QSO(s) successful imported")));
    const auto qs = all();
    ASSERT_EQ(qs.size(), 2);
    EXPECT_EQ(qs[0].power, QStringLiteral("25"));
    d.removeObject(QStringLiteral("LogFileUrlStringSecured"));
}

// ----- contest log files -----

namespace {
// A contest log with the columns in their fixed order.
bool makeContestLog(const QString &path, const QString &version, const QString &stateField, const QString &dokField)
{
    logbook::sql::Connection db;
    if (!db.open(path, logbook::sql::Connection::Mode::ReadWriteCreate))
        return false;
    bool ok = db.exec(QStringLiteral(
        "create table prefs(entry text unique, value text);"
        "create table logbook(id integer primary key autoincrement, datetime text, callsign text, band text, qrg real,"
        " mode text, rsttx text, rstrx text, num1tx text, num2tx text, num3tx text, num1rx text, num2rx text,"
        " num3rx text, m1 text, m2 text, m3 text, pm1 text, pm2 text, pm3 text, dxcc text, cq text, itu text, cnt text,"
        " note text, locator text, dxccadif integer, prefix text, p1 integer, p2 integer, vfoa real, vfob real,"
        " dupe integer, op text, stn text, clublog text, iota text, lotw text);"));
    // The version decides whether the file is accepted at all. The two field settings give the
    // number of the received word that holds the state or the DOK, so "2" points at num2rx.
    ok = ok && db.exec(QStringLiteral("insert into prefs values('appname','Tavrikon'),('C_DB_Version',?),"
                                      "('StateIsInField',?),('DokIsInField',?),('ContestNameAdif','CQ-WW-CW')"),
                       {version, stateField, dokField});
    // Ten values are left open: time, call, the three received words, entity name, note, entity
    // number, Club Log and LoTW. The rows below pass them in this order.
    const QString row = QStringLiteral(
        "insert into logbook(datetime, callsign, band, qrg, mode, rsttx, rstrx, num1tx, num2tx, num3tx, num1rx, num2rx,"
        " num3rx, dxcc, cq, itu, cnt, note, locator, dxccadif, prefix, op, clublog, iota, lotw)"
        " values(?,?,'20m',14025.0,'CW','599','599','001','','',?,?,?,?,'5','8','NA',?,'',?,'K1','DL1OP',?,'',?)");
    // An empty second word before a filled third one, a note with an encoded blank and the text
    // "(null)" in both QSL columns: each is a special case of the reader.
    ok = ok && db.exec(row, {QStringLiteral("2024-03-01 12:00:00"), QStringLiteral("K1ABC"), QStringLiteral("TX"),
                             QString(), QStringLiteral("5"), QStringLiteral("K"), QStringLiteral("CQ%20TEST"), 291,
                             QStringLiteral("(null)"), QStringLiteral("(null)")});
    ok = ok && db.exec(row, {QStringLiteral("2024-03-01 12:01:00"), QStringLiteral("W1AW"), QStringLiteral("599"),
                             QStringLiteral("DE"), QString(), QStringLiteral("K"), QString(), 291, QStringLiteral("X"),
                             QStringLiteral("S")});
    ok = ok && db.exec(row, {QStringLiteral("2024-03-01 12:02:00"), QStringLiteral("DL1AA"), QStringLiteral("NM"),
                             QString(), QString(), QStringLiteral("DL"), QString(), 230, QString(), QString()});
    return ok;
}
} // namespace

TEST_F(ImportRun, ContestLogFileIsReadAndImported)
{
    const QString path = files.path() + QStringLiteral("/c.vexl");
    ASSERT_TRUE(makeContestLog(path, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")));
    // Both assignments have to be made before the file is read, because they decide which user
    // field receives the operator and the contest name.
    ASSERT_TRUE(log->updateUserFieldAdifIdx(6, 1));  // operator
    ASSERT_TRUE(log->updateUserFieldAdifIdx(5, 2));  // contest_id
    const auto qs = ForeignLogFiles::getAllQsosFromContestFile(path, *log);
    ASSERT_EQ(qs.size(), 3);
    EXPECT_EQ(qs[0].contestNumRx, QStringLiteral("TX"));  // the third word only after a second one
    EXPECT_EQ(qs[0].note, QStringLiteral("CQ TEST"));
    EXPECT_EQ(qs[0].clublog, QStringLiteral("W"));
    EXPECT_EQ(qs[0].lotwqsl, QStringLiteral("W"));
    EXPECT_EQ(qs[0].user_1, QStringLiteral("DL1OP"));
    EXPECT_EQ(qs[0].user_2, QStringLiteral("CQ-WW-CW"));
    // A contest log has no eQSL column, so this letter is supplied by the reader.
    EXPECT_EQ(qs[0].eqsl, QStringLiteral("W"));
    EXPECT_EQ(qs[1].state, QStringLiteral("DE"));  // Delaware is not turned into Maryland
    EXPECT_EQ(qs[1].lotwqsl, QStringLiteral("S"));
    // "NM" stands in the first received word of a German station. The state is looked for in the
    // second, so it stays empty.
    EXPECT_EQ(qs[2].state, QString());

    // In contest mode the pop-up colour always wins and duplicates are only reported.
    AdifImportSession s(*store, true);
    Collector c;
    ASSERT_EQ(s.checkFileWithUrl(path, c.sink()), 3);
    ImportOptions o = options();
    o.colorCode = 4;
    // The temporary pointer lives until the end of the full statement, so the reference stays
    // valid for the whole run.
    const ImportResult r = s.run(o, *std::make_unique<Adif>(adiftest::fixtureTargets(), QString()), c.sink());
    EXPECT_EQ(r.saved, 3);
    EXPECT_EQ(all()[0].colorCode, 4);

    const QString v2 = files.path() + QStringLiteral("/v2.vexl");
    ASSERT_TRUE(makeContestLog(v2, QStringLiteral("2"), QString(), QString()));
    // Empty field settings are no hindrance by themselves: the held contest log further down has
    // them too, with version 1, and reads its three QSOs.
    EXPECT_FALSE(ForeignLogFiles::checkIfContestLogFile(v2));
    EXPECT_TRUE(ForeignLogFiles::getAllQsosFromContestFile(v2, *log).isEmpty());
}

// A logbook file damaged in the middle passes the quick check at opening but
// breaks off while its QSOs are read: nothing of it is taken (half a
// logbook would pass for the whole) and the reason is given.
TEST_F(ImportRun, ALogbookFileDamagedInTheMiddleIsTakenWholeOrNotAtAll)
{
    const QString path = files.path() + QStringLiteral("/damaged.tavl");
    QString error;
    ASSERT_TRUE(test::makeGeneratedLogbook(path, 20000, &error)) << error.toStdString();
    QString refusal;
    // Read once intact, so that the empty result further down can only come from the damage.
    EXPECT_EQ(ForeignLogFiles::getAllQsosFromTavrikFile(path, &refusal).size(), 20000);
    QFile f(path);
    // ReadWrite keeps the content, where WriteOnly would cut the file to nothing. The bytes are
    // overwritten in place.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(f.size() / 2));
    ASSERT_EQ(f.write(QByteArray(16 * 1024, '\xAA')), 16 * 1024);
    f.close();
    // If the quick check already refused the file, the test would never reach the reading of the
    // QSOs that it is about.
    ASSERT_TRUE(logbook::LogbookFile::checkIfLogFile(path));  // the damage is past the quick check
    refusal.clear();
    EXPECT_TRUE(ForeignLogFiles::getAllQsosFromTavrikFile(path, &refusal).isEmpty());
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("The file is damaged: "))) << refusal.toStdString();
}

// A logbook file or contest log that another program holds longer than a
// read waits is not passed off as a file with no QSOs: nothing is taken and
// the reason is given; let go, the same file reads whole.
TEST_F(ImportRun, AFileHeldByAnotherProgramIsNamedAsSuch)
{
    const QString tavl = files.path() + QStringLiteral("/held.tavl");
    QString error;
    ASSERT_TRUE(test::makeGeneratedLogbook(tavl, 50, &error)) << error.toStdString();
    const QString vexl = files.path() + QStringLiteral("/held.vexl");
    ASSERT_TRUE(makeContestLog(vexl, QStringLiteral("1"), QString(), QString()));
    // Both readers are brought to one form, so that the same steps run for each; whole is the
    // count to expect once the file is free.
    const struct {
        QString path;
        std::function<qsizetype(QString *)> read;
        qsizetype whole;
    } cases[] = {
        {tavl, [&](QString *r) { return ForeignLogFiles::getAllQsosFromTavrikFile(tavl, r).size(); }, 50},
        {vexl, [&](QString *r) { return ForeignLogFiles::getAllQsosFromContestFile(vexl, *log, r).size(); }, 3},
    };
    for (const auto &c : cases) {
        logbook::sql::Connection holder;
        ASSERT_TRUE(holder.open(c.path, logbook::sql::Connection::Mode::ReadWrite));
        ASSERT_TRUE(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // Writes under the lock but leaves each value as it was, so the file must read whole after
        // the commit.
        ASSERT_TRUE(holder.exec(QStringLiteral("UPDATE prefs SET value = value")));
        QString refusal;
        EXPECT_EQ(c.read(&refusal), 0) << c.path.toStdString();
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("The file is in use by another program")))
            << c.path.toStdString() << ": " << refusal.toStdString();
        ASSERT_TRUE(holder.exec(QStringLiteral("COMMIT")));
        holder.close();
        refusal.clear();
        EXPECT_EQ(c.read(&refusal), c.whole) << c.path.toStdString();
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    }
}

// A contest log with SQL of its maker in it is not read at all; the import
// says why, once, and the logbook stays as it was.
TEST_F(ImportRun, ContestLogWithATriggerIsRefused)
{
    const QString path = files.path() + QStringLiteral("/crafted.vexl");
    ASSERT_TRUE(makeContestLog(path, QStringLiteral("1"), QString(), QString()));
    logbook::sql::Connection db;
    ASSERT_TRUE(db.open(path, logbook::sql::Connection::Mode::ReadWrite));
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON logbook BEGIN DELETE FROM logbook; END;")));
    db.close();
    const int before = int(all().size());
    AdifImportSession s(*store, true);
    Collector c;
    EXPECT_EQ(s.checkFileWithUrl(path, c.sink()), 0);
    // A single line is expected, even though the file may be looked at in several steps.
    EXPECT_EQ(c.lines.filter(QStringLiteral("triggers or views")).size(), 1);
    // The Collector puts the role in front of the text, so this checks that the refusal is given
    // as an error.
    EXPECT_TRUE(c.lines.filter(QStringLiteral("triggers or views")).first().startsWith(QString::number(int(MessageRole::Error))));
    EXPECT_EQ(int(all().size()), before);
}
