/*
 * Shows contest statistics in separate windows: multipliers, continents, countries and calls. The
 * tables use one model that holds rows and columns and asks a function for the text of a cell. The
 * multiplier windows receive finished rows through notifications, while the others count on a
 * serial queue of their own. A counting job opens its own log model from the path and hands its
 * result to the main thread, which alone touches the widgets. A QPointer tells the result whether
 * its window still exists.
 */
#include "contestwindow/ui/ContestStatisticsWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <thread>

#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestLogTableLayout.h"
#include "contestwindow/ContestStatistics.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

namespace {
// The identifier does double duty: it selects the cell's value and, unless a sort key is given,
// the value to sort by. Only the "entry" column, which names the row, is left-aligned; the counts
// are right-aligned.
TableColumn statWindowColumn(const QString &identifier, const QString &title, double width, const QString &sortKey = {})
{
    TableColumn c;
    c.identifier = identifier;
    c.title = title;
    c.width = width;
    c.sortKey = sortKey.isEmpty() ? identifier : sortKey;
    c.cellAlignment = identifier == QLatin1String("entry") ? Qt::AlignLeft : Qt::AlignRight;
    return c;
}

QList<TableColumn> statWindowBandColumns()
{
    QList<TableColumn> out;
    // The identifier comes from keyForBand(), so that cells and sorting find the count in the
    // row's data; the band's own text serves only as the title.
    for (const QString &band : statWindowBands())
        out.append(statWindowColumn(reference::BandData::keyForBand(band), band, 44));
    return out;
}

QList<TableColumn> continentsColumns()
{
    QList<TableColumn> c{statWindowColumn("entry", QObject::tr("Cont."), 50)};
    c += statWindowBandColumns();
    c.append(statWindowColumn("all", QObject::tr("Total"), 54));
    // The share sorts as the total does.
    c.append(statWindowColumn("m4", QObject::tr("Share"), 56, QStringLiteral("all")));
    return c;
}

QList<TableColumn> countriesColumns()
{
    QList<TableColumn> c{statWindowColumn("entry", QObject::tr("DXCC"), 60)};
    c += statWindowBandColumns();
    c.append(statWindowColumn("all", QObject::tr("Total"), 54));
    c.append(statWindowColumn("aux1", QObject::tr("Stations"), 60));
    return c;
}

// The label is shared, the queue is not: each window makes its own SerialQueue, so a long count in
// one does not hold up another.
const QString kStatWindowQueueLabel = QStringLiteral("statisticQueue4");
} // namespace

// ---------------------------------------------------------------- rows model

ContestRowsModel::ContestRowsModel(CellText cellText, QObject *parent)
    : QAbstractTableModel(parent), m_cellText(std::move(cellText))
{
}

void ContestRowsModel::setColumns(const QList<TableColumn> &columns)
{
    // The reset matters beyond the model: the tables from makeTable() listen for it and apply the
    // column widths when the number of columns has changed.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void ContestRowsModel::setRows(MultiRows rows)
{
    beginResetModel();
    // New rows are put in the order chosen last, so a recount does not undo the operator's
    // sorting.
    m_rows = sortedMultiRows(std::move(rows), m_sortKey, m_ascending);
    endResetModel();
}

QString ContestRowsModel::cellText(int row, const QString &identifier) const
{
    // Rows out of range give an empty text, so m_cellText is called only with a row that exists.
    if (row < 0 || row >= m_rows.size())
        return QString();
    return m_cellText(m_rows.at(row), identifier);
}

int ContestRowsModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ContestRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ContestRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const TableColumn &c = m_columns.at(index.column());
    if (role == Qt::DisplayRole)
        return cellText(index.row(), c.identifier);
    // The column's alignment covers only the horizontal side, so vertical centring is added here.
    // The flags go out as an int, which the view's delegate understands.
    if (role == Qt::TextAlignmentRole)
        return int(c.cellAlignment | Qt::AlignVCenter);
    return {};
}

QVariant ContestRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return int(m_columns.at(section).headerAlignment);
    return {};
}

