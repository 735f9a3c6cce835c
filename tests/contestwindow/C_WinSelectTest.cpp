// The new-contest dialog driven as an operator would: lists at opening,
// the call look-up, the exchange layout, the position button, the save
// checks, and a new log made, written and opened.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <utility>

#include "contest/framework/WindowState.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestLoader.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ui/C_WinSelect.h"
#include "contestwindow/ui/ContestQuestionAlerts.h"
#include "logbook/LogbookTestSupport.h"
#include "support/TestSupport.h"
#include "platform/UserDefaults.h"

using namespace tvk;
using namespace tvk::contest;

class FakeContestSelectLocation : public platform::LocationService {
public:
    enum Mode { Fix, Disabled, Denied, Fail };
    Mode mode = Fix;
    int starts = 0;
    int stops = 0;
    void start() override
    {
        ++starts;
        switch (mode) {
        // The fix is chosen so that both results can be worked out: the accuracy 24.6 is shown
        // rounded as 25 m, and 52.52 N 13.40 E lies in JO62QM.
        case Fix: emit locationUpdated({52.52, 13.40, 24.6}); break;
        case Disabled: emit failed(Failure::Disabled, {}); break;
        case Denied: emit failed(Failure::NotAuthorized, {}); break;
        case Fail: emit failed(Failure::NoPosition, {}); break;
        }
    }
    void stop() override { ++stops; }
};

namespace {

// Answers Yes to every Yes/No question and records what was asked.
class YesToAllAsker : public QuestionAsker {
public:
    // The list is borrowed, not owned. It belongs to the fixture, so what was asked can still be
    // read after the dialog has dropped its asker.
    explicit YesToAllAsker(QStringList *asked) : m_asked(asked) {}
    bool askYesNo(const QString &message) override
    {
        *m_asked << message;
        return true;
    }
    std::optional<QString> askList(const QString &message, const QString &, bool) override
    {
        *m_asked << message;
        return QStringLiteral("w5abc");
    }
    int askChoice(const QString &message, const QString &, const QStringList &) override
    {
        *m_asked << message;
        // The answer is an index into the choices, so 0 picks the first one.
        return 0;
    }

private:
    QStringList *m_asked;
};

// Opens the finished log through a model of its own and returns the rows in the order they were
// inserted, so a test can compare order as well as content. A query that fails gives an empty
// list. That looks the same as a log without rows, so a check for an absent row needs a check for
// a present one beside it.
SettingsRows storedPrefs(const QString &path)
{
    C_LogModel log(path);
    SettingsRows out;
    const auto rows = log.query(QStringLiteral("SELECT entry, value FROM prefs ORDER BY rowid"));
    if (rows)
        for (const QVariantList &r : *rows)
            out << qMakePair(r.value(0).toString(), r.value(1).toString());
    return out;
}

// Tells a row that was stored empty from one that was never written: the first gives an empty
// string, the second "<absent>".
QString prefValue(const SettingsRows &rows, const char *name)
{
    for (const auto &[k, v] : rows)
        if (k == QLatin1String(name))
            return v;
    return QStringLiteral("<absent>");
}

} // namespace

