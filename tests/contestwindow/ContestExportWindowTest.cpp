// The export items of the contest window with the real CQ WPX module: the
// Cabrillo sheet, ADIF and ADX of the selected rows, a cancelled panel and a
// folder that cannot be written; and the EDI sheet's one file per band. With
// TAVRIKON_SCREENSHOTS=<folder> it leaves pictures of both sheets.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>

#include "contest/engine/RuleParts.h"
#include "contest/harness/RecordingContest.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestExports.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/LocalZoneForTest.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_Cabrillo_Controller.h"
#include "contestwindow/ui/C_Win_Edi_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;

namespace {

// Does nothing, not even the wait, unless TAVRIKON_SCREENSHOTS names a folder, so a normal run
// pays no time for pictures. A picture that cannot be saved does not fail the test.
void shootExportSheet(QWidget &w, const char *name)
{
    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Runs the event loop for 300 ms so that the sheet is laid out and painted before it is
    // grabbed.
    QTest::qWait(300);
    w.grab().save(QDir(folder).filePath(QLatin1String(name)));
}

// Shared ground for the tests that drive the whole contest window. The window's panel, alert and
// reveal hooks are replaced by ones that read and write this fixture's members, so a test chooses
// the save path beforehand and afterwards reads what the operator would have seen.
class ContestExportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        // The standard defaults outlive a single test, so a log file or recent list left there by
        // another one is removed before a window is made.
        defaults().removeObject(kContestLogFileKey);
        defaults().removeObject(kContestRecentFilesKey);
        registerAllModules(registry);
    }
    void TearDown() override
    {
        for (const QString &key : {kContestLogFileKey, kContestRecentFilesKey})
            defaults().removeObject(key);
        // The services are one shared object; putting a fresh one in its place keeps anything set
        // during this test out of the next.
        ContestWindowServices::shared() = ContestWindowServices();
    }
    static UserDefaults &defaults() { return UserDefaults::standard(); }

    // A WPX log of QSOs a minute apart; odd ones are phone.
    std::unique_ptr<C_WInMain_Controller> openWpx(int qsos, const QString &contest = QStringLiteral("CQ WPX CW/SSB"))
    {
        {
            // The inner block ends the life of this log object before the window opens the same
            // path.
            C_LogModel log(temp.path);
            EXPECT_TRUE(log.updatePrefs(QStringLiteral("ContestName"), contest));
            EXPECT_TRUE(log.updatePrefs(QStringLiteral("MyCallsign"), QStringLiteral("QX9ME")));
            for (int i = 0; i < qsos; ++i) {
                // The fourth argument is the minute offset. With three QSOs the calls are QX1A0
                // (CW), QX1A1 (SSB) and QX1A2 (CW), and the received numbers are 1, 2 and 3.
                C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX1A%1").arg(i), QStringLiteral("20m"),
                                                     i % 2 ? QStringLiteral("SSB") : QStringLiteral("CW"), i);
                q.num1Rx = QString::number(i + 1);
                q.numAllRx = q.num1Rx;
                EXPECT_TRUE(log.saveNewQSOtoLog(q));
            }
        }
        auto w = std::make_unique<C_WInMain_Controller>(registry, defaults());
        w->showAlertSheet = [](const Alert &) {};
        // The path is read at the moment of the call, so a test may change nextPath between two
        // saves; an empty one stands for a cancelled panel. The hooks capture the fixture, which
        // outlives the window because each test holds the window in a local variable.
        w->exportHooks.askSavePath = [this] { return nextPath; };
        // Message and informative text are joined with a bar, so that one string shows where the
        // first ends and the second begins.
        w->exportHooks.showAlert = [this](const QString &m, const QString &i) { alerts << m + QLatin1Char('|') + i; };
        w->exportHooks.reveal = [this](const QString &p) { revealed << p; };
        w->show();
        EXPECT_TRUE(w->tryOpenFile(temp.path));
        // An enabled save button is taken as the sign that the log is open and the window ready
        // for use.
        EXPECT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
        return w;
    }
    // A file that cannot be opened gives an empty string, so a missing export shows up as failed
    // content checks in the caller.
    static QString readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    ModuleRegistry registry;
    tvk::test::TempContestLog temp;
    QTemporaryDir out;
    // The answer of the next save panel.
    QString nextPath;
    // Both lists only grow during a test, so their sizes tell how many alerts and finished exports
    // there have been so far.
    QStringList alerts, revealed;
};

