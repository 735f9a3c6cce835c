/*
 * Shows the award tables: the band matrices and the prefix, grid and IOTA lists. A window asks its
 * AwardDatasets for rows, keeps the delivered set, and gives AwardTableModel a function that reads
 * the filtered and sorted rows cell by cell. The Counties matrix instead builds its rows on the
 * window's queue. Matrix totals, except for Cq, are counted on that queue and return to the main
 * thread, where a cycle number drops outdated results. A header click goes back to the window,
 * which reorders its rows and sets the source anew. A chosen row ends in showQsos and its shared
 * handler.
 */
#include "common/ui/FixedPitchFont.h"
#include "awards/ui/AwardWindows.h"

#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

#include "common/ui/LogbookInUse.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "reference/DXCCModel.h"

namespace tvk::reference {

using logbook::AwardDatasets;
using logbook::BandMatrixKind;

namespace {

// Guards the handler below. A function-local static is built on first use, so a call during
// start-up does not depend on the order in which globals are initialised.
std::mutex &handlerLock()
{
    static std::mutex m;
    return m;
}

// Read or replace this only while holding handlerLock(), as the two functions below do.
ShowQsosHandler &handler()
{
    static ShowQsosHandler h;
    return h;
}

// A null log selects the default AwardDatasets constructor instead of passing the null pointer on.
std::shared_ptr<AwardDatasets> makeDatasets(std::shared_ptr<logbook::LogModel> log)
{
    return log ? std::make_shared<AwardDatasets>(std::move(log)) : std::make_shared<AwardDatasets>();
}

// Alpha 51 of 255 is 20 percent, a light red tint that leaves the cell text readable.
const QColor kNotWorked(255, 0, 0, 51);

QComboBox *popup(QWidget *parent, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    return box;
}

// The position is the mode number handed to the dataset requests and row filters: 0 all, 1 CW, 2
// digital, 3 phone. Reordering the texts would change what is selected.
QStringList modeItems() { return {QObject::tr("All Modes"), QObject::tr("CW"), QObject::tr("Digital"), QObject::tr("Phone")}; }

// A set flag shows as a centred X and a clear one as an empty text. For other roles the invalid
// QVariant leaves the view at its defaults.
QVariant flagCell(bool on, int role)
{
    if (role == Qt::DisplayRole)
        return on ? QStringLiteral("X") : QString();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

QTableView *makeTable(QWidget *parent, AwardTableModel *model)
{
    auto *table = new QTableView(parent);
    table->setModel(model);
    // No sort order until the user picks a column.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting makes the view sort at once by the header's current section. With the
    // indicator already at -1, AwardTableModel::sort gets column -1 and ignores it, so the
    // delivered order stays. The indicator must therefore be set first.
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setDefaultSectionSize(17);
    table->verticalHeader()->hide();
    return table;
}

// The window travels as a plain QObject pointer. The close handlers post it before they call the
// base handler, while the window still exists.
void postClosed(QObject *window)
{
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(window));
}

// The ids are the keys looked up in BandData and the second texts are only titles, so the 70cm
// column reads its count under m07.
QList<AwardTableModel::Column> bandColumns()
{
    return {{"m160", "160"}, {"m80", "80"}, {"m40", "40"}, {"m30", "30"}, {"m20", "20"}, {"m17", "17"},
            {"m15", "15"},   {"m12", "12"}, {"m10", "10"}, {"m6", "6"},   {"m2", "2"},   {"m07", "70cm"}};
}

// Sorts by text when id equals textKey and by flag otherwise, with rows lacking the flag first in
// ascending order. Rows A (set), B (clear), C (set) become B, A, C ascending and A, C, B
// descending.
template <class Row>
void sortFlagRows(QVector<Row> &rows, const QString &id, bool ascending, const QString &textKey,
                  const std::function<QString(const Row &)> &text)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        const bool less = id == textKey ? text(a).localeAwareCompare(text(b)) < 0 : (!a.flag(id) && b.flag(id));
        // Descending order needs its own strict comparison. Negating less would make two equal
        // rows each come before the other, which std::stable_sort does not allow, and ties would
        // lose their order.
        const bool more = id == textKey ? text(b).localeAwareCompare(text(a)) < 0 : (a.flag(id) && !b.flag(id));
        return ascending ? less : more;
    });
}

// Popups above, then the table and the status line.
void stackLayout(QWidget *window, QHBoxLayout *top, QTableView *table, QLabel *status, QLabel *note = nullptr)
{
    // Constructing the layout with the window installs it there, and widgets added to it become
    // the window's children.
    auto *layout = new QVBoxLayout(window);
    layout->addLayout(top);
    if (note)
        layout->addWidget(note);
    layout->addWidget(table);
    layout->addWidget(status);
}

