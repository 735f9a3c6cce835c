/*
 * Implements the table model for a series of QTC lines and the two windows that show it, one for
 * sending and one for receiving. The base window builds the model, table, F-keys and Abort button;
 * the derived constructors then add their own controls and arrange everything. Button presses
 * leave as signals, and the editable flag given to the base decides whether lines can be changed
 * or are coloured by points. The default button is tracked in the base, so both windows treat
 * Return alike.
 */
#include "common/ui/FixedPitchFont.h"
#include "contestwindow/ui/ContestQtcWindows.h"

#include <QBrush>
#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "contestwindow/ContestListRules.h"

namespace tvk::contest {

// ---------------------------------------------------------------- model

QtcSeriesModel::QtcSeriesModel(bool editable, QObject *parent) : QAbstractTableModel(parent), m_editable(editable) {}

// The order here fixes the column numbers; the titles in headerData(), the widths in QtcWindowBase
// and the read-only column 0 in flags() all rely on it.
const QStringList &QtcSeriesModel::columnIdentifiers()
{
    static const QStringList ids{QStringLiteral("number"), QStringLiteral("qtcTime"), QStringLiteral("qtcCall"),
                                 QStringLiteral("qtcNumber")};
    return ids;
}

void QtcSeriesModel::setRows(QtcList rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void QtcSeriesModel::appendRows(const QtcList &rows)
{
    // Qt takes an inclusive last row, so an empty list would give a last row before the first.
    // With 3 rows held and 2 added, the range is 3 to 4.
    if (rows.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows += rows;
    endInsertRows();
}

void QtcSeriesModel::removeRowsAt(QList<int> rows)
{
    // Sorted downwards so that removing one row leaves the smaller row numbers valid; duplicates
    // end up side by side and are dropped by std::unique.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int r : rows) {
        if (r < 0 || r >= m_rows.size())
            continue;
        beginRemoveRows({}, r, r);
        m_rows.removeAt(r);
        endRemoveRows();
    }
}

void QtcSeriesModel::setPoints(int row, qint64 points)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].points = points;
    // The whole row is reported, because the points change the background of all its cells and not
    // the text of one.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int QtcSeriesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int QtcSeriesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnIdentifiers().size());
}

QVariant QtcSeriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= columnIdentifiers().size())
        return {};
    const QtcClass &q = m_rows.at(index.row());
    const QString &id = columnIdentifiers().at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The number is taken from the row's position and not stored, so the lines count 1, 2, 3
        // without gaps after a removal.
        return id == QLatin1String("number") ? QVariant(index.row() + 1) : qtcCellValue(q, id);
    case Qt::BackgroundRole:
        // Only the read-only model colours lines, and only from 1 point up; a line with 0 points
        // keeps the normal background.
        if (!m_editable && q.points >= 1) {
            QColor green(Qt::green);
            green.setAlphaF(0.3f);
            return QBrush(green);
        }
        return {};
    default:
        return {};
    }
}

QVariant QtcSeriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnIdentifiers().size())
        return {};
    static const char *titles[] = {"#", "Time", "Call", "Number"};
    return tr(titles[section]);
}

Qt::ItemFlags QtcSeriesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Column 0 holds the computed number, so it stays read-only even in an editable model.
    if (m_editable && index.isValid() && index.column() > 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool QtcSeriesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    QtcClass &q = m_rows[index.row()];
    const QString &id = columnIdentifiers().at(index.column());
    // Blanks go before the cut, so they do not use up the permitted length: " abc " is stored as
    // "ABC".
    const QString text = value.toString().trimmed().toUpper().left(kQtcLineMaxLength);
    if (id == QLatin1String("qtcTime"))
        q.qtcTime = text;
    else if (id == QLatin1String("qtcCall"))
        q.qtcCall = text;
    else if (id == QLatin1String("qtcNumber"))
        q.qtcNumber = text;
    else
        return false;
    // Reached only when a field was written; the number column has returned false above, and the
    // view is told of no change.
    emit dataChanged(index, index);
    return true;
}

// ---------------------------------------------------------------- window base

QtcWindowBase::QtcWindowBase(bool editable, int fkeys, QWidget *parent) : QWidget(parent, Qt::Window)
{
    m_model = new QtcSeriesModel(editable, this);
    m_table = new QTableView(this);
    // Setting the model also gives the table its selection model, which selectOnlyRow() and
    // selectedRows() depend on.
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Widths are set for the first three columns only; the last one takes whatever room is left.
    for (const auto &[column, width] : {std::pair{0, 36}, std::pair{1, 64}, std::pair{2, 110}})
        m_table->setColumnWidth(column, width);
    m_table->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
    for (int tag = 1; tag <= fkeys; ++tag) {
        QPushButton *b = makeButton(QStringLiteral("F%1").arg(tag), QStringLiteral("buttonFkey_%1").arg(tag));
        // The tag is captured by value, so each button reports its own number, counted from 1.
        connect(b, &QPushButton::clicked, this, [this, tag] { emit fkeyPushed(tag); });
        m_fkeys << b;
    }
    m_abort = makeButton(tr("Abort"), QStringLiteral("buttonAbort"));
    // Escape works as a click on Abort, so key and button both end in abortPushed.
    m_abort->setShortcut(Qt::Key_Escape);
    connect(m_abort, &QPushButton::clicked, this, &QtcWindowBase::abortPushed);
}

