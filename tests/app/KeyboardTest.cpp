// Modes typed as keyboards send them: with Shift, with Caps Lock, in lower
// case and through an input method, 20 ms a key, into the program's own
// windows (logging window, contest entry, the edit windows). A mode that completes
// from its first letter hands the focus on, and no letter of it may land in
// the sent report or any other field.
#include <gtest/gtest.h>

#include "AppFakes.h"
#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/Documents.h"
#include "app/LogTableModel.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WinMain_Controller.h"
#include "contest/framework/NullContest.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "logbook/LogModel.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "prefs/ui/WinPrefs_Controller.h"
#include "qsoedit/ui/EditQSO_WinController.h"
#include "qsoedit/ui/WinEditMultiQso_WinController.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk;
using app::WinMain_Controller;

namespace {

enum class Typing { Shift, CapsLock, Lower, InputMethod };

const char *typingName(Typing t)
{
    switch (t) {
    case Typing::Shift: return "Shift";
    case Typing::CapsLock: return "Caps Lock";
    case Typing::Lower: return "lower case";
    case Typing::InputMethod: return "input method";
    }
    return "";
}

constexpr int kKeyGap = 20;  // ms between keys, a fast typist

// The keys go to the focused window, which hands them to its focus widget
// as the window system's keys are.
void typeAs(const QString &word, Typing how)
{
    QWidget *const toFocus = nullptr;
    if (how == Typing::CapsLock)
        QTest::keyClick(toFocus, Qt::Key_CapsLock, Qt::NoModifier, kKeyGap);
    for (QChar c : word) {
        const char upper = c.toUpper().toLatin1();
        switch (how) {
        case Typing::Shift: QTest::keyClick(toFocus, upper, Qt::ShiftModifier, kKeyGap); break;
        case Typing::CapsLock: QTest::keyClick(toFocus, upper, Qt::NoModifier, kKeyGap); break;
        case Typing::Lower: QTest::keyClick(toFocus, c.toLower().toLatin1(), Qt::NoModifier, kKeyGap); break;
        case Typing::InputMethod: {
            QTest::qWait(kKeyGap);
            QInputMethodEvent commit;
            commit.setCommitString(QString(QChar::fromLatin1(upper)));
            QCoreApplication::sendEvent(QApplication::focusWidget(), &commit);
            break;
        }
        }
    }
    if (how == Typing::CapsLock)
        QTest::keyClick(toFocus, Qt::Key_CapsLock, Qt::NoModifier, kKeyGap);
    QTest::qWait(kKeyGap);
}

const struct {
    const char *word, *report;
} kModes[] = {{"CW", "599"}, {"SSB", "59"}, {"RTTY", "599"}};
const Typing kTypings[] = {Typing::Shift, Typing::CapsLock, Typing::Lower, Typing::InputMethod};

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::clearDefaults();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("keys.tavl");
        QString error;
        ASSERT_TRUE(app::createLogbookFromTemplate(path, &error)) << error.toStdString();
        logbook::LogModel log(path);
        log.updatePrefs("mylocator", "PM95VQ");
        log.updatePrefs("DxUpdate_2020_1", "Okay");
        logbook::QsoList qsos{test::loggedQso("JA2BBB", QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC), "20m",
                                              "CW", 14025.0),
                              test::loggedQso("VK2ZZZ", QDateTime(QDate(2024, 5, 1), QTime(12, 5), Qt::UTC), "20m",
                                              "CW", 14026.0)};
        qsos[0].rsttx = "579";
        qsos[1].rsttx = "579";
        ASSERT_EQ(log.saveAllQSOsToLog(qsos, false), 2);
    }
    void TearDown() override
    {
        delegate.reset();
        logbook::LogModel::readQueue().waitForDone();
        test::clearDefaults();
    }
    WinMain_Controller &launch()
    {
        return test::launchLoggingWindow(delegate, path, [](WinMain_Controller &w) {
            w.askYes = [](const QString &, const QString &) { return true; };
            w.showAlert = [](const QString &, const QString &) {};
            w.confirmRealTimeQsl = [] { return true; };
        });
    }

    // The program on the logbook, with a stand-in for the General Contest module.
    void startWithGeneralContest()
    {
        contest::ModuleRegistry::shared().registerClass(
            QStringLiteral("Contest_General"),
            [](const contest::ModuleContext &, QStringList *) { return std::make_shared<contest::NullContest>(); });
        launch();
    }

    // A contest log (General Contest unless named) of JA1TKV made and opened in the program's contest
    // window, which is ready to save.
    void openContestLog(const char *name, contest::C_WInMain_Controller *&cw,
                        const QString &contestName = QStringLiteral("General Contest"))
    {
        const QString log = dir.filePath(QString::fromLatin1(name));
        // As the New Contest dialog makes it.
        contest::NewContestForm form;
        form.contest = contestName;
        form.call = QStringLiteral("JA1TKV");
        form.entityTitle = QStringLiteral("JA");
        form.dxccAdif = 339;
        form.continentIndex = 2;
        form.cqTitle = QStringLiteral("25");
        form.ituTitle = QStringLiteral("45");
        form.locator = QStringLiteral("PM95VQ");
        ASSERT_TRUE(contest::createNewContestLogFile(platform::UserDefaults::standard(), log, form.contest,
                                                     contest::newContestRows(form, {}))
                        .created);
        delegate->mainWindow()->menuAction("menuContestWindow")->trigger();
        cw = qobject_cast<contest::C_WInMain_Controller *>(delegate->window("win_C_Main"));
        ASSERT_NE(cw, nullptr);
        ASSERT_TRUE(delegate->openFile(log));
        ASSERT_TRUE(test::waitUntil([&] { return cw->buttonSaveQso->isEnabled(); }));
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<app::AppDelegate> delegate;
};

