/*
 * Shows the stations in a NetStationTable as a grid with a running log below it, and passes the
 * operator's actions back to that table. The table holds all the state: the model keeps only a
 * reference and reads rows on demand, while the window owns the table and reacts to its signals.
 * Clicks, sorting and menu choices travel down as calls; changes come back as rowsChanged,
 * logAppended and logReset, which refresh the grid or the text box. Questions to the operator
 * arrive through the askOperator callback and are answered later, when the box closes.
 */
#include "common/ui/FixedPitchFont.h"
#include "common/ui/Widgets.h"
#include "network/ui/WinNetWork_Controller.h"

#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "network/NetClock.h"
#include "network/NetworkAccess.h"
#include "network/StationIdentity.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

namespace {

// The position in this list is the model's column number, so the titles in headerData() must keep
// the same order and length. The strings also serve as keys: sort() and setData() hand them to the
// table.
const QStringList kNetColumns = {
    QStringLiteral("stationName"), QStringLiteral("dbName"),   QStringLiteral("ipAddress"),
    QStringLiteral("port"),        QStringLiteral("mode"),     QStringLiteral("qrg"),
    QStringLiteral("appVersion"),  QStringLiteral("sync"),     QStringLiteral("wsjtAnswer"),
};

} // namespace

NetStationModel::NetStationModel(NetStationTable &table, QObject *parent) : QAbstractTableModel(parent), m_table(table) {}

const QStringList &NetStationModel::columns() { return kNetColumns; }

// The model is flat: a valid parent is a cell, and cells have no rows beneath them.
int NetStationModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.stations().size());
}

int NetStationModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(kNetColumns.size()); }

void NetStationModel::reload()
{
    // Nothing needs doing between the two calls because no row is cached here. The reset makes
    // views ask for everything again, and it also drops their selection and current cell.
    beginResetModel();
    endResetModel();
}

QVariant NetStationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kNetColumns.size())
        return {};
    static const QStringList titles = {tr("Station"), tr("Program / log"), tr("Address"), tr("Port"), tr("Mode"),
                                       tr("QRG"),     tr("Version"),       tr("Sync"),    tr("Answer CQ")};
    return titles.at(section);
}

QVariant NetStationModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_table.stations().size())
        return {};
    const NetStationClass &s = *m_table.stations().at(index.row());
    const QString &column = kNetColumns.at(index.column());
    const bool isSync = column == QLatin1String("sync");
    const bool isAnswer = column == QLatin1String("wsjtAnswer");
    if (role == Qt::ToolTipRole)
        return m_table.toolTip(index.row());
    // The two check box columns answer for their check state and, above, the tooltip, but for
    // nothing else. The row tints further down therefore never reach these cells.
    if (isSync || isAnswer) {
        if (role != Qt::CheckStateRole)
            return {};
        const bool editable = isSync ? m_table.syncEditable(index.row()) : m_table.wsjtAnswerEditable(index.row());
        // A box the operator may not change shows the third, half-filled state whatever the
        // station's value is; flags() greys out the same cells.
        if (!editable)
            return Qt::PartiallyChecked;
        return (isSync ? s.sync : s.wsjtAnswer) ? Qt::Checked : Qt::Unchecked;
    }
    // Tested before the sync tint, so a stranger stays orange even with sync set.
    if (role == Qt::BackgroundRole && s.stranger)
        return QColor(255, 160, 0, 90);
    // A paired row is green while its TCP connection stands and red while it does not; alpha 51 of
    // 255 leaves the tint at 20 percent. Rows that are neither stranger nor paired fall through
    // and keep the view's own background.
    if (role == Qt::BackgroundRole && s.sync)
        return s.tcpIsConnected() ? QColor(0, 255, 0, 51) : QColor(255, 0, 0, 51);
    if (role == Qt::FontRole && column == QLatin1String("qrg"))
        return tvk::common::ui::fixedPitchFont();
    if (role != Qt::DisplayRole)
        return {};
    if (column == QLatin1String("stationName"))
        return s.stationName;
    if (column == QLatin1String("dbName"))
        return s.dbName;
    if (column == QLatin1String("ipAddress")) {
        if (s.stranger)
            return tr("%1 (stranger)").arg(s.ipAddress);
        return s.sync ? tr("%1 (paired)").arg(s.ipAddress) : s.ipAddress;
    }
    if (column == QLatin1String("port"))
        return s.port;
    if (column == QLatin1String("mode"))
        return s.mode;
    // Values below 1.0 count as no frequency and leave the cell blank: 0 gives an empty text,
    // 14.0742 gives "14.074".
    if (column == QLatin1String("qrg"))
        return s.qrg < 1.0 ? QString() : QString::number(s.qrg, 'f', 3);
    if (column == QLatin1String("appVersion"))
        return s.appVersion;
    return {};
}

