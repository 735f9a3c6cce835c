/*
 * Builds a window of five tabs over the country database and fills their tables. For each tab a
 * data member keeps the complete rows, and a filter method passes them with the current search
 * texts through ClDbFilter into the tab's model. windowDidLoad() reads the entities directly, then
 * getMoreData() reads the rest on one background job and hands each table to the main thread. Data
 * members, models and m_loaded are touched on the main thread alone, so they need no lock.
 */
#include "app/downloads/ui/WinShowClublogDb_Controller.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>


#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "reference/ClublogDxStuff.h"
#include "reference/DXCCModel.h"
#include "reference/ViewerData.h"
#include "app/downloads/ui/MaintenanceTable.h"

namespace tvk::reference::ui {

namespace {

// The keys have to match the column identifiers in the constructor, since a column finds its value
// by that name. One record shape serves all five tables; each shows just the keys it has columns
// for.
QVariantMap recordOf(const ClDb_Dataset &d)
{
    return {{"entity", d.entity},       {"dxcc", d.dxcc},         {"deleted", d.deleted},
            {"continent", d.continent}, {"locator", d.locator},   {"adif", d.adif},
            {"startDateString", d.startDateString}, {"endDateString", d.endDateString},
            {"whiteListed", d.whiteListed}, {"prefix", d.prefix}, {"callsign", d.callsign},
            {"cqz", d.cqz}};
}

// Runs again on each change of a search field, for the rows that passed the filter; reserving once
// avoids repeated growth.
QVector<QVariantMap> recordsOf(const QVector<ClDb_Dataset> &rows)
{
    QVector<QVariantMap> out;
    out.reserve(rows.size());
    for (const auto &r : rows)
        out.append(recordOf(r));
    return out;
}

QLineEdit *search(const QString &placeholder)
{
    auto *e = new QLineEdit;
    e->setPlaceholderText(placeholder);
    e->setClearButtonEnabled(true);
    return e;
}

// A range of 0 to 0 makes the bar move without a value, as the reading reports no progress. The
// filter method of the tab hides it when the rows arrive.
QProgressBar *spinner()
{
    auto *p = new QProgressBar;
    p->setRange(0, 0);
    p->setMaximumWidth(80);
    return p;
}

} // namespace

WinShowClublogDb_Controller::WinShowClublogDb_Controller(QWidget *parent)
    : QWidget(parent, Qt::Window), m_alive(std::make_shared<bool>(true))
{
    // Closing deletes the window, possibly while the background job is still reading; the
    // deliveries therefore check m_alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("WinShowClublogDb_Controller"));
    using C = RecordTableModel::Column;
    // These two columns end all five tables.
    const C start{"startDateString", tr("Start")}, end{"endDateString", tr("End")};
    // The identifier dxcc is titled Prefix here and DXCC in the prefix and exception tables.
    // Renaming a title is harmless, but an identifier must stay equal to its key in recordOf().
    m_dxcc = new RecordTableModel({{"dxcc", tr("Prefix")}, {"entity", tr("Entity")}, {"adif", tr("ADIF")},
                                   {"continent", tr("Cont.")}, {"locator", tr("Locator")}, {"deleted", tr("Deleted")},
                                   {"whiteListed", tr("Whitelist")}, start, end},
                                  this);
    m_prefix = new RecordTableModel({{"prefix", tr("Prefix")}, {"dxcc", tr("DXCC")}, {"entity", tr("Entity")},
                                     {"adif", tr("ADIF")}, {"cqz", tr("CQ")}, {"continent", tr("Cont.")},
                                     {"locator", tr("Locator")}, start, end},
                                    this);
    m_callsign = new RecordTableModel({{"callsign", tr("Call")}, {"dxcc", tr("DXCC")}, {"entity", tr("Entity")},
                                       {"adif", tr("ADIF")}, {"cqz", tr("CQ")}, {"continent", tr("Cont.")},
                                       {"locator", tr("Locator")}, start, end},
                                      this);
    m_invalid = new RecordTableModel({{"callsign", tr("Call")}, start, end}, this);
    m_cqz = new RecordTableModel({{"callsign", tr("Call")}, {"cqz", tr("CQ")}, start, end}, this);

    searchDxccPrefix = search(tr("Prefix"));
    searchDxccEntity = search(tr("Entity"));
    checkDxccDeletedOnly = new QCheckBox(tr("Deleted only"));
    searchPrefixPrefix = search(tr("Prefix"));
    searchPrefixDxcc = search(tr("DXCC"));
    searchPrefixEntity = search(tr("Entity"));
    searchPrefixCq = search(tr("CQ"));
    searchCallsignCallsign = search(tr("Call"));
    searchCallsignDxcc = search(tr("DXCC"));
    searchCallsignEntity = search(tr("Entity"));
    searchInvalidCallsign = search(tr("Call"));
    searchCallInCqz = search(tr("Call"));
    searchCqInCqz = search(tr("CQ"));
    progPrefixes = spinner();
    progCallsigns = spinner();
    progInvalid = spinner();
    progCq = spinner();

    auto *tabs = new QTabWidget;
    // Builds one tab: the search fields in a row, then the optional busy bar, with the table
    // below. The layout takes over fields and bar, while the model belongs to the window. prog is
    // null for the entities, which are there before the window is shown.
    auto page = [&](RecordTableModel *model, QList<QWidget *> fields, QProgressBar *prog) {
        auto *w = new QWidget;
        auto *v = new QVBoxLayout(w);
        auto *h = new QHBoxLayout;
        for (QWidget *f : fields)
            h->addWidget(f);
        if (prog)
            h->addWidget(prog);
        v->addLayout(h);
        v->addWidget(makeRecordTable(model, w));
        return w;
    };
    tabs->addTab(page(m_dxcc, {searchDxccPrefix, searchDxccEntity, checkDxccDeletedOnly}, nullptr), tr("Entities"));
    tabs->addTab(page(m_prefix, {searchPrefixPrefix, searchPrefixDxcc, searchPrefixEntity, searchPrefixCq}, progPrefixes),
                 tr("Prefixes"));
    tabs->addTab(page(m_callsign, {searchCallsignCallsign, searchCallsignDxcc, searchCallsignEntity}, progCallsigns),
                 tr("Exceptions"));
    tabs->addTab(page(m_invalid, {searchInvalidCallsign}, progInvalid), tr("Invalid operations"));
    tabs->addTab(page(m_cqz, {searchCallInCqz, searchCqInCqz}, progCq), tr("CQ zone exceptions"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    resize(900, 600);

    // Each keystroke filters at once, and only the table the field belongs to.
    for (QLineEdit *e : {searchDxccPrefix, searchDxccEntity})
        connect(e, &QLineEdit::textChanged, this, [this] { filterDxcc(); });
    connect(checkDxccDeletedOnly, &QCheckBox::toggled, this, [this] { filterDxcc(); });
    for (QLineEdit *e : {searchPrefixPrefix, searchPrefixDxcc, searchPrefixEntity, searchPrefixCq})
        connect(e, &QLineEdit::textChanged, this, [this] { filterPrefix(); });
    for (QLineEdit *e : {searchCallsignCallsign, searchCallsignDxcc, searchCallsignEntity})
        connect(e, &QLineEdit::textChanged, this, [this] { filterCallsign(); });
    connect(searchInvalidCallsign, &QLineEdit::textChanged, this, [this] { filterInvalid(); });
    for (QLineEdit *e : {searchCallInCqz, searchCqInCqz})
        connect(e, &QLineEdit::textChanged, this, [this] { filterCqz(); });
    // Has to come last: it filters right away, which reads the search fields and the check box and
    // writes to a model.
    windowDidLoad();
}

// The deliveries test whether m_alive has expired, which happens when the members are destroyed
// after this body.
WinShowClublogDb_Controller::~WinShowClublogDb_Controller() { *m_alive = false; }

// The entities are read on the calling thread, so their table is filled when the constructor
// returns.
void WinShowClublogDb_Controller::windowDidLoad()
{
    DXCCModel model;
    dxccData = model.getAllDxccFromClDb();
    filterDxcc();
    ClublogDxStuff importer;
    setWindowTitle(tr("Country database") + QStringLiteral(" - ") + importer.getLastUpdateTime());
    getMoreData();
}

void WinShowClublogDb_Controller::getMoreData()
{
    // One background thread reads the four tables in turn and hands each to the main thread.
    std::weak_ptr<bool> alive = m_alive;
    // Called on the worker with one complete table; which tells the main thread where it belongs.
    // The numbers here and in the job below must agree: 2, for example, carries the exceptions
    // into callsignData and the Exceptions tab.
    auto deliver = [this, alive](QVector<ClDb_Dataset> rows, int which) {
        // mutable lets the rows be moved out of the closure; in a const closure std::move would
        // copy the whole table.
        platform::runOnMain([this, alive, rows = std::move(rows), which]() mutable {
            if (alive.expired())
                return;
            // The data member is set before its filter runs, because the filter reads it. Text
            // typed before the rows arrived is thus applied to them.
            switch (which) {
            case 0: invalidData = std::move(rows); filterInvalid(); break;
            case 1: prefixData = std::move(rows); filterPrefix(); break;
            case 2: callsignData = std::move(rows); filterCallsign(); break;
            default: cqzData = std::move(rows); filterCqz(); break;
            }
            // Counted after the filter, so allTablesLoaded() also means that the models are
            // filled.
            ++m_loaded;
        });
    };
    platform::detachJob(QStringLiteral("Club Log country file viewer"), [deliver] {
        // The job uses a model object of its own and touches no member of the window. Each table
        // is delivered as soon as it is read, without waiting for the later ones.
        DXCCModel model;
        deliver(model.getAllInvalids(), 0);
        deliver(model.getAllPrefixes(), 1);
        deliver(model.getAllExceptions(), 2);
        deliver(model.getAllCqzData(), 3);
    });
}

// Starts from the complete dxccData each time, not from the rows now shown, so shortening a search
// text brings rows back. The entity text goes before the prefix text in this call.
void WinShowClublogDb_Controller::filterDxcc()
{
    m_dxcc->setRows(recordsOf(ClDbFilter::filterDxcc(dxccData, checkDxccDeletedOnly->isChecked(),
                                                     searchDxccEntity->text(), searchDxccPrefix->text())));
}

void WinShowClublogDb_Controller::filterPrefix()
{
    m_prefix->setRows(recordsOf(ClDbFilter::filterPrefix(prefixData, searchPrefixPrefix->text(), searchPrefixDxcc->text(),
                                                         searchPrefixEntity->text(), searchPrefixCq->text())));
    // Reached on later searches too, where hiding the bar again changes nothing.
    progPrefixes->setVisible(false);
}

void WinShowClublogDb_Controller::filterCallsign()
{
    m_callsign->setRows(recordsOf(ClDbFilter::filterCallsign(callsignData, searchCallsignCallsign->text(),
                                                             searchCallsignDxcc->text(), searchCallsignEntity->text())));
    progCallsigns->setVisible(false);
}

void WinShowClublogDb_Controller::filterInvalid()
{
    m_invalid->setRows(recordsOf(ClDbFilter::filterInvalid(invalidData, searchInvalidCallsign->text())));
    progInvalid->setVisible(false);
}

void WinShowClublogDb_Controller::filterCqz()
{
    m_cqz->setRows(recordsOf(ClDbFilter::filterCqz(cqzData, searchCallInCqz->text(), searchCqInCqz->text())));
    progCq->setVisible(false);
}

// Empties the fields silently and then filters each table once.
void WinShowClublogDb_Controller::menuLogClearFields()
{
    for (QLineEdit *e : {searchDxccPrefix, searchDxccEntity, searchPrefixPrefix, searchPrefixDxcc, searchPrefixEntity,
                         searchPrefixCq, searchCallsignCallsign, searchCallsignDxcc, searchCallsignEntity,
                         searchInvalidCallsign, searchCallInCqz, searchCqInCqz}) {
        // Without the blocker each clear() of a filled field would filter through textChanged:
        // twelve filled fields would cause twelve extra runs on top of the five below. It unblocks
        // at the end of each pass.
        const QSignalBlocker block(e);
        e->clear();
    }
    filterCallsign();
    filterDxcc();
    filterPrefix();
    filterInvalid();
    filterCqz();
}

void WinShowClublogDb_Controller::closeEvent(QCloseEvent *event)
{
    // Posted before the base class handles the event, while the window still exists. The object is
    // passed as a QObject pointer, so receivers can tell which window it was.
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    QWidget::closeEvent(event);
}

} // namespace tvk::reference::ui
