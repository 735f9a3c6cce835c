/*
 * Shows received D-STAR reports in three sortable tables and edits the radio's own call signs
 * through a delegate. A 0x20 packet is parsed into a report, added to the model of its kind and,
 * if it is a position, also passed to the map; a 0x1F packet fills the text fields. In the other
 * direction a Set button fits the field texts to bytes and hands them on only if all of them fit.
 * The three models share one DvRecordLists, each working on its own list, and a sort proxy stands
 * between each model and its view.
 */
#include "common/ui/FixedPitchFont.h"
#include "rig/icom/ui/WinDvMonitor_Controller.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "rig/icom/ui/WinDvMap_Controller.h"

namespace tvk::rig::icom::ui {

namespace {

QString columnTitle(const QString &key)
{
    // The titles are translated once, at the first call, and then kept, so a translator installed
    // later does not change them. A key without an entry serves as its own title.
    static const QHash<QString, QString> titles = {
        {QStringLiteral("timeString"), QObject::tr("Time")},
        {QStringLiteral("callerStn"), QObject::tr("Call")},
        {QStringLiteral("callerStnNote"), QObject::tr("Note")},
        {QStringLiteral("calledStn"), QObject::tr("UR")},
        {QStringLiteral("r1"), QObject::tr("RPT1")},
        {QStringLiteral("r2"), QObject::tr("RPT2")},
        {QStringLiteral("statusByte"), QObject::tr("Status")},
        {QStringLiteral("info"), QObject::tr("Message")},
        {QStringLiteral("locator"), QObject::tr("Locator")},
        {QStringLiteral("altitude"), QObject::tr("Altitude")},
        {QStringLiteral("speed"), QObject::tr("Speed")},
        {QStringLiteral("course"), QObject::tr("Course")},
        {QStringLiteral("data"), QObject::tr("Data")},
        {QStringLiteral("rptr"), QObject::tr("Rptr")},
        {QStringLiteral("brkIn"), QObject::tr("BK")},
        {QStringLiteral("ctrl"), QObject::tr("Ctrl")},
        {QStringLiteral("emr"), QObject::tr("EMR")},
    };
    return titles.value(key, key);
}

// Characters a column shows at most (0: a check box).
int columnChars(const QString &key)
{
    static const QHash<QString, int> chars = {
        {QStringLiteral("timeString"), 8}, {QStringLiteral("callerStn"), 9}, {QStringLiteral("callerStnNote"), 4},
        {QStringLiteral("calledStn"), 8},  {QStringLiteral("r1"), 8},        {QStringLiteral("r2"), 8},
        {QStringLiteral("statusByte"), 18}, {QStringLiteral("info"), 20},    {QStringLiteral("locator"), 8},
        {QStringLiteral("altitude"), 9},   {QStringLiteral("speed"), 11},    {QStringLiteral("course"), 4},
    };
    // A key missing from the table gives 0, the default of QHash::value, and makeTable then takes
    // the column's width from its header alone.
    return chars.value(key);
}

} // namespace

// The records stay in the shared lists; the model holds a reference to them and its column keys. A
// change to this list must go through add or clear, or the view does not learn of it.
DvRecordTableModel::DvRecordTableModel(DvRecordLists &lists, DvRecordLists::List list, QStringList columns,
                                       QObject *parent)
    : QAbstractTableModel(parent), m_lists(lists), m_list(list), m_columns(std::move(columns))
{
}

int DvRecordTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no child rows.
    return parent.isValid() ? 0 : int(m_lists.rows(m_list).size());
}

int DvRecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DvRecordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    const DV_RX_Callsign_Data &r = m_lists.rows(m_list)[size_t(index.row())];
    const QString &key = m_columns.at(index.column());
    // The time column sorts by the moment, not by its text.
    if (role == SortRole)
        return key == QLatin1String("timeString") ? r.timeStamp : r.value(key);
    const QVariant v = r.value(key);
    // A boolean is shown by its check box alone. The display role stays empty, or the cell would
    // also print "true" or "false" beside the box.
    if (v.typeId() == QMetaType::Bool) {
        if (role == Qt::CheckStateRole)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole)
        return v.toString();
    return {};
}

