// The contest window: reporting the running score to the two online score
// boards, now or every 300 s, and their two windows.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>

#include "contest/framework/Contests.h"
#include "contestwindow/ContestKeysAndMenus.h"
#include "contestwindow/ScoreBoardReports.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestScoreBoards.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

namespace {

// The item of a menu with this title (the frame lists the window items before their parts exist).
QAction *scoreBoardItemTitled(QMenu *menu, const QString &title)
{
    // The comparison is exact and the first match wins, so both sides must use the same translated
    // title.
    for (QAction *a : menu->actions())
        if (a->text() == title)
            return a;
    return nullptr;
}

} // namespace

void C_WInMain_Controller::buildScoreBoardMenus(QMenu *contest, QMenu *windows)
{
    m_scoreBoards = new ContestScoreBoards(m_defaults, this);

    auto *menu = new QMenu(tr("Score Boards"), contest);
    menu->setObjectName(QStringLiteral("menuContestScoreBoards"));
    menuSbUploadNow = menu->addAction(tr("Upload Score Now"), this, &C_WInMain_Controller::menuContestUploadToSbNow);
    menuSbUploadNow->setObjectName(QStringLiteral("menuContestSbUploadNow"));
    menuSbUploadAuto = menu->addAction(tr("Upload Score Every 5 Minutes"));
    menuSbUploadAuto->setObjectName(QStringLiteral("menuContestSbUploadAuto"));
    menuSbUploadAuto->setCheckable(true);
    // The signal is triggered and not toggled, because the slot itself calls setChecked. That call
    // emits toggled but not triggered, so the slot does not call itself.
    connect(menuSbUploadAuto, &QAction::triggered, this, &C_WInMain_Controller::menuContestUploadToSbAuto);
    // Both insertions go directly before the Cabrillo item, so the separator ends up between this
    // submenu and that item.
    contest->insertMenu(menuExportCabrillo, menu);
    contest->insertSeparator(menuExportCabrillo);
    // Settings and contest can change while the menu is closed, so the state is worked out each
    // time it opens.
    connect(contest, &QMenu::aboutToShow, this, &C_WInMain_Controller::validateScoreBoardMenus);

    const char *names[2] = {"menuWindowScoreBoard", "menuWindowScoreBoard2"};
    const QString titles[2] = {tr("Score Board"), tr("Score Board 2")};
    for (int board = 1; board <= 2; ++board) {
        // An item the frame has already listed is reused and enabled; a new one is added only if
        // the title is not found. Boards count from 1 and the arrays from 0, so board 2 uses
        // titles[1].
        QAction *show = scoreBoardItemTitled(windows, titles[board - 1]);
        if (!show)
            show = windows->addAction(titles[board - 1]);
        show->setObjectName(QLatin1String(names[board - 1]));
        show->setEnabled(true);
        connect(show, &QAction::triggered, this, [this, board] { showScoreBoard(board); });
    }
    validateScoreBoardMenus();
}

void C_WInMain_Controller::validateScoreBoardMenus()
{
    ContestMenuState s = menuState();
    // One enabled board is enough to offer the upload.
    s.sbEnabled = m_defaults.boolForKey(QStringLiteral("SB_Enable")) || m_defaults.boolForKey(QStringLiteral("SB_Enable_2"));
    // The board's contest name comes from the first one; without it there is nothing to report.
    const bool enabled = s.sbEnabled && m_contest && m_contest->implements(Op::SbName) &&
                         contestMenuItemEnabled(ContestMenuItem::UploadToSb, s, m_contest.get());
    menuSbUploadNow->setEnabled(enabled);
    menuSbUploadAuto->setEnabled(enabled);
    // Automatic upload must not run on behind a disabled item. Going through the slot stops the
    // timer and updates the shared menu state as well as the tick.
    if (!enabled && menuSbUploadAuto->isChecked())
        menuContestUploadToSbAuto(false);
}

void C_WInMain_Controller::menuContestUploadToSbNow()
{
    // The check is repeated here, since the item's state dates from the last time the menu was
    // opened.
    validateScoreBoardMenus();
    if (menuSbUploadNow->isEnabled())
        uploadSbNow();
}

void C_WInMain_Controller::menuContestUploadToSbAuto(bool on)
{
    // Needed when the call comes from code; after a click the item already has this state.
    menuSbUploadAuto->setChecked(on);
    auto &services = ContestWindowServices::shared();
    if (services.setMenuState)
        services.setMenuState(QStringLiteral("menuContestSbUploadAuto"), on);
    // Without a timer the choice is still shown and passed on, but nothing is uploaded.
    if (!timerSbUpload)
        return;
    if (!on) {
        timerSbUpload->stop();
        return;
    }
    timerSbUpload->setInterval(kScoreBoardUploadIntervalMs);
    // Switching on again must not add a second connection, which would upload twice at each
    // timeout.
    connect(timerSbUpload, &QTimer::timeout, this, &C_WInMain_Controller::uploadSbNow, Qt::UniqueConnection);
    timerSbUpload->start();
    // The timer fires only after a full interval, so the first report is sent right away.
    uploadSbNow();
}

void C_WInMain_Controller::uploadSbNow()
{
    // The contest is dereferenced below, so the call is dropped quietly while any of the three is
    // missing.
    if (!m_contest || !m_log || !m_scoreBoards)
        return;
    m_scoreBoards->uploadSbNow(*m_contest, scoreBoardInput(), m_log);
}

ScoreBoardInput C_WInMain_Controller::scoreBoardInput() const
{
    ScoreBoardInput in;
    in.qsos = m_allQSOs;
    in.modeTitle = popMode->currentText();
    in.contestName = contestName;
    in.myCall = mycallsign;
    in.myLocator = myLocator;
    in.version = QCoreApplication::applicationVersion();
    // A clock set from outside takes the place of the system time.
    in.now = scoreBoardClock ? scoreBoardClock() : QDateTime::currentDateTime();
    // Read on the statistics queue too: the settings store is thread-safe.
    in.setting = [defaults = &m_defaults](const QString &key) -> std::optional<QString> {
        // A key never stored gives no value, which keeps it distinct from a setting stored as
        // empty text.
        if (!defaults->hasStoredValue(key))
            return std::nullopt;
        return defaults->stringForKey(key);
    };
    return in;
}

void C_WInMain_Controller::showScoreBoard(int board)
{
    if (m_scoreBoards)
        m_scoreBoards->showWindow(board);
}

} // namespace tvk::contest
