// The logging window and the registry as an operator meets them: typing a
// mode and a frequency by hand, saving with Return, deleting while typing,
// closing windows (also while they load a large logbook), the Club Log
// country download from the menu, the QSO time and the first start.
#include <gtest/gtest.h>

#include "AppFakes.h"
#include "adif/Adif.h"
#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/Documents.h"
#include "common/Formatters.h"
#include "app/LogTableModel.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WinMain_Controller.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/AppFolder.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "reference/ClublogDxStuff.h"
#include "downloads/TestHttpServer.h"
#include "reference/CountryFixture.h"
#include "support/MainLoopWatch.h"
#include "support/TestSupport.h"
#include "app/downloads/ui/WinShowDxDb_Controller.h"

#include <QComboBox>
#include <QDateEdit>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QRegularExpression>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <cstdlib>
#include <sqlite3.h>
#include <ctime>

using namespace tvk;
using app::AppDelegate;
using app::WinMain_Controller;
using logbook::QsoClass;
using logbook::QsoList;
using platform::NotificationCenter;
using platform::UserDefaults;
using test::takeRefusals;
using test::typeInto;

namespace {

QsoClass repairsQso(const QString &call, const QDateTime &t, double kHz = 14025.0)
{
    return test::loggedQso(call, t, "20m", "CW", kHz);
}

const QDateTime kRepairsT0(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::UTC);

class EntryRepairs : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::clearDefaults();
        test::journal().clear();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("repairs.tavl");
        QString error;
        ASSERT_TRUE(app::createLogbookFromTemplate(path, &error)) << error.toStdString();
        logbook::LogModel log(path);
        log.updatePrefs("mylocator", "JO62QM");
        log.updatePrefs("DxUpdate_2020_1", "Okay");
    }
    void TearDown() override
    {
        delegate.reset();
        // Background reads of the closed windows end before their file goes.
        logbook::LogModel::readQueue().waitForDone();
        test::clearDefaults();
    }
    void fill(const QsoList &qsos)
    {
        logbook::LogModel log(path);
        QsoList copy = qsos;
        ASSERT_EQ(log.saveAllQSOsToLog(copy, false), qsos.size());
    }
    WinMain_Controller &launch()
    {
        return test::launchLoggingWindow(delegate, path, [this](WinMain_Controller &w) {
            w.askYes = [this](const QString &m, const QString &i) {
                questions << m + " | " + i;
                return true;
            };
            w.showAlert = [this](const QString &m, const QString &i) { alerts << m + " | " + i; };
            w.confirmRealTimeQsl = [] { return true; };
        });
    }
    void setFrequency(WinMain_Controller &w, const QString &text)
    {
        typeInto(w.textFrequency, text);
        emit w.textFrequency->editingFinished();
    }
    int rowOf(WinMain_Controller &w, const QString &call) const
    {
        for (int r = 0; r < w.tableModel()->rowCount(); ++r)
            if (w.tableModel()->qsoAt(r).callsign == call)
                return r;
        return -1;
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<AppDelegate> delegate;
    QStringList questions, alerts;
};

// ------------------------------------------------------------ typing by hand

TEST_F(EntryRepairs, ModeTypedLetterByLetterStaysTheModeAndTheReportStaysClean)
{
    WinMain_Controller &w = launch();
    typeInto(w.textCallsign, "DL1ABC");
    setFrequency(w, "14085.35");
    QLineEdit *mode = w.comboMode->lineEdit();
    // Keys go where the focus is, as the operator's keyboard sends them.
    const auto typeHere = [](const QString &keys) {
        for (QChar c : keys) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QCoreApplication::processEvents();
        }
    };
    // The first letter names RTTY alone: the sent report takes the focus at
    // once, and the rest of the word spelt on lands nowhere.
    mode->setFocus();
    mode->selectAll();
    typeHere("RTTY");
    EXPECT_EQ(w.comboMode->currentText(), "RTTY");
    EXPECT_EQ(w.textRstTx->text(), "599");
    EXPECT_EQ(w.window()->focusWidget(), w.textRstTx);
    const struct {
        const char *keys;
        const char *mode, *report;
        bool movedOn;
    } cases[] = {
        {"s", "SSB", "59", true},     {"ssb", "SSB", "59", true},   {"c", "CW", "599", true},
        {"cw", "CW", "599", true},    {"c57", "CW", "57", true},    // the report typed after the mode is kept
        {"usb", "USB", "59", true},   {"lsb", "LSB", "59", true},   // no offered mode: the submodes of SSB
        {"f", "FM", "59", false},     {"ft", "FT4", "599", false},  // FM, FT4 and FT8 begin with "f"
        {"ft8", "FT8", "599", true},  {"fm", "FM", "59", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        mode->setFocus();
        mode->selectAll();
        typeHere(c.keys);
        EXPECT_EQ(w.comboMode->currentText(), c.mode);
        EXPECT_EQ(w.textRstTx->text(), c.report);
        EXPECT_EQ(w.window()->focusWidget() == w.textRstTx, c.movedOn);
    }

    // The road to the logbook: typed mode, the decimal frequency, Return.
    mode->setFocus();
    mode->selectAll();
    QTest::keyClicks(mode, "RTTY");
    QCoreApplication::processEvents();
    w.textCallsign->setFocus();
    QList<QsoClass> logged;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, notif::NewQsoWasLogged,
                                                    [&](const QVariant &v) { logged << v.value<QsoClass>(); });
    QTest::keyClick(w.textCallsign, Qt::Key_Return);
    EXPECT_TRUE(takeRefusals(w).isEmpty());
    ASSERT_EQ(logged.size(), 1);
    EXPECT_DOUBLE_EQ(logged[0].qrg, 14085.35);  // what the other programs are told
    const QsoList saved = logbook::LogModel(path).getAllQSOsWith("DL1ABC");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].mode, "RTTY");
    EXPECT_EQ(saved[0].rsttx, "599");
    EXPECT_DOUBLE_EQ(saved[0].qrg, 14085.4);  // the logbook file keeps one decimal ("%.1f")
    EXPECT_EQ(saved[0].band, "20m");
}