// Runs the dialog against replaced services. The dialog reaches its clock, beep, alerts,
// questions, save panel and position through ContestSelectServices::shared(), and the fixture
// fills these with lambdas that count or record into its own members. The settings are the real
// standard ones, so the keys involved are cleared before and after a test.
class ContestSelectWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString &key : {kLastContestCallKey, kLastContestLocatorKey, kContestLogFileKey, kContestRecentFilesKey})
            defaults().removeObject(key);
        auto &s = ContestSelectServices::shared();
        // Start from default services, so that a hook set or nulled by a single test cannot reach
        // the next one.
        s = ContestSelectServices();
        // The clock is read through the fixture, so a test can change now and the next dialog sees
        // the new date.
        s.now = [this] { return now; };
        s.beep = [this] { ++beeps; };
        s.showAlert = [this](QWidget *, const Alert &a) { alerts << a; };
        s.makeAsker = [this](QWidget *) { return std::make_unique<YesToAllAsker>(&asked); };
        // Two ways to answer the panel. With answerPanelAtOnce the callback runs before this
        // returns, so one press of Save completes the whole save. Otherwise the test calls
        // pendingPanel later and can change the dialog in between. An empty path means the panel
        // was cancelled.
        s.chooseSavePath = [this](QWidget *, std::function<void(const QString &)> done) {
            ++panels;
            pendingPanel = done;
            if (answerPanelAtOnce)
                done(panelAnswer);
        };
        s.contestLogCreated = [this] { ++created; };
        s.makeLocationService = [this] {
            auto f = std::make_unique<FakeContestSelectLocation>();
            f->mode = locationMode;
            // A borrowed pointer: ownership goes out with the returned unique_ptr, so location may
            // be used only while the service lives.
            location = f.get();
            return f;
        };
    }
    void TearDown() override
    {
        // The dialog has to go before the services are put back and before the fixture's members
        // die. As w is declared ahead of alerts, asked and notes, it would otherwise be destroyed
        // after them, with hooks and recorder already gone.
        w.reset();
        ContestSelectServices::shared() = ContestSelectServices();
        for (const QString &key : {kLastContestCallKey, kLastContestLocatorKey, kContestLogFileKey, kContestRecentFilesKey})
            defaults().removeObject(key);
    }
    static platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }

    // Makes and shows a new dialog and keeps it in w. The previous dialog is destroyed by the
    // assignment, after the new one is constructed, so references from an earlier open() are dead
    // afterwards. Tests that must not have both alive for a moment call w.reset() first.
    C_WinSelect &open()
    {
        w = std::make_unique<C_WinSelect>();
        w->show();
        return *w;
    }
    // Picks an entry as a user does. setCurrentIndex() alone does not send activated(), which Qt
    // keeps for user choices, so it is emitted by hand. The match is exact and case-sensitive. A
    // missing title fails here, but the assertion leaves just this helper and the test carries on.
    static void choose(QComboBox *pop, const QString &title)
    {
        const int i = pop->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(i, 0) << title.toStdString();
        pop->setCurrentIndex(i);
        emit pop->activated(i);
    }
    // Replaces the content with real key presses, so that the field's own input rules apply, which
    // setText() would go round. An empty text leaves the field cleared.
    static void typeInto(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        field->del();
        QTest::keyClicks(field, text);
    }
    // Writes a picture only if the environment variable names a folder; in a normal run it does
    // nothing.
    void screenshot(const QString &name)
    {
        const QByteArray dir = qgetenv("TAVRIKON_SCREENSHOT_DIR");
        if (!dir.isEmpty() && w)
            w->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }

    // A fixed day in local time, after the 2024 change of the contest list, so the counts do not
    // depend on when the tests run.
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::LocalTime);
    std::unique_ptr<C_WinSelect> w;
    int beeps = 0;
    int panels = 0;
    int created = 0;
    bool answerPanelAtOnce = true;
    QString panelAnswer;
    std::function<void(const QString &)> pendingPanel;
    QList<Alert> alerts;
    QStringList asked;
    FakeContestSelectLocation::Mode locationMode = FakeContestSelectLocation::Fix;
    FakeContestSelectLocation *location = nullptr;
    QTemporaryDir dir;
    // Records these two notifications in the order they are sent. A completed save gives both, a
    // cancelled dialog just WindowClosed.
    test::NotificationRecorder notes{{QStringLiteral("NewContestSelected"), QStringLiteral("WindowClosed")}};
};


