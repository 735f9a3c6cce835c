// The road of one QSO through the logging window: type a call, see what it
// resolves to, save it, find it in the logbook file and the table, and again
// after a restart.
#include <gtest/gtest.h>

#include "AppFakes.h"
#include "adif/ui/ImportMessageView.h"
#include "adif/ui/WinImportAdif_Controller.h"
#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/Documents.h"
#include "app/EntryLogic.h"
#include "app/LogTableModel.h"
#include "app/SyncedLogbookMenus.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WinMainScripting.h"
#include "app/ui/WinMain_Controller.h"
#include "common/MyCommonFucs.h"
#include "logbook/DbGate.h"
#include "logbook/LogModel.h"
#include "logbook/DateTVK.h"
#include "logbook/LogbookFile.h"
#include "logbook/Media.h"
#include "logbook/SqliteDb.h"
#include "logbook/SyncJournal.h"
#include "logbook/SyncedStore.h"
#include "platform/AppFolder.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "qsoedit/ui/EditQSO_WinController.h"
#include "reference/DXCCModel.h"
#include "support/SmallVolume.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <tuple>
#include <atomic>
#include <future>
#include <thread>

#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QSplitter>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tvk;
using app::AppDelegate;
using app::WinMain_Controller;
using platform::NotificationCenter;
using platform::UserDefaults;

namespace {

// A QSO with the station on 20 m CW, some time ago: what the window finds of it later.
void logEarlierQso(logbook::LogModel &log, const char *call, const char *locator, const char *qth = "",
                   const char *name = "")
{
    logbook::QsoClass earlier;
    earlier.callsign = call;
    earlier.locator = locator;
    earlier.qth = qth;
    earlier.name = name;
    earlier.band = "20m";
    earlier.qrg = 14025.0;
    earlier.mode = "CW";
    earlier.sqlDateTime = "2024-03-05 14:32:00";
    earlier.dateTime = logbook::dateFromSqlDateTime(earlier.sqlDateTime);
    ASSERT_GE(log.saveNewQSOtoLog(earlier), 1);
}

class WinMainFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::clearDefaults();
        test::journal().clear();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("road.tavl");
        QString error;
        ASSERT_TRUE(app::createLogbookFromTemplate(path, &error)) << error.toStdString();
        {
            logbook::LogModel log(path);
            log.updatePrefs("mylocator", "JO62QM");
            log.updatePrefs("mycall", "DL0TST");
        }
        UserDefaults::standard().setString(app::kLogFileKey, path);
        NotificationCenter::defaultCenter().addObserver(&owner, notif::SetTrx, [this](const QVariant &v) {
            tuned << v.value<common::OneDxSpotClass>().qrg;
        });
    }
    void TearDown() override
    {
        delegate.reset();
        test::clearDefaults();
    }
    WinMain_Controller &launch(bool withAreaWindows = false)
    {
        delegate = std::make_unique<AppDelegate>();
        test::quietDelegate(*delegate);
        if (withAreaWindows)
            app::installAreaWindows(*delegate);
        EXPECT_TRUE(delegate->applicationWillFinishLaunching());
        WinMain_Controller *w = delegate->mainWindow()->controller();
        w->confirmRealTimeQsl = [this] {
            ++questions;
            return answer;
        };
        return *w;
    }
    // The refusal alerts shown since the last call, closed.
    QStringList takeAlerts(WinMain_Controller &w)
    {
        QStringList texts;
        QCoreApplication::processEvents();
        for (QMessageBox *box : w.findChildren<QMessageBox *>()) {
            if (box->objectName() == "cantLogAlert" && box->isVisible()) {
                EXPECT_EQ(box->text(), "Can't save this QSO:");
                texts << box->informativeText();
            }
            box->close();
            delete box;
        }
        return texts;
    }
    void typeCall(WinMain_Controller &w, const QString &call)
    {
        w.textCallsign->setFocus();
        w.textCallsign->clear();
        QTest::keyClicks(w.textCallsign, call);
    }
    void setFrequency(WinMain_Controller &w, const QString &text)
    {
        w.textFrequency->setText(text);
        emit w.textFrequency->editingFinished();
    }
    qint64 qsosInFile() { return logbook::LogbookFile::numberOfQsInLogbook(path); }

    QTemporaryDir dir;
    QString path;
    QObject owner;
    QList<double> tuned;
    int questions = 0;
    bool answer = true;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(WinMainFixture, TypedCallIsResolvedSavedAndShownAgainAfterARestart)
{
    WinMain_Controller &w = launch();
    typeCall(w, "JA1XYZ");
    EXPECT_EQ(w.activeCntry().adif, 339);
    EXPECT_TRUE(w.labelDxInfo1->text().startsWith("JA, Japan, As")) << w.labelDxInfo1->text().toStdString();
    EXPECT_EQ(w.textCQ->text(), "25");
    EXPECT_EQ(w.textITU->text(), "45");
    const qint64 bearing = common::MyCommonFucs::getBearingFrom8WithLoc1("JO62QM", w.activeCntry().locator);
    // A call typed before the logbook's own locator arrived gets its heading when it does.
    EXPECT_TRUE(test::waitUntil([&] { return w.headingToCountry() == bearing; })) << w.headingToCountry();
    EXPECT_TRUE(w.labelDxInfo2->text().startsWith("CQ: 25  ITU: 45  Sunrise: "));
    EXPECT_TRUE(w.labelDxInfo2->text().endsWith(QStringLiteral("  %1\u00BA").arg(bearing)))
        << w.labelDxInfo2->text().toStdString();
    EXPECT_EQ(w.shownDxcc(), "JA");
    // Japan offers the prefectures.
    EXPECT_EQ(w.comboState->lineEdit()->placeholderText(), "Select");

    setFrequency(w, "14025");
    EXPECT_EQ(w.labelmBand->text(), "20m");
    w.comboMode->setEditText("CW");
    w.setRST();
    EXPECT_EQ(w.textRstTx->text(), "599");
    QList<QVariant> logged;
    NotificationCenter::defaultCenter().addObserver(&owner, notif::NewQsoWasLogged,
                                                    [&](const QVariant &v) { logged << v; });
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    EXPECT_TRUE(takeAlerts(w).isEmpty());
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(qsosInFile(), 1);
    EXPECT_EQ(questions, 0);

    // In the file with the resolved entity, and in the table.
    {
        logbook::LogModel log(path);
        const logbook::QsoList found = log.getAllQSOsWith("JA1XYZ");
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].adif, 339);
        EXPECT_EQ(found[0].cq, "25");
        EXPECT_EQ(found[0].mode, "CW");
        EXPECT_DOUBLE_EQ(found[0].qrg, 14025.0);
        EXPECT_EQ(found[0].band, "20m");
        EXPECT_EQ(found[0].qsl, "W");
    }
    ASSERT_EQ(w.tableModel()->rowCount(), 1);
    EXPECT_EQ(w.tableModel()->qsoAt(0).callsign, "JA1XYZ");
    // The entry is ready for the next QSO: call gone, frequency and mode kept.
    EXPECT_TRUE(w.textCallsign->text().isEmpty());
    EXPECT_EQ(w.comboMode->currentText(), "CW");
    EXPECT_FALSE(w.textFrequency->text().isEmpty());
    EXPECT_EQ(w.labelCallInfo1->text(), "JA1XYZ");
    // What the logbook knows of the station is read off the main thread.
    EXPECT_TRUE(test::waitUntil([&] { return w.labelCallInfo2->text() == "1 QSO"; }))
        << w.labelCallInfo2->text().toStdString();

    // Quit and start again over the same settings and files.
    delegate->applicationWillTerminate();
    delegate.reset();
    WinMain_Controller &again = launch();
    ASSERT_TRUE(test::waitUntil([&] { return again.tableModel()->rowCount() == 1; }));
    EXPECT_EQ(again.tableModel()->qsoAt(0).callsign, "JA1XYZ");
    // The last logged mode comes back, read with the logbook's settings.
    EXPECT_TRUE(test::waitUntil([&] { return again.comboMode->currentText() == "CW"; }))
        << again.comboMode->currentText().toStdString();
}

TEST_F(WinMainFixture, EachMissingFieldHasItsAlertAndNothingIsLogged)
{
    WinMain_Controller &w = launch();
    typeCall(w, "DL1ABC");
    setFrequency(w, "7010");
    w.comboMode->setEditText("CW");

    typeCall(w, "D");
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    EXPECT_EQ(takeAlerts(w), QStringList{"No Callsign given!"});

    typeCall(w, "DL1ABC");
    setFrequency(w, "99.9");
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    EXPECT_EQ(takeAlerts(w), QStringList{"Frequency invalid!"});
    setFrequency(w, "abc");
    EXPECT_EQ(w.textFrequency->text(), "????");
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    EXPECT_EQ(takeAlerts(w), QStringList{"Frequency invalid!"});

    setFrequency(w, "7010");
    w.comboMode->setEditText("");
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    EXPECT_EQ(takeAlerts(w), QStringList{"No Mode given!"});

    w.comboMode->setEditText("CW");
    w.popRealTime->setCurrentIndex(2);  // manual: the operator owns the pickers
    w.popRealTimeHasChanged();
    w.datePickerDate->clear();
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    EXPECT_EQ(takeAlerts(w), QStringList{"No Date given!"});
    EXPECT_EQ(qsosInFile(), 0);
}

// Escape stops every transmission from wherever the operator stands in the
// entry, also when nothing is sent; the field keeps what was typed.
TEST_F(WinMainFixture, EscapeInTheEntryStopsAllTransmissions)
{
    WinMain_Controller &w = launch();
    int aborts = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, notif::AbortAllTransmissions,
                                                    [&](const QVariant &) { ++aborts; });
    typeCall(w, "DL1ABC");
    const std::vector<std::pair<const char *, QWidget *>> fields = {
        {"call", w.textCallsign},           {"frequency", w.textFrequency}, {"mode", w.comboMode->lineEdit()},
        {"note", w.textNote},               {"name", w.textName},           {"state", w.comboState->lineEdit()},
        {"manager", w.comboManager->lineEdit()}};
    for (const auto &[name, field] : fields) {
        SCOPED_TRACE(name);
        field->setFocus();
        const int before = aborts;
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(aborts, before + 1);
    }
    EXPECT_EQ(w.textCallsign->text(), "DL1ABC");
}

TEST_F(WinMainFixture, AFrequencyInTheCallFieldTunesTheRadioAndLogsNothing)
{
    WinMain_Controller &w = launch();
    setFrequency(w, "7010");
    w.comboMode->setEditText("CW");
    // Typing a frequency is not analysed, and leaving the field tells nobody.
    int activeQso = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, notif::ActiveQSOhasChanged,
                                                    [&](const QVariant &) { ++activeQso; });
    typeCall(w, "14025");
    emit w.textCallsign->editingFinished();
    EXPECT_EQ(activeQso, 0);
    EXPECT_EQ(w.activeCntry().adif, 0);
    typeCall(w, "DL1ABC");
    emit w.textCallsign->editingFinished();
    EXPECT_EQ(activeQso, 1);

    for (const char *text : {"14025.5", "14025,5"}) {
        tuned.clear();
        typeCall(w, text);
        QTest::mouseClick(w.buttonSave, Qt::LeftButton);
        ASSERT_EQ(tuned.size(), 1) << text;
        EXPECT_DOUBLE_EQ(tuned[0], 14025.5);
        EXPECT_TRUE(w.textCallsign->text().isEmpty());
        EXPECT_TRUE(takeAlerts(w).isEmpty());
    }
    EXPECT_EQ(qsosInFile(), 0);
    EXPECT_EQ(w.tableModel()->rowCount(), 0);
}

TEST_F(WinMainFixture, RealTimeQslQuestionCanCancelTheSave)
{
    WinMain_Controller &w = launch();
    typeCall(w, "DL1ABC");
    setFrequency(w, "7010");
    w.comboMode->setEditText("CW");
    w.textQSL->setText("R");
    answer = false;
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(qsosInFile(), 0);
    EXPECT_EQ(w.textCallsign->text(), "DL1ABC");  // the entry stays
    EXPECT_TRUE(UserDefaults::standard().stringForKey("LastUsedQslStatus").isEmpty());
    answer = true;
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    EXPECT_EQ(qsosInFile(), 1);
    EXPECT_EQ(UserDefaults::standard().stringForKey("LastUsedQslStatus"), "R");
}

TEST_F(WinMainFixture, AFailedSaveNamesTheReasonInTheAlertAndToAScript)
{
    test::SmallVolume volume(4 * 1024 * 1024);
    if (!volume.mounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    // The logbook on a volume of its own, which turns read-only under it.
    path = volume.filePath("ro.tavl");
    QString error;
    ASSERT_TRUE(app::createLogbookFromTemplate(path, &error)) << error.toStdString();
    UserDefaults::standard().setString(app::kLogFileKey, path);
    WinMain_Controller &w = launch();
    for (QMessageBox *box : w.findChildren<QMessageBox *>())
        delete box;
    ASSERT_TRUE(volume.setReadOnly(true));
    typeCall(w, "DL1ABC");
    setFrequency(w, "7010");
    w.comboMode->setEditText("CW");
    app::WinMainScripting script(w);
    const std::optional<QString> failure = script.scriptLogQso();  // what D-Bus logQSO calls
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, "Error while saving the QSO: the logbook's folder is read-only.");
    QCoreApplication::processEvents();
    QMessageBox *alert = w.findChild<QMessageBox *>("databaseErrorAlert");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->informativeText(), *failure);
    delete alert;
    EXPECT_EQ(qsosInFile(), 0);
    EXPECT_EQ(w.textCallsign->text(), "DL1ABC");  // the entry stays for another try
    ASSERT_TRUE(volume.setReadOnly(false));
    EXPECT_FALSE(script.scriptLogQso().has_value());
    EXPECT_EQ(qsosInFile(), 1);
    delegate.reset();
}

TEST_F(WinMainFixture, ALogbookRefusedAtStartIsNotShownAsInUse)
{
    {
        logbook::LogModel log(path);
        logbook::QsoClass q = test::loggedQso("DL1OLD", QDateTime::currentDateTimeUtc().addDays(-1), "40m", "SSB");
        ASSERT_GT(log.saveNewQSOtoLog(q), 0);
    }
    {
        // Another program plants SQL into the file between two runs.
        logbook::sql::Connection db;
        ASSERT_TRUE(db.open(path, logbook::sql::Connection::Mode::ReadWrite));
        ASSERT_TRUE(db.exec("CREATE TRIGGER planted AFTER INSERT ON logbook BEGIN DELETE FROM logbook; END"));
    }
    WinMain_Controller &w = launch();
    QMessageBox *alert = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        alert = w.findChild<QMessageBox *>("noLogfileAlert");
        return alert != nullptr;
    }, 10000));
    EXPECT_EQ(alert->text(), "No open log file!");
    // Neither the title nor the status line names it as the logbook in use,
    // and no count of 0 QSOs reads as an emptied log.
    QStringList lines;
    for (const QLabel *l : delegate->mainWindow()->findChildren<QLabel *>())
        lines << l->text();
    EXPECT_FALSE(lines.contains("Logbook in use: " + path)) << lines.join('|').toStdString();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
        return l.contains(QDir::toNativeSeparators(path)) && l.contains("triggers or views");
    })) << lines.join('|').toStdString();
    EXPECT_NE(delegate->mainWindow()->windowTitle(), path);
    ASSERT_TRUE(test::waitUntil([&] { return !w.labelNumberOfQs->text().isEmpty(); }, 10000));
    EXPECT_EQ(w.labelNumberOfQs->text(), "No logbook in use");
    EXPECT_EQ(qsosInFile(), 1);
}

