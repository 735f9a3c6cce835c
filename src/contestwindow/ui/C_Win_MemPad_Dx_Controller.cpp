/*
 * Each of newSpot, newQsoLogged and ageLists queues a change to the shared lists and then asks
 * runFilter for a fresh view. The queue is serial, so a filter job that follows a change already
 * sees its result. The filtered copy returns to the main thread as m_shown, and sortTable orders
 * it and refills the spot table. MemPad copies take the same way back through showMemPad, without
 * a filter. Row r of a table is entry r of its shown list, and doubleClickInLogTable relies on
 * that.
 */
#include "contestwindow/ui/C_Win_MemPad_Dx_Controller.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "common/ui/NamedColors.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

using common::OneDxSpotClass;

namespace {

// Stored as a bool by FilterChanged, while the mode key below is stored as an integer, 0 or 1.
const QString kUsefulOnlyKey = QStringLiteral("C_UsefulSpotsOnly");
const QString kNoModeKey = QStringLiteral("C_NoModeToTrx");
constexpr int kAgeingMs = 20000;

// Turns one spot property into display text. The names must match columnIdentifiers, as an unknown
// one gives an empty cell. The frequency is rounded to one decimal, so 7012.34 reads 7012.3.
QString cellText(const OneDxSpotClass &s, const QString &column)
{
    if (column == u"dxCall")
        return s.dxCall;
    if (column == u"qrg")
        return QString::number(s.qrg, 'f', 1);
    if (column == u"mode")
        return s.mode;
    if (column == u"band")
        return s.band;
    if (column == u"dxcc")
        return s.dxcc;
    if (column == u"dxDe")
        return s.dxDe;
    if (column == u"note")
        return s.note;
    if (column == u"ago")
        return s.ago;
    return QString();
}

} // namespace

// The position in this list is the logical section of the header and must match the titles in the
// constructor. A new column needs an entry here, a title there at the same position and a branch
// in cellText.
QStringList C_Win_MemPad_Dx_Controller::columnIdentifiers()
{
    return {QStringLiteral("dxCall"), QStringLiteral("qrg"),  QStringLiteral("mode"), QStringLiteral("band"),
            QStringLiteral("dxcc"),   QStringLiteral("dxDe"), QStringLiteral("note"), QStringLiteral("ago")};
}