TEST_F(Keyboard, ATypedModeLeavesTheLoggingWindowsSentReport)
{
    WinMain_Controller &w = launch();
    test::typeInto(w.textCallsign, "JA8CCC");
    test::typeInto(w.textFrequency, "14025");
    emit w.textFrequency->editingFinished();
    QLineEdit *mode = w.comboMode->lineEdit();
    for (Typing how : kTypings)
        for (const auto &m : kModes) {
            SCOPED_TRACE(std::string(m.word) + " typed with " + typingName(how));
            mode->setFocus();
            mode->selectAll();
            ASSERT_TRUE(test::waitUntil([&] { return mode->hasFocus(); }));
            typeAs(m.word, how);
            EXPECT_EQ(w.comboMode->currentText(), m.word);
            EXPECT_EQ(w.textRstTx->text(), m.report);
            EXPECT_EQ(w.textCallsign->text(), "JA8CCC");
            // An input method's letters after the first stay in the mode field.
            if (how != Typing::InputMethod) {
                EXPECT_TRUE(w.textRstTx->hasFocus());
            }
        }
    // After the mode the report typed on is the report's.
    mode->setFocus();
    mode->selectAll();
    ASSERT_TRUE(test::waitUntil([&] { return mode->hasFocus(); }));
    typeAs("C57", Typing::Shift);
    EXPECT_EQ(w.comboMode->currentText(), "CW");
    EXPECT_EQ(w.textRstTx->text(), "57");
}