// One line over the table while a list of the islands database is missing.
QLabel *missingListNote(QWidget *window, DXCCModel::OnlineOnlyList list)
{
    // Null means the list is present. stackLayout accepts that null and leaves the line out.
    if (!DXCCModel().listIsMissing(list))
        return nullptr;
    auto *note = new QLabel(DXCCModel::whereToLoad(list), window);
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return note;
}


// A header click keeps the sort key for later refreshes and refreshes the list.
void sortOnHeader(AwardTableModel *model, QString &key, bool &ascending, std::function<void()> refresh)
{
    // key and ascending are held by reference, so they must live as long as the model can call
    // back. The callers pass members of the window that owns the model. Both are stored before
    // refresh runs, because the refresh sorts by them.
    model->setSort([&key, &ascending, refresh = std::move(refresh)](const QString &id, bool asc) {
        key = id;
        ascending = asc;
        refresh();
    });
}

// The tip of a flag column counts the shown rows that have the flag; text columns have none.
template <class Row, class Flag>
void countingHeaderTip(AwardTableModel *model, const QVector<Row> &rows, const QStringList &textIds, Flag flag)
{
    // rows is held by reference and counted when the tip is asked for, so the figure follows the
    // current filter. With 3 of 5 shown rows flagged, the LoTW column answers "LoTW: 3".
    model->setHeaderTip([&rows, textIds, flag](const AwardTableModel::Column &c) {
        if (textIds.contains(c.id))
            return QString();
        const auto n = std::count_if(rows.begin(), rows.end(), [&](const Row &r) { return flag(r, c.id); });
        return QWidget::tr("%1: %2").arg(c.title).arg(n);
    });
}

// A row chosen, by the mouse or by the arrow keys, is acted on and then
// deselected, so that choosing it again acts anew. A key press selects its
// row twice over; the choice is taken once, when the view is done.
void onRowChosen(QWidget *window, QTableView *table, std::function<void(int)> chosen)
{
    auto pending = std::make_shared<bool>(false);
    QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, window,
                     [table, chosen = std::move(chosen), pending] {
                         // Two changes in one key press queue a single call, because the second
                         // finds pending set. The clearSelection below also raises this signal,
                         // but then no row is selected and nothing is queued, so the cycle ends.
                         if (*pending || table->selectionModel()->selectedRows().isEmpty())
                             return;
                         *pending = true;
                         // The table is the context object, so a call still queued when the table
                         // is destroyed is dropped rather than run on a dead pointer.
                         QMetaObject::invokeMethod(
                             table,
                             [table, chosen, pending] {
                                 *pending = false;
                                 // The selection is read again here, since it may have moved or
                                 // been cleared after the call was queued. The last state wins.
                                 const QModelIndexList rows = table->selectionModel()->selectedRows();
                                 if (rows.isEmpty())
                                     return;
                                 chosen(rows.first().row());
                                 table->clearSelection();
                             },
                             Qt::QueuedConnection);
                     });
}

// A row chosen shows the QSOs behind it.
template <class Row, class Key>
void showQsosOnClick(QWidget *window, QTableView *table, const QVector<Row> &rows, ShowQsosKind kind, Key key)
{
    // rows refers to the window's live array, which each filter run replaces. The row number is
    // therefore checked against the present size before it is used.
    onRowChosen(window, table, [&rows, kind, key](int row) {
        if (row >= 0 && row < rows.size())
            showQsos(kind, key(rows[row]));
    });
}

} // namespace

// Replaces the previous handler. An empty function turns show requests into no-ops.
void setShowQsosHandler(ShowQsosHandler h)
{
    std::lock_guard lock(handlerLock());
    handler() = std::move(h);
}

void showQsos(ShowQsosKind kind, const QString &key, const QList<qint64> &adifs)
{
    ShowQsosHandler h;
    {
        std::lock_guard lock(handlerLock());
        // The handler is copied under the lock and called after the lock is released. It may thus
        // call setShowQsosHandler itself without deadlocking on the non-recursive mutex, and a
        // slow handler does not block other callers.
        h = handler();
    }
    if (h)
        h(kind, key, adifs);
}

// ----- table model -----

AwardTableModel::AwardTableModel(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

// Row count and cell function must change together inside the reset, so the view never pairs an
// old count with new rows. The reset also makes the view drop its selection and old indexes.
void AwardTableModel::setSource(int rows, Cell cell)
{
    beginResetModel();
    m_rows = rows;
    m_cell = std::move(cell);
    endResetModel();
}

// Only the title changes. The id stays, so cell lookup and sorting by this column are unaffected.
void AwardTableModel::setColumnTitle(int section, const QString &title)
{
    if (section < 0 || section >= m_columns.size())
        return;
    m_columns[section].title = title;
    emit headerDataChanged(Qt::Horizontal, section, section);
}

// A valid parent has no children, which keeps the model a flat table as QAbstractTableModel
// expects.
int AwardTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int AwardTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant AwardTableModel::data(const QModelIndex &index, int role) const
{
    // Until the first setSource there is no cell function, and the model answers with empty
    // values.
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns.size() || !m_cell)
        return {};
    return m_cell(index.row(), m_columns[index.column()].id, role);
}

