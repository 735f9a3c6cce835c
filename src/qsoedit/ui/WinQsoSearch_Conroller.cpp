/*
 * Runs the QSO search window: a predicate editor with a list of saved searches, a result table, an
 * SQL search sheet, and the edit, QSL, delete, map and export actions on the results. A plain
 * search reads the log once into m_allQsos on a background job and filters that copy in memory
 * from then on; forgetLoaded() drops the copy when the log changes. The expert search fills the
 * table straight from its query and leaves the copy alone. Work on a job hands back a function
 * that touches the widgets, with m_loadAsk, m_expertSearching and m_deletionsOnTheirWay deciding
 * whether a late answer or a repeated request still counts. Changes to QSOs are matched by rowid
 * and written into both the table's list and m_allQsos.
 */
#include "qsoedit/ui/WinQsoSearch_Conroller.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <functional>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>

#include <numeric>
#include <QTimer>
#include <QVBoxLayout>

#include "common/ui/NamedColors.h"
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "qsoedit/ExpertSqlSearch.h"
#include "qsoedit/QsoUpdates.h"
#include "qsoedit/ResultActions.h"
#include "qsoedit/SavedSearches.h"
#include "qsoedit/SearchExports.h"
#include "qsoedit/ui/EditQSO_WinController.h"
#include "qsoedit/ui/PredicateEditor.h"
#include "qsoedit/ui/QsoTableModel.h"
#include "qsoedit/ui/SearchWindowServices.h"
#include "qsoedit/ui/WinEditMultiQso_WinController.h"
#include "qsoedit/ui/WindowParts.h"
#include "reference/DXCCModel.h"

