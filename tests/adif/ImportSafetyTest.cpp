// Imports that a hostile file, a long file or a killed process cannot cut,
// poison or freeze: an over-long field refuses its record by name, a large
// import runs off the window's thread (the window keeps answering and can
// stop it), and an import cut by a kill is told at the next start.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include "AdifTestSupport.h"
#include "adif/AdifImport.h"
#include "adif/ImportMarker.h"
#include "adif/ui/ImportMessageView.h"
#include "adif/ui/WinImportAdif_Controller.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/QsoClass.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/MainLoopWatch.h"
#include "support/SmallVolume.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::adif;

namespace {

// The length in the tag counts bytes, not letters, so a UTF-8 value with two-byte letters still
// gets a matching tag. For example, "band" with "20m" becomes <band:3>20m followed by a space.
QByteArray safetyField(const char *name, const QByteArray &value)
{
    return QByteArray("<") + name + ':' + QByteArray::number(value.size()) + '>' + value + ' ';
}

// The number n makes the record findable and distinct: it goes into the call and sets the time.
// With n = 3661 the call is K3661X and the time 010101. Whatever is passed as extra must already
// be formatted as fields, since it is placed as is before the end-of-record tag.
QByteArray safetyAdifRecord(int n, const QByteArray &extra = QByteArray())
{
    const QByteArray call = "K" + QByteArray::number(n) + "X";
    // Wraps after one day so that the time stays valid: n = 90000 gives second 3600, written
    // 010000. Records a day apart share a time, but their calls still differ.
    const int sec = n % 86400;
    const QByteArray time = QByteArray::number(sec / 3600).rightJustified(2, '0')
                            + QByteArray::number(sec / 60 % 60).rightJustified(2, '0')
                            + QByteArray::number(sec % 60).rightJustified(2, '0');
    return safetyField("call", call) + safetyField("qso_date", "20240301") + safetyField("time_on", time) + safetyField("band", "20m")
           + safetyField("mode", "CW") + extra + "<eor>\n";
}

// The header must end with the eoh tag, because the records start right after it. Numbering starts
// at 0, so the calls run from K0X to the one for records - 1.
QByteArray safetyAdifFile(int records)
{
    QByteArray out = "generated\n<eoh>\n";
    // A record without extra fields takes 84 bytes with a five-digit n and 85 with a six-digit
    // one, so 90 per record spares the loop from growing the buffer again and again.
    out.reserve(records * 90);
    for (int i = 0; i < records; ++i)
        out += safetyAdifRecord(i);
    return out;
}

// The time is the text 12000 plus n, which makes six digits only while n is 0 to 9. The name goes
// into the XML unescaped, so it must hold no markup characters.
QByteArray safetyAdxRecord(int n, const QByteArray &name)
{
    return "<RECORD><CALL>K" + QByteArray::number(n) + "Y</CALL><QSO_DATE>20240301</QSO_DATE><TIME_ON>12000"
           + QByteArray::number(n) + "</TIME_ON><BAND>20m</BAND><MODE>CW</MODE><NAME>" + name + "</NAME></RECORD>\n";
}

// The file is closed when this returns, so a reader opened with the path sees all the data. A
// failed write only logs a warning and still returns the path; the count check that follows in the
// tests then fails. The directory object has to outlive the use of the path.
QString writeSafetyFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        qWarning("could not write %s", qPrintable(path));
    return path;
}

// Gives -1 when the query cannot be prepared or yields no row, so a failed count is not mistaken
// for an empty logbook, which gives 0.
qint64 safetyRowsIn(logbook::LogModel &log)
{
    qint64 n = -1;
    log.readJob([&](logbook::sql::Connection &db) {
        logbook::sql::Statement st(db.handle(), QStringLiteral("select count(*) from logbook"));
        if (st.isValid() && st.step() == 100 /* SQLITE_ROW */)
            n = st.int64(0);
    });
    return n;
}

// Joins the message texts in order of arrival and drops their roles. The sink keeps a pointer to
// this object, so the collector must stay in place as long as a session may still report.
struct SafetyCollector {
    QString all;
    ImportSink sink()
    {
        ImportSink s;
        s.message = [this](const QString &t, MessageRole) { all += t; };
        return s;
    }
};

ImportOptions safetyOptions()
{
    ImportOptions o;
    o.defaultPower = QStringLiteral("100");
    return o;
}

} // namespace

