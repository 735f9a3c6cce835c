// Every road a QSO takes into a log, for a station in the Americas (W3TKV in
// FM19LA, IARU Region 2) with the shipped band plan: the logging window, the
// QSO edit, the script interface's logQSO, the contest window and the contest
// import. Each frequency of the table is valid in Region 2 and lies beyond
// the edges the plan once had; each is stored as typed with its band, and the
// contest's Cabrillo lines carry it. Only a frequency below 100 kHz or one
// that does not read is refused.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "AppFakes.h"
#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/Documents.h"
#include "app/scripting/ScriptingService.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WinMainScripting.h"
#include "app/ui/WinMain_Controller.h"
#include "common/BandPlanDefaults.h"
#include "common/MyFunctions.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_Adif_Import_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/Process.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "qsoedit/EditLogic.h"
#include "reference/DXCCModel.h"
#include "support/PrivateSessionBus.h"
#include "support/TestSupport.h"

using namespace tvk;
using app::AppDelegate;
using app::WinMain_Controller;
using logbook::QsoClass;
using logbook::QsoList;
using platform::UserDefaults;
using test::takeRefusals;
using test::typeInto;

namespace {

// Valid in Region 2, with the band each belongs to and what its Cabrillo
// line says where the format writes a band for a frequency.
struct RoadCase {
    // May hold a thousands mark as a comma or a point: "3,850" is 3850 kHz and "146.520" is 146520
    // kHz. The other roads build their text from kHz instead.
    const char *typed;  // as the operator types it into the logging window
    double kHz;
    const char *mode;
    const char *band;
    // Up to 10 m this is the frequency in kHz; from 6 m upwards it is the band's name in the
    // format, so 52525 becomes "50" and 1296100 becomes "1.2G".
    const char *cabrillo;
};
// The row index also makes the call's last letter and the minute of the imported QSO, so the table
// can grow to 26 rows before the calls leave the alphabet.
const RoadCase kCases[] = {
    {"1850", 1850, "CW", "160m", "1850"},           {"3,850", 3850, "LSB", "80m", "3850"},
    {"5357", 5357, "USB", "60m", "5357"},           {"7,250", 7250, "LSB", "40m", "7250"},
    {"14340", 14340, "USB", "20m", "14340"},        {"29600", 29600, "FM", "10m", "29600"},
    {"52525", 52525, "FM", "6m", "50"},             {"146.520", 146520, "FM", "2m", "144"},
    {"147300", 147300, "FM", "2m", "144"},          {"222100", 222100, "USB", "1.25m", "222"},
    {"432100", 432100, "USB", "70cm", "432"},       {"903100", 903100, "USB", "33cm", "902"},
    {"1296100", 1296100, "USB", "23cm", "1.2G"},
};

// One call for each row, K0AA for row 0 up to K0AM for row 12, so that a stored QSO can be traced
// back to its case. The import uses W0IA onwards, which keeps the two sets apart in one log.
QString callFor(int i) { return QStringLiteral("K0A%1").arg(QChar(u'A' + i)); }

} // namespace