// The summary item stays in the Contest menu; it is enabled only for a
// module with a summary sheet (CQ WW DX has one, CQ WPX none).
TEST_F(ContestExportWindow, TheSummaryItemIsDisabledNotHiddenWithoutASheet)
{
    // Both passes use the fixture's one log path; the second writes its contest name over the
    // first. The window of a pass is gone before the next one opens the file.
    for (const auto &[contest, enabled] : {std::pair{"CQ WPX CW/SSB", false}, std::pair{"CQ WW DX Contest CW", true}}) {
        auto w = openWpx(1, QString::fromLatin1(contest));
        ASSERT_TRUE(w->menuExportSummary);
        // The item's state is brought up to date when its menu is about to open, so the signal is
        // sent by hand to each menu that holds the item.
        for (QObject *o : w->menuExportSummary->associatedObjects())
            if (auto *menu = qobject_cast<QMenu *>(o))
                emit menu->aboutToShow();
        EXPECT_TRUE(w->menuExportSummary->isVisible()) << contest;
        EXPECT_EQ(w->menuExportSummary->isEnabled(), enabled) << contest;
    }
}

// The Cabrillo sheet of a CQ WW DX log offers both contests of the module
// under "Contest:" and chooses neither: the operator picks the weekend.
TEST_F(ContestExportWindow, TheCqWwContestChoiceOffersBothWeekends)
{
    auto w = openWpx(2, QStringLiteral("CQ WW DX Contest CW"));
    w->menuContestExportCabrillo();
    ASSERT_TRUE(w->winCabrillo);
    QComboBox *contest = w->winCabrillo->headerPops[size_t(engine::CabHeader::Contest)];
    ASSERT_EQ(contest->count(), 2);
    EXPECT_EQ(contest->itemText(0), QStringLiteral("CQ-WW-CW"));
    EXPECT_EQ(contest->itemText(1), QStringLiteral("CQ-WW-SSB"));
    // An index of -1 means that no entry is current, although the list has two.
    EXPECT_EQ(contest->currentIndex(), -1);
    // The one-title lists are chosen for the operator.
    EXPECT_EQ(w->winCabrillo->headerPops[size_t(engine::CabHeader::Category)]->currentText(),
              QStringLiteral("Not applicable"));
    w->winCabrillo->reject();
}

