/*
 * Shows the requests that a ClublogLogStuff client fetches and lets the operator sort them and
 * pick one. downloadData() registers the window as the client's delegate and asks; the answer
 * comes back through oqrsFinishedWithText(), which lets m_requests process it against the logbook
 * and then refills the table. Table row n stands for m_requests.rows()[n], so sorting is done in
 * m_requests and followed by a reload. m_reloading keeps the header and selection handlers quiet
 * while the code itself changes the table.
 */
#include "services/ui/WinOqrsIn_Controller.h"

#include "common/ui/NamedColors.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "logbook/LogModel.h"
#include "platform/OutsideText.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

namespace tvk::services {

using platform::UserDefaults;

namespace {
// An identifier without a title here is shown as it is, so a column added to
// OqrsRequests::columns() still gets a header.
QString columnTitle(const QString &identifier)
{
    if (identifier == u"dateString") return QObject::tr("Date");
    if (identifier == u"timeString") return QObject::tr("Time");
    if (identifier == u"callsign") return QObject::tr("Call");
    if (identifier == u"band") return QObject::tr("Band");
    if (identifier == u"mode") return QObject::tr("Mode");
    if (identifier == u"qsl") return QObject::tr("QSL");
    return identifier;
}
} // namespace

WinOqrsIn_Controller::WinOqrsIn_Controller(ClublogLogStuff *client, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_client(client)
    , m_checkAutoLoad(new QCheckBox(tr("Read requests when the window opens"), this))
    , m_buttonReadData(new QPushButton(tr("Read Data"), this))
    , m_buttonClose(new QPushButton(tr("Close"), this))
    , m_labelStatus(new QLabel(this))
    , m_tableQSOs(new QTableWidget(this))
    , m_pickerDate(new QDateTimeEdit(this))
{
    setObjectName(QStringLiteral("WinOqrsIn_Controller"));
    setWindowTitle(tr("Club Log OQRS Requests"));
    common::applyWindowBackground(this);
    m_checkAutoLoad->setObjectName(QStringLiteral("checkAutoLoad"));
    m_buttonReadData->setObjectName(QStringLiteral("buttonReadData"));
    m_labelStatus->setObjectName(QStringLiteral("labelStatus"));
    m_tableQSOs->setObjectName(QStringLiteral("tableQSOs"));
    m_pickerDate->setObjectName(QStringLiteral("pickerDate"));
    m_pickerDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    m_pickerDate->setCalendarPopup(true);

    const QStringList &cols = OqrsRequests::columns();
    m_tableQSOs->setColumnCount(int(cols.size()));
    QStringList titles;
    for (const QString &c : cols)
        titles << columnTitle(c);
    m_tableQSOs->setHorizontalHeaderLabels(titles);
    m_tableQSOs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableQSOs->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableQSOs->verticalHeader()->setVisible(false);
    QHeaderView *header = m_tableQSOs->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Section -1 shows no arrow: the rows have no chosen order until a header is clicked. This
    // runs before the handler below is connected, so it starts no sort.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setStretchLastSection(true);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Requests since:"), this));
    top->addWidget(m_pickerDate);
    top->addStretch();
    top->addWidget(m_buttonReadData);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_checkAutoLoad);
    bottom->addStretch();
    bottom->addWidget(m_buttonClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tableQSOs);
    layout->addWidget(m_labelStatus);
    layout->addLayout(bottom);
    resize(560, 420);

    connect(m_buttonReadData, &QPushButton::clicked, this, [this] { buttonReadDataPushed(); });
    connect(m_buttonClose, &QPushButton::clicked, this, [this] { buttonClosePushed(); });
    connect(m_checkAutoLoad, &QCheckBox::clicked, this, [this] { checkReadDataChanged(); });
    // The section check catches -1, which takes the arrow away and has no column to sort by. The
    // table's own sorting stays off, as it would move the items without moving the rows in
    // m_requests.
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
        if (m_reloading || section < 0 || section >= OqrsRequests::columns().size())
            return;
        m_requests.sortBy(OqrsRequests::columns().at(section), order == Qt::AscendingOrder);
        reloadTable();
    });
    connect(m_tableQSOs, &QTableWidget::itemSelectionChanged, this, [this] { tableViewSelectionDidChange(); });

    // Comes last because it may start a download at once, which needs the widgets and connections
    // made above.
    windowDidLoad();
}