QPushButton *QtcWindowBase::makeButton(const QString &title, const QString &name)
{
    auto *b = new QPushButton(title, this);
    b->setObjectName(name);
    // Keeps buttons from acting as a default by themselves; which one Return presses is decided by
    // setDefaultButton() alone.
    b->setAutoDefault(false);
    return b;
}

void QtcWindowBase::addButtonRows(QVBoxLayout *layout, std::initializer_list<QPushButton *> left, QPushButton *save)
{
    auto *fkeys = new QHBoxLayout;
    for (QPushButton *b : m_fkeys)
        fkeys->addWidget(b);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : left)
        buttons->addWidget(b);
    // The stretch takes up the spare width and so pushes Save to the right edge.
    buttons->addStretch();
    buttons->addWidget(save);
    layout->addLayout(fkeys);
    layout->addLayout(buttons);
}

void QtcWindowBase::setDefaultButton(QPushButton *button)
{
    // The old button gives up its default mark first, so at most one carries it. Passing null
    // leaves the window without a default.
    if (m_default)
        m_default->setDefault(false);
    m_default = button;
    if (m_default)
        m_default->setDefault(true);
}

void QtcWindowBase::selectOnlyRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    // A row outside the model gives an invalid index, and the selection is then left as it is.
    if (index.isValid() && m_table->selectionModel())
        m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                              | QItemSelectionModel::Rows);
}