TEST_F(EntryRepairs, APrefixTypedInFrontOfTheCallLandsInFront)
{
    WinMain_Controller &w = launch();
    w.textCallsign->setFocus();
    QTest::keyClicks(w.textCallsign, "w1aw");
    QTest::keyClick(w.textCallsign, Qt::Key_Home);
    QTest::keyClicks(w.textCallsign, "ve3/");
    EXPECT_EQ(w.textCallsign->text(), "VE3/W1AW");
    QTest::keyClick(w.textCallsign, Qt::Key_End);
    QTest::keyClicks(w.textCallsign, "/p");
    EXPECT_EQ(w.textCallsign->text(), "VE3/W1AW/P");
}

TEST_F(EntryRepairs, DecimalFrequenciesKeepTheirValueAndAFrequencyOffThePlanIsNoted)
{
    WinMain_Controller &w = launch();
    const struct {
        const char *typed;
        double kHz;
        const char *band;
    } cases[] = {
        {"14025.35", 14025.35, "20m"}, {"7074.25", 7074.25, "40m"}, {"3573.125", 3573.125, "80m"},
        {"14,074.0", 14074.0, "20m"},  {"14.074", 14074.0, "20m"},  {"144.300", 144300.0, "2m"},
    };
    for (const auto &c : cases) {
        setFrequency(w, c.typed);
        EXPECT_EQ(w.labelmBand->text(), c.band) << c.typed;
        EXPECT_DOUBLE_EQ(common::frequencyTextToKHz(w.textFrequency->text()), c.kHz)
            << c.typed << " shown as " << w.textFrequency->text().toStdString();
    }
    // Read as typed, and as the field shows it afterwards.
    setFrequency(w, "7074.25");
    EXPECT_EQ(w.textFrequency->text(), "7,074.25");

    typeInto(w.textCallsign, "DL1ABC");
    w.comboMode->setEditText("CW");
    // A frequency off every band is said beside the band before saving, and
    // is saved as typed with band "??" (the plan may be narrower than the licence).
    EXPECT_TRUE(w.labelQrgNote->isHidden());
    setFrequency(w, "1402535");
    EXPECT_EQ(w.labelmBand->text(), "??");
    EXPECT_FALSE(w.labelQrgNote->isHidden());
    EXPECT_EQ(w.labelQrgNote->text(), "outside your band plan");
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    EXPECT_TRUE(takeRefusals(w).isEmpty());
    ASSERT_EQ(logbook::LogbookFile::numberOfQsInLogbook(path), 1);
    const QsoList saved = logbook::LogModel(path).getAllQSOsWith("DL1ABC");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_DOUBLE_EQ(saved[0].qrg, 1402535.0);
    EXPECT_EQ(saved[0].band, "??");
    setFrequency(w, "14025");
    EXPECT_TRUE(w.labelQrgNote->isHidden());

    // A figure in MHz typed into the kHz field: the note names the band it
    // is in as MHz, and its tool tip what the logbook keeps, before the save.
    typeInto(w.textCallsign, "K5ABC");
    w.comboMode->setEditText("FM");
    setFrequency(w, "146.52");
    EXPECT_EQ(w.labelQrgNote->text(), "146.52 kHz is outside every band; 146.520 MHz is 2 m");
    EXPECT_FALSE(w.labelQrgNote->isHidden());
    EXPECT_TRUE(w.labelQrgNote->toolTip().startsWith("Saved as 146.5 kHz with band ??"))
        << w.labelQrgNote->toolTip().toStdString();
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    EXPECT_TRUE(takeRefusals(w).isEmpty());
    const QsoList k5 = logbook::LogModel(path).getAllQSOsWith("K5ABC");
    ASSERT_EQ(k5.size(), 1);
    EXPECT_DOUBLE_EQ(k5[0].qrg, 146.5);
    EXPECT_EQ(k5[0].band, "??");
    // The note stays for the next QSO, which keeps the frequency.
    EXPECT_FALSE(w.labelQrgNote->isHidden());
    // Below 100 kHz nothing is saved; the note says what was meant.
    typeInto(w.textCallsign, "W1XYZ");
    setFrequency(w, "7.25");
    EXPECT_EQ(w.labelQrgNote->text(), "7.25 kHz is outside every band; 7.250 MHz is 40 m");
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    EXPECT_EQ(takeRefusals(w), QStringList{"Frequency invalid!"});
    EXPECT_TRUE(logbook::LogModel(path).getAllQSOsWith("W1XYZ").isEmpty());
}