C_Win_MemPad_Dx_Controller::C_Win_MemPad_Dx_Controller(C_WInMain_Controller *owner,
                                                       std::shared_ptr<const SpotRater> rater,
                                                       platform::UserDefaults &defaults)
    : QWidget(nullptr, Qt::Window), winMainCtrler(owner), m_rater(std::move(rater)), m_defaults(defaults),
      m_memPadQueue(std::make_shared<platform::SerialQueue>(QStringLiteral("memPadQueue")))
{
    setObjectName(QStringLiteral("C_Win_MemPad_Dx_Controller"));
    setWindowTitle(tr("DX Spots and MemPad"));
    resize(620, 420);
    common::applyWindowBackground(this);

    const QStringList titles = {tr("Call"), tr("QRG"), tr("Mode"), tr("Band"), tr("DXCC"), tr("Spotter"), tr("Note"),
                                tr("Age")};
    const auto makeTable = [&](const QString &name) {
        auto *t = new QTableWidget(0, int(titles.size()));
        t->setObjectName(name);
        t->setHorizontalHeaderLabels(titles);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->verticalHeader()->hide();
        QHeaderView *header = t->horizontalHeader();
        header->setDefaultSectionSize(74);
        header->setSectionsMovable(true);
        // Newest first until the operator sorts by another column.
        header->setSectionsClickable(true);
        header->setSortIndicatorShown(true);
        // The indicator is set before sortIndicatorChanged is connected, so this default does not
        // start a sort.
        header->setSortIndicator(int(columnIdentifiers().indexOf(QStringLiteral("ago"))), Qt::DescendingOrder);
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        return t;
    };
    tableDxSpots = makeTable(QStringLiteral("tableDxSpots"));
    tableMemPad = makeTable(QStringLiteral("tableMemPad"));
    for (QTableWidget *t : {tableDxSpots, tableMemPad}) {
        QHeaderView *header = t->horizontalHeader();
        connect(header, &QHeaderView::sortIndicatorChanged, this, [this, t] { sortTable(t); });
        // Dragging a column rebuilds the menu, because its items follow the order on screen.
        connect(header, &QHeaderView::sectionMoved, this, [this, t] { buildHeaderMenu(t); });
        connect(header, &QHeaderView::customContextMenuRequested, this, [this, t](const QPoint &at) {
            headerMenu(t)->popup(t->horizontalHeader()->mapToGlobal(at));
        });
        buildHeaderMenu(t);
    }
    // The pointer over the spot table keeps it from jumping to the newest row.
    tableDxSpots->setAttribute(Qt::WA_Hover);
    tableDxSpots->installEventFilter(this);

    auto *spotsPage = new QWidget;
    auto *spotsLayout = new QVBoxLayout(spotsPage);
    auto *filters = new QHBoxLayout;
    checkShowCw = new QCheckBox(tr("CW"), spotsPage);
    checkShowData = new QCheckBox(tr("Data"), spotsPage);
    checkShowPhone = new QCheckBox(tr("Phone"), spotsPage);
    checkShowFT8 = new QCheckBox(tr("FT8"), spotsPage);
    checkUsefulSpotsOnly = new QCheckBox(tr("Useful spots only"), spotsPage);
    checkNoModeToTrx = new QCheckBox(tr("No mode to TRX"), spotsPage);
    for (QCheckBox *c : {checkShowCw, checkShowData, checkShowPhone, checkShowFT8}) {
        // Checked before the signal is connected. FilterChanged also saves the useful-only box,
        // which is still unchecked at this point, so a call from here would overwrite the stored
        // choice before it is read below.
        c->setChecked(true);
        filters->addWidget(c);
        connect(c, &QCheckBox::toggled, this, &C_Win_MemPad_Dx_Controller::FilterChanged);
    }
    filters->addStretch(1);
    filters->addWidget(checkUsefulSpotsOnly);
    filters->addWidget(checkNoModeToTrx);
    spotsLayout->addLayout(filters);
    spotsLayout->addWidget(tableDxSpots, 1);

    tabView = new QTabWidget(this);
    tabView->setObjectName(QStringLiteral("tabView"));
    tabView->addTab(spotsPage, tr("DX Spots"));
    tabView->addTab(tableMemPad, tr("MemPad"));
    auto *top = new QVBoxLayout(this);
    top->addWidget(tabView);

    // The stored states are loaded before the signals are connected, so loading neither writes
    // them back nor starts a filter run.
    checkUsefulSpotsOnly->setChecked(m_defaults.boolForKey(kUsefulOnlyKey));
    checkNoModeToTrx->setChecked(m_defaults.integerForKey(kNoModeKey) != 0);
    connect(checkUsefulSpotsOnly, &QCheckBox::toggled, this, &C_Win_MemPad_Dx_Controller::FilterChanged);
    connect(checkNoModeToTrx, &QCheckBox::toggled, this, &C_Win_MemPad_Dx_Controller::checkNoModeToTrxChanged);
    // The first argument names the table: 0 for the spots, 1 for the MemPad.
    connect(tableDxSpots, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { doubleClickInLogTable(0, row, column); });
    connect(tableMemPad, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { doubleClickInLogTable(1, row, column); });

    auto *escape = new QAction(this);
    escape->setShortcut(Qt::Key_Escape);
    connect(escape, &QAction::triggered, this,
            [] { platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions); });
    // The shortcut works only once the action belongs to the window; it then fires whichever of
    // the window's controls has the focus.
    addAction(escape);

    m_timerAge = new QTimer(this);
    m_timerAge->setInterval(kAgeingMs);
    // The clock is read in UTC, as it is for new MemPad entries, so that ages do not depend on the
    // time zone.
    connect(m_timerAge, &QTimer::timeout, this, [this] { ageLists(QDateTime::currentDateTimeUtc()); });
    m_timerAge->start();

    // Called once by hand for the stored preference; the observer handles later changes.
    tablePrefsChanged();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, notif::TablePrefsHaveChanged, [this](const QVariant &) { tablePrefsChanged(); });
}

C_Win_MemPad_Dx_Controller::~C_Win_MemPad_Dx_Controller() = default;