Qt::ItemFlags ContestRowsModel::flags(const QModelIndex &index) const
{
    // Rows show counts; nothing in them can be selected.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void ContestRowsModel::sort(int column, Qt::SortOrder order)
{
    // The view passes -1 while no header is chosen, as makeTable() sets it up; the rows then keep
    // their order.
    if (column < 0 || column >= m_columns.size() || m_columns.at(column).sortKey.isEmpty())
        return;
    // Key and direction are stored for the next setRows(). The key comes from the column's
    // sortKey, not its identifier, so a click on the share column "m4" sorts by "all".
    m_sortKey = m_columns.at(column).sortKey;
    m_ascending = order == Qt::AscendingOrder;
    beginResetModel();
    m_rows = sortedMultiRows(std::move(m_rows), m_sortKey, m_ascending);
    endResetModel();
}

// ---------------------------------------------------------------- side window

ContestSideWindow::ContestSideWindow(platform::UserDefaults &defaults, QWidget *parent)
    : QWidget(parent, Qt::Window), m_defaults(defaults)
{
    // Closing destroys the window, so it has to be created with new, and work still under way can
    // outlive it.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 360);
}

void ContestSideWindow::setFrameAutosaveName(const QString &name)
{
    // Call this after the default resize(), since a saved geometry replaces that size; with
    // nothing saved, the default stays. Storing the name is also what turns on saving in the move
    // and resize handlers.
    m_autosave = name;
    const QByteArray saved = m_defaults.dataForKey(QStringLiteral("NSWindow Frame ") + name);
    if (!saved.isEmpty())
        restoreGeometry(saved);
}

void ContestSideWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Moves before the window is shown, such as those from restoring the geometry, are not written
    // back. Without a name nothing is saved at all.
    if (!m_autosave.isEmpty() && isVisible())
        m_defaults.setData(QStringLiteral("NSWindow Frame ") + m_autosave, saveGeometry());
}

void ContestSideWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The visibility test keeps the sizes set during construction from overwriting the stored
    // frame.
    if (!m_autosave.isEmpty() && isVisible())
        m_defaults.setData(QStringLiteral("NSWindow Frame ") + m_autosave, saveGeometry());
}