// The logbook named in the settings is still being opened when the window
// is made (here its write gate is held; at a first start the opening waits
// for the disk): the window comes up meanwhile and names the logbook in its
// title and status line once the opening is done.
TEST_F(WinMainFixture, TheWindowComesUpWhileItsLogbookIsOpened)
{
    {
        // Changed by another program since: opened (and checked) anew.
        logbook::sql::Connection db;
        ASSERT_TRUE(db.open(path, logbook::sql::Connection::Mode::ReadWrite));
        ASSERT_TRUE(db.exec("UPDATE prefs SET value = 'DL0TSU' WHERE entry = 'mycall'"));
    }
    std::atomic<bool> up{false}, gaveUp{false};
    std::promise<void> held;
    std::thread holder([&] {
        const bool entered = logbook::LogModel::gate().enterWrite(false);
        held.set_value();
        for (int i = 0; i < 1000 && !up; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gaveUp = !up;
        if (entered)
            logbook::LogModel::gate().leaveWrite();
    });
    held.get_future().wait();
    launch();
    up = true;
    holder.join();
    EXPECT_FALSE(gaveUp) << "the window's set-up waited for the logbook's opening";
    app::MainWindow *window = delegate->mainWindow();
    ASSERT_TRUE(test::waitUntil([&] { return window->windowTitle() == path; }, 10000))
        << window->windowTitle().toStdString();
    EXPECT_EQ(window->currentLogbookText(), "Logbook in use: " + path);
}

// Another program plants SQL into the logbook while it is open: the save is
// refused, and from then on the window says the file is not in use, as it
// does for a file refused at start.
TEST_F(WinMainFixture, ALogbookRefusedMidRunIsShownAsNotInUse)
{
    {
        logbook::LogModel log(path);
        logbook::QsoClass q = test::loggedQso("DL1OLD", QDateTime::currentDateTimeUtc().addDays(-1), "40m", "SSB");
        ASSERT_GT(log.saveNewQSOtoLog(q), 0);
    }
    WinMain_Controller &w = launch();
    ASSERT_TRUE(test::waitUntil([&] { return w.labelNumberOfQs->text() == "1 QSOs are shown"; }, 10000))
        << w.labelNumberOfQs->text().toStdString();
    const auto labels = [&] {
        QStringList lines;
        for (const QLabel *l : delegate->mainWindow()->findChildren<QLabel *>())
            lines << l->text();
        return lines;
    };
    ASSERT_TRUE(labels().contains("Logbook in use: " + path)) << labels().join('|').toStdString();
    {
        logbook::sql::Connection db;
        ASSERT_TRUE(db.open(path, logbook::sql::Connection::Mode::ReadWrite));
        ASSERT_TRUE(db.exec("CREATE TRIGGER planted AFTER INSERT ON logbook BEGIN DELETE FROM logbook; END"));
    }
    typeCall(w, "DL1ABC");
    setFrequency(w, "7010");
    w.comboMode->setEditText("CW");
    app::WinMainScripting script(w);
    const std::optional<QString> failure = script.scriptLogQso();
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains("triggers or views")) << failure->toStdString();
    EXPECT_FALSE(failure->endsWith("..")) << failure->toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return w.labelNumberOfQs->text() == "No logbook in use"; }, 10000))
        << w.labelNumberOfQs->text().toStdString();
    const QStringList lines = labels();
    EXPECT_FALSE(lines.contains("Logbook in use: " + path)) << lines.join('|').toStdString();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
        return l.contains(QDir::toNativeSeparators(path)) && l.contains("triggers or views");
    })) << lines.join('|').toStdString();
    EXPECT_NE(delegate->mainWindow()->windowTitle(), path);
    EXPECT_EQ(qsosInFile(), 1);
    for (QMessageBox *box : w.findChildren<QMessageBox *>())
        delete box;
}

TEST_F(WinMainFixture, ACallTypedWhileAnImportRunsAndAsItClosesIsKept)
{
    const QString file = dir.filePath("in.adi");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 200; ++i) {
            const QString call = QStringLiteral("QQ%1A").arg(i);
            f.write(QStringLiteral("<CALL:%1>%2 <BAND:3>20m <MODE:3>SSB <QSO_DATE:8>20240105 <TIME_ON:4>%3 <EOR>\n")
                        .arg(call.size())
                        .arg(call)
                        .arg(1000 + (i / 60) * 100 + i % 60)
                        .toLatin1());
        }
    }
    WinMain_Controller &w = test::launchLoggingWindow(delegate, path, [](WinMain_Controller &) {});
    for (QMessageBox *box : w.findChildren<QMessageBox *>())
        delete box;
    delegate->performMenuAction("menuLogImportAdif", 0);  // as the menu does
    adif::WinImportAdif_Controller *import = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (QDialog *d : delegate->mainWindow()->findChildren<QDialog *>())
            if (auto *found = dynamic_cast<adif::WinImportAdif_Controller *>(d); found && found->isVisible())
                import = found;
        return import && qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    }, 10000));
    qobject_cast<QFileDialog *>(QApplication::activeModalWidget())->reject();
    import->checkFileWithUrl(file);
    ASSERT_TRUE(test::waitUntil([&] { return !import->running(); }, 60000));
    ASSERT_TRUE(import->buttonImport()->isEnabled()) << import->textInfo()->toPlainText().toStdString();
    import->buttomImportPushed();
    typeCall(w, "DL1TYPE");
    app::WinMainScripting script(w);
    ASSERT_TRUE(test::waitUntil([&] { return !import->running(); }, 60000));
    ASSERT_EQ(qsosInFile(), 200) << import->textInfo()->toPlainText().toStdString();
    // Closed, and just after: the table reloads, the entry stays.
    import->buttonFinishedPushed();
    test::settleEvents(300);
    EXPECT_EQ(w.textCallsign->text(), "DL1TYPE");
    w.textName->setText("Ann");
    NotificationCenter::defaultCenter().post(notif::LogWinMainChanged);
    test::settleEvents(300);
    EXPECT_EQ(w.textCallsign->text(), "DL1TYPE");
    EXPECT_EQ(w.textName->text(), "Ann");
    ASSERT_TRUE(test::waitUntil([&] { return w.tableModel()->rowCount() == 200; }, 10000)) << w.tableModel()->rowCount();
    // And what a script then logs is that call.
    setFrequency(w, "14010");
    w.comboMode->setEditText("CW");
    EXPECT_FALSE(script.scriptLogQso().has_value());
    EXPECT_EQ(qsosInFile(), 201);
}

TEST_F(WinMainFixture, ADeletedLogbookIsNamedAtStart)
{
    ASSERT_TRUE(QFile::remove(path));
    WinMain_Controller &w = launch();
    QMessageBox *alert = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        alert = w.findChild<QMessageBox *>("noLogfileAlert");
        return alert != nullptr;
    }, 10000));
    EXPECT_EQ(alert->text(), "No open log file!");
    EXPECT_EQ(alert->informativeText(), "Use the Logbook menu to open or create a log file.");
    // The title and the status line say which logbook and why; they do not
    // name it as the logbook in use.
    QStringList lines;
    for (const QLabel *l : delegate->mainWindow()->findChildren<QLabel *>())
        lines << l->text();
    EXPECT_TRUE(lines.contains("The logbook file does not exist: " + path)) << lines.join('|').toStdString();
    EXPECT_FALSE(lines.contains("Logbook in use: " + path));
    EXPECT_EQ(delegate->mainWindow()->windowTitle(), "The logbook file does not exist: " + path);
}

// A stored amount of QSOs the list does not know loads the latest 500.
TEST_F(WinMainFixture, AnUnknownAmountOfQsosLoadsTheLatest)
{
    for (qint64 stored : {qint64(7), qint64(-1), qint64(3)}) {
        UserDefaults::standard().setInteger("PopNumberOfQsIndex", stored);
        WinMain_Controller &w = launch();
        EXPECT_EQ(w.popNumberOfQs->currentIndex(), stored == 3 ? 3 : 0) << stored;
        delegate.reset();
    }
}

// The callbook panel puts answer and map side by side while it is wider than
// high and one above the other otherwise; each arrangement keeps its divider.
TEST_F(WinMainFixture, TheCallbookPanelArrangesItselfByItsShape)
{
    WinMain_Controller &w = launch();
    QWidget *panel = w.winQrz();
    panel->show();
    auto shape = [&](int width, int height) {
        panel->resize(width, height);
        QCoreApplication::processEvents();
        return w.splitViewQrz->orientation();
    };
    EXPECT_EQ(shape(900, 400), Qt::Horizontal);
    w.splitViewQrz->setSizes({200, 680});
    emit w.splitViewQrz->splitterMoved(200, 1);
    const int divider = w.splitViewQrz->sizes().value(0);
    EXPECT_EQ(shape(320, 800), Qt::Vertical);
    EXPECT_EQ(shape(900, 400), Qt::Horizontal);
    EXPECT_EQ(w.splitViewQrz->sizes().value(0), divider);
}

namespace {

// The logging window shown and its side panel switched on. The deferred
// start-up first sets the switch as the last run left it (off).
QWidget *showSidePanel(WinMain_Controller &w, QWidget *main)
{
    main->show();
    if (!test::waitUntil([&] { return w.disQrz_1->isChecked(); }))
        return nullptr;
    w.disQrz_1->setChecked(false);
    return w.winQrz()->isVisible() ? w.winQrz() : nullptr;
}

} // namespace

// The side panel's switch says whether the panel is there, whichever window
// the operator closed or minimised.
TEST_F(WinMainFixture, TheSidePanelsSwitchFollowsItsWindow)
{
    WinMain_Controller &w = launch();
    QWidget *main = delegate->mainWindow();
    QWidget *panel = showSidePanel(w, main);
    ASSERT_NE(panel, nullptr);

    main->showMinimized();
    EXPECT_TRUE(panel->isMinimized());
    main->showNormal();
    EXPECT_FALSE(panel->isMinimized());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(w.disQrz_1->isChecked());

    panel->showMinimized();
    EXPECT_TRUE(w.disQrz_1->isChecked());
    panel->showNormal();
    EXPECT_FALSE(w.disQrz_1->isChecked());

    panel->close();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(w.disQrz_1->isChecked());
    // One click brings it back.
    w.disQrz_1->setChecked(false);
    EXPECT_TRUE(panel->isVisible());
}

// The callbook panel opens in front of the logging window, inside the screen.
TEST_F(WinMainFixture, TheCallbookPanelOpensInFrontOfTheWindow)
{
    WinMain_Controller &w = launch();
    QWidget *main = delegate->mainWindow();
    QWidget *panel = showSidePanel(w, main);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->windowHandle(), nullptr);
    EXPECT_EQ(panel->windowHandle()->transientParent(), main->windowHandle());
    EXPECT_TRUE(main->screen()->availableGeometry().contains(QRect(panel->pos(), panel->size())));
}