QVariant DvRecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return columnTitle(m_columns.at(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The order matters: the row to be replaced is valid only until the first removal, and the size
// check must count the rows left after it. Each step is bracketed by its own begin and end call,
// so that the proxy and the view follow the row numbers as they change.
void DvRecordTableModel::add(const DvReport &report)
{
    // A negative row means that the report replaces nothing.
    const int replaced = m_lists.replacedRow(report);
    if (replaced >= 0) {
        beginRemoveRows({}, replaced, replaced);
        m_lists.removeRow(m_list, replaced);
        endRemoveRows();
    }
    // Makes room before the append. With exactly kMaxRows rows extra is 0, so rows 0 to 0, that is
    // one row, go, and the append brings the list back to the limit. The last row given to
    // beginRemoveRows is inclusive, hence the "<=" in the loop.
    if (rowCount() >= DvRecordLists::kMaxRows) {
        const int extra = rowCount() - DvRecordLists::kMaxRows;
        beginRemoveRows({}, 0, extra);
        for (int i = 0; i <= extra; ++i)
            m_lists.removeRow(m_list, 0);
        endRemoveRows();
    }
    const int at = rowCount();
    beginInsertRows({}, at, at);
    m_lists.append(m_list, report.record);
    endInsertRows();
}

void DvRecordTableModel::clear()
{
    // A reset also works for an empty list, where removing rows 0 to -1 would not be a valid
    // range.
    beginResetModel();
    m_lists.clear(m_list);
    endResetModel();
}

WinDvMonitor_Controller::WinDvMonitor_Controller(WinDvMonitorDelegate *delegate, QWidget *parent)
    : QWidget(parent, Qt::Window), m_delegate(delegate)
{
    setObjectName(QStringLiteral("WinDvMonitor_Controller"));
    setWindowTitle(tr("D-STAR Monitor"));
    clock = [] { return QDateTime::currentDateTime(); };
    auto *layout = new QVBoxLayout(this);

    // The widgets are made without a parent; adding them to a layout that is set on a widget gives
    // them their parent and so their owner. The stretch of 1 lets the three boxes share the spare
    // height equally.
    const auto group = [&](const QString &title, QTableView *table, const QString &clearName, void (WinDvMonitor_Controller::*clear)()) {
        auto *box = new QGroupBox(title);
        auto *v = new QVBoxLayout(box);
        v->addWidget(table);
        auto *b = new QPushButton(tr("Clear"));
        b->setObjectName(clearName);
        connect(b, &QPushButton::clicked, this, clear);
        v->addWidget(b, 0, Qt::AlignRight);
        layout->addWidget(box, 1);
    };
    // The order of the keys is the order of the columns. The time comes first in all three tables
    // because makeTable sorts by column 0.
    tableRcvdStns = makeTable(QStringLiteral("tableRcvdStns"), DvRecordLists::Stations,
                              {QStringLiteral("timeString"), QStringLiteral("callerStn"),
                               QStringLiteral("callerStnNote"), QStringLiteral("calledStn"), QStringLiteral("r1"),
                               QStringLiteral("r2"), QStringLiteral("statusByte"), QStringLiteral("emr"),
                               QStringLiteral("ctrl"), QStringLiteral("brkIn"), QStringLiteral("rptr"),
                               QStringLiteral("data")});
    group(tr("Received"), tableRcvdStns, QStringLiteral("buttonClearMonitor"),
          &WinDvMonitor_Controller::buttonClearMonitorPushed);
    tableRcvdInfos = makeTable(QStringLiteral("tableRcvdInfos"), DvRecordLists::Infos,
                               {QStringLiteral("timeString"), QStringLiteral("callerStn"),
                                QStringLiteral("callerStnNote"), QStringLiteral("info")});
    group(tr("Messages"), tableRcvdInfos, QStringLiteral("buttonClearInfo"),
          &WinDvMonitor_Controller::buttonClearInfoPushed);
    tableRcvdLocations = makeTable(QStringLiteral("tableRcvdLocations"), DvRecordLists::Locations,
                                   {QStringLiteral("timeString"), QStringLiteral("callerStn"),
                                    QStringLiteral("locator"), QStringLiteral("altitude"), QStringLiteral("speed"),
                                    QStringLiteral("course")});
    group(tr("Positions"), tableRcvdLocations, QStringLiteral("buttonClearPosition"),
          &WinDvMonitor_Controller::buttonClearPositionPushed);

    auto *own = new QGroupBox(tr("Radio"));
    auto *g = new QGridLayout(own);
    const auto field = [&](const QString &name, int width) {
        auto *e = new QLineEdit;
        e->setObjectName(name);
        // This only bounds the typing. Whether a text fits its field is decided by dvFitField when
        // a Set button is pressed.
        e->setMaxLength(64);
        e->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('W')) * (width + 2));
        return e;
    };
    const auto push = [&](const QString &name, const QString &title, void (WinDvMonitor_Controller::*action)()) {
        auto *b = new QPushButton(title);
        // The object name is also the key by which button() finds the push button.
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    textMyCall = field(QStringLiteral("textMyCall"), 8);
    textMyNote = field(QStringLiteral("textMyNote"), 4);
    textUrCall = field(QStringLiteral("textUrCall"), 8);
    textR1Call = field(QStringLiteral("textR1Call"), 8);
    textR2Call = field(QStringLiteral("textR2Call"), 8);
    textTxMsg = field(QStringLiteral("textTxMsg"), 20);
    g->addWidget(new QLabel(tr("MY")), 0, 0);
    g->addWidget(textMyCall, 0, 1);
    g->addWidget(new QLabel(tr("Note")), 0, 2);
    g->addWidget(textMyNote, 0, 3);
    g->addWidget(push(QStringLiteral("buttonGetMyDvCall"), tr("Get"), &WinDvMonitor_Controller::buttonGetMyDvCallPushed), 0, 4);
    g->addWidget(push(QStringLiteral("buttonSetMyDvCall"), tr("Set"), &WinDvMonitor_Controller::buttonSetMyDvCallPushed), 0, 5);
    g->addWidget(new QLabel(tr("UR")), 1, 0);
    g->addWidget(textUrCall, 1, 1);
    g->addWidget(new QLabel(tr("RPT1")), 1, 2);
    g->addWidget(textR1Call, 1, 3);
    g->addWidget(new QLabel(tr("RPT2")), 1, 4);
    g->addWidget(textR2Call, 1, 5);
    g->addWidget(push(QStringLiteral("buttonGetCs"), tr("Get"), &WinDvMonitor_Controller::buttonGetCsPushed), 1, 6);
    g->addWidget(push(QStringLiteral("buttonSetUr"), tr("Set UR"), &WinDvMonitor_Controller::buttonSetUrPushed), 1, 7);
    g->addWidget(push(QStringLiteral("buttonSetAllCs"), tr("Set all"), &WinDvMonitor_Controller::buttonSetAllCsPushed), 1, 8);
    g->addWidget(new QLabel(tr("TX message")), 2, 0);
    g->addWidget(textTxMsg, 2, 1, 1, 3);
    g->addWidget(push(QStringLiteral("buttonGetTxMsg"), tr("Get"), &WinDvMonitor_Controller::buttonGetTxMsgPushed), 2, 4);
    g->addWidget(push(QStringLiteral("buttonSetTxMsg"), tr("Set"), &WinDvMonitor_Controller::buttonSetTxMsgPushed), 2, 5);
    layout->addWidget(own);

    auto *bottom = new QHBoxLayout;
    labelRefusal = new QLabel;
    labelRefusal->setObjectName(QStringLiteral("labelRefusal"));
    labelRefusal->setTextFormat(Qt::PlainText);
    bottom->addWidget(labelRefusal, 1);
    bottom->addWidget(push(QStringLiteral("buttonMap"), tr("Map"), &WinDvMonitor_Controller::buttonMapPushed));
    bottom->addWidget(push(QStringLiteral("buttonQuit"), tr("Quit"), &WinDvMonitor_Controller::buttonQuitPushed));
    layout->addLayout(bottom);
    resize(900, 720);
}

void WinDvMonitor_Controller::showEvent(QShowEvent *event)
{
    // The first showing asks the radio for its settings so the fields fill
    // in; the owner has switched the reports on by then.
    if (!m_askedForSettings && m_delegate) {
        // Set before the requests, so that a show event arriving while they run does not ask a
        // second time.
        m_askedForSettings = true;
        m_delegate->getMyDvCall();
        m_delegate->getCsCalls();
        m_delegate->getTxMsg();
    }
    QWidget::showEvent(event);
}

WinDvMonitor_Controller::~WinDvMonitor_Controller()
{
    // The map is created without a parent, as a window of its own, so no parent widget would
    // delete it.
    delete m_map;
}

QTableView *WinDvMonitor_Controller::makeTable(const QString &name, DvRecordLists::List list,
                                               const QStringList &columns)
{
    // The list value is also the index into both arrays, which have three places, so its values
    // must stay within 0 to 2.
    m_models[list] = new DvRecordTableModel(m_lists, list, columns, this);
    m_sorted[list] = new QSortFilterProxyModel(this);
    m_sorted[list]->setSourceModel(m_models[list]);
    // The proxy compares by SortRole, not by the shown text. This is what lets the check box
    // columns sort at all, as their display text is empty.
    m_sorted[list]->setSortRole(DvRecordTableModel::SortRole);
    // Rows that add() appends at the end of the list move to their sorted place without a further
    // call.
    m_sorted[list]->setDynamicSortFilter(true);
    auto *t = new QTableView;
    t->setObjectName(name);
    t->setModel(m_sorted[list]);
    t->setSortingEnabled(true);
    t->sortByColumn(0, Qt::AscendingOrder);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    t->horizontalHeader()->setStretchLastSection(true);
    // Digits line up: the fixed-pitch face for the table's cells.
    t->setFont(tvk::common::ui::fixedPitchFont());
    // The user may hide and show columns from the header's menu.
    t->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The entries come from the model's headers, so a hidden column stays in the menu and can be
    // brought back. Menu and actions live only until exec returns, while the hidden state is kept
    // by the header itself.
    connect(t->horizontalHeader(), &QHeaderView::customContextMenuRequested, t, [t](const QPoint &at) {
        QHeaderView *h = t->horizontalHeader();
        QMenu menu(t);
        for (int c = 0; c < h->count(); ++c) {
            QAction *a = menu.addAction(t->model()->headerData(c, Qt::Horizontal).toString());
            a->setCheckable(true);
            a->setChecked(!h->isSectionHidden(c));
            QObject::connect(a, &QAction::toggled, h, [h, c](bool on) { h->setSectionHidden(c, !on); });
        }
        menu.exec(h->mapToGlobal(at));
    });
    // Widths by the fields' sizes (measuring 1,000 rows at each report would cost).
    const QFontMetrics fm(t->font());
    for (int c = 0; c < columns.size(); ++c) {
        // The wider of header and content wins. The time column, for example, gets at least eight
        // "W" in the table's own font plus 12 pixels, and more if its header needs it; a check box
        // column gets its header's width.
        const int chars = columnChars(columns.at(c));
        const int header = t->horizontalHeader()->fontMetrics().horizontalAdvance(columnTitle(columns.at(c))) + 24;
        t->setColumnWidth(c, chars ? std::max(header, fm.horizontalAdvance(QString(chars, QLatin1Char('W'))) + 12)
                                   : header);
    }
    return t;
}

QPushButton *WinDvMonitor_Controller::button(const QString &objectName) const
{
    // Null when no push button carries this name.
    return findChild<QPushButton *>(objectName);
}

void WinDvMonitor_Controller::command0x1fRcvd(const QByteArray &packet)
{
    const auto r = parseDvSettings(packet);
    if (!r)
        return;
    // A setting the packet did not carry has no value, and its field keeps its text. One that was
    // carried replaces whatever the user has typed there.
    const auto put = [](QLineEdit *e, const std::optional<QString> &v) {
        if (v)
            e->setText(*v);
    };
    put(textMyCall, r->myCall);
    put(textMyNote, r->myNote);
    put(textUrCall, r->urCall);
    put(textR1Call, r->r1Call);
    put(textR2Call, r->r2Call);
    put(textTxMsg, r->txMessage);
}

void WinDvMonitor_Controller::command0x20Rcvd(const QByteArray &packet)
{
    // The clock is read once per packet, so the record carries the time of its arrival. A packet
    // that cannot be parsed changes neither tables nor map.
    const auto report = parseDvReport(packet, clock());
    if (!report)
        return;
    m_models[DvRecordLists::listFor(report->kind)]->add(*report);
    if (report->kind != DvReportKind::Position)
        return;
    // The first position opens the map; a closed map keeps collecting pins.
    WinDvMap_Controller *map = m_map ? m_map : showMap();
    map->newPosition(report->record.callerStn, platform::GeoCoordinate{report->latitude, report->longitude},
                     report->record.locator);
}

// Makes the map on the first call and brings it to the front on every call. That is why
// command0x20Rcvd calls it only while there is no map: otherwise each position would reopen a
// window the user has closed.
WinDvMap_Controller *WinDvMonitor_Controller::showMap()
{
    if (!m_map)
        m_map = new WinDvMap_Controller(nullptr);
    m_map->show();
    m_map->raise();
    return m_map;
}

void WinDvMonitor_Controller::endEditing()
{
    // The focus widget is application-wide, so the ancestor test keeps a field of another window
    // from losing its focus.
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
}

// All or nothing: the first field that does not fit ends the loop and the caller gets no bytes, so
// no set goes out with only part of its fields. On success there is one entry per field in the
// order given, which the callers rely on when they use at(0), at(1) and at(2).
std::optional<QList<QByteArray>>
WinDvMonitor_Controller::fitted(const QList<std::pair<QLineEdit *, DvField>> &fields)
{
    QList<QByteArray> out;
    for (const auto &[edit, kind] : fields) {
        const DvFit f = dvFitField(edit->text(), kind);
        if (!f.ok()) {
            labelRefusal->setText(f.refusal);
            // endEditing has taken the focus away before; it now goes to the field that needs
            // correcting.
            edit->setFocus();
            QApplication::beep();
            return std::nullopt;
        }
        out << f.bytes;
    }
    // A message left by an earlier refusal goes as soon as a set passes.
    labelRefusal->clear();
    return out;
}

void WinDvMonitor_Controller::buttonGetMyDvCallPushed()
{
    endEditing();
    if (m_delegate)
        m_delegate->getMyDvCall();
}

void WinDvMonitor_Controller::buttonSetMyDvCallPushed()
{
    endEditing();
    // The fields are fitted before the delegate is tested, so a refusal is shown even without a
    // delegate.
    if (const auto f = fitted({{textMyCall, DvField::Call}, {textMyNote, DvField::Note}}); f && m_delegate)
        m_delegate->setMyDvCall(f->at(0), f->at(1));
}

void WinDvMonitor_Controller::buttonGetCsPushed()
{
    endEditing();
    if (m_delegate)
        m_delegate->getCsCalls();
}

void WinDvMonitor_Controller::buttonSetUrPushed()
{
    endEditing();
    // Only UR is checked here, so a character refused in RPT1 or RPT2 does not stop this set.
    if (const auto f = fitted({{textUrCall, DvField::Call}}); f && m_delegate)
        m_delegate->setCsCall(f->at(0), {}, {});
}

void WinDvMonitor_Controller::buttonSetAllCsPushed()
{
    endEditing();
    // The list follows the parameter order of setCsCall: UR, R1, R2.
    if (const auto f = fitted({{textUrCall, DvField::Call}, {textR1Call, DvField::Call}, {textR2Call, DvField::Call}});
        f && m_delegate)
        m_delegate->setCsCall(f->at(0), f->at(1), f->at(2));
}

void WinDvMonitor_Controller::buttonGetTxMsgPushed()
{
    endEditing();
    if (m_delegate)
        m_delegate->getTxMsg();
}

void WinDvMonitor_Controller::buttonSetTxMsgPushed()
{
    endEditing();
    if (const auto f = fitted({{textTxMsg, DvField::Message}}); f && m_delegate)
        m_delegate->setTxMsg(f->at(0));
}

void WinDvMonitor_Controller::buttonClearMonitorPushed()
{
    m_models[DvRecordLists::Stations]->clear();
}

void WinDvMonitor_Controller::buttonClearInfoPushed()
{
    m_models[DvRecordLists::Infos]->clear();
}

void WinDvMonitor_Controller::buttonClearPositionPushed()
{
    // The map keeps its pins.
    m_models[DvRecordLists::Locations]->clear();
}

void WinDvMonitor_Controller::buttonMapPushed() { showMap(); }

void WinDvMonitor_Controller::buttonQuitPushed()
{
    // The pins go with the map. The pointer must be reset, because a later position or the Map
    // button tests it to decide whether a new map is needed.
    if (m_map) {
        m_map->close();
        delete m_map;
        m_map = nullptr;
    }
    // The delegate is told last, when the map is already gone.
    if (m_delegate)
        m_delegate->exitDvMonitor();
}

} // namespace tvk::rig::icom::ui