// In each case the middle one of three records is over-long. It must be refused alone, with its
// field named, while the records before and after it are stored.
TEST(ImportSafety, AFieldLongerThanTheLogbookTakesRefusesItsRecordByName)
{
    const QByteArray huge(50 * 1024 * 1024, 'z');
    // 65,536 bytes is the most a field holds, in ASCII or in two-byte letters.
    const QByteArray ascii(logbook::kMaxFieldLength, 'z');
    // The letter takes two bytes in UTF-8, so half as many letters fill the field exactly: 32,768
    // letters are 65,536 bytes. One more 'z' makes 65,537 and must be refused, which shows that
    // bytes are counted and not letters.
    const QByteArray umlauts = QString(logbook::kMaxFieldLength / 2, QChar(u'ä')).toUtf8();
    const QByteArray longest = safetyAdifRecord(1, safetyField("comment", ascii));
    const QByteArray longestToo = safetyAdifRecord(3, safetyField("comment", umlauts));
    const struct {
        const char *file;
        QByteArray data;
        const char *field;
    } cases[] = {
        {"long.adi", safetyAdifRecord(1) + safetyAdifRecord(2, safetyField("comment", huge)) + safetyAdifRecord(3), "COMMENT"},
        {"ascii.adi", longest + safetyAdifRecord(2, safetyField("comment", ascii + 'z')) + longestToo, "COMMENT"},
        {"umlauts.adi", longest + safetyAdifRecord(2, safetyField("comment", umlauts + 'z')) + longestToo, "COMMENT"},
        {"long.adx",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX><HEADER/><RECORDS>\n" + safetyAdxRecord(1, "Ann") + safetyAdxRecord(2, huge)
             + safetyAdxRecord(3, "Bob") + "</RECORDS></ADX>\n",
         "NAME"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        adiftest::TempLog tmp;
        QTemporaryDir files;
        logbook::LogModel log(tmp.path);
        LogModelImportStore store(log);
        AdifImportSession session(store, false);
        SafetyCollector m;
        // The check counts the over-long record too, hence 3; the refusal shows up only in the
        // result of the run.
        ASSERT_EQ(session.checkFileWithUrl(writeSafetyFile(files, QString::fromLatin1(c.file), c.data), m.sink()), 3);
        Adif adif;
        const ImportResult r = session.run(safetyOptions(), adif, m.sink());
        EXPECT_EQ(r.failed, 1);
        EXPECT_EQ(r.saved, 2);
        EXPECT_TRUE(m.all.contains(QStringLiteral("The field %1 is longer than 64 KiB").arg(QLatin1String(c.field))))
            << m.all.left(2000).toStdString();
        // The report shows a line of the record, not the record.
        EXPECT_LT(m.all.size(), 10000);
        EXPECT_EQ(safetyRowsIn(log), 2);
        // Picks the two cases at the exact limit. Their outer records must come back byte for
        // byte, as a silently shortened note would still pass the row count.
        if (c.data.startsWith(longest)) {
            EXPECT_EQ(log.getAllQSOsWith(QStringLiteral("K1X")).value(0).note.toUtf8(), ascii);
            EXPECT_EQ(log.getAllQSOsWith(QStringLiteral("K3X")).value(0).note.toUtf8(), umlauts);
        }
        // Nothing over-long reached the file: it opens again and saves as ever.
        EXPECT_TRUE(logbook::LogbookFile::checkIfLogFile(tmp.path));
        logbook::QsoClass next = adiftest::fixtureQso(QStringLiteral("DL9NEW"));
        EXPECT_GT(log.saveNewQSOtoLog(next), 0);
    }
}

// The logbook lies on the small volume and the source file elsewhere, so only the logbook uses up
// the space. The import must end with nothing stored, and the report and the row count must agree
// on that.
TEST(ImportSafety, AnImportThatFillsTheDiskTellsWhatWasStored)
{
    test::SmallVolume volume(6 * 1024 * 1024);
    if (!volume.mounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    const QString logPath = volume.filePath(QStringLiteral("full.tavl"));
    ASSERT_TRUE(logbook::LogbookFile::createNewLogbook(logPath, nullptr));
    QTemporaryDir files;
    constexpr int kRecords = 150000;
    const QString source = writeSafetyFile(files, QStringLiteral("big.adi"), safetyAdifFile(kRecords));
    logbook::LogModel log(logPath);
    LogModelImportStore store(log);
    AdifImportSession session(store, false);
    SafetyCollector m;
    ASSERT_EQ(session.checkFileWithUrl(source, m.sink()), kRecords);
    Adif adif;
    ImportOptions o = safetyOptions();
    // 150,000 records with 300 letters each make 45,000,000 letters of notes alone, against a
    // volume of 6 MiB.
    o.addToNote = QString(300, QLatin1Char('n'));  // rows large enough to fill the volume
    const ImportResult r = session.run(o, adif, m.sink());
    EXPECT_EQ(r.saved, safetyRowsIn(log));
    EXPECT_EQ(r.saved, 0);
    EXPECT_TRUE(m.all.contains(QStringLiteral("Error: only 0 of %1 QSOs could be written").arg(kRecords)))
        << m.all.right(1000).toStdString();
    EXPECT_TRUE(m.all.contains(QStringLiteral("0 QSO(s) imported, with errors")));
}

// Drives the real window through a check and an import, once stopped and once run to the end, and
// measures how long the main loop goes without answering.
TEST(ImportSafety, ALargeImportLeavesTheWindowAnsweringAndCanBeStopped)
{
    adiftest::TempLog tmp;
    QTemporaryDir files;
    auto &d = platform::UserDefaults::standard();
    d.setString(QStringLiteral("LogFileUrlStringSecured"), tmp.path);
    d.setString(QStringLiteral("DefaultPowerText"), QStringLiteral("100"));
    d.setBool(QStringLiteral("UdbFldigiEnable"), false);
    d.setInteger(QStringLiteral("CheckForDupes"), 1);
    constexpr int kRecords = 200000;
    const QString path = writeSafetyFile(files, QStringLiteral("big.adi"), safetyAdifFile(kRecords));
    logbook::LogModel log(tmp.path);

    // The stopped run has to come first: it must leave 0 rows, and the whole run then starts from
    // that empty logbook and must end with exactly kRecords.
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "whole");
        WinImportAdif_Controller w(false);
        w.show();
        // The file panel that opens by itself is not part of this.
        ASSERT_TRUE(test::waitUntil([&] { return w.findChild<QFileDialog *>() != nullptr; }, 10000));
        w.findChild<QFileDialog *>()->reject();
        test::settleEvents(200);

        // Started only after the window and its file panel have settled, so that their opening
        // does not count as a stall. It covers both the check and the import.
        test::MainLoopWatch watch;
        w.checkFileWithUrl(path);
        // Still running right after the call returns, so the work was not done inside the call.
        EXPECT_TRUE(w.running());
        ASSERT_TRUE(test::waitUntil([&] { return !w.running(); }, 300000));
        ASSERT_TRUE(w.buttonImport()->isEnabled());
        w.buttomImportPushed();
        ASSERT_TRUE(w.running());
        EXPECT_TRUE(w.buttonStop()->isVisible());
        if (stop)
            w.buttonStop()->click();
        ASSERT_TRUE(test::waitUntil([&] { return !w.running(); }, 300000));
        const QString report = w.textInfo()->toPlainText();
        EXPECT_LT(watch.longestStallMs(), 100.0);
        if (stop) {
            EXPECT_TRUE(report.contains(QStringLiteral("Stopped: no QSO of the file was stored."))) << report.toStdString();
            EXPECT_EQ(safetyRowsIn(log), 0);
        } else {
            EXPECT_TRUE(report.contains(QStringLiteral("Reading QSO data...")));
            EXPECT_TRUE(report.contains(QStringLiteral("%1 QSO(s) successful imported").arg(kRecords)))
                << report.right(2000).toStdString();
            EXPECT_EQ(safetyRowsIn(log), kRecords);
        }
        EXPECT_FALSE(w.buttonStop()->isVisible());
    }
    // Keeps later tests in this process from picking up the path of this test's logbook.
    d.removeObject(QStringLiteral("LogFileUrlStringSecured"));
}