TEST_F(EntryRepairs, AFrequencyOutsideEveryBandIsAskedAboutBeforeItIsStored)
{
    WinMain_Controller &w = launch();
    enum Answer { OnMHz, AsTyped, Cancel };
    const struct {
        const char *typed;
        double asked, reading;  // the question's figures in kHz (reading 0: none)
        Answer answer;
        double storedKHz;  // 0: nothing stored
        const char *band;
    } cases[] = {
        {"430.1", 430.1, 430100.0, OnMHz, 430100.0, "70cm"},
        {"145.0", 145.0, 145000.0, OnMHz, 145000.0, "2m"},
        {"1295.000", 1295.0, 1295000.0, AsTyped, 1295.0, "??"},
        {"430.1", 430.1, 430100.0, Cancel, 0.0, ""},
        {"3000", 3000.0, 0.0, AsTyped, 3000.0, "??"},  // no band as MHz either
        {"14025", 0.0, 0.0, AsTyped, 14025.0, "20m"},  // in a band: no question
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " answer " + std::to_string(int(c.answer)));
        const QString call = QStringLiteral("JA%1TKV").arg(++n);
        QList<std::pair<double, double>> asked;
        w.askOutsideEveryBand = [&](double typed, double reading) -> std::optional<double> {
            asked.append({typed, reading});
            if (c.answer == Cancel)
                return std::nullopt;
            return c.answer == OnMHz ? reading : typed;
        };
        typeInto(w.textCallsign, call);
        w.comboMode->setEditText("FM");
        setFrequency(w, c.typed);
        QTest::mouseClick(w.buttonSave, Qt::LeftButton);
        EXPECT_TRUE(takeRefusals(w).isEmpty());
        if (c.asked > 0) {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_DOUBLE_EQ(asked[0].first, c.asked);
            EXPECT_DOUBLE_EQ(asked[0].second, c.reading);
        } else {
            EXPECT_TRUE(asked.isEmpty());
        }
        const QsoList saved = logbook::LogModel(path).getAllQSOsWith(call);
        if (c.storedKHz == 0) {
            EXPECT_TRUE(saved.isEmpty());
            // The entry stays for another try, the frequency as typed.
            EXPECT_EQ(w.textCallsign->text(), call);
            EXPECT_DOUBLE_EQ(common::frequencyTextToKHz(w.textFrequency->text()), c.asked);
            continue;
        }
        ASSERT_EQ(saved.size(), 1);
        EXPECT_DOUBLE_EQ(saved[0].qrg, c.storedKHz);
        EXPECT_EQ(saved[0].band, c.band);
    }
}

// ------------------------------------------------------------ saving with Return