// Gives each test empty settings and a new logbook in a temporary folder. The logbook is only
// prepared here: a test that needs the running program calls launch(), while the contest test
// opens its own window instead.
class BandPlanSaveRoads : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::clearDefaults();
        test::journal().clear();
        platform::applyProcessTimeZone(false);
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("w3tkv.tavl");
        QString error;
        ASSERT_TRUE(app::createLogbookFromTemplate(path, &error)) << error.toStdString();
        // Local to SetUp, so this model is gone before launch() opens the same file. The own call
        // written here is what later selects the Region 2 plan.
        logbook::LogModel log(path);
        log.updatePrefs("mycall", "W3TKV");
        log.updatePrefs("mylocator", "FM19LA");
        log.updatePrefs("DxUpdate_2020_1", "Okay");
    }
    void TearDown() override
    {
        // Taken down from user to used: the service refers to the scriptable and to hooks on the
        // delegate, and the scriptable refers to a window the delegate owns. Another order would
        // leave references to destroyed objects.
        scripting.reset();
        scriptable.reset();
        delegate.reset();
        // Reads may still be queued on the logbook. They have to finish before the fixture is
        // destroyed, because that removes the temporary folder.
        logbook::LogModel::readQueue().waitForDone();
        test::clearDefaults();
        contest::ContestWindowServices::shared() = contest::ContestWindowServices();
        // Helpers that live on see the plan of the next test.
        platform::NotificationCenter::defaultCenter().post(notif::QRGsInPrefsHaveChanged);
    }
    WinMain_Controller &launch()
    {
        // Every question is answered with yes and alerts are dropped, so no dialog blocks the
        // test. Waiting for the region afterwards matters: a QSO saved earlier could be judged by
        // a plan for another region.
        WinMain_Controller &w = test::launchLoggingWindow(delegate, path, [](WinMain_Controller &w) {
            w.askYes = [](const QString &, const QString &) { return true; };
            w.showAlert = [](const QString &, const QString &) {};
            w.confirmRealTimeQsl = [] { return true; };
        });
        // The plan follows the own call's region once the start's country
        // index is in.
        EXPECT_TRUE(test::waitUntil(
            [] { return UserDefaults::standard().integerForKey(common::kBandPlanRegionKey) == 2; }));
        return w;
    }
    // The entry as the operator fills it, then Save QSO.
    QStringList saveTyped(WinMain_Controller &w, const QString &call, const QString &kHz, const QString &mode)
    {
        typeInto(w.textCallsign, call);
        typeInto(w.textFrequency, kHz);
        // Typing alone does not end the edit, so the signal is sent by hand to have the frequency
        // taken over. The mode follows, so that the case's mode is the one standing when Save is
        // clicked.
        emit w.textFrequency->editingFinished();
        w.comboMode->setEditText(mode);
        QTest::mouseClick(w.buttonSave, Qt::LeftButton);
        return takeRefusals(w);
    }
    std::optional<QsoClass> stored(const QString &call) const
    {
        // Reads the file through a new model rather than asking the window, so the QSO must really
        // have been written. No row and more than one row both give nullopt, which makes a QSO
        // saved twice fail as well.
        const QsoList rows = logbook::LogModel(path).getAllQSOsWith(call);
        if (rows.size() != 1)
            return std::nullopt;
        return rows.first();
    }

    // Declared first and therefore destroyed last, after the objects below that may have files
    // open in it.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<app::WinMainScripting> scriptable;
    std::unique_ptr<scripting::ScriptingService> scripting;
};