QVariant AwardTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    // The tip is worked out at the moment the view asks, so it shows current totals without
    // headerDataChanged.
    if (role == Qt::ToolTipRole && m_tip)
        return m_tip(m_columns[section]);
    return {};
}

// The model holds no rows and cannot reorder them. It passes the column id to the owner's
// callback, which sorts its own array and calls setSource again.
void AwardTableModel::sort(int column, Qt::SortOrder order)
{
    if (m_sort && column >= 0 && column < m_columns.size())
        m_sort(m_columns[column].id, order == Qt::AscendingOrder);
}

// ----- band-matrix windows -----

AwardBandWindow::AwardBandWindow(BandMatrixKind kind, std::shared_ptr<logbook::LogModel> log, QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_kind(kind),
      m_settings(logbook::bandMatrixSettings(kind)),
      m_datasets(makeDatasets(std::move(log)))
{
    setObjectName(m_settings.className);
    setWindowTitle(tr(qPrintable(m_settings.title)));
    // The delegate must be set before popChanged at the end of this constructor, since the answer
    // to that request comes through it.
    m_datasets->setDelegate(this, this);
    // calculate() uses this queue for every kind except Cq, so a kind without a queue label must
    // finish its totals directly there.
    if (!m_settings.queueLabel.isEmpty())
        m_statisticQueue = std::make_shared<platform::SerialQueue>(m_settings.queueLabel);

    QList<AwardTableModel::Column> columns = {{"entry", tr("Entry")}};
    if (m_settings.hasNameColumn)
        columns.append({"entry_2", tr("Name")});
    columns += bandColumns();
    columns.append({"all", tr("All")});
    m_model = new AwardTableModel(columns, this);
    // Order does not affect sums, so the stored counter is reused. The key is remembered so that
    // later deliveries are sorted the same way in finish().
    m_model->setSort([this](const QString &id, bool ascending) {
        m_sortKey = id;
        m_sortAscending = ascending;
        logbook::sortBandRows(m_rows, id, ascending);
        finish(m_counter, m_rows);
    });
    m_model->setHeaderTip([this](const AwardTableModel::Column &c) {
        if (c.id == u"entry" || c.id == u"entry_2")
            return QString();
        // A column without a total shows 0 in its tip.
        return tr(qPrintable(m_settings.tooltipFormat)).arg(c.title).arg(m_counter.value(c.id).value_or(0));
    });

    m_table = makeTable(this, m_model);
    m_popMode = popup(this, modeItems());
    QStringList qsl = {tr("Worked")};
    // The index is sent as the qsl argument: 0 worked, 1 the combined choice, 2 paper, 3 LoTW, 4
    // eQSL where offered. The JCC kinds get the combined text with eQSL whether or not they offer
    // the fifth entry.
    qsl << (m_settings.qslItems == 5 || kind == BandMatrixKind::JccState || kind == BandMatrixKind::JccCounty
                ? tr("Paper, LoTW or eQSL")
                : tr("Paper or LoTW"))
        << tr("Paper") << tr("LoTW");
    if (m_settings.qslItems == 5)
        qsl << tr("eQSL");
    m_popQsl = popup(this, qsl);
    m_labelStatus = new QLabel(this);
    m_progWheel = new QProgressBar(this);
    // A range of 0 to 0 turns the bar into a busy indicator with no percentage.
    m_progWheel->setRange(0, 0);
    m_progWheel->setMaximumWidth(80);

    auto *top = new QHBoxLayout;
    top->addWidget(m_popMode);
    top->addWidget(m_popQsl);
    if (kind == BandMatrixKind::JccCounty) {
        m_popFilter = popup(this, {tr("All"), tr("Guns"), tr("Cities"), tr("Cities and Wards"), tr("Wards")});
        top->addWidget(m_popFilter);
        // The city filter works on rows already delivered, so it calls filter() and sends no new
        // request.
        connect(m_popFilter, &QComboBox::activated, this, [this] { filter(); });
    }
    top->addStretch();
    top->addWidget(m_progWheel);
    if (kind == BandMatrixKind::Dok)
        m_labelMissingList = missingListNote(this, DXCCModel::OnlineOnlyList::Doks);
    else if (kind == BandMatrixKind::JccCounty)
        m_labelMissingList = missingListNote(this, DXCCModel::OnlineOnlyList::JccCities);
    stackLayout(this, top, m_table, m_labelStatus, m_labelMissingList);
    resize(900, 600);

    connect(m_popMode, &QComboBox::activated, this, [this] { popChanged(); });
    connect(m_popQsl, &QComboBox::activated, this, [this] { popChanged(); });
    onRowChosen(this, m_table, [this](int row) { rowClicked(m_model->index(row, 0)); });

    // Fetched once on the main thread. calculate() passes a copy to the queue, so the job there
    // does not touch the window. It has to be filled before the popChanged below.
    if (kind == BandMatrixKind::Itu)
        m_ituNames = DXCCModel().getItuCountryArray();
    popChanged();
    common::ui::followLogbookInUse(this, [this] { popChanged(); });
}

AwardBandWindow::~AwardBandWindow()
{
    // Queued totals finish on their own after the window is gone; their
    // results find no window. Closing never waits for them.
    platform::retireQueue(std::move(m_statisticQueue));
}

void AwardBandWindow::closeEvent(QCloseEvent *e)
{
    postClosed(this);
    QWidget::closeEvent(e);
}

void AwardBandWindow::setControlsEnabled(bool on)
{
    // One switch holds both the counting mark and the visible state. popChanged turns the controls
    // off and finish() turns them on again, so every path between the two has to reach finish().
    m_counting = !on;
    m_table->setEnabled(on);
    m_popMode->setEnabled(on);
    m_popQsl->setEnabled(on);
    // The filter popup exists only for JccCounty and is null for the other kinds.
    if (m_popFilter)
        m_popFilter->setEnabled(on);
    m_progWheel->setVisible(!on);
}

// Starts a full refresh from the current popup indexes. Counties has no request to send, so its
// rows are built in calculate(). The other kinds wait for their delegate callback.
void AwardBandWindow::popChanged()
{
    setControlsEnabled(false);
    if (m_kind == BandMatrixKind::Counties)
        calculate();
    else
        logbook::requestBandMatrix(*m_datasets, m_kind, m_popMode->currentIndex(), m_popQsl->currentIndex());
}

void AwardBandWindow::delivered(const QVector<BandData> &rows)
{
    // Keeps the unfiltered rows of whichever kind was asked for, not just those of Dok.
    m_dokArray = rows;
    if (m_kind == BandMatrixKind::JccCounty)
        filter();
    else
        calculate();
}

void AwardBandWindow::filter()
{
    // Filtering starts from the full delivery each time, so going from Wards back to All restores
    // the rows the narrower choice left out.
    m_rows = logbook::filterJccCounties(m_dokArray, m_popFilter ? m_popFilter->currentIndex() : 0);
    if (!m_sortKey.isEmpty())
        logbook::sortBandRows(m_rows, m_sortKey, m_sortAscending);
    calculate();
}

// Fills in names where the kind needs them, sums the columns and passes both results to finish(),
// directly for Cq and through the queue otherwise.
void AwardBandWindow::calculate()
{
    // Each run takes a new number, and a result is accepted only if its number is still current.
    // If run 5 starts while run 4 is being counted, run 4 arrives with 4 against 5 and is dropped.
    const quint64 cycle = ++m_cycle;
    const QStringList keys = m_settings.summedKeys;
    QPointer<AwardBandWindow> self(this);
    auto deliver = [self, cycle](BandData counter, QVector<BandData> rows) {
        // The window is touched only on the main thread. The QPointer is null there once the
        // window is destroyed, so a late result ends without effect.
        platform::runOnMain([self, cycle, counter = std::move(counter), rows = std::move(rows)] {
            if (self && self->m_cycle == cycle)
                self->finish(counter, rows);
        });
    };
    switch (m_kind) {
    case BandMatrixKind::Cq: {
        QVector<BandData> rows = m_dokArray;
        // Fewer than 40 names leaves the rows without filled names. The table is still totalled
        // and shown, and only a warning is logged.
        if (!logbook::fillZoneNames(rows, DXCCModel().getCqCountryArray(), 40))
            qWarning("Error in calculateCqZones");
        finish(logbook::columnTotals(rows, keys), rows);
        return;
    }
    case BandMatrixKind::Counties: {
        // The popups are read before the job is queued, because widgets may be used only on the
        // main thread. The job captures the shared datasets pointer, which keeps them alive if the
        // window closes meanwhile.
        const int mode = m_popMode->currentIndex(), qsl = m_popQsl->currentIndex();
        m_statisticQueue->async([datasets = m_datasets, keys, mode, qsl, deliver] {
            QVector<BandData> rows = datasets->makeUsCountiesBoolArrayForMode(mode, qsl);
            deliver(logbook::columnTotals(rows, keys), rows);
        });
        return;
    }
    case BandMatrixKind::Itu:
        // mutable lets the job write names into its own copy of the rows. QVector detaches on that
        // write, so m_dokArray keeps the delivered values.
        m_statisticQueue->async([rows = m_dokArray, names = m_ituNames, keys, deliver]() mutable {
            if (!logbook::fillZoneNames(rows, names, 75))
                qWarning("Error in calculateItuZones");
            deliver(logbook::columnTotals(rows, keys), rows);
        });
        return;
    default:
        // JccCounty sums the filtered rows, so its column totals match the table. The other kinds
        // sum the whole delivery.
        m_statisticQueue->async(
            [rows = m_kind == BandMatrixKind::JccCounty ? m_rows : m_dokArray, keys, deliver] {
                deliver(logbook::columnTotals(rows, keys), rows);
            });
        return;
    }
}

// Takes over the totals and rows, sorts them again by the remembered key and gives the model a new
// source. After a header click, both arguments are the window's own members, which makes the
// assignments harmless self-assignments.
void AwardBandWindow::finish(const BandData &counter, const QVector<BandData> &rows)
{
    m_counter = counter;
    m_rows = rows;
    if (!m_sortKey.isEmpty())
        logbook::sortBandRows(m_rows, m_sortKey, m_sortAscending);
    const bool mark = m_settings.markNotWorked;
    const bool zones = m_kind == BandMatrixKind::Cq || m_kind == BandMatrixKind::Itu;
    const bool digits = m_kind == BandMatrixKind::JccState || m_kind == BandMatrixKind::JccCounty;
    // The function reads m_rows when a cell is drawn and does no range check of its own, so m_rows
    // must be set and sorted before this call and agree with the count given here.
    m_model->setSource(int(m_rows.size()), [this, mark, zones, digits](int r, const QString &id, int role) -> QVariant {
        const BandData &row = m_rows[r];
        const bool entry = id == u"entry";
        switch (role) {
        case Qt::DisplayRole:
            if (entry)
                return row.entry;
            if (id == u"entry_2")
                return row.entry_2;
            // An absent count leaves the cell blank, while a stored 0 is shown as 0.
            if (const auto v = row.value(id))
                return *v;
            return {};
        case Qt::TextAlignmentRole:
            return entry || id == u"entry_2" ? QVariant() : QVariant(int(Qt::AlignCenter));
        case Qt::BackgroundRole:
            // Only the entry cell is tinted, not the whole row, and only for kinds whose settings
            // ask for it.
            return entry && mark && logbook::isMarkedNotWorked(row) ? QVariant(kNotWorked) : QVariant();
        case Qt::ToolTipRole:
            return entry && zones ? QVariant(row.entry_2) : QVariant();
        case Qt::FontRole:
            return digits ? QVariant(tvk::common::ui::fixedPitchFont()) : QVariant();
        default:
            return {};
        }
    });
    setControlsEnabled(true);
    if (!m_settings.statusFormat.isEmpty())
        m_labelStatus->setText(tr(qPrintable(m_settings.statusFormat)).arg(m_rows.size()));
}

void AwardBandWindow::rowClicked(const QModelIndex &index)
{
    // The index is built by the caller from a row number, so both ends are checked against the
    // rows now held.
    if (index.row() < 0 || index.row() >= m_rows.size())
        return;
    showQsos(m_settings.show, logbook::showKeyForRow(m_kind, m_rows[index.row()]), m_settings.adifs);
    m_table->clearSelection();
}

// ----- prefix list -----

WinPrefix_Controller::WinPrefix_Controller(QWidget *parent, std::shared_ptr<logbook::LogModel> log)
    : QWidget(parent, Qt::Window), m_datasets(makeDatasets(std::move(log)))
{
    setObjectName(QStringLiteral("WinPrefix_Controller"));
    setWindowTitle(tr("WPX Prefixes"));
    const QList<AwardTableModel::Column> columns = {
        {"prefix", tr("Prefix")}, {"cfd", tr("Cfd")}, {"paper", tr("Paper")}, {"lotw", tr("LoTW")},
        {"eQsl", tr("eQSL")},     {"m160", "160"},    {"m80", "80"},          {"m60", "60"},
        {"m40", "40"},            {"m30", "30"},      {"m20", "20"},          {"m17", "17"},
        {"m15", "15"},            {"m12", "12"},      {"m10", "10"},          {"m6", "6"},
        {"cw", tr("CW")},         {"digital", tr("Digital")}, {"ssb", tr("Phone")}, {"mixed", tr("Mixed")},
        {"europe", "EU"},         {"northAmerica", "NA"}, {"southAmerica", "SA"}, {"africa", "AF"},
        {"asia", "AS"},           {"oceania", "OC"}};
    m_model = new AwardTableModel(columns, this);
    // Set before makeTable, as are the columns. A click stores the key and runs filterData, which
    // rebuilds and sorts the shown rows.
    sortOnHeader(m_model, m_sortKey, m_sortAscending, [this] { filterData(); });
    countingHeaderTip(m_model, m_tableArray, {QStringLiteral("prefix")},
                      [](const Wpx_Dataset &w, const QString &id) { return w.flag(id); });
    m_table = makeTable(this, m_model);
    // The indexes of these three popups go unchanged to wpxPasses, so the order of their texts is
    // part of the filter.
    m_popQsl = popup(this, {tr("All"), tr("Confirmed"), tr("Paper"), tr("LoTW"), tr("eQSL"), tr("eQSL or LoTW")});
    m_popMode = popup(this, modeItems());
    m_popCnt = popup(this, {tr("All"), tr("Europe"), tr("North America"), tr("South America"), tr("Africa"),
                            tr("Asia"), tr("Oceania")});
    m_labelStatus = new QLabel(this);
    auto *top = new QHBoxLayout;
    for (QComboBox *b : {m_popQsl, m_popMode, m_popCnt}) {
        top->addWidget(b);
        connect(b, &QComboBox::activated, this, [this] { filterData(); });
    }
    top->addStretch();
    stackLayout(this, top, m_table, m_labelStatus);
    resize(1000, 600);
    showQsosOnClick(this, m_table, m_tableArray, ShowQsosKind::Prefix, [](const Wpx_Dataset &w) { return w.prefix; });

    // Table and popups stay disabled until the first delivery, when filterData enables them. Later
    // refreshes do not disable them, and the old rows stay visible until the new ones arrive.
    for (QWidget *w : {static_cast<QWidget *>(m_table), static_cast<QWidget *>(m_popQsl),
                       static_cast<QWidget *>(m_popMode), static_cast<QWidget *>(m_popCnt)})
        w->setEnabled(false);
    m_datasets->setDelegate(this, this);
    m_datasets->makePrefixBoolArray();
    common::ui::followLogbookInUse(this, [this] { m_datasets->makePrefixBoolArray(); });
}

void WinPrefix_Controller::wpxFinished_new(const QVector<Wpx_Dataset> &rows)
{
    // The complete delivery is kept, so a popup change or header click can filter again without
    // asking the datasets.
    m_allArray = rows;
    filterData();
}

void WinPrefix_Controller::filterData()
{
    const int qsl = m_popQsl->currentIndex(), mode = m_popMode->currentIndex(), cnt = m_popCnt->currentIndex();
    QVector<Wpx_Dataset> shown;
    for (const Wpx_Dataset &w : m_allArray)
        if (logbook::wpxPasses(w, qsl, mode, cnt))
            shown.append(w);
    // With no key chosen yet, the rows keep their delivered order.
    if (!m_sortKey.isEmpty())
        sortFlagRows<Wpx_Dataset>(shown, m_sortKey, m_sortAscending, QStringLiteral("prefix"),
                                  [](const Wpx_Dataset &w) { return w.prefix; });
    // The cell function, the header tips and the row click all read this array, so it has to hold
    // the new rows before the model is reset.
    m_tableArray = shown;
    m_model->setSource(int(m_tableArray.size()), [this](int r, const QString &id, int role) -> QVariant {
        const Wpx_Dataset &w = m_tableArray[r];
        if (id == u"prefix")
            return role == Qt::DisplayRole ? QVariant(w.prefix) : QVariant();
        return flagCell(w.flag(id), role);
    });
    for (QWidget *w : {static_cast<QWidget *>(m_table), static_cast<QWidget *>(m_popQsl),
                       static_cast<QWidget *>(m_popMode), static_cast<QWidget *>(m_popCnt)})
        w->setEnabled(true);
    // The total counts the rows that passed the filters, not the whole delivery.
    m_labelStatus->setText(tr("Total: %1 prefixes").arg(m_tableArray.size()));
}

void WinPrefix_Controller::closeEvent(QCloseEvent *e)
{
    postClosed(this);
    QWidget::closeEvent(e);
}

// ----- grid list -----

WinGridSquare_Controller::WinGridSquare_Controller(QWidget *parent, std::shared_ptr<logbook::LogModel> log)
    : QWidget(parent, Qt::Window), m_datasets(makeDatasets(std::move(log)))
{
    setObjectName(QStringLiteral("WinGridSquare_Controller"));
    setWindowTitle(tr("Grid Squares"));
    QList<AwardTableModel::Column> columns = {{"grid", tr("Grid")}, {"cfd", tr("Cfd")}, {"paper", tr("Paper")},
                                              {"lotw", tr("LoTW")}, {"eQsl", tr("eQSL")}};
    // These ids are flag names of Grid_Dataset. The 70cm column is cm70 here, unlike the m07 of
    // the band matrices.
    columns += {{"m160", "160"}, {"m80", "80"}, {"m60", "60"}, {"m40", "40"},  {"m30", "30"},
                {"m20", "20"},   {"m17", "17"}, {"m15", "15"}, {"m12", "12"},  {"m10", "10"},
                {"m6", "6"},     {"m4", "4"},   {"m2", "2"},   {"cm70", "70cm"}, {"cm23", "23cm"},
                {"cw", tr("CW")}, {"digital", tr("Digital")}, {"ssb", tr("Phone")}, {"mixed", tr("Mixed")}};
    m_model = new AwardTableModel(columns, this);
    sortOnHeader(m_model, m_sortKey, m_sortAscending, [this] { filterData(); });
    countingHeaderTip(m_model, m_tableArray, {QStringLiteral("grid")},
                      [](const Grid_Dataset &g, const QString &id) { return g.flag(id); });
    m_table = makeTable(this, m_model);
    m_popGrid = popup(this, {tr("Squares"), tr("Fields")});
    m_popQsl = popup(this, {tr("All"), tr("Confirmed"), tr("Paper"), tr("LoTW"), tr("eQSL"), tr("eQSL or LoTW")});
    m_popMode = popup(this, modeItems());
    m_labelStatus = new QLabel(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_popGrid);
    top->addWidget(m_popQsl);
    top->addWidget(m_popMode);
    top->addStretch();
    stackLayout(this, top, m_table, m_labelStatus);
    resize(1000, 600);
    // Squares and fields are different datasets, so this popup sends a new request. The other two
    // only filter the rows at hand.
    connect(m_popGrid, &QComboBox::activated, this, [this] { popGridChanged(); });
    connect(m_popQsl, &QComboBox::activated, this, [this] { filterData(); });
    connect(m_popMode, &QComboBox::activated, this, [this] { filterData(); });
    showQsosOnClick(this, m_table, m_tableArray, ShowQsosKind::Grid, [](const Grid_Dataset &g) { return g.grid; });
    m_datasets->setDelegate(this, this);
    popGridChanged();
    common::ui::followLogbookInUse(this, [this] { popGridChanged(); });
}

void WinGridSquare_Controller::setControlsEnabled(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(m_table), static_cast<QWidget *>(m_popGrid),
                       static_cast<QWidget *>(m_popQsl), static_cast<QWidget *>(m_popMode)})
        w->setEnabled(on);
}

