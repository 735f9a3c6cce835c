// The import sheet on the real contest window: Contest menu, a 500-QSO ADIF
// file into a WPX log, the buttons while it runs, and the window's refresh.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "adif/ui/ImportMessageView.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/dx9/Contest_WPX.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_Adif_Import_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;

namespace {

// The two letters alone keep the calls distinct for up to 676 records (26 times 26): record 0 is
// W0AAA and record 499 is W9AFT. Times start at 10:00, one QSO a minute, so 500 of them end at
// 18:19 on the same day; from record 840 on the date moves to the next day.
QByteArray importWindowFile(int n)
{
    QByteArray out = "<ADIF_VER:5>3.1.5 <EOH>\n";
    auto field = [](const char *name, const QByteArray &v) {
        return "<" + QByteArray(name) + ":" + QByteArray::number(v.size()) + ">" + v + " ";
    };
    for (int i = 0; i < n; ++i) {
        const QByteArray call = "W" + QByteArray::number(i % 10) + "A" + QByteArray(1, char('A' + i % 26))
                                + QByteArray(1, char('A' + (i / 26) % 26));
        const int minute = 600 + i;
        const QByteArray time = QByteArray::number((minute / 60) % 24).rightJustified(2, '0')
                                + QByteArray::number(minute % 60).rightJustified(2, '0') + "00";
        out += field("CALL", call) + field("QSO_DATE", QDate(2024, 3, 1).addDays(minute / 1440).toString(
                                                           QStringLiteral("yyyyMMdd")).toLatin1())
               + field("TIME_ON", time) + field("BAND", "20m") + field("MODE", "CW") + field("RST_SENT", "599")
               + field("RST_RCVD", "599") + field("SRX_STRING", QByteArray::number(i + 1)) + "<EOR>\n";
    }
    return out;
}

// Does nothing unless the environment variable names a folder, so an ordinary run writes no
// pictures. The wait lets the event loop finish pending painting before the window is grabbed.
void shootImportWindow(QWidget &w, const char *name)
{
    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(300);
    w.grab().save(QDir(folder).filePath(QLatin1String(name)));
}

} // namespace

TEST(ContestImportWindow, FiveHundredQsosFromTheContestMenu)
{
    tvk::platform::applyProcessTimeZone(false);
    UserDefaults &defaults = UserDefaults::standard();
    // Cleared here and again at the end, so that no log path kept under this key passes from one
    // test to another.
    defaults.removeObject(kContestLogFileKey);
    ModuleRegistry registry;
    registerAllModules(registry);
    tvk::test::TempContestLog temp;
    {
        // The log gets its contest and callsign before the window sees it. The block ends the life
        // of this C_LogModel first, so the window does not open the file while the test still
        // holds it.
        C_LogModel log(temp.path);
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("ContestName"), QStringLiteral("CQ WPX CW/SSB")));
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("MyCallsign"), QStringLiteral("QX9ME")));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("five-hundred.adi"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(importWindowFile(500));
    }
    ContestWindowServices::shared().stationName = [] { return QStringLiteral("RUN-STATION"); };

    auto w = std::make_unique<C_WInMain_Controller>(registry, defaults);
    // Swallows alerts, which would otherwise wait for an answer that nobody gives in a test.
    w->showAlertSheet = [](const Alert &) {};
    // Runs on the sheet the window creates, before it asks for a file. The replacement answers at
    // once with the prepared file instead of opening a file panel. It holds its own copy of the
    // path, because it is called after this hook has returned.
    w->prepareImportSheet = [&](C_Win_Adif_Import_Controller *sheet) {
        sheet->askForFile = [file](std::function<void(const QString &)> done) { done(file); };
    };
    w->show();
    ASSERT_TRUE(w->tryOpenFile(temp.path));
    // Opening may go on in the event loop after tryOpenFile has returned, so the save button
    // serves as the sign that the log is ready.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    ASSERT_TRUE(w->allQSOs().isEmpty());

    // The menu item is there and enabled with a log open.
    auto *contestMenu = qobject_cast<QMenu *>(w->menuImportAdif->associatedObjects().value(0));
    ASSERT_TRUE(contestMenu);
    // Sends the signal that a real opening of the menu would send, so that whatever the window
    // does at that moment has happened before the item is checked and triggered.
    emit contestMenu->aboutToShow();
    ASSERT_TRUE(w->menuImportAdif->isEnabled());
    w->menuImportAdif->trigger();
    ASSERT_TRUE(w->winAdif);
    C_Win_Adif_Import_Controller *sheet = w->winAdif;
    // The file is asked for once the sheet is up, then read.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return sheet->buttonImport->isEnabled(); }));
    EXPECT_TRUE(sheet->textInfo()->toPlainText().contains(QStringLiteral("Number of found QSOs: 500")));

    // The click returns while the import is still going on. The checks that follow therefore see
    // the running state, as long as nothing before them lets the event loop finish the work.
    sheet->buttonImport->click();
    // While the run goes on nothing can be pressed twice, nor the sheet closed.
    EXPECT_TRUE(sheet->isRunning());
    EXPECT_FALSE(sheet->buttonImport->isEnabled());
    EXPECT_FALSE(sheet->buttonFinished->isEnabled());
    EXPECT_FALSE(sheet->buttonRead->isEnabled());
    // Called through QDialog, where reject() is public; as it is virtual, an override in the sheet
    // still runs. Escape and the close button take different ways into the dialog, so both are
    // tried, and neither may end the sheet during a run.
    static_cast<QDialog *>(sheet)->reject();  // Escape
    sheet->close();
    EXPECT_TRUE(w->winAdif);
    EXPECT_TRUE(sheet->isVisible());

    ASSERT_TRUE(tvk::test::waitUntil([&] { return !sheet->isRunning(); }, 60000));
    EXPECT_EQ(sheet->lastResult().stored, 500);
    // 500 QSOs lie above the limit of 100 from which a WPX import is recounted as a whole.
    EXPECT_TRUE(sheet->lastResult().recounted);
    EXPECT_TRUE(sheet->textInfo()->toPlainText().endsWith(QStringLiteral("Finished")));
    EXPECT_TRUE(sheet->buttonFinished->isEnabled());
    EXPECT_FALSE(sheet->buttonImport->isEnabled());  // one import per read
    EXPECT_FALSE(sheet->progbar->isVisible());
    shootImportWindow(*sheet, "contest-import-sheet.png");

    sheet->buttonFinished->click();
    // From here on only winAdif is looked at, not the sheet pointer, since the sheet may be gone
    // once it has been finished.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !w->winAdif; }));
    // The window took the imported QSOs: list, table and statistics.
    EXPECT_EQ(w->allQSOs().size(), 500);
    EXPECT_EQ(w->logTableModel()->qsos().size(), 500);
    EXPECT_EQ(w->allQSOs().first().station, QStringLiteral("RUN-STATION"));
    // Looks for a cell that reads exactly "500", leaving out the first column. A table widget
    // returns null for a cell that was never filled, so each item is tested before its text is
    // read.
    const auto statsHold500 = [&] {
        for (int r = 0; r < w->tableStatistic->rowCount(); ++r)
            for (int c = 1; c < w->tableStatistic->columnCount(); ++c)
                if (w->tableStatistic->item(r, c) && w->tableStatistic->item(r, c)->text() == QLatin1String("500"))
                    return true;
        return false;
    };
    EXPECT_TRUE(tvk::test::waitUntil(statsHold500));
    shootImportWindow(*w, "contest-import-window.png");

    w->close();
    // Puts a fresh object in place of the shared services, which removes the station name set
    // above; other tests in this process use the same instance.
    ContestWindowServices::shared() = ContestWindowServices();
    defaults.removeObject(kContestLogFileKey);
}