TEST_F(EntryRepairs, ReturnSavesLikeTheButtonAndKeepsTheStationsHeading)
{
    WinMain_Controller &w = launch();
    struct Shown {
        qint64 heading;
        QString station, line1, line2;
    };
    std::vector<Shown> results;
    int activeQsoPosts = 0;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, notif::ActiveQSOhasChanged,
                                                    [&](const QVariant &) { ++activeQsoPosts; });
    std::vector<int> posts;
    for (bool withReturn : {false, true}) {
        activeQsoPosts = 0;
        setFrequency(w, "14025");
        w.comboMode->setEditText("CW");
        typeInto(w.textLocator, "JN58TD");
        emit w.textLocator->editingFinished();
        typeInto(w.textCallsign, withReturn ? "DL1RET" : "DL1BTN");
        activeQsoPosts = 0;
        if (withReturn)
            QTest::keyClick(w.textCallsign, Qt::Key_Return);
        else
            QTest::mouseClick(w.buttonSave, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(takeRefusals(w).isEmpty());
        // The station's count comes from the logbook, read off the main thread.
        EXPECT_TRUE(test::waitUntil([&] { return w.labelCallInfo2->text() == "1 QSO"; }))
            << w.labelCallInfo2->text().toStdString();
        results.push_back({w.headingToStation(), w.shownStation(), w.labelCallInfo1->text(), w.labelCallInfo2->text()});
        posts.push_back(activeQsoPosts);
    }
    EXPECT_EQ(logbook::LogbookFile::numberOfQsInLogbook(path), 2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_GE(results[0].heading, 0);
    EXPECT_EQ(results[1].heading, results[0].heading);
    EXPECT_EQ(results[0].station, "DL1BTN");
    EXPECT_EQ(results[1].station, "DL1RET");
    EXPECT_EQ(results[1].line1, "DL1RET");
    EXPECT_EQ(results[1].line2, results[0].line2);
    // One end of editing of the call field per save, either way.
    EXPECT_EQ(posts[1], posts[0]);
    EXPECT_TRUE(w.textCallsign->text().isEmpty());
}

// One typed letter per QSL field: each moves on to the next field, whose
// letter the next key replaces; lower case is taken as the letter it names.
TEST_F(EntryRepairs, QslLettersTypedOneAfterAnotherFillOneFieldEach)
{
    WinMain_Controller &w = launch();
    typeInto(w.textCallsign, "DL1ABC");
    const struct {
        const char *keys;
        const char *paper, *lotw, *eqsl;
    } cases[] = {
        {"rrr", "R", "R", "R"},
        {"SSS", "S", "S", "S"},
        {"w-r", "W", "-", "R"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        w.textQSL->setFocus();
        w.textQSL->selectAll();
        for (QChar k : QString::fromLatin1(c.keys)) {
            QTest::keyClicks(QApplication::focusWidget(), QString(k));
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(w.textQSL->text(), c.paper);
        EXPECT_EQ(w.textLoTW->text(), c.lotw);
        EXPECT_EQ(w.textEqsl->text(), c.eqsl);
        EXPECT_EQ(w.window()->focusWidget(), w.textCQ);
    }
}

// A locator the field refuses ends no editing: the station is not placed
// there, nor is it told to the other windows; the field keeps the focus.
TEST_F(EntryRepairs, LeavingARefusedLocatorPlacesNoStation)
{
    WinMain_Controller &w = launch();
    typeInto(w.textCallsign, "DL2XYZ");
    ASSERT_EQ(w.headingToStation(), -1);
    int activeQsoPosts = 0, placedPosts = 0;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, notif::ActiveQSOhasChanged,
                                                    [&](const QVariant &) { ++activeQsoPosts; });
    NotificationCenter::defaultCenter().addObserver(&owner, notif::ActiveDxccHasChanged,
                                                    [&](const QVariant &) { ++placedPosts; });
    for (const char *refused : {"ZZ9X", "JO6", "JO62Q"}) {
        SCOPED_TRACE(refused);
        typeInto(w.textLocator, refused);  // the call field's editing ends here
        activeQsoPosts = placedPosts = 0;
        w.textName->setFocus();  // Tab or a click elsewhere
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.headingToStation(), -1);
        EXPECT_EQ(activeQsoPosts, 0);
        EXPECT_EQ(placedPosts, 0);
        EXPECT_EQ(w.window()->focusWidget(), w.textLocator);
    }
    // A locator it takes is placed at once, as before.
    typeInto(w.textLocator, "JN58TD");
    activeQsoPosts = 0;
    w.textName->setFocus();
    QCoreApplication::processEvents();
    EXPECT_GE(w.headingToStation(), 0);
    EXPECT_EQ(activeQsoPosts, 1);
    EXPECT_EQ(w.window()->focusWidget(), w.textName);
}

TEST_F(EntryRepairs, ReturnInAnyTypedEntryFieldSavesWithWhatWasTypedThere)
{
    WinMain_Controller &w = launch();
    struct Case {
        const char *call;
        QLineEdit *field;
        const char *text;
        QString QsoClass::*saved;
        QWidget *keyTo = nullptr;  // where the window delivers Return, when not to the field itself
    };
    const Case cases[] = {
        {"DL1NAM", w.textName, "Hans", &QsoClass::name},
        {"DL1QTH", w.textQTH, "Berlin", &QsoClass::qth},
        {"DL1NOT", w.textNote, "nice sig", &QsoClass::note},
        {"DL1RSR", w.textRstRx, "579", &QsoClass::rstrx},
        {"DL1RST", w.textRstTx, "559", &QsoClass::rsttx},
        {"DL1LOC", w.textLocator, "JO62QM", &QsoClass::locator},
        {"DL1MGR", w.comboManager->lineEdit(), "DL1ZZZ", &QsoClass::manager},
        {"DL1PWR", w.comboPower->lineEdit(), "100", &QsoClass::power},
        // A combo box with the focus gets the key itself.
        {"DL1MGB", w.comboManager->lineEdit(), "DL1YYY", &QsoClass::manager, w.comboManager},
        {"DL1USR", w.comboUser[0]->lineEdit(), "Dipole", &QsoClass::user_1, w.comboUser[0]},
    };
    QList<QsoClass> logged;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, notif::NewQsoWasLogged,
                                                    [&](const QVariant &v) { logged << v.value<QsoClass>(); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        logged.clear();
        setFrequency(w, "14025");
        w.comboMode->setEditText("CW");
        typeInto(w.textCallsign, c.call);
        typeInto(c.field, c.text);
        QTest::keyClick(c.keyTo ? c.keyTo : c.field, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(takeRefusals(w).isEmpty());
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged[0].callsign, c.call);
        EXPECT_EQ(logged[0].*c.saved, c.text);
        EXPECT_TRUE(w.textCallsign->text().isEmpty());
    }
}

// Return in the mode field saves as it does in every other typed field, with
// the mode as the field shows it: a mode chosen from the list, one typed and
// waiting for more letters, or a submode of the mode list, which the ADIF
// export writes as its mode and submode.
TEST_F(EntryRepairs, ReturnInTheModeFieldSavesWithTheModeShown)
{
    WinMain_Controller &w = launch();
    QList<QsoClass> logged;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, notif::NewQsoWasLogged,
                                                    [&](const QVariant &v) { logged << v.value<QsoClass>(); });
    const struct {
        const char *call;
        const char *keys;  // typed into the mode field, from its start
        const char *saved;
        bool toCombo;      // Return reaches the combo box, which has the focus
    } cases[] = {
        {"DL1FFM", "f", "FM", false},   {"DL1FTF", "ft", "FT4", true}, {"DL1JTS", "jt65", "JT65", false},
        {"DL1USB", "u", "USB", false},  {"DL1LSB", "l", "LSB", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        logged.clear();
        setFrequency(w, "14250");
        typeInto(w.textCallsign, c.call);
        QLineEdit *mode = w.comboMode->lineEdit();
        mode->setFocus();
        mode->selectAll();
        QTest::keyClicks(mode, c.keys);
        QCoreApplication::processEvents();
        QTest::keyClick(c.toCombo ? static_cast<QWidget *>(w.comboMode) : mode, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(takeRefusals(w).isEmpty());
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged[0].mode, c.saved);
        EXPECT_TRUE(w.textCallsign->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), w.textCallsign);
    }
    const QsoList saved = logbook::LogModel(path).getAllQSOsWith("DL1USB");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].mode, "USB");
    EXPECT_EQ(saved[0].rsttx, "59");
    const QString adif = adif::Adif::makeAdifFromQsos(saved);
    EXPECT_TRUE(adif.contains("<mode:3>SSB", Qt::CaseInsensitive)) << adif.toStdString();
    EXPECT_TRUE(adif.contains("<submode:3>USB", Qt::CaseInsensitive)) << adif.toStdString();
}