TEST_F(ContestSelectWindow, OpensWithTheListsAndNothingSelected)
{
    C_WinSelect &d = open();
    // "Dx-Pedition", separator, "General Contest", separator, 212 contests.
    EXPECT_EQ(d.popContest->count(), 216);
    EXPECT_EQ(d.popContest->currentText(), QStringLiteral("Dx-Pedition"));
    EXPECT_EQ(d.popContest->itemText(2), QStringLiteral("General Contest"));
    EXPECT_TRUE(d.textExchangeToSend->isHidden());
    EXPECT_TRUE(d.labelExchangeToSend->isHidden());
    EXPECT_TRUE(d.checkAddSerial->isHidden());
    // Index -1 means no choice was made. The entity, zone and continent pop-ups start so, while
    // the contest list starts on its first entry.
    EXPECT_EQ(d.popMyDxcc->currentIndex(), -1);
    // These five stand ahead of the rest of the entity list, so their order is part of the check.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(d.popMyDxcc->itemText(i), (QStringList{"4U1/V", "GM/S", "JW/B", "IG9", "IT9"}).at(i));
    EXPECT_GT(d.popMyDxcc->count(), 300);
    EXPECT_NE(d.popMyDxcc->findText(QStringLiteral("DL")), -1);
    EXPECT_EQ(d.popMyCq->count(), 40);
    EXPECT_EQ(d.popMyItu->count(), 80);
    EXPECT_EQ(d.popMyContinent->itemText(0), QStringLiteral("Eu"));
    EXPECT_EQ(d.popMyContinent->count(), 7);
    EXPECT_EQ(d.popMyCq->currentIndex(), -1);
    EXPECT_EQ(d.popMyContinent->currentIndex(), -1);
    EXPECT_TRUE(d.textCallsign->text().isEmpty());
    screenshot(QStringLiteral("new-contest-empty"));

    // Before the change of 2024 the side entries stand in the list.
    w.reset();
    // Moving the clock is enough, as the list is built anew for the next dialog. It then holds two
    // entries more, 218 instead of 216.
    now = QDateTime(QDate(2023, 12, 1), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(open().popContest->count(), 218);
}

TEST_F(ContestSelectWindow, TheLastStationComesBackAndTheCallIsLookedUp)
{
    // The settings must be written before open(), because the dialog fills its fields while it
    // opens. The call then goes through the same look-up as a typed one: DL1ABC gives DL, zones 14
    // and 28, Eu and number 230.
    defaults().setString(kLastContestCallKey, QStringLiteral("DL1ABC"));
    defaults().setString(kLastContestLocatorKey, QStringLiteral("JO62QM"));
    C_WinSelect &d = open();
    EXPECT_EQ(d.textCallsign->text(), QStringLiteral("DL1ABC"));
    EXPECT_EQ(d.textLocator->text(), QStringLiteral("JO62QM"));
    EXPECT_EQ(d.popMyDxcc->currentText(), QStringLiteral("DL"));
    EXPECT_EQ(d.popMyCq->currentText(), QStringLiteral("14"));
    EXPECT_EQ(d.popMyItu->currentText(), QStringLiteral("28"));
    EXPECT_EQ(d.popMyContinent->currentText(), QStringLiteral("Eu"));
    EXPECT_EQ(d.dxccAdif(), 230);

    // Typed: lower case becomes upper case, other characters are refused;
    // an unknown call leaves the pop-ups as they were.
    typeInto(d.textCallsign, QStringLiteral("w1 aw"));
    EXPECT_EQ(d.textCallsign->text(), QStringLiteral("W1AW"));
    EXPECT_EQ(d.popMyDxcc->currentText(), QStringLiteral("K"));
    typeInto(d.textCallsign, QStringLiteral("??"));
    // The number and the pop-up part ways here. dxccAdif() drops to 0 when the look-up finds
    // nothing, while the pop-up still shows K from W1AW. So the number cannot be taken from the
    // pop-up.
    EXPECT_EQ(d.dxccAdif(), 0);
    EXPECT_EQ(d.popMyDxcc->currentText(), QStringLiteral("K"));
}

TEST_F(ContestSelectWindow, TheFirstContestProposesTheStationOfTheOpenLogbook)
{
    // The program reads the logbook's station off the main thread: it comes
    // after the window is up.
    ContestSelectServices::StationDone answer;
    // Keeps the callback instead of calling it, so the test decides when the logbook's station
    // arrives and can type something first.
    ContestSelectServices::shared().openLogbookStation = [&answer](QObject *, ContestSelectServices::StationDone done) {
        answer = std::move(done);
    };
    struct Case {
        const char *what;
        QString typed;  // into the call field before the answer
        QString call;
        qint64 adif;
    };
    // Call and locator are filled separately. In the second case the typed W1AW stays, with 291 as
    // its number, but the locator was still empty and takes JO62QM from the logbook. In the first
    // case dl2xyz is raised to DL2XYZ and looked up as 230.
    for (const Case &c : {Case{"nothing typed meanwhile", QString(), QStringLiteral("DL2XYZ"), 230},
                          Case{"a call typed first", QStringLiteral("W1AW"), QStringLiteral("W1AW"), 291}}) {
        SCOPED_TRACE(c.what);
        // Cleared so that the assertion after open() proves this dialog asked for the station, not
        // the one before.
        answer = nullptr;
        C_WinSelect &d = open();
        ASSERT_TRUE(answer);
        EXPECT_TRUE(d.textCallsign->text().isEmpty());
        if (!c.typed.isEmpty())
            typeInto(d.textCallsign, c.typed);
        answer(QStringLiteral("dl2xyz"), QStringLiteral("jo62qm"));
        EXPECT_EQ(d.textCallsign->text(), c.call);
        EXPECT_EQ(d.textLocator->text(), QStringLiteral("JO62QM"));
        EXPECT_EQ(d.dxccAdif(), c.adif);
    }
    // Once a contest log was made, its station comes back instead, at once.
    answer = nullptr;
    defaults().setString(kLastContestCallKey, QStringLiteral("DL1ABC"));
    defaults().setString(kLastContestLocatorKey, QStringLiteral("JN58"));
    C_WinSelect &d = open();
    // Still empty: with a last contest station in the settings the logbook is not asked at all.
    EXPECT_FALSE(answer);
    EXPECT_EQ(d.textCallsign->text(), QStringLiteral("DL1ABC"));
    EXPECT_EQ(d.textLocator->text(), QStringLiteral("JN58"));
}

TEST_F(ContestSelectWindow, TheExchangeFieldFollowsContestAndEntity)
{
    C_WinSelect &d = open();
    choose(d.popContest, QStringLiteral("General Contest"));
    EXPECT_FALSE(d.checkAddSerial->isHidden());
    EXPECT_FALSE(d.textExchangeToSend->isHidden());
    choose(d.popContest, QStringLiteral("Texas QSO Party"));
    EXPECT_TRUE(d.checkAddSerial->isHidden());
    EXPECT_EQ(d.textExchangeToSend->placeholderText(), QStringLiteral("County, State or dxcc"));
    typeInto(d.textExchangeToSend, QStringLiteral("DALLAS"));
    choose(d.popContest, QStringLiteral("CQ WPX CW/SSB"));
    EXPECT_TRUE(d.textExchangeToSend->isHidden());
    // Hiding the field does not clear it. The text stays for a return to a contest that uses it,
    // so the save must not take the text of a hidden field.
    EXPECT_EQ(d.textExchangeToSend->text(), QStringLiteral("DALLAS"));

    // For this contest the layout depends on the entity as well: hidden with none chosen, shown
    // with the DOK hint for DL, hidden again for OE with the hint removed. Both pop-ups therefore
    // have to trigger the layout.
    choose(d.popContest, QStringLiteral("WAG"));
    EXPECT_TRUE(d.textExchangeToSend->isHidden());
    choose(d.popMyDxcc, QStringLiteral("DL"));
    EXPECT_FALSE(d.textExchangeToSend->isHidden());
    EXPECT_EQ(d.textExchangeToSend->placeholderText(), QStringLiteral("DOK or 'NM'"));
    choose(d.popMyDxcc, QStringLiteral("OE"));
    EXPECT_TRUE(d.textExchangeToSend->isHidden());
    EXPECT_TRUE(d.textExchangeToSend->placeholderText().isEmpty());

    // The call look-up lays the field out again.
    choose(d.popContest, QStringLiteral("UBA ON Contest"));
    // Here the entity comes from the typed call, not from a choice in the pop-up, so the look-up
    // has to trigger the layout itself.
    typeInto(d.textCallsign, QStringLiteral("ON4ABC"));
    EXPECT_FALSE(d.textExchangeToSend->isHidden());
    screenshot(QStringLiteral("new-contest-uba"));
}

TEST_F(ContestSelectWindow, ThePositionButton)
{
    C_WinSelect &d = open();
    d.buttomGetLocationPushed();
    EXPECT_EQ(d.labelLocationError->text(), QStringLiteral("+/- 25 m"));
    EXPECT_EQ(d.textLocator->text(), QStringLiteral("JO62QM"));
    EXPECT_FALSE(d.buttomGetLocation->isEnabled());  // until the 5 s are over
    // The wait runs the event loop that the dialog's timer needs, and its limit of 7 s leaves room
    // beyond the 5 s. It ends as soon as the button is back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.buttomGetLocation->isEnabled(); }, 7000));
    EXPECT_GE(location->stops, 1);

    struct Case {
        FakeContestSelectLocation::Mode mode;
        const char *text;
        bool buttonBack;
    };
    // A refusal by the service gives the button back at once, since there is nothing to wait for.
    // A missing position leaves it disabled right after the press.
    for (const Case &c : {Case{FakeContestSelectLocation::Disabled, "Location service is disabled", true},
                          Case{FakeContestSelectLocation::Denied, "Missing authorization", true},
                          Case{FakeContestSelectLocation::Fail, "Can't get position", false}}) {
        w.reset();
        // The mode is copied into the fake when the dialog asks for a service, so it has to be set
        // before the button is pressed.
        locationMode = c.mode;
        C_WinSelect &again = open();
        again.buttomGetLocationPushed();
        EXPECT_EQ(again.labelLocationError->text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(again.labelLocationError->styleSheet().contains(QStringLiteral("red")));
        EXPECT_EQ(again.buttomGetLocation->isEnabled(), c.buttonBack) << c.text;
    }

    // No location service at all.
    w.reset();
    // An empty hook stands for a platform without positioning. The dialog must check for it before
    // calling, and it reports the same text as for a disabled service.
    ContestSelectServices::shared().makeLocationService = nullptr;
    C_WinSelect &none = open();
    none.buttomGetLocationPushed();
    EXPECT_EQ(none.labelLocationError->text(), QStringLiteral("Location service is disabled"));
    EXPECT_TRUE(none.buttomGetLocation->isEnabled());
}

TEST_F(ContestSelectWindow, SaveRefusesAShortCallAndABadLocator)
{
    C_WinSelect &d = open();
    d.activateWindow();
    typeInto(d.textCallsign, QStringLiteral("DL"));
    typeInto(d.textLocator, QStringLiteral("JO62QM"));
    // The locator is valid here, so the refusal comes from the call alone: two characters are too
    // few, the three of DL1 are enough. A refused save opens no panel and leaves the last station
    // in the settings untouched.
    d.buttonSavePushed();
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(d.textCallsign->styleSheet().isEmpty());
    EXPECT_EQ(panels, 0);
    EXPECT_TRUE(defaults().stringForKey(kLastContestCallKey).isEmpty());
    typeInto(d.textCallsign, QStringLiteral("DL1"));
    // Typing in the field takes the mark away again, without another press of Save.
    EXPECT_TRUE(d.textCallsign->styleSheet().isEmpty());

    // Refused are an empty locator, one of eight characters and one of three. With the beep for
    // the short call that makes 1 + 3 = 4.
    for (const char *locator : {"", "JO62QM12", "JO6"}) {
        typeInto(d.textLocator, QString::fromUtf8(locator));
        d.buttonSavePushed();
        EXPECT_FALSE(d.textLocator->styleSheet().isEmpty()) << locator;
    }
    EXPECT_EQ(beeps, 4);
    EXPECT_EQ(panels, 0);
    // Leaving an invalid locator marks it; an empty one is not marked there.
    typeInto(d.textLocator, QStringLiteral("XX99"));
    // Emitted by hand to stand for leaving the field, so the check does not depend on which window
    // has the focus.
    emit d.textLocator->editingFinished();
    EXPECT_FALSE(d.textLocator->styleSheet().isEmpty());
    typeInto(d.textLocator, QString());
    emit d.textLocator->editingFinished();
    EXPECT_TRUE(d.textLocator->styleSheet().isEmpty());
}

// A new user: no settings, CQ WPX, call and locator, save.
TEST_F(ContestSelectWindow, ANewLogIsMadeWrittenAndOpened)
{
    C_WinSelect &d = open();
    choose(d.popContest, QStringLiteral("CQ WPX CW/SSB"));
    typeInto(d.textCallsign, QStringLiteral("dl1abc"));
    typeInto(d.textLocator, QStringLiteral("jo62qm"));  // typed as people do
    EXPECT_EQ(d.textLocator->text(), QStringLiteral("JO62QM"));
    screenshot(QStringLiteral("new-contest-wpx"));
    panelAnswer = dir.filePath(QStringLiteral("wpx.vexl"));
    // The panel hook answers at once, so the log is written, announced and the dialog closed when
    // the click returns.
    QTest::mouseClick(d.buttonSave, Qt::LeftButton);

    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(asked.isEmpty());  // CQ WPX asks nothing
    // The order matters: the new contest is announced before the dialog reports that it closed.
    EXPECT_EQ(notes.seen, (QStringList{"NewContestSelected", "WindowClosed"}));
    EXPECT_EQ(created, 1);
    EXPECT_EQ(defaults().stringForKey(kContestLogFileKey), panelAnswer);
    EXPECT_EQ(defaults().stringForKey(kLastContestCallKey), QStringLiteral("DL1ABC"));
    EXPECT_EQ(defaults().stringForKey(kLastContestLocatorKey), QStringLiteral("JO62QM"));
    const SettingsRows rows = storedPrefs(panelAnswer);
    // The whole list is compared, so an extra, missing or moved row fails too. ExchangeToSend is
    // written even when there is nothing to send.
    const SettingsRows expected = {
        {"appname", "Tavrikon"}, {"C_DB_Version", "1"},   {"ContestName", "CQ WPX CW/SSB"},
        {"MyCallsign", "DL1ABC"}, {"MyDxccOrWae", "DL"},  {"MyDxccAdif", "230"},
        {"MyContinentX", "1"},   {"MyCqZone", "14"},      {"MyItuZone", "28"},
        {"MyLocator", "JO62QM"}, {"ExchangeToSend", ""}};
    EXPECT_EQ(rows, expected);

    // What the contest window makes of it on "NewContestSelected": the
    // store of the current log and the loader give the title and station.
    const ContestLoader loader(ModuleRegistry::shared(), ContestLoader::programContext(std::make_shared<WindowState>()));
    // The model is made without a path, yet the title begins with panelAnswer. This shows that the
    // save left the new file as the current log in the settings.
    const LoadedContest loaded = loader.load(std::make_shared<C_LogModel>(), C_QsoClass());
    EXPECT_EQ(loaded.title, panelAnswer + QStringLiteral(" - CQ WPX CW/SSB"));
    EXPECT_EQ(loaded.displayName, QStringLiteral("CQ WPX CW/SSB"));
    EXPECT_EQ(loaded.myCallsign, QStringLiteral("DL1ABC"));
    EXPECT_EQ(loaded.myLocator, QStringLiteral("JO62QM"));
}

TEST_F(ContestSelectWindow, QuestionsAndAHiddenLeftoverExchange)
{
    C_WinSelect &d = open();
    typeInto(d.textCallsign, QStringLiteral("K5ABC"));
    typeInto(d.textLocator, QStringLiteral("EM12"));
    choose(d.popContest, QStringLiteral("Texas QSO Party"));
    // The spaces on both sides must not reach the log; DALLAS is stored.
    typeInto(d.textExchangeToSend, QStringLiteral("  DALLAS  "));
    panelAnswer = dir.filePath(QStringLiteral("texas.vexl"));
    d.buttonSavePushed();
    EXPECT_EQ(asked, (QStringList{"Are you working from Texas?", "Are you a Rover or Mobile station?"}));
    SettingsRows rows = storedPrefs(panelAnswer);
    EXPECT_EQ(prefValue(rows, "ExchangeToSend"), QStringLiteral("DALLAS"));
    // Each Yes becomes a row with the value 1. AddSerial has no row, as this contest does not show
    // that check box.
    EXPECT_EQ(prefValue(rows, "TX-Station"), QStringLiteral("1"));
    EXPECT_EQ(prefValue(rows, "IsRoverStn"), QStringLiteral("1"));
    EXPECT_EQ(prefValue(rows, "AddSerial"), QStringLiteral("<absent>"));

    // The Texas text stays in the hidden field of the next contest, but is not stored.
    w.reset();
    asked.clear();
    C_WinSelect &next = open();
    choose(next.popContest, QStringLiteral("Texas QSO Party"));
    typeInto(next.textExchangeToSend, QStringLiteral("DALLAS"));
    choose(next.popContest, QStringLiteral("CQ WPX CW/SSB"));
    panelAnswer = dir.filePath(QStringLiteral("wpx.vexl"));
    next.buttonSavePushed();
    rows = storedPrefs(panelAnswer);
    EXPECT_EQ(prefValue(rows, "ContestName"), QStringLiteral("CQ WPX CW/SSB"));
    // The row must exist and be empty. Were it missing, prefValue() would give "<absent>" and the
    // check would fail.
    EXPECT_EQ(prefValue(rows, "ExchangeToSend"), QString());
}

TEST_F(ContestSelectWindow, ACancelledPanelWritesNothingButKeepsTheLastStationAndThePrefill)
{
    answerPanelAtOnce = false;
    C_WinSelect &d = open();
    typeInto(d.textCallsign, QStringLiteral("DL1ABC"));
    typeInto(d.textLocator, QStringLiteral("JO62QM"));
    choose(d.popContest, QStringLiteral("CQ WW DX Contest CW"));
    d.buttonSavePushed();
    // Save fills in the CQ zone of DL1ABC and stores the last station before it opens the panel.
    // Both therefore outlast a cancelled panel, while the log itself waits for a path.
    EXPECT_EQ(d.textExchangeToSend->text(), QStringLiteral("14"));
    EXPECT_EQ(defaults().stringForKey(kLastContestCallKey), QStringLiteral("DL1ABC"));
    ASSERT_TRUE(pendingPanel);
    pendingPanel(QString());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(notes.seen.isEmpty());
    EXPECT_TRUE(d.isVisible());

    // The second save uses its own panel; the prefilled zone is stored.
    d.buttonSavePushed();
    const QString path = dir.filePath(QStringLiteral("cqww.vexl"));
    // The second press has replaced pendingPanel, so this calls the new callback and not the
    // cancelled one.
    pendingPanel(path);
    EXPECT_EQ(prefValue(storedPrefs(path), "ExchangeToSend"), QStringLiteral("14"));
}

// The dialog stays usable while the panel is open: what it holds when the
// panel answers is stored, but only while it still passes the save checks.
TEST_F(ContestSelectWindow, FieldsChangedWhileThePanelIsOpenAreCheckedAgain)
{
    answerPanelAtOnce = false;
    C_WinSelect &d = open();
    typeInto(d.textCallsign, QStringLiteral("DL1ABC"));
    typeInto(d.textLocator, QStringLiteral("JO62QM"));
    struct Case {
        const char *call;
        const char *locator;
        // Names the field that must be marked, as a member pointer so that the table needs no
        // dialog. The stored case has to come last: it closes the dialog and sends notifications,
        // and the refused cases expect none.
        QLineEdit *C_WinSelect::*refused;  // nullptr: stored
    };
    const Case cases[] = {
        {"", "JO62QM", &C_WinSelect::textCallsign},
        {"DL", "JO62QM", &C_WinSelect::textCallsign},
        {"DL1ABC", "ZZ", &C_WinSelect::textLocator},
        {"DL1ABC", "", &C_WinSelect::textLocator},
        {"DL2XYZ", "JO31", nullptr},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.call) + "/" + c.locator);
        const int beepsBefore = beeps;
        d.buttonSavePushed();
        ASSERT_TRUE(pendingPanel);
        typeInto(d.textCallsign, QString::fromUtf8(c.call));
        typeInto(d.textLocator, QString::fromUtf8(c.locator));
        // A new name for each case, so a file found there cannot come from an earlier one.
        const QString path = dir.filePath(QStringLiteral("changed%1.vexl").arg(++n));
        // Empties pendingPanel before calling it, so the assertion in the next round proves that a
        // new panel was asked for.
        std::exchange(pendingPanel, nullptr)(path);
        if (c.refused) {
            EXPECT_EQ(beeps, beepsBefore + 1);
            EXPECT_FALSE((d.*c.refused)->styleSheet().isEmpty());
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_TRUE(notes.seen.isEmpty());
            EXPECT_TRUE(d.isVisible());
            // Put valid values back, or the next press would be refused at once and open no panel.
            typeInto(d.textCallsign, QStringLiteral("DL1ABC"));
            typeInto(d.textLocator, QStringLiteral("JO62QM"));
        } else {
            EXPECT_EQ(beeps, beepsBefore);
            const SettingsRows rows = storedPrefs(path);
            EXPECT_EQ(prefValue(rows, "MyCallsign"), QStringLiteral("DL2XYZ"));
            EXPECT_EQ(prefValue(rows, "MyLocator"), QStringLiteral("JO31"));
            EXPECT_EQ(created, 1);
        }
    }
}