namespace {
const char *kImportChildEnv = "TVK_IMPORT_KILL_CHILD";
} // namespace

// Runs only inside the child process started below: imports until killed.
TEST(ImportKillChild, ImportTheFile)
{
    // The three parts are logbook, source file and marker folder, in the order the parent joins
    // them. In a normal test run the variable is unset, the split does not give three parts, and
    // the test is skipped.
    const QStringList args = qEnvironmentVariable(kImportChildEnv).split(QLatin1Char('|'));
    if (args.size() != 3)
        GTEST_SKIP() << "helper of ImportSafety.AnImportCutByAKillIsToldOnceAtTheNextStart";
    platform::applyProcessTimeZone(false);
    logbook::LogModel log(args.at(0));
    LogModelImportStore store(log);
    AdifImportSession session(store, false);
    session.setMarkerFolder(args.at(2));
    SafetyCollector m;
    session.checkFileWithUrl(args.at(1), m.sink());
    Adif adif;
    ImportOptions o = safetyOptions();
    o.checkForDupes = false;
    session.run(o, adif, m.sink());
    // Keeps the process alive even if the import has finished, so that its end is always the kill
    // and the destructors of the log and the session do not run.
    for (;;)
        QThread::sleep(1);  // until killed
}

// Starts this same test program as a child, waits until the child's note shows the wanted phase,
// kills it and then looks at the logbook and the marker folder as a next start would.
TEST(ImportSafety, AnImportCutByAKillIsToldOnceAtTheNextStart)
{
    // Killed while the file is still read, and while its QSOs are stored.
    for (const bool whileReading : {true, false}) {
        SCOPED_TRACE(whileReading ? "reading" : "storing");
        adiftest::TempLog tmp;
        QTemporaryDir files;
        const QString source = writeSafetyFile(files, QStringLiteral("cut.adi"), safetyAdifFile(150000));
        const QString markers = files.filePath(QStringLiteral("app"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kImportChildEnv),
                   tmp.path + QLatin1Char('|') + source + QLatin1Char('|') + markers);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ImportKillChild.ImportTheFile")});
        ASSERT_TRUE(child.waitForStarted(10000));
        // The note is there from the start of the run; just before the QSOs
        // are stored it names their count. Kill then, without warning.
        const auto noteSays = [&]() -> QByteArray {
            const QStringList notes = QDir(markers).entryList({QStringLiteral("ImportInProgress-*")}, QDir::Files);
            if (notes.isEmpty())
                return {};
            QFile f(QDir(markers).filePath(notes.first()));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // An empty note has to be ruled out first: it lacks the word "reading" and would otherwise
        // pass for the storing phase.
        const auto due = [&] {
            const QByteArray note = noteSays();
            return !note.isEmpty() && note.contains("\"reading\"") == whileReading;
        };
        QElapsedTimer waited;
        waited.start();
        // Also gives up when the child has ended by itself, so a failed start does not wait for
        // the whole deadline.
        while (!due() && waited.elapsed() < test::kPeerDeadlineMs && child.state() != QProcess::NotRunning)
            QThread::msleep(2);
        ASSERT_TRUE(due()) << child.readAllStandardError().right(2000).toStdString();
        // The note changes just before storing begins, so a short wait lets the kill fall into the
        // storing itself. It may land before or after the rows become final; both outcomes are
        // accepted below.
        if (!whileReading)
            QThread::msleep(20);
        ::kill(pid_t(child.processId()), SIGKILL);
        // The child must be gone before the logbook is opened, so that the count is final.
        child.waitForFinished(60000);

        logbook::LogModel log(tmp.path);
        const qint64 stored = safetyRowsIn(log);
        const QStringList told = ImportMarker::takeCutImports(markers);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told.at(0).contains(source)) << told.at(0).toStdString();
        EXPECT_TRUE(told.at(0).contains(tmp.path)) << told.at(0).toStdString();
        if (whileReading) {
            EXPECT_EQ(stored, 0);
            EXPECT_TRUE(told.at(0).contains(QStringLiteral("was cut while the file was being read, before anything "
                                                           "was stored")))
                << told.at(0).toStdString();
        } else if (stored == 0) {
            EXPECT_TRUE(told.at(0).contains(QStringLiteral("Nothing of it was stored"))) << told.at(0).toStdString();
        } else {
            EXPECT_TRUE(told.at(0).contains(QStringLiteral("All 150000 QSO(s) of it were stored")))
                << stored << " " << told.at(0).toStdString();
        }
        // All or nothing: 0 and 150,000 pass, while a partial 75,000 or the -1 of a failed count
        // does not.
        EXPECT_TRUE(stored == 0 || stored % 150000 == 0);
        // Told once.
        EXPECT_TRUE(ImportMarker::takeCutImports(markers).isEmpty());
    }
}
