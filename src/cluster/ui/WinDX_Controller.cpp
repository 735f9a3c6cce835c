/*
 * Shows incoming DX spots in one table per band plus text pages for announcements and WWV.
 * Notifications bring a spot to the store; the store reports a change through a callback that hops
 * to the main thread and starts a short timer, after which one snapshot is filtered, sorted and
 * handed to the table models. Filter controls and tab changes skip the timer and refresh at once.
 * User actions leave as notifications carrying a spot, or go back to the store. Widgets have to
 * exist before settings are read into them, and the store has to go before the rest of the window
 * does.
 */
#include "common/ui/FixedPitchFont.h"
#include "cluster/ui/WinDX_Controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "common/MyFunctions.h"
#include "common/ui/NamedColors.h"
#include "common/ui/WindowNudge.h"
#include "logbook/LogModel.h"
#include "logbook/LogModelSpotAnswers.h"
#include "logbook/QsoClass.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::cluster {

using common::OneDxSpotClass;
using platform::NotificationCenter;
using platform::UserDefaults;

namespace {

// Shorthand for the shared settings, which hold the filter choices between runs.
UserDefaults &defaults() { return UserDefaults::standard(); }

// Indexed by tab position, so the order must match the loop in buildWindow.
const char *const kBandTabTitles[kSpotBandTabCount] = {"All", "160m", "80m", "60m", "40m", "30m",
                                                       "20m", "17m", "15m", "12m", "10m", "6m"};


} // namespace

// ---- table model -------------------------------------------------------------

const QList<SpotTableModel::Column> &SpotTableModel::columns()
{
    // Each entry is an id, a header title and a sort key. The position is the logical column
    // number, on which the width list and the initial sort column in makeTable depend. Id and sort
    // key can differ: "ago" sorts by timeSince1970, so descending order puts the newest spot on
    // top, and "band" sorts by xBand.
    static const QList<Column> list = {
        {QStringLiteral("dxCall"), QStringLiteral("Call"), QStringLiteral("dxCall")},
        {QStringLiteral("qrg"), QStringLiteral("QRG"), QStringLiteral("qrg")},
        {QStringLiteral("mode"), QStringLiteral("Mode"), QStringLiteral("mode")},
        {QStringLiteral("ago"), QStringLiteral("Age"), QStringLiteral("timeSince1970")},
        {QStringLiteral("dxDe"), QStringLiteral("Spotter"), QStringLiteral("dxDe")},
        {QStringLiteral("note"), QStringLiteral("Comment"), QStringLiteral("note")},
        {QStringLiteral("dxcc"), QStringLiteral("DXCC"), QStringLiteral("dxcc")},
        {QStringLiteral("dxCountry"), QStringLiteral("Country"), QStringLiteral("dxCountry")},
        {QStringLiteral("dxContinent"), QStringLiteral("Cont"), QStringLiteral("dxContinent")},
        {QStringLiteral("dxCQ"), QStringLiteral("CQ"), QStringLiteral("dxCQ")},
        {QStringLiteral("dxITU"), QStringLiteral("ITU"), QStringLiteral("dxITU")},
        {QStringLiteral("state"), QStringLiteral("State"), QStringLiteral("state")},
        {QStringLiteral("iota"), QStringLiteral("IOTA"), QStringLiteral("iota")},
        {QStringLiteral("locator"), QStringLiteral("Locator"), QStringLiteral("locator")},
        {QStringLiteral("dist"), QStringLiteral("Dist"), QStringLiteral("dist")},
        {QStringLiteral("hdg"), QStringLiteral("Hdg"), QStringLiteral("hdg")},
        {QStringLiteral("band"), QStringLiteral("Band"), QStringLiteral("xBand")},
        {QStringLiteral("source"), QStringLiteral("Source"), QStringLiteral("source")},
    };
    return list;
}

QVariant SpotTableModel::displayValue(const OneDxSpotClass &s, const QString &id) const
{
    // Distance is the one column whose text depends on the chosen unit, so it is formatted here
    // and the other columns are left to the base model.
    if (id == QLatin1String("dist"))
        return spotDistanceText(s.dist, m_units);
    return SpotRowsModel::displayValue(s, id);
}

QVariant SpotTableModel::fontFor(const QString &id) const
{
    // These columns get the font set through setNumbersFont, a fixed pitch one, so that digits
    // line up from row to row.
    if (id == QLatin1String("dist") || id == QLatin1String("ago") || id == QLatin1String("qrg"))
        return m_numbersFont;
    // An empty variant leaves the view's own font in force.
    return {};
}

QVariant SpotTableModel::toolTipFor(const OneDxSpotClass &s) const { return spotToolTip(s.dxCall, m_rows); }