void WinGridSquare_Controller::popGridChanged()
{
    m_labelStatus->setText(tr("Searching ..."));
    setControlsEnabled(false);
    // Index 0 asks for squares and index 1 for fields only. The controls disabled above come back
    // in filterData, after gridFinished delivers the answer.
    m_datasets->makeGridBoolArrayForFieldsOnly(m_popGrid->currentIndex() != 0);
}

void WinGridSquare_Controller::gridFinished(const QVector<Grid_Dataset> &rows)
{
    m_allArray = rows;
    filterData();
}

void WinGridSquare_Controller::filterData()
{
    // The array is rebuilt in place and then sorted. The model sees the result through the
    // setSource below, in the same call on the main thread.
    m_tableArray.clear();
    for (const Grid_Dataset &g : m_allArray)
        if (logbook::gridPasses(g, m_popQsl->currentIndex(), m_popMode->currentIndex()))
            m_tableArray.append(g);
    if (!m_sortKey.isEmpty())
        sortFlagRows<Grid_Dataset>(m_tableArray, m_sortKey, m_sortAscending, QStringLiteral("grid"),
                                   [](const Grid_Dataset &g) { return g.grid; });
    m_model->setSource(int(m_tableArray.size()), [this](int r, const QString &id, int role) -> QVariant {
        const Grid_Dataset &g = m_tableArray[r];
        if (id == u"grid")
            return role == Qt::DisplayRole ? QVariant(g.grid) : QVariant();
        return flagCell(g.flag(id), role);
    });
    // Ends the waiting state begun in popGridChanged. After a plain filter change the controls are
    // already on and this changes nothing.
    setControlsEnabled(true);
    m_labelStatus->setText((m_popGrid->currentIndex() == 0 ? tr("Total: %1 Squares") : tr("Total: %1 Fields"))
                               .arg(m_tableArray.size()));
}

