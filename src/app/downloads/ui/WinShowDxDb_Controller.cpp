/*
 * Shows the IOTA references and QSL managers of the spot database side by side, with search fields
 * and deletion for each. A background job fills iotaData and managerData; the filter methods
 * derive iotaTableData and managerTableData from them, and these match the model rows one to one.
 * deleteSelected() relies on that match to turn a selection into records, deletes them on another
 * job, and deleteDone() then takes the deleted ones out of the full lists and filters again.
 * Results reach members only on the main thread and are dropped once the window is gone.
 */
#include "app/downloads/ui/WinShowDxDb_Controller.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>


#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "app/downloads/ui/MaintenanceTable.h"

namespace tvk::reference::ui {

WinShowDxDb_Controller::WinShowDxDb_Controller(std::function<QString(const QDateTime &)> dateText, QString dbPath,
                                               QWidget *parent)
    : QWidget(parent, Qt::Window), m_dateText(std::move(dateText)), m_db(std::move(dbPath)),
      m_alive(std::make_shared<bool>(true))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("WinShowDxDb_Controller"));
    setWindowTitle(tr("Spot database"));
    using C = RecordTableModel::Column;
    // Both tables end with the same three columns.
    const QList<C> tail = {{"count", tr("Spots")}, {"firstDateString", tr("First")}, {"lastDateString", tr("Last")}};
    m_iotaModel = new RecordTableModel(QList<C>{{"callsign", tr("Call")}, {"iota", tr("IOTA")}} + tail, this);
    m_managerModel = new RecordTableModel(QList<C>{{"callsign", tr("Call")}, {"manager", tr("Manager")}} + tail, this);
    // The views must exist before the connections below, which use their selection models.
    tableIota = makeRecordTable(m_iotaModel, this);
    tableManager = makeRecordTable(m_managerModel, this);
    auto field = [](const QString &p) {
        auto *e = new QLineEdit;
        e->setPlaceholderText(p);
        e->setClearButtonEnabled(true);
        return e;
    };
    searchIotaCallsign = field(tr("Call"));
    searchIota = field(tr("IOTA"));
    searchManagerCallsign = field(tr("Call"));
    searchManager = field(tr("Manager"));
    buttonDeleteIota = new QPushButton(tr("Delete"));
    buttonDeleteManager = new QPushButton(tr("Delete"));
    // Nothing is selected yet; enableDeleteButtons() takes over from here.
    buttonDeleteIota->setEnabled(false);
    buttonDeleteManager->setEnabled(false);

    auto column = [](const QString &title, QLineEdit *a, QLineEdit *b, QTableView *t, QPushButton *del) {
        auto *v = new QVBoxLayout;
        v->addWidget(new QLabel(title));
        auto *h = new QHBoxLayout;
        h->addWidget(a);
        h->addWidget(b);
        v->addLayout(h);
        v->addWidget(t);
        v->addWidget(del, 0, Qt::AlignRight);
        return v;
    };
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(column(tr("IOTA references"), searchIotaCallsign, searchIota, tableIota, buttonDeleteIota));
    layout->addLayout(
        column(tr("QSL managers"), searchManagerCallsign, searchManager, tableManager, buttonDeleteManager));
    resize(900, 500);

    connect(searchIotaCallsign, &QLineEdit::textChanged, this, [this] { filterIota(); });
    connect(searchIota, &QLineEdit::textChanged, this, [this] { filterIota(); });
    connect(searchManagerCallsign, &QLineEdit::textChanged, this, [this] { filterManager(); });
    connect(searchManager, &QLineEdit::textChanged, this, [this] { filterManager(); });
    connect(tableIota->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { enableDeleteButtons(); });
    connect(tableManager->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { enableDeleteButtons(); });
    // When a model reset drops the selection, the selection model sends no selectionChanged.
    // Without these two connections a delete button could stay enabled with nothing selected.
    connect(m_iotaModel, &QAbstractItemModel::modelReset, this, [this] { enableDeleteButtons(); });
    connect(m_managerModel, &QAbstractItemModel::modelReset, this, [this] { enableDeleteButtons(); });
    connect(buttonDeleteIota, &QPushButton::clicked, this, [this] { bottonDeleteIotaPushed(); });
    connect(buttonDeleteManager, &QPushButton::clicked, this, [this] { bottonDeleteManagerPushed(); });
    getManagerData();
}

WinShowDxDb_Controller::~WinShowDxDb_Controller() { *m_alive = false; }

// The keys have to match the column identifiers in the constructor. The dates are formatted by
// m_dateText if one was given; an empty function would throw when called, so the ready strings of
// the record are used instead.
QVector<QVariantMap> WinShowDxDb_Controller::recordsOf(const QVector<DxDb_Dataset> &rows) const
{
    QVector<QVariantMap> out;
    out.reserve(rows.size());
    for (const DxDb_Dataset &d : rows)
        out.append({{"callsign", d.callsign},
                    {"iota", d.iota},
                    {"manager", d.manager},
                    {"count", d.count},
                    {"firstDateString", m_dateText ? m_dateText(d.firstDate) : d.firstDateString},
                    {"lastDateString", m_dateText ? m_dateText(d.lastDate) : d.lastDateString}});
    return out;
}

// Reads both lists in turn on one job. The managers are posted before the IOTA read begins, so
// they can be shown while that read is still running.
void WinShowDxDb_Controller::getManagerData()
{
    std::weak_ptr<bool> alive = m_alive;
    // The job works on its own copy, since the member goes away with the window.
    const SpotDatabase db = m_db;
    platform::detachJob(QStringLiteral("spot database viewer"), [this, alive, db] {
        auto managers = db.getAllManagerData();
        platform::runOnMain([this, alive, managers] {
            // Tested on the main thread, where the window is also destroyed, so it can't go away
            // between this test and the assignments.
            if (alive.expired())
                return;
            managerData = managers;
            filterManager();
            ++m_loaded;
        });
        auto iota = db.getAllIotaData();
        platform::runOnMain([this, alive, iota] {
            if (alive.expired())
                return;
            iotaData = iota;
            filterIota();
            ++m_loaded;
        });
    });
}