void C_Win_MemPad_Dx_Controller::tablePrefsChanged()
{
    // The column sizing chosen in the preferences, as the program's other spot tables take it.
    const qint64 style = m_defaults.integerForKey(QStringLiteral("TableColumnAutoResizingIndex"));
    for (QTableWidget *t : {tableDxSpots, tableMemPad}) {
        QHeaderView *header = t->horizontalHeader();
        // With style 0 the operator sets the widths by dragging. Any other value fits the columns
        // to their text and lets the last one fill the rest.
        header->setSectionResizeMode(style == 0 ? QHeaderView::Interactive : QHeaderView::ResizeToContents);
        header->setStretchLastSection(style != 0);
    }
}

void C_Win_MemPad_Dx_Controller::closeEvent(QCloseEvent *event)
{
    // Spots go on being collected and aged while hidden.
    hide();
    // An ignored close event leaves the window alive, so its timer and lists carry on.
    event->ignore();
}

// Reads the check boxes and so belongs on the main thread. The queue's jobs get the returned copy
// and never touch the widgets.
SpotFilter C_Win_MemPad_Dx_Controller::currentFilter() const
{
    SpotFilter f;
    f.cw = checkShowCw->isChecked();
    f.data = checkShowData->isChecked();
    f.phone = checkShowPhone->isChecked();
    f.ft8 = checkShowFT8->isChecked();
    f.usefulOnly = checkUsefulSpotsOnly->isChecked();
    return f;
}

bool C_Win_MemPad_Dx_Controller::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tableDxSpots) {
        if (event->type() == QEvent::Enter) {
            m_doNotScroll = true;
        } else if (event->type() == QEvent::Leave) {
            // Leaving the table lets it scroll to the newest spot again from the next refill on.
            m_doNotScroll = false;
            tableDxSpots->clearSelection();
        }
    }
    // The event is only observed; passing it on leaves the table's own handling in place.
    return QWidget::eventFilter(watched, event);
}

// Must be called on the main thread, where both flags are read and written without a lock. If
// three spots arrive during a run, they lead to one further run, not three. That run reads the
// check boxes anew, so the filter passed to a postponed call is dropped in favour of the latest
// state.
void C_Win_MemPad_Dx_Controller::runFilter(const SpotFilter &filter)
{
    // One run at a time: a burst of spots would otherwise queue a copy of
    // the whole list and a refill of the table for every spot. What is asked
    // meanwhile runs once the current result is shown.
    if (m_filterRunning) {
        m_filterAgain = true;
        return;
    }
    m_filterRunning = true;
    const QPointer<C_Win_MemPad_Dx_Controller> self(this);
    // The job shares ownership of the lists, so they outlive the window if need be. The window
    // itself is reached only through the guarded pointer, and only on the main thread.
    m_memPadQueue->async([self, lists = m_lists, filter] {
        QList<OneDxSpotClass> shown = filterSpots(lists->all, filter);
        platform::runOnMain([self, shown] {
            if (!self)
                return;
            // Cleared before the possible rerun below, which would otherwise only set
            // m_filterAgain and return.
            self->m_filterRunning = false;
            self->m_shown = shown;
            self->sortTable(self->tableDxSpots);
            // The request is reset as it is read; left set, it would make each run start another
            // without end.
            if (std::exchange(self->m_filterAgain, false))
                self->runFilter(self->currentFilter());
        });
    });
}

// The copy arrives in the list's own order, so it is sorted again by the column the operator has
// chosen.
void C_Win_MemPad_Dx_Controller::showMemPad(const QList<OneDxSpotClass> &memPad)
{
    m_memPadShown = memPad;
    sortTable(tableMemPad);
}

QString C_Win_MemPad_Dx_Controller::sortColumn(const QTableWidget *table) const
{
    // The indicator gives the logical section, so a dragged column keeps its identifier. Without a
    // sorted column it is -1, and the result is empty.
    const int section = table->horizontalHeader()->sortIndicatorSection();
    const QStringList columns = columnIdentifiers();
    return section >= 0 && section < columns.size() ? columns.at(section) : QString();
}