QVariant SpotTableModel::alignmentFor(const QString &id) const
{
    // Right alignment keeps the units of these numbers under each other; the flags are cast to int
    // so that they fit in a QVariant.
    if (id == QLatin1String("qrg") || id == QLatin1String("dist"))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// ---- window ------------------------------------------------------------------

WinDX_Controller::WinDX_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WinDX_Controller"));
    // Must come first: windowDidLoad reads settings into the widgets and refers to the tables made
    // here.
    buildWindow();
    windowDidLoad();
}

WinDX_Controller::~WinDX_Controller()
{
    // The store's queue may still hold work that calls back into the window.
    m_store.reset();
    // The observers added in windowDidLoad hold a plain this, so they must be gone before the
    // object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void WinDX_Controller::buildWindow()
{
    setWindowTitle(QStringLiteral("DX Spots"));
    auto *root = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    // Makes one search field and stores it in the member passed by reference. The inner lambda
    // copies the pointer, so it stays valid after this helper returns.
    auto field = [this, bar](QLineEdit *&edit, const QString &placeholder) {
        edit = new QLineEdit(this);
        edit->setPlaceholderText(placeholder);
        edit->setClearButtonEnabled(true);
        bar->addWidget(edit);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { searchFieldChanged(edit); });
    };
    field(searchDxCall, tr("Call"));
    field(searchDxDe, tr("Spotter"));
    field(searchNote, tr("Comment"));
    buttonFilter = new QPushButton(tr("Filter…"), this);
    connect(buttonFilter, &QPushButton::clicked, this, &WinDX_Controller::buttonFilterPushed);
    bar->addWidget(buttonFilter);
    buttonTerminal = new QPushButton(tr("Cluster"), this);
    buttonTerminal->setToolTip(tr("Show the cluster window"));
    connect(buttonTerminal, &QPushButton::clicked, this, &WinDX_Controller::showClusterWindow);
    bar->addWidget(buttonTerminal);
    root->addLayout(bar);

    // The filter pop-over.
    popoverFilter = new QFrame(this, Qt::Popup);
    popoverFilter->setFrameShape(QFrame::StyledPanel);
    auto *pf = new QGridLayout(popoverFilter);
    checkNewOnesOnly = new QCheckBox(tr("New ones only"), popoverFilter);
    checkNoDupes = new QCheckBox(tr("Show worked stations"), popoverFilter);
    popShowSpots = new QComboBox(popoverFilter);
    popShowSpots->addItems({tr("Any confirmation"), tr("LoTW confirmation"), tr("Paper QSL confirmation")});
    popSshowStations = new QComboBox(popoverFilter);
    popSshowStations->addItems({tr("All stations"), tr("LoTW users"), tr("eQSL users"), tr("LoTW or eQSL users")});
    popShowSource = new QComboBox(popoverFilter);
    // Entry 0 means no restriction; newDxSpotArrived adds real sources behind it as they turn up.
    popShowSource->addItem(tr("All sources"));
    pf->addWidget(checkNewOnesOnly, 0, 0, 1, 2);
    pf->addWidget(checkNoDupes, 1, 0, 1, 2);
    pf->addWidget(new QLabel(tr("Confirmed by:"), popoverFilter), 2, 0);
    pf->addWidget(popShowSpots, 2, 1);
    pf->addWidget(new QLabel(tr("Stations:"), popoverFilter), 3, 0);
    pf->addWidget(popSshowStations, 3, 1);
    pf->addWidget(new QLabel(tr("Source:"), popoverFilter), 4, 0);
    pf->addWidget(popShowSource, 4, 1);
    // Connected after the boxes are filled, because the first item added to an empty combo box
    // changes its index from -1 to 0 and would start a refresh before the store and the timers
    // exist.
    connect(checkNewOnesOnly, &QCheckBox::toggled, this, [this] { searchFieldChanged(checkNewOnesOnly); });
    connect(checkNoDupes, &QCheckBox::toggled, this, [this] { searchFieldChanged(checkNoDupes); });
    connect(popSshowStations, &QComboBox::currentIndexChanged, this,
            [this] { searchFieldChanged(popSshowStations); });
    connect(popShowSource, &QComboBox::currentIndexChanged, this, [this] { searchFieldChanged(popShowSource); });
    connect(popShowSpots, &QComboBox::currentIndexChanged, this, &WinDX_Controller::popCfdModeChanged);

    tabView = new QTabWidget(this);
    for (int tab = 0; tab < kSpotBandTabCount; ++tab) {
        const int tag = spotTagForTab(tab);
        QTableView *table = makeTable(tag);
        // Only the first tab carries the band check boxes, so it needs a container page; the other
        // band tabs hold their table directly.
        if (tab == 0) {
            auto *viewTabAll = new QWidget(tabView);
            auto *v = new QVBoxLayout(viewTabAll);
            v->setContentsMargins(0, 0, 0, 0);
            auto *boxes = new QHBoxLayout;
            // Boxes are stored by tag minus 101, so tag 105 lands at index 4. The tag also travels
            // as a property, since the toggle handler and the settings key are derived from it.
            for (int t = 101; t <= 112; ++t) {
                auto *box = new QCheckBox(t == kSpotAllBandsCheckTag ? tr("All") : spotBandForCheckTag(t), viewTabAll);
                box->setProperty("tag", t);
                m_bandBoxes[size_t(t - 101)] = box;
                boxes->addWidget(box);
                connect(box, &QCheckBox::toggled, this, [this, box] { checkSelectBandChanged(box); });
            }
            boxes->addStretch();
            v->addLayout(boxes);
            v->addWidget(table);
            tabView->addTab(viewTabAll, tr(kBandTabTitles[tab]));
        } else {
            tabView->addTab(table, QLatin1String(kBandTabTitles[tab]));
        }
    }
    textAnn = new QPlainTextEdit(tabView);
    textAnn->setReadOnly(true);
    textWWV = new QPlainTextEdit(tabView);
    textWWV->setReadOnly(true);
    tabView->addTab(textAnn, tr("Announcements"));
    tabView->addTab(textWWV, tr("WWV"));
    // Connected last, because adding the first tab already changes the current index and
    // updateTable_2 needs the store. Later it brings the window title in line with the tab chosen.
    connect(tabView, &QTabWidget::currentChanged, this, [this] { updateTable_2(); });
    root->addWidget(tabView);
    resize(900, 520);
}

