/*
 * Shows callbook answers for a set of QSOs in an editable table and saves the selected rows to the
 * logbook. The run object holds the results and makes the decisions; the table model reads and
 * writes through it and keeps no data of its own. Requests go from the run through a callback to
 * the parser, and answers come back through the delegate methods, which pass them on to the run
 * and then refresh table and progress bar. Set the QSOs and the service before startParse().
 * Closing drops the parser, and late answers are ignored.
 */
#include "services/ui/WinAddXmlData_Controller.h"

#include "common/ui/Widgets.h"

#include <QApplication>
#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "logbook/LogModel.h"

namespace tvk::services {

namespace {
// Both classes here, and the column titles, look up their translations under this one context.
QString localized(const char *text) { return QCoreApplication::translate("WinAddXmlData_Controller", text); }
} // namespace

// ---------------------------------------------------------------- table model

CallbookResultTableModel::CallbookResultTableModel(CallbookFillRun *run, QObject *parent)
    : QAbstractTableModel(parent), m_run(run)
{
}

int CallbookResultTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_run->resultArray().size());
}

int CallbookResultTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(CallbookFillRun::columnIdentifiers().size());
}

QVariant CallbookResultTableModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the run's present results, since a view may still ask with an
    // index from before they changed.
    if (!index.isValid() || index.row() >= m_run->resultArray().size())
        return QVariant();
    const CallbookResult &r = m_run->resultArray().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_run->valueFor(index.row(), CallbookFillRun::columnIdentifiers().at(index.column()));
    case Qt::ForegroundRole:
        // Marks a row whose data were answered for another call; the tooltip below names that
        // call.
        return r.fromOtherCall() ? QVariant(QBrush(Qt::red)) : QVariant();
    case Qt::ToolTipRole:
        return r.fromOtherCall() ? QVariant(localized("Shown data are from %1").arg(r.answeredCall)) : QVariant();
    default:
        return QVariant();
    }
}

bool CallbookResultTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    // The run decides whether the value is taken. If it refuses, nothing is signalled and the cell
    // goes on showing the run's value.
    if (!m_run->setValueFor(index.row(), CallbookFillRun::columnIdentifiers().at(index.column()), value.toString()))
        return false;
    // Only the row is redrawn: a reset would drop the selection, and the edit
    // that Save takes over (the editor loses its focus to the button) would
    // leave nothing selected to save.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

QVariant CallbookResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const char *const titles[] = {"Call",   "Name",   "QTH",    "CQ",     "ITU",    "Locator", "IOTA",
                                         "QSL via", "State", "County", "User 1", "User 2", "User 3",  "User 4"};
    // The titles stand in the order of the run's column identifiers, so a new column needs an
    // entry at the same place in both. A section past the 14 titles gets no text from here.
    return section >= 0 && section < int(std::size(titles)) ? QVariant(localized(titles[section])) : QVariant();
}