TEST_F(BandPlanSaveRoads, LoggingWindowAndQsoEditKeepEveryFrequency)
{
    WinMain_Controller &w = launch();
    // The own call is in Region 2: the plan's segments are that region's.
    EXPECT_EQ(UserDefaults::standard().integerForKey(common::kBandPlanRegionKey), 2);
    // Makes sure the cases are judged by the shipped plan and not by one stored in the settings.
    EXPECT_FALSE(common::userHasOwnBandPlan(UserDefaults::standard()));

    for (int i = 0; i < int(std::size(kCases)); ++i) {
        const RoadCase &c = kCases[i];
        SCOPED_TRACE(c.typed);
        // For "3,850" in LSB this expects no refusal, no frequency note, and a stored QSO with
        // 3850 kHz on 80m.
        EXPECT_EQ(saveTyped(w, callFor(i), QLatin1String(c.typed), QLatin1String(c.mode)), QStringList());
        // isHidden() reports the label's own state, so the check does not depend on whether its
        // parents are visible.
        EXPECT_TRUE(w.labelQrgNote->isHidden());
        const auto q = stored(callFor(i));
        ASSERT_TRUE(q);
        EXPECT_DOUBLE_EQ(q->qrg, c.kHz);
        EXPECT_EQ(q->band, QLatin1String(c.band));
        EXPECT_EQ(q->mode, QLatin1String(c.mode));
    }
    // Two different reasons for one refusal: "50" reads as a number but lies below 100 kHz, while
    // "abc" is no number. As neither may be stored, both rounds can use the same call.
    for (const char *invalid : {"50", "abc"}) {
        EXPECT_EQ(saveTyped(w, "W1INV", QLatin1String(invalid), "CW"), QStringList{"Frequency invalid!"}) << invalid;
        EXPECT_FALSE(stored("W1INV")) << invalid;
    }

    // The QSO edit: one stored QSO moved to each frequency in turn.
    ASSERT_EQ(saveTyped(w, "W3EDT", "14025", "CW"), QStringList());
    logbook::LogModel log(path);
    reference::DXCCModel dx;
    common::MyFunctions fucs;
    // The edit is driven through its model, without a dialog, and writes to the logbook the window
    // has open through a log model of its own.
    qsoedit::QsoEditModel edit(log, dx, fucs, {});
    for (const RoadCase &c : kCases) {
        SCOPED_TRACE(c.typed);
        // Read again each round, so the edit starts from what the previous round saved. The QSO
        // goes from 14025 to 1850 to 3850 and so on, and its band has to follow at every step.
        const auto before = stored("W3EDT");
        ASSERT_TRUE(before);
        edit.setQsoToEdit(*before);
        // Unlike the logging window, the edit gets plain kHz with one decimal, such as "146520.0".
        // The second call stands for leaving the field, as the note and the band are expected to
        // be settled by then.
        edit.textChanged(qsoedit::EditField::Frequency, QString::number(c.kHz, 'f', 1));
        edit.textDidEndEditing(qsoedit::EditField::Frequency);
        EXPECT_TRUE(edit.frequencyNote().isEmpty());
        const auto r = edit.pushSavePushed();
        ASSERT_TRUE(r.saved) << r.alertText.toStdString();
        const auto after = stored("W3EDT");
        ASSERT_TRUE(after);
        EXPECT_DOUBLE_EQ(after->qrg, c.kHz);
        EXPECT_EQ(after->band, QLatin1String(c.band));
    }
    for (const char *invalid : {"50", "abc"}) {
        // Loads the stored QSO afresh, so the bad text of the previous round is not carried over.
        // The row is known to exist from the loop above.
        edit.setQsoToEdit(*stored("W3EDT"));
        edit.textChanged(qsoedit::EditField::Frequency, QLatin1String(invalid));
        edit.textDidEndEditing(qsoedit::EditField::Frequency);
        EXPECT_EQ(edit.pushSavePushed().alertText, QStringLiteral("Frequency invalid!")) << invalid;
    }
}