// Beside the window: on its right where the screen has room, else on its
// left, else inside the screen's right edge; never above or below the screen.
TEST(CallbookPanelPlace, BesideTheWindowInsideTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize panel(320, 700);
    struct Case {
        const char *name;
        QRect frame;
        QPoint expected;
    } cases[] = {
        {"room on the right", QRect(100, 50, 1200, 800), QPoint(1300, 50)},
        {"room on the left only", QRect(600, 50, 1200, 800), QPoint(280, 50)},
        {"no room either side", QRect(100, 50, 1700, 800), QPoint(1600, 50)},
        {"window taller than the panel's room", QRect(100, 600, 1200, 400), QPoint(1300, 380)},
        {"window above the screen's top", QRect(100, -30, 1200, 800), QPoint(1300, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WinMain_Controller::sidePanelPosition(c.frame, panel, screen), c.expected) << c.name;
}

TEST(LogTableCells, AFieldAsLongAsABookIsDrawnCut)
{
    app::LogTableModel model;
    logbook::QsoClass q;
    q.callsign = "DL1LONG";
    q.note = QString(50 * 1024 * 1024, QLatin1Char('n'));
    model.setQsos({q});
    const int noteColumn = int(app::LogTableModel::columnIds().indexOf("note"));
    ASSERT_GE(noteColumn, 0);
    const QString shown = model.data(model.index(0, noteColumn), Qt::DisplayRole).toString();
    EXPECT_LE(shown.size(), 1025);
    EXPECT_TRUE(shown.startsWith("nnnn"));
    EXPECT_LE(model.data(model.index(0, noteColumn), Qt::ToolTipRole).toString().size(), 1025);
    EXPECT_EQ(model.data(model.index(0, int(app::LogTableModel::columnIds().indexOf("callsign"))), Qt::DisplayRole)
                  .toString(),
              "DL1LONG");
}

TEST_F(WinMainFixture, SpotsAndProgramsFillTheEntry)
{
    WinMain_Controller &w = launch();
    common::OneDxSpotClass spot;
    spot.dxCall = "JA1XYZ.";
    spot.qrg = 14195.0;
    spot.band = "20m";
    spot.xMode = 3;
    spot.mode = "USB";
    spot.adif = 339;
    spot.opIsValid = false;  // the station analysis checks the operation again
    NotificationCenter::defaultCenter().post(notif::SetLogWithSpot, QVariant::fromValue(spot));
    EXPECT_TRUE(w.currentOpsIsValid());
    EXPECT_EQ(w.textCallsign->text(), "JA1XYZ");
    EXPECT_EQ(w.comboMode->currentText(), "SSB");
    EXPECT_EQ(w.textRstTx->text(), "59");
    EXPECT_EQ(w.labelmBand->text(), "20m");
    EXPECT_EQ(w.textCQ->text(), "25");
    EXPECT_TRUE(w.autoClearIsInhibited());
    EXPECT_DOUBLE_EQ(w.lastQrgForCallInput(), 14195.0);

    // A partial update changes one field; a full one without call clears.
    logbook::QsoClass onlyName;
    onlyName.name = "Taro";
    NotificationCenter::defaultCenter().post(notif::SetLogWithQso_2, QVariant::fromValue(onlyName));
    EXPECT_EQ(w.textName->text(), "Taro");
    EXPECT_EQ(w.textCallsign->text(), "JA1XYZ");
    NotificationCenter::defaultCenter().post(notif::SetLogWithQso, QVariant::fromValue(logbook::QsoClass()));
    EXPECT_TRUE(w.textCallsign->text().isEmpty());
    EXPECT_TRUE(w.textName->text().isEmpty());

    logbook::QsoClass fromProgram;
    fromProgram.callsign = "DL1 ABC";
    fromProgram.qrg = 14074.0;
    fromProgram.mode = "FT8";
    fromProgram.rsttx = "-10";
    NotificationCenter::defaultCenter().post(notif::SetLogWithQso, QVariant::fromValue(fromProgram));
    EXPECT_EQ(w.textCallsign->text(), "DL1ABC");
    EXPECT_EQ(w.comboMode->currentText(), "FT8");
    EXPECT_EQ(w.textRstTx->text(), "-10");
    EXPECT_EQ(w.labelmBand->text(), "20m");
    EXPECT_EQ(w.activeCntry().adif, 230);
}

// A program or script that names another station empties what belonged to
// the one before (locator, name, QTH, note) before the new fields come in;
// the same station again keeps them.
TEST_F(WinMainFixture, ANewStationFromAProgramTakesNothingOfThePreviousOne)
{
    WinMain_Controller &w = launch();
    const struct {
        const char *what;
        QString notification;
        const char *secondCall;
        bool kept;
    } cases[] = {
        {"full record, new call", notif::SetLogWithQso, "K1ABC", false},
        {"field set, new call", notif::SetLogWithQso_2, "K1ABC", false},
        {"full record, same call", notif::SetLogWithQso, "JA1ABC", true},
        {"field set, same call", notif::SetLogWithQso_2, "JA1ABC", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        logbook::QsoClass first;
        first.callsign = "JA1ABC";
        first.locator = "PM95";
        first.name = "Taro";
        first.qth = "Tokyo";
        first.note = "from the first";
        first.qrg = 14074.0;
        first.mode = "FT8";
        NotificationCenter::defaultCenter().post(c.notification, QVariant::fromValue(first));
        ASSERT_EQ(w.textLocator->text(), "PM95");
        ASSERT_EQ(w.textName->text(), "Taro");

        logbook::QsoClass second;
        second.callsign = QLatin1String(c.secondCall);
        second.qrg = 14074.0;
        second.mode = "FT8";
        NotificationCenter::defaultCenter().post(c.notification, QVariant::fromValue(second));
        EXPECT_EQ(w.textCallsign->text(), QLatin1String(c.secondCall));
        for (QLineEdit *e : {w.textLocator, w.textName, w.textQTH, w.textNote})
            EXPECT_EQ(e->text().isEmpty(), !c.kept) << qPrintable(e->objectName() + ": " + e->text());
        EXPECT_EQ(w.comboMode->currentText(), "FT8");
        NotificationCenter::defaultCenter().post(notif::SetLogWithQso, QVariant::fromValue(logbook::QsoClass()));
    }
}

// A spot or a program that names the entity gets the call's own zones where
// the call lies in that entity, as a typed call does; an entity that is not
// the call's own holds with that entity's zones.
TEST_F(WinMainFixture, CallsFromSpotsAndProgramsKeepTheirCallAreaZones)
{
    WinMain_Controller &w = launch();
    const struct {
        const char *call;
        qint64 adif;
        const char *cq, *itu;
    } cases[] = {
        {"VE3XYZ", 1, "4", "4"},     // Canada is CQ 5 / ITU 9 as a whole
        {"BY8AA", 318, "24", "43"},  // China's ITU 44 as a whole
        {"JA1XYZ", 339, "25", "45"},
        {"DL1ABC", 339, "25", "45"},  // the spot's verdict holds
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        typeCall(w, c.call);
        const QString typedCq = w.textCQ->text(), typedItu = w.textITU->text();
        common::OneDxSpotClass spot;
        spot.dxCall = QLatin1String(c.call);
        spot.qrg = 14025.0;
        spot.xMode = 1;
        spot.mode = "CW";
        spot.adif = c.adif;
        NotificationCenter::defaultCenter().post(notif::SetLogWithSpot, QVariant::fromValue(spot));
        EXPECT_EQ(w.textCQ->text(), QLatin1String(c.cq));
        EXPECT_EQ(w.textITU->text(), QLatin1String(c.itu));
        if (QLatin1String(c.call) != QLatin1String("DL1ABC")) {
            EXPECT_EQ(w.textCQ->text(), typedCq);
            EXPECT_EQ(w.textITU->text(), typedItu);
        }
        logbook::QsoClass fromProgram;
        fromProgram.callsign = QLatin1String(c.call);
        fromProgram.adif = c.adif;
        NotificationCenter::defaultCenter().post(notif::SetLogWithQso, QVariant::fromValue(fromProgram));
        EXPECT_EQ(w.textCQ->text(), QLatin1String(c.cq));
        EXPECT_EQ(w.textITU->text(), QLatin1String(c.itu));
    }
}

// Another program holds the logbook (an exclusive transaction): calls set
// over D-Bus are taken at once, the window says once that the logbook is
// held, and the station's details arrive when the other program lets go;
// an answer for an earlier call is not shown, and a field typed meanwhile
// keeps what was typed.
TEST_F(WinMainFixture, ALogbookHeldByAnotherProgramKeepsTheEntryGoing)
{
    {
        logbook::LogModel log(path);
        for (const auto &[call, locator, qth] : {std::tuple{"JA1XYZ", "PM95TQ", "Tokyo"},
                                                 std::tuple{"DL1ABC", "JO31AA", "Essen"}})
            ASSERT_NO_FATAL_FAILURE(logEarlierQso(log, call, locator, qth, "Op"));
    }
    for (const char *key : {"PrevQsoInfoName", "PrevQsoInfoQth"})
        UserDefaults::standard().setBool(QLatin1String(key), true);
    WinMain_Controller &w = launch();
    ASSERT_TRUE(test::waitUntil([&] { return w.labelNumberOfQs->text() == "2 QSOs are shown"; }))
        << w.labelNumberOfQs->text().toStdString();
    test::OtherProgramHold other;
    ASSERT_TRUE(other.hold(path));

    const auto set = [](const char *call) {
        logbook::QsoClass q;
        q.callsign = call;
        NotificationCenter::defaultCenter().post(notif::SetLogWithQso_2, QVariant::fromValue(q));
    };
    QElapsedTimer took;
    took.start();
    set("DL1ABC");
    set("JA1XYZ");
    EXPECT_LT(took.elapsed(), 1000) << "the sets waited for the file";
    EXPECT_EQ(w.textCallsign->text(), "JA1XYZ");
    ASSERT_TRUE(test::waitUntil([&] { return !w.labelLogbookHeld->isHidden(); }));
    EXPECT_TRUE(w.labelLogbookHeld->text().startsWith("Another program holds the logbook"));
    w.textName->setText("Ken");
    EXPECT_EQ(w.headingToStation(), -1) << "no logged locator can be known yet";

    other.letGo();
    const qint64 heading = common::MyCommonFucs::getBearingFrom8WithLoc1("JO62QM", "PM95TQ");
    ASSERT_TRUE(test::waitUntil([&] { return w.headingToStation() == heading; })) << w.headingToStation();
    EXPECT_TRUE(test::waitUntil([&] { return w.textQTH->text() == "Tokyo"; })) << w.textQTH->text().toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return w.labelLogbookHeld->isHidden(); }));
    EXPECT_EQ(w.shownStation(), "JA1XYZ");
    EXPECT_EQ(w.labelCallInfo2->text(), "1 QSO");
    EXPECT_EQ(w.textName->text(), "Ken") << "typed while the details were on their way";
}

// The entry has one owner at a time, its newest actor: a script's set (the
// D-Bus call) and the operator's keys in the call field, in either order or
// in the same moment. What the logbook knows of a call the entry no longer
// holds fills none of its fields, and the station box turns to the call the
// operator finished typing. The file is held by another program so that each
// answer is still on its way when the next actor comes.
TEST_F(WinMainFixture, TheNewestActorOwnsTheEntryFields)
{
    {
        logbook::LogModel log(path);
        ASSERT_NO_FATAL_FAILURE(logEarlierQso(log, "JA1XYZ", "PM95TQ", "Tokyo", "Taro"));
        ASSERT_NO_FATAL_FAILURE(logEarlierQso(log, "DL1ABC", "JO31AA", "Essen", "Hans"));
    }
    for (const char *key : {"PrevQsoInfoName", "PrevQsoInfoQth", "PrevQsoInfoLocator"})
        UserDefaults::standard().setBool(QLatin1String(key), true);
    WinMain_Controller &w = launch();
    ASSERT_TRUE(test::waitUntil([&] { return w.labelNumberOfQs->text() == "2 QSOs are shown"; }))
        << w.labelNumberOfQs->text().toStdString();

    const auto script = [](const char *call) {
        logbook::QsoClass q;
        q.callsign = call;
        NotificationCenter::defaultCenter().post(notif::SetLogWithQso_2, QVariant::fromValue(q));
    };
    const auto typing = [&](const char *call) { typeCall(w, call); };
    const auto finish = [&] { emit w.textCallsign->editingFinished(); };
    // Every answer asked before has reached the window: the lookups run one
    // after the other, and a locator's status always has a letter.
    const auto settled = [&] {
        w.labelLocatorStatus->clear();
        w.checkForNewLocator();
        return test::waitUntil([&] { return !w.labelLocatorStatus->text().isEmpty(); });
    };
    struct Case {
        const char *what;
        std::function<void()> whileHeld, afterwards;
        const char *call, *name, *qth, *locator;
        QString count;
    };
    const QString none = app::qsoCountText(0);
    const Case cases[] = {
        {"a script's call, then another typed while its answer is on its way",
         [&] {
             script("JA1XYZ");
             typing("DL9NEW");
         },
         [&] {
             ASSERT_TRUE(settled());
             finish();
         },
         "DL9NEW", "", "", "", none},
        {"a typed call, then a script's", [&] {
             typing("JA1XYZ");
             finish();
             script("DL1ABC");
         },
         [] {}, "DL1ABC", "Hans", "Essen", "JO31AA", "1 QSO"},
        {"keys and a script's call in the same moment", [&] {
             typing("DL9NEW");
             script("JA1XYZ");
         },
         [] {}, "JA1XYZ", "Taro", "Tokyo", "PM95TQ", "1 QSO"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w.clearFields();
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        const auto closeOther = qScopeGuard([&] { sqlite3_close(other); });
        sqlite3_busy_timeout(other, 10000);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        c.whileHeld();
        ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        c.afterwards();
        ASSERT_TRUE(test::waitUntil([&] { return w.shownStation() == c.call && w.labelCallInfo2->text() == c.count; }))
            << w.shownStation().toStdString() << ", " << w.labelCallInfo2->text().toStdString();
        ASSERT_TRUE(settled());
        EXPECT_EQ(w.textCallsign->text().toStdString(), c.call);
        EXPECT_EQ(w.labelCallInfo1->text().toStdString(), c.call);
        EXPECT_EQ(w.textName->text().toStdString(), c.name);
        EXPECT_EQ(w.textQTH->text().toStdString(), c.qth);
        EXPECT_EQ(w.entryLocator().toStdString(), c.locator);
        const qint64 heading = *c.locator ? common::MyCommonFucs::getBearingFrom8WithLoc1("JO62QM", c.locator) : -1;
        EXPECT_EQ(w.headingToStation(), heading);
    }
}

// What the earlier QSOs gave one station (drawn blue) belongs to it: the
// next call typed over it finishes with none of it, whether the logbook knows
// that call or not; what the operator typed into a field since stays.
TEST_F(WinMainFixture, TheEarlierQsosOfOneStationFillNoneOfTheNext)
{
    {
        logbook::LogModel log(path);
        logbook::QsoClass earlier;
        earlier.callsign = "K1XY";
        earlier.locator = "FN42AB";
        earlier.qth = "Springfield";
        earlier.name = "Bob";
        earlier.manager = "W1AW";
        earlier.note = "old note";
        earlier.iota = "NA-046";
        earlier.qsl = "R";
        earlier.band = "20m";
        earlier.qrg = 14025.0;
        earlier.mode = "CW";
        earlier.sqlDateTime = "2024-03-05 14:32:00";
        earlier.dateTime = logbook::dateFromSqlDateTime(earlier.sqlDateTime);
        ASSERT_GE(log.saveNewQSOtoLog(earlier), 1);
        ASSERT_NO_FATAL_FAILURE(logEarlierQso(log, "F5ABC", "", "Paris"));
    }
    for (const char *key : {"PrevQsoInfoName", "PrevQsoInfoQth", "PrevQsoInfoLocator", "PrevQsoInfomanager",
                            "PrevQsoInfoNote", "PrevQsoInfoIota"})
        UserDefaults::standard().setBool(QLatin1String(key), true);
    WinMain_Controller &w = launch();
    ASSERT_TRUE(test::waitUntil([&] { return w.labelNumberOfQs->text() == "2 QSOs are shown"; }))
        << w.labelNumberOfQs->text().toStdString();
    setFrequency(w, "14025");
    const auto entry = [&] {
        return QStringList{w.textName->text(), w.textQTH->text(), w.entryLocator(), w.comboManager->currentText(),
                           w.textNote->text()}
            .join(u'|')
            .toStdString();
    };
    struct Case {
        const char *what, *next;
        bool typeName;
        const char *expected;
    };
    const Case cases[] = {
        {"a call the logbook does not know", "ZZ1ZZ", false, "||||"},
        {"a call the logbook knows less of", "F5ABC", false, "|Paris|||"},
        {"a name typed over the one filled", "ZZ1ZZ", true, "Robert||||"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w.clearFields();
        typeCall(w, "K1XY");
        emit w.textCallsign->editingFinished();
        ASSERT_TRUE(test::waitUntil([&] { return entry() == "Bob|Springfield|FN42AB|W1AW|old note"; })) << entry();
        // The statuses beside locator and island are of what the logbook filled in
        // (the QSO in FN42 on 20 m has its paper QSL), then of the next call's empty fields.
        const auto statuses = [&] {
            return (w.labelLocatorStatus->text() + u'|' + w.labelIotaStatus->text()).toStdString();
        };
        EXPECT_TRUE(test::waitUntil([&] { return statuses() == "P|P"; })) << statuses();
        if (c.typeName) {
            w.textName->clear();
            QTest::keyClicks(w.textName, "Robert");
        }
        typeCall(w, c.next);
        emit w.textCallsign->editingFinished();
        ASSERT_TRUE(test::waitUntil([&] { return w.shownStation() == c.next; })) << w.shownStation().toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return entry() == c.expected; })) << entry();
        EXPECT_TRUE(test::waitUntil([&] { return statuses() == "-|-"; })) << statuses();
        // Every answer asked before has come: the lookups run one after the
        // other, and a locator's status always has a letter.
        w.labelLocatorStatus->clear();
        w.checkForNewLocator();
        ASSERT_TRUE(test::waitUntil([&] { return !w.labelLocatorStatus->text().isEmpty(); }));
        EXPECT_EQ(entry(), c.expected);
    }
}