QList<int> QtcWindowBase::selectedRows() const
{
    QList<int> rows;
    if (m_table->selectionModel())
        for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
            rows << i.row();
    // The selection model lists rows in no promised order; callers get them ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void QtcWindowBase::setFkeys(const QStringList &titles, bool enabled)
{
    for (int i = 0; i < m_fkeys.size(); ++i) {
        // Missing or empty titles fall back to the key's own name: with two titles given, the
        // third button reads F3.
        const QString title = i < titles.size() ? titles[i] : QString();
        m_fkeys[i]->setText(title.isEmpty() ? QStringLiteral("F%1").arg(i + 1) : title);
        m_fkeys[i]->setEnabled(enabled);
    }
}

void QtcWindowBase::keyPressEvent(QKeyEvent *event)
{
    // Sees only keys that the focused control did not take itself; a Return typed in an editable
    // QPlainTextEdit makes a new line and does not arrive here. With the default button absent or
    // disabled, the key goes to QWidget as usual.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_default && m_default->isEnabled()) {
        m_default->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- QTC-out

QtcOutWindow::QtcOutWindow(QWidget *parent) : QtcWindowBase(false, 5, parent)
{
    setObjectName(QStringLiteral("winQtcOut"));
    setWindowTitle(tr("Send QTCs"));
    // A second name for the base's table, not another widget; buttonQtcOutAbort below stands for
    // the base's Abort button in the same way.
    tableQtcOut = m_table;
    tableQtcOut->setObjectName(QStringLiteral("tableQtcOut"));
    labelQtcOutTo = new QLabel(this);
    labelQtcOutTo->setObjectName(QStringLiteral("labelQtcOutTo"));
    QFont big = labelQtcOutTo->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    labelQtcOutTo->setFont(big);
    textQtcOutSeries = new QLineEdit(this);
    textQtcOutSeries->setObjectName(QStringLiteral("textQtcOutSeries"));
    textQtcOutSeries->setMaxLength(12);
    labelQtcOutInfo = new QLabel(this);
    labelQtcOutInfo->setObjectName(QStringLiteral("labelQtcOutInfo"));
    buttonQtcOutSend = makeButton(tr("Send"), QStringLiteral("buttonQtcOutSend"));
    buttonQtcOutSave = makeButton(tr("Save"), QStringLiteral("buttonQtcOutSave"));
    buttonQtcOutDelete = makeButton(tr("Delete"), QStringLiteral("buttonQtcOutDelete"));
    buttonQtcOutAbort = m_abort;

    auto *head = new QGridLayout;
    head->addWidget(new QLabel(tr("QTCs to:"), this), 0, 0);
    head->addWidget(labelQtcOutTo, 0, 1);
    head->addWidget(new QLabel(tr("Series:"), this), 1, 0);
    head->addWidget(textQtcOutSeries, 1, 1);
    head->addWidget(labelQtcOutInfo, 2, 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(tableQtcOut, 1);
    addButtonRows(layout, {buttonQtcOutSend, buttonQtcOutDelete, buttonQtcOutAbort}, buttonQtcOutSave);
    resize(420, 460);
    // Has to come last, since it uses the Send and Delete buttons made above. The table is still
    // empty, so the buttons start in the state for zero selected rows.
    applySelectionState();
}

void QtcOutWindow::applySelectionState()
{
    // The rule depends only on how many rows are selected. Save is not touched, and either Send is
    // the default button or there is none.
    const QtcOutButtons state = qtcOutButtonsFor(int(selectedRows().size()));
    buttonQtcOutSend->setEnabled(state.send);
    buttonQtcOutDelete->setEnabled(state.remove);
    setDefaultButton(state.defaultButton == QtcDefaultButton::Send ? buttonQtcOutSend : nullptr);
}

// ---------------------------------------------------------------- QTC-in

QtcInWindow::QtcInWindow(QWidget *parent) : QtcWindowBase(true, 6, parent)
{
    setObjectName(QStringLiteral("winQtcIn"));
    setWindowTitle(tr("Receive QTCs"));
    tableQtcIn = m_table;
    tableQtcIn->setObjectName(QStringLiteral("tableQtcIn"));
    auto field = [this](const QString &name, int maxLength) {
        auto *f = new QLineEdit(this);
        f->setObjectName(name);
        f->setMaxLength(maxLength);
        return f;
    };
    textQtcInFrom = field(QStringLiteral("textQtcInFrom"), 20);
    textQtcInSeries = field(QStringLiteral("textQtcInSeries"), 12);
    // The same limit as in setData(), so a line typed here is no longer than a cell edited in the
    // table may be.
    textQtcInInfo = field(QStringLiteral("textQtcInInfo"), kQtcLineMaxLength);
    labelQtcInInfo = new QLabel(this);
    labelQtcInInfo->setObjectName(QStringLiteral("labelQtcInInfo"));
    textViewAllQtcsIn = new QPlainTextEdit(this);
    textViewAllQtcsIn->setObjectName(QStringLiteral("textViewAllQtcsIn"));
    QFont fixed = tvk::common::ui::fixedPitchFont();
    fixed.setPointSize(14);
    textViewAllQtcsIn->setFont(fixed);
    buttonQtcInAdd = makeButton(tr("Add"), QStringLiteral("buttonQtcInAdd"));
    buttonQtcInSave = makeButton(tr("Save"), QStringLiteral("buttonQtcInSave"));
    buttonQtcInDelete = makeButton(tr("Delete"), QStringLiteral("buttonQtcInDelete"));
    buttonQtcInParse = makeButton(tr("Parse"), QStringLiteral("buttonQtcInParse"));
    buttonQtcInAbort = m_abort;
    // No line exists yet that could be deleted.
    buttonQtcInDelete->setEnabled(false);

    auto *head = new QGridLayout;
    head->addWidget(new QLabel(tr("QTCs from:"), this), 0, 0);
    head->addWidget(textQtcInFrom, 0, 1);
    head->addWidget(new QLabel(tr("Series:"), this), 0, 2);
    head->addWidget(textQtcInSeries, 0, 3);
    head->addWidget(labelQtcInInfo, 1, 0, 1, 4);
    head->addWidget(new QLabel(tr("QTC:"), this), 2, 0);
    // The field spans two columns so that Add fits beside it in the fourth; the info label above
    // spans all four.
    head->addWidget(textQtcInInfo, 2, 1, 1, 2);
    head->addWidget(buttonQtcInAdd, 2, 3);
    auto *lists = new QHBoxLayout;
    // Equal stretch factors share the width evenly between the table and the text.
    lists->addWidget(tableQtcIn, 1);
    lists->addWidget(textViewAllQtcsIn, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(lists, 1);
    addButtonRows(layout, {buttonQtcInDelete, buttonQtcInParse, buttonQtcInAbort}, buttonQtcInSave);
    resize(640, 460);
}

void QtcInWindow::setDefault(QtcDefaultButton which)
{
    switch (which) {
    case QtcDefaultButton::Add: setDefaultButton(buttonQtcInAdd); break;
    case QtcDefaultButton::Save: setDefaultButton(buttonQtcInSave); break;
    case QtcDefaultButton::Parse: setDefaultButton(buttonQtcInParse); break;
    // Any other value, Send included, leaves this window without a default button, so Return
    // presses nothing.
    default: setDefaultButton(nullptr); break;
    }
}

} // namespace tvk::contest