TEST_F(BandPlanSaveRoads, ScriptLogQsoKeepsEveryFrequency)
{
    // A session bus of the test's own, for the script road.
    test::PrivateSessionBus bus({QStringLiteral("bandplan-server"), QStringLiteral("bandplan-client")});
    // Without a bus there is nothing to test, so the test is skipped rather than failed. This
    // comes before launch() to save starting the program for nothing.
    if (bus.address.isEmpty())
        GTEST_SKIP() << "dbus-daemon not available: the script road is skipped";
    WinMain_Controller &w = launch();
    // Service and caller sit in one process but on two connections, so the calls really travel
    // over the bus.
    QDBusConnection server = QDBusConnection::connectToBus(bus.address, QStringLiteral("bandplan-server"));
    QDBusConnection client = QDBusConnection::connectToBus(bus.address, QStringLiteral("bandplan-client"));
    ASSERT_TRUE(server.isConnected() && client.isConnected());
    // Kept in the fixture rather than in locals, so that TearDown can destroy both before the
    // delegate they depend on.
    scriptable = std::make_unique<app::WinMainScripting>(w);
    scripting = std::make_unique<scripting::ScriptingService>(*scriptable, app::scriptingHooks(*delegate));
    ASSERT_TRUE(scripting->registerOn(server));
    // The service answers from this same thread, so the wait has to keep the event loop running. A
    // plain blocking call would leave the request unserved until the 10 seconds were over.
    const auto send = [&](QDBusMessage m) { return client.call(m, QDBus::BlockWithGui, 10000); };
    const auto set = [&](const QString &name, const QVariant &value) {
        QDBusMessage m = QDBusMessage::createMethodCall(scripting::kServiceName, scripting::kMainWindowPath,
                                                        QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Set"));
        // The Set method of the standard properties interface takes its third argument as a
        // variant, hence the wrapping in QDBusVariant.
        m.setArguments({scripting::kMainWindowInterface, name, QVariant::fromValue(QDBusVariant(value))});
        return send(m);
    };
    const auto logQso = [&] {
        return send(QDBusMessage::createMethodCall(scripting::kServiceName, scripting::kMainWindowPath,
                                                   scripting::kMainWindowInterface, QStringLiteral("logQSO")));
    };
    // An error reply has a type of its own, so this is false for a refused call and for a timeout.
    const auto ok = [](const QDBusMessage &r) { return r.type() == QDBusMessage::ReplyMessage; };

    for (int i = 0; i < int(std::size(kCases)); ++i) {
        const RoadCase &c = kCases[i];
        SCOPED_TRACE(c.typed);
        // All three properties are set again for each case, and each reply is checked before
        // logQSO, so a failure points at the step that caused it.
        ASSERT_TRUE(ok(set("callsign", callFor(i))));
        ASSERT_TRUE(ok(set("frequency", c.kHz)));
        ASSERT_TRUE(ok(set("mode", QLatin1String(c.mode))));
        ASSERT_TRUE(ok(logQso()));
        EXPECT_EQ(takeRefusals(w), QStringList());
        const auto q = stored(callFor(i));
        ASSERT_TRUE(q);
        EXPECT_DOUBLE_EQ(q->qrg, c.kHz);
        EXPECT_EQ(q->band, QLatin1String(c.band));
    }
    // 50 kHz reaches the entry and is refused there; a text is no frequency at all.
    ASSERT_TRUE(ok(set("callsign", "W1INV")));
    ASSERT_TRUE(ok(set("frequency", 50.0)));
    // A refusal shows in two places: the script gets an error that carries the text, and the
    // window shows its usual box, which takeRefusals then collects and removes.
    const QDBusMessage refused = logQso();
    EXPECT_EQ(refused.errorName(), scripting::errors::QsoNotSaved);
    EXPECT_TRUE(refused.errorMessage().contains(QStringLiteral("Frequency invalid!"))) << refused.errorMessage().toStdString();
    EXPECT_EQ(takeRefusals(w), QStringList{"Frequency invalid!"});
    // Here the property itself rejects the value, so no logQSO call is needed to see the error.
    EXPECT_EQ(set("frequency", QStringLiteral("abc")).errorName(), scripting::errors::InvalidValue);
    EXPECT_FALSE(stored("W1INV"));
}

TEST_F(BandPlanSaveRoads, ContestWindowAndImportKeepTheTypedFrequency)
{
    auto &d = UserDefaults::standard();
    // This test does not start the program, so the region that launch() waits for has to be set by
    // hand.
    common::setOwnIaruRegion(d, 2);
    d.removeObject(contest::kContestLogFileKey);
    d.removeObject(contest::kContestRecentFilesKey);
    // The registry and the refusal list are declared before the window that is given them, so they
    // are destroyed after it.
    contest::ModuleRegistry registry;
    contest::registerAllModules(registry);
    const QString logPath = dir.filePath("moqp.vexl");
    const QString adifPath = dir.filePath("moqp-import.adi");

    QStringList refusals;
    auto w = test::openQuietContestWindow(registry, d, nullptr, &refusals);
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // A station outside Missouri in the Missouri QSO Party, which is worked on every band of the table.
    contest::NewContestForm form;
    form.contest = QStringLiteral("Missouri QSO Party");
    form.call = QStringLiteral("W3TKV");
    form.entityTitle = QStringLiteral("K");
    form.dxccAdif = 291;
    form.continentIndex = 1;
    form.locator = QStringLiteral("FM19LA");
    form.exchangeText = QStringLiteral("PA");
    form.exchangeShown = true;
    // The form is first turned into rows and then written to a new log file. The window loads that
    // log in its own time, so the test waits for it before typing.
    const contest::NewContestResult made =
        contest::createNewContestLogFile(d, logPath, form.contest, contest::newContestRows(form, {}));
    ASSERT_TRUE(made.created);
    ASSERT_TRUE(test::contestWindowLoaded(*w));

    for (int i = 0; i < int(std::size(kCases)); ++i) {
        const RoadCase &c = kCases[i];
        SCOPED_TRACE(c.typed);
        // Everything but CW is entered as SSB here, the FM cases included, which is why the stored
        // mode is not compared.
        w->popMode->setCurrentText(QString::fromLatin1(c.mode) == u"CW" ? QStringLiteral("CW") : QStringLiteral("SSB"));
        w->textFrequency->setFocus();
        w->textFrequency->clear();
        // Typed as a whole number without marks, 146520 for 2 m. The Tab key then leaves the
        // field, which ends the edit.
        QTest::keyClicks(w->textFrequency, QString::number(qint64(c.kHz)));
        QTest::keyClick(w->textFrequency, Qt::Key_Tab);
        // The pop-up follows where it lists the band; the record takes the band in any case.
        if (w->popBand->findText(QLatin1String(c.band)) >= 0) {
            EXPECT_EQ(w->popBand->currentText(), QLatin1String(c.band));
        }
        test::typeContestQso(*w, callFor(i), QStringLiteral("STL"));
        // Waits for the count to grow by one before the next entry is typed. This also keeps the
        // rows in table order, which the comparison by index below relies on.
        ASSERT_TRUE(test::waitUntil([&] { return w->allQSOs().size() == i + 1; })) << qPrintable(refusals.join(u'/'));
    }
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();
    contest::C_QsoList rows = w->myLog()->getAllQsos().value();
    ASSERT_EQ(rows.size(), qsizetype(std::size(kCases)));
    for (int i = 0; i < int(std::size(kCases)); ++i) {
        EXPECT_DOUBLE_EQ(rows[i].qrg, kCases[i].kHz) << kCases[i].typed;
        EXPECT_EQ(rows[i].band, QLatin1String(kCases[i].band)) << kCases[i].typed;
    }

    // The same frequencies from an ADIF file that names no band.
    {
        // The block closes the file at its end, so the whole text is on disk before the import
        // reads it.
        QFile f(adifPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = "Import test\n<EOH>\n";
        for (int i = 0; i < int(std::size(kCases)); ++i) {
            const QByteArray call = QStringLiteral("W0I%1").arg(QChar(u'A' + i)).toLatin1();
            // ADIF gives the frequency in MHz and states each value's length: 1850 kHz becomes
            // "1.8500" with length 6, and 1296100 kHz becomes "1296.1000" with length 9. Four
            // decimals keep steps of 0.1 kHz. With no band field in the record, the band has to
            // come from the frequency.
            const QByteArray mhz = QByteArray::number(kCases[i].kHz / 1000.0, 'f', 4);
            // The times run from 1400 to 1412, one minute for each record, so no two imported QSOs
            // share a call or a time.
            text += "<CALL:" + QByteArray::number(call.size()) + ">" + call + " <QSO_DATE:8>20261003 <TIME_ON:4>" +
                    QByteArray::number(1400 + i) + " <FREQ:" + QByteArray::number(mhz.size()) + ">" + mhz +
                    " <MODE:2>CW <RST_SENT:3>599 <RST_RCVD:3>599 <SRX_STRING:3>STL <EOR>\n";
        }
        f.write(text);
    }
    // Set before the menu entry is triggered, so the sheet gets the path from the test instead of
    // opening a file dialog.
    w->prepareImportSheet = [&](contest::C_Win_Adif_Import_Controller *sheet) {
        sheet->askForFile = [adifPath](std::function<void(const QString &)> done) { done(adifPath); };
    };
    auto *contestMenu = qobject_cast<QMenu *>(w->menuImportAdif->associatedObjects().value(0));
    ASSERT_TRUE(contestMenu);
    // The menu is never opened on screen, so its signal is sent by hand to let the work tied to
    // showing it happen before the entry is triggered.
    emit contestMenu->aboutToShow();
    w->menuImportAdif->trigger();
    ASSERT_TRUE(w->winAdif);
    contest::C_Win_Adif_Import_Controller *sheet = w->winAdif;
    // A click on a disabled button does nothing, so the test has to wait until the sheet is ready
    // to import.
    ASSERT_TRUE(test::waitUntil([&] { return sheet->buttonImport->isEnabled(); }));
    sheet->buttonImport->click();
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->isRunning(); }, 60000));
    // Read before the Finished button is clicked, because the sheet goes away after that and the
    // local pointer must not be used again.
    EXPECT_EQ(sheet->lastResult().stored, qsizetype(std::size(kCases)));
    sheet->buttonFinished->click();
    ASSERT_TRUE(test::waitUntil([&] { return !w->winAdif; }));
    for (int i = 0; i < int(std::size(kCases)); ++i) {
        const auto imported = w->myLog()->getQSOsFromQueryString(
            QStringLiteral("SELECT * FROM logbook WHERE callsign=?"), {QStringLiteral("W0I%1").arg(QChar(u'A' + i))});
        // Exactly one row for the call: a record that was left out and one that was stored twice
        // both fail here.
        ASSERT_TRUE(imported && imported->size() == 1) << kCases[i].typed;
        EXPECT_DOUBLE_EQ(imported->first().qrg, kCases[i].kHz) << kCases[i].typed;
        EXPECT_EQ(imported->first().band, QLatin1String(kCases[i].band)) << kCases[i].typed;
    }

    // The Cabrillo file: the typed frequency, or the band where the format writes one.
    const QStringList lines = test::exportCabrilloQsoLines(*w, "bandplan-cabrillo.png");
    // Each case has been logged twice, once typed and once imported, so 13 cases give 26 lines.
    ASSERT_EQ(lines.size(), 2 * qsizetype(std::size(kCases)));
    for (int i = 0; i < int(std::size(kCases)); ++i) {
        for (const QString &call : {callFor(i), QStringLiteral("W0I%1").arg(QChar(u'A' + i))}) {
            // The blanks on both sides make the call match as a whole word and not as part of a
            // longer one.
            const QStringList mine = lines.filter(u' ' + call + u' ');
            ASSERT_EQ(mine.size(), 1) << call.toStdString();
            // Cuts off the four characters of "QSO:" and takes the first word after them. A line
            // starting "QSO: 14340" gives "14340", and the 52525 case has to give "50".
            EXPECT_EQ(mine.first().mid(4).trimmed().section(u' ', 0, 0), QLatin1String(kCases[i].cabrillo))
                << mine.first().toStdString();
        }
    }

    // An operator who keeps a plan of their own with the old Region-1 edges
    // still logs 3,850 kHz on 80 m: the band comes from any region's edges.
    d.setObject(QStringLiteral("QRGs"), common::formerShippedBandPlan());
    // The window is already running with the earlier plan, so the stored one takes effect only
    // once this is posted.
    platform::NotificationCenter::defaultCenter().post(notif::QRGsInPrefsHaveChanged);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // The entry is still on the last QSO's band (23 cm).
    w->textFrequency->setFocus();
    w->textFrequency->clear();
    QTest::keyClicks(w->textFrequency, QStringLiteral("3850"));
    QTest::keyClick(w->textFrequency, Qt::Key_Tab);
    // The band has to move from 23 cm to 80 m, so a pop-up that merely kept its old value would
    // fail.
    EXPECT_EQ(w->popBand->currentText(), QStringLiteral("80m"));
    test::typeContestQso(*w, QStringLiteral("K0OWN"), QStringLiteral("STL"));
    // 13 typed, 13 imported and this one make 27 QSOs.
    ASSERT_TRUE(test::waitUntil([&] { return w->allQSOs().size() == qsizetype(2 * std::size(kCases) + 1); }));
    const auto own = w->myLog()->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook WHERE callsign=?"),
                                                        {QStringLiteral("K0OWN")});
    ASSERT_TRUE(own && own->size() == 1);
    EXPECT_DOUBLE_EQ(own->first().qrg, 3850.0);
    EXPECT_EQ(own->first().band, QStringLiteral("80m"));
    w->close();
}