// The island group the entity of a finished call gives goes with that call:
// the next call, of an entity without one, finishes with an empty IOTA; a
// reference the operator typed over it stays.
TEST_F(WinMainFixture, TheIslandGroupOfOneEntityIsNotTheNextCalls)
{
    WinMain_Controller &w = launch();
    // The start places the islands file in a job of its own: written before
    // that job is done, the row would go into a file it then replaces.
    ASSERT_TRUE(test::waitUntil([] { return !reference::DXCCModel::preparing(); }));
    {
        const QString islands = QDir(platform::getApplicationDirectory()).filePath("IOTA.db");
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(islands.toUtf8().constData(), &db), SQLITE_OK);
        const auto close = qScopeGuard([&] { sqlite3_close(db); });
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO islands VALUES ('AF-016', 'Reunion', 0, 0, 0, 453)", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
    }
    const auto finish = [&](const char *call) {
        typeCall(w, call);
        emit w.textCallsign->editingFinished();
    };
    struct Case {
        const char *what, *typedIota, *next, *expected;
    };
    const Case cases[] = {
        {"a call of an entity without islands", "", "DL1ABC", ""},
        {"a call of the same entity", "", "FR5XY", "AF-016"},
        {"a reference typed over it", "AF-017", "DL1ABC", "AF-017"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w.clearFields();
        finish("FR5AB");
        ASSERT_EQ(w.comboIota->currentText(), "AF-016");
        if (*c.typedIota) {
            w.comboIota->lineEdit()->clear();
            QTest::keyClicks(w.comboIota->lineEdit(), c.typedIota);
        }
        finish(c.next);
        EXPECT_EQ(w.comboIota->currentText().toStdString(), c.expected);
    }
}

// The county label belongs to the entity of the call: Ogasawara's city
// stays while its calls are typed, and goes with a call of another entity.
TEST_F(WinMainFixture, TheCountyOfOneEntityIsNotAnothersCalls)
{
    WinMain_Controller &w = launch();
    struct Case {
        const char *next, *county;
    };
    const Case cases[] = {{"HA5XX", ""}, {"JA1ABC", ""}, {"JD1XYZ", "10007"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.next);
        w.clearFields();
        typeCall(w, "JD1ABC");
        ASSERT_EQ(w.labelCounty->text(), "10007");
        typeCall(w, c.next);
        emit w.textCallsign->editingFinished();
        EXPECT_EQ(w.labelCounty->text().toStdString(), c.county);
    }
}

// A call deleted by hand takes its station's county with it, as it takes
// the state: the next call, typed or handed over by a program, is saved
// without it.
TEST_F(WinMainFixture, TheCountyGoesWithTheCallDeletedByHand)
{
    WinMain_Controller &w = launch();
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed" : "handed over");
        w.clearFields();
        typeCall(w, "JD1ABC");
        ASSERT_EQ(w.labelCounty->text(), "10007");
        w.textCallsign->selectAll();
        QTest::keyClick(w.textCallsign, Qt::Key_Backspace);
        ASSERT_TRUE(w.textCallsign->text().isEmpty());
        EXPECT_TRUE(w.labelCounty->text().isEmpty()) << w.labelCounty->text().toStdString();
        if (typed) {
            QTest::keyClicks(w.textCallsign, "JA1ABC");
        } else {
            logbook::QsoClass q;
            q.callsign = "EA1AA";
            w.setLogWithQso(q, true);
        }
        EXPECT_TRUE(w.labelCounty->text().isEmpty()) << w.labelCounty->text().toStdString();
    }
}

// Another program holds the logbook while a QSO is saved: the save waits
// with the window's events flowing, and a program's QSO handed over
// meanwhile stays in the entry once the QSO saved is stored.
TEST_F(WinMainFixture, AProgramsQsoHandedOverWhileASaveWaitsStaysInTheEntry)
{
    WinMain_Controller &w = launch();
    typeCall(w, "EA1AA");
    setFrequency(w, "14025");
    w.comboMode->setEditText("CW");
    test::OtherProgramHold other;
    ASSERT_TRUE(other.hold(path));
    QTimer::singleShot(300, &w, [] {
        logbook::QsoClass fromProgram;
        fromProgram.callsign = "VK3AB";
        fromProgram.locator = "QF22LE";
        NotificationCenter::defaultCenter().post(notif::SetLogWithQso, QVariant::fromValue(fromProgram));
    });
    QTimer::singleShot(800, &w, [&] { other.letGo(); });
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    EXPECT_EQ(qsosInFile(), 1);
    EXPECT_EQ(w.textCallsign->text().toStdString(), "VK3AB");
    EXPECT_EQ(w.entryLocator().toStdString(), "QF22LE");
    EXPECT_EQ(w.shownStation().toStdString(), "VK3AB");
}

// A script asks for a save while the operator's save waits for the logbook
// another program holds: the entry is stored once, and the script is told
// that nothing was saved for it.
TEST_F(WinMainFixture, ASaveAskedForWhileASaveWaitsStoresTheEntryOnce)
{
    WinMain_Controller &w = launch();
    typeCall(w, "EA1AA");
    setFrequency(w, "14025");
    w.comboMode->setEditText("CW");
    test::OtherProgramHold other;
    ASSERT_TRUE(other.hold(path));
    app::WinMainScripting script(w);
    std::optional<std::optional<QString>> second;
    // The first events handled after the click are those of the save's wait.
    QTimer::singleShot(0, &w, [&] {
        QTimer::singleShot(0, &w, [&] { other.letGo(); });
        second = script.scriptLogQso();  // what D-Bus logQSO calls
    });
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    EXPECT_EQ(qsosInFile(), 1);
    EXPECT_TRUE(w.textCallsign->text().isEmpty());
    EXPECT_TRUE(w.lastSaveFailure().isEmpty()) << w.lastSaveFailure().toStdString();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->value_or(QString()).toStdString(), "Another QSO is being saved; nothing was saved");
}

// The LoTW and eQSL user lists are files of some MB, read the first time a
// call is complete: off the main thread. Here the LoTW list is a pipe that
// another program fills only seconds later; the entry goes on meanwhile, the
// marks follow, and a later call finds the lists already read.
TEST_F(WinMainFixture, TheUserListsAreReadOffTheMainThread)
{
    const QDir folder(platform::getApplicationDirectory());
    const QString lotw = folder.filePath("lotw.txt"), eqsl = folder.filePath("eqsl.txt");
    QFile::remove(lotw);
    QFile::remove(eqsl);
    ASSERT_EQ(::mkfifo(QFile::encodeName(lotw).constData(), 0600), 0);
    {
        QFile f(eqsl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("JA1XYZ\r\nVK2AB\r\n");
    }
    std::atomic<bool> written{false};
    // The other program: writes the list once a reader waits for it, seconds from now.
    std::thread filler([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        for (int tries = 0; tries < 6000 && !written; ++tries) {
            const int fd = ::open(QFile::encodeName(lotw).constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            const char text[] = "JA1XYZ\r\nVK2AB\r\nDL1ABC\r\n";
            written = ::write(fd, text, sizeof text - 1) == ssize_t(sizeof text - 1);
            ::close(fd);
        }
    });
    const auto cleanUp = qScopeGuard([&] {
        filler.join();
        QFile::remove(lotw);
        QFile::remove(eqsl);
    });
    WinMain_Controller &w = launch();
    typeCall(w, "JA1XYZ");
    QElapsedTimer took;
    took.start();
    emit w.textCallsign->editingFinished();
    EXPECT_LT(took.elapsed(), 1500) << "the call waited for the list";
    EXPECT_EQ(w.labelCallInfo1->text(), "JA1XYZ");
    EXPECT_TRUE(test::waitUntil([&] { return w.labelCallInfo5->text() == "LoTW eQSL"; }))
        << w.labelCallInfo5->text().toStdString();
    EXPECT_TRUE(written.load());
    typeCall(w, "VK2AB");
    emit w.textCallsign->editingFinished();
    EXPECT_TRUE(test::waitUntil([&] { return w.labelCallInfo1->text() == "VK2AB" && w.labelCallInfo5->text() == "LoTW eQSL"; }))
        << w.labelCallInfo5->text().toStdString();
}

// A script sets one field at a time (D-Bus): a set that leaves the call as
// it is keeps that station's analysis, heading and station line; a new
// locator for the same call is analysed again.
TEST_F(WinMainFixture, OneFieldSetsKeepTheStationsHeading)
{
    {
        // The station's locator comes from an earlier QSO.
        logbook::LogModel log(path);
        ASSERT_NO_FATAL_FAILURE(logEarlierQso(log, "JA1XYZ", "PM95TQ"));
    }
    WinMain_Controller &w = launch();
    const auto set = [](auto fill) {
        logbook::QsoClass q;
        fill(q);
        NotificationCenter::defaultCenter().post(notif::SetLogWithQso_2, QVariant::fromValue(q));
    };
    set([](logbook::QsoClass &q) { q.callsign = "JA1XYZ"; });
    const qint64 heading = common::MyCommonFucs::getBearingFrom8WithLoc1("JO62QM", "PM95TQ");
    ASSERT_TRUE(test::waitUntil([&] { return w.headingToStation() == heading; })) << w.headingToStation();
    const QString line = w.labelCallInfo1->text();
    set([](logbook::QsoClass &q) { q.qrg = 14025.0; });
    EXPECT_EQ(w.headingToStation(), heading) << "after the frequency";
    set([](logbook::QsoClass &q) { q.mode = "CW"; });
    EXPECT_EQ(w.headingToStation(), heading) << "after the mode";
    EXPECT_EQ(w.shownStation(), "JA1XYZ");
    EXPECT_EQ(w.labelCallInfo1->text(), line);
    EXPECT_EQ(w.textCallsign->text(), "JA1XYZ");
    set([](logbook::QsoClass &q) { q.locator = "JO40"; });
    EXPECT_EQ(w.headingToStation(), common::MyCommonFucs::getBearingFrom8WithLoc1("JO62QM", "JO40"));
    EXPECT_EQ(w.shownStation(), "JA1XYZ");
}

// Manual time at start: the pickers show the moment the window opened, so a
// QSO saved before the operator sets them is not dated 2000-01-01.
TEST_F(WinMainFixture, ManualTimeStartsAtTheMomentTheWindowOpens)
{
    platform::UserDefaults::standard().setInteger("PopRealTime", 2);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    WinMain_Controller &w = launch();
    ASSERT_EQ(w.popRealTime->currentIndex(), 2);
    const std::optional<QDateTime> logDate = w.getLogDate();
    ASSERT_TRUE(logDate.has_value());
    EXPECT_GE(*logDate, before) << logDate->toString(Qt::ISODate).toStdString();
    EXPECT_LE(*logDate, QDateTime::currentDateTime());
}

// In a locale with digits of its own (Arabic-Indic here) the date picker
// shows them: the QSO is still dated and saved, and the stored form is the
// fixed one.
TEST_F(WinMainFixture, ALocaleWithItsOwnDigitsStillDatesAndSavesTheQso)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("ar_EG")));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    platform::UserDefaults::standard().setInteger("PopRealTime", 2);
    WinMain_Controller &w = launch();
    w.datePickerDate->setDate(QDate(2024, 3, 5));
    w.datePickerTime->setTime(QTime(14, 32, 7));
    ASSERT_NE(w.datePickerDate->text(), "2024-03-05") << "the picker shows the locale's own digits";
    EXPECT_EQ(w.getLogDate(), std::optional<QDateTime>(QDateTime(QDate(2024, 3, 5), QTime(14, 32, 7))));

    typeCall(w, "JA1XYZ");
    setFrequency(w, "14025");
    w.comboMode->setEditText("CW");
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    EXPECT_TRUE(takeAlerts(w).isEmpty());
    ASSERT_EQ(qsosInFile(), 1);
    logbook::LogModel log(path);
    const logbook::QsoList found = log.getAllQSOsWith("JA1XYZ");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].sqlDateTime, "2024-03-05 14:32:07");
}

// The entity filter: "All", then the resolver's list once, "##" (invalid
// operations) and "??" first, every prefix in the country database's order.
TEST_F(WinMainFixture, TheEntityFilterListsEachEntityOnce)
{
    WinMain_Controller &w = launch();
    QStringList items;
    for (int i = 0; i < w.popSearchDXCC->count(); ++i)
        items << w.popSearchDXCC->itemText(i);
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items.mid(0, 3), (QStringList{"All", "##", "??"}));
    EXPECT_EQ(items.count("##"), 1);
    EXPECT_EQ(items.count("JA"), 1);
    EXPECT_EQ(items.size(), w.popSearchDXCC->count());
}

// A call of no known entity after a known one: nothing of the previous
// entity stays, neither its zones nor the needle's heading.
TEST_F(WinMainFixture, UnknownCallAfterAKnownOneKeepsNoHeadingOrZones)
{
    WinMain_Controller &w = launch();
    typeCall(w, "JA1XYZ");
    ASSERT_EQ(w.activeCntry().adif, 339);
    ASSERT_TRUE(test::waitUntil([&] { return w.needlePosition() >= 0; }));
    ASSERT_FALSE(w.imgNeedle->text().isEmpty());
    for (const char *call : {"Q1ABC", "JA1XYZ", "Q1ABC"}) {
        typeCall(w, call);
        if (QByteArray(call) == "JA1XYZ") {
            EXPECT_EQ(w.activeCntry().adif, 339);
            EXPECT_GE(w.needlePosition(), 0);
            continue;
        }
        EXPECT_EQ(w.activeCntry().adif, 0) << call;
        EXPECT_EQ(w.labelDxInfo1->text(), "??, Unknown DXCC, ??");
        EXPECT_EQ(w.headingToCountry(), -1);
        EXPECT_EQ(w.needlePosition(), -1);
        EXPECT_TRUE(w.imgNeedle->text().isEmpty()) << w.imgNeedle->text().toStdString();
        // Empty or 0: never the previous entity's zones.
        for (const QString &zone : {w.textCQ->text(), w.textITU->text()})
            EXPECT_TRUE(zone.isEmpty() || zone == "0") << zone.toStdString();
    }
}

// A click on the needle turns the rotator: the left button to the short
// path, the right one to the long path, whose due south is 360 as asked.
TEST_F(WinMainFixture, NeedleClicksTurnTheRotatorToTheShortOrTheLongPath)
{
    QUdpSocket rotor;
    ASSERT_TRUE(rotor.bind(QHostAddress::LocalHost, 0));
    auto &d = UserDefaults::standard();
    d.setBool("UdbN1mmInfoEnable", true);
    // This computer's station name belongs to the stations an operator (or
    // another test) runs on it: a test's own name keeps it free.
    d.setString("LocalStationName", QStringLiteral("tests-%1").arg(QCoreApplication::applicationPid()));
    d.setString("UdpN1mmInfoHost", "127.0.0.1");
    d.setInteger("UdpN1mmInfoPort", rotor.localPort());
    WinMain_Controller &w = launch(true);
    setFrequency(w, "7010");
    typeCall(w, "ZS6ABC");
    struct Case {
        const char *locator;
        int heading;
        Qt::MouseButton button;
        const char *turnTo;
    } cases[] = {
        {"JI62QM", 180, Qt::LeftButton, "180"},
        {"JI62QM", 180, Qt::RightButton, "360"},
        {"KP20LE", 35, Qt::LeftButton, "35"},
        {"KP20LE", 35, Qt::RightButton, "215"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locator) + (c.button == Qt::RightButton ? " long path" : " short path"));
        w.textLocator->setText(c.locator);
        emit w.textLocator->editingFinished();
        ASSERT_TRUE(test::waitUntil([&] { return w.needlePosition() == c.heading; })) << w.needlePosition();
        QTest::mouseClick(w.imgNeedle, c.button);
        QByteArray got;
        ASSERT_TRUE(test::waitUntil([&] {
            while (rotor.hasPendingDatagrams()) {
                const QByteArray data = rotor.receiveDatagram().data();
                if (data.contains("<RotorCommand>"))
                    got = data;
            }
            return !got.isEmpty();
        }));
        EXPECT_TRUE(got.contains(QByteArray("<TurnTo>") + c.turnTo + "</TurnTo>")) << got.constData();
        EXPECT_TRUE(got.contains("<UsedBand>40m</UsedBand>")) << got.constData();
    }
}

