/*
 * Counts the QSOs of one year off the main thread and shows the result as two tables, countries
 * and CQ zones, with an X under each band and mode class worked. start() reads the widgets, locks
 * the year box and both tables and queues the job; the job passes its result to countArrived() on
 * the main thread, which fills the models and unlocks the controls. Choosing a year or switching
 * logbooks counts again, whereas the "Show all" box reworks rows already counted. A clicked row
 * goes to one of two handlers shared by the whole process, or to a message box for a WAE-only
 * country.
 */
#include "cluster/ui/WinDxMarathon_Controller.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

#include "common/ui/LogbookInUse.h"
#include "common/ui/NamedColors.h"
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "reference/CountryClass.h"
#include "reference/DXCCModel.h"
#include "reference/Wae_List.h"

namespace tvk::cluster {

namespace {

// Guards both handlers below: hold it while reading or replacing either one. The three are
// function-local statics, built on first use, so handlers can be installed before a window exists.
std::mutex &handlerLock()
{
    static std::mutex m;
    return m;
}
WinDxMarathon_Controller::ShowDxccHandler &dxccHandler()
{
    static WinDxMarathon_Controller::ShowDxccHandler h;
    return h;
}
WinDxMarathon_Controller::ShowCqHandler &cqHandler()
{
    static WinDxMarathon_Controller::ShowCqHandler h;
    return h;
}

// Id of the first column, the country or zone text. The other ids are names for
// MarathonRow::flag(), so code has to test for this one before asking for a flag.
const QString kGrid = QStringLiteral("grid");

// Zones sort by number, countries by text.
bool gridLess(const QString &a, const QString &b)
{
    // Numbers count only if both texts parse: "9" then comes before "10", which a text comparison
    // would reverse.
    bool okA = false, okB = false;
    const int na = a.toInt(&okA), nb = b.toInt(&okB);
    if (okA && okB)
        return na < nb;
    // Names that differ only in case fall through to the exact comparison, so their order does not
    // depend on where they started.
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// The model must be attached before the per-section resize modes are set, because those need
// sections that already exist.
QTableView *makeTable(QWidget *parent, MarathonTableModel *model, const QString &name)
{
    auto *table = new QTableView(parent);
    table->setObjectName(name);
    table->setModel(model);
    // No sort order until the user picks a column.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the header's current indicator, so the indicator has to
    // be cleared first. With section -1 the model's sort() returns without moving a row.
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setDefaultSectionSize(17);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setMinimumSectionSize(24);
    table->horizontalHeader()->setDefaultSectionSize(30);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // These are positions in the column list of MarathonTableModel: 0 is the grid, 1 to 11 the
    // bands, 12 to 14 CW, Phone and Digital. A column added before them shifts these numbers.
    for (const int wide : {12, 13, 14})  // the mode classes carry words
        table->horizontalHeader()->setSectionResizeMode(wide, QHeaderView::ResizeToContents);
    return table;
}

} // namespace

// ----- table model

MarathonTableModel::MarathonTableModel(const QString &gridTitle, QObject *parent)
    : QAbstractTableModel(parent),
      m_columns{{kGrid, gridTitle}, {"m160", "160"}, {"m80", "80"},   {"m60", "60"},       {"m40", "40"},
                {"m30", "30"},          {"m20", "20"},   {"m17", "17"},   {"m15", "15"},       {"m12", "12"},
                {"m10", "10"},          {"m6", "6"},     {"cw", tr("CW")}, {"ssb", tr("Phone")}, {"digital", tr("Digital")}}
{
}

// Takes the rows in the order given. The reset makes the view drop its selection but does not sort
// again, so a caller that wants the header's order calls sortLikeTable() afterwards.
void MarathonTableModel::setRows(QVector<MarathonRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int MarathonTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int MarathonTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MarathonTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const MarathonRow &row = m_rows[index.row()];
    const Column &col = m_columns[index.column()];
    const bool isGrid = col.id == kGrid;
    switch (role) {
    case Qt::DisplayRole:
        return isGrid ? row.grid : (row.flag(col.id) ? QStringLiteral("X") : QString());
    case Qt::TextAlignmentRole:
        return isGrid ? QVariant() : QVariant(Qt::AlignCenter);
    case Qt::BackgroundRole:
        // Only the first cell of a row is tinted, in red at 20 % opacity, and only while the row's
        // mixed flag is unset.
        if (isGrid && !row.mixed) {
            QColor red(Qt::red);
            red.setAlphaF(0.2f);
            return red;
        }
        return {};
    case Qt::ToolTipRole:
        // The count runs over the rows now in the model, at each request, so it needs no upkeep
        // when setRows() replaces them.
        if (isGrid)
            return {};
        return tr("%1: %2").arg(col.title).arg(marathonRowsWithFlag(m_rows, col.id));
    default:
        return {};
    }
}

QVariant MarathonTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    const Column &col = m_columns[section];
    if (role == Qt::DisplayRole)
        return col.title;
    if (role == Qt::ToolTipRole && col.id != kGrid)
        return tr("%1: %2").arg(col.title).arg(marathonRowsWithFlag(m_rows, col.id));
    return {};
}

// Called by the view when a header is clicked, and by sortLikeTable() after new rows arrive.
void MarathonTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    const QString id = m_columns[column].id;
    emit layoutAboutToBeChanged();
    // Stability lets sorts build on each other: sorting by country and then by "20" leaves the
    // countries in order within the worked and the unworked group. For a flag column, ascending
    // puts empty cells first and descending puts the X rows on top.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const MarathonRow &a, const MarathonRow &b) {
        const bool less = id == kGrid ? gridLess(a.grid, b.grid) : (!a.flag(id) && b.flag(id));
        // Descending needs its own mirrored test. Negating "less" would also be true for equal
        // rows, which breaks the strict ordering std::stable_sort requires.
        const bool more = id == kGrid ? gridLess(b.grid, a.grid) : (a.flag(id) && !b.flag(id));
        return order == Qt::AscendingOrder ? less : more;
    });
    emit layoutChanged();
}