// The mode fields of the edit windows (one QSO, several), reached as an
// operator does: a click into the field, its text selected by keys.
TEST_F(Keyboard, ATypedModeLeavesTheEditWindowsSentReport)
{
    WinMain_Controller &w = launch();
    ASSERT_TRUE(test::waitUntil([&] { return w.tableLog->model() && w.tableLog->model()->rowCount() == 2; }));
    for (bool several : {false, true}) {
        SCOPED_TRACE(several ? "multi-QSO edit" : "QSO edit");
        // The table may be read again after the start; the selection is made on the rows it shows.
        ASSERT_TRUE(test::waitUntil([&] {
            QItemSelectionModel *rows = w.tableLog->selectionModel();
            rows->clearSelection();
            for (int r = 0; r < (several ? 2 : 1); ++r)
                rows->select(w.tableLog->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            w.menuQsoEdit();
            return w.editWindow() != nullptr;
        }));
        QPointer<QDialog> edit = w.editWindow();
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(several, dynamic_cast<qsoedit::WinEditMultiQso_WinController *>(edit.data()) != nullptr);
        edit->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
        QApplication::setActiveWindow(edit);
        ASSERT_TRUE(QTest::qWaitForWindowActive(edit));
        QComboBox *modeBox = nullptr;
        for (QComboBox *c : edit->findChildren<QComboBox *>())
            if (c->isEditable() && c->findText("RTTY") >= 0 && !modeBox)
                modeBox = c;
        ASSERT_NE(modeBox, nullptr);
        QLineEdit *mode = modeBox->lineEdit();
        QLineEdit *sent = nullptr;
        QList<QLineEdit *> others;
        for (QLineEdit *e : edit->findChildren<QLineEdit *>()) {
            if (e == mode || qobject_cast<QComboBox *>(e->parentWidget()))
                continue;
            others << e;
        }
        // Sent is the field the window hands the focus to once a mode is chosen.
        mode->setFocus();
        modeBox->setCurrentText("CW");
        emit modeBox->activated(modeBox->currentIndex());
        sent = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(sent, nullptr);
        ASSERT_TRUE(others.contains(sent));
        // The received report follows Sent in the window's tab order.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Tab);
        QLineEdit *rcvd = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(others.contains(rcvd));
        QHash<QLineEdit *, QString> before;
        // Lower case is left out: these lists take "cw" as typed.
        for (Typing how : {Typing::Shift, Typing::CapsLock, Typing::InputMethod})
            for (const auto &m : kModes) {
                SCOPED_TRACE(std::string(m.word) + " typed with " + typingName(how));
                QTest::mouseClick(mode, Qt::LeftButton, {}, mode->rect().center());
                ASSERT_TRUE(test::waitUntil([&] { return mode->hasFocus(); }));
                QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_A, Qt::ControlModifier);
                for (QLineEdit *e : others)
                    before[e] = e->text();
                typeAs(m.word, how);
                EXPECT_EQ(modeBox->currentText(), m.word);
                EXPECT_TRUE(mode->hasFocus());
                // The reports (Sent and the received one after it) take the mode's
                // own or keep theirs; no letter of the mode lands anywhere.
                for (QLineEdit *e : others)
                    if (e->text() != before[e]) {
                        EXPECT_EQ(e->text(), m.report) << e->accessibleName().toStdString();
                        EXPECT_TRUE(e == sent || e == rcvd) << e->accessibleName().toStdString();
                    }
                // Tab goes on to Sent, and what is typed there is the report's.
                QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Tab);
                EXPECT_EQ(QApplication::focusWidget(), sent);
                QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(static_cast<QWidget *>(nullptr), "57", Qt::NoModifier, kKeyGap);
                EXPECT_EQ(sent->text(), "57");
                EXPECT_EQ(modeBox->currentText(), m.word);
            }
        edit->reject();
        ASSERT_TRUE(test::waitUntil([&] { return !edit; }));
    }
}

TEST_F(Keyboard, AModeChosenByKeysInTheContestEntrySetsItsReport)
{
    startWithGeneralContest();
    contest::C_WInMain_Controller *cw = nullptr;
    ASSERT_NO_FATAL_FAILURE(openContestLog("keys.vexl", cw));
    cw->show();
    cw->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cw));
    test::typeInto(cw->textCallsign, "JA8CCC");
    for (Typing how : {Typing::Shift, Typing::CapsLock, Typing::Lower})
        for (const auto &m : kModes) {
            SCOPED_TRACE(std::string(m.word) + " typed with " + typingName(how));
            // Another mode first, so that each word is a change.
            cw->popMode->setCurrentText(QString(m.word) == "SSB" ? "CW" : "SSB");
            cw->popMode->setFocus();
            ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == cw->popMode; }));
            // A closed list chooses by the letters typed within a moment.
            typeAs(m.word, how);
            EXPECT_EQ(cw->popMode->currentText(), m.word);
            EXPECT_EQ(cw->textRstTx->text(), m.report);
            EXPECT_EQ(cw->textCallsign->text(), "JA8CCC");
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
        }
    test::endContestProgram(delegate);
}