WinOqrsIn_Controller::~WinOqrsIn_Controller()
{
    // Another object may have become the delegate since; its registration must not be cleared from
    // here. The client pointer is a QPointer, so it is null if the client went first.
    if (m_client && m_client->oqrsDelegate() == this)
        m_client->setOqrsDelegate(nullptr);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

logbook::LogModel &WinOqrsIn_Controller::myLog()
{
    if (!m_myLog)
        m_myLog = std::make_unique<logbook::LogModel>();
    return *m_myLog;
}

void WinOqrsIn_Controller::windowDidLoad()
{
    m_checkAutoLoad->setChecked(UserDefaults::standard().integerForKey(OqrsRequests::kAutoReadKey) != 0);
    // The picker is filled before a download can start, because downloadData() reads the start
    // date back from it.
    m_pickerDate->setDateTime(m_requests.startDate());
    if (m_checkAutoLoad->isChecked())
        downloadData();
}

void WinOqrsIn_Controller::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
}

void WinOqrsIn_Controller::buttonReadDataPushed()
{
    m_requests.clear();
    reloadTable();
    downloadData();
}

void WinOqrsIn_Controller::buttonClosePushed() { close(); }

void WinOqrsIn_Controller::checkReadDataChanged()
{
    UserDefaults::standard().setInteger(OqrsRequests::kAutoReadKey, m_checkAutoLoad->isChecked() ? 1 : 0);
}

void WinOqrsIn_Controller::downloadData()
{
    m_requests.setStartDate(m_pickerDate->dateTime());
    // Stays disabled while a request is under way, so no second one is started from the button.
    // oqrsFinishedWithText() enables it again, as does the branch without a client, where no
    // answer will come.
    m_buttonReadData->setEnabled(false);
    if (!m_client) {
        showStatus(tr("Club Log is not available."), true);
        m_buttonReadData->setEnabled(true);
        return;
    }
    // The delegate is set before asking, since the answer is delivered to whoever is registered.
    m_client->setOqrsDelegate(this);
    m_client->askClForOqrs(m_requests.startDate());
}

void WinOqrsIn_Controller::oqrsFinishedWithText(const QString &text, const QString &error, int httpStatus)
{
    // When process() returns true the picker takes the start date that m_requests holds by now,
    // and the next download then begins from that date.
    if (m_requests.process(text, error, httpStatus, myLog()))
        m_pickerDate->setDateTime(m_requests.startDate());
    // Without a sort column the arrow of an earlier click would claim an order the rows do not
    // have. Taking it away emits sortIndicatorChanged, hence the flag around it.
    if (m_requests.sortColumn().isEmpty()) {
        m_reloading = true;
        m_tableQSOs->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        m_reloading = false;
    }
    reloadTable();
    showStatus(m_requests.status(), m_requests.statusIsError());
    m_buttonReadData->setEnabled(true);
}

void WinOqrsIn_Controller::showStatus(const QString &text, bool error)
{
    // The normal colour is taken from the window's palette, not the label's, which may still be
    // red from an earlier error.
    QPalette pal = m_labelStatus->palette();
    pal.setColor(QPalette::WindowText, error ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    m_labelStatus->setPalette(pal);
    // May carry the server's own answer.
    m_labelStatus->setTextFormat(Qt::PlainText);
    m_labelStatus->setText(platform::plainOutsideText(text));
}

void WinOqrsIn_Controller::reloadTable()
{
    // Changing the rows can change the selection, and the handler would then post a QSO the
    // operator did not pick.
    m_reloading = true;
    const logbook::QsoList &rows = m_requests.rows();
    const QStringList &cols = OqrsRequests::columns();
    m_tableQSOs->clearContents();
    m_tableQSOs->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // The qrg field serves as a marker here: a request whose QSO is not in the log carries
        // kNotInLog in it and is shown in red.
        const bool missing = rows[r].qrg == OqrsRequests::kNotInLog;
        for (int c = 0; c < cols.size(); ++c) {
            auto *item = new QTableWidgetItem(OqrsRequests::valueOf(rows[r], cols[c]));
            if (missing)
                item->setForeground(QColor(Qt::red));
            m_tableQSOs->setItem(r, c, item);
        }
    }
    m_reloading = false;
}

void WinOqrsIn_Controller::tableViewSelectionDidChange()
{
    if (m_reloading)
        return;
    // Several rows can be selected in this table; a QSO is announced when exactly one is.
    const QModelIndexList rows = m_tableQSOs->selectionModel()->selectedRows();
    if (rows.size() != 1)
        return;
    const int r = rows.first().row();
    if (r >= 0 && r < m_requests.rows().size())
        platform::NotificationCenter::defaultCenter().post(notif::ShowQso, QVariant::fromValue(m_requests.rows().at(r)));
}

} // namespace tvk::services