TEST_F(ContestExportWindow, CabrilloSheetWritesTheEntryOfTheWpxLog)
{
    auto w = openWpx(3);
    ASSERT_EQ(w->allQSOs().size(), 3);
    ASSERT_TRUE(w->menuExportCabrillo);
    w->menuContestExportCabrillo();
    ASSERT_TRUE(w->winCabrillo);
    C_Win_Cabrillo_Controller &sheet = *w->winCabrillo;
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.labelInfo->text(), QStringLiteral("3 QSOs to export"));
    // Both end minutes count: QSOs at 12:00, 12:01 and 12:02 span two minutes but give 0:03.
    EXPECT_EQ(sheet.labelTotalTime->text(), QStringLiteral("0:03"));
    EXPECT_FALSE(sheet.textScore->text().isEmpty());
    // The sheet says which header lines a Save would leave out, nothing
    // being chosen in their pop-ups; a choice takes its line off the list.
    const auto leftOut = [&sheet] {
        const QString text = sheet.labelLeftOut->isVisible() ? sheet.labelLeftOut->text() : QString();
        return text.section(QStringLiteral(": "), 1).split(QStringLiteral(", "), Qt::SkipEmptyParts);
    };
    const QStringList before = leftOut();
    EXPECT_TRUE(before.contains(QStringLiteral("CATEGORY-OPERATOR"))) << before.join(u' ').toStdString();
    EXPECT_TRUE(before.contains(QStringLiteral("CONTEST"))) << before.join(u' ').toStdString();
    EXPECT_FALSE(before.contains(QStringLiteral("CATEGORY-LOCATION")));  // "Not applicable" alone
    sheet.headerPops[size_t(engine::CabHeader::Operator)]->setCurrentIndex(0);
    EXPECT_FALSE(leftOut().contains(QStringLiteral("CATEGORY-OPERATOR")));
    // One choice takes off exactly one tag and leaves the others alone.
    EXPECT_EQ(leftOut().size(), before.size() - 1);
    // These three texts are awkward on purpose: trailing spaces, a line break in a one-line field
    // and a CRLF in the soapbox. The file must later show them trimmed, joined with a space and
    // split into separate lines.
    sheet.textClub->setText(QStringLiteral("Contest Club  "));
    sheet.textName->setText(QStringLiteral("Test\nOperator"));
    sheet.textSoapBox->setPlainText(QStringLiteral("Great fun.\r\nThanks!"));
    // A reversed off-time is refused before any panel.
    sheet.buttonAddOffTimePushed();
    // Row 0, column 1 is the end of the first off-time. Ten minutes before the first QSO is 11:50,
    // while the off-time starts at 12:00.
    sheet.setOffTime(0, 1, w->allQSOs().first().dateTime.addSecs(-600));
    sheet.calcStats();
    EXPECT_EQ(sheet.tableOffTimes->item(0, 2)->text(), QStringLiteral("Error"));
    // The path is set before the save that must be refused; otherwise the missing file could just
    // as well come from a cancelled panel.
    nextPath = out.filePath(QStringLiteral("entry.cbr"));
    sheet.buttonSavePushed();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith(QStringLiteral("An off-time ends before it starts.")));
    EXPECT_FALSE(QFile::exists(nextPath));
    // Now the off-time runs from 12:00 to 12:02, and as with the total time both end minutes
    // count, giving 0:03.
    sheet.setOffTime(0, 1, w->allQSOs().first().dateTime.addSecs(120));
    sheet.calcStats();
    EXPECT_EQ(sheet.labelTotalOffTime->text(), QStringLiteral("0:03"));
    shootExportSheet(sheet, "contest-cabrillo-sheet.png");
    shootExportSheet(*sheet.winEditTimes, "contest-cabrillo-offtimes.png");

    // WPX offers several contests and none is chosen yet: the file would
    // have no CONTEST: line, so it is not written, and the sheet says why.
    QComboBox *contest = sheet.headerPops[size_t(engine::CabHeader::Contest)];
    ASSERT_GT(contest->count(), 1);
    EXPECT_EQ(contest->currentIndex(), -1);
    sheet.buttonSavePushed();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_TRUE(alerts[1].startsWith(QStringLiteral("Choose the contest first."))) << alerts[1].toStdString();
    EXPECT_TRUE(alerts[1].contains(QStringLiteral("CONTEST:"))) << alerts[1].toStdString();
    EXPECT_FALSE(QFile::exists(nextPath));
    EXPECT_TRUE(sheet.isVisible());
    contest->setCurrentIndex(0);
    const QString chosen = contest->currentText();
    // Taken after the contest is chosen and just before the save, so this is the sheet's final
    // word on which lines the file will lack. It is compared with the file below.
    const QStringList named = leftOut();
    EXPECT_FALSE(named.contains(QStringLiteral("CONTEST")));

    sheet.buttonSavePushed();
    // The sheet stays until the file is on the disk.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !revealed.isEmpty(); }));
    EXPECT_EQ(revealed, QStringList{nextPath});
    // The sheet may be either gone or merely hidden by now, so the pointer is tested before it is
    // used.
    EXPECT_FALSE(w->winCabrillo && w->winCabrillo->isVisible());
    const QString file = readAll(nextPath);
    const QStringList lines = file.split(QStringLiteral("\r\n"));
    // Equal counts mean that every line feed belongs to a CRLF pair and no bare one slipped in,
    // for example from the name or the soapbox.
    EXPECT_EQ(file.count(QLatin1Char('\n')), file.count(QStringLiteral("\r\n")));
    EXPECT_EQ(lines.first(), QStringLiteral("START-OF-LOG: 3.0"));
    EXPECT_TRUE(lines.contains(QStringLiteral("CALLSIGN: QX9ME")));
    EXPECT_TRUE(lines.contains(QStringLiteral("CONTEST: ") + chosen)) << chosen.toStdString();
    // Exactly the lines it named are missing.
    for (const QString &tag : named)
        EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^%1: ").arg(tag))).isEmpty()) << tag.toStdString();
    // The category chosen in the sheet appears once, neither missing nor doubled.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^CATEGORY-OPERATOR: "))).size(), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("CLUB: Contest Club")));
    EXPECT_TRUE(lines.contains(QStringLiteral("NAME: Test Operator")));
    EXPECT_TRUE(lines.contains(QStringLiteral("SOAPBOX: Thanks!")));
    EXPECT_TRUE(lines.contains(QStringLiteral("OFFTIME: 2024-03-05 1200 2024-03-05 1202")));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^QSO: "))).size(), 3);
    // The file ends with a CRLF, so the split leaves an empty last item and the closing tag is the
    // one before it.
    EXPECT_EQ(lines.value(lines.size() - 2), QStringLiteral("END-OF-LOG:"));
    // The structure a Cabrillo 3.0 robot expects: tags, then QSO lines, then the end.
    bool inQsos = false;
    for (const QString &line : lines.mid(0, lines.size() - 1)) {
        // A tag is followed by a space and its value, or by nothing at all, as with END-OF-LOG.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z][A-Z-]*:( |$)")).match(line).hasMatch()) << line.toStdString();
        if (line.startsWith(QLatin1String("QSO:"))) {
            inQsos = true;
        } else if (line != QLatin1String("END-OF-LOG:")) {
            EXPECT_FALSE(inQsos) << "header tag after the QSO lines: " << line.toStdString();
        }
    }
    // The form remembers the text as it was typed, with its trailing spaces; only the file gets
    // the trimmed form.
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("CabrilloForm_Club")), QStringLiteral("Contest Club  "));
    // The sheet saved its fields in the standard defaults, which other tests share, so they are
    // removed again here.
    defaults().removeObject(QStringLiteral("CabrilloForm_Club"));
    defaults().removeObject(QStringLiteral("CabrilloForm_Name"));
    for (const QString &key : cabrilloFormKeys())
        defaults().removeObject(key);
}