// ----- window

void WinDxMarathon_Controller::setShowQsosHandlers(ShowDxccHandler dxcc, ShowCqHandler cq)
{
    // Both handlers change under one lock. They are looked up at each click, so windows that are
    // already open use the new ones too.
    std::lock_guard lock(handlerLock());
    dxccHandler() = std::move(dxcc);
    cqHandler() = std::move(cq);
}

WinDxMarathon_Controller::WinDxMarathon_Controller(std::shared_ptr<logbook::LogModel> log, QWidget *parent)
    : QWidget(parent, Qt::Window), m_myLog(std::move(log))
{
    setObjectName(QStringLiteral("WinDxMarathon_Controller"));
    setWindowTitle(tr("DX Marathon"));
    resize(1100, 600);
    common::applyWindowBackground(this);

    // Each window has its own serial queue, so a second start() waits its turn and its result
    // arrives after the first.
    m_queue = std::make_shared<platform::SerialQueue>(QStringLiteral("marathonQueue"));
    m_wae = std::make_shared<reference::Wae_List>();
    if (!m_myLog)
        m_myLog = std::make_shared<logbook::LogModel>();

    m_popYear = new QComboBox(this);
    m_popYear->setObjectName(QStringLiteral("popYear"));
    m_checkShowAllDx = new QCheckBox(tr("Show all"), this);
    m_checkShowAllDx->setObjectName(QStringLiteral("checkShowAllDx"));
    m_labelStatus = new QLabel(this);
    m_labelStatus->setObjectName(QStringLiteral("labelStatus"));
    m_dxModel = new MarathonTableModel(tr("Country"), this);
    m_cqModel = new MarathonTableModel(tr("CQ Zone"), this);
    m_tableDx = makeTable(this, m_dxModel, QStringLiteral("tableDx"));
    m_tableCq = makeTable(this, m_cqModel, QStringLiteral("tableCq"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_popYear);
    bar->addWidget(m_checkShowAllDx);
    bar->addSpacing(16);
    bar->addWidget(m_labelStatus, 1);
    auto *tables = new QHBoxLayout;
    tables->addWidget(m_tableDx, 1);
    tables->addWidget(m_tableCq, 1);
    auto *top = new QVBoxLayout(this);
    top->addLayout(bar);
    top->addLayout(tables, 1);

    const int currentYear = QDate::currentDate().year();
    m_popYear->addItems(marathonYears(currentYear, m_myLog->getYearOfFirstQso()));
    m_popYear->setCurrentIndex(0);

    // "activated" and "clicked" report user actions only. Refilling the box in code, as the
    // logbook switch below does, therefore starts no extra count.
    connect(m_popYear, &QComboBox::activated, this, [this] { popYearChanged(); });
    connect(m_checkShowAllDx, &QCheckBox::clicked, this, [this] { checkShowAllDxChanged(); });
    connect(m_tableDx, &QTableView::clicked, this, [this](const QModelIndex &i) { selectDxRow(i.row()); });
    connect(m_tableCq, &QTableView::clicked, this, [this](const QModelIndex &i) { selectCqRow(i.row()); });
    // The year of the logbook in use, also after a switch of logbooks.
    common::ui::followLogbookInUse(this, [this] {
        // The chosen year is kept as text because clear() forgets it and its index may differ in
        // the other logbook.
        const QString year = m_popYear->currentText();
        m_popYear->clear();
        m_popYear->addItems(marathonYears(QDate::currentDate().year(), m_myLog->getYearOfFirstQso()));
        // findText() gives -1 if the new list lacks the year, and max() turns that into entry 0.
        m_popYear->setCurrentIndex(std::max(0, m_popYear->findText(year)));
        start();
    });

    // Comes last because start() reads the year and the check box and disables the tables, all of
    // which must exist.
    start();
}

// The queue is handed over rather than waited for. A job still running shares ownership of the
// log, the WAE list and the names, and its result is dropped because the window pointer is null by
// then.
WinDxMarathon_Controller::~WinDxMarathon_Controller() { platform::retireQueue(std::move(m_queue)); }

// During a count the tables still hold the previous rows, so they are locked: a click would
// otherwise pair an old row with the newly chosen year.
void WinDxMarathon_Controller::setControlsEnabled(bool on)
{
    m_popYear->setEnabled(on);
    m_tableDx->setEnabled(on);
    m_tableCq->setEnabled(on);
}

QStringList WinDxMarathon_Controller::allCountryNames(CountryNames &names, const reference::Wae_List &wae)
{
    // Both the queue and the main thread come here, the latter through showAll(). The lock is held
    // while the list is built, so it is built once and a second caller waits for it.
    QMutexLocker g(&names.lock);
    if (!names.names) {
        reference::DXCCModel dxcc;
        names.names = marathonAllCountryNames(dxcc.getAllDXCCs(), wae.getWaeOnlyCntrsForMarathon());
    }
    return *names.names;
}

void WinDxMarathon_Controller::start()
{
    m_labelStatus->setText(tr("Searching ..."));
    setControlsEnabled(false);
    m_counting = true;
    m_waeCalls.clear();
    // Widgets may be read only on the main thread, so the job gets copies of both choices.
    const bool withAll = m_checkShowAllDx->isChecked();
    const QString year = m_popYear->currentText();

    // A year of a big logbook is read off the main thread, like its count.
    m_queue->async([log = m_myLog, wae = m_wae, names = m_names, year, withAll, self = QPointer(this)] {
        logbook::QsoList qsos = log->getQsosForYear(year);
        MarathonCount count = countMarathon(qsos, *wae);
        // count.dxRows stays as counted, because showAll() later extends that list; only the copy
        // for display gets the unworked countries.
        QVector<MarathonRow> shown = count.dxRows;
        if (withAll)
            shown = marathonShowAll(count.dxRows, allCountryNames(*names, *wae));
        // The window is a main-thread object, so testing the pointer and calling through it both
        // happen there, and it cannot vanish in between. The lambda is mutable so that the results
        // can be moved out of it.
        platform::runOnMain([self, count = std::move(count), shown = std::move(shown)]() mutable {
            if (self)
                self->countArrived(std::move(count), std::move(shown));
        });
    });
}

void WinDxMarathon_Controller::countArrived(MarathonCount count, QVector<MarathonRow> shown)
{
    m_countedDx = count.dxRows;
    m_waeCalls = count.waeCalls;
    m_dxModel->setRows(std::move(shown));
    // New rows come in counting order, so the order the user picked in the header is applied
    // again.
    sortLikeTable(m_tableDx, m_dxModel);
    m_cqModel->setRows(std::move(count.cqRows));
    sortLikeTable(m_tableCq, m_cqModel);
    m_labelStatus->setText(marathonStatusLine(count.dxCount, count.cqCount));
    setControlsEnabled(true);
    // Cleared before the signal, so a receiver of countFinished() already sees isCounting() as
    // false.
    m_counting = false;
    emit countFinished();
}

void WinDxMarathon_Controller::sortLikeTable(QTableView *table, MarathonTableModel *model)
{
    // The section is -1 until the user picks a column, and the rows then stay as they came.
    const int section = table->horizontalHeader()->sortIndicatorSection();
    if (section >= 0 && section < model->columnCount())
        model->sort(section, table->horizontalHeader()->sortIndicatorOrder());
}

void WinDxMarathon_Controller::popYearChanged()
{
    start();
}

void WinDxMarathon_Controller::checkShowAllDxChanged()
{
    if (m_checkShowAllDx->isChecked()) {
        showAll();
        // showAll() builds its list anew from the last count, which does not carry the header's
        // order.
        sortLikeTable(m_tableDx, m_dxModel);
    } else {
        showLess();
    }
}

void WinDxMarathon_Controller::showAll()
{
    m_dxModel->setRows(marathonShowAll(m_countedDx, allCountryNames(*m_names, *m_wae)));
}

void WinDxMarathon_Controller::showLess()
{
    m_dxModel->setRows(marathonShowLess(m_dxModel->rows()));
}

// Expects the row as displayed, which is also the model's row since no proxy sits between them.
// The selection goes even if the row is out of range, so the same row can be clicked again.
void WinDxMarathon_Controller::selectDxRow(int row)
{
    m_tableDx->clearSelection();
    if (row < 0 || row >= m_dxModel->rows().size())
        return;
    const QString grid = m_dxModel->rows()[row].grid;
    if (m_wae->getWaeOnlyCntrsForMarathon().contains(grid)) {
        // The log cannot filter by a WAE-only country; a row without QSOs has nothing to list.
        const QStringList calls = m_waeCalls.value(grid);
        if (!calls.isEmpty())
            announceCalls(calls);
        return;
    }
    // The handler is copied under the lock and called after its release. The mutex is not
    // recursive, so a handler that installs new handlers would otherwise deadlock. If none is
    // installed, the click does nothing.
    ShowDxccHandler h;
    {
        std::lock_guard lock(handlerLock());
        h = dxccHandler();
    }
    if (h)
        h(grid, m_popYear->currentText());
}

void WinDxMarathon_Controller::selectCqRow(int row)
{
    m_tableCq->clearSelection();
    if (row < 0 || row >= m_cqModel->rows().size())
        return;
    ShowCqHandler h;
    {
        std::lock_guard lock(handlerLock());
        h = cqHandler();
    }
    // The zone is held as text, so "14" is passed on as 14.
    if (h)
        h(m_cqModel->rows()[row].grid.toLongLong(), m_popYear->currentText());
}

void WinDxMarathon_Controller::announceCalls(const QStringList &calls)
{
    // An alert still open is closed first, so there is at most one at a time.
    if (m_waeAlert)
        m_waeAlert->close();
    auto *alert = new QMessageBox(QMessageBox::Information, windowTitle(), tr("Can't show QSOs from WAE:"),
                                  QMessageBox::Ok, this);
    alert->setInformativeText(marathonWaeCallsText(calls));
    // The box deletes itself once closed; m_waeAlert is a QPointer and then turns null by itself.
    // open() returns at once, so nothing here waits for the user.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    m_waeAlert = alert;
    alert->open();
}

void WinDxMarathon_Controller::closeEvent(QCloseEvent *event)
{
    // Posted before the base class handles the event, with the window itself as the payload, so
    // receivers can tell which window closed.
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    QWidget::closeEvent(event);
}

} // namespace tvk::cluster