namespace tvk::qsoedit {

namespace {

// The order here is the column order of the result table. The names are also keys:
// setHeaderTitle() is called with "user_1" to "user_4", so these four must keep their spelling for
// the logbook's own captions to reach their columns.
const QStringList kResultColumns = {
    QStringLiteral("rowid"),    QStringLiteral("dateString"), QStringLiteral("timeString"), QStringLiteral("callsign"),
    QStringLiteral("band"),     QStringLiteral("qrg"),        QStringLiteral("mode"),       QStringLiteral("rsttx"),
    QStringLiteral("rstrx"),    QStringLiteral("qsl"),        QStringLiteral("lotwqsl"),    QStringLiteral("eqsl"),
    QStringLiteral("dxcc"),     QStringLiteral("cnt"),        QStringLiteral("name"),       QStringLiteral("qth"),
    QStringLiteral("locator"),  QStringLiteral("state"),      QStringLiteral("county"),     QStringLiteral("iota"),
    QStringLiteral("manager"),  QStringLiteral("note"),       QStringLiteral("satName"),    QStringLiteral("power"),
    QStringLiteral("user_1"),   QStringLiteral("user_2"),     QStringLiteral("user_3"),     QStringLiteral("user_4")};

// The logbook's column names, offered as buttons in the expert search.
const QStringList kSqlColumns = {
    QStringLiteral("callsign"), QStringLiteral("band"),    QStringLiteral("qrg"),       QStringLiteral("mode"),
    QStringLiteral("datetime"), QStringLiteral("qsl"),     QStringLiteral("lotwqsl"),   QStringLiteral("eqsl"),
    QStringLiteral("dxcc"),     QStringLiteral("dxccadif"), QStringLiteral("cnt"),      QStringLiteral("cq"),
    QStringLiteral("itu"),      QStringLiteral("state"),   QStringLiteral("county"),    QStringLiteral("locator"),
    QStringLiteral("iota"),     QStringLiteral("satname"), QStringLiteral("power"),     QStringLiteral("arrlcredit"),
    QStringLiteral("credits"),  QStringLiteral("user_1"),  QStringLiteral("user_2"),    QStringLiteral("user_3"),
    QStringLiteral("user_4")};

// True for Yes alone. Cancel, Escape and closing the box all give false, so callers can put the
// call straight into their early-return condition.
bool confirm(QWidget *parent, const QString &message, const QString &info)
{
    QMessageBox box(QMessageBox::Information, QString(), message, QMessageBox::Yes | QMessageBox::Cancel, parent);
    box.setInformativeText(info);
    return box.exec() == QMessageBox::Yes;
}

using WindowParts::patchByRowid;

} // namespace

// The order of construction matters in places: handlers set up here use m_labelStatus, m_model and
// m_buttonDelete, so these must exist before anything can trigger them. The window starts with an
// empty result table; the log is not read for QSOs until the first search or a change
// notification.
WinQsoSearch_Conroller::WinQsoSearch_Conroller(QWidget *parent)
    : QWidget(parent, Qt::Window), m_log(std::make_unique<logbook::LogModel>()),
      m_dx(std::make_unique<reference::DXCCModel>())
{
    setWindowTitle(QStringLiteral("Search QSOs"));
    common::applyWindowBackground(this);
    // The flag is captured as a copy of the pointer, since a deletion job asks it too and may do
    // so after this window is gone.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this, quitting = m_quitting] {
            quitting->store(true);
            // The program's end closes no window: what the open window holds
            // is kept as its close would keep it.
            if (isVisible())
                SavedSearches::storeSavedSearches(m_tabelePredicates);
        });
    // The logbook's captions of the user fields follow, read off the main thread.
    for (int n = 1; n <= 4; ++n)
        m_userLabels.append(QStringLiteral("User_%1").arg(n));

    m_editor = new PredicateEditor(this);
    m_editor->setObjectName(QStringLiteral("pEditor"));
    m_editor->setPredicateText(SavedSearches::startPredicateText());
    // Grey marks the count in the status line as belonging to an older predicate; showResults()
    // resets the style. The hook is assigned after the first text is set because it uses
    // m_labelStatus, which is created just below.
    m_editor->onEdited = [this] { m_labelStatus->setStyleSheet(QStringLiteral("color: gray;")); };
    auto *search = new QPushButton(QStringLiteral("Search"), this);
    connect(search, &QPushButton::clicked, this, [this] { buttonSearchPushed(); });
    m_labelStatus = new QLabel(this);
    m_buttonExpertSearch = new QPushButton(QStringLiteral("Expert search..."), this);
    // The SQL search is not offered for a synced log; buttonExpertSearchPushed() checks the same
    // condition again.
    m_buttonExpertSearch->setVisible(!m_log->isSyncLog());
    connect(m_buttonExpertSearch, &QPushButton::clicked, this, [this] { buttonExpertSearchPushed(); });
    auto *csv = new QPushButton(QStringLiteral("CSV..."), this);
    connect(csv, &QPushButton::clicked, this, [this] { buttonExportPushed(); });

    m_tablePredicate = new QTableWidget(0, 1, this);
    m_tablePredicate->setObjectName(QStringLiteral("tablePredicate"));
    m_tablePredicate->setHorizontalHeaderLabels({QStringLiteral("Saved searches")});
    m_tablePredicate->horizontalHeader()->setStretchLastSection(true);
    // Whole searches are selected; a header click (the header turns its
    // order at each click) sorts the list itself, which is what is stored
    // at closing, not only the rows shown.
    m_tablePredicate->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Row i of this table must show element i of m_tabelePredicates, as renaming, deleting and
    // loading a search all index the list by row. The widget's own sorting would move the items
    // without the list. The call also hides the sort arrow, so setSortIndicatorShown(true) has to
    // come after it.
    m_tablePredicate->setSortingEnabled(false);
    m_tablePredicate->horizontalHeader()->setSectionsClickable(true);
    m_tablePredicate->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_tablePredicate->horizontalHeader()->setSortIndicatorShown(true);
    // Connected after the indicator was set to -1, and column -1 is ignored as well, so the stored
    // order stays as it is until the user clicks the header.
    connect(m_tablePredicate->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                if (column >= 0)
                    sortSavedSearches(order);
            });
    auto *add = new QPushButton(QStringLiteral("+"), this);
    add->setObjectName(QStringLiteral("buttonAdd"));
    m_buttonDelete = new QPushButton(QStringLiteral("-"), this);
    m_buttonDelete->setObjectName(QStringLiteral("buttonDelete"));
    m_buttonDelete->setEnabled(false);
    // Saves the editor's current text as a new search, valid or not, and selects its row.
    // addSearch() gives back the row the search ended up at, which is needed because -1 stands for
    // the end of the list.
    connect(add, &QPushButton::clicked, this, [this] {
        // Before the selected search, or at the end with none selected.
        const auto selected = m_tablePredicate->selectionModel()->selectedRows();
        const int at = selected.isEmpty() ? -1 : selected.first().row();
        const int row = SavedSearches::addSearch(m_tabelePredicates, at, m_editor->predicateText());
        reloadSavedSearches();
        m_tablePredicate->selectRow(row);
        m_tablePredicate->scrollToItem(m_tablePredicate->item(row, 0));
    });
    // The row numbers are gathered before anything is removed, so they all refer to the same state
    // of the list.
    connect(m_buttonDelete, &QPushButton::clicked, this, [this] {
        QList<int> rows;
        for (const auto &i : m_tablePredicate->selectionModel()->selectedRows())
            rows.append(i.row());
        SavedSearches::removeSearches(m_tabelePredicates, rows);
        // The selected searches are gone: nothing stays selected (the rows
        // now at their places hold other searches than the editor shows).
        {
            QSignalBlocker b(m_tablePredicate);
            m_tablePredicate->clearSelection();
            m_tablePredicate->setCurrentCell(-1, -1);
        }
        reloadSavedSearches();
    });
    // Typing in a cell renames the search: the text becomes the key, while the predicate in value
    // stays the same. Renames live in m_tabelePredicates until the window closes or the program
    // quits.
    connect(m_tablePredicate, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->row() < m_tabelePredicates.size())
            m_tabelePredicates[item->row()].key = item->text();
    });
    // Selecting exactly one search loads it into the editor without running it, so the status
    // turns grey. A stored text that does not parse leaves the editor as it was. With several rows
    // selected only the delete button is affected.
    connect(m_tablePredicate, &QTableWidget::itemSelectionChanged, this, [this] {
        const auto rows = m_tablePredicate->selectionModel()->selectedRows();
        m_buttonDelete->setEnabled(!rows.isEmpty());
        if (rows.size() == 1 && rows.first().row() < m_tabelePredicates.size()) {
            const QString text = m_tabelePredicates[rows.first().row()].value;
            if (Predicate::parse(text))
                m_editor->setPredicateText(text);
            m_labelStatus->setStyleSheet(QStringLiteral("color: gray;"));
        }
    });
    m_tabelePredicates = SavedSearches::loadSavedSearches();
    reloadSavedSearches();

    m_model = new QsoTableModel(kResultColumns, this);
    for (int n = 0; n < 4; ++n)
        m_model->setHeaderTitle(QStringLiteral("user_%1").arg(n + 1), m_userLabels.value(n));
    // The first function runs on a job and may touch only the LogModel it is given; the function
    // it returns runs afterwards and may use the widgets. The last one tells the user that another
    // program is holding the file. Until the names arrive, the headers and the CSV export use
    // "User_1" to "User_4".
    m_log->readThenInBg(
        this,
        [this](logbook::LogModel &log) {
            QStringList labels;
            // Field numbers count from 1 and the list from 0: field 3 is read into labels[2],
            // which then titles the column "user_3".
            for (int n = 1; n <= 4; ++n)
                labels.append(log.getUserFieldNameForNumber(n));
            return std::function<void()>([this, labels] {
                m_userLabels = labels;
                for (int n = 0; n < 4; ++n)
                    m_model->setHeaderTitle(QStringLiteral("user_%1").arg(n + 1), labels.value(n));
                // Only this message is taken away. While a QSO load is running the notice about
                // the held logbook still applies, and any other text, such as a result count, is
                // not ours to clear.
                if (!m_loading && m_labelStatus->text() == heldText())
                    m_labelStatus->clear();
            });
        },
        [this] { showHeld(); });
    m_tableLog = new QTableView(this);
    m_tableLog->setModel(m_model);
    WindowParts::setupResultTable(m_tableLog);
    connect(m_tableLog, &QTableView::doubleClicked, this, [this] { menuQsoEdit(); });
    m_tableLog->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Builds a checkable entry per column to show or hide it. The check mark is set before toggled
    // is connected, so opening the menu changes no column. The index c is captured by value
    // because the loop has ended by the time the entry is used.
    connect(m_tableLog->horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu;
        for (int c = 0; c < m_model->columnCount(); ++c) {
            QAction *a = menu.addAction(m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
            a->setCheckable(true);
            a->setChecked(!m_tableLog->isColumnHidden(c));
            connect(a, &QAction::toggled, this, [this, c](bool on) { m_tableLog->setColumnHidden(c, !on); });
        }
        menu.exec(m_tableLog->horizontalHeader()->mapToGlobal(p));
    });
    m_tableLog->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built anew at each request, so its titles and enabled states fit the selection
    // of that moment.
    connect(m_tableLog, &QTableView::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu;
        fillTableMenu(menu);
        menu.exec(m_tableLog->viewport()->mapToGlobal(p));
    });

    auto *top = new QHBoxLayout;
    top->addWidget(m_editor, 1);
    top->addWidget(search);
    auto *left = new QWidget(this);
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(m_tablePredicate, 1);
    auto *lb = new QHBoxLayout;
    lb->addWidget(add);
    lb->addWidget(m_buttonDelete);
    lb->addStretch();
    lv->addLayout(lb);
    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(m_tableLog);
    split->setStretchFactor(1, 4);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_labelStatus, 1);
    bottom->addWidget(m_buttonExpertSearch);
    bottom->addWidget(csv);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(split, 1);
    v->addLayout(bottom);
    resize(1100, 650);

    auto &nc = platform::NotificationCenter::defaultCenter();
    // Reruns the search with whatever the editor holds now, which need not be the predicate behind
    // the rows on show.
    nc.addObserver(this, notif::LogDataChanged, [this](const QVariant &) { loadLogData(); });
    // Other computers' changes to the synced logbook: the results again, a
    // second after the last of them.
    auto *replayed = new QTimer(this);
    // start() on a running single-shot timer begins the second again. Changes arriving at 0, 400
    // and 800 ms thus cause one reload at about 1800 ms instead of three.
    replayed->setSingleShot(true);
    replayed->setInterval(1000);
    connect(replayed, &QTimer::timeout, this, [this] { loadLogData(); });
    // A notification whose value is false does not start the timer.
    nc.addObserver(this, notif::SyncedStoreDidChange, [replayed](const QVariant &v) {
        if (v.toBool())
            replayed->start();
    });
    nc.addObserver(this, notif::TablePrefsHaveChanged, [this](const QVariant &) { tablePrefsChanged(); });
    // Applied once by hand, since the observer above hears only of later changes.
    tablePrefsChanged();
}