void WinGridSquare_Controller::closeEvent(QCloseEvent *e)
{
    postClosed(this);
    QWidget::closeEvent(e);
}

// ----- IOTA list -----

WinIota_Controller::WinIota_Controller(QWidget *parent, std::shared_ptr<logbook::LogModel> log)
    : QWidget(parent, Qt::Window), m_datasets(makeDatasets(std::move(log)))
{
    setObjectName(QStringLiteral("WinIota_Controller"));
    setWindowTitle(tr("IOTA"));
    m_model = new AwardTableModel({{"reference", tr("Reference")},
                                   {"name", tr("Name")},
                                   {"worked", tr("Worked")},
                                   {"paperCfd", tr("Paper")},
                                   {"lotwCfd", tr("LoTW")},
                                   {"credited", tr("Credited")}},
                                  this);
    sortOnHeader(m_model, m_sortKey, m_sortAscending, [this] { filterData(); });
    countingHeaderTip(m_model, m_tableArray, {QStringLiteral("name"), QStringLiteral("reference")},
                      [](const IotaClass &i, const QString &id) { return logbook::iotaFlag(i, id); });
    m_table = makeTable(this, m_model);
    // The dashes take up positions in the index passed to iotaPasses: Arctic is 2, West Indies 4,
    // the second dash 5 and Africa 6. Removing a dash would shift every region after it.
    m_popRegion = popup(this, {tr("All"), QStringLiteral("—"), tr("Arctic"), tr("British"), tr("West Indies"),
                               QStringLiteral("—"), tr("Africa"), tr("Antarctica"), tr("Asia"), tr("Europe"),
                               tr("North America"), tr("Oceania"), tr("South America")});
    // The dash counts here too, so Worked is 2, Paper 3, LoTW 4 and Credited 5.
    m_popQsl = popup(this, {tr("All"), QStringLiteral("—"), tr("Worked"), tr("Paper"), tr("LoTW"), tr("Credited")});
    m_labelCount = new QLabel(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_popRegion);
    top->addWidget(m_popQsl);
    top->addStretch();
    m_labelMissingList = missingListNote(this, DXCCModel::OnlineOnlyList::IotaGroups);
    stackLayout(this, top, m_table, m_labelCount, m_labelMissingList);
    resize(700, 600);
    connect(m_popRegion, &QComboBox::activated, this, [this] { filterData(); });
    connect(m_popQsl, &QComboBox::activated, this, [this] { filterData(); });
    showQsosOnClick(this, m_table, m_tableArray, ShowQsosKind::Iota, [](const IotaClass &i) { return i.reference; });
    m_datasets->setDelegate(this, this);
    // The answer arrives in iotaFinished, so the delegate is set first. Region and confirmation
    // changes later reuse that delivery.
    m_datasets->gelAllIotaArray();
    common::ui::followLogbookInUse(this, [this] { m_datasets->gelAllIotaArray(); });
}