Qt::ItemFlags CallbookResultTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && CallbookFillRun::columnIsEditable(CallbookFillRun::columnIdentifiers().at(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

void CallbookResultTableModel::sort(int column, Qt::SortOrder order)
{
    // Column -1 arrives when the header has no sort column; the results then stay as they are.
    if (column < 0 || column >= CallbookFillRun::columnIdentifiers().size())
        return;
    m_run->sortBy(CallbookFillRun::columnIdentifiers().at(column), order == Qt::AscendingOrder);
    reload();
}

void CallbookResultTableModel::reload()
{
    // The results have already changed in the run; the reset makes the views read everything
    // again. It also clears the selection, so read the selected rows before calling this.
    beginResetModel();
    endResetModel();
}

// ---------------------------------------------------------------- window

WinAddXmlData_Controller::WinAddXmlData_Controller(QWidget *parent, std::unique_ptr<logbook::LogModel> log)
    : QDialog(parent), m_log(std::move(log))
{
    // Must come before the run is made, which gets a plain pointer to the log. The log is declared
    // before the run in the class, so it is also destroyed after it.
    if (!m_log)
        m_log = std::make_unique<logbook::LogModel>();
    // The callback looks at m_xmlParser at each call, not now. The run can thus be made before
    // there is a parser, and requests made after closing go nowhere.
    m_run = std::make_unique<CallbookFillRun>(
        [this](const QString &call, int service, const QDateTime &date) {
            if (m_xmlParser)
                m_xmlParser->parseNowWithCall(call, service, date, false);
        },
        m_log.get());
    setObjectName(QStringLiteral("WinAddXmlData_Controller"));
    setWindowTitle(localized("Callbook data for the selected QSOs"));
    setWindowModality(Qt::WindowModal);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableResult"));
    m_model = new CallbookResultTableModel(m_run.get(), this);
    m_table->setModel(m_model);
    // Results keep their order of arrival until the user sorts them.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's current column. That is why the indicator was
    // set to -1 beforehand: sort() then returns without touching the order.
    m_table->setSortingEnabled(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_progBar = new QProgressBar(this);
    m_progBar->setObjectName(QStringLiteral("progBar"));
    m_progBar->hide();
    m_buttonSave = new QPushButton(localized("Save"), this);
    m_buttonSave->setObjectName(QStringLiteral("buttonSave"));
    m_buttonCancel = new QPushButton(localized("Cancel"), this);
    m_buttonCancel->setObjectName(QStringLiteral("buttonCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_progBar, 1);
    buttons->addStretch();
    buttons->addWidget(m_buttonCancel);
    buttons->addWidget(m_buttonSave);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(900, 420);

    connect(m_buttonSave, &QPushButton::clicked, this, [this] { buttonSavePushed(); });
    connect(m_buttonCancel, &QPushButton::clicked, this, [this] { buttonCancelPushed(); });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_buttonSave->setEnabled(m_table->selectionModel()->hasSelection()); });
    windowDidLoad();
}

WinAddXmlData_Controller::~WinAddXmlData_Controller()
{
    // The client calls this window from its queues: it goes first.
    m_xmlParser.reset();
}

void WinAddXmlData_Controller::windowDidLoad()
{
    m_buttonSave->setEnabled(false);
}

void WinAddXmlData_Controller::setQsoArray(const logbook::QsoList &qsos) { m_run->setQsoArray(qsos); }

void WinAddXmlData_Controller::setUseService(int service) { m_run->setUseService(service); }

void WinAddXmlData_Controller::startParse()
{
    // The parser has to exist before the run starts, because the request callback drops every call
    // while there is none. A second start uses the same parser again.
    if (!m_xmlParser) {
        m_xmlParser = std::make_unique<XML_Parser>();
        m_xmlParser->setDelegate(this);
    }
    m_run->startParse();
    m_model->reload();
    showProgress();
}

void WinAddXmlData_Controller::showProgress()
{
    // The range is set before the value, as a progress bar ignores a value outside its current
    // range.
    m_progBar->setMinimum(0);
    m_progBar->setMaximum(m_run->progressMaximum());
    m_progBar->setValue(m_run->progressValue());
    m_progBar->setVisible(m_run->progressVisible());
}

void WinAddXmlData_Controller::newQrzXmlDataAvailable(const CallbookRows &rows, bool)
{
    if (!CallbookFillRun::takesAnswer(rows))
        return;  // a login answer with account rows only
    // Queued, so the answer is handled from the event loop after the parser's call has returned,
    // not in the middle of it. The rows are copied into the lambda, as the reference may be gone
    // by then.
    QMetaObject::invokeMethod(this, [this, rows] { runNewQrzXmlDataAvailable(rows); }, Qt::QueuedConnection);
}

void WinAddXmlData_Controller::qrzParserError(const CallbookAlert &alert)
{
    // Unlike an answer, an error reported from the window's own thread is handled at once; from
    // another thread it is queued.
    QMetaObject::invokeMethod(this, [this, alert] { runQrzParseError(alert); }, Qt::AutoConnection);
}

void WinAddXmlData_Controller::runNewQrzXmlDataAvailable(const CallbookRows &rows)
{
    // An answer queued before the window closed can still be delivered afterwards.
    if (m_closed)
        return;
    m_run->runNewQrzXmlDataAvailable(rows);
    m_model->reload();
    showProgress();
}

void WinAddXmlData_Controller::runQrzParseError(const CallbookAlert &alert)
{
    // Without this check a late error would open an alert on a window that is already closed.
    if (m_closed)
        return;
    // A note (the password serves this session only) leaves the run going.
    if (!alert.notice)
        m_run->runQrzParseError();
    showAlert(alert.message, alert.informative);
}

void WinAddXmlData_Controller::showAlert(const QString &message, const QString &informative)
{
    // open() returns at once and the box deletes itself when closed, so the caller goes on while
    // the alert is still showing.
    auto *box = new QMessageBox(QMessageBox::Critical, windowTitle(), message, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("callbookAlert"));
    box->setInformativeText(informative);
    common::makeAlertTextsPlain(*box);  // a callbook server's own words
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void WinAddXmlData_Controller::buttonSavePushed()
{
    // A cell being edited is taken over first.
    if (QWidget *editor = QApplication::focusWidget(); editor && m_table->isAncestorOf(editor))
        QMetaObject::invokeMethod(m_table, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
    QList<int> rows;
    // The view lists the selected rows in no promised order, so they are sorted before the run
    // gets them. The numbers are taken after the edit is committed and before the reload, which
    // clears the selection.
    for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    // The result is the number of refused changes. With 2 refused the window stays open and the
    // alert says 2; only with 0 does it close as accepted.
    const int failed = m_run->save(rows);
    m_model->reload();
    if (failed > 0) {
        const QString why = m_run->saveFailure();
        showAlert(localized("Not all callbook data were saved:"),
                  localized("The logbook refused %1 changes; the other changes are saved.").arg(failed)
                      + (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why));
        return;
    }
    accept();
}

void WinAddXmlData_Controller::buttonCancelPushed() { reject(); }

// Both accept() and reject() end here, so saving, cancelling and closing share this clean-up. The
// flag is not set back anywhere, so a closed window takes no further answers even if started
// again.
void WinAddXmlData_Controller::done(int result)
{
    // Answers that arrive later find no window to update.
    m_closed = true;
    m_xmlParser.reset();
    // Comes last, because it hides the window and emits the finished signals: whoever listens
    // finds the parser already gone.
    QDialog::done(result);
}

} // namespace tvk::services