// Import is armed by a successful read and disarmed by an import. A failed ADX read changes
// neither state, so the outcome depends on whether the good file was already imported. One QSO is
// stored in both cases: never a second copy, and never the call from the broken file.
TEST(ContestImportWindow, OnlyASuccessfulReadArmsImportOncePerRead)
{
    struct Case {
        const char *name;
        bool importFirst;  // the good file is imported before the broken ADX is read
        bool armedAfterBrokenRead;
        int storedInTheEnd;
    };
    const Case cases[] = {
        {"imported, then a broken ADX", true, false, 1},
        {"read only, then a broken ADX", false, true, 1},
    };
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.adi"));
    const QString broken = dir.filePath(QStringLiteral("broken.adx"));
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(importWindowFile(1));
        QFile b(broken);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        // The record holds a complete CALL, but RECORD, RECORDS and ADX are left open. This shows
        // that nothing is taken from a file that breaks off, not even the part that could be read.
        b.write("<?xml version=\"1.0\"?><ADX><RECORDS><RECORD><CALL>F5XYZ</CALL>");
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tvk::test::ModuleHarness h(
            [](const ModuleContext &ctx) -> std::shared_ptr<Contests> { return std::make_shared<Contest_WPX>(ctx); },
            {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}, {QStringLiteral("MyContinentX"), QStringLiteral("1")}});
        C_Win_Adif_Import_Controller sheet;
        // The module belongs to the harness, so the shared pointer gets a deleter that does
        // nothing; the default one would delete it a second time. The sheet is declared after the
        // harness and is therefore destroyed before it.
        sheet.setMyContest(std::shared_ptr<Contests>(&h.module(), [](Contests *) {}));
        sheet.setMyLog(h.store());
        QString next = good;
        // Holds next by reference, so assigning another path below decides which file the
        // following requestFile reads.
        sheet.askForFile = [&next](std::function<void(const QString &)> done) { done(next); };
        int xmlAlerts = 0;
        sheet.showXmlError = [&](const QString &) { ++xmlAlerts; };
        // The assertion inside returns from this lambda only, not from the test, and it needs a
        // lambda that returns void.
        const auto importNow = [&] {
            sheet.buttonImport->click();
            ASSERT_TRUE(tvk::test::waitUntil([&] { return !sheet.isRunning(); }, 60000));
        };

        sheet.requestFile();
        ASSERT_TRUE(sheet.buttonImport->isEnabled());
        if (c.importFirst) {
            importNow();
            EXPECT_FALSE(sheet.buttonImport->isEnabled());
        }
        next = broken;
        sheet.requestFile();
        EXPECT_EQ(xmlAlerts, 1);
        // After an import the button stays off. After a mere read it stays on, because the session
        // still holds the QSO of the good file, and the import that follows stores that one.
        EXPECT_EQ(sheet.buttonImport->isEnabled(), c.armedAfterBrokenRead);
        if (sheet.buttonImport->isEnabled())
            importNow();
        EXPECT_FALSE(sheet.buttonImport->isEnabled());
        EXPECT_EQ(int(h.rows().size()), c.storedInTheEnd);
    }
}