TEST_F(EntryRepairs, ReturnInAnEmptyModeFieldSaysTheModeIsMissing)
{
    WinMain_Controller &w = launch();
    QList<QsoClass> logged;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, notif::NewQsoWasLogged,
                                                    [&](const QVariant &v) { logged << v.value<QsoClass>(); });
    setFrequency(w, "14025");
    typeInto(w.textCallsign, "DL1NOM");
    QLineEdit *mode = w.comboMode->lineEdit();
    mode->setFocus();
    mode->selectAll();
    QTest::keyClick(mode, Qt::Key_Backspace);
    ASSERT_TRUE(w.comboMode->currentText().isEmpty());
    // The combo box has the focus and gets the key, as in the window.
    QTest::keyClick(w.comboMode, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(takeRefusals(w), QStringList{"No Mode given!"});
    EXPECT_TRUE(logged.isEmpty());
    EXPECT_EQ(logbook::LogbookFile::numberOfQsInLogbook(path), 0);
    // The entry stays for the operator to add the mode.
    EXPECT_EQ(w.textCallsign->text(), "DL1NOM");
}

TEST_F(EntryRepairs, TheCallSearchFiltersWhileTypingWithoutReturn)
{
    fill({repairsQso("AA1AA", kRepairsT0), repairsQso("BB1BB", kRepairsT0.addSecs(60)),
          repairsQso("BB2BB", kRepairsT0.addSecs(120)), repairsQso("CC1CC", kRepairsT0.addSecs(180))});
    WinMain_Controller &w = launch();
    ASSERT_TRUE(test::waitUntil([&] { return w.tableModel()->rowCount() == 4; }));
    w.searchSearchCallsign->setFocus();
    QTest::keyClicks(w.searchSearchCallsign, "bb");
    ASSERT_TRUE(test::waitUntil([&] { return w.tableModel()->rowCount() == 2 && !w.searchIsRunning(); }));
    EXPECT_EQ(w.labelLogMode->text(), "Search Mode");
    QTest::keyClick(w.searchSearchCallsign, Qt::Key_2);
    ASSERT_TRUE(test::waitUntil([&] { return w.tableModel()->rowCount() == 1 && !w.searchIsRunning(); }));
    EXPECT_EQ(w.tableModel()->qsoAt(0).callsign, "BB2BB");
    // Emptied by typing: back to the rows last loaded.
    QTest::keyClick(w.searchSearchCallsign, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.searchSearchCallsign, Qt::Key_Backspace);
    ASSERT_TRUE(test::waitUntil([&] { return w.tableModel()->rowCount() == 4; }));
    EXPECT_EQ(w.labelLogMode->text(), "Logging Mode");
}

// ------------------------------------------------------------ deleting while typing