// After a save the station box shows the station just logged, and the
// AppInfo names it, until the next call is begun: from its first key the box,
// the heading and the AppInfo hold nothing of the station before.
TEST_F(WinMainFixture, TheSavedStationIsShownUntilTheNextCallIsBegun)
{
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    auto &d = UserDefaults::standard();
    d.setBool("UdbN1mmInfoEnable", true);
    d.setString("LocalStationName", QStringLiteral("tests-%1").arg(QCoreApplication::applicationPid()));
    d.setString("UdpN1mmInfoHost", "127.0.0.1");
    d.setInteger("UdpN1mmInfoPort", peer.localPort());
    WinMain_Controller &w = launch(true);
    // The next AppInfo made after now, those before it dropped. A periodic
    // one is made on the main thread and sent from a queue: the first to come
    // after the drop may still have been made before it.
    const auto nextAppInfo = [&] {
        while (peer.hasPendingDatagrams())
            peer.receiveDatagram();
        QByteArray got;
        int seen = 0;
        const bool came = test::waitUntil(
            [&] {
                while (got.isEmpty() && peer.hasPendingDatagrams()) {
                    const QByteArray data = peer.receiveDatagram().data();
                    if (data.contains("<AppInfo>") && ++seen == 2)
                        got = data;
                }
                return !got.isEmpty();
            },
            60000);
        EXPECT_TRUE(came) << "no AppInfo";
        return got;
    };
    setFrequency(w, "14025");
    w.comboMode->setEditText("CW");
    w.setRST();
    typeCall(w, "OH2BH");
    emit w.textCallsign->editingFinished();
    w.textLocator->setText("KP20LE");
    emit w.textLocator->editingFinished();
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    ASSERT_TRUE(takeAlerts(w).isEmpty());
    ASSERT_EQ(qsosInFile(), 1);
    const qint64 heading = common::MyCommonFucs::getBearingFrom8WithLoc1("JO62QM", "KP20LE");
    EXPECT_EQ(w.labelCallInfo1->text(), "OH2BH");
    EXPECT_EQ(w.shownStation(), "OH2BH");
    EXPECT_EQ(w.headingToStation(), heading);
    const QByteArray saved = nextAppInfo();
    EXPECT_TRUE(saved.contains("<ShownStation>OH2BH</ShownStation>")) << saved.constData();

    w.textCallsign->setFocus();
    QTest::keyClicks(w.textCallsign, "s");
    EXPECT_NE(w.labelCallInfo1->text(), "OH2BH");
    for (QLabel *l : {w.labelCallInfo2, w.labelCallInfo3, w.labelCallInfo4, w.labelCallInfo5, w.labelCallInfo6})
        EXPECT_TRUE(l->text().isEmpty()) << l->text().toStdString();
    EXPECT_TRUE(w.shownStation().isEmpty()) << w.shownStation().toStdString();
    EXPECT_EQ(w.headingToStation(), -1);
    const QByteArray next = nextAppInfo();
    EXPECT_FALSE(next.contains("OH2BH")) << next.constData();
    EXPECT_FALSE(next.contains("<HdgToStation>")) << next.constData();
    EXPECT_FALSE(next.contains("KP20LE")) << next.constData();
}

// A new logbook has no own locator yet: the window then knows no distance
// and no heading (they would be reckoned from 0° N 0° E), and the needle
// turns no rotator.
TEST_F(WinMainFixture, WithoutAnOwnLocatorThereIsNoDistanceOrHeading)
{
    {
        logbook::LogModel log(path);
        log.updatePrefs("mylocator", "");
    }
    WinMain_Controller &w = launch();
    typeCall(w, "JA1XYZ");
    ASSERT_EQ(w.activeCntry().adif, 339);
    EXPECT_EQ(w.headingToCountry(), -1);
    EXPECT_EQ(w.needlePosition(), -1);
    EXPECT_TRUE(w.imgNeedle->text().isEmpty()) << w.imgNeedle->text().toStdString();
    EXPECT_FALSE(w.labelDxInfo2->text().contains("km")) << w.labelDxInfo2->text().toStdString();
    EXPECT_TRUE(w.labelDxInfo2->text().startsWith("CQ: 25  ITU: 45  Sunrise: "));
    w.textLocator->setText("PM95TQ");
    emit w.textLocator->editingFinished();
    EXPECT_EQ(w.headingToStation(), -1);
    EXPECT_FALSE(w.labelCallInfo6->text().contains("km")) << w.labelCallInfo6->text().toStdString();
    EXPECT_TRUE(w.labelCallInfo6->text().contains("Sunrise: "));

    // Once the own locator is set, both come.
    {
        logbook::LogModel log(path);
        log.updatePrefs("mylocator", "JO62QM");
    }
    NotificationCenter::defaultCenter().post(notif::MinorPrefsHaveChanged);
    typeCall(w, "JA1XY");
    typeCall(w, "JA1XYZ");
    EXPECT_TRUE(test::waitUntil([&] {
        return w.headingToCountry() == common::MyCommonFucs::getBearingFrom8WithLoc1("JO62QM", w.activeCntry().locator);
    })) << w.headingToCountry();
    EXPECT_TRUE(w.labelDxInfo2->text().contains("km")) << w.labelDxInfo2->text().toStdString();
}

// Blue (an earlier QSO's value), brown (a callbook's) and orange (manual
// time) say where a field's text came from; once the operator types there,
// the text is the operator's own and is drawn as such.
TEST_F(WinMainFixture, TypingInAFieldDrawsItsTextInTheTextColour)
{
    WinMain_Controller &w = launch();
    const QColor normal = QApplication::palette(w.textName).color(QPalette::Text);
    const QColor blue(0, 122, 255);
    const struct {
        QWidget *field;
        QLineEdit *typedIn;
        const char *keys;
    } cases[] = {
        {w.textName, w.textName, "A"},
        {w.textQTH, w.textQTH, "A"},
        {w.textNote, w.textNote, "A"},
        {w.textCQ, w.textCQ, "1"},
        {w.textITU, w.textITU, "1"},
        {w.textLocator, w.textLocator, "J"},
        {w.textRstTx, w.textRstTx, "5"},
        {w.textFrequency, w.textFrequency, "1"},
        {w.comboIota, w.comboIota->lineEdit(), "E"},
        {w.comboManager, w.comboManager->lineEdit(), "D"},
        {w.comboState, w.comboState->lineEdit(), "N"},
        {w.comboPower, w.comboPower->lineEdit(), "1"},
        {w.comboUser[0], w.comboUser[0]->lineEdit(), "x"},
        {w.comboMode, w.comboMode->lineEdit(), "C"},
    };
    for (const auto &c : cases) {
        common::setTextColour(c.field, blue);
        c.typedIn->setFocus();
        QTest::keyClicks(c.typedIn, c.keys);
        EXPECT_EQ(c.field->palette().color(QPalette::Text), normal) << c.field->accessibleName().toStdString();
    }

    // The zones a typed call brings are the entity's, whatever the fields showed.
    common::setTextColour(w.textCQ, blue);
    typeCall(w, "JA1XYZ");
    EXPECT_EQ(w.textCQ->text(), "25");
    EXPECT_EQ(w.textCQ->palette().color(QPalette::Text), normal);

    // Typing in the IOTA field takes its orange "invalid" background away.
    w.comboIota->setEditText(QString());
    w.comboIota->setStyleSheet("background-color: #ff9500;");
    w.comboIota->lineEdit()->setFocus();
    QTest::keyClicks(w.comboIota->lineEdit(), "O");
    EXPECT_TRUE(w.comboIota->styleSheet().isEmpty());
}

// Each keystroke of a call with provinces builds the state label's menu
// anew; the one it replaces goes (a day of typing left thousands behind).
TEST_F(WinMainFixture, TheProvinceMenuIsReplacedNotPiledUp)
{
    WinMain_Controller &w = launch();
    typeCall(w, "W1AW");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QMenu *> menus = w.labelState->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(menus.size(), 1);
    EXPECT_FALSE(menus.first()->actions().isEmpty());
    EXPECT_FALSE(w.labelState->changeInhibit);
    w.clearFields();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.labelState->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}

// The two DX Marathon labels follow their switch also when the call typed
// next resolves to no entity.
TEST_F(WinMainFixture, TheMarathonLabelsFollowTheirSwitchForEveryCall)
{
    WinMain_Controller &w = launch();
    UserDefaults::standard().setBool("CheckDxAlarm_521", true);
    typeCall(w, "JA1XYZ");
    EXPECT_FALSE(w.labelDxStatMrtnDx->isHidden());
    UserDefaults::standard().setBool("CheckDxAlarm_521", false);
    typeCall(w, "1");
    ASSERT_EQ(w.activeCntry().adif, 0);
    EXPECT_TRUE(w.labelDxStatMrtnDx->isHidden());
    EXPECT_TRUE(w.labelDxStatMrtnCq->isHidden());
}

// Window > Logging Window brings the callbook panel back with the window,
// unless the operator switched the panel off.
TEST_F(WinMainFixture, TheLoggingWindowShownAgainBringsItsCallbookPanel)
{
    WinMain_Controller &w = launch();
    for (bool switchedOff : {false, true}) {
        {
            const QSignalBlocker block(w.disQrz_1);
            w.disQrz_1->setChecked(switchedOff);
        }
        delegate->mainWindow()->hide();
        w.winQrz()->hide();
        delegate->performMenuAction("menuWindowMain", 0);
        EXPECT_TRUE(delegate->mainWindow()->isVisible());
        EXPECT_EQ(w.winQrz()->isVisible(), !switchedOff) << "panel switched off: " << switchedOff;
    }
}

// An IOTA reference that is not whole keeps the cursor in its field on an
// orange background, as a locator that is no locator does.
TEST_F(WinMainFixture, LeavingAnIncompleteIotaReferenceKeepsTheFocus)
{
    WinMain_Controller &w = launch();
    delegate->mainWindow()->show();
    QApplication::setActiveWindow(delegate->mainWindow());
    ASSERT_TRUE(QTest::qWaitForWindowActive(delegate->mainWindow()));
    w.comboIota->setFocus();
    QTest::keyClicks(w.comboIota->lineEdit(), "eu-1");
    ASSERT_EQ(w.comboIota->currentText(), "EU-1");
    w.textName->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.comboIota->styleSheet().isEmpty()) << "no orange background";
    EXPECT_TRUE(w.comboIota->hasFocus());
    QTest::keyClicks(w.comboIota->lineEdit(), "5");
    w.comboIota->setEditText("EU-015");
    w.textName->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.comboIota->styleSheet().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w.textName);
}

TEST_F(WinMainFixture, RadioFeedsTheEntryAndClearsOnQsy)
{
    UserDefaults::standard().setBool("TrxUseCat", true);
    WinMain_Controller &w = launch();
    delegate->setMenuState("menuLogbookClearQsy", true);
    auto &nc = NotificationCenter::defaultCenter();
    nc.post(notif::TrxIsAvailableNotif, 1);
    EXPECT_EQ(w.numberOfUsedTrx(), 1);
    nc.post(notif::NewFrequencyFromTrx, 7010.0);
    EXPECT_EQ(w.labelmBand->text(), "40m");
    EXPECT_EQ(w.labelTx1Frequency->text(), "7,010.0 kHz");
    w.comboMode->setEditText("CW");
    typeCall(w, "DL1ABC");
    EXPECT_DOUBLE_EQ(w.lastQrgForCallInput(), 7010.0);
    nc.post(notif::NewFrequencyFromTrx, 7010.2);
    EXPECT_EQ(w.textCallsign->text(), "DL1ABC");
    nc.post(notif::NewFrequencyFromTrx, 7010.25);
    EXPECT_TRUE(w.textCallsign->text().isEmpty());

    // A spot pauses the rule for 3 s: the radio tuning to it clears nothing.
    common::OneDxSpotClass spot;
    spot.dxCall = "JA1XYZ";
    spot.qrg = 7012.0;
    spot.adif = 339;
    nc.post(notif::SetLogWithSpot, QVariant::fromValue(spot));
    nc.post(notif::NewFrequencyFromTrx, 7015.0);
    EXPECT_EQ(w.textCallsign->text(), "JA1XYZ");
    ASSERT_TRUE(test::waitUntil([&] { return !w.autoClearIsInhibited(); }));
    nc.post(notif::NewFrequencyFromTrx, 7016.0);
    EXPECT_TRUE(w.textCallsign->text().isEmpty());

    // In manual time mode only the radio label follows.
    w.popRealTime->setCurrentIndex(2);
    nc.post(notif::NewFrequencyFromTrx, 14025.0);
    EXPECT_EQ(w.labelmBand->text(), "40m");
    EXPECT_EQ(w.labelTx1Frequency->text(), "14,025.0 kHz");
}