// Builds one table with its own model, so each tab sorts independently. The lambdas capture the
// tag, by which the handlers find table and model again.
QTableView *WinDX_Controller::makeTable(int tag)
{
    auto *table = new QTableView(this);
    // The table owns its model, so both are deleted together.
    auto *model = new SpotTableModel(table);
    table->setObjectName(QStringLiteral("table_%1").arg(spotSlotForTag(tag)));
    table->setProperty("tag", tag);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setSectionsMovable(true);
    // Column 3 is "ago", which sorts by time, so a fresh table starts with the newest spot on top.
    // This also meets the condition for automatic scrolling.
    table->horizontalHeader()->setSortIndicator(3, Qt::DescendingOrder);
    table->horizontalHeader()->setMinimumSectionSize(0);
    // One width per entry of columns(), in the same order: index 5, the comment, gets 200 pixels.
    // The loop stops at the shorter of the two lists, so a column without a width keeps the
    // default.
    static const int widths[] = {90, 75, 50, 60, 85, 200, 50, 120, 40, 35, 35, 45, 60, 65, 75, 40, 45, 90};
    for (int c = 0; c < model->columnCount() && c < int(std::size(widths)); ++c)
        table->setColumnWidth(c, widths[c]);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QWidget::customContextMenuRequested, this,
            [this, tag](const QPoint &pos) { showContextMenu(tag, pos); });
    table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this, table](const QPoint &pos) { showHeaderMenu(table, pos); });
    connect(table, &QAbstractItemView::doubleClicked, this,
            [this, tag](const QModelIndex &index) { doubleClickInLogTable(tag, index); });
    // A header click sorts the shown rows; the row list follows.
    connect(model, &QAbstractItemModel::layoutChanged, this,
            [this, model, tag] { m_tableSpots[size_t(spotSlotForTag(tag))] = model->rows(); });
    // These two arrays are indexed by the tag itself, while m_tableSpots is indexed by the slot
    // derived from it.
    m_tables[size_t(tag)] = table;
    m_models[size_t(tag)] = model;
    return table;
}