TEST_F(EntryRepairs, DeletingAQsoKeepsTheHalfTypedEntryAndTheSearch)
{
    fill({repairsQso("AA1AA", kRepairsT0), repairsQso("BB1BB", kRepairsT0.addSecs(60)),
          repairsQso("BB2BB", kRepairsT0.addSecs(120)), repairsQso("CC1CC", kRepairsT0.addSecs(180))});
    WinMain_Controller &w = launch();
    ASSERT_TRUE(test::waitUntil([&] { return w.tableModel()->rowCount() == 4; }));
    w.searchSearchCallsign->setText("BB");
    w.actionSearchItemChanged();
    ASSERT_TRUE(test::waitUntil([&] { return !w.searchIsRunning(); }));
    ASSERT_EQ(w.tableModel()->rowCount(), 2);
    ASSERT_EQ(w.labelLogMode->text(), "Search Mode");

    typeInto(w.textCallsign, "DL1X");
    w.textNote->setText("half a note");
    w.tableLog->clearSelection();
    w.tableLog->selectionModel()->select(w.tableModel()->index(rowOf(w, "BB1BB"), 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.menuQsoDelete();
    ASSERT_EQ(questions.size(), 1);
    // Deleted on a job: what follows is checked once the table shows it.
    ASSERT_TRUE(test::waitUntil([&] { return w.tableModel()->rowCount() == 1; }));
    EXPECT_EQ(logbook::LogbookFile::numberOfQsInLogbook(path), 3);
    EXPECT_EQ(w.textCallsign->text(), "DL1X");
    EXPECT_EQ(w.textNote->text(), "half a note");
    EXPECT_EQ(w.searchSearchCallsign->text(), "BB");
    EXPECT_EQ(w.labelLogMode->text(), "Search Mode");
    ASSERT_EQ(w.tableModel()->rowCount(), 1);
    EXPECT_EQ(w.tableModel()->qsoAt(0).callsign, "BB2BB");
}

// ------------------------------------------------------------ closing windows

TEST_F(EntryRepairs, ClosingOneRegistryWindowReleasesThatWindowOnly)
{
    WinMain_Controller &w = launch();
    (void)w;
    delegate->performMenuAction("menuWindowSearch", 0);
    delegate->performMenuAction("menuWindowItu", 0);
    QPointer<QWidget> search = delegate->window("winSearchCtrler");
    QPointer<QWidget> itu = delegate->window("winItuCtrler");
    ASSERT_TRUE(search && itu);
    itu->close();
    ASSERT_TRUE(test::waitUntil([&] { return itu.isNull(); }));
    EXPECT_EQ(delegate->window("winItuCtrler"), nullptr);
    EXPECT_EQ(delegate->window("winSearchCtrler"), search.data());
    EXPECT_FALSE(search.isNull());
    EXPECT_TRUE(search->isVisible());

    search->close();
    ASSERT_TRUE(test::waitUntil([&] { return search.isNull(); }));
    EXPECT_EQ(delegate->window("winSearchCtrler"), nullptr);
}

TEST_F(EntryRepairs, ClosingTheSearchWindowWhileItLoadsALargeLogbookReturnsAtOnce)
{
    QsoList many;
    many.reserve(20000);
    for (int i = 0; i < 20000; ++i)
        many.append(repairsQso(QStringLiteral("DL%1AB").arg(i), kRepairsT0.addSecs(i * 60)));
    fill(many);
    WinMain_Controller &w = launch();
    (void)w;
    for (int round = 0; round < 3; ++round) {
        delegate->performMenuAction("menuWindowSearch", 0);
        QPointer<QWidget> search = delegate->window("winSearchCtrler");
        ASSERT_TRUE(search);
        QCoreApplication::processEvents();
        // Let the load get under way, then close in the middle of it.
        QTest::qWait(30 + round * 150);
        QElapsedTimer clock;
        clock.start();
        search->close();
        const bool gone = test::waitUntil([&] { return search.isNull(); }, 1000);
        EXPECT_TRUE(gone) << "round " << round;
        EXPECT_LT(clock.elapsed(), 1000) << "round " << round;
    }
    // The window opened again loads the whole logbook.
    delegate->performMenuAction("menuWindowSearch", 0);
    QPointer<QWidget> search = delegate->window("winSearchCtrler");
    ASSERT_TRUE(search);
    QPushButton *button = nullptr;
    for (QPushButton *b : search->findChildren<QPushButton *>())
        if (b->text() == "Search")
            button = b;
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return button->isEnabled(); }));
}

// ------------------------------------------------------------ Club Log country data

