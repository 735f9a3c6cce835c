// The award-credit sheets as the operator reaches them from the QSL menu: a
// file that fails the check takes the one read before out of reach, and the
// import runs beside the window, also while another program holds the
// logbook for a moment.
#include "ReachFixture.h"

#include "app/downloads/ui/Win_ImportCredits_Controller.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <sqlite3.h>

#include "platform/Queues.h"

namespace tvk::test::reach {

namespace {
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

TEST_F(ReachProgram, CreditSheetsForgetAFileThatFailedAndImportBesideTheWindow)
{
    const QString good = dir.filePath("credits.adi");
    const QString bad = dir.filePath("page.adi");
    writeFile(good, "<APP_LoTW_NUMREC:1>1<APP_LoTW_DXCCRecord_Call:6>DL1XYZ<eoh>"
                    "<CALL:6>JA1ABC<BAND:3>20M<APP_LoTW_MODEGROUP:2>CW<CREDIT_GRANTED:4>DXCC<QSO_DATE:8>20240601<eor>");
    writeFile(bad, "<html>Your session has ended</html>");
    choose("menuQslImportArrlCredits");
    auto *sheet = shownWindow<reference::ui::Win_ImportCredits_Controller>();
    ASSERT_NE(sheet, nullptr);

    // The good file, then one that fails: Import no longer reaches the first.
    sheet->checkFileWithUrl(good);
    EXPECT_TRUE(sheet->importEnabled());
    sheet->checkFileWithUrl(bad);
    EXPECT_TRUE(sheet->reportText().contains("Error: ADIF header not found!"));
    EXPECT_FALSE(sheet->importEnabled());

    // Another program holds the logbook for a moment while Import is pressed.
    sheet->checkFileWithUrl(good);
    ASSERT_TRUE(sheet->importEnabled());
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    sqlite3_busy_timeout(holder, 30000);  // the window may still be reading the table
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer pressed;
    pressed.start();
    sheet->buttomImportPushed();
    const qint64 returnedAfter = pressed.elapsed();
    EXPECT_LT(returnedAfter, 1000) << "Import held the window " << returnedAfter << " ms";
    EXPECT_FALSE(sheet->importEnabled());
    bool ticked = false;
    QTimer::singleShot(100, [&] { ticked = true; });
    EXPECT_TRUE(waitUntil([&] { return ticked; }));
    EXPECT_FALSE(sheet->reportText().contains("QSO credits updated"));  // still waiting for the file
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_TRUE(waitUntil([&] { return sheet->reportText().contains("1 QSO credits updated"); }))
        << sheet->reportText().toStdString();
    EXPECT_EQ(column("JA1ABC", "credits"), "DXCC");
    EXPECT_FALSE(sheet->importEnabled());

    // Closed while a run is on its way: the run ends on its own.
    sheet->checkFileWithUrl(good);
    sheet->buttomImportPushed();
    QPointer<QWidget> gone(sheet);
    sheet->close();
    EXPECT_TRUE(waitUntil([&] { return gone.isNull(); }));
    EXPECT_TRUE(platform::waitForRetiredQueues(std::chrono::seconds(60)));
    QCoreApplication::processEvents();
}

// A file that opens but cannot be read (an I/O error) is said to be
// unreadable in both sheets, not taken for an empty file.
TEST_F(ReachProgram, CreditSheetsSayAFileCouldNotBeRead)
{
    const QString unreadable = QStringLiteral("/proc/self/mem");  // opens; reading its start fails
    QFile probe(unreadable);
    if (!probe.open(QIODevice::ReadOnly) || !probe.readAll().isEmpty() || probe.error() == QFileDevice::NoError)
        GTEST_SKIP() << "no file here that opens and fails to read";
    probe.close();
    const struct {
        const char *action;
        const char *readError;
        const char *then;
    } sheets[] = {
        {"menuQslImportArrlCredits", "Error reading ADIF file: ", "Error: ADIF header not found!"},
        {"menuQslImportIotaCredits", "Error reading csv file: ", "Error: No data found!"},
    };
    for (const auto &s : sheets) {
        SCOPED_TRACE(s.action);
        choose(s.action);
        auto *sheet = shownWindow<reference::ui::CreditWindowBase>();
        ASSERT_NE(sheet, nullptr);
        if (auto *dxcc = dynamic_cast<reference::ui::Win_ImportCredits_Controller *>(sheet))
            dxcc->checkFileWithUrl(unreadable);
        else if (auto *iota = dynamic_cast<reference::ui::Win_ImportIotaCredits_Controller *>(sheet))
            iota->checkFileWithUrl(unreadable);
        const QString report = sheet->reportText();
        EXPECT_TRUE(report.startsWith(QLatin1String(s.readError))) << report.toStdString();
        EXPECT_TRUE(report.contains(QLatin1String(s.then))) << report.toStdString();
        EXPECT_FALSE(sheet->importEnabled());
        QPointer<QWidget> gone(sheet);
        sheet->close();
        EXPECT_TRUE(waitUntil([&] { return gone.isNull(); }));
    }
}

} // namespace tvk::test::reach