void WinDX_Controller::windowDidLoad()
{
    common::applyWindowBackground(this);
    // The store comes before the observers are registered, because their handlers use it without a
    // null test.
    m_store = std::make_unique<SpotListStore>();
    QPointer<WinDX_Controller> self(this);
    // The timer behind updateTable belongs to the main thread, so the call is passed on there. The
    // guarded pointer is tested after the hop, since the window may be deleted while the call is
    // waiting.
    m_store->changed = [self] {
        platform::runOnMain([self] {
            if (self)
                self->updateTable();
        });
    };
    // Holds a plain this, unlike the callback above, and so relies on the destructor releasing the
    // store first.
    m_store->recolor = [this](OneDxSpotClass &s) { recolor(s); };
    m_myFucs = std::make_unique<common::MyFunctions>();
    m_myFucs->setMyLog(std::make_shared<logbook::LogModelSpotAnswers>(std::make_shared<logbook::LogModel>()));
    // Has to be set before setup(), which copies it into the models.
    m_numbersFont = tvk::common::ui::fixedPitchFont();
    setup();

    auto &nc = NotificationCenter::defaultCenter();
    // The payload is a QVariant, so its type is tested before it is unpacked; a post with
    // something else in it is ignored.
    nc.addObserver(this, notif::NewDxSpot, [this](const QVariant &v) {
        if (v.canConvert<OneDxSpotClass>())
            newDxSpotArrived(v.value<OneDxSpotClass>());
    });
    nc.addObserver(this, notif::NewDxAnn, [this](const QVariant &v) { newAnnArrived(v.toString()); });
    nc.addObserver(this, notif::NewDxWWV, [this](const QVariant &v) { newWwvArrived(v.toString()); });
    nc.addObserver(this, notif::MinorPrefsHaveChanged, [this](const QVariant &) { setup(); });
    nc.addObserver(this, notif::DxColorsChanged, [this](const QVariant &) { dxColorsChanged(); });
    nc.addObserver(this, notif::TablePrefsHaveChanged, [this](const QVariant &) { tablePrefsChanged(); });
    nc.addObserver(this, notif::NewQsoWasLogged, [this](const QVariant &v) {
        if (v.canConvert<logbook::QsoClass>())
            newQsoLogged(v.value<logbook::QsoClass>());
    });

    spotTimer = new QTimer(this);
    spotTimer->setInterval(kSpotAgeingIntervalMs);
    connect(spotTimer, &QTimer::timeout, this, &WinDX_Controller::updateSpotTime);
    spotTimer->start();
    tableUpdateTimer = new QTimer(this);
    tableUpdateTimer->setSingleShot(true);
    // Every store change restarts these 100 ms. Changes at 0, 40 and 80 ms thus lead to a single
    // refresh at about 180 ms.
    tableUpdateTimer->setInterval(100);
    connect(tableUpdateTimer, &QTimer::timeout, this, &WinDX_Controller::updateTable_2);

    {
        // Without the blockers, restoring a value would act like a user's change: it would refresh
        // the tables, and the confirmation box would also write its setting and recolour all
        // spots.
        const QSignalBlocker b1(checkNewOnesOnly), b2(checkNoDupes), b3(popShowSpots), b4(popSshowStations);
        checkNewOnesOnly->setChecked(defaults().integerForKey(QStringLiteral("ShowNewOnesOnly")) != 0);
        checkNoDupes->setChecked(defaults().integerForKey(QStringLiteral("DoNotShowDupes")) != 0);
        const qint64 cfd = defaults().integerForKey(QStringLiteral("ShowSpotsIdx"));
        // A stored index outside the list falls back to the first entry: with three entries, 0 to
        // 2 are taken over, while 5 or -1 gives 0.
        popShowSpots->setCurrentIndex(cfd >= 0 && cfd < popShowSpots->count() ? int(cfd) : 0);
        const qint64 stations = defaults().integerForKey(QStringLiteral("ShowStationsIdx"));
        popSshowStations->setCurrentIndex(stations >= 0 && stations < popSshowStations->count() ? int(stations) : 0);
    }
    for (QCheckBox *box : m_bandBoxes) {
        // Blocked so that loading does not write each setting back and refresh the tables with
        // half of the boxes set.
        const QSignalBlocker b(box);
        box->setChecked(defaults().boolForKey(spotBandCheckKey(box->property("tag").toInt())));
    }
    // Needed because the blocked signals kept the "All" box from doing this itself.
    enableBandBoxes();
    doNotScroll = false;
    tabView->setMouseTracking(true);
    // Lets eventFilter see the pointer enter and leave the tabs.
    tabView->installEventFilter(this);
    tablePrefsChanged();
    common::ui::resetWindow(this);
}

// Runs once at start and again after each change of the minor preferences, so it must stand being
// repeated.
void WinDX_Controller::setup()
{
    const qint64 units = defaults().integerForKey(QStringLiteral("UnitsIndex"));
    // The stored spots were measured in the unit before: a new unit name
    // alone would label their numbers wrongly.
    if (m_unitsShown && m_store)
        m_store->convertDistances(*m_unitsShown, units);
    // Empty until the first call, so nothing is converted at start. From then on it names the unit
    // the stored distances are in, which the next call needs as its starting point.
    m_unitsShown = units;
    for (SpotTableModel *m : m_models)
        if (m) {
            m->setUnitsIndex(units);
            m->setNumbersFont(m_numbersFont);
        }
    // The models were only told of a new unit and font; the repaint makes visible rows show them.
    for (QTableView *t : m_tables)
        if (t)
            t->viewport()->update();
}

void WinDX_Controller::tablePrefsChanged()
{
    // Style 0 leaves the widths to the user. Any other value fits columns to their contents, which
    // rules out dragging them, and stretches the last one over the remaining space.
    const qint64 style = defaults().integerForKey(QStringLiteral("TableColumnAutoResizingIndex"));
    for (QTableView *t : m_tables)
        if (t) {
            t->horizontalHeader()->setSectionResizeMode(style == 0 ? QHeaderView::Interactive
                                                                   : QHeaderView::ResizeToContents);
            t->horizontalHeader()->setStretchLastSection(style != 0);
        }
}