// Keeps the filtered records next to the model: entry i of iotaTableData is source row i of the
// model. Both must be replaced together, or a deletion would pick the wrong records.
void WinShowDxDb_Controller::filterIota()
{
    iotaTableData = SpotDatabase::filter(iotaData, SpotDatabase::Kind::Iota, searchIotaCallsign->text(), searchIota->text());
    m_iotaModel->setRows(recordsOf(iotaTableData));
}

void WinShowDxDb_Controller::filterManager()
{
    managerTableData = SpotDatabase::filter(managerData, SpotDatabase::Kind::Manager, searchManagerCallsign->text(),
                                            searchManager->text());
    m_managerModel->setRows(recordsOf(managerTableData));
}

void WinShowDxDb_Controller::bottonDeleteIotaPushed() { deleteSelected(SpotDatabase::Kind::Iota); }

void WinShowDxDb_Controller::bottonDeleteManagerPushed() { deleteSelected(SpotDatabase::Kind::Manager); }

// m_deleting[0] stands for the IOTA list and m_deleting[1] for the managers. A running deletion
// blocks its own button and leaves the other list usable.
void WinShowDxDb_Controller::enableDeleteButtons()
{
    buttonDeleteIota->setEnabled(!m_deleting[0] && tableIota->selectionModel()->hasSelection());
    buttonDeleteManager->setEnabled(!m_deleting[1] && tableManager->selectionModel()->hasSelection());
}

// Collects the selected records and deletes them off the main thread. While a deletion of the same
// kind is running, a further call does nothing.
void WinShowDxDb_Controller::deleteSelected(SpotDatabase::Kind kind)
{
    if (isDeleting(kind))
        return;
    const bool iota = kind == SpotDatabase::Kind::Iota;
    QTableView *view = iota ? tableIota : tableManager;
    const QVector<DxDb_Dataset> &shown = iota ? iotaTableData : managerTableData;
    // Copies, not references: the user can search while the job runs, and that replaces the
    // filtered list.
    QVector<DxDb_Dataset> chosen;
    // The view can be sorted, so positions on screen don't index the filtered list. If source row
    // 7 is sorted to the top and selected, 7 is returned and shown[7] is the right record. Rows
    // outside the list are skipped.
    for (int row : selectedSourceRows(view))
        if (row >= 0 && row < shown.size())
            chosen.append(shown[row]);
    if (chosen.isEmpty())
        return;
    // The cluster side writes the same file: a lock it holds is waited for
    // off the main thread, so the windows keep answering meanwhile.
    m_deleting[iota ? 0 : 1] = true;
    // Called after the flag is set, so the button is disabled before the job starts.
    enableDeleteButtons();
    std::weak_ptr<bool> alive = m_alive;
    const SpotDatabase db = m_db;
    platform::detachJob(QStringLiteral("spot database deletion"), [this, alive, db, kind, chosen] {
        QString error;
        // done holds one answer per chosen pair, at the same index.
        const QVector<bool> done = db.deletePairs(kind, chosen, &error);
        platform::runOnMain([this, alive, kind, chosen, done, error] {
            if (!alive.expired())
                deleteDone(kind, chosen, done, error);
        });
    });
}

// Runs on the main thread after the job. The flag is cleared first, because enableDeleteButtons()
// reads it further down.
void WinShowDxDb_Controller::deleteDone(SpotDatabase::Kind kind, const QVector<DxDb_Dataset> &chosen,
                                        const QVector<bool> &done, const QString &error)
{
    const bool iota = kind == SpotDatabase::Kind::Iota;
    m_deleting[iota ? 0 : 1] = false;
    QVector<DxDb_Dataset> &all = iota ? iotaData : managerData;
    // Only pairs that are really gone leave the lists.
    auto same = [iota](const DxDb_Dataset &a, const DxDb_Dataset &b) {
        // The pair counts, not the call alone: deleting one IOTA reference of a call leaves its
        // other references in the list.
        return a.callsign == b.callsign && (iota ? a.iota == b.iota : a.manager == b.manager);
    };
    int failed = 0;
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        // value() gives false past the end of the list, so missing answers count as failures. With
        // three chosen pairs and an empty done, failed becomes 3 and nothing is removed.
        if (!done.value(i)) {
            ++failed;
            continue;
        }
        // Removes from the full list, not the filtered one; otherwise the entry would come back
        // with the next search.
        all.removeIf([&](const DxDb_Dataset &d) { return same(d, chosen[i]); });
    }
    // Rebuilds the filtered list and the model with the search texts as they are now, which may
    // differ from those at the time of the click.
    iota ? filterIota() : filterManager();
    enableDeleteButtons();
    // Comes last because the message box blocks until it is closed; by then the lists and buttons
    // are up to date. One error text stands for all failed entries.
    if (failed)
        QMessageBox::warning(this, tr("Spot database"),
                             (failed == 1 ? tr("1 entry could not be deleted: %1").arg(error)
                                          : tr("%1 entries could not be deleted: %2").arg(failed).arg(error)));
}

void WinShowDxDb_Controller::closeEvent(QCloseEvent *event)
{
    // Posted while the window still exists, as WA_DeleteOnClose deletes it only after the close
    // has been accepted.
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    QWidget::closeEvent(event);
}

} // namespace tvk::reference::ui