QTableView *ContestSideWindow::makeTable(ContestRowsModel *model, QWidget *parent)
{
    auto *table = new QTableView(parent);
    table->setModel(model);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Unsorted until the operator clicks a header (enabling sorting sorts
    // by the indicator at once).
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setSectionsMovable(true);
    const auto widths = [table, model] {
        // Columns with a width of 0 or less keep the view's default width.
        for (int i = 0; i < model->columns().size(); ++i)
            if (model->columns().at(i).width > 0)
                table->setColumnWidth(i, int(model->columns().at(i).width));
    };
    // Every setRows() resets the model too, so widths are applied only when the column count
    // differs from the one noted in the property. An unset property reads as 0: the first reset
    // with 5 columns sizes them and notes 5, and later resets with 5 leave the operator's widths
    // alone.
    connect(model, &QAbstractItemModel::modelReset, table, [widths, table, model] {
        if (table->property("columnsSized").toInt() != model->columnCount()) {
            table->setProperty("columnsSized", model->columnCount());
            widths();
        }
    });
    // This covers models whose columns were set before the table was made; for an empty model it
    // does nothing.
    widths();
    return table;
}

// ---------------------------------------------------------------- multiplier windows

C_Win_Multi_Controller::C_Win_Multi_Controller(int multiNumber, std::shared_ptr<Contests> myContest,
                                               platform::UserDefaults &defaults, QWidget *parent)
    : ContestSideWindow(defaults, parent), m_multiNumber(multiNumber), m_contest(std::move(myContest))
{
    m_model = new ContestRowsModel(&multiCellText, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = makeTable(m_model, this);
    layout->addWidget(m_table);
    // Numbers outside 1 to 3 must stop here, because names[multiNumber - 1] below has just three
    // entries. The window then has no name either, so neither its frame nor its columns are saved.
    if (multiNumber < 1 || multiNumber > 3 || !m_contest)
        return;  // an empty table that observes nothing
    m_name = multiWindowAutosaveName(m_contest->contestName(), multiNumber);
    setFrameAutosaveName(m_name);
    setWindowTitle(tr("Multipliers #%1 (real time)").arg(multiNumber));
    // The columns are requested after the frame has been restored, so width() is the size the
    // window will open with. Setting them also gives the header the sections that restoreState()
    // needs.
    m_model->setColumns(m_contest->getTableColumnsForMulti(multiNumber, double(width())));
    QStringList ids;
    for (const TableColumn &c : m_model->columns())
        ids.append(c.identifier);
    // The saved state is restored after the default widths have been applied and before the
    // signals below are connected. Connected earlier, the restore itself would already trigger
    // saving.
    if (const auto state = loadLogTableLayout(m_defaults, m_name, ids))
        m_table->horizontalHeader()->restoreState(*state);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { saveColumnLayout(); });
    connect(m_table->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { saveColumnLayout(); });
    static const QString names[] = {notif::Multi1CountFinished, notif::Multi2CountFinished,
                                    notif::Multi3CountFinished};
    // The three notifications are told apart by position: window 2 takes names[1],
    // Multi2CountFinished. The handler captures `this`, so the destructor has to remove the
    // observer.
    platform::NotificationCenter::defaultCenter().addObserver(this, names[multiNumber - 1], [this](const QVariant &v) {
        statFinished(v.value<MultiRowsSnapshot>());
    });
}

C_Win_Multi_Controller::~C_Win_Multi_Controller()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void C_Win_Multi_Controller::statFinished(const MultiRowsSnapshot &rows)
{
    // An empty snapshot, which is also what a QVariant of another type yields, clears the table.
    m_model->setRows(rows ? *rows : MultiRows());
}

void C_Win_Multi_Controller::saveColumnLayout()
{
    // The identifiers are listed in the model's order, which moving columns does not change. The
    // order on screen and the widths are in the header state saved with them.
    QStringList ids;
    for (const TableColumn &c : m_model->columns())
        ids.append(c.identifier);
    saveLogTableLayout(m_defaults, m_name, ids, m_table->horizontalHeader()->saveState());
}

// ---------------------------------------------------------------- continents and countries

ContestGroupTabsWindow::ContestGroupTabsWindow(const QString &logPath, Counter counter,
                                               const QList<TableColumn> &columns, bool shares,
                                               platform::UserDefaults &defaults, QWidget *parent)
    : ContestSideWindow(defaults, parent),
      m_logPath(logPath),
      m_counter(std::move(counter)),
      m_queue(std::make_shared<platform::SerialQueue>(kStatWindowQueueLabel))
{
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabViewMode"));
    layout->addWidget(m_tabs);
    // Each group has a tab with its own model, and all tabs use the same columns. The position g
    // ties together tab, model and total, so showCounts() has to use the same numbering.
    for (int g = 0; g < kStatWindowGroups; ++g) {
        ContestRowsModel::CellText text;
        // A share needs the total of its group, so this function reads m_groupQsos whenever a cell
        // is drawn. It captures the window, which is also the model's parent, so the two go
        // together.
        if (shares)
            text = [this, g](const reference::BandData &row, const QString &id) {
                return continentCellText(row, id, m_groupQsos[size_t(g)]);
            };
        else
            text = &countryCellText;
        m_models[size_t(g)] = new ContestRowsModel(text, this);
        m_models[size_t(g)]->setColumns(columns);
        m_tabs->addTab(makeTable(m_models[size_t(g)], m_tabs), tr(qPrintable(statWindowGroupTitles().at(g))));
    }
    resize(980, 320);
}

ContestGroupTabsWindow::~ContestGroupTabsWindow()
{
    // A job still under way has its own copies of the path and the counter, so it does not need
    // the window. Its result finds `self` null and is dropped.
    platform::retireQueue(std::move(m_queue));
}

void ContestGroupTabsWindow::calcAll()
{
    // The counter goes up here and down in the main-thread callback, so it needs no lock. It is
    // above 0 as long as a result is awaited.
    ++m_counting;
    const QPointer<ContestGroupTabsWindow> self(this);
    // Everything the job needs is copied in. `self` is only passed along and is not dereferenced
    // until the main thread has it.
    m_queue->async([self, path = m_logPath, counter = m_counter] {
        C_LogModel store(path);
        std::optional<StatWindowTabs> tabs = counter(store);
        if (!tabs)
            qWarning("Statistics window: the contest log could not be read");
        platform::runOnMain([self, tabs = std::move(tabs)] {
            if (!self)
                return;
            // The count goes down even after a failed read, or the window would seem busy for
            // good. The tables keep their earlier rows in that case.
            --self->m_counting;
            if (tabs)
                self->showCounts(*tabs);
        });
    });
}

void ContestGroupTabsWindow::showCounts(const StatWindowTabs &tabs)
{
    for (int g = 0; g < kStatWindowGroups; ++g) {
        // The total is set before the rows, so that shares shown after the model's reset are
        // worked out from the same count.
        m_groupQsos[size_t(g)] = tabs[size_t(g)].qsos;
        m_models[size_t(g)]->setRows(tabs[size_t(g)].rows);
    }
}

C_Win_Conts_Controller::C_Win_Conts_Controller(const QString &logPath, platform::UserDefaults &defaults,
                                               QWidget *parent)
    : ContestGroupTabsWindow(logPath, &countContinents, continentsColumns(), true, defaults, parent)
{
    setWindowTitle(tr("Continents"));
    setFrameAutosaveName(QStringLiteral("C_Win_Conts_Controller"));
    calcAll();
}

C_Win_DXCCs_Controller::C_Win_DXCCs_Controller(const QString &logPath, platform::UserDefaults &defaults,
                                               QWidget *parent)
    : ContestGroupTabsWindow(logPath, &countCountries, countriesColumns(), false, defaults, parent)
{
    setWindowTitle(tr("Countries"));
    setFrameAutosaveName(QStringLiteral("C_Win_DXCCs_Controller"));
    calcAll();
}

// ---------------------------------------------------------------- calls

C_Win_Calls_Controller::C_Win_Calls_Controller(const QString &logPath, platform::UserDefaults &defaults,
                                               QWidget *parent)
    : ContestSideWindow(defaults, parent),
      m_logPath(logPath),
      m_queue(std::make_shared<platform::SerialQueue>(kStatWindowQueueLabel))
{
    setWindowTitle(tr("Calls"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_popDxccs = new QComboBox(this);
    m_popDxccs->setObjectName(QStringLiteral("popDxccs"));
    m_popDxccs->addItem(tr("All countries"));
    m_checkRtty = new QCheckBox(tr("RTTY counts on its own"), this);
    m_checkRtty->setObjectName(QStringLiteral("checkRttyExtra"));
    // The stored choice is set before toggled() is connected, so it is neither written back nor
    // followed by an extra count.
    m_checkRtty->setChecked(m_defaults.boolForKey(QStringLiteral("RttyExtra")));
    top->addWidget(m_popDxccs);
    top->addWidget(m_checkRtty);
    top->addStretch(1);
    layout->addLayout(top);
    auto *labels = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        auto *l = new QLabel(this);
        m_labels.append(l);
        labels->addWidget(l);
    }
    layout->addLayout(labels);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_calls = new ContestRowsModel(&callsCellText, this);
    QList<TableColumn> callColumns{statWindowColumn("entry", tr("Call"), 90), statWindowColumn("aux1", tr("Dupes"), 50)};
    callColumns += statWindowBandColumns();
    callColumns.append(statWindowColumn("cm6", tr("Slots"), 50));
    callColumns.append(statWindowColumn("cm3", tr("Bands"), 50));
    m_calls->setColumns(callColumns);
    // The two small tables show the row's name and plain numbers; a value missing from the row
    // shows as 0.
    const auto plain = [](const reference::BandData &row, const QString &id) {
        return id == QLatin1String("entry") ? row.entry : QString::number(row.value(id).value_or(0));
    };
    m_slots = new ContestRowsModel(plain, this);
    m_slots->setColumns({statWindowColumn("entry", tr("Slots"), 50), statWindowColumn("all", tr("Stations"), 70)});
    m_bands = new ContestRowsModel(plain, this);
    m_bands->setColumns({statWindowColumn("entry", tr("Bands"), 50), statWindowColumn("all", tr("Stations"), 70)});
    split->addWidget(makeTable(m_calls, split));
    split->addWidget(makeTable(m_slots, split));
    split->addWidget(makeTable(m_bands, split));
    split->setStretchFactor(0, 4);
    layout->addWidget(split, 1);
    resize(1100, 420);
    setFrameAutosaveName(QStringLiteral("C_Win_Calls_Controller"));

    // The signals are connected after the first item was added, because that item changes the
    // current index from -1 to 0 and would start a count.
    connect(m_popDxccs, &QComboBox::currentIndexChanged, this, &C_Win_Calls_Controller::popDxccChanged);
    connect(m_checkRtty, &QCheckBox::toggled, this, &C_Win_Calls_Controller::checkRttyChanged);
    // The country pop-up lists the log's entities after its first item.
    ++m_counting;
    const QPointer<C_Win_Calls_Controller> self(this);
    // This job is queued ahead of the first count. If the log cannot be read, the list of
    // countries is empty and the pop-up keeps only its first item.
    m_queue->async([self, path = m_logPath] {
        C_LogModel store(path);
        const QStringList countries = callsWindowCountries(store).value_or(QStringList());
        platform::runOnMain([self, countries] {
            if (!self)
                return;
            --self->m_counting;
            // Filling the list must not look like a choice by the operator; a signal from here
            // would run popDxccChanged() and count again.
            QSignalBlocker block(self->m_popDxccs);
            self->m_popDxccs->addItems(countries);
            self->m_popDxccs->setCurrentIndex(0);
        });
    });
    calcAll();
}

C_Win_Calls_Controller::~C_Win_Calls_Controller()
{
    platform::retireQueue(std::move(m_queue));
}

void C_Win_Calls_Controller::calcAll()
{
    ++m_counting;
    // The pop-up stays locked while a result is awaited, but the check box does not. Two quick
    // toggles therefore queue two counts, which the serial queue works through in the order asked.
    m_popDxccs->setEnabled(false);
    // The first item stands for all countries and becomes an empty filter. It is recognised by its
    // position, since its text is translated. Both settings are read here because the job must not
    // touch widgets.
    const QString dxcc = m_popDxccs->currentIndex() > 0 ? m_popDxccs->currentText() : QString();
    const bool rttyExtra = m_checkRtty->isChecked();
    const QPointer<C_Win_Calls_Controller> self(this);
    m_queue->async([self, path = m_logPath, dxcc, rttyExtra] {
        C_LogModel store(path);
        std::optional<CallsWindowCounts> counts = countCalls(store, dxcc, rttyExtra);
        if (!counts)
            qWarning("Calls window: the contest log could not be read");
        platform::runOnMain([self, counts = std::move(counts)] {
            if (!self)
                return;
            // Only the last outstanding result unlocks the pop-up. On opening, the country list
            // and the first count make 2: the list brings it to 1, and the count brings it to 0
            // and enables the pop-up.
            if (--self->m_counting == 0)
                self->m_popDxccs->setEnabled(true);
            if (counts)
                self->showCounts(*counts);
        });
    });
}

void C_Win_Calls_Controller::popDxccChanged()
{
    calcAll();
}

void C_Win_Calls_Controller::checkRttyChanged()
{
    m_defaults.setBool(QStringLiteral("RttyExtra"), m_checkRtty->isChecked());
    calcAll();
}

void C_Win_Calls_Controller::showCounts(const CallsWindowCounts &counts)
{
    const QStringList texts = callsWindowLabels(counts);
    // The loop stops at the shorter list: with 5 labels and 4 texts, the fifth label keeps its
    // text, and further texts would be ignored.
    for (int i = 0; i < m_labels.size() && i < texts.size(); ++i)
        m_labels.at(i)->setText(texts.at(i));
    m_calls->setRows(counts.calls);
    m_slots->setRows(counts.slotRows);
    m_bands->setRows(counts.bandRows);
}

QStringList C_Win_Calls_Controller::labelTexts() const
{
    // The result has one entry for each label, with empty strings until the first count has been
    // shown.
    QStringList out;
    for (const QLabel *l : m_labels)
        out.append(l->text());
    return out;
}

} // namespace tvk::contest