// The observers capture this, and one captures the timer, a child that the QWidget destructor
// deletes. They must be gone before either is, hence the removal here in the destructor's body.
WinQsoSearch_Conroller::~WinQsoSearch_Conroller() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Stores the saved searches with their order and new names, then announces the closing with this
// window as the value. Storing comes first, so the list is written before any observer reacts to
// the window's pointer.
void WinQsoSearch_Conroller::closeEvent(QCloseEvent *e)
{
    SavedSearches::storeSavedSearches(m_tabelePredicates);
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    e->accept();
}

// Rebuilds the table from m_tabelePredicates, which is the master copy. Call it after any change
// to that list, or rows and searches no longer match.
void WinQsoSearch_Conroller::reloadSavedSearches()
{
    // Shrinking or refilling the table could otherwise emit itemChanged or itemSelectionChanged,
    // and the latter would load a search over the text in the editor. As the selection handler is
    // silent here, the delete button is updated by hand at the end.
    QSignalBlocker b(m_tablePredicate);
    m_tablePredicate->setRowCount(int(m_tabelePredicates.size()));
    for (int i = 0; i < m_tabelePredicates.size(); ++i)
        m_tablePredicate->setItem(i, 0, new QTableWidgetItem(m_tabelePredicates[i].key));
    m_buttonDelete->setEnabled(!m_tablePredicate->selectionModel()->selectedRows().isEmpty());
}