QTableView *WinDX_Controller::tableForTag(int tag) const
{
    // A tag out of range gives null. That covers the negative tag of the text tabs, so callers
    // that may be on such a tab have to test the result.
    return tag >= 0 && tag < int(m_tables.size()) ? m_tables[size_t(tag)] : nullptr;
}

SpotTableModel *WinDX_Controller::modelForTag(int tag) const
{
    return tag >= 0 && tag < int(m_models.size()) ? m_models[size_t(tag)] : nullptr;
}

QCheckBox *WinDX_Controller::bandBox(int tag) const
{
    return tag >= 101 && tag <= 112 ? m_bandBoxes[size_t(tag - 101)] : nullptr;
}

// ---- notifications -------------------------------------------------------------

void WinDX_Controller::newDxSpotArrived(const OneDxSpotClass &spot)
{
    // The source list grows with the spots. The match is exact and case-sensitive, so "abc" and
    // "ABC" become two entries; a spot without a source adds none. Appending leaves the current
    // choice alone.
    if (!spot.source.isEmpty() && popShowSource->findText(spot.source, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        popShowSource->addItem(spot.source);
    // Nothing is drawn here; the tables follow when the store reports the change.
    m_store->admit(spot);
}

void WinDX_Controller::newAnnArrived(const QString &text)
{
    // Moves to the end first, because the user may have clicked elsewhere in the text and
    // insertion happens at the cursor. No line break is added, so the text has to bring its own.
    textAnn->moveCursor(QTextCursor::End);
    textAnn->insertPlainText(text);
    textAnn->ensureCursorVisible();
}

void WinDX_Controller::newWwvArrived(const QString &text)
{
    // Same procedure as for announcements: insertion takes place at the cursor, wherever a click
    // has left it.
    textWWV->moveCursor(QTextCursor::End);
    textWWV->insertPlainText(text);
    textWWV->ensureCursorVisible();
}

void WinDX_Controller::recolor(OneDxSpotClass &spot)
{
    // On the store's queue; the helper guards its own state.
    if (m_myFucs)
        m_myFucs->makeColors(spot, false);
}

void WinDX_Controller::dxColorsChanged() { m_store->recolorAll(); }

// Passes on just the entity number of the logged QSO, so the request does not cover the whole list
// as a colour change does.
void WinDX_Controller::newQsoLogged(const logbook::QsoClass &qso) { m_store->recolorAdif(qso.adif); }

void WinDX_Controller::popCfdModeChanged()
{
    // Stays disabled until the recolouring is through, so a second choice cannot be made while the
    // first is being worked off.
    popShowSpots->setEnabled(false);
    // Written before the recolouring is queued, so that whatever reads the setting meanwhile finds
    // the new choice.
    defaults().setInteger(QStringLiteral("ShowSpotsIdx"), popShowSpots->currentIndex());
    m_store->recolorAll();
    QPointer<WinDX_Controller> self(this);
    // Queued behind the recolouring, then passed to the main thread because it touches widgets.
    // Only at that point are the tables refreshed, other listeners told and the box enabled again.
    m_store->afterQueued([self] {
        platform::runOnMain([self] {
            if (!self)
                return;
            self->updateTable();
            NotificationCenter::defaultCenter().post(notif::ClusterCfmModeHasChanged);
            self->popShowSpots->setEnabled(true);
        });
    });
}

// ---- refresh -------------------------------------------------------------------

void WinDX_Controller::updateTable()
{
    tableUpdateTimer->start();  // restarts a pending one: bursts give one refresh
}

// Collects the state of all filter controls in one value, so a refresh works with the same
// conditions for every table.
SpotFilter WinDX_Controller::currentFilter() const
{
    SpotFilter f;
    f.dxDe = searchDxDe->text();
    f.dxCall = searchDxCall->text();
    f.note = searchNote->text();
    f.newOnesOnly = checkNewOnesOnly->isChecked();
    f.showWorked = checkNoDupes->isChecked();
    // Entry 0 is "All sources"; for it f.source stays empty.
    if (popShowSource->currentIndex() > 0)
        f.source = popShowSource->currentText();
    f.stations = popSshowStations->currentIndex();
    f.allBands = bandBox(kSpotAllBandsCheckTag)->isChecked();
    // Tag 112 is left out, as the "All" box is not a band. Ticked bands are collected even while
    // "All" has their boxes disabled.
    for (int t = 101; t <= 111; ++t)
        if (bandBox(t)->isChecked())
            f.bands.insert(spotBandForCheckTag(t));
    return f;
}

void WinDX_Controller::updateTable_2()
{
    // A refresh asked for directly makes a pending timed one redundant.
    tableUpdateTimer->stop();
    const SpotFilter filter = currentFilter();
    // One snapshot serves all tables, so they agree with each other even if the store changes
    // meanwhile.
    const SpotRows narrowed = filterSpots(m_store->snapshot(), filter);

    auto show = [this](int tag, SpotRows rows) {
        SpotTableModel *model = modelForTag(tag);
        QTableView *table = tableForTag(tag);
        // Sorted by the keys of this table's own header before the rows are handed over, so new
        // rows appear in the order the user chose.
        sortSpots(rows, model->sortKeys());
        // Keep the selected spot selected across the reload.
        const SpotPtr selected = table->selectionModel()->hasSelection()
                                     ? model->spotAt(table->selectionModel()->selectedRows().value(0).row())
                                     : nullptr;
        // Copied before the rows are moved into the model, so the window's list and the model hold
        // the same order.
        m_tableSpots[size_t(spotSlotForTag(tag))] = rows;
        model->setRows(std::move(rows));
        if (selected) {
            // Row numbers shift as spots arrive, so the spot is found again by call, band and
            // mode, and the first match is selected. A repeated spot of the same station therefore
            // keeps the selection; if nothing matches, it is dropped.
            for (int r = 0; r < model->rowCount(); ++r) {
                const SpotPtr s = model->spotAt(r);
                if (s->dxCall == selected->dxCall && s->band == selected->band && s->xMode == selected->xMode) {
                    table->selectRow(r);
                    break;
                }
            }
        }
        autoscroll(table, model);
    };
    // The band boxes apply to this table alone. Unticking a band removes it from the "All" tab,
    // while the band's own tab still shows its spots.
    show(10, narrowToBands(narrowed, filter));
    // Slots 1 to 10 fill tags 11 to 20, so slot 3 goes to tag 13. The table with tag 21 follows
    // separately with its xBand value given directly.
    for (int slot = 1; slot <= 10; ++slot)
        show(slot + 10, spotsOfXBand(narrowed, spotXBandForSlot(slot)));
    show(21, spotsOfXBand(narrowed, 20));
    // Comes last because the title uses the row counts just stored.
    countSpots();
}

void WinDX_Controller::autoscroll(QTableView *table, SpotTableModel *model)
{
    const auto keys = model->sortKeys();
    // Scrolls just when time is the leading sort key, since otherwise new spots have no common
    // place. It also holds still while the pointer is over the tabs, so rows do not slip away
    // under a click.
    if (keys.isEmpty() || keys.front().key != QLatin1String("timeSince1970") || doNotScroll || model->rowCount() == 0)
        return;
    // Oldest first puts new spots at the bottom, newest first at the top.
    if (keys.front().ascending)
        table->scrollToBottom();
    else
        table->scrollToTop();
}

void WinDX_Controller::countSpots()
{
    const int tab = tabView->currentIndex();
    const int tag = spotTagForTab(tab);
    // A negative tag marks a tab without a spot table; its title is made with zero counts.
    if (tag < 0) {
        setWindowTitle(spotListTitle(tab, 0, 0));
        return;
    }
    const int slot = spotSlotForTag(tag);
    const SpotRows stored = m_store->snapshot();
    // Gives the title the rows shown after filtering and the stored number for that band before
    // filtering, for example 12 and 40.
    setWindowTitle(spotListTitle(tab, m_tableSpots[size_t(slot)].size(),
                                 spotCountForXBand(stored, spotXBandForSlot(slot))));
}

void WinDX_Controller::updateSpotTime() { m_store->age(); }

// ---- actions -------------------------------------------------------------------

void WinDX_Controller::searchFieldChanged(QObject *sender)
{
    // The station choice is saved at once, the two check boxes in closeEvent. Search texts and the
    // source are not saved here.
    if (sender == popSshowStations)
        defaults().setInteger(QStringLiteral("ShowStationsIdx"), popSshowStations->currentIndex());
    updateTable_2();
}

void WinDX_Controller::enableBandBoxes()
{
    // While "All" is ticked the single bands are disabled but keep their ticks, so unticking it
    // brings the earlier selection back.
    const bool all = bandBox(kSpotAllBandsCheckTag)->isChecked();
    for (int t = 101; t <= 111; ++t)
        bandBox(t)->setEnabled(!all);
}

void WinDX_Controller::checkSelectBandChanged(QCheckBox *box)
{
    const int tag = box->property("tag").toInt();
    defaults().setBool(spotBandCheckKey(tag), box->isChecked());
    if (tag == kSpotAllBandsCheckTag)
        enableBandBoxes();
    updateTable_2();
}

void WinDX_Controller::buttonFilterPushed()
{
    // The popup takes its final size before it is placed; its position is in screen coordinates
    // because it is a separate window.
    popoverFilter->adjustSize();
    const QPoint below = buttonFilter->mapToGlobal(QPoint(0, buttonFilter->height()));
    popoverFilter->move(below);
    popoverFilter->show();
}

void WinDX_Controller::menuLogClearFields()
{
    for (QLineEdit *e : {searchDxDe, searchDxCall, searchNote}) {
        // Blocked so that three cleared fields cause one refresh below instead of up to three.
        const QSignalBlocker b(e);
        e->clear();
    }
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    updateTable_2();
    // Has to follow the refresh, which would otherwise restore the selection.
    for (QTableView *t : m_tables)
        if (t)
            t->clearSelection();
}

void WinDX_Controller::menuLogClearAndResetFields()
{
    menuLogClearFields();
    menuCtxRemoveAllSpots();
}

void WinDX_Controller::post(const QString &name, const OneDxSpotClass &spot)
{
    // The spot travels by value in a QVariant, which receivers unpack as windowDidLoad does for
    // arriving spots.
    NotificationCenter::defaultCenter().post(name, QVariant::fromValue(spot));
}

void WinDX_Controller::doubleClickInLogTable(int tag, const QModelIndex &index)
{
    QTableView *table = tableForTag(tag);
    SpotTableModel *model = modelForTag(tag);
    if (!table || !index.isValid())
        return;
    const SpotPtr stored = model->spotAt(index.row());
    if (!stored)
        return;
    // A copy, because the modifier keys are written into it below and the stored spot must stay
    // unchanged.
    OneDxSpotClass spot = *stored;
    // The index carries the logical column, so the id is right even after the user has moved
    // columns.
    const QString column = SpotTableModel::columns().value(index.column()).id;
    if (column == QLatin1String("dxCall")) {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(spot.bareCall());
    }
    // Frequency column: the spot goes to the log and then to the radio, or to WSJT instead if it
    // carries wsjtData. The keys held down are sent along in this case. A double-click on any
    // other column sends it to the log alone.
    if (column == QLatin1String("qrg")) {
        spot.doubleClickModifierFlags = quint64(QGuiApplication::keyboardModifiers().toInt());
        post(notif::SetLogWithSpot, spot);
        post(spot.wsjtData.isEmpty() ? notif::SetTrx : notif::SetWsjtWithSpot, spot);
    } else {
        post(notif::SetLogWithSpot, spot);
    }
    table->clearSelection();
}

void WinDX_Controller::setClickedRow(int row)
{
    SpotTableModel *model = modelForTag(spotTagForTab(tabView->currentIndex()));
    // On a text tab there is no model, so no spot is remembered.
    m_clickedSpot = model ? model->spotAt(row) : nullptr;
}

void WinDX_Controller::showContextMenu(int tag, const QPoint &pos)
{
    QTableView *table = tableForTag(tag);
    // The spot itself, not its row: new spots re-sort the table while the menu is open.
    SpotTableModel *model = modelForTag(tag);
    // Below the last row rowAt gives -1, so no spot is found and the entries that need one are
    // disabled.
    m_clickedSpot = model ? model->spotAt(table->rowAt(pos.y())) : nullptr;
    QMenu menu(this);
    const bool onRow = clickedSpot() != nullptr;
    // Adds an entry that is disabled without a spot under the pointer, unless needsRow is false,
    // as for clearing the search fields.
    auto item = [&menu, onRow, this](const QString &title, void (WinDX_Controller::*action)(), bool needsRow = true) {
        QAction *a = menu.addAction(title, this, action);
        a->setEnabled(onRow || !needsRow);
    };
    item(tr("QSY"), &WinDX_Controller::menuCtxQsy);
    item(tr("To Log"), &WinDX_Controller::menuCtxToLog);
    item(tr("QSY and To Log"), &WinDX_Controller::menuCtxQsyToLog);
    menu.addSeparator();
    item(tr("Add Call to Alarm List"), &WinDX_Controller::menuCtxCallToAlarmList);
    menu.addSeparator();
    item(tr("Remove Spot"), &WinDX_Controller::menuCtxRemoveSpot);
    item(tr("Remove Spots Not Needed"), &WinDX_Controller::menuCtxRemoveUselessSpots);
    item(tr("Remove All Spots"), &WinDX_Controller::menuCtxRemoveAllSpots);
    menu.addSeparator();
    item(tr("Clear Search Fields"), &WinDX_Controller::menuLogClearFields, false);
    QAction *terminal = menu.addAction(tr("Show Cluster Window"), this, &WinDX_Controller::showClusterWindow);
    terminal->setEnabled(bool(SpotListServices::shared().showClusterWindow));
    // The position arrives in viewport coordinates, hence the mapping through the viewport. Events
    // go on being handled while the menu is open.
    menu.exec(table->viewport()->mapToGlobal(pos));
}

void WinDX_Controller::showHeaderMenu(QTableView *table, const QPoint &pos)
{
    QHeaderView *header = table->horizontalHeader();
    QMenu menu(this);
    const auto &cols = SpotTableModel::columns();
    // Lists columns in the order they appear on screen, but takes title and visibility by logical
    // index, since the user may have moved them.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        QAction *a = menu.addAction(cols.value(logical).title);
        a->setCheckable(true);
        a->setChecked(!header->isSectionHidden(logical));
        connect(a, &QAction::toggled, table, [header, logical](bool on) { header->setSectionHidden(logical, !on); });
    }
    menu.exec(header->mapToGlobal(pos));
}

void WinDX_Controller::menuCtxRemoveSpot()
{
    const SpotPtr s = clickedSpot();
    if (!s)
        return;
    // Copied so that removal and the message to the map work with the same data, whatever happens
    // to the stored spot.
    const OneDxSpotClass spot = *s;
    m_store->remove(spot);
    updateSpotTime();
    post(notif::RemoveSpotFromMap, spot);
}

void WinDX_Controller::menuCtxRemoveUselessSpots()
{
    // The clicked spot only serves as a condition, matching the disabled menu entry; the removal
    // is not limited to it.
    if (!clickedSpot())
        return;
    m_store->removeUseless();
}

void WinDX_Controller::menuCtxRemoveAllSpots() { m_store->removeAll(); }

void WinDX_Controller::menuCtxQsy()
{
    if (const SpotPtr s = clickedSpot())
        post(notif::SetTrx, *s);
}

void WinDX_Controller::menuCtxToLog()
{
    const SpotPtr s = clickedSpot();
    if (!s)
        return;
    post(notif::SetLogWithSpot, *s);
    if (!s->wsjtData.isEmpty())
        post(notif::SetWsjtWithSpot, *s);
}

void WinDX_Controller::menuCtxQsyToLog()
{
    const SpotPtr s = clickedSpot();
    if (!s)
        return;
    // The radio is set before the log here, the reverse of the double-click. WSJT is told in
    // addition to the radio if the spot carries wsjtData.
    post(notif::SetTrx, *s);
    post(notif::SetLogWithSpot, *s);
    if (!s->wsjtData.isEmpty())
        post(notif::SetWsjtWithSpot, *s);
}

void WinDX_Controller::menuCtxCallToAlarmList()
{
    const SpotPtr s = clickedSpot();
    if (!s)
        return;
    QStringList list = defaults().stringArrayForKey(QStringLiteral("CallsToMark"));
    // If the list was not changed, neither the setting is written nor the listeners are told.
    if (!addCallToAlarmList(list, s->dxCall))
        return;
    defaults().setObject(QStringLiteral("CallsToMark"), list);
    NotificationCenter::defaultCenter().post(notif::DxClusterForMyFucsChanged);
}

void WinDX_Controller::showClusterWindow()
{
    // The hook may be empty. The menu entry is disabled then, but the button is not, so the test
    // is needed here.
    if (const auto &show = SpotListServices::shared().showClusterWindow)
        show();
}

// ---- pointer, keys, closing ------------------------------------------------------------

bool WinDX_Controller::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tabView) {
        if (event->type() == QEvent::Enter) {
            // Holds automatic scrolling while the pointer is over the tabs. Leaving resumes it and
            // clears the selections.
            doNotScroll = true;
        } else if (event->type() == QEvent::Leave) {
            doNotScroll = false;
            for (QTableView *t : m_tables)
                if (t)
                    t->clearSelection();
        }
    }
    // The event is only observed; passing it on leaves the tab widget's own handling intact.
    return QWidget::eventFilter(watched, event);
}

void WinDX_Controller::keyPressEvent(QKeyEvent *event)
{
    // Escape stops transmissions instead of being treated as an ordinary key, and is accepted so
    // that it goes no further.
    if (event->key() == Qt::Key_Escape) {
        NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WinDX_Controller::closeEvent(QCloseEvent *event)
{
    // Stored as 1 or 0, since windowDidLoad reads these keys as integers and tests for non-zero.
    defaults().setInteger(QStringLiteral("DoNotShowDupes"), checkNoDupes->isChecked() ? 1 : 0);
    defaults().setInteger(QStringLiteral("ShowNewOnesOnly"), checkNewOnesOnly->isChecked() ? 1 : 0);
    defaults().setInteger(QStringLiteral("ShowSpotsIdx"), popShowSpots->currentIndex());
    popoverFilter->hide();
    QWidget::closeEvent(event);  // hides; the controller and its spots stay
}

} // namespace tvk::cluster