TEST_F(ContestExportWindow, AdifOfTheSelectedRowsInTableOrderThenTheSelectionIsCleared)
{
    auto w = openWpx(5);
    // Rows 4, 1 and 2 selected in that order are written in table order.
    w->tableLog->selectionModel()->select(w->tableLog->model()->index(4, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->tableLog->selectionModel()->select(w->tableLog->model()->index(1, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->tableLog->selectionModel()->select(w->tableLog->model()->index(2, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The expected calls come from the table's own list, so the test does not depend on how the
    // table sorts the log.
    const C_QsoList table = w->logTableModel()->qsos();
    auto *contestMenu = qobject_cast<QMenu *>(w->menuExportAdif->associatedObjects().value(0));
    ASSERT_TRUE(contestMenu);
    emit contestMenu->aboutToShow();  // the titles follow the selection
    EXPECT_EQ(w->menuExportAdif->text(), QStringLiteral("Export selected QSOs as ADIF..."));
    EXPECT_EQ(w->menuExportAdx->text(), QStringLiteral("Export selected QSOs as ADX..."));

    // Cancelled: nothing written, the selection stays.
    nextPath.clear();
    w->menuContestExportAdif();
    EXPECT_EQ(w->tableLog->selectionModel()->selectedRows().size(), 3);

    nextPath = out.filePath(QStringLiteral("three.adi"));
    w->menuContestExportAdif();
    // The selection is already cleared when the call returns, before the test waits for the file.
    EXPECT_TRUE(w->tableLog->selectionModel()->selectedRows().isEmpty());
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !revealed.isEmpty(); }));
    EXPECT_EQ(revealed.last(), nextPath);
    const QString adif = readAll(nextPath);
    EXPECT_EQ(adif.count(QStringLiteral("<eor>")), 3);
    // The position is -1 for a call that is not found, so the chained comparison proves both that
    // all three are there and that they stand in the order of rows 1, 2 and 4.
    const qsizetype a = adif.indexOf(table[1].callsign), b = adif.indexOf(table[2].callsign),
                    c = adif.indexOf(table[4].callsign);
    EXPECT_TRUE(a >= 0 && a < b && b < c);
    // The id is the first exported QSO's only.
    const QString firstId = table[1].mode == QLatin1String("CW") ? QStringLiteral("CQ-WPX-CW") : QStringLiteral("CQ-WPX-SSB");
    // An ADIF field carries the length of its value, so for CQ-WPX-CW the text looked for is
    // ":9>CQ-WPX-CW".
    EXPECT_TRUE(adif.contains(QStringLiteral(":%1>%2").arg(firstId.size()).arg(firstId)));
    emit contestMenu->aboutToShow();
    EXPECT_EQ(w->menuExportAdif->text(), QStringLiteral("Export all QSOs as ADIF..."));
}

TEST_F(ContestExportWindow, AWriteThatFailsAlertsAndRevealsNothing)
{
    auto w = openWpx(2);
    const QString locked = out.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // The owner may read and enter the folder but not create a file in it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    nextPath = QDir(locked).filePath(QStringLiteral("all.adx"));
    if (QFileInfo(locked).isWritable()) {
        // Running as root, the mode does not stop a write; a file where the
        // folder should be does.
        QFile blocker(out.filePath(QStringLiteral("notafolder")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        nextPath = blocker.fileName() + QStringLiteral("/all.adx");
    }
    w->menuContestExportAdx();
    // The result is kept and not asserted at once: a fatal assertion would leave the test before
    // the next line gives the folder its write permission back.
    const bool told = tvk::test::waitUntil([&] { return !alerts.isEmpty(); });
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(told);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith(QStringLiteral("Error while saving file:|")));
    // Something must follow the bar, that is, the alert has to carry a reason and not just the
    // headline.
    EXPECT_GT(alerts[0].size(), QStringLiteral("Error while saving file:|").size());
    EXPECT_TRUE(revealed.isEmpty());
    EXPECT_FALSE(QFile::exists(nextPath));

    // The same window then exports to a good path, which shows that a failed write does not block
    // the next one. The alert count stays at one.
    nextPath = out.filePath(QStringLiteral("all.adx"));
    w->menuContestExportAdx();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !revealed.isEmpty(); }));
    EXPECT_EQ(alerts.size(), 1);
    const QString adx = readAll(nextPath);
    EXPECT_TRUE(adx.contains(QStringLiteral("<ADX")));
    // No rows are selected, so both QSOs of the log are written.
    EXPECT_EQ(adx.count(QStringLiteral("<RECORD>")), 2);
    EXPECT_TRUE(adx.contains(QStringLiteral("<CONTEST_ID>CQ-WPX-CW</CONTEST_ID>")));
}

// ---- the contest ADIF and ADX under a zone that is not UTC

class ContestExportZone : public ::testing::Test {
protected:
    // As a member of the fixture, the zone is set up before the test body runs and lasts until it
    // has ended.
    tvk::test::LocalZoneForTest zone{"America/New_York"};
};

TEST_F(ContestExportZone, AdifAndAdxCarryUtcTimes)
{
    tvk::test::RecordingContestSetup setup;
    tvk::test::RecordingContest module(ModuleContext{}, setup, std::make_shared<tvk::test::ContestCallLog>());
    C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX1ABC"));
    // The time is chosen so that a wrong zone changes the date as well as the hour: written in
    // local time the QSO would read 20260109 and 213000.
    q.dateTime = QDateTime(QDate(2026, 1, 10), QTime(2, 30), QTimeZone::utc());  // 21:30 the day before in New York
    const QString adif = contestAdifText(module, {q}, QStringLiteral("JO62QM"));
    EXPECT_TRUE(adif.contains(QStringLiteral("<qso_date:8>20260110"))) << adif.toStdString();
    EXPECT_TRUE(adif.contains(QStringLiteral("<time_on:6>023000")));
    const QString adx = QString::fromUtf8(contestAdxText(module, {q}, QStringLiteral("JO62QM")));
    EXPECT_TRUE(adx.contains(QStringLiteral("<QSO_DATE>20260110</QSO_DATE>")));
    EXPECT_TRUE(adx.contains(QStringLiteral("<TIME_ON>023000</TIME_ON>")));
    EXPECT_TRUE(adx.contains(QStringLiteral("TEST-ADIF")));
}

// ---- the EDI sheet with a module that writes EDI

class TwoBandEdiModule : public tvk::test::RecordingContest {
public:
    TwoBandEdiModule()
        : RecordingContest(ModuleContext{}, tvk::test::RecordingContestSetup{},
                           std::make_shared<tvk::test::ContestCallLog>())
    {
    }
    QString getEdiHeader(const C_QsoList &, const QString &band) const override
    {
        return QStringLiteral("[REG1TEST;1]\r\nPBand=%1\r\nPSect=<PSect>\r\nSAntH=<SAntH>\r\nMOpe1=<MOpe1>\r\n"
                              "[Remarks]\r\n")
            .arg(band);
    }
    QString getEdiQsos(const C_QsoList &qsos, const QString &band) const override
    {
        // The number is the size of the list handed in, and the band is added after the end mark.
        // A saved file thus shows which arguments the sheet passed.
        return QStringLiteral("[QSORecords;%1]\r\n[END; Tavrikon]\r\n").arg(qsos.size()) + band;
    }
    QStringList edi_PSect() const override { return sections; }
    // Left empty by the test below, so the section pop-up has no entries and the PSect line ends
    // up without a value.
    QStringList sections;
};

TEST(ContestEdiSheet, KeepsOpenWhileBandsRemainAndFillsTheHeader)
{
    QTemporaryDir dir;
    // The settings live in a file in the temporary folder, so the sheet's saved fields stay out of
    // the standard defaults.
    const auto settings = UserDefaults::atPath(dir.filePath(QStringLiteral("edi.ini")));
    auto module = std::make_shared<TwoBandEdiModule>();
    C_QsoList qsos = {tvk::test::contestQso(QStringLiteral("DL1A"), QStringLiteral("2m")),
                      tvk::test::contestQso(QStringLiteral("DL1B"), QStringLiteral("70cm")),
                      tvk::test::contestQso(QStringLiteral("DL1C"), QStringLiteral("2m"))};
    QStringList revealed;
    // The first pass has QSOs on 2m and 70cm, so one save leaves a band to do and the sheet must
    // stay open. The second has a single 2m QSO, so its one save finishes the work and the sheet
    // must close.
    for (const auto &[bands, closes] : {std::pair{qsos, false}, std::pair{C_QsoList{qsos[0]}, true}}) {
        C_Win_Edi_Controller sheet(*settings);
        sheet.hooks.askSavePath = [&] { return dir.filePath(QStringLiteral("band.edi")); };
        sheet.hooks.reveal = [&](const QString &p) { revealed << p; };
        sheet.hooks.showAlert = [](const QString &, const QString &) { ADD_FAILURE() << "no alert expected"; };
        sheet.setMyContest(module);
        sheet.setAllQsos(bands);
        // Called by hand, after the module and the QSOs have been set, because no contest window
        // opens the sheet here.
        sheet.windowDidLoad();
        sheet.show();
        EXPECT_EQ(sheet.popSection->count(), 0);
        // The two SAntH fields end up in one header line, joined by a semicolon: SAntH=10;120.
        sheet.fields.value(QStringLiteral("EDI_SAntH_1"))->setText(QStringLiteral("10"));
        sheet.fields.value(QStringLiteral("EDI_SAntH_2"))->setText(QStringLiteral("120"));
        // Typed with a comma, but the file must have a semicolon between the two calls.
        sheet.fields.value(QStringLiteral("EDI_MOpe1"))->setText(QStringLiteral("DL1AA,DL2BB"));
        sheet.textSoapbox->setPlainText(QStringLiteral("Rain all day"));
        if (!closes)
            shootExportSheet(sheet, "contest-edi-sheet.png");
        // The list is shared by both passes, so the wait looks for growth; a test for a non-empty
        // list would pass at once in the second one.
        const qsizetype shown = revealed.size();
        sheet.buttonSavePushed();
        ASSERT_TRUE(tvk::test::waitUntil([&] { return revealed.size() > shown; }));
        EXPECT_EQ(sheet.isVisible(), !closes);
        QFile f(dir.filePath(QStringLiteral("band.edi")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Both passes save the 2m file. The soapbox text goes below the Remarks line and before
        // the QSO records. The count is 3 in the first pass, although only two of the QSOs are on
        // 2m, because the module gets the full list together with the band; in the second it is 1.
        EXPECT_EQ(QString::fromUtf8(f.readAll()),
                  QStringLiteral("[REG1TEST;1]\r\nPBand=2m\r\nPSect=\r\nSAntH=10;120\r\nMOpe1=DL1AA;DL2BB\r\n"
                                 "[Remarks]\r\nRain all day\r\n[QSORecords;%1]\r\n[END; Tavrikon]\r\n2m")
                      .arg(bands.size()));
    }
    // One file for each pass: a save writes a single band, and the 70cm one is never asked for.
    EXPECT_EQ(revealed.size(), 2);
    // The entry is kept in the settings under the same key that names the field.
    EXPECT_EQ(settings->stringForKey(QStringLiteral("EDI_SAntH_2")), QStringLiteral("120"));
}

} // namespace