// Sorts the list of searches by name in the user's locale and rebuilds the table. It sorts row
// numbers instead of the entries, so that the new place of the selected one can be looked up.
// Names C, A, B sorted ascending give places 1, 2, 0; if C (row 0) was selected, indexOf(0) is 2,
// and row 2 is selected again.
void WinQsoSearch_Conroller::sortSavedSearches(Qt::SortOrder order)
{
    // The selected search stays selected wherever it goes.
    const auto selected = m_tablePredicate->selectionModel()->selectedRows();
    // With several searches selected none is followed, and the selection ends up empty.
    const int was = selected.size() == 1 ? selected.first().row() : -1;
    QList<int> places(m_tabelePredicates.size());
    std::iota(places.begin(), places.end(), 0);
    std::stable_sort(places.begin(), places.end(), [&](int a, int b) {
        const int c = m_tabelePredicates[a].key.localeAwareCompare(m_tabelePredicates[b].key);
        // Descending order turns the comparison round instead of reversing the result, so searches
        // with equal names keep their relative order in both directions.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    QList<logbook::PairClass> sorted;
    sorted.reserve(places.size());
    for (int i : std::as_const(places))
        sorted.append(m_tabelePredicates[i]);
    m_tabelePredicates = sorted;
    // Selecting the row again must not reload its predicate, as the user may have edited the text
    // since. The blocker inside reloadSavedSearches() restores the state it found, which is
    // blocked, so selectRow() below is silent too. That is why the delete button is set explicitly
    // at the end.
    QSignalBlocker b(m_tablePredicate);
    m_tablePredicate->clearSelection();
    reloadSavedSearches();
    if (was >= 0)
        m_tablePredicate->selectRow(int(places.indexOf(was)));
    m_buttonDelete->setEnabled(!m_tablePredicate->selectionModel()->selectedRows().isEmpty());
}

void WinQsoSearch_Conroller::tablePrefsChanged()
{
    // The helper's return value decides whether the last column takes up the remaining width, so
    // both settings change together.
    m_tableLog->horizontalHeader()->setStretchLastSection(WindowParts::applyColumnResizing(m_tableLog));
}

// Makes the next search read the log again. Raising m_loadAsk disowns a read still under way: its
// answer no longer matches and is dropped. m_loading is reset because that answer will not do it,
// and without the reset no new read could start.
void WinQsoSearch_Conroller::forgetLoaded()
{
    m_allLoaded = false;
    m_allQsos.clear();
    m_loading = false;
    ++m_loadAsk;
}

void WinQsoSearch_Conroller::loadLogData()
{
    forgetLoaded();
    buttonSearchPushed();
}

// Filters the loaded log at once, or starts a read and filters when it lands. A predicate that
// does not parse shows its error in red and leaves the table and the stored last-used predicate as
// they were.
void WinQsoSearch_Conroller::buttonSearchPushed()
{
    QString error;
    const auto predicate = m_editor->predicate(&error);
    if (!predicate) {
        m_labelStatus->setStyleSheet(QStringLiteral("color: red;"));
        m_labelStatus->setText(error);
        return;
    }
    SavedSearches::storeLastUsedPredicate(m_editor->predicateText());
    if (m_allLoaded) {
        showResults(*predicate);
        return;
    }
    // Holds one waiting search, the latest. Pressing Search three times during a read starts no
    // further read, and only the third predicate is applied when the QSOs arrive.
    m_waitingSearch = std::make_shared<const Predicate>(*predicate);
    if (m_loading)
        return;
    m_loading = true;
    // The number identifies this read. If it is 5 and forgetLoaded() then raises the counter to 6,
    // a new search takes 7; the answer carrying 5 is ignored and the one carrying 7 is used.
    const quint64 mine = ++m_loadAsk;
    m_log->readThenInBg(
        this,
        [this, mine](logbook::LogModel &log) {
            // The QSOs are read in the capture itself, which is evaluated on the job. Moved into
            // the body, the read would run where the result is shown and could block the window.
            return std::function<void()>([this, mine, qsos = log.getlastQSOs(4)] {
                // Returns before touching m_loading, because by now that flag may belong to a
                // newer read.
                if (mine != m_loadAsk)
                    return;
                m_loading = false;
                m_allQsos = qsos;
                m_allLoaded = true;
                // Takes the waiting search and empties the member in one step, so it is shown
                // once.
                if (const auto waiting = std::exchange(m_waitingSearch, nullptr))
                    showResults(*waiting);
            });
        },
        [this] { showHeld(); });
}

// The text depends on the current flags, and callers compare the status line with it to see
// whether the notice is still up. Make that comparison before resetting m_expertSearching;
// afterwards this returns the other text and the notice would stay.
QString WinQsoSearch_Conroller::heldText() const
{
    return m_loading || m_expertSearching
               ? tr("Another program holds the logbook: the QSOs found follow when it lets go")
                     : tr("Another program holds the logbook: its user fields follow when it lets go");
}

void WinQsoSearch_Conroller::showHeld()
{
    m_labelStatus->setStyleSheet(QString());
    m_labelStatus->setText(heldText());
}

// Shows the QSOs of m_allQsos that match, so the log must have been loaded before. The new rows
// are put into the order the header shows, and the selection is cleared because its row numbers
// would now point at other QSOs.
void WinQsoSearch_Conroller::showResults(const Predicate &predicate)
{
    m_model->setQsos(predicate.filter(m_allQsos));
    const int col = m_tableLog->horizontalHeader()->sortIndicatorSection();
    // Section -1 means that no column is marked as sorted; the rows then stay in the order of
    // m_allQsos.
    if (col >= 0)
        m_model->sort(col, m_tableLog->horizontalHeader()->sortIndicatorOrder());
    m_tableLog->clearSelection();
    m_labelStatus->setStyleSheet(QString());
    m_labelStatus->setText(QStringLiteral("Found log book entries: %1").arg(m_model->rowCount()));
}

// Shows the SQL sheet and stays in sheet.exec() until it closes. The handlers use this function's
// locals by reference, so they are tied to the sheet and must not outlive this call. A failed
// query keeps the sheet open for correction; a successful one fills the table and closes it.
void WinQsoSearch_Conroller::buttonExpertSearchPushed()
{
    if (m_log->isSyncLog())
        return;
    QDialog sheet(this);
    sheet.setWindowTitle(QStringLiteral("Expert search"));
    auto *text = new QLineEdit(&sheet);
    auto *history = new QComboBox(&sheet);
    QStringList hist = ExpertSqlSearch::loadHistory();
    history->addItem(QStringLiteral("Select ..."));
    history->addItems(hist);
    // Entry 0 is the prompt and is never copied. The box returns to it after each choice;
    // setCurrentIndex() does not emit activated, so this does not call the handler again.
    connect(history, &QComboBox::activated, &sheet, [history, text](int i) {
        if (i >= 1)
            text->setText(history->itemText(i));
        history->setCurrentIndex(0);
    });
    auto *fields = new QGridLayout;
    for (int i = 0; i < kSqlColumns.size(); ++i) {
        auto *b = new QPushButton(kSqlColumns[i], &sheet);
        // Without this a click would take the focus from the line edit. The name goes in at the
        // cursor, so a clause can be put together from clicks and typing.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, text, [text, name = kSqlColumns[i]] {
            text->insert(name);
            text->setFocus();
        });
        // Seven buttons to a row: index 9, "dxccadif", lands in row 1, column 2.
        fields->addWidget(b, i / 7, i % 7);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &sheet);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Search"));
    auto *v = new QVBoxLayout(&sheet);
    v->addWidget(new QLabel(QStringLiteral("select * from logbook where"), &sheet));
    v->addWidget(text);
    v->addWidget(history);
    v->addLayout(fields);
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
    QPushButton *search = buttons->button(QDialogButtonBox::Ok);
    // Must be called while m_expertSearching is still true, since heldText() picks its wording by
    // that flag.
    const auto clearHeld = [this] {
        if (m_labelStatus->text() == heldText())
            m_labelStatus->clear();
    };
    // OK does not close the sheet by itself; only a query that worked calls accept(). The flag
    // keeps a second query from starting while one is running.
    connect(buttons, &QDialogButtonBox::accepted, &sheet, [&] {
        if (m_expertSearching)
            return;
        m_expertSearching = true;
        search->setEnabled(false);
        // The query runs on a job (it may take its whole time limit, or meet
        // a file another program holds); a sheet closed meanwhile takes nothing.
        m_log->readThenInBg(
            &sheet,
            [&, clause = text->text()](logbook::LogModel &log) {
                // The query runs while r is being captured, so on the job. clause is the text as
                // it was when Search was pressed; typing during the query changes neither what
                // runs nor what enters the history.
                return std::function<void()>([&, clause, r = ExpertSqlSearch::run(log, clause)] {
                    clearHeld();
                    m_expertSearching = false;
                    search->setEnabled(true);
                    if (!r.ok) {
                        QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("Error in query string:"),
                                        QMessageBox::Ok, &sheet);
                        box.setInformativeText(r.error);
                        box.exec();
                        return;
                    }
                    m_model->setQsos(r.qsos);
                    // Takes the sort mark off the header, as these rows come in the query's order.
                    // A later plain search then finds section -1 and does not sort either.
                    m_tableLog->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
                    m_tableLog->clearSelection();
                    m_labelStatus->setStyleSheet(QString());
                    m_labelStatus->setText(QStringLiteral("Found log book entries: %1").arg(r.qsos.size()));
                    hist = ExpertSqlSearch::historyWith(hist, clause);
                    sheet.accept();
                });
            },
            [this] { showHeld(); });
    });
    sheet.exec();
    // Reached with the flag still set when the sheet was closed during a query. The handler that
    // would have cleared the notice and the flag no longer runs, so both are done here, in this
    // order.
    if (m_expertSearching)
        clearHeld();
    m_expertSearching = false;
    // Stored however the sheet was closed; hist differs from what was loaded only if a query
    // succeeded.
    ExpertSqlSearch::storeHistory(hist);
}