// The answers belong to the contest they were asked for: another contest
// chosen while the panel is open is asked its own questions before its log
// is made, and none of the first one's rows reach it.
TEST_F(ContestSelectWindow, AContestChosenWhileThePanelIsOpenIsAskedItsOwnQuestions)
{
    answerPanelAtOnce = false;
    struct Case {
        const char *asked;   // at the press
        const char *chosen;  // while the panel is open
        QStringList questions;
        QStringList rows;    // present
        QStringList absent;
    };
    // In the first case Texas asks its two questions at the press and Ohio asks its own once the
    // panel answers, three in all, and just OH-Station is stored. The last two cases change to
    // contests that ask nothing, so no row of the first contest may remain.
    const Case cases[] = {
        {"Texas QSO Party", "Ohio QSO Party",
         {"Are you working from Texas?", "Are you a Rover or Mobile station?", "Are you working from Ohio?"},
         {"OH-Station"}, {"TX-Station", "IsRoverStn"}},
        {"CQ WPX CW/SSB", "Iowa QSO Party", {"Are you working from Iowa?"}, {"IO-Station"}, {}},
        {"Ohio QSO Party", "CQ WPX CW/SSB", {"Are you working from Ohio?"}, {}, {"OH-Station"}},
        {"Iowa QSO Party", "CQ WW DX Contest CW", {"Are you working from Iowa?"}, {}, {"IO-Station"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        // The record belongs to the fixture and runs on across dialogs, so it is emptied for each
        // case.
        asked.clear();
        w.reset();
        C_WinSelect &d = open();
        typeInto(d.textCallsign, QStringLiteral("K5ABC"));
        typeInto(d.textLocator, QStringLiteral("EM12"));
        choose(d.popContest, QString::fromUtf8(c.asked));
        d.buttonSavePushed();
        ASSERT_TRUE(pendingPanel);
        choose(d.popContest, QString::fromUtf8(c.chosen));
        const QString path = dir.filePath(QStringLiteral("chosen%1.vexl").arg(++n));
        std::exchange(pendingPanel, nullptr)(path);
        // Joined into one string so that a failure prints the questions in readable form.
        EXPECT_EQ(asked.join(" | ").toStdString(), c.questions.join(" | ").toStdString());
        const SettingsRows rows = storedPrefs(path);
        EXPECT_EQ(prefValue(rows, "ContestName"), QString::fromUtf8(c.chosen));
        for (const QString &r : c.rows)
            EXPECT_EQ(prefValue(rows, r.toUtf8().constData()), QStringLiteral("1")) << r.toStdString();
        for (const QString &r : c.absent)
            EXPECT_EQ(prefValue(rows, r.toUtf8().constData()), QStringLiteral("<absent>")) << r.toStdString();
    }
    EXPECT_EQ(created, 4);
}

// The program's own save panel: its title, and the dialog stays usable behind it.
TEST_F(ContestSelectWindow, TheSavePanelAsksForALogbookFilename)
{
    // Without the hook the dialog opens its own file dialog, which is found as its child by object
    // name.
    ContestSelectServices::shared().chooseSavePath = nullptr;
    C_WinSelect &d = open();
    typeInto(d.textCallsign, QStringLiteral("DL1ABC"));
    typeInto(d.textLocator, QStringLiteral("JO62QM"));
    choose(d.popContest, QStringLiteral("CQ WPX CW/SSB"));
    d.buttonSavePushed();
    auto *panel = d.findChild<QFileDialog *>(QStringLiteral("contestSavePanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Select the location and a logbook filename"));
    EXPECT_EQ(panel->windowModality(), Qt::NonModal);
    panel->reject();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// One panel at a time: a second press closes the panel of the first, so no
// panel is left on screen whose chosen file would make nothing.
TEST_F(ContestSelectWindow, ASecondSavePressClosesThePanelOfTheFirst)
{
    ContestSelectServices::shared().chooseSavePath = nullptr;
    C_WinSelect &d = open();
    typeInto(d.textCallsign, QStringLiteral("K5ABC"));
    typeInto(d.textLocator, QStringLiteral("EM12"));
    choose(d.popContest, QStringLiteral("Ohio QSO Party"));
    d.buttonSavePushed();
    // A guarded pointer, since the second press may delete this panel; it then reads as null
    // instead of dangling.
    QPointer<QFileDialog> first = d.findChild<QFileDialog *>(QStringLiteral("contestSavePanel"));
    ASSERT_TRUE(first);
    d.buttonSavePushed();
    // Deferred deletions wait for an event loop, which this test does not run, so they are carried
    // out here before the panels are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QFileDialog *> shown;
    // Counts visible panels alone: a closed one may still be a child of the dialog.
    for (QFileDialog *p : d.findChildren<QFileDialog *>(QStringLiteral("contestSavePanel")))
        if (p->isVisible())
            shown << p;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_NE(shown.first(), first.data());
    // Each press asks again, even for the same contest, so the answers stored belong to the press
    // whose panel is open.
    EXPECT_EQ(asked, (QStringList{"Are you working from Ohio?", "Are you working from Ohio?"}));
    const QString path = dir.filePath(QStringLiteral("ohio.vexl"));
    shown.first()->selectFile(path);
    // The cast is needed because accept() is protected in QFileDialog but public in QDialog. The
    // call is virtual and still runs the file dialog's version.
    static_cast<QDialog *>(shown.first())->accept();
    EXPECT_EQ(prefValue(storedPrefs(path), "OH-Station"), QStringLiteral("1"));
}

// Deleting a save panel waits for its folder reader, which may be deep in
// a large folder typed into its name field: the dialog going deletes none,
// whether its panel was answered or still open, and the panel left is no
// window of the program.
TEST_F(ContestSelectWindow, TheDialogGoingDeletesNoSavePanel)
{
    ContestSelectServices::shared().chooseSavePath = nullptr;
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "still open");
        C_WinSelect &d = open();
        typeInto(d.textCallsign, QStringLiteral("DL1ABC"));
        typeInto(d.textLocator, QStringLiteral("JO62QM"));
        choose(d.popContest, QStringLiteral("CQ WPX CW/SSB"));
        d.buttonSavePushed();
        QPointer<QFileDialog> panel = d.findChild<QFileDialog *>(QStringLiteral("contestSavePanel"));
        ASSERT_TRUE(panel);
        const QString path = dir.filePath(answered ? QStringLiteral("wpx.vexl") : QStringLiteral("never.vexl"));
        if (answered) {
            panel->selectFile(path);
            static_cast<QDialog *>(panel.data())->accept();
        }
        w.reset();
        // Carry out waiting deletions now, so that a panel marked for deletion by the dialog would
        // show up as a null pointer in the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(panel) << "the panel went with the dialog";
        EXPECT_FALSE(panel->isVisible());
        // Hidden is not enough: the panel must have lost its window flag and native window too, or
        // it would still count as a window of the program.
        EXPECT_FALSE(panel->isWindow());
        EXPECT_EQ(panel->windowHandle(), nullptr);
        EXPECT_EQ(QFileInfo::exists(path), answered);
        test::settleEvents(5, 50);
    }
}

TEST_F(ContestSelectWindow, AnExistingFileGivesTheAlertAndTheDialogStays)
{
    C_WinSelect &d = open();
    typeInto(d.textCallsign, QStringLiteral("DL1ABC"));
    typeInto(d.textLocator, QStringLiteral("JO62QM"));
    panelAnswer = dir.filePath(QStringLiteral("old.vexl"));
    // A real log is made first and its bytes are kept, so the test shows that the save left the
    // file unchanged and not merely in place.
    ASSERT_TRUE(C_LogModel::createNewContestLog(panelAnswer));
    QFile f(panelAnswer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    d.buttonSavePushed();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().message, QStringLiteral("Can't create new logfile:"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(notes.seen.isEmpty());
    EXPECT_EQ(created, 0);
}

TEST_F(ContestSelectWindow, CancelClosesAndWritesNothing)
{
    C_WinSelect &d = open();
    typeInto(d.textCallsign, QStringLiteral("DL1ABC"));
    QTest::mouseClick(d.buttonCancel, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(notes.seen, QStringList{"WindowClosed"});
    // The typed call is not remembered, because the last station is stored by Save and not while
    // typing.
    EXPECT_TRUE(defaults().stringForKey(kLastContestCallKey).isEmpty());
}

// The real alerts: "No" first and default, the list field with the call-sign
// rules, Cancel, and the pressed choice.
TEST_F(ContestSelectWindow, TheQuestionAlertsAnswer)
{
    C_WinSelect &d = open();
    ContestQuestionAlerts alerts(&d);
    QStringList seenButtons;
    bool noIsDefault = false;
    // Acts on the next alert once it is up.
    const auto whenUp = [&](std::function<void(QMessageBox *)> act) {
        QTimer::singleShot(0, &d, [act] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr);
            act(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        });
    };
    // Clicks by the visible text. The title must match exactly, or nothing is clicked and the
    // alert stays open.
    const auto press = [](QMessageBox *box, const QString &title) {
        for (QAbstractButton *b : box->buttons())
            if (b->text() == title)
                b->click();
    };
    whenUp([&](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons())
            seenButtons << b->text();
        noIsDefault = box->defaultButton() && box->defaultButton()->text() == QLatin1String("No");
        press(box, QStringLiteral("Yes"));
    });
    EXPECT_TRUE(alerts.askYesNo(QStringLiteral("Are you working from Texas?")));
    EXPECT_TRUE(seenButtons.contains(QStringLiteral("No")));
    EXPECT_TRUE(noIsDefault);

    whenUp([&](QMessageBox *box) {
        auto *field = box->findChild<QLineEdit *>(QStringLiteral("questionListField"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QStringLiteral("W0AAA"));
        EXPECT_EQ(field->height(), 24);
        EXPECT_EQ(box->focusWidget(), field);  // typed into at once
        // Drawn under the message and above the buttons.
        for (QAbstractButton *b : box->buttons())
            EXPECT_LE(field->mapTo(box, QPoint(0, field->height())).y(), b->mapTo(box, QPoint(0, 0)).y())
                << b->text().toStdString();
        // This is the object name Qt itself gives the message label. Positions are mapped to the
        // box, so the field must start at or below the label's lower edge and end above the
        // buttons.
        const QLabel *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(text, nullptr);
        EXPECT_GE(field->mapTo(box, QPoint(0, 0)).y(), text->geometry().bottom());
        field->setFocus();
        // Moves the cursor to the end without selecting, so the keys add to W0AAA instead of
        // replacing it. Of ", k0b#c" the space and the # are dropped and the letters raised, which
        // gives W0AAA,K0BC.
        field->end(false);
        QTest::keyClicks(field, QStringLiteral(", k0b#c"));
        press(box, QStringLiteral("Okay"));
    });
    EXPECT_EQ(alerts.askList(QStringLiteral("Callsigns of the Bonus stations separated by comma"),
                             QStringLiteral("W0AAA"), false),
              QStringLiteral("W0AAA,K0BC"));

    whenUp([&](QMessageBox *box) { press(box, QStringLiteral("Cancel")); });
    // Cancel gives no value at all, which the caller can tell from an empty list that was
    // confirmed.
    EXPECT_FALSE(alerts.askList(QStringLiteral("Enter SDOKs for this year seperated by comma"), QString(), true));

    // The answer is the position in the list and not the text: "Low (x2)" is the second of three,
    // so 1.
    whenUp([&](QMessageBox *box) { press(box, QStringLiteral("Low (x2)")); });
    EXPECT_EQ(alerts.askChoice(QStringLiteral("What is your power level?"), QStringLiteral("Used to get the power level multiplier"),
                               {"High (x1)", "Low (x2)", "QRP (x3)"}),
              1);
}