// A spot taken into the entry without tuning the radio to it: once the
// pause is over, the radio still standing where it stood clears nothing; a
// slow radio reaching the spot only then clears nothing either; turning the
// dial away from both does.
TEST_F(WinMainFixture, ARadioNotTunedToTheSpotKeepsTheEntry)
{
    UserDefaults::standard().setBool("TrxUseCat", true);
    WinMain_Controller &w = launch();
    delegate->setMenuState("menuLogbookClearQsy", true);
    auto &nc = NotificationCenter::defaultCenter();
    nc.post(notif::TrxIsAvailableNotif, 1);
    struct Case {
        const char *what;
        double afterPause;
        bool kept;
    };
    const Case cases[] = {
        {"the radio where it stood", 7020.0, true},
        {"the radio reaching the spot late", 7012.0, true},
        {"the dial turned away from both", 7021.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        nc.post(notif::NewFrequencyFromTrx, 7020.0);
        w.comboMode->setEditText("CW");
        common::OneDxSpotClass spot;
        spot.dxCall = "JA1XYZ";
        spot.qrg = 7012.0;
        spot.adif = 339;
        nc.post(notif::SetLogWithSpot, QVariant::fromValue(spot));
        ASSERT_EQ(w.textCallsign->text(), "JA1XYZ");
        nc.post(notif::NewFrequencyFromTrx, 7020.0);
        ASSERT_TRUE(test::waitUntil([&] { return !w.autoClearIsInhibited(); }));
        nc.post(notif::NewFrequencyFromTrx, 7020.0);
        nc.post(notif::NewFrequencyFromTrx, c.afterPause);
        EXPECT_EQ(w.textCallsign->text().isEmpty(), !c.kept) << w.textCallsign->text().toStdString();
    }
}

// The radio panel chooses between two radios: shown while both are
// controlled, gone with one; the "mode follows radio" switch stays.
TEST_F(WinMainFixture, TheRadioPanelShowsOnlyWhileBothRadiosAreControlled)
{
    auto &d = UserDefaults::standard();
    d.setBool("TrxUseCat", true);
    WinMain_Controller &w = launch();
    delegate->mainWindow()->show();
    EXPECT_FALSE(w.viewTrxCtrl->isVisible());
    EXPECT_TRUE(w.checkModeRealTime->isVisible());
    auto &nc = NotificationCenter::defaultCenter();
    d.setBool("TrxUseCat_2", true);
    nc.post(notif::TrxHasChanged_2);
    EXPECT_TRUE(w.viewTrxCtrl->isVisible());
    d.setBool("TrxUseCat_2", false);
    nc.post(notif::TrxHasChanged_2);
    EXPECT_FALSE(w.viewTrxCtrl->isVisible());
    EXPECT_TRUE(w.checkModeRealTime->isVisible());
    d.setBool("TrxUseCat", false);
    nc.post(notif::TrxHasChanged);
    EXPECT_FALSE(w.viewTrxCtrl->isVisible());
}

// A shift-click from the third row up to the first selects three rows: the
// station box shows the first, the one clicked last. Whenever another station
// is shown, the weather of the one before goes.
TEST_F(WinMainFixture, TheStationShownDropsTheWeatherOfTheOneBefore)
{
    WinMain_Controller &w = launch();
    for (const char *call : {"JA1XYZ", "EA8ABC", "W1AW"}) {
        typeCall(w, call);
        setFrequency(w, "14025");
        w.comboMode->setEditText("CW");
        QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    }
    ASSERT_TRUE(test::waitUntil([&] { return w.tableModel()->rowCount() == 3; }));
    w.labelWeather->setText("12 °C, rain");
    QItemSelectionModel *sel = w.tableLog->selectionModel();
    const auto *m = w.tableLog->model();
    sel->setCurrentIndex(m->index(0, 0), QItemSelectionModel::NoUpdate);
    sel->select(QItemSelection(m->index(0, 0), m->index(2, 0)),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(w.labelCallInfo1->text(), w.tableModel()->qsoAt(0).callsign);
    EXPECT_TRUE(w.labelWeather->text().isEmpty());

    // A completed call drops it too.
    w.labelWeather->setText("12 °C, rain");
    typeCall(w, "EA8ABC");
    emit w.textCallsign->editingFinished();
    EXPECT_EQ(w.labelCallInfo1->text(), "EA8ABC");
    EXPECT_TRUE(w.labelWeather->text().isEmpty());
}

// IOTA references and managers seen in spots are offered for a completed
// call, counted, under a magenta "DX Spots" placeholder; the next call
// without spots gets the plain placeholders back.
TEST_F(WinMainFixture, SpotSuggestionsAreOfferedUnderAMagentaPlaceholder)
{
    const QString db = QDir(platform::getApplicationDirectory()).filePath("dx.db");
    QFile::remove(db);  // the application folder outlives a test: no spot database of another one
    {
        logbook::sql::Connection c;
        ASSERT_TRUE(c.open(db, logbook::sql::Connection::Mode::ReadWriteCreate));
        ASSERT_TRUE(c.exec("create table iota(callsign text, iota text, spotdate text);"
                           "create table manager(callsign text, manager text, spotdate text);"
                           "insert into iota values('VP8LP','SA-002','2024-05-01'),('VP8LP','SA-002','2024-05-02');"
                           "insert into manager values('VP8LP','G3ZAY','2024-05-01');"));
    }
    const auto removeDb = qScopeGuard([&] { QFile::remove(db); });
    UserDefaults::standard().setBool("UseDxSpotDatabase", true);
    UserDefaults::standard().setInteger("DxSpotDatabaseTimeLimitIdx", 4);  // no limit
    WinMain_Controller &w = launch();
    const QColor plain = QApplication::palette(w.comboIota->lineEdit()).color(QPalette::PlaceholderText);
    typeCall(w, "VP8LP");
    emit w.textCallsign->editingFinished();
    for (auto [combo, item] : {std::pair{w.comboIota, "SA-002 (2)"}, std::pair{w.comboManager, "G3ZAY (1)"}}) {
        ASSERT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->itemText(0), item);
        EXPECT_TRUE(combo->currentText().isEmpty());  // offered, not chosen
        EXPECT_EQ(combo->lineEdit()->placeholderText(), "DX Spots");
        EXPECT_EQ(combo->lineEdit()->palette().color(QPalette::PlaceholderText), QColor(Qt::magenta));
    }
    // Cleared, the entry shows the plain placeholders again.
    w.clearFields();
    for (QComboBox *combo : {w.comboIota, w.comboManager})
        EXPECT_EQ(combo->lineEdit()->palette().color(QPalette::PlaceholderText), plain);
    typeCall(w, "VP8LP");
    emit w.textCallsign->editingFinished();
    ASSERT_EQ(w.comboIota->lineEdit()->placeholderText(), "DX Spots");
    typeCall(w, "DL1ABC");
    emit w.textCallsign->editingFinished();
    for (auto [combo, text] : {std::pair{w.comboIota, "CC-NNN"}, std::pair{w.comboManager, "Manager"}}) {
        EXPECT_EQ(combo->count(), 0);
        EXPECT_EQ(combo->lineEdit()->placeholderText(), text);
        EXPECT_EQ(combo->lineEdit()->palette().color(QPalette::PlaceholderText), plain);
    }
}

// A script's clearFields clears as the menu item does: the entry, the call
// looked up last (so the same call is looked up again) and the Club Log line.
TEST_F(WinMainFixture, AScriptsClearFieldsClearsAsTheMenuDoes)
{
    WinMain_Controller &w = launch();
    typeCall(w, "DL1ABC");
    ASSERT_TRUE(w.allowCallQuerry("DL1ABC"));
    w.labelClublogStatus->setText("Club Log: DL1ABC uploaded 3 QSOs");
    app::WinMainScripting script(w);
    script.scriptClearFields();
    EXPECT_TRUE(w.textCallsign->text().isEmpty());
    EXPECT_TRUE(w.lastQuerriedCall().isEmpty());
    EXPECT_TRUE(w.labelClublogStatus->text().isEmpty());
    EXPECT_TRUE(w.allowCallQuerry("DL1ABC"));
}

// An import elsewhere has the table reloaded while a save waits for the
// disk; that load reads the logbook after the QSO went in and answers before
// the save goes on: the QSO is shown once, not once from each.
TEST_F(WinMainFixture, AQsoSavedWhileALoadReadsItIsShownOnce)
{
    WinMain_Controller &w = launch();
    typeCall(w, "JA1XYZ");
    setFrequency(w, "14025");
    w.comboMode->setEditText("CW");
    bool saving = false, duringSave = false, loaded = false;
    QTimer::singleShot(0, &w, [&] {
        duringSave = saving;
        if (!test::waitUntil([&] { return qsosInFile() == 1; }))
            return;
        NotificationCenter::defaultCenter().post(notif::LogWinMainChanged);
        loaded = test::waitUntil([&] { return w.tableModel()->rowCount() == 1; });
    });
    saving = true;
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    saving = false;
    ASSERT_TRUE(duringSave);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(qsosInFile(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.tableModel()->rowCount(), 1);
}

TEST_F(WinMainFixture, BoxesShowEarlierQsosAndEscapeStopsTransmitting)
{
    WinMain_Controller &w = launch();
    for (const char *call : {"JA1XYZ", "JA2ABC", "DL1ABC"}) {
        typeCall(w, call);
        setFrequency(w, "14025");
        w.comboMode->setEditText("CW");
        QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    }
    ASSERT_EQ(w.tableModel()->rowCount(), 3);
    typeCall(w, "JA3QQQ");
    QTest::mouseClick(w.findChild<QWidget *>("myBoxDxccBox"), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return w.tableModel()->rowCount() == 2; }));
    EXPECT_EQ(w.labelLogMode->text(), "Prev. QSOs");
    EXPECT_FALSE(w.popNumberOfQs->isEnabled());
    w.clearFields();
    EXPECT_EQ(w.tableModel()->rowCount(), 3);
    EXPECT_EQ(w.labelLogMode->text(), "Logging Mode");

    int aborts = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, notif::AbortAllTransmissions,
                                                    [&](const QVariant &) { ++aborts; });
    QTest::keyClick(w.textCallsign, Qt::Key_Escape);
    EXPECT_EQ(aborts, 1);

    // The search fields narrow the whole logbook down.
    w.searchSearchCallsign->setText("ja");
    w.actionSearchItemChanged();
    ASSERT_TRUE(test::waitUntil([&] { return !w.searchIsRunning(); }));
    EXPECT_EQ(w.tableModel()->rowCount(), 2);
    EXPECT_EQ(w.labelLogMode->text(), "Search Mode");
    w.searchSearchCallsign->clear();
    w.actionSearchItemChanged();
    EXPECT_EQ(w.tableModel()->rowCount(), 3);
    EXPECT_EQ(w.labelLogMode->text(), "Logging Mode");
}

// A picture dragged from a browser or an image viewer comes as data with no
// local file: the station box keeps it for the station it shows, as it keeps
// a dropped file; the entity box takes nothing.
TEST_F(WinMainFixture, PictureDataDroppedOnTheStationBoxIsKeptForItsStation)
{
    WinMain_Controller &w = launch();
    typeCall(w, "DL1ABC");
    setFrequency(w, "14025");
    w.comboMode->setEditText("CW");
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    ASSERT_EQ(w.labelCallInfo1->text(), "DL1ABC");
    const auto drop = [](QWidget *box, const QByteArray &format, const QByteArray &bytes) {
        QMimeData data;
        data.setUrls({QUrl("https://example.org/qsl/dl1abc.png")});
        data.setData(QString::fromLatin1(format), bytes);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &dropped);
        return std::pair{enter.isAccepted(), dropped.isAccepted()};
    };
    QWidget *station = w.findChild<QWidget *>("myBoxStationInfo");
    QWidget *entity = w.findChild<QWidget *>("myBoxDxccBox");
    ASSERT_TRUE(station && entity);
    const struct {
        const char *format;
        QByteArray bytes;
    } pictures[] = {{"image/png", QByteArray("\x89PNG\r\n\x1a\nfront", 13)}, {"image/tiff", "II*\0back"},
                    {"application/pdf", "%PDF-1.4 card"}, {"image/jpeg", "\xff\xd8\xff photo"}};
    for (const auto &p : pictures)
        EXPECT_EQ(drop(station, p.format, p.bytes), std::pair(true, true)) << p.format;
    EXPECT_FALSE(drop(entity, "image/png", "\x89PNG").second);
    // Neither a file nor a picture: refused, nothing kept.
    EXPECT_FALSE(drop(station, "text/plain", "hello").second);

    logbook::LogModel log(path);
    QList<logbook::MediaDataSet> kept = logbook::LogMedia(log).getAllMedia();
    ASSERT_EQ(kept.size(), 4);
    QStringList types;
    for (const auto &m : kept) {
        EXPECT_EQ(m.callsign, "DL1ABC");
        types << m.mimeType;
    }
    types.sort();
    EXPECT_EQ(types, (QStringList{"application/pdf", "image/jpeg", "image/png", "image/tiff"}));
}

// The preferences saved while the table is narrowed to a mode: the mode
// filter keeps its choice while the mode is still offered, and when it is no
// longer offered the table shows what the filters now say.
TEST_F(WinMainFixture, SavedPreferencesKeepTheModeFilterAndTheTableInStep)
{
    auto &d = UserDefaults::standard();
    d.setObject("UsedOpModes", QVariantMap{{"CW", 1}, {"SSB", 1}});
    WinMain_Controller &w = launch();
    for (const char *mode : {"CW", "SSB", "CW"}) {
        typeCall(w, "DL1ABC");
        setFrequency(w, "14025");
        w.comboMode->setEditText(mode);
        QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    }
    ASSERT_EQ(w.tableModel()->rowCount(), 3);
    w.popSearchMode->setCurrentIndex(w.popSearchMode->findText("SSB"));
    w.actionSearchItemChanged();
    ASSERT_TRUE(test::waitUntil([&] { return !w.searchIsRunning(); }));
    ASSERT_EQ(w.tableModel()->rowCount(), 1);

    NotificationCenter::defaultCenter().post(notif::MinorPrefsHaveChanged);
    EXPECT_EQ(w.popSearchMode->currentText().toStdString(), "SSB");
    EXPECT_EQ(w.tableModel()->rowCount(), 1);
    EXPECT_EQ(w.labelLogMode->text(), "Search Mode");

    d.setObject("UsedOpModes", QVariantMap{{"CW", 1}});
    NotificationCenter::defaultCenter().post(notif::MinorPrefsHaveChanged);
    ASSERT_TRUE(test::waitUntil([&] { return !w.searchIsRunning(); }));
    EXPECT_EQ(w.popSearchMode->currentIndex(), 0);
    EXPECT_EQ(w.tableModel()->rowCount(), 3);
    EXPECT_EQ(w.labelLogMode->text(), "Logging Mode");
    EXPECT_TRUE(w.popNumberOfQs->isEnabled());
}

} // namespace