void C_Win_MemPad_Dx_Controller::sortTable(QTableWidget *table)
{
    // A reference, so the shown list itself is sorted and stays in step with the table's rows.
    // Sorting a copy would make a double click pick the wrong spot.
    QList<OneDxSpotClass> &rows = table == tableDxSpots ? m_shown : m_memPadShown;
    const QString column = sortColumn(table);
    const bool ascending = table->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
    // Without a sort column the rows keep the order they came in.
    if (!column.isEmpty())
        sortSpots(rows, column, ascending);
    fillTable(table, rows, table == tableDxSpots);
    // Sorted by time, the newest spot is kept in sight unless the pointer is over the list.
    if (table != tableDxSpots || m_doNotScroll || rows.isEmpty() || column != u"ago")
        return;
    // Ascending order by time puts the newest spot in the last row.
    if (ascending)
        table->scrollToBottom();
    else
        table->scrollToTop();
}

void C_Win_MemPad_Dx_Controller::buildHeaderMenu(QTableWidget *table)
{
    QMenu *menu = headerMenu(table);
    // Clearing deletes the old items along with their connections, so a rebuild leaves no stale
    // ones behind.
    menu->clear();
    QHeaderView *header = table->horizontalHeader();
    // One item a column, in the order the columns are shown.
    for (int visual = 0; visual < header->count(); ++visual) {
        // Translates the place on screen into the column's fixed number: with Age dragged to the
        // front, place 0 gives section 7.
        const int section = header->logicalIndex(visual);
        QAction *item = menu->addAction(table->horizontalHeaderItem(section)->text());
        item->setCheckable(true);
        // Set before the connection, so showing the present state does not act on the column.
        item->setChecked(!header->isSectionHidden(section));
        connect(item, &QAction::toggled, this, [header, section](bool shown) { header->setSectionHidden(section, !shown); });
    }
}

QMenu *C_Win_MemPad_Dx_Controller::headerMenu(QTableWidget *table)
{
    // A reference to the table's slot, so the menu made on first use is kept there and reused by
    // later calls.
    QMenu *&menu = m_headerMenus[table == tableDxSpots ? 0 : 1];
    if (!menu) {
        menu = new QMenu(this);
        menu->setObjectName(table->objectName() + QStringLiteral("HeaderMenu"));
    }
    return menu;
}

void C_Win_MemPad_Dx_Controller::fillTable(QTableWidget *table, const QList<OneDxSpotClass> &rows, bool coloured)
{
    const QStringList columns = columnIdentifiers();
    // A selection belongs to a row number, and after the refill that row may hold another spot.
    table->clearSelection();
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const OneDxSpotClass &s = rows.at(r);
        for (int c = 0; c < columns.size(); ++c) {
            auto *item = new QTableWidgetItem(cellText(s, columns.at(c)));
            if (coloured) {
                // An invalid colour leaves the table's own colour in place, and so does a fully
                // transparent background.
                if (s.callTextColor.isValid())
                    item->setForeground(s.callTextColor);
                if (s.callBgColor.isValid() && s.callBgColor.alpha() > 0)
                    item->setBackground(s.callBgColor);
            }
            // The table takes ownership of the item and deletes the one it replaces.
            table->setItem(r, c, item);
        }
    }
}

// The spot is queued before the filter is asked for, so the next run includes it. If a run is
// already under way, the postponed one picks it up.
void C_Win_MemPad_Dx_Controller::newSpot(const OneDxSpotClass &spot)
{
    const SpotFilter filter = currentFilter();
    m_memPadQueue->async([lists = m_lists, spot] { addOrReplaceSpot(lists->all, spot); });
    runFilter(filter);
}

// Deleting a contact rates the spots again as saving one does, but does not touch the MemPad. The
// window may be gone when the job runs, so the job carries its own hold on the lists and the
// rater.
void C_Win_MemPad_Dx_Controller::newQsoLogged(const std::optional<C_QsoClass> &q, bool wasDeleted)
{
    const QPointer<C_Win_MemPad_Dx_Controller> self(this);
    m_memPadQueue->async([self, lists = m_lists, rater = m_rater, q, wasDeleted] {
        if (!q) {
            rater->colourAll(lists->all, false);
        } else {
            if (!wasDeleted)
                removeWorkedFromMemPad(lists->memPad, *q);
            rater->inOneSession([&] {
                // Only spots with the same entity and band are rated again; a contact on 20 m
                // leaves that entity's 15 m spots as they are.
                for (OneDxSpotClass &s : lists->all)
                    if (s.adif == q->adif && s.band == q->band)
                        rater->colour(s, false);
            });
        }
        // Copied on the queue, so the main thread never reads the list while a later job changes
        // it.
        const QList<OneDxSpotClass> memPad = lists->memPad;
        platform::runOnMain([self, memPad] {
            if (self)
                self->showMemPad(memPad);
        });
    });
    // Queued behind the rating job, so the table gets the new colours.
    runFilter(currentFilter());
}

