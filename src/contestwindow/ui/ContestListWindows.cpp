/*
 * Two side windows each show a table whose rows are handed in as a whole and replaced in one model
 * reset. The models only adapt: row counts, cell values, columns and sorting come from the
 * functions of ContestListRules. The call check has a fixed layout of ten columns, while the QTC
 * list takes its columns from a table and can be sorted by them.
 */
#include "contestwindow/ui/ContestListWindows.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "common/ui/NamedColors.h"
#include "contestwindow/ContestListRules.h"

namespace tvk::contest {

namespace {
QTableView *makeContestListTable(QAbstractItemModel *model, QWidget *parent, bool sortable)
{
    auto *table = new QTableView(parent);
    table->setModel(model);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    if (sortable) {
        // Insertion order until the operator clicks a header.
        table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        // Enabling sorting sorts at once by the current indicator, so the indicator has to be
        // cleared first. The -1 then reaches the model's sort, which leaves the rows alone.
        table->setSortingEnabled(true);
    }
    return table;
}
} // namespace

// ---------------------------------------------------------------- call check

void CallCheckModel::reloadData(QList<QStringList> areas)
{
    // The swap lies between the two reset calls, so the view drops its old indexes and reads the
    // new row count.
    beginResetModel();
    m_areas = std::move(areas);
    endResetModel();
}

int CallCheckModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : callCheckRowCount(m_areas);
}

// One column for each digit from 0 to 9; headerData uses the same limit.
int CallCheckModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 10; }

QVariant CallCheckModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // The column number as text is the key for the lookup: column 3 asks for "3".
    return callCheckCellText(m_areas, index.row(), QString::number(index.column()));
}

QVariant CallCheckModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 10)
        return QString::number(section);
    return {};
}

Qt::ItemFlags CallCheckModel::flags(const QModelIndex &index) const
{
    // Enabled without being selectable, so the cells are drawn normally but cannot be picked.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

C_Win_CallCheck_Controller::C_Win_CallCheck_Controller(platform::UserDefaults &defaults, QWidget *parent)
    : ContestSideWindow(defaults, parent)
{
    setObjectName(QStringLiteral("C_Win_CallCheck_Controller"));
    setWindowTitle(tr("Call Check"));
    common::applyWindowBackground(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_model = new CallCheckModel(this);
    m_table = makeContestListTable(m_model, this, false);
    // The ten columns share the width of the window evenly.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_table);
    resize(760, 300);
    setFrameAutosaveName(QStringLiteral("C_Win_CallCheck"));
}

void C_Win_CallCheck_Controller::reloadData(const QList<QStringList> &areas) { m_model->reloadData(areas); }

// ---------------------------------------------------------------- QTC list

void QtcListModel::setRows(QtcList rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int QtcListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int QtcListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(qtcListColumns().size());
}

QVariant QtcListModel::data(const QModelIndex &index, int role) const
{
    // The row and column are checked against the present lists before either is used as an index.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= qtcListColumns().size())
        return {};
    const QVariant value = qtcCellValue(m_rows.at(index.row()), qtcListColumns().at(index.column()).identifier);
    // The type of the value decides how a cell is drawn. A bool answers only the check state role;
    // as display text it would appear as a word beside the box.
    if (value.typeId() == QMetaType::Bool) {
        // The sent/received marks are check marks, not text.
        if (role == Qt::CheckStateRole)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole)
        return value;
    return {};
}

QVariant QtcListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The title is translated when it is asked for, in this class's context, so the column table
    // can hold the plain source text.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < qtcListColumns().size())
        return tr(qPrintable(qtcListColumns().at(section).title));
    return {};
}

Qt::ItemFlags QtcListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void QtcListModel::sort(int column, Qt::SortOrder order)
{
    // Column -1 means no sorting and keeps the order the rows were given in.
    if (column < 0 || column >= qtcListColumns().size())
        return;
    beginResetModel();
    // The list is moved out and replaced by the sorted one inside the reset, so the view never
    // reads it half done.
    m_rows = sortedQtcs(std::move(m_rows), qtcListColumns().at(column).identifier, order == Qt::AscendingOrder);
    endResetModel();
}

C_Win_ShowQtc_Controller::C_Win_ShowQtc_Controller(platform::UserDefaults &defaults, QWidget *parent)
    : ContestSideWindow(defaults, parent)
{
    setObjectName(QStringLiteral("C_Win_ShowQtc_Controller"));
    setWindowTitle(tr("QTCs"));
    common::applyWindowBackground(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_model = new QtcListModel(this);
    m_table = makeContestListTable(m_model, this, true);
    // The widths are set after the model, since the header has no columns until then.
    for (int c = 0; c < qtcListColumns().size(); ++c)
        m_table->setColumnWidth(c, qtcListColumns().at(c).width);
    layout->addWidget(m_table);
    resize(900, 360);
    setFrameAutosaveName(QStringLiteral("C_Win_ShowQtc"));
}

// New rows come in their own order, so the operator's sorting is applied to them again. Until a
// header has been clicked the section is -1 and the rows stay as given.
void C_Win_ShowQtc_Controller::initWithData(const QtcList &qtcs)
{
    m_model->setRows(qtcs);
    const QHeaderView *header = m_table->horizontalHeader();
    if (header->sortIndicatorSection() >= 0)
        m_model->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

} // namespace tvk::contest