namespace {

// The synced logbook as a new user meets it: switched on from the Logbook
// menu, QSOs logged by hand and stored as a list, one edited and one deleted,
// the program restarted; the answers agree with a logbook file holding the
// same QSOs, and a change not made by the store's own writes reloads the
// table 2 s later.
class SyncedWinMainFixture : public WinMainFixture {
protected:
    void SetUp() override
    {
        WinMainFixture::SetUp();
        // As the program's start-up installs it.
        store = std::make_shared<logbook::MyCoreData>(logbook::MyCoreData::defaultStorePath());
        ASSERT_TRUE(store->openError().isEmpty());
        logbook::LogbookServices::setSyncedBackend(store);
        logbook::MediaServices::setSyncedMediaBackend(store);
    }
    void TearDown() override
    {
        WinMainFixture::TearDown();
        logbook::LogbookServices::setSyncedBackend(nullptr);
        logbook::MediaServices::setSyncedMediaBackend(nullptr);
        QFile::remove(store->storePath());
        QFile::remove(store->storePath() + "-wal");
        QFile::remove(store->storePath() + "-shm");
    }
    void logByHand(WinMain_Controller &w, const QString &call)
    {
        typeCall(w, call);
        setFrequency(w, "14025");
        w.comboMode->setEditText("CW");
        w.setRST();
        QTest::mouseClick(w.buttonSave, Qt::LeftButton);
        EXPECT_TRUE(takeAlerts(w).isEmpty()) << call.toStdString();
    }
    // The logging window on the synced logbook, and a logbook file of two
    // QSOs (JA1XYZ, W1AW) to import into it.
    void useSyncedWithAFileToImport(WinMain_Controller &w, const QString &source)
    {
        app::installSyncedLogbookMenus(*delegate);
        delegate->performMenuAction("menuLogbookSyncUseIt", 0);
        ASSERT_TRUE(w.myLog()->isSyncLog());
        QString error;
        ASSERT_TRUE(app::createLogbookFromTemplate(source, &error)) << error.toStdString();
        logbook::LogModel log(source);
        const QDateTime t(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
        for (logbook::QsoClass q : {test::loggedQso("JA1XYZ", t), test::loggedQso("W1AW", t.addSecs(60))})
            ASSERT_GE(log.saveNewQSOtoLog(q), 0);
    }
    std::shared_ptr<logbook::MyCoreData> store;
};

// A logbook file taken into the synced logbook: read and stored off the main
// thread; the count and the two questions follow, the second also after a No.
// The program's start-up makes no synced store (opening one writes to the
// disk): it is made, once, when the synced logbook is first used.
TEST(SyncedStoreWiring, TheSyncedStoreIsMadeWhenFirstUsed)
{
    const QString path = logbook::MyCoreData::defaultStorePath();
    for (const QString &f : {path, path + "-wal", path + "-shm"})
        QFile::remove(f);
    app::installAreaServices();
    EXPECT_FALSE(QFile::exists(path));
    const auto backend = logbook::LogbookServices::syncedBackend();
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(logbook::LogbookServices::syncedBackend(), backend);
    EXPECT_EQ(std::dynamic_pointer_cast<logbook::SyncedMediaBackend>(backend), logbook::MediaServices::syncedMediaBackend());
    // Its journal starts on the main thread; it goes with the store.
    QCoreApplication::processEvents();
    logbook::LogbookServices::setSyncedBackend(nullptr);
    logbook::MediaServices::setSyncedMediaBackend(nullptr);
    app::startSyncedJournal();
    for (const QString &f : {path, path + "-wal", path + "-shm"})
        QFile::remove(f);
}

TEST_F(SyncedWinMainFixture, ImportIntoTheSyncedLogbookRunsOffTheMainThread)
{
    WinMain_Controller &w = launch();
    const QString source = dir.filePath("source.tavl");
    useSyncedWithAFileToImport(w, source);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QStringList asked;
    auto &dialogs = app::syncedMenuDialogs();
    dialogs.ask = [&](const QString &, const QString &text, const QStringList &) {
        asked << text;
        return !text.contains("preferences");
    };
    // A file that is not a logbook is named by its URL, as the open dialog's refusal does.
    const QString junk = dir.filePath("junk.tavl");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a logbook");
    }
    dialogs.chooseFile = [&](QWidget *) { return junk; };
    delegate->performMenuAction("menuLogbookSyncImport", 0);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().startsWith(QUrl::fromLocalFile(junk).toString())) << asked.first().toStdString();
    EXPECT_EQ(store->numberOfQsForPredicate(), 0);
    asked.clear();
    dialogs.chooseFile = [&](QWidget *) { return source; };
    delegate->performMenuAction("menuLogbookSyncImport", 0);
    // Only the question is answered here: the file is read elsewhere.
    EXPECT_EQ(asked, QStringList{"Do you really want to import 2 QSO(s)?"});
    ASSERT_TRUE(test::waitUntil([&] { return asked.size() >= 4; }));
    EXPECT_EQ(asked.value(1), "2 QSO(s) imported, 0 skipped because they are already in the synced logbook.");
    EXPECT_EQ(asked.value(2), "Do you want to import all the logbook preferences?");
    EXPECT_EQ(asked.value(3), "Do you want to import all the multimedia data?");
    EXPECT_EQ(store->numberOfQsForPredicate(), 2);
    // The logging window shows them; emptying the synced logbook empties its table.
    ASSERT_TRUE(test::waitUntil([&] { return w.tableModel()->rowCount() == 2; }));
    delegate->performMenuAction("menuLogbookSyncDeleteAll", 0);
    EXPECT_EQ(asked.last(), "Do you really want to delete all data from this logbook?");
    ASSERT_TRUE(test::waitUntil([&] { return w.tableModel()->rowCount() == 0; }));
    EXPECT_EQ(store->numberOfQsForPredicate(), 0);
    dialogs = {};
}

// Emptying the synced logbook while an import asked for before still runs
// empties what that import stores too: the commands take effect in the
// order given.
TEST_F(SyncedWinMainFixture, EmptyingDuringAnImportEmptiesWhatItStores)
{
    WinMain_Controller &w = launch();
    const QString source = dir.filePath("held.tavl");
    useSyncedWithAFileToImport(w, source);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Another program takes the file for a moment once the import is
    // confirmed: the import waits for it.
    sqlite3 *holder = nullptr;
    auto closeHolder = qScopeGuard([&] { sqlite3_close(holder); });
    bool held = false;
    QStringList asked;
    auto &dialogs = app::syncedMenuDialogs();
    auto resetDialogs = qScopeGuard([&] { dialogs = {}; });
    dialogs.chooseFile = [&](QWidget *) { return source; };
    dialogs.ask = [&](const QString &, const QString &text, const QStringList &) {
        asked << text;
        if (text.startsWith("Do you really want to import")) {
            held = sqlite3_open(source.toUtf8().constData(), &holder) == SQLITE_OK &&
                   sqlite3_exec(holder, "pragma locking_mode = exclusive; begin exclusive; select count(*) from logbook;",
                                nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        return !text.contains("preferences") && !text.contains("multimedia");
    };
    delegate->performMenuAction("menuLogbookSyncImport", 0);
    ASSERT_TRUE(held);
    delegate->performMenuAction("menuLogbookSyncDeleteAll", 0);
    ASSERT_EQ(asked.value(1), "Do you really want to delete all data from this logbook?");
    ASSERT_EQ(sqlite3_exec(holder, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    closeHolder.dismiss();
    ASSERT_TRUE(test::waitUntil([&] { return asked.size() >= 5; })) << asked.join('/').toStdString();
    EXPECT_EQ(asked.value(2), "2 QSO(s) imported, 0 skipped because they are already in the synced logbook.");
    EXPECT_TRUE(test::waitUntil([&] { return store->numberOfQsForPredicate() == 0; }))
        << store->numberOfQsForPredicate();
    EXPECT_TRUE(test::waitUntil([&] { return w.tableModel()->rowCount() == 0; })) << w.tableModel()->rowCount();
}

// The logbook preferences taken over with the import name the user fields
// in the logging window at once.
TEST_F(SyncedWinMainFixture, ImportedPreferencesRenameTheUserFields)
{
    WinMain_Controller &w = launch();
    app::installSyncedLogbookMenus(*delegate);
    delegate->performMenuAction("menuLogbookSyncUseIt", 0);
    ASSERT_TRUE(w.myLog()->isSyncLog());
    const QString source = dir.filePath("named.tavl");
    QString error;
    ASSERT_TRUE(app::createLogbookFromTemplate(source, &error)) << error.toStdString();
    {
        logbook::LogModel log(source);
        ASSERT_TRUE(log.updateUserFieldName("SOTA", 3));
        logbook::QsoClass q = test::loggedQso("JA1XYZ", QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
        ASSERT_GE(log.saveNewQSOtoLog(q), 0);
    }
    const struct {
        bool takePreferences;
        const char *label;
    } cases[] = {{false, "User_3"}, {true, "SOTA"}};
    auto &dialogs = app::syncedMenuDialogs();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        bool finished = false;
        dialogs.chooseFile = [&](QWidget *) { return source; };
        dialogs.ask = [&](const QString &, const QString &text, const QStringList &) {
            if (text.contains("multimedia")) {
                finished = true;
                return false;
            }
            return text.contains("preferences") ? c.takePreferences : true;
        };
        delegate->performMenuAction("menuLogbookSyncImport", 0);
        ASSERT_TRUE(test::waitUntil([&] { return finished; }));
        EXPECT_TRUE(test::waitUntil([&] { return w.labelUser[2]->text() == QLatin1String(c.label); }))
            << w.labelUser[2]->text().toStdString();
        EXPECT_EQ(w.comboUser[2]->lineEdit()->placeholderText(), QLatin1String(c.label));
    }
    dialogs = {};
}

TEST_F(SyncedWinMainFixture, SyncedLogbookFromTheMenuKeepsEverythingOverARestart)
{
    WinMain_Controller &w = launch();
    delegate->performMenuAction("menuLogbookSyncUseIt", 0);
    ASSERT_TRUE(w.myLog()->isSyncLog());
    EXPECT_EQ(delegate->mainWindow()->currentLogbookText(), "Logbook in use: Synced Logbook");
    EXPECT_TRUE(UserDefaults::standard().stringForKey(app::kLogFileKey).isEmpty());
    EXPECT_EQ(app::recentFilesForMenu(UserDefaults::standard()).value(0), path);

    logByHand(w, "JA1XYZ");
    logByHand(w, "W1AW");
    ASSERT_EQ(w.tableModel()->rowCount(), 2);
    EXPECT_FALSE(w.tableModel()->qsoAt(0).uuid.isNull());
    EXPECT_EQ(store->numberOfQsForPredicate(), 2);

    // A list save, the way imports store their QSOs.
    logbook::QsoList imported;
    for (const char *call : {"VK2ABC", "ZS6XY", "F5AAA"}) {
        logbook::QsoClass q;
        q.callsign = QLatin1String(call);
        q.band = "40m";
        q.mode = "SSB";
        q.qrg = 7100;
        q.adif = QLatin1String(call) == QLatin1String("VK2ABC") ? 150 : QLatin1String(call) == QLatin1String("ZS6XY") ? 462 : 227;
        q.dateTime = QDateTime(QDate(2024, 3, 1), QTime(10, int(imported.size())), Qt::UTC);
        q.sqlDateTime = logbook::sqlDateTime(q.dateTime);
        imported.append(q);
    }
    ASSERT_EQ(w.myLog()->saveAllQSOsToLog(imported, false), 3);
    w.myLog()->updateDxInfoStrings(imported);  // what an import does after storing
    logbook::LogModel other;  // another window's access
    ASSERT_TRUE(other.isSyncLog());
    logbook::QsoClass before = other.getAllQSOsWith("ZS6XY").value(0);
    logbook::QsoClass after = before;
    after.name = "Piet 100%";
    ASSERT_TRUE(other.updateQSO(before, after));
    ASSERT_TRUE(other.deleteQSOs({other.getAllQSOsWith("F5AAA").value(0)}));

    // The same QSOs in a logbook file answer alike.
    const QString filePath = dir.filePath("same.tavl");
    QString error;
    ASSERT_TRUE(app::createLogbookFromTemplate(filePath, &error));
    {
        logbook::LogModel file(filePath);
        logbook::QsoList same = other.getlastQSOs(4);
        ASSERT_EQ(same.size(), 4);
        for (auto &q : same)
            q.uuid = QUuid();
        file.saveNewQSOsQuietly(same);
        for (qint64 adif : {339, 291, 150, 462, 227})
            EXPECT_EQ(other.getDxInfoString(adif, false), file.getDxInfoString(adif, false)) << adif;
        EXPECT_EQ(other.makeCallsignInfoString("ZS6XY"), file.makeCallsignInfoString("ZS6XY"));
    }

    // Quit and start again.
    delegate->applicationWillTerminate();
    delegate.reset();
    WinMain_Controller &again = launch();
    ASSERT_TRUE(again.myLog()->isSyncLog());
    ASSERT_TRUE(test::waitUntil([&] { return again.tableModel()->rowCount() == 4; }));
    QStringList calls;
    for (int i = 0; i < 4; ++i)
        calls << again.tableModel()->qsoAt(i).callsign;
    calls.sort();
    EXPECT_EQ(calls, QStringList({"JA1XYZ", "VK2ABC", "W1AW", "ZS6XY"}));
    EXPECT_EQ(again.myLog()->getAllQSOsWith("ZS6XY").value(0).name, "Piet 100%");

    // A change the store did not make itself (here a Club Log mark) reloads
    // the table 2 s after it, once the store's own writes are 2 s old; a
    // call being typed meanwhile stays in the entry.
    ASSERT_TRUE(test::waitUntil([&] { return !store->doNotRefreshLogTable(); }));
    typeCall(again, "DL9XYZ");
    again.myLog()->markNewQsosAsClublogOkay();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (int i = 0; i < again.tableModel()->rowCount(); ++i)
                if (again.tableModel()->qsoAt(i).clublog != "X")
                    return false;
            return true;
        }));
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_EQ(again.textCallsign->text(), "DL9XYZ");

    delegate->mainWindow()->resize(1200, 800);
    const QString shot = qEnvironmentVariable("TAVRIKON_SYNCED_SCREENSHOT");
    if (!shot.isEmpty())
        delegate->mainWindow()->grab().save(shot);
}

// The award windows show the logbook in use: the synced logbook's grids once
// it is chosen, none once it is emptied, those of a file taken into it from
// the menu, the file's again when it is chosen again; the zone table and the
// DX Marathon likewise.
TEST_F(SyncedWinMainFixture, AwardWindowsFollowTheLogbookInUse)
{
    // This year's (the Marathon counts a year), in the past.
    const QDateTime t(QDate(QDate::currentDate().year(), 1, 1), QTime(0, 30), Qt::UTC);
    {
        logbook::LogModel file(path);
        logbook::QsoClass q = test::loggedQso("W1AW", t);
        q.locator = "FM19LA";
        q.adif = 291;
        q.cq = "5";
        q.dxcc = "K";
        ASSERT_GT(file.saveNewQSOtoLog(q), 0);
    }
    logbook::QsoList synced{test::loggedQso("SM5ABC", t)};
    synced[0].locator = "JO89XX";
    synced[0].adif = 284;
    synced[0].cq = "14";
    synced[0].dxcc = "SM";
    store->saveAllQSOsToLog(synced, false);
    ASSERT_EQ(store->numberOfQsForPredicate(), 1);

    WinMain_Controller &w = launch(true);
    app::installSyncedLogbookMenus(*delegate);
    auto column = [](QWidget *window, const char *tableName, int col) {
        QStringList out;
        QTableView *table = tableName ? window->findChild<QTableView *>(QLatin1String(tableName))
                                      : window->findChild<QTableView *>();
        if (!table || !table->model())
            return out;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            out << table->model()->index(r, col).data().toString();
        return out;
    };
    QWidget *grids = delegate->openWindow("winGridSquareCtrler");
    QWidget *marathon = delegate->openWindow("winDxMarathonCtrler");
    ASSERT_TRUE(grids && marathon);
    // Worked countries of the year: those with a QSO.
    auto countries = [&] {
        QStringList out;
        const QStringList names = column(marathon, "tableDx", 0);
        for (const QString &n : names)
            if (!n.isEmpty())
                out << n;
        return out;
    };
    const auto shows = [&](const QStringList &wantGrids, int wantCountries) {
        return test::waitUntil([&] { return column(grids, nullptr, 0) == wantGrids && countries().size() == wantCountries; });
    };
    EXPECT_TRUE(shows({"FM19"}, 1)) << column(grids, nullptr, 0).join(' ').toStdString();

    delegate->performMenuAction("menuLogbookSyncUseIt", 0);
    ASSERT_TRUE(w.myLog()->isSyncLog());
    EXPECT_TRUE(shows({"JO89"}, 1)) << column(grids, nullptr, 0).join(' ').toStdString();

    auto &dialogs = app::syncedMenuDialogs();
    dialogs.ask = [](const QString &, const QString &, const QStringList &) { return true; };
    delegate->performMenuAction("menuLogbookSyncDeleteAll", 0);
    dialogs = {};
    // The emptying runs off the main thread.
    ASSERT_TRUE(test::waitUntil([&] { return store->numberOfQsForPredicate() == 0; }));
    EXPECT_TRUE(shows({}, 0)) << column(grids, nullptr, 0).join(' ').toStdString();

    // A logbook file taken in from the menu counts at once, as the emptying did.
    const QString source = dir.filePath("source.tavl");
    QString error;
    ASSERT_TRUE(app::createLogbookFromTemplate(source, &error)) << error.toStdString();
    {
        logbook::LogModel file(source);
        logbook::QsoClass q = test::loggedQso("VK2ABC", t);
        q.locator = "QF56OD";
        q.adif = 150;
        q.cq = "30";
        q.dxcc = "VK";
        ASSERT_GT(file.saveNewQSOtoLog(q), 0);
    }
    dialogs.chooseFile = [&](QWidget *) { return source; };
    dialogs.ask = [](const QString &, const QString &, const QStringList &) { return true; };
    delegate->performMenuAction("menuLogbookSyncImport", 0);
    ASSERT_TRUE(test::waitUntil([&] { return store->numberOfQsForPredicate() == 1; }));
    EXPECT_TRUE(shows({"QF56"}, 1)) << column(grids, nullptr, 0).join(' ').toStdString();
    dialogs = {};

    app::switchToCheckedLogbookFile(UserDefaults::standard(), path);
    EXPECT_TRUE(shows({"FM19"}, 1)) << column(grids, nullptr, 0).join(' ').toStdString();
}

// A logbook file taken into the synced logbook, and the synced logbook
// emptied, from the Logbook menu: the log table shows the result at once,
// with every question of the commands answered yes.
TEST_F(SyncedWinMainFixture, ImportAndEmptyingFromTheMenuShowInTheTable)
{
    WinMain_Controller &w = launch();
    app::installSyncedLogbookMenus(*delegate);  // as the program's wiring does
    delegate->performMenuAction("menuLogbookSyncUseIt", 0);
    ASSERT_TRUE(w.myLog()->isSyncLog());
    logByHand(w, "JA1XYZ");
    ASSERT_EQ(w.tableModel()->rowCount(), 1);

    const QString filePath = dir.filePath("to-import.tavl");
    QString error;
    ASSERT_TRUE(app::createLogbookFromTemplate(filePath, &error)) << error.toStdString();
    {
        logbook::LogModel file(filePath);
        for (const char *call : {"VK2ABC", "ZS6XY"}) {
            logbook::QsoClass q = test::loggedQso(QLatin1String(call), QDateTime::currentDateTimeUtc().addDays(-1), "40m", "SSB");
            ASSERT_GT(file.saveNewQSOtoLog(q), 0);
        }
    }
    // The file panel and the questions, answered as they come.
    QTimer answer;
    int answered = 0;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *panel = qobject_cast<QFileDialog *>(modal)) {
            // Typed into the name field: the panel may drop a name given while it reads the folder.
            auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                return;
            name->setText(filePath);
            static_cast<QDialog *>(panel)->accept();
            ++answered;
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            for (QAbstractButton *b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::AcceptRole) {
                    b->click();
                    ++answered;
                    break;
                }
        }
    });
    answer.start(20);
    delegate->performMenuAction("menuLogbookSyncImport", 0);
    // The file is read in a job; its questions follow once the QSOs are in.
    EXPECT_TRUE(test::waitUntil([&] { return answered == 5; })) << answered;  // the panel, the count, the outcome, settings, media
    EXPECT_EQ(store->numberOfQsForPredicate(), 3);
    EXPECT_TRUE(test::waitUntil([&] { return w.tableModel()->rowCount() == 3; })) << w.tableModel()->rowCount();

    delegate->performMenuAction("menuLogbookSyncDeleteAll", 0);
    EXPECT_TRUE(test::waitUntil([&] { return store->numberOfQsForPredicate() == 0; }));
    EXPECT_TRUE(test::waitUntil([&] { return w.tableModel()->rowCount() == 0; })) << w.tableModel()->rowCount();
}