void C_Win_MemPad_Dx_Controller::newQsoForMemPad(const C_QsoClass &qso)
{
    // The entry is made before queueing, so its time is that of the operator's action and not of
    // the job's turn. It is appended without a search for an earlier one, so noting a station
    // twice gives two entries.
    const OneDxSpotClass entry = memPadEntryFor(qso, QDateTime::currentDateTimeUtc());
    const QPointer<C_Win_MemPad_Dx_Controller> self(this);
    m_memPadQueue->async([self, lists = m_lists, entry] {
        lists->memPad.append(entry);
        const QList<OneDxSpotClass> memPad = lists->memPad;
        platform::runOnMain([self, memPad] {
            if (self)
                self->showMemPad(memPad);
        });
    });
}

// Any of the filter boxes leads here, but only the useful-only choice is saved; the mode boxes
// start checked in each new window.
void C_Win_MemPad_Dx_Controller::FilterChanged()
{
    m_defaults.setBool(kUsefulOnlyKey, checkUsefulSpotsOnly->isChecked());
    runFilter(currentFilter());
}

void C_Win_MemPad_Dx_Controller::checkNoModeToTrxChanged()
{
    m_defaults.setInteger(kNoModeKey, checkNoModeToTrx->isChecked() ? 1 : 0);
}

void C_Win_MemPad_Dx_Controller::ageLists(const QDateTime &now)
{
    const QPointer<C_Win_MemPad_Dx_Controller> self(this);
    m_memPadQueue->async([self, lists = m_lists, now] {
        // Both lists are measured against the same moment, passed in by the caller; the last
        // argument is the limit in hours.
        ageSpots(lists->all, now, 2.0);
        ageSpots(lists->memPad, now, 1.0);
        const QList<OneDxSpotClass> memPad = lists->memPad;
        platform::runOnMain([self, memPad] {
            if (self)
                self->showMemPad(memPad);
        });
    });
    runFilter(currentFilter());
}

void C_Win_MemPad_Dx_Controller::doubleClickInLogTable(int table, int row, int column)
{
    QTableWidget *view = table == 0 ? tableDxSpots : tableMemPad;
    const QList<OneDxSpotClass> &rows = table == 0 ? m_shown : m_memPadShown;
    // The arguments are checked against the shown list because it is read directly, without asking
    // the table.
    if (row < 0 || row >= rows.size() || column < 0 || column >= columnIdentifiers().size())
        return;
    // A copy, so the fields cleared below stay intact in the shown list.
    OneDxSpotClass spot = rows.at(row);
    if (table == 0) {
        // A spot's note is not passed on to the entry, while a MemPad entry keeps its note.
        spot.note.clear();
        // Without its mode class as well, the entry would still pick a mode
        // from the class (a phone spot would switch it to SSB).
        if (checkNoModeToTrx->isChecked()) {
            spot.mode.clear();
            spot.xMode = 0;
        }
    }
    auto &center = platform::NotificationCenter::defaultCenter();
    // The transceiver request is posted only for the frequency column, ahead of the one that fills
    // the entry. A double click on the call posts just the second.
    if (columnIdentifiers().at(column) == u"qrg")
        center.post(notif::SetTrx, QVariant::fromValue(spot));
    view->clearSelection();
    center.post(notif::SetContestLogWithSpot, QVariant::fromValue(spot));
}

void C_Win_MemPad_Dx_Controller::waitForQueue()
{
    // An empty job returns only after the jobs queued before it have run. What they handed to
    // runOnMain is not waited for, so the tables may still show older copies.
    m_memPadQueue->sync([] {});
}

} // namespace tvk::contest