QList<int> WinQsoSearch_Conroller::selectedRows() const { return WindowParts::selectedRows(m_tableLog); }

logbook::QsoList WinQsoSearch_Conroller::tableQsos() const { return m_model->qsos(); }

// Returns copies of the selected QSOs, in the order selectedRows() gives. The row numbers index
// the model's list directly, so that list must be in the order shown. Changes to the copies do not
// reach the table until patchByRowid() puts them there.
logbook::QsoList WinQsoSearch_Conroller::selectedQsos() const
{
    logbook::QsoList l;
    for (int r : selectedRows())
        l.append(m_model->qsos().at(r));
    return l;
}

void WinQsoSearch_Conroller::fillTableMenu(QMenu &menu)
{
    menu.setToolTipsVisible(true);
    // Ties a title and an action to the rule in validateMenuItem(). Entries given an empty title
    // get theirs from that method, because the wording depends on whether anything is selected.
    auto item = [&](MenuItem id, const QString &title, const std::function<void()> &fn) {
        WindowParts::addValidatedItem(
            menu, title, [&](QString *t, QString *tip) { return validateMenuItem(id, t, tip); }, this, fn);
    };
    item(MenuItem::QsoEdit, QStringLiteral("Edit..."), [this] { menuQsoEdit(); });
    item(MenuItem::QsoDelete, QStringLiteral("Delete..."), [this] { menuQsoDelete(); });
    menu.addSeparator();
    item(MenuItem::PaperQslOut, QString(), [this] { menuQslPaperQslOut(); });
    item(MenuItem::QslResendPaper, QStringLiteral("QSL again"), [this] { menuQslResendPaper(); });
    item(MenuItem::QslMarkDoNotSend, QStringLiteral("Do not send QSL"), [this] { menuQslMarkDoNotSend(); });
    item(MenuItem::LoadEqslImage, QStringLiteral("Load eQSL images"), [this] { menuQslLoadEqslImage(); });
    WindowParts::addColorCodeMenu(menu, validateMenuItem(MenuItem::QsoColorCode), this,
                                  [this](int code) { menuQsoColorCode(code); });
    item(MenuItem::QsoShowOnMap, QStringLiteral("Show on map"), [this] { menuQsoShowOnMap(); });
    item(MenuItem::SelectOqrs, QStringLiteral("Select OQRS stations"), [this] { menuQsoSelectOqrs(); });
    item(MenuItem::ClearFields, QStringLiteral("Clear selection"), [this] { menuLogClearFields(); });
    menu.addSeparator();
    item(MenuItem::ExportAdif, QString(), [this] { menuLogExportAdif(); });
    item(MenuItem::ExportAdx, QString(), [this] { menuLogExportAdx(); });
    item(MenuItem::ExportSota, QStringLiteral("Export SOTA log..."), [this] { menuLogbookExportSota(); });
    item(MenuItem::ExportWWFF, QStringLiteral("Export with added fields (WWFF)..."),
         [this] { menuLogbookExportWWFF(); });
}