// Another computer's changes to the synced logbook reach every window that
// shows the QSO: the log table (also while this program's own write is
// fresh, and with a search set), and an edit window open on it, which says
// so before Save and then keeps the other computer's fields.
TEST_F(SyncedWinMainFixture, AnotherComputersEditShowsInTheTableAndTheOpenEditWindow)
{
    QTemporaryDir shared, otherHome;
    UserDefaults::standard().setString("SyncedLogbookFolder", shared.path());
    UserDefaults::standard().setString("SyncedLogbookComputerId", "computer-a");
    WinMain_Controller &w = launch();
    delegate->performMenuAction("menuLogbookSyncUseIt", 0);
    ASSERT_TRUE(w.myLog()->isSyncLog());
    // This computer's journal as the program starts it, and another computer.
    auto journal = std::make_shared<logbook::SyncJournal>(store, shared.path(), "computer-a");
    store->setChangeSink(journal);
    journal->start();
    auto other = std::make_shared<logbook::MyCoreData>(otherHome.filePath("SyncedLogbook.sqlite"));
    ASSERT_TRUE(other->changeOrigin("computer-b"));
    auto otherJournal = std::make_shared<logbook::SyncJournal>(other, shared.path(), "computer-b");
    other->setChangeSink(otherJournal);
    const auto rowOf = [&](const QString &call) -> std::optional<logbook::QsoClass> {
        for (int i = 0; i < w.tableModel()->rowCount(); ++i)
            if (w.tableModel()->qsoAt(i).callsign == call)
                return w.tableModel()->qsoAt(i);
        return std::nullopt;
    };

    logbook::QsoClass q;
    q.callsign = "DL1AAA";
    q.band = "20m";
    q.mode = "CW";
    q.qrg = 14025;
    q.adif = 230;
    q.dxcc = "DL";
    q.name = "Hans";
    q.dateTime = QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
    q.sqlDateTime = logbook::sqlDateTime(q.dateTime);
    ASSERT_TRUE(other->saveNewQSOtoLog(q));
    ASSERT_TRUE(test::waitUntil([&] { return rowOf("DL1AAA").has_value(); }));

    // The operator opens the QSO here and types a QTH; meanwhile a QSO is
    // logged here and a search set.
    auto *edit = new qsoedit::EditQSO_WinController(&w);
    edit->setAttribute(Qt::WA_DeleteOnClose);
    edit->setQsoToEdit(*rowOf("DL1AAA"));
    QTest::keyClicks(edit->fieldFor(qsoedit::EditField::Qth), "Bonn");
    EXPECT_FALSE(edit->labelChangedUnderneath()->isVisibleTo(edit));
    logByHand(w, "W1AW");
    ASSERT_TRUE(test::waitUntil([&] { return rowOf("W1AW").has_value(); }));
    w.searchSearchCallsign->setText("DL1AAA");
    emit w.searchSearchCallsign->returnPressed();
    // The search runs off the main thread.
    ASSERT_TRUE(test::waitUntil([&] { return !w.searchIsRunning() && w.tableModel()->rowCount() == 1; }));

    logbook::QsoClass atOther = other->getCQfromUuid(q.uuid).value();
    logbook::QsoClass changed = atOther;
    changed.name = "Hans P.";
    changed.rstrx = "579";
    ASSERT_TRUE(other->updateQSO(atOther, changed));
    // Replayed while an own write is fresh: shown all the same, by the one
    // reload 2 s after the change, like every change not made here.
    store->resetTimerNoLogRefresh();
    QElapsedTimer sinceReplay;
    sinceReplay.start();
    journal->replayNow();
    ASSERT_TRUE(test::waitUntil([&] { return rowOf("DL1AAA") && rowOf("DL1AAA")->name == "Hans P."; }));
    EXPECT_GE(sinceReplay.elapsed(), 1900);
    EXPECT_EQ(w.tableModel()->rowCount(), 1);  // still the search's rows
    EXPECT_EQ(rowOf("DL1AAA")->rstrx, "579");
    ASSERT_TRUE(test::waitUntil([&] { return edit->labelChangedUnderneath()->isVisibleTo(edit); }));
    EXPECT_TRUE(edit->labelChangedUnderneath()->text().contains("name"));
    EXPECT_TRUE(edit->labelChangedUnderneath()->text().contains("rstrx"));
    EXPECT_FALSE(edit->labelChangedUnderneath()->text().contains("qth"));

    // Save writes the QTH typed here onto the stored record.
    edit->pushSavePushed();
    logbook::MyCoreData::waitForQueuedWrites();
    const logbook::QsoClass here = store->getCQfromUuid(q.uuid).value();
    EXPECT_EQ(here.qth, "Bonn");
    EXPECT_EQ(here.name, "Hans P.");
    EXPECT_EQ(here.rstrx, "579");
    otherJournal->replayNow();
    const logbook::QsoClass there = other->getCQfromUuid(q.uuid).value();
    EXPECT_EQ(there.qth, "Bonn");
    EXPECT_EQ(there.name, "Hans P.");
    EXPECT_EQ(there.rstrx, "579");
    other->setChangeSink(nullptr);
    journal->stop();
    store->setChangeSink(nullptr);
}

} // namespace

// A mode chosen from the list hands the focus to the sent report. The list
// also reports its text as chosen when the operator leaves a half-typed
// mode ("f", shown as FM while FT4 and FT8 may follow) for another field:
// the cursor then stays in the field the operator went to, not in the report.
TEST_F(WinMainFixture, LeavingTheModeFieldKeepsTheFocusWhereTheOperatorWent)
{
    WinMain_Controller &w = launch();
    delegate->mainWindow()->show();
    QApplication::setActiveWindow(delegate->mainWindow());
    ASSERT_TRUE(QTest::qWaitForWindowActive(delegate->mainWindow()));
    typeCall(w, "W1AW");
    w.comboMode->lineEdit()->setFocus();
    QTest::keyClicks(w.comboMode->lineEdit(), "f");
    QCoreApplication::processEvents();
    ASSERT_EQ(w.comboMode->currentText(), "FM");
    const QWidget *at = QApplication::focusWidget();
    ASSERT_TRUE(at == w.comboMode || at == w.comboMode->lineEdit());  // it waits for more letters
    w.textName->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.textName);
    EXPECT_EQ(w.textRstTx->text(), "59");

    w.comboMode->lineEdit()->setFocus();
    const int ssb = w.comboMode->findText("SSB");
    ASSERT_GE(ssb, 0);
    w.comboMode->setCurrentIndex(ssb);  // as the list does, then it tells
    emit w.comboMode->textActivated("SSB");
    EXPECT_EQ(QApplication::focusWidget(), w.textRstTx);
    EXPECT_EQ(w.textRstTx->text(), "59");
}

// A call in the entry when another logbook comes into use (set by a script
// while the logbook named at start is still being checked, say) is looked up
// again in that logbook: its boxes and heading come back, from the new own
// locator.
TEST_F(WinMainFixture, ACallInTheEntryIsLookedUpAgainInTheLogbookSwitchedTo)
{
    const QString other = dir.filePath("other.tavl");
    QString error;
    ASSERT_TRUE(app::createLogbookFromTemplate(other, &error)) << error.toStdString();
    {
        logbook::LogModel log(other);
        ASSERT_TRUE(log.updatePrefs("mylocator", "JN88EF"));
    }
    WinMain_Controller &w = launch();
    typeCall(w, "JA1XYZ");
    ASSERT_EQ(w.shownDxcc(), "JA");
    ASSERT_EQ(app::switchToLogbookFile(UserDefaults::standard(), other, &error), app::SwitchResult::Switched);
    const qint64 bearing = common::MyCommonFucs::getBearingFrom8WithLoc1("JN88EF", w.activeCntry().locator);
    EXPECT_TRUE(test::waitUntil([&] { return w.shownDxcc() == "JA" && w.headingToCountry() == bearing; }))
        << w.shownDxcc().toStdString() << " " << w.headingToCountry();
    EXPECT_EQ(w.textCallsign->text(), "JA1XYZ");
}

// Each logbook keeps its own user-field captions and presets; opening another
// one shows its own, and the station box forgets the other logbook's
// QSOs.
TEST_F(WinMainFixture, AnotherLogbookBringsItsOwnUserFieldsAndStation)
{
    const QString other = dir.filePath("other.tavl");
    QString error;
    ASSERT_TRUE(app::createLogbookFromTemplate(other, &error)) << error.toStdString();
    {
        logbook::LogModel log(path);
        log.updateUserFieldName("Rig", 1);
        log.updatePrefs("TextUserPreset_1", "IC-7300\nFT-991");
    }
    {
        logbook::LogModel log(other);
        log.updatePrefs("mycall", "OE1TST");
        log.updatePrefs("mylocator", "JN88EF");
        log.updateUserFieldName("Antenna", 1);
        log.updatePrefs("TextUserPreset_1", "Dipole\nYagi\nVertical");
    }
    WinMain_Controller &w = launch();
    ASSERT_TRUE(test::waitUntil([&] { return w.labelUser[0]->text() == "Rig"; })) << w.labelUser[0]->text().toStdString();
    ASSERT_EQ(w.comboUser[0]->count(), 2);
    typeCall(w, "DL1ABC");
    setFrequency(w, "7010");
    w.comboMode->setEditText("CW");
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    ASSERT_EQ(w.labelCallInfo1->text(), "DL1ABC");

    ASSERT_EQ(app::switchToLogbookFile(UserDefaults::standard(), other, &error), app::SwitchResult::Switched);
    EXPECT_TRUE(test::waitUntil([&] { return w.labelUser[0]->text() == "Antenna"; }))
        << w.labelUser[0]->text().toStdString();
    EXPECT_EQ(w.comboUser[0]->lineEdit()->placeholderText(), "Antenna");
    QStringList presets;
    for (int i = 0; i < w.comboUser[0]->count(); ++i)
        presets << w.comboUser[0]->itemText(i);
    EXPECT_EQ(presets, (QStringList{"Dipole", "Yagi", "Vertical"}));
    // Neither box shows what was counted or measured in the other logbook.
    EXPECT_EQ(w.labelCallInfo1->text(), "Callsign");
    EXPECT_TRUE(w.labelCallInfo2->text().isEmpty()) << w.labelCallInfo2->text().toStdString();
    EXPECT_TRUE(w.shownStation().isEmpty());
    EXPECT_EQ(w.labelDxInfo1->text(), "Country");
    EXPECT_FALSE(w.labelDxInfo2->text().contains("km")) << w.labelDxInfo2->text().toStdString();
    EXPECT_EQ(w.headingToCountry(), -1);
}