TEST_F(EntryRepairs, CountryDownloadFromTheMenuSaysWhatIsMissingAndUsesTheClientsKey)
{
    auto &store = platform::CredentialStore::shared();
    store.deletePassword(reference::ClublogDxStuff::kCredentialService, reference::ClublogDxStuff::kCredentialAccount);
    // A local address that answers nothing useful: no request leaves the machine.
    UserDefaults::standard().setString(reference::ClublogDxStuff::kCtyUrlKey, "http://127.0.0.1:1/cty.php");
    WinMain_Controller &w = launch();
    delegate->performMenuAction("menuLoadDataDxcc", 0);
    ASSERT_TRUE(test::waitUntil([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts.first(), "Can't load Club Log data: | No Club Log API key is set.");
    EXPECT_EQ(w.labelClublogStatus->text(), "Club Log xml error: No Club Log API key is set.");

    // The key where the Club Log client keeps it: the download is tried (and fails here).
    alerts.clear();
    UserDefaults::standard().setString(reference::ClublogDxStuff::kApiKeySetting,
                                       "0123456789abcdef0123456789abcdef01234567");
    delegate->performMenuAction("menuLoadDataDxcc", 0);
    ASSERT_TRUE(test::waitUntil([&] { return !alerts.isEmpty(); }));
    EXPECT_TRUE(alerts.first().startsWith("Can't load Club Log data: | ")) << alerts.first().toStdString();
    EXPECT_FALSE(alerts.first().contains("API key")) << alerts.first().toStdString();
    EXPECT_FALSE(alerts.first().contains("0123456789abcdef")) << alerts.first().toStdString();
    UserDefaults::standard().removeObject(reference::ClublogDxStuff::kApiKeySetting);
}

TEST_F(EntryRepairs, ANewCountryFileShowsItsDateInTheEntityBox)
{
    test::TestHttpServer server;
    UserDefaults::standard().setString(reference::ClublogDxStuff::kCtyUrlKey, server.base() + "/cty.php");
    UserDefaults::standard().setString(reference::ClublogDxStuff::kApiKeySetting,
                                       "0123456789abcdef0123456789abcdef01234567");
    const auto restore = qScopeGuard([] {
        UserDefaults::standard().removeObject(reference::ClublogDxStuff::kApiKeySetting);
        reftest::clearAppFolder();
    });
    WinMain_Controller &w = launch();
    // The date of the installed data shows once the start has placed it.
    EXPECT_TRUE(test::waitUntil([&] { return w.labelDxInfo2->text().startsWith("Club Log xml data from: "); }));
    const QString before = w.labelDxInfo2->text();
    ASSERT_TRUE(before.startsWith("Club Log xml data from: ")) << before.toStdString();
    ASSERT_NE(before, "Club Log xml data from: 2024-03-01 10:00:00");
    // A file of the installed one's size (a sliver of it would be refused).
    reftest::ClublogXml file = reftest::countryFixture();
    reftest::padToInstalled(file);
    server.answer("/cty.php", {200, reftest::gzip(file.xml())});
    delegate->performMenuAction("menuLoadDataDxcc", 0);
    EXPECT_TRUE(test::waitUntil(
        [&] { return w.labelDxInfo2->text() == "Club Log xml data from: 2024-03-01 10:00:00"; }))
        << w.labelDxInfo2->text().toStdString();
    // The closing counts as the importer words them, two blanks after each comma.
    EXPECT_TRUE(test::waitUntil([&] { return w.labelClublogStatus->text().contains("CQZ: "); }))
        << w.labelClublogStatus->text().toStdString();
    EXPECT_TRUE(QRegularExpression("^Club Log xml: DXCCs: \\d+,  Prefixes: \\d+,  Callsigns: \\d+,  Invalid: \\d+,  "
                                   "CQZ: \\d+$")
                    .match(w.labelClublogStatus->text())
                    .hasMatch())
        << w.labelClublogStatus->text().toStdString();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

// ------------------------------------------------------------ time zone of the entry

TEST_F(EntryRepairs, SetQsoTimeToNowFillsThePickersInTheStoredTimeZone)
{
    WinMain_Controller &w = launch();
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", "TVK-14");  // fourteen hours east of UTC (POSIX form, no zone files needed)
    tzset();
    w.popRealTime->setCurrentIndex(2);
    w.popRealTimeHasChanged();
    w.menuLogbookSetQsoTime();
    const QDateTime local = QDateTime::currentDateTime();
    const QDateTime shown(w.datePickerDate->date(), w.datePickerTime->time());
    if (before.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", before);
    tzset();
    EXPECT_LE(std::abs(shown.secsTo(QDateTime(local.date(), local.time()))), 5)
        << shown.toString().toStdString() << " vs " << local.toString().toStdString();
}

// ------------------------------------------------------------ validity by the entry's date

// A whitelisted entity counts only in its whitelist period: the same call and
// date give the same mark whether the call was typed for that date or the date
// was picked for the call already there, also when picked back.
TEST_F(EntryRepairs, PickingTheDateJudgesAWhitelistedEntityAsTypingTheCallDoes)
{
    reftest::installCountryFixture();
    const auto restore = qScopeGuard([] { reftest::clearAppFolder(); });
    WinMain_Controller &w = launch();
    w.popRealTime->setCurrentIndex(2);
    w.popRealTimeHasChanged();
    const auto pick = [&](int year) {
        w.datePickerDate->setDate(QDate(year, 6, 1));
        w.datePickerTime->setTime(QTime(12, 0));
        emit w.datePickerDate->editingFinished();
    };
    pick(2020);  // inside England's whitelist period
    typeInto(w.textCallsign, "G3ABC");
    emit w.textCallsign->editingFinished();
    ASSERT_EQ(w.activeCntry().adif, 223);
    EXPECT_FALSE(w.currentOpsIsValid()) << "typed for a date in the period";
    struct Step {
        int year;
        bool valid;
    } steps[] = {{2023, true}, {2020, false}, {2021, false}, {2019, true}};
    for (const Step &s : steps) {
        pick(s.year);
        EXPECT_EQ(w.currentOpsIsValid(), s.valid) << "picked " << s.year;
        typeInto(w.textCallsign, "G3ABC");
        emit w.textCallsign->editingFinished();
        EXPECT_EQ(w.currentOpsIsValid(), s.valid) << "typed again in " << s.year;
    }
}

// An entity code typed as the call finds its entity for a QSO of any date: a
// QSO of long ago entered, imported or recalculated would otherwise be given
// the entity of the prefix before the slash.
TEST_F(EntryRepairs, AnEntityCodeAsTheCallFindsItsEntityForAnyDate)
{
    reftest::installCountryFixture();
    const auto restore = qScopeGuard([] { reftest::clearAppFolder(); });
    WinMain_Controller &w = launch();
    w.popRealTime->setCurrentIndex(2);
    w.popRealTimeHasChanged();
    struct Case {
        QDate date;
        bool entity;
    } cases[] = {{QDate::currentDate(), true}, {QDate(1998, 3, 1), true}, {QDate::currentDate().addDays(1), true}};
    for (const Case &c : cases) {
        w.datePickerDate->setDate(c.date);
        w.datePickerTime->setTime(QTime(12, 0));
        emit w.datePickerDate->editingFinished();
        typeInto(w.textCallsign, "FO/A");
        emit w.textCallsign->editingFinished();
        EXPECT_EQ(w.activeCntry().adif == 508, c.entity) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(w.activeCntry().fromExceptionList, c.entity) << c.date.toString(Qt::ISODate).toStdString();
    }
}

// ------------------------------------------------------------ spot database

// Deleting pairs while the cluster side holds "dx.db" waits off the main
// thread: the windows answer meanwhile, and the pairs go once the file is free.
TEST_F(EntryRepairs, DeletingSpotPairsWhileTheFileIsHeldKeepsTheWindowsAnswering)
{
    const QString db = reftest::appFile("dx.db");
    const auto restore = qScopeGuard([] { reftest::clearAppFolder(); });
    {
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(db.toUtf8().constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h,
                               "CREATE TABLE iota (callsign TEXT, iota TEXT, spotdate TEXT);"
                               "CREATE TABLE manager (callsign TEXT, manager TEXT, spotdate TEXT);"
                               "INSERT INTO manager VALUES ('D2O''K', 'EA5O''B', '2024-03-03'), ('D2O''K', 'EA5O''B',"
                               " '2024-03-04'), ('VP8LP', 'G3ZAY', '2024-01-01');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }
    WinMain_Controller &w = launch();
    (void)w;
    delegate->performMenuAction("menuOnlineShowDxDb", 0);
    QPointer<reference::ui::WinShowDxDb_Controller> viewer =
        dynamic_cast<reference::ui::WinShowDxDb_Controller *>(delegate->window("winShowDxDb"));
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(test::waitUntil([&] { return viewer->listsLoaded(); }));
    auto *table = viewer->findChildren<QTableView *>().value(1);
    ASSERT_TRUE(table && table != viewer->iotaTable());
    ASSERT_EQ(table->model()->rowCount(), 2);
    table->selectRow(0);  // the apostrophe pair, sorted first

    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(db.toUtf8().constData(), &holder), SQLITE_OK);
    const auto closeHolder = qScopeGuard([&] { sqlite3_close(holder); });
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    test::MainLoopWatch watch;
    viewer->bottonDeleteManagerPushed();
    EXPECT_TRUE(viewer->isDeleting(reference::SpotDatabase::Kind::Manager));
    QTest::qWait(1500);
    ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(test::waitUntil([&] { return !viewer->isDeleting(reference::SpotDatabase::Kind::Manager); }));
    EXPECT_LT(watch.longestStallMs(), 500.0);
    EXPECT_EQ(table->model()->rowCount(), 1);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(holder, "SELECT group_concat(callsign) FROM manager", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "VP8LP");
    sqlite3_finalize(st);
    viewer->close();
    ASSERT_TRUE(test::waitUntil([&] { return viewer.isNull(); }));
}

// ------------------------------------------------------------ first start

TEST(EntryRepairsFirstStart, WithoutALogbookTheWindowSaysSoAndCreatesNothing)
{
    test::clearDefaults();
    const QStringList before = QDir(platform::documentsDirectory()).entryList(QDir::Files);
    {
        AppDelegate delegate;
        test::quietDelegate(delegate);
        int countryAlerts = 0;
        bool alertOverAlert = false;
        delegate.lastCountryDataUpdate = [] { return QStringLiteral("No info"); };
        delegate.showAlert = [&](app::CountryDataAlert) {
            ++countryAlerts;
            alertOverAlert = alertOverAlert || QApplication::activeModalWidget() != nullptr;
        };
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        EXPECT_TRUE(UserDefaults::standard().stringForKey(app::kLogFileKey).isEmpty());
        QPointer<QMessageBox> sheet;
        ASSERT_TRUE(test::waitUntil([&] {
            for (QMessageBox *box : delegate.mainWindow()->findChildren<QMessageBox *>())
                if (box->objectName() == "noLogfileAlert" && box->isVisible())
                    sheet = box;
            return !sheet.isNull();
        }));
        EXPECT_EQ(sheet->text(), "No open log file!");
        EXPECT_EQ(sheet->informativeText(), "Use the Logbook menu to open or create a log file.");
        // The country-data alert of the same start waits for this one.
        ASSERT_EQ(QApplication::activeModalWidget(), sheet.data());
        EXPECT_EQ(countryAlerts, 0);
        sheet->close();
        ASSERT_TRUE(test::waitUntil([&] { return countryAlerts == 1; }));
        EXPECT_FALSE(alertOverAlert);
    }
    EXPECT_EQ(QDir(platform::documentsDirectory()).entryList(QDir::Files), before);
    test::clearDefaults();
}

} // namespace

// A script or a spot puts another call into the entry while the save waits on
// its question: the QSO asked about is stored with its own station's entity,
// and the entry, which now holds the next QSO, stays.
TEST_F(EntryRepairs, AnotherCallPutIntoTheEntryWhileTheSaveAsksIsNotStoredWithTheSavedQso)
{
    WinMain_Controller &w = test::launchLoggingWindow(delegate, path, [](WinMain_Controller &) {});
    typeInto(w.textCallsign, "JA1ABC");
    emit w.textCallsign->editingFinished();
    ASSERT_TRUE(test::waitUntil([&] { return w.activeCntry().dxcc == "JA"; }));
    setFrequency(w, "14025");
    w.comboMode->setEditText("CW");
    w.textQSL->setText("R");  // a received card while logging in real time: the save asks first
    bool asked = false;
    QTimer::singleShot(0, &w, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        asked = true;
        logbook::QsoClass next;
        next.callsign = "K2ABC";
        NotificationCenter::defaultCenter().post(notif::SetLogWithQso_2, QVariant::fromValue(next));
        ASSERT_TRUE(test::waitUntil([&] { return w.textCallsign->text() == "K2ABC" && w.activeCntry().dxcc == "K"; }));
        for (QAbstractButton *b : box->buttons())
            if (b->text() == "Save anyway")
                b->click();
    });
    QTest::mouseClick(w.buttonSave, Qt::LeftButton);
    ASSERT_TRUE(asked);
    const QsoList saved = logbook::LogModel(path).getAllQSOsWith("JA1ABC");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].dxcc, "JA");
    EXPECT_EQ(saved[0].adif, 339);
    EXPECT_EQ(w.textCallsign->text(), "K2ABC");
    EXPECT_TRUE(logbook::LogModel(path).getAllQSOsWith("K2ABC").isEmpty());
}