// Decides whether an entry is enabled and, where asked, fills in its title and tool tip. Both
// pointers may be null. The tool tip is written even when there is no reason to show, which leaves
// it empty.
bool WinQsoSearch_Conroller::validateMenuItem(MenuItem item, QString *title, QString *toolTip) const
{
    const bool any = !selectedRows().isEmpty();
    const auto &services = SearchWindowServices::shared();
    const QString missing = item == MenuItem::PaperQslOut     ? services.paperQslUnavailableReason()
                            : item == MenuItem::LoadEqslImage ? services.eqslImagesUnavailableReason()
                                                              : QString();
    if (toolTip)
        *toolTip = missing;
    // An unavailable service disables its entry whatever is selected. The paper QSL entry still
    // needs its title here, since the menu passes none.
    if (!missing.isEmpty()) {
        if (title && item == MenuItem::PaperQslOut)
            *title = ResultActions::paperQslTitle(any);
        return false;
    }
    switch (item) {
    // Works on the whole table, so it needs rows but no selection.
    case MenuItem::SelectOqrs: return m_model->rowCount() > 0;
    // The two exports take the whole table when nothing is selected, so any is passed on to choose
    // the title and is not returned directly.
    case MenuItem::ExportAdif: return WindowParts::exportItem(false, any, title);
    case MenuItem::ExportAdx: return WindowParts::exportItem(true, any, title);
    case MenuItem::PaperQslOut:
        if (title)
            *title = ResultActions::paperQslTitle(any);
        return any;
    default: return any;
    }
}

// clearSelection decides whether the export helper is given the table or null. over is passed
// through for a caller with its own sheet open, as the WWFF export has.
void WinQsoSearch_Conroller::saveFile(const QByteArray &data, const QString &filter, bool clearSelection, QWidget *over)
{
    WindowParts::saveExport(this, data, filter, clearSelection ? m_tableLog : nullptr, over);
}

// Exports the selected QSOs, or all rows of the table when none is selected. The ADX and CSV
// exports choose in the same way.
void WinQsoSearch_Conroller::menuLogExportAdif()
{
    const auto qsos = selectedRows().isEmpty() ? tableQsos() : selectedQsos();
    saveFile(SearchExports::adifText(qsos), QStringLiteral("ADIF (*.adi *.adif)"), true);
}

void WinQsoSearch_Conroller::menuLogExportAdx()
{
    const auto qsos = selectedRows().isEmpty() ? tableQsos() : selectedQsos();
    saveFile(SearchExports::adxText(qsos), QStringLiteral("ADX (*.adx)"), true);
}

void WinQsoSearch_Conroller::buttonExportPushed()
{
    const auto qsos = selectedRows().isEmpty() ? tableQsos() : selectedQsos();
    // The user fields go out under the logbook's captions. Unlike the ADIF and ADX exports, this
    // one leaves the selection as it is.
    saveFile(SearchExports::csvText(qsos, m_userLabels), QStringLiteral("CSV (*.csv)"), false);
}

// Needs a selection; there is no fallback to the whole table here. The QSOs are copied now, so a
// selection changed while the job runs does not alter what is exported.
void WinQsoSearch_Conroller::menuLogbookExportSota()
{
    const auto qsos = selectedQsos();
    if (qsos.isEmpty())
        return;
    // The own call and user fields are read off the main thread: another program may hold the logbook.
    m_log->readThenInBg(this, [this, qsos](logbook::LogModel &log) {
        return std::function<void()>(
            [this, qsos, options = SearchExports::SotaOptions::fromLog(log)] { exportSota(qsos, options); });
    });
}

// Second half of the SOTA export, run once the options have been read; it may open dialogs, so it
// has to run on the main thread.
void WinQsoSearch_Conroller::exportSota(const logbook::QsoList &qsos, SearchExports::SotaOptions options)
{
    // Without a logbook field for the own reference, the user is asked for one that applies to the
    // whole export. Cancel ends the export, while Okay with an empty text goes on.
    if (options.mySotaRefField.isEmpty()) {
        QInputDialog ask(this);
        ask.setLabelText(QStringLiteral("What was your SOTA reference number?"));
        ask.setOkButtonText(QStringLiteral("Okay"));
        ask.setCancelButtonText(tr("Cancel"));
        ask.setTextValue(QString());
        if (ask.exec() != QDialog::Accepted)
            return;
        options.typedOwnSummit = ask.textValue();
    }
    // Escape counts as No: it leaves out the notes but does not stop the export.
    options.withNotes = QMessageBox::question(this, QString(), QStringLiteral("Do you want to add the field 'QSO note?'"),
                                              QMessageBox::Yes | QMessageBox::No)
                        == QMessageBox::Yes;
    saveFile(SearchExports::sotaText(qsos, options), QStringLiteral("CSV (*.csv)"), true);
}