// The window the keys reach, active, or none when it does not come up.
QWidget *activate(QWidget *window)
{
    if (!window)
        return nullptr;
    window->show();
    window->raise();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    // The offscreen screen hands the focus on only when asked.
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

// The window a contest window's menu item (by name, else by title) brings
// up, opened as the program does: its menu validated, then the item triggered.
QWidget *openFromMenu(contest::C_WInMain_Controller *cw, const QString &item)
{
    QAction *action = cw->findChild<QAction *>(item);
    for (QAction *a : cw->findChildren<QAction *>())
        if (!action && a->text() == item)
            action = a;
    if (!action)
        return nullptr;
    for (QMenu *menu : cw->findChildren<QMenu *>())
        if (menu->actions().contains(action))
            emit menu->aboutToShow();
    if (!action->isEnabled())
        return nullptr;
    QWidgetList shownBefore;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible())
            shownBefore << t;
    action->trigger();
    QCoreApplication::processEvents();
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible() && !shownBefore.contains(t) && t != cw && t->windowType() != Qt::Popup)
            return t;
    return nullptr;
}

struct ToolWindow {
    const char *item;
    bool escape;  // also closed by Escape, not only by Ctrl+W
};

// Each window opened from its item and closed by each of its keys; the
// contest window stays.
void closeEachByKeys(contest::C_WInMain_Controller *cw, std::initializer_list<ToolWindow> items)
{
    for (const auto &[item, withEscape] : items)
        for (bool escape : {true, false}) {
            if (escape && !withEscape)
                continue;
            SCOPED_TRACE(std::string(item) + (escape ? ", Escape" : ", Ctrl+W"));
            QPointer<QWidget> tool = openFromMenu(cw, item);
            ASSERT_NE(tool, nullptr);
            ASSERT_EQ(activate(tool), tool);
            QTest::keyClick(static_cast<QWidget *>(nullptr), escape ? Qt::Key_Escape : Qt::Key_W,
                            escape ? Qt::NoModifier : Qt::ControlModifier);
            EXPECT_TRUE(test::waitUntil([&] { return !tool || !tool->isVisible(); }))
                << (tool ? tool->objectName().toStdString() : "") << " focus "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
            EXPECT_TRUE(cw->isVisible());
        }
}

TEST_F(Keyboard, EscapeAndCtrlWCloseThePreferencesAndTheContestsToolWindows)
{
    startWithGeneralContest();
    test::quietPrefsWindow();
    // The Preferences, from their menu item, once for each key.
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Preferences, Escape" : "Preferences, Ctrl+W");
        delegate->performMenuAction("menuApplicatiomPreferences", 0);
        QPointer<QWidget> prefs = delegate->window("winPrefsController");
        ASSERT_NE(prefs, nullptr);
        ASSERT_EQ(activate(prefs), prefs);
        QTest::keyClick(static_cast<QWidget *>(nullptr), escape ? Qt::Key_Escape : Qt::Key_W,
                        escape ? Qt::NoModifier : Qt::ControlModifier);
        EXPECT_TRUE(test::waitUntil([&] { return !prefs || !prefs->isVisible(); }));
    }

    contest::C_WInMain_Controller *cw = nullptr;
    ASSERT_NO_FATAL_FAILURE(openContestLog("tools.vexl", cw));
    // The RTTY and side panels' Escape is the entry's (it stops sending):
    // Ctrl+W only.
    closeEachByKeys(cw, {{"menuContestDxccs", true},
                         {"menuContestConts", true},
                         {"menuContestCalls", true},
                         {"menuContestCallCheck", true},
                         {"menuContestRtty", false},
                         {"menuContestSidePanel", false}});
    test::endContestProgram(delegate);
}

// The windows a real module brings: CQ WW 160m has multipliers and their
// full list; the maps, spots, WSJT-X panel and score boards open for any.
TEST_F(Keyboard, EscapeAndCtrlWCloseTheWindowsOfARealContestModule)
{
    // The program's own modules, as its entry installs them.
    app::installAreaServices();
    launch();
    contest::C_WInMain_Controller *cw = nullptr;
    ASSERT_NO_FATAL_FAILURE(openContestLog("cqww160.vexl", cw, QStringLiteral("CQ WW DX 160m")));
    // Escape in the Grid Map, the DX Spots window and the WSJT-X panel (a
    // panel of the contest window) stops sending, as in the entry: Ctrl+W only.
    closeEachByKeys(cw, {{"menuContestMulti1", true},
                         {"menuContestShowAllMultis", true},
                         {"menuContestWinGrids", false},
                         {"menuContestBandMap", true},
                         {"menuContestShowDxSpots", false},
                         {"WSJT-X", false},
                         {"menuWindowScoreBoard", true},
                         {"menuWindowScoreBoard2", true}});
    test::endContestProgram(delegate);
}

} // namespace