Qt::ItemFlags NetStationModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    const QString &column = kNetColumns.at(index.column());
    if (column == QLatin1String("sync") && m_table.syncEditable(index.row()))
        f |= Qt::ItemIsUserCheckable;
    else if (column == QLatin1String("wsjtAnswer") && m_table.wsjtAnswerEditable(index.row()))
        f |= Qt::ItemIsUserCheckable;
    else if (column == QLatin1String("sync") || column == QLatin1String("wsjtAnswer"))
        f &= ~Qt::ItemIsEnabled;
    return f;
}

bool NetStationModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    // Only Qt::Checked counts as on; a partial state is passed as off. No dataChanged is emitted
    // here, so a view learns of the change through reload().
    return m_table.setCheckBox(index.row(), kNetColumns.at(index.column()), value.toInt() == Qt::Checked);
}

void NetStationModel::sort(int column, Qt::SortOrder order)
{
    // Qt passes column -1 to ask for no sorting; that is ignored and the table keeps its last
    // order. The rows are ordered by the table itself, not by a proxy, so row numbers here and
    // there stay the same.
    if (column >= 0 && column < kNetColumns.size())
        m_table.setSortOrder(kNetColumns.at(column), order == Qt::AscendingOrder);
}

WinNetWork_Controller::WinNetWork_Controller(NetClock *clock, QWidget *parent)
    : QWidget(parent), m_table(std::make_unique<NetStationTable>(clock))
{
    setObjectName(QStringLiteral("WinNetWork_Controller"));
    const QString name = computerDisplayName();
    setWindowTitle(name.isEmpty() ? tr("Network status") : name + tr(" Network status"));
    m_model = new NetStationModel(*m_table, this);
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->verticalHeader()->hide();
    m_view->setSortingEnabled(true);
    // Enabling sorting sorts at once by whatever the header indicates, so the starting order is
    // set explicitly: by stationName, ascending.
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_status = new QPlainTextEdit(this);
    m_status->setReadOnly(true);
    m_status->setFont(tvk::common::ui::fixedPitchFont());
    m_debug = new QCheckBox(tr("Debug info"), this);
    // Set before toggled is connected below, so taking over the table's setting does not write it
    // back.
    m_debug->setChecked(m_table->debugLines());
    auto *clear = new QPushButton(tr("Clear"), this);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_view);
    split->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_debug);
    buttons->addStretch();
    buttons->addWidget(clear);
    // Which addresses the station listens on, and where to change it.
    m_listening = new QLabel(this);
    m_listening->setObjectName(QStringLiteral("labelListening"));
    m_listening->setWordWrap(true);
    m_listening->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Run once by hand for the first display, then on either notification. The title is rebuilt as
    // well, since the computer's display name is read afresh each time.
    const auto showListening = [this](const QVariant &) {
        m_listening->setText(listeningSummary(platform::UserDefaults::standard()));
        const QString name = computerDisplayName();
        setWindowTitle(name.isEmpty() ? tr("Network status") : name + tr(" Network status"));
    };
    showListening({});
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, notif::UdpHasChanged, showListening);
    center.addObserver(this, notif::StationNetworkChanged, showListening);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_listening);
    layout->addWidget(split);
    layout->addLayout(buttons);
    resize(720, 480);

    connect(m_table.get(), &NetStationTable::rowsChanged, this, [this] {
        // The reload comes first so that the column widths are measured on the new rows.
        m_model->reload();
        m_view->resizeColumnsToContents();
    });
    connect(m_table.get(), &NetStationTable::logAppended, this, [this](const QString &text) {
        // insertPlainText() writes at the cursor, which a click in the log may have moved; without
        // this, new lines could land in the middle of the text or replace a selection.
        m_status->moveCursor(QTextCursor::End);
        m_status->insertPlainText(text);
        m_status->verticalScrollBar()->setValue(m_status->verticalScrollBar()->maximum());
    });
    connect(m_table.get(), &NetStationTable::logReset, this, [this] {
        m_status->setPlainText(m_table->logText());
        m_status->verticalScrollBar()->setValue(m_status->verticalScrollBar()->maximum());
    });
    connect(m_table.get(), &NetStationTable::warning, this, [this](const QString &message, const QString &info) {
        auto *box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::Ok, this);
        box->setInformativeText(info);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        // open() returns at once, so the table's signal is not held up until the operator has read
        // the warning; the box deletes itself on closing.
        box->open();
    });
    // Returns before the operator has decided; the answer function is called from finished.
    m_table->askOperator = [this](const QString &question, const QString &detail, std::function<void(bool)> answer) {
        auto *box = new QMessageBox(QMessageBox::Question, question, question, QMessageBox::NoButton, this);
        box->setObjectName(QStringLiteral("remoteDeletionQuestion"));
        box->setInformativeText(detail);
        tvk::common::makeAlertTextsPlain(*box);
        QPushButton *del = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
        // Keep is the default button, so pressing Enter by reflex deletes nothing.
        box->setDefaultButton(box->addButton(tr("Keep"), QMessageBox::RejectRole));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        // Only a click on Delete answers true; Keep or dismissing the box answers false. With this
        // window as the connection's context, no answer is given once the window is destroyed.
        connect(box, &QMessageBox::finished, this, [box, del, answer = std::move(answer)] { answer(box->clickedButton() == del); });
        // The box is modal to this window, which may be hidden or covered, so the window is
        // brought up first.
        show();
        raise();
        box->open();
    };
    connect(m_debug, &QCheckBox::toggled, this, &WinNetWork_Controller::checkIcomDebugChanged);
    connect(clear, &QPushButton::clicked, this, &WinNetWork_Controller::menuLogClearFields);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // A click below the last row gives -1, which is passed on to the table's check as it is.
        const int row = m_view->indexAt(at).row();
        QMenu menu(this);
        QAction *request = menu.addAction(tr("Request new QSOs"));
        request->setEnabled(m_table->requestNewQsosEnabled(row));
        // exec() returns null when the menu is dismissed, which never equals request.
        if (menu.exec(m_view->viewport()->mapToGlobal(at)) == request)
            menuRequestNewQs(row);
    });
    m_living = new QTimer(this);
    m_living->setInterval(15000);
    connect(m_living, &QTimer::timeout, this, [this] { m_table->checkIfLiving(); });
    // The check runs every 15 seconds for as long as the window object exists, whether or not it
    // is visible.
    m_living->start();
}

// The observers registered in the constructor capture this and must not be called after the window
// is gone.
WinNetWork_Controller::~WinNetWork_Controller() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void WinNetWork_Controller::postStatusMessage(const QString &line) { addStatusMessage(line); }

// The line goes into the table's log rather than straight into the text box, which is filled from
// the table's log signals.
void WinNetWork_Controller::addStatusMessage(const QString &line) { m_table->addStatusMessage(line); }

void WinNetWork_Controller::checkIcomDebugChanged(bool on) { m_table->setDebugLines(on); }

void WinNetWork_Controller::menuLogClearFields() { m_table->clearLog(); }

void WinNetWork_Controller::menuRequestNewQs(int row)
{
    // Asked again although the menu entry was already enabled by it: the menu runs its own event
    // loop, during which the table can change.
    if (m_table->requestNewQsosEnabled(row))
        m_table->menuRequestNewQs(row);
}

} // namespace tvk::network