// Lets the user add tags of their own to an ADIF or ADX export of the selection. The tags are kept
// in m_specialRows, so they are there again the next time the sheet opens.
void WinQsoSearch_Conroller::menuLogbookExportWWFF()
{
    const auto qsos = selectedQsos();
    if (qsos.isEmpty())
        return;
    if (m_specialRows.isEmpty()) {
        m_specialRows = {{QStringLiteral("<my_sig>"), QStringLiteral("WWFF")}, {QStringLiteral("<my_sig_info>"), QString()},
                         {QStringLiteral("<my_wwff_ref>"), QString()}};
        // Filled once, on first use: three preset rows and ten empty ones. The loops below index 0
        // to 12 without checking, so the list must keep exactly 13 entries.
        while (m_specialRows.size() < 13)
            m_specialRows.append({QString(), QString()});
    }
    QDialog sheet(this);
    sheet.setWindowTitle(QStringLiteral("Export with added fields"));
    auto *grid = new QGridLayout;
    QList<QLineEdit *> names, values;
    for (int n = 0; n < 13; ++n) {
        auto *name = new QLineEdit(m_specialRows[n].first, &sheet);
        auto *value = new QLineEdit(m_specialRows[n].second, &sheet);
        names.append(name);
        values.append(value);
        grid->addWidget(name, n, 0);
        grid->addWidget(value, n, 1);
    }
    auto *adif = new QPushButton(QStringLiteral("Save ADIF..."), &sheet);
    auto *adx = new QPushButton(QStringLiteral("Save ADX..."), &sheet);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &sheet);
    auto *row = new QHBoxLayout;
    row->addWidget(adif);
    row->addWidget(adx);
    row->addStretch();
    row->addWidget(cancel);
    auto *v = new QVBoxLayout(&sheet);
    v->addLayout(grid);
    v->addLayout(row);
    // Copies the fields back into m_specialRows before building the tags, so that the export and
    // the next opening of the sheet see the same rows.
    auto collect = [&] {
        for (int n = 0; n < 13; ++n)
            m_specialRows[n] = {names[n]->text(), values[n]->text()};
        return SearchExports::specialTags(m_specialRows);
    };
    connect(adif, &QPushButton::clicked, &sheet, [&] {
        // Saved before accept(), while the sheet is still open for the file dialog to appear over.
        saveFile(SearchExports::adifText(qsos, collect()), QStringLiteral("ADIF (*.adi *.adif)"), false, &sheet);
        sheet.accept();
    });
    connect(adx, &QPushButton::clicked, &sheet, [&] {
        saveFile(SearchExports::adxText(qsos, collect()), QStringLiteral("ADX (*.adx)"), false, &sheet);
        sheet.accept();
    });
    connect(cancel, &QPushButton::clicked, &sheet, [&] {
        // The result is not needed here; the call keeps the typed rows for the next time although
        // nothing is exported.
        collect();
        sheet.reject();
    });
    sheet.exec();
}

void WinQsoSearch_Conroller::menuQslPaperQslOut()
{
    // The service is a function that may not be set, in which case nothing happens.
    if (auto &f = SearchWindowServices::shared().printPaperQsls)
        f(selectedQsos());
}

// Sets the paper QSL status of the selected QSOs after asking: again chooses between sending once
// more and not sending. applyQslMark() gets the copies, which are then patched into the lists. If
// it fails, the method returns before the patching, so table and cache keep the old status.
void WinQsoSearch_Conroller::qslMark(bool again)
{
    auto qsos = selectedQsos();
    if (qsos.isEmpty()
        || !confirm(this, QStringLiteral("Change Paper QSL Status!"),
                    QStringLiteral("Do you really want to edit the selected QSO(s)?")))
        return;
    QString error;
    if (!ResultActions::applyQslMark(*m_log, qsos,
                                     again ? ResultActions::QslMark::QslAgain : ResultActions::QslMark::DoNotSend,
                                     &error)) {
        WindowParts::showDatabaseError(this, error);
        return;
    }
    patchByRowid(m_model->qsos(), qsos);
    // The loaded log needs the change too, or the next plain search, which filters this copy,
    // would bring back the old status.
    patchByRowid(m_allQsos, qsos);
    m_model->refresh();
    // Only the request to send again is announced to the main log window.
    if (again)
        platform::NotificationCenter::defaultCenter().post(notif::LogWinMainChanged);
}

void WinQsoSearch_Conroller::menuQslResendPaper() { qslMark(true); }
void WinQsoSearch_Conroller::menuQslMarkDoNotSend() { qslMark(false); }

// Works like qslMark() with its patching of both lists, but asks no question, clears the selection
// and posts the change for every code.
void WinQsoSearch_Conroller::menuQsoColorCode(int code)
{
    auto qsos = selectedQsos();
    if (qsos.isEmpty())
        return;
    QString error;
    if (!ResultActions::applyColorCode(*m_log, qsos, code, &error)) {
        WindowParts::showDatabaseError(this, error);
        return;
    }
    patchByRowid(m_model->qsos(), qsos);
    patchByRowid(m_allQsos, qsos);
    m_tableLog->clearSelection();
    m_model->refresh();
    platform::NotificationCenter::defaultCenter().post(notif::LogWinMainChanged);
}