void WinIota_Controller::iotaFinished(const QVector<IotaClass> &rows)
{
    m_allIotaArray = rows;
    filterData();
}

void WinIota_Controller::filterData()
{
    m_tableArray.clear();
    for (const IotaClass &i : m_allIotaArray)
        if (logbook::iotaPasses(i, m_popRegion->currentIndex(), m_popQsl->currentIndex()))
            m_tableArray.append(i);
    // Sorted here rather than by sortFlagRows, because this list has two text columns and that
    // helper takes one.
    if (!m_sortKey.isEmpty()) {
        const QString id = m_sortKey;
        const bool asc = m_sortAscending;
        QVector<IotaClass> sorted = m_tableArray;
        std::stable_sort(sorted.begin(), sorted.end(), [&](const IotaClass &a, const IotaClass &b) {
            auto less = [&](const IotaClass &x, const IotaClass &y) {
                // References compare by plain character order, which puts AF-001 before EU-005.
                // Names use the locale's order, and the remaining columns put clear flags first.
                if (id == u"reference")
                    return x.reference < y.reference;
                if (id == u"name")
                    return x.name.localeAwareCompare(y.name) < 0;
                return !logbook::iotaFlag(x, id) && logbook::iotaFlag(y, id);
            };
            // Descending swaps the arguments instead of negating the result, so equal rows stay in
            // their previous order.
            return asc ? less(a, b) : less(b, a);
        });
        m_tableArray = sorted;
    }
    m_model->setSource(int(m_tableArray.size()), [this](int r, const QString &id, int role) -> QVariant {
        const IotaClass &i = m_tableArray[r];
        if (id == u"reference") {
            if (role == Qt::DisplayRole)
                return i.reference;
            // The reference cell of an island group not yet worked gets the red tint, whatever the
            // filter or sort. The other cells keep their normal background.
            return role == Qt::BackgroundRole && !i.worked ? QVariant(kNotWorked) : QVariant();
        }
        if (id == u"name")
            return role == Qt::DisplayRole ? QVariant(i.name) : QVariant();
        return flagCell(logbook::iotaFlag(i, id), role);
    });
    m_labelCount->setText(tr("%1 entries in the list").arg(m_tableArray.size()));
}

void WinIota_Controller::closeEvent(QCloseEvent *e)
{
    postClosed(this);
    QWidget::closeEvent(e);
}

} // namespace tvk::reference
