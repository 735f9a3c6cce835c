// The contest window: opening a contest log (the module and everything that
// depends on it), the recent logs, the log table's columns and the menus.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMenuBar>
#include <QStatusBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QValidator>

#include <utility>

#include "cluster/ui/Win_Activity_Controller.h"
#include "common/MyCommonFucs.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestLogTableLayout.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ContestWindowClock.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_GridMap_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "maps/ui/StationMapPanel.h"
#include "platform/Queues.h"
#include "platform/TerminationSignals.h"
#include "platform/UserDefaults.h"
#include "reference/RefHelpers.h"

namespace tvk::contest {

namespace {

// Designed places of the DX-pedition layout: the received report where the
// sent exchange was, the note after it and wider.
constexpr int kDxPedRstRxX = 206, kDxPedNoteX = 274, kDxPedNoteWidth = 275;
// The widest the number-to-send field grows (a long exchange scrolls in it).
constexpr int kNumberToSendMaxWidth = 260;

void refillContestBandPopup(QComboBox *pop, const QStringList &bands)
{
    if (!pop)
        return;
    const QString previous = pop->currentText();
    QSignalBlocker block(pop);
    pop->clear();
    for (const QString &band : bands) {
        if (band.isEmpty())
            pop->insertSeparator(pop->count());
        else
            pop->addItem(band);
    }
    const int again = pop->findText(previous);
    pop->setCurrentIndex(again >= 0 ? again : 0);
}

} // namespace

// ---------------------------------------------------------------- menus

void C_WInMain_Controller::buildMenus()
{
    QMenu *contest = menuBar()->addMenu(tr("&Contest"));
    QAction *open = contest->addAction(tr("Open Contest Log..."), this, &C_WInMain_Controller::menuContestOpen);
    open->setObjectName(QStringLiteral("menuContestOpen"));
    open->setShortcut(QKeySequence::Open);
    m_recentMenu = contest->addMenu(tr("Open Recent"));
    m_recentMenu->setObjectName(QStringLiteral("menuContestOpenRecentInWindow"));
    QAction *newContest = contest->addAction(tr("New Contest..."), this, [] {
        if (auto &s = ContestWindowServices::shared(); s.openWindow)
            s.openWindow(QStringLiteral("winContestSelectCtrler"));
    });
    newContest->setObjectName(QStringLiteral("menuContestNew"));
    connect(contest, &QMenu::aboutToShow, this, [newContest] {
        auto &s = ContestWindowServices::shared();
        newContest->setEnabled(s.hasWindow && s.hasWindow(QStringLiteral("winContestSelectCtrler")));
    });
    contest->addSeparator();
    QAction *prefsSheetItem =
        contest->addAction(tr("Contest Preferences..."), this, &C_WInMain_Controller::menuContestpreferences);
    prefsSheetItem->setObjectName(QStringLiteral("menuContestpreferences"));
    connect(contest, &QMenu::aboutToShow, this,
            [this, prefsSheetItem] { prefsSheetItem->setEnabled(m_contest && m_log && !m_prefsSheet); });
    contest->addSeparator();
    buildExportMenu(contest);
    contest->addSeparator();
    QAction *close = contest->addAction(tr("Close Window"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);
    // This window may be the only one (a contest log open and no logbook):
    // the program is quit from here too.
    contest->addSeparator();
    QAction *quit = contest->addAction(tr("Quit Tavrikon"), this, [] { platform::quitApplication(); });
    quit->setObjectName(QStringLiteral("menuContestQuit"));
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);

    QMenu *qso = menuBar()->addMenu(tr("&QSO"));
    menuSaveQso = qso->addAction(tr("Save QSO"), this, &C_WInMain_Controller::saveQSO);
    menuSaveQso->setObjectName(QStringLiteral("menuSaveQso"));
    menuEditQso = qso->addAction(tr("Edit QSO..."), this, &C_WInMain_Controller::menuQsoEdit);
    menuEditQso->setObjectName(QStringLiteral("menuQsoEdit"));
    menuDeleteQso = qso->addAction(tr("Delete QSO(s)..."), this, &C_WInMain_Controller::menuQsoDelete);
    menuDeleteQso->setObjectName(QStringLiteral("menuQsoDelete"));
    menuEditNote = qso->addAction(tr("Edit Note..."), this, &C_WInMain_Controller::menuContestEditNote);
    menuEditNote->setObjectName(QStringLiteral("menuContestEditNote"));
    qso->addSeparator();
    QAction *clear = qso->addAction(tr("Clear Fields"), this, &C_WInMain_Controller::cleanUp);
    clear->setObjectName(QStringLiteral("menuLogClearFields"));
    connect(qso, &QMenu::aboutToShow, this, &C_WInMain_Controller::validateMenus);

    QMenu *windows = menuBar()->addMenu(tr("&Windows"));
    // Started with this window in front, the logging window (and its
    // program menus) is hidden: this brings it back without closing here.
    QAction *loggingWindow = windows->addAction(tr("Logging Window"), this, [] {
        if (auto &s = ContestWindowServices::shared(); s.openWindow)
            s.openWindow(QStringLiteral("winMainController"));
    });
    loggingWindow->setObjectName(QStringLiteral("menuWindowMain"));
    windows->addSeparator();
    buildStatisticsMenus(contest, windows);
    buildListWindowMenus(windows);
    // The places of the windows that their own parts of the window wire by
    // title, in the menu's order; they stay disabled until wired.
    for (const char *title : {"Contest Band Map", "DX Spots and MemPad"})
        windows->addAction(tr(title))->setEnabled(false);
    QAction *sidePanel = windows->addAction(tr("Side Panel"), this, &C_WInMain_Controller::tbButtonSidePanelPushed);
    sidePanel->setObjectName(QStringLiteral("menuContestSidePanel"));
    QAction *rtty = windows->addAction(tr("RTTY"), this, [this] {
        winRtty->show();
        winRtty->raise();
    });
    rtty->setObjectName(QStringLiteral("menuContestRtty"));
    for (const char *title : {"WSJT-X", "Score Board", "Score Board 2"})
        windows->addAction(tr(title))->setEnabled(false);
    // Score boards, Club Log and LoTW: their own items (and the two board windows above).
    buildScoreBoardMenus(contest, windows);
    buildQslUploadMenus(contest);

    // Escape stops everything that transmits, wherever the focus is.
    auto *abort = new QAction(tr("Abort Transmissions"), this);
    abort->setObjectName(QStringLiteral("cancelOperation"));
    abort->setShortcut(Qt::Key_Escape);
    abort->setShortcutContext(Qt::WindowShortcut);
    connect(abort, &QAction::triggered, this, &C_WInMain_Controller::cancelOperation);
    addAction(abort);

    m_headerMenu = new QMenu(this);
    m_headerMenu->setObjectName(QStringLiteral("logTableHeaderMenu"));
    connect(m_headerMenu, &QMenu::aboutToShow, this, [this] { logTableIsInUse = true; });
    connect(m_headerMenu, &QMenu::aboutToHide, this, [this] { logTableIsInUse = false; });
}

// ---------------------------------------------------------------- opening

void C_WInMain_Controller::loadContestData()
{
    // 1. The layout of the log table so far stays under its own name.
    saveLogTableLayout();
    // 2.
    timerOneMinute->stop();
    m_allQSOs.clear();
    m_tableModel->setQsos({});
    timerSbUpload->stop();
    if (menuSbUploadAuto)
        menuSbUploadAuto->setChecked(false);
    ContestWindowServices &services = ContestWindowServices::shared();
    if (services.setMenuState)
        services.setMenuState(QStringLiteral("menuContestSbUploadAuto"), false);
    buttonSaveQso->setEnabled(false);
    // 3. The multiplier, chart and statistics windows belonged to the log
    // before, and so did its notes (a QSO party's opening note among them).
    closeAlertsOfFormerLog();
    // The QSO being edited and the note being written were of that log too:
    // saved later they would land on a row of the next one.
    if (winEditQso && winEditQso->isVisible()) {
        m_editing = false;
        winEditQso->reject();
    }
    if (winNote && winNote->isVisible())
        winNote->reject();
    closeStatisticsWindows();
    if (m_winGridMap)
        m_winGridMap->close();  // its module may have no grid map
    if (services.setMenuState)
        services.setMenuState(QStringLiteral("menuContestAllowMultiStn"), false);
    m_contest.reset();
    // 4.–17.
    m_log = std::make_shared<C_LogModel>();
    const LoadedContest loaded = m_loader->load(m_log, activeQSO, m_blockedSerials);
    applyLoadedContest(loaded);
    if (loaded.state == LoadedContest::State::NoContestFile)
        return;
    // 19.
    const quint64 generation = ++m_loadGeneration;
    m_loadingQsos = true;
    const QPointer<C_WInMain_Controller> self(this);
    ContestLoader::loadQsos(loaded, *m_statisticQueue, [self, generation](std::optional<C_QsoList> qsos) {
        if (self)
            self->qsosLoaded(std::move(qsos), generation);
    });
    // 20.
    timerOneMinute->start(60 * 1000);
    // 21. Tab goes from the call to the received exchange, then through the
    // other entry fields as they stand on the screen, then to Save.
    const QList<QWidget *> chain{textCallsign, textNumRx, textRstTx, textNumTx, textRstRx, buttonSaveQso};
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
    // The next keys go to the call of the log just opened, not to a field of the one before.
    textCallsign->setFocus();
}

void C_WInMain_Controller::closeAlertsOfFormerLog()
{
    const QList<QPointer<QMessageBox>> open = std::exchange(m_logAlerts, {});
    for (const QPointer<QMessageBox> &box : open)
        if (box)
            box->close();
}

void C_WInMain_Controller::applyLoadedContest(const LoadedContest &loaded)
{
    m_loaded = loaded;
    m_log = loaded.store;
    m_contest = loaded.module;
    // 5.
    mycallsign = loaded.myCallsign;
    labelMyCall->setText(mycallsign);
    currentOp = loaded.operatorCallsign;
    textOpCall->setText(currentOp);
    myLocator = loaded.myLocator;
    contestName = loaded.displayName;
    logTableIsInUse = false;
    if (m_log)
        m_log->setDelegate(m_dxInfoReceiver.get());
    if (mapPanel)
        mapPanel->setOwnStation(mycallsign, myLocator);
    showEmptyListsNotice(loaded.emptyListsNotice);
    // 6.
    if (loaded.state == LoadedContest::State::NoContestFile) {
        setWindowTitle(loaded.title);
        return;
    }
    // 8. and 9.
    applyEntryLayout(loaded.flags.layout);
    meIsEU = loaded.meIsEU;
    // 10.
    for (const Alert &alert : loaded.alerts)
        showAlert(alert);
    // 12.
    refillContestBandPopup(popBand, loaded.bandList);
    refillContestBandPopup(popEditBand, loaded.bandList);
    // 13.
    m_tableModel->setPointsAlignment(loaded.pointsAlignment);
    // 14.
    setWindowTitle(loaded.title);
    // 15.
    switchLogTableLayout(loaded.logTableAutoSaveName);
    initViewHeaderMenu();
    // 16.
    showStatisticsColumns(loaded.statsColumns);
    // The log's own band and frequency, and panels that show nothing of the log before.
    startOnOwnBand(loaded.startBand);
    // A contest worked in one mode starts in it, unless the radio says otherwise.
    if (!loaded.startMode.isEmpty() && !(checkModeFollowsTrx && checkModeFollowsTrx->isChecked() && qrgA > 0.0) &&
        popMode->findText(loaded.startMode) >= 0)
        popMode->setCurrentText(loaded.startMode);
    sayIfModeScoresNothing();
    clearPanelsOfFormerLog();
    // 11. (once the log's band and mode are set)
    tellBroadcasterOfStation();
    // 17. (for the band the log starts on)
    if (loaded.numberToSend)
        putNumberToSend();
}

void C_WInMain_Controller::tellBroadcasterOfStation()
{
    if (!m_udp)
        return;
    m_udp->setMyCall(mycallsign);
    m_udp->setMyLocator(myLocator);
    m_udp->setContestName(contestName);
    m_udp->setOpCall(currentOp);
    m_udp->setIsRunning(isRunningStn);
    if (popMode)
        m_udp->setMode_1(popMode->currentText());
    if (activeQrg > 0.0)
        m_udp->setQrg_1(activeQrg);
    // The band the window shows, for every AppInfo from now on.
    if (popBand)
        m_udp->setBandTitle(popBand->currentText());
}

void C_WInMain_Controller::sayIfModeScoresNothing()
{
    const QString line = modeScoresNothingLine(popMode->currentText(), m_loaded.scoredModes, m_loaded.startMode);
    if (!line.isEmpty())
        statusBar()->showMessage(line);
    else if (m_modeLineShown)
        statusBar()->clearMessage();
    m_modeLineShown = !line.isEmpty();
}

void C_WInMain_Controller::showEmptyListsNotice(const QString &notice)
{
    if (!labelListNotice) {
        if (notice.isEmpty())
            return;
        labelListNotice = new QLabel(this);
        labelListNotice->setObjectName(QStringLiteral("labelListNotice"));
        labelListNotice->setTextFormat(Qt::PlainText);
        statusBar()->insertWidget(0, labelListNotice, 0);
    }
    labelListNotice->setText(notice);
    labelListNotice->setToolTip(notice);
    labelListNotice->setVisible(!notice.isEmpty());
}

void C_WInMain_Controller::startOnOwnBand(const QString &contestBand)
{
    // The radio's frequency when one reports, else the contest's first band at its lower edge.
    QString band = contestBand;
    double kHz = 0.0;
    if (qrgA > 0.0) {
        const QString radioBand = bandOfFrequency(qrgA);
        if (popBand->findText(radioBand) >= 0) {
            band = radioBand;
            kHz = qrgA;
        }
    }
    if (popBand->findText(band) < 0)
        return;
    if (kHz <= 0.0)
        kHz = common::MyCommonFucs::mBand2qrg(band);
    {
        QSignalBlocker block(popBand);
        popBand->setCurrentText(band);
    }
    markStatisticsBandRow();
    activeQSO.band = band;
    activeQSO.qrg = kHz;
    activeQrg = kHz;
    textFrequency->setText(QLocale().toString(kHz, 'f', 1));
    colourFrequencyField(kHz, popMode->currentText());
}

void C_WInMain_Controller::clearPanelsOfFormerLog()
{
    for (QLabel *l : {labelCallsignInfo1, labelCallsignInfo2, labelCallsignInfo3, labelCallsignInfo4, labelCallsignInfo5,
                      labelDxInfo1, labelDxInfo2, labelDxInfo3, labelDxInfo4, labelLogInfo, labelLastQso})
        if (l)
            l->clear();
    if (textSimilarCalls)
        textSimilarCalls->clear();
    lastQsoDate = QDateTime();
    lastLoggedCallsign.clear();
    lastCheckedCall.clear();  // its checks were against the log before
    headingToCountry = -1;
    // A heading left from the log before would turn the antenna for nobody.
    if (imageNeedle)
        setNeedle(-1);
    if (tableQrz)
        tableQrz->setRowCount(0);
    if (imageStationImage)
        imageStationImage->clear();
    m_qrzQueryResultArray.clear();
    if (mapPanel)
        mapPanel->clearStation();
    // A suggestion nobody touched was made by the log before; typed text stays.
    dropUntouchedSuggestion();
    // Work of the log before that is still waiting belongs to that log.
    m_netQsosWaiting.clear();
    m_reratingPending.clear();
    m_reratingAlertShown = false;
    for (QTimer *t : {m_netQsoRetry, m_reratingRetry, m_suggestionTimer})
        if (t)
            t->stop();
}

void C_WInMain_Controller::applyEntryLayout(EntryLayout layout)
{
    const bool dxPed = layout == EntryLayout::DxPedition;
    labelNumberTx->setVisible(!dxPed);
    textNumTx->setVisible(!dxPed);
    labelNumberRx->setText(dxPed ? tr("Note") : tr("Number rcvd"));
    if (dxPed) {
        labelRstRx->setGeometry(QRect(kDxPedRstRxX, rectLabelRstRx.y(), rectLabelRstRx.width(), rectLabelRstRx.height()));
        textRstRx->setGeometry(QRect(kDxPedRstRxX, rectFieldRstRx.y(), rectFieldRstRx.width(), rectFieldRstRx.height()));
        labelNumberRx->setGeometry(QRect(kDxPedNoteX, rectLabelNumRx.y(), kDxPedNoteWidth, rectLabelNumRx.height()));
        textNumRx->setGeometry(QRect(kDxPedNoteX, rectFieldNumRx.y(), kDxPedNoteWidth, rectFieldNumRx.height()));
    } else {
        labelRstRx->setGeometry(rectLabelRstRx);
        textRstRx->setGeometry(rectFieldRstRx);
        labelNumberRx->setGeometry(rectLabelNumRx);
        textNumRx->setGeometry(rectFieldNumRx);
        labelNumberTx->setGeometry(rectLabelNumTx);
        textNumTx->setGeometry(rectFieldNumTx);
    }
    // A note is free text; the contest number rule applies to numbers only.
    QValidator *numbers = dxPed ? nullptr : formatterContestNumber;
    textNumRx->setValidator(numbers);
    textEditNumRx->setValidator(numbers);
    viewOverStatBox->setCurrentWidget(layout == EntryLayout::Contest ? viewContest : viewDxPed);
    viewOverStatBox->setVisible(layout != EntryLayout::Contest);
}

void C_WInMain_Controller::fitNumberToSendField(const QString &exchange)
{
    // Room for a serial one digit longer than now (999 becomes 1000); digits
    // are drawn alike wide, so zeros measure every number.
    QString widest = exchange;
    for (QChar &c : widest)
        if (c.isDigit())
            c = QLatin1Char('0');
    if (!widest.isEmpty() && widest.at(0).isDigit())
        widest.prepend(QLatin1Char('0'));
    const QFontMetrics metrics(textNumTx->font());
    // A line edit's size hint is 17 "x" wide plus its margins and frame.
    const int frame = textNumTx->sizeHint().width() - metrics.horizontalAdvance(QLatin1Char('x')) * 17;
    const int needed = std::min(metrics.horizontalAdvance(widest) + std::max(frame, 12), kNumberToSendMaxWidth);
    const int grow = needed - rectFieldNumTx.width();
    if (grow <= 0)
        return;
    rectLabelNumTx.setWidth(rectLabelNumTx.width() + grow);
    rectFieldNumTx.setWidth(rectFieldNumTx.width() + grow);
    for (QRect *r : {&rectLabelRstRx, &rectFieldRstRx, &rectLabelNumRx, &rectFieldNumRx})
        r->translate(grow, 0);
    buttonSaveQso->move(buttonSaveQso->x() + grow, buttonSaveQso->y());
    if (QWidget *strip = buttonSaveQso->parentWidget())
        strip->setMinimumWidth(strip->minimumWidth() + grow);
    // The dx-pedition layout hides the field and puts its own fields there.
    if (textNumTx->isHidden())
        return;
    labelNumberTx->setGeometry(rectLabelNumTx);
    textNumTx->setGeometry(rectFieldNumTx);
    labelRstRx->setGeometry(rectLabelRstRx);
    textRstRx->setGeometry(rectFieldRstRx);
    labelNumberRx->setGeometry(rectLabelNumRx);
    textNumRx->setGeometry(rectFieldNumRx);
}

void C_WInMain_Controller::qsosLoaded(std::optional<C_QsoList> qsos, quint64 generation)
{
    if (generation != m_loadGeneration || m_deInitDone)
        return;
    m_loadingQsos = false;
    m_allQSOs = qsos.value_or(C_QsoList());
    ++m_allQsosVersion;
    lastQsoDate = QDateTime();
    for (const C_QsoClass &q : std::as_const(m_allQSOs))
        if (q.dateTime.isValid() && (!lastQsoDate.isValid() || q.dateTime > lastQsoDate))
            lastQsoDate = q.dateTime;
    updateStats();
    oneMinuteActions();
    oneHourActions();
    updateTable();
    makeInfosAfterLogging();
    makeInfosAfterTime();
    refreshQtcWindow();
    refreshSpotRatings();
    timerClockAction();
    buttonSaveQso->setEnabled(true);
    // A call typed before this log was opened is checked against this log's QSOs.
    if (!textCallsign->text().isEmpty())
        callHasChanged(textCallsign->text());
}

bool C_WInMain_Controller::tryOpenFile(const QString &path)
{
    const ContestOpenResult result = tryOpenContestFile(m_defaults, path);
    if (result.alert)
        showAlert(*result.alert);
    if (result.opened)
        makeRecentFilesMenu();
    return result.opened;
}

void C_WInMain_Controller::menuContestOpen()
{
    if (!askForContestFile)
        return;
    const QPointer<C_WInMain_Controller> self(this);
    askForContestFile([self](const QString &path) {
        if (self && !path.isEmpty())
            self->tryOpenFile(path);
    });
}

void C_WInMain_Controller::makeRecentFilesMenu()
{
    m_recentMenu->clear();
    const QStringList files = recentContestFiles(m_defaults);
    for (int tag = 0; tag < files.size(); ++tag) {
        QAction *item = m_recentMenu->addAction(files.at(tag));
        connect(item, &QAction::triggered, this, [this, tag] { menuLogOpenRecentFile(tag); });
    }
    m_recentMenu->setEnabled(!files.isEmpty());
    if (auto &s = ContestWindowServices::shared(); s.setRecentContestMenu)
        s.setRecentContestMenu(m_recentMenu);
}

void C_WInMain_Controller::menuLogOpenRecentFile(int tag)
{
    const ContestOpenResult result = openRecentContestFile(m_defaults, tag);
    if (result.alert)
        showAlert(*result.alert);
    if (result.opened)
        makeRecentFilesMenu();
}

void C_WInMain_Controller::postQsosToMapSince(const QDateTime &since)
{
    auto *shown = qobject_cast<cluster::Win_Activity_Controller *>(registryWindow(QStringLiteral("winActivity_MyQSOs")));
    if (!shown || !m_log || m_log->logFilePath().isEmpty() || m_deInitDone)
        return;
    // Read over a store of its own, off the main thread: another program may
    // hold the file. A map closed meanwhile gets nothing.
    const QPointer<cluster::Win_Activity_Controller> map(shown);
    m_statisticQueue->async([map, since, path = m_log->logFilePath()] {
        C_LogModel store(path);
        std::optional<C_QsoList> qsos = store.getQSOsFromQueryString(
            QStringLiteral("select * from logbook where datetime >= ? order by datetime, id"),
            {reference::sqlDateTimeUtc(since)});
        if (!qsos)
            return;
        platform::runOnMain([map, qsos = std::move(*qsos)] {
            for (const C_QsoClass &qso : qsos)
                if (map)
                    map->newContestQsoLogged(qso);
        });
    });
}

// ---------------------------------------------------------------- log table columns

QStringList C_WInMain_Controller::logTableColumns() const { return ContestLogTableModel::columnIdentifiers(); }

void C_WInMain_Controller::initViewHeaderMenu()
{
    m_headerMenu->clear();
    QHeaderView *header = tableLog->horizontalHeader();
    for (int column = 0; column < m_tableModel->columnCount(); ++column) {
        QAction *item = m_headerMenu->addAction(m_tableModel->headerData(column, Qt::Horizontal).toString());
        item->setCheckable(true);
        item->setChecked(!header->isSectionHidden(column));
        item->setData(column);
        connect(item, &QAction::triggered, this, [this, item] { toggleColumn(item); });
    }
}

void C_WInMain_Controller::toggleColumn(QAction *item)
{
    const int column = item->data().toInt();
    QHeaderView *header = tableLog->horizontalHeader();
    const bool hide = !header->isSectionHidden(column);
    header->setSectionHidden(column, hide);
    item->setChecked(!hide);
    saveLogTableLayout();
}

void C_WInMain_Controller::switchLogTableLayout(const QString &autoSaveName)
{
    QHeaderView *header = tableLog->horizontalHeader();
    m_restoringLayout = true;
    // Columns as they first were, then the saved layout when it fits.
    for (int logical = 0; logical < header->count(); ++logical) {
        header->setSectionHidden(logical, false);
        const int visual = header->visualIndex(logical);
        if (visual != logical)
            header->moveSection(visual, logical);
    }
    if (const std::optional<QByteArray> state = loadLogTableLayout(m_defaults, autoSaveName, logTableColumns()))
        header->restoreState(*state);
    m_restoringLayout = false;
    m_logTableAutoSaveName = autoSaveName;
}

void C_WInMain_Controller::scheduleLogTableLayoutSave()
{
    if (!m_restoringLayout && !m_deInitDone)
        m_layoutSaveTimer->start();
}

void C_WInMain_Controller::saveLogTableLayout()
{
    if (m_logTableAutoSaveName.isEmpty() || m_restoringLayout)
        return;
    contest::saveLogTableLayout(m_defaults, m_logTableAutoSaveName, logTableColumns(),
                                tableLog->horizontalHeader()->saveState());
}

} // namespace tvk::contest