// Deletes the selected QSOs after asking, directly in a synced log and through a queue otherwise.
// With the queue the rows stay visible until the deletion has been carried out, so
// m_deletionsOnTheirWay remembers their rowids and a second request leaves them out. If every
// selected QSO is already queued, not even the question appears.
void WinQsoSearch_Conroller::menuQsoDelete()
{
    logbook::QsoList qsos;
    for (const QsoClass &q : selectedQsos())
        if (!m_deletionsOnTheirWay.contains(q.rowid))
            qsos.append(q);
    if (qsos.isEmpty()
        || !confirm(this, QStringLiteral("Attention!"), QStringLiteral("Do you really want to delete the selected QSO(s)?")))
        return;
    // The synced store is this program's alone: no other program holds it.
    if (m_log->isSyncLog()) {
        const bool deleted = ResultActions::deleteQsos(*m_log, qsos);
        showDeleted(qsos);
        if (!deleted)
            WindowParts::showDatabaseError(this, QStringLiteral("Error while deleting the QSO"));
        return;
    }
    // Another program may hold the file: deleted on a job; the rows leave the table once it is done.
    for (const QsoClass &q : qsos)
        m_deletionsOnTheirWay.insert(q.rowid);
    // The job may finish after this window was closed and deleted, so each step looks at self
    // first. For the same reason the job owns a LogModel from twin() instead of using m_log.
    const QPointer<WinQsoSearch_Conroller> self(this);
    ResultActions::storeWhenFree(
        ResultActions::deletionQueue(), std::shared_ptr<logbook::LogModel>(m_log->twin()),
        [quitting = m_quitting] { return quitting->load(); },
        [self] {
            if (!self)
                return;
            self->m_labelStatus->setStyleSheet(QString());
            self->m_labelStatus->setText(deletionHeldText());
        },
        [self, qsos](logbook::LogModel &log) -> ResultActions::Landing {
            // Runs on the job. The reason for a failure is fetched here from the same LogModel and
            // carried along as text, so the function returned needs no access to the log.
            const bool deleted = log.deleteQSOs(qsos);
            const QString failure = deleted ? QString() : log.lastSaveFailure();
            return [self, qsos, deleted, failure](bool told) {
                // The other windows hear of it also when this one is gone.
                if (deleted)
                    ResultActions::tellDeleted(qsos);
                if (!self)
                    return;
                // Done on failure as well; otherwise these QSOs would be skipped by every later
                // attempt to delete them.
                for (const QsoClass &q : qsos)
                    self->m_deletionsOnTheirWay.remove(q.rowid);
                // Clears the notice only if it is still the one on show, so that a count from a
                // search made meanwhile stays.
                if (told && self->m_labelStatus->text() == deletionHeldText())
                    self->m_labelStatus->clear();
                if (deleted)
                    self->showDeleted(qsos);
                else
                    WindowParts::showDatabaseError(self, failure.isEmpty()
                                                             ? QStringLiteral("Error while deleting the QSO")
                                                             : QStringLiteral("Error while deleting the QSO: %1.").arg(failure));
            };
        });
}

// The same text is set as the notice and later compared with it, so both must come from here.
QString WinQsoSearch_Conroller::deletionHeldText()
{
    return tr("Another program holds the logbook: the QSOs are deleted when it lets go");
}

// Takes the deleted QSOs out of the table by rowid, without running the search again, so rows from
// an expert search stay too. forgetLoaded() then drops the copy of the log, which still holds
// them, and disowns a read that may have started before the deletion.
void WinQsoSearch_Conroller::showDeleted(const logbook::QsoList &qsos)
{
    logbook::QsoList remaining = m_model->qsos();
    remaining.erase(std::remove_if(remaining.begin(), remaining.end(),
                                   [&qsos](const QsoClass &q) {
                                       return std::any_of(qsos.begin(), qsos.end(),
                                                          [&q](const QsoClass &d) { return d.rowid == q.rowid; });
                                   }),
                    remaining.end());
    m_model->setQsos(remaining);
    forgetLoaded();
}

// Undoes the dimming from menuQsoEdit() and has the logging window reload. It runs when an edit
// sheet finishes and also when a save lands after its sheet has closed.
void WinQsoSearch_Conroller::editFinished()
{
    setWindowOpacity(1.0);
    platform::NotificationCenter::defaultCenter().post(notif::LogWinMainChanged);
}

// Opens the editor for one QSO or the one for several, depending on the selection, and returns at
// once. The window is dimmed until the sheet finishes, however it is closed.
void WinQsoSearch_Conroller::menuQsoEdit()
{
    const auto qsos = selectedQsos();
    if (qsos.isEmpty())
        return;
    setWindowOpacity(0.7);
    // A save that lands after its window closed: the logging window reloads, or an alert says why not.
    const auto landed = [self = QPointer<WinQsoSearch_Conroller>(this)](const QString &failure) {
        if (!self)
            return;
        if (failure.isEmpty()) {
            self->editFinished();
            return;
        }
        // Created on the heap and shown with open(), so the alert does not block; it deletes
        // itself when closed.
        auto *box =
            new QMessageBox(QMessageBox::Critical, QString(), QStringLiteral("Database Error:"), QMessageBox::Ok, self);
        box->setInformativeText(failure);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
    QDialog *sheet = nullptr;
    if (qsos.size() == 1) {
        auto *w = new EditQSO_WinController(this);
        w->setQsoToEdit(qsos.first());
        w->saveLandedWithoutWindow = landed;
        sheet = w;
    } else {
        auto *w = new WinEditMultiQso_WinController(this);
        w->setQsosToEdit(qsos);
        w->saveLandedWithoutWindow = landed;
        sheet = w;
    }
    // open() does not wait, so the sheet has to outlive this method and deletes itself on closing.
    // finished comes after both saving and cancelling, so the opacity is restored either way.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this] { editFinished(); });
    sheet->open();
}

void WinQsoSearch_Conroller::menuQsoShowOnMap()
{
    // The DXCC data supplies positions for the selected QSOs. If no point comes out, because
    // nothing is selected for instance, the map is not asked for.
    const auto points = ResultActions::mapPointsForQsos(selectedQsos(), *m_dx);
    if (points.isEmpty())
        return;
    if (auto &f = SearchWindowServices::shared().showStations)
        f(points);
}

void WinQsoSearch_Conroller::menuQslLoadEqslImage()
{
    WindowParts::requestEqslImages(this, *m_log, selectedQsos());
}

void WinQsoSearch_Conroller::menuLogClearFields() { m_tableLog->clearSelection(); }

void WinQsoSearch_Conroller::menuQsoSelectOqrs()
{
    WindowParts::selectOqrsRows(m_tableLog, m_model);
}

} // namespace tvk::qsoedit
