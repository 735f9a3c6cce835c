/*
 * Turns a list of QSOs into printed paper QSL labels or an ADIF export, and prints address labels
 * from a second window. setup() groups the working QSOs into labels, a print or export runs, and
 * after a "Yes" finished() marks the QSOs as sent in the logbook. setup_2() shows the address
 * window over a shared address list, whose rows are edited, sorted and printed there. Both windows
 * use one label layout, one first-label grid and one chosen cell, so each setup moves the grid
 * into its own box and resets the choice. Logbook marking and file writing run on detached jobs
 * that come back to the main thread for anything the windows see.
 */
#include "services/ui/WinQslOut_Controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "adif/Adif.h"
#include "common/ui/NamedColors.h"
#include "common/ui/Widgets.h"
#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "platform/AtomicFile.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"
#include "services/QslExchange.h"
#include "services/ui/LabelPrinting.h"
#include "services/ui/LabelView_Controller.h"
#include "common/ui/FileDialogs.h"

namespace tvk::services {

using logbook::QsoClass;
using logbook::QsoList;
using paperqsl::AddressClass;

namespace {

// The position in this list is the table column, and the string is the property name used to read
// and write an address. The header labels in buildAddressWindow() follow the same order, so a
// change here needs the same change there.
const QStringList &qslOutAddressColumns()
{
    static const QStringList columns = {QStringLiteral("callsign"), QStringLiteral("fullName"),
                                        QStringLiteral("street_1"), QStringLiteral("townWithZip"),
                                        QStringLiteral("country")};
    return columns;
}

// The index carries the meaning: 0 is first label, 1 is last label. It is stored in the settings
// as it is and compared with 1 when printing, so the two entries must keep their order.
QComboBox *firstOrLastPopup(QWidget *parent)
{
    auto *pop = new QComboBox(parent);
    pop->addItems({QObject::tr("Selected label is the first label"), QObject::tr("Selected label is the last label")});
    return pop;
}

void qslOutCritical(QWidget *parent, const QString &message, const QString &informative)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tavrikon"), message, QMessageBox::Ok, parent);
    box.setInformativeText(informative);
    common::makeAlertTextsPlain(box);  // may hold a server's answer
    box.exec();
}

// An informational question with "Yes" and the given other button.
bool qslOutAskYes(QWidget *parent, const QString &message, const QString &informative, const QString &other)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tavrikon"), message, QMessageBox::NoButton, parent);
    box.setInformativeText(informative);
    QPushButton *yes = box.addButton(QObject::tr("Yes"), QMessageBox::AcceptRole);
    box.addButton(other, QMessageBox::RejectRole);
    box.exec();
    // Only a click on "Yes" counts; leaving the box by Escape gives false, so the QSOs stay
    // unmarked.
    return box.clickedButton() == yes;
}

} // namespace

WinQslOut_Controller::WinQslOut_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // Closing only hides the window. The object lives on, so a deferred call or a job that ends
    // later can still reach it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_matrix = new QTableWidget(this);
    m_matrix->setObjectName(QStringLiteral("matrixFirstLabel"));
    m_matrix->horizontalHeader()->hide();
    m_matrix->verticalHeader()->hide();
    m_matrix->setSelectionMode(QAbstractItemView::SingleSelection);
    m_matrix->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_matrix->verticalHeader()->setMinimumSectionSize(14);
    m_matrix->horizontalHeader()->setDefaultSectionSize(28);
    m_matrix->verticalHeader()->setDefaultSectionSize(14);
    m_matrix->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_matrix->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_matrix->setAccessibleName(tr("First label on the sheet"));
    // The cell shown as chosen is the one printed from, whether clicked or reached by the arrow keys.
    QObject::connect(m_matrix, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // Qt reports -1 when no cell is current; the last real choice is then kept. The cell takes
        // the column first, so a click in the third row, second column stores {1, 2}.
        if (row >= 0 && column >= 0)
            m_cell = {column, row};
    });
    buildQslWindow();
    buildAddressWindow();
}

WinQslOut_Controller::~WinQslOut_Controller() = default;

// The logbook model is made on first use, so a window that was given its own calls needs none
// until it marks QSOs. Background work takes a twin of it instead of using this one.
logbook::LogModel &WinQslOut_Controller::myLog()
{
    if (!m_log)
        m_log = std::make_unique<logbook::LogModel>();
    return *m_log;
}

reference::DXCCModel &WinQslOut_Controller::myDx()
{
    if (!m_dx)
        m_dx = std::make_unique<reference::DXCCModel>();
    return *m_dx;
}

void WinQslOut_Controller::buildQslWindow()
{
    setWindowTitle(tr("Paper QSL Labels"));
    setObjectName(QStringLiteral("WinQslOut_Controller"));
    auto *v = new QVBoxLayout(this);
    m_labelNumberOfQsos = new QLabel(this);
    m_labelNumberOfLabels = new QLabel(this);
    m_tableQsos = new QTableWidget(this);
    m_tableQsos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_checkShowDialog = new QCheckBox(tr("Show print dialog"), this);
    m_checkShowDialog->setChecked(true);
    m_checkSwlLog = new QCheckBox(tr("SWL labels"), this);
    m_checkYouGave = new QCheckBox(tr("Add the report the listener gave"), this);
    m_popWkdStn = new QComboBox(this);
    m_popWkdStn->addItems({tr("Station worked in user field 1"), tr("Station worked in user field 2"),
                           tr("Station worked in user field 3"), tr("Station worked in user field 4")});
    // Both SWL choices start disabled; ticking the SWL box enables them in checkSwlChanged().
    m_popWkdStn->setEnabled(false);
    m_checkYouGave->setEnabled(false);
    m_popLabelSelect = firstOrLastPopup(this);
    m_boxSelectFirstLabelQsl = new QGroupBox(tr("First label"), this);
    // The box needs a layout of its own, since showMatrix() adds the grid to box->layout() without
    // checking it.
    new QVBoxLayout(m_boxSelectFirstLabelQsl);
    auto *print = new QPushButton(tr("Print"), this);
    print->setObjectName(QStringLiteral("buttonPrint"));
    auto *adif = new QPushButton(tr("ADIF for QSL Service..."), this);
    adif->setObjectName(QStringLiteral("buttonAdif"));
    v->addWidget(m_labelNumberOfQsos);
    v->addWidget(m_labelNumberOfLabels);
    v->addWidget(m_tableQsos, 1);
    auto *options = new QHBoxLayout;
    options->addWidget(m_checkShowDialog);
    options->addWidget(m_checkSwlLog);
    options->addWidget(m_popWkdStn);
    options->addWidget(m_checkYouGave);
    v->addLayout(options);
    v->addWidget(m_popLabelSelect);
    v->addWidget(m_boxSelectFirstLabelQsl);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(adif);
    buttons->addWidget(print);
    v->addLayout(buttons);
    QObject::connect(print, &QPushButton::clicked, this, [this] { buttonPrintPushed(); });
    QObject::connect(adif, &QPushButton::clicked, this, [this] { buttonAdifPushed(); });
    QObject::connect(m_checkSwlLog, &QCheckBox::clicked, this, [this] { checkSwlChanged(); });
    // The activated signal comes only from a choice by the user, so setup() can restore the stored
    // index without writing it back.
    QObject::connect(m_popLabelSelect, &QComboBox::activated, this, [](int index) {
        platform::UserDefaults::standard().setInteger(QStringLiteral("QSL_LabelFirstOrLast"), index);
    });
    resize(720, 560);
}

void WinQslOut_Controller::buildAddressWindow()
{
    // This window has no parent, so it stays on the screen when setup_2() hides the label window.
    // The unique_ptr owns it, and its widgets go with it.
    m_winAddresses = std::make_unique<QWidget>(nullptr, Qt::Window);
    QWidget *w = m_winAddresses.get();
    w->setObjectName(QStringLiteral("winAddresses"));
    w->setWindowTitle(tr("Address Labels"));
    auto *v = new QVBoxLayout(w);
    m_labelInfoAddress = new QLabel(w);
    m_tableAddresses = new QTableWidget(w);
    m_tableAddresses->setColumnCount(int(qslOutAddressColumns().size()));
    m_tableAddresses->setHorizontalHeaderLabels({tr("Call"), tr("Name"), tr("Street"), tr("Town"), tr("Country")});
    m_tableAddresses->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The table must not sort by itself: row r always has to be entry r of m_addresses, because
    // edits, deletions and insertions use the row as list index. The header handler below sorts
    // the list instead and refills the table.
    m_tableAddresses->setSortingEnabled(false);
    m_checkAddCallsign = new QCheckBox(tr("Add the call after the name"), w);
    m_popLabelSelectAddress = firstOrLastPopup(w);
    m_boxSelectFirstLabelAddress = new QGroupBox(tr("First label"), w);
    new QVBoxLayout(m_boxSelectFirstLabelAddress);
    auto *add = new QPushButton(tr("Add"), w);
    add->setObjectName(QStringLiteral("buttonAdd"));
    m_buttonDelete = new QPushButton(tr("Delete"), w);
    m_buttonDelete->setEnabled(false);
    auto *print = new QPushButton(tr("Print"), w);
    print->setObjectName(QStringLiteral("buttonPrintAddress"));
    v->addWidget(m_labelInfoAddress);
    v->addWidget(m_tableAddresses, 1);
    v->addWidget(m_checkAddCallsign);
    v->addWidget(m_popLabelSelectAddress);
    v->addWidget(m_boxSelectFirstLabelAddress);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(m_buttonDelete);
    buttons->addStretch();
    buttons->addWidget(print);
    v->addLayout(buttons);
    QObject::connect(add, &QPushButton::clicked, w, [this] { buttonAddPushed(); });
    QObject::connect(m_buttonDelete, &QPushButton::clicked, w, [this] { buttonDeletePushed(); });
    QObject::connect(print, &QPushButton::clicked, w, [this] { buttonPrintAddressPushed(); });
    QObject::connect(m_checkAddCallsign, &QCheckBox::clicked, w, [](bool on) {
        platform::UserDefaults::standard().setBool(QStringLiteral("AddressAddCall"), on);
    });
    QObject::connect(m_popLabelSelectAddress, &QComboBox::activated, w, [](int index) {
        platform::UserDefaults::standard().setInteger(QStringLiteral("QSL_LabelFirstOrLast_Address"), index);
    });
    QObject::connect(m_tableAddresses, &QTableWidget::itemSelectionChanged, w, [this] {
        m_buttonDelete->setEnabled(!m_tableAddresses->selectionModel()->selectedRows().isEmpty());
    });
    // An edit in a cell goes straight back into the shared list. Filling the table from code does
    // not come here, because reloadAddresses() and addressListChanged() block the table's signals.
    // The row test covers a list that has become shorter than the table.
    QObject::connect(m_tableAddresses, &QTableWidget::itemChanged, w, [this](QTableWidgetItem *item) {
        if (!m_addresses || item->row() >= m_addresses->size())
            return;
        const QString column = qslOutAddressColumns().value(item->column());
        paperqsl::setAddressProperty((*m_addresses)[item->row()], column, item->text());
        m_tableAddresses->clearSelection();
    });
    m_tableAddresses->horizontalHeader()->setSortIndicatorShown(true);
    QObject::connect(m_tableAddresses->horizontalHeader(), &QHeaderView::sortIndicatorChanged, w,
                     [this](int section, Qt::SortOrder order) {
                         if (!m_addresses)
                             return;
                         const QString column = qslOutAddressColumns().value(section);
                         // A stable sort keeps equal entries in their former order: sorting by
                         // town and then by country leaves the towns in order within each country.
                         // Descending tests c > 0 rather than negating c < 0, since the comparison
                         // must be false for equal entries.
                         std::stable_sort(m_addresses->begin(), m_addresses->end(),
                                          [&](const AddressClass &a, const AddressClass &b) {
                                              const int c = QString::localeAwareCompare(
                                                  paperqsl::addressProperty(a, column), paperqsl::addressProperty(b, column));
                                              return order == Qt::AscendingOrder ? c < 0 : c > 0;
                                          });
                         reloadAddresses();
                     });
    w->resize(640, 460);
}

// Sets the first label from code. The cell is stored directly as well, because the grid sends no
// signal when that cell is already the current one. Qt takes the row first here.
void WinQslOut_Controller::selectCell(labels::LabelCell cell)
{
    m_cell = cell;
    m_matrix->setCurrentCell(cell.row, cell.column);
}

// There is one grid for two windows, so it is moved to the box that needs it. Adding it to the
// layout gives it a new parent, and Qt hides a widget whose parent changes, so visibility has to
// be set after the move.
void WinQslOut_Controller::showMatrix(QGroupBox *box, bool visible)
{
    if (box && m_matrix->parentWidget() != box)
        box->layout()->addWidget(m_matrix);
    m_matrix->setVisible(visible);
}

// Reads the label stock again and goes back to the first cell. m_cell is reset by hand because a
// grid already at the top left sends no change signal. m_currentBox must be set before this call.
void WinQslOut_Controller::setupAll()
{
    labelSetup();
    m_matrix->setCurrentCell(0, 0);
    m_cell = {};
}

// Applies the label size stored in the settings to m_layout, then shapes the grid and the SWL
// choices after it. Whatever depends on the stock, such as the number of QSOs per label, must be
// worked out after this.
void WinQslOut_Controller::labelSetup()
{
    const qint64 stored = platform::UserDefaults::standard().integerForKey(QStringLiteral("PopQslLabelSizeTag"));
    const bool matrixShown = m_layout.apply(stored);
    const auto &stock = m_layout.stock();
    m_matrix->clearContents();
    m_matrix->setRowCount(stock.rows);
    m_matrix->setColumnCount(stock.columns);
    // Blank cells, named for screen readers.
    for (int r = 0; r < stock.rows; ++r)
        for (int c = 0; c < stock.columns; ++c) {
            auto *cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            cell->setData(Qt::AccessibleTextRole, tr("Row %1, column %2").arg(r + 1).arg(c + 1));
            m_matrix->setItem(r, c, cell);
        }
    // The grid is as large as its cells, like a sheet seen from afar.
    m_matrix->setFixedSize(stock.columns * m_matrix->horizontalHeader()->defaultSectionSize() + 2 * m_matrix->frameWidth(),
                           stock.rows * m_matrix->verticalHeader()->defaultSectionSize() + 2 * m_matrix->frameWidth());
    showMatrix(m_currentBox, matrixShown);
    m_checkSwlLog->setEnabled(m_layout.swlEnabled());
    // The listener's report can be chosen only when the stock allows SWL labels and the SWL box is
    // ticked. checkSwlChanged() also sets this, but its setup() call comes later, so this stricter
    // rule wins.
    m_checkYouGave->setEnabled(m_checkSwlLog->isEnabled() && m_checkSwlLog->isChecked());
}

// Once set, these calls replace the logbook's own in each later setup(); a second call replaces
// both values together.
void WinQslOut_Controller::setOwnCalls(const QString &call, const QList<logbook::FormerCallsign> &former)
{
    m_ownCalls.emplace(call, former);
}

// Builds the labels from m_workingQsos and shows the window. The caller fills that list first,
// because it is emptied here; m_qsos is kept, as the export and the marking as sent work from it.
void WinQslOut_Controller::setup()
{
    if (m_winAddresses)
        m_winAddresses->hide();
    common::applyWindowBackground(this);
    // This has to come before setupAll(), which puts the grid into the current box.
    m_currentBox = m_boxSelectFirstLabelQsl;
    setupAll();
    auto &d = platform::UserDefaults::standard();
    m_header = d.stringForKey(QStringLiteral("QslHeaderText"));
    m_footer = d.stringForKey(QStringLiteral("QslFooterText"));
    m_rigTexts = labels::readRigTexts();
    // The stored number is limited before it is narrowed to int, so a stray 5 selects entry 1 and
    // a stray -3 selects entry 0.
    m_popLabelSelect->setCurrentIndex(int(std::clamp<qint64>(d.integerForKey(QStringLiteral("QSL_LabelFirstOrLast")), 0, 1)));
    m_labelNumberOfQsos->setText(labels::qsoCountText(int(m_qsos.size())));
    const QString myCall = m_ownCalls ? m_ownCalls->first : myLog().getMyCallsign();
    const auto former = m_ownCalls ? m_ownCalls->second : myLog().getExCallsigns();
    const labels::EntityOf entityOf = [this](const QString &call) {
        const auto c = myDx().getDXCC(call);
        return std::pair<QString, qint64>(c.dxcc, c.adif);
    };
    // The SWL box changes how many QSOs fit on a label, so ticking it means grouping all the QSOs
    // again.
    m_labels = labels::buildQslLabels(m_workingQsos, myCall, former,
                                      m_layout.qsosPerLabel(m_checkSwlLog->isChecked()), entityOf);
    m_workingQsos.clear();
    m_labelNumberOfLabels->setText(labels::labelCountText(int(m_labels.size()), m_layout.stock().labelsPerSheet()));
    const QStringList columns = {tr("To"), tr("Via"), tr("Sort"), tr("QSOs")};
    m_tableQsos->setColumnCount(int(columns.size()));
    m_tableQsos->setHorizontalHeaderLabels(columns);
    m_tableQsos->setRowCount(int(m_labels.size()));
    for (int r = 0; r < m_labels.size(); ++r) {
        const auto &l = m_labels[r];
        const QStringList cells = {l.callsign, l.manager, l.dxcc, QString::number(l.qsos.size())};
        for (int c = 0; c < cells.size(); ++c)
            m_tableQsos->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    show();
    raise();
}

void WinQslOut_Controller::checkSwlChanged()
{
    const bool on = m_checkSwlLog->isChecked();
    m_popWkdStn->setEnabled(on);
    m_checkYouGave->setEnabled(on);
    // setup() emptied the working list the last time, so it is filled again from the full list
    // before the labels are rebuilt. The rebuild also puts the first label back to the top left.
    m_workingQsos = m_qsos;
    setup();
    if (!on)
        setupAll();
}

// Returns true only when the job was printed and the user said it came out well. With askHook set
// no box appears: the hook answers the question, and a failure is only kept in m_lastPrintError.
bool WinQslOut_Controller::printAndAsk(QWidget *window, const QList<QList<labels::PlacedLabel>> &pages,
                                       const std::function<void(QPainter &, int, const QPointF &)> &draw,
                                       bool showDialog, const QString &noButton)
{
    m_lastPrintError.clear();
    const auto result = LabelPrinting::printPages(pages, draw, showDialog, window, &m_lastPrintError);
    // A cancelled or failed job marks nothing and asks nothing.
    if (result == LabelPrinting::Result::Cancelled)
        return false;
    if (result == LabelPrinting::Result::Failed) {
        if (!askHook)
            qslOutCritical(window, tr("Printing failed:"), m_lastPrintError);
        return false;
    }
    const QString message = tr("Printing finished!"), informative = tr("Was the print successful?");
    return askHook ? askHook(message, informative) : qslOutAskYes(window, message, informative, noButton);
}

void WinQslOut_Controller::buttonPrintPushed()
{
    const auto &stock = m_layout.stock();
    const bool swl = m_checkSwlLog->isChecked();
    const labels::SwlOptions swlOptions{swl, m_popWkdStn->currentIndex(), m_checkYouGave->isChecked()};
    std::vector<std::unique_ptr<LabelView_Controller>> views;
    // One view is made per label, in label order, since the placed labels refer to the views by
    // index. The draw function holds the vector by reference, so the views must live until
    // printAndAsk() returns.
    for (const auto &l : m_labels) {
        auto view = std::make_unique<LabelView_Controller>(QLatin1String(stock.layout));
        view->setRouteText(labels::routeTexts(l), !l.manager.isEmpty());
        view->setText(QStringLiteral("labelCfm"), labels::replaceMyCall(m_header, l.myCallsign));
        view->setText(QStringLiteral("labelTnxQso"), labels::replaceMyCall(m_footer, l.myCallsign));
        view->setText(QStringLiteral("labelRig"), labels::rigLine(l, m_rigTexts));
        const QStringList lines = labels::qsoLines(l, swlOptions);
        // All four lines are set each time. value() gives an empty text past the end, so a label
        // with two QSOs gets blank third and fourth lines.
        for (int i = 0; i < 4; ++i)
            view->setText(QStringLiteral("labelQso%1").arg(i + 1), lines.value(i));
        views.push_back(std::move(view));
    }
    // Index 1 makes the chosen cell the place of the last label instead of the first.
    const auto pages = labels::placeLabels(stock, int(views.size()), m_popLabelSelect->currentIndex() == 1, m_cell);
    const auto draw = [&views](QPainter &p, int i, const QPointF &at) {
        views[size_t(i)]->draw(p, LabelView_Controller::View::Qsl, at);
    };
    // finished() closes the windows, so it waits for the event loop and runs after this click
    // handler has returned and the views are gone.
    if (printAndAsk(this, pages, draw, m_checkShowDialog->isChecked(), tr("No")))
        QTimer::singleShot(0, this, [this] { finished(); });
}

// Marks all of m_qsos as sent and closes both windows without waiting for the logbook. The job
// owns a twin of the model and a copy of the QSOs, so it needs nothing from the window while it
// runs.
void WinQslOut_Controller::finished()
{
    // The date is taken before the job starts, so a job held up past midnight still stores the day
    // the user confirmed.
    const QString today = logbook::sqlDate(QDateTime::currentDateTime());
    // Stored on a job of its own: another program may hold the logbook, and
    // the letters are read QSO by QSO. The windows are told when it is done.
    std::shared_ptr<logbook::LogModel> log(myLog().twin());
    platform::detachJob(QStringLiteral("paperQslMarks"), [log, qsos = m_qsos, today]() mutable {
        // A card booked meanwhile in the paper QSL window: "R" becomes "X".
        qsl::takeStoredLetters(*log, qsos, &QsoClass::qsl);
        for (QsoClass &q : qsos) {
            // The new letter is derived from the one just read from the logbook, not from the copy
            // made when the window was filled. Swapping the two steps would overwrite a
            // confirmation booked in between.
            q.qsl = paperqsl::sentLetter(q.qsl);
            log->updateLogbookField(QStringLiteral("qsl"), q, q.qsl);
            log->updateLogbookField(QStringLiteral("qsloutdate"), q, today);
            q.qslOutDate = today;
        }
        log->updateQsosForClublog(qsos);
        // Relaying and notifying happen on the main thread, and only after every QSO is stored, so
        // windows that reload on the notice read the new letters.
        platform::runOnMain([qsos] {
            paperqsl::relayPaperQslChange(qsos, false);
            auto &nc = platform::NotificationCenter::defaultCenter();
            nc.post(notif::LogDataChanged);
            nc.post(notif::LogWinMainChanged);
        });
    });
    if (m_winAddresses)
        m_winAddresses->close();
    close();
}

void WinQslOut_Controller::buttonAdifPushed()
{
    const QString text = adif::Adif::makeGlobalQslAdifFile(m_qsos);
    const QString path = platform::withFileExtension(
        adifFileHook ? adifFileHook()
                     : common::askSaveFileName(this, tr("Export"), QString(), tr("ADIF files (*.adi *.adif)")),
        {QStringLiteral("adi"), QStringLiteral("adif")});
    // An empty path ends the export with nothing written and no question asked.
    if (path.isEmpty())
        return;
    // The file is synced to the disk on a job: a busy or network disk makes
    // that wait, and the window keeps going meanwhile.
    QPointer<WinQslOut_Controller> self(this);
    // The text is turned into bytes before the job starts, and the job only passes the window
    // pointer along. It is tested back on the main thread, where it is null if the window was
    // destroyed meanwhile.
    platform::detachJob(QStringLiteral("paperQslAdif"), [self, path, bytes = text.toUtf8()] {
        QString error;
        const bool written = platform::writeFileAtomically(path, bytes, &error);
        platform::runOnMain([self, written, error] {
            if (self)
                self->adifFileWritten(written, error);
        });
    });
}

// The question about the status comes only after the file is really written. "Yes" takes the same
// way as a successful print, through finished().
void WinQslOut_Controller::adifFileWritten(bool written, const QString &error)
{
    if (!written) {
        if (!askHook)
            qslOutCritical(this, tr("Error while saving file:"), error);
        return;
    }
    const QString message = tr("Export finished!"), informative = tr("Shall the QSL status be changed to 'Sent'?");
    if (askHook ? askHook(message, informative) : qslOutAskYes(this, message, informative, tr("Cancel")))
        finished();
}

// Switches from the label window to the address window. The shared list may have been set
// beforehand; otherwise an empty one is made, because reloadAddresses() uses it without a null
// test.
void WinQslOut_Controller::setup_2()
{
    hide();
    QWidget *w = m_winAddresses.get();
    common::applyWindowBackground(w);
    m_currentBox = m_boxSelectFirstLabelAddress;
    auto &d = platform::UserDefaults::standard();
    m_popLabelSelectAddress->setCurrentIndex(
        int(std::clamp<qint64>(d.integerForKey(QStringLiteral("QSL_LabelFirstOrLast_Address")), 0, 1)));
    m_checkAddCallsign->setChecked(d.boolForKey(QStringLiteral("AddressAddCall")));
    setupAll();
    if (!m_addresses)
        m_addresses = std::make_shared<QList<AddressClass>>();
    reloadAddresses();
    w->show();
    w->raise();
}

// Refills the whole table from the list, which must exist. Blocking the signals keeps each new
// cell from being taken for an edit, but it also silences selection changes, so the Delete button
// is updated by hand at the end.
void WinQslOut_Controller::reloadAddresses()
{
    const QSignalBlocker block(m_tableAddresses);
    const auto &list = *m_addresses;
    m_tableAddresses->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r)
        for (int c = 0; c < qslOutAddressColumns().size(); ++c)
            m_tableAddresses->setItem(r, c, new QTableWidgetItem(paperqsl::addressProperty(list[r], qslOutAddressColumns()[c])));
    m_labelInfoAddress->setText(tr("There are %1 labels to print").arg(list.size()));
    m_buttonDelete->setEnabled(!m_tableAddresses->selectionModel()->selectedRows().isEmpty());
}

// Called after the shared list has changed; it does nothing while the address window is hidden,
// since setup_2() fills the table anyway.
void WinQslOut_Controller::addressListChanged()
{
    if (!m_addresses || !m_winAddresses || !m_winAddresses->isVisible())
        return;
    const auto &list = *m_addresses;
    const int shown = m_tableAddresses->rowCount();
    // A shorter list means rows went away somewhere, so the whole table is filled again. With 5
    // rows shown and 7 addresses in the list, only rows 5 and 6 are added below.
    if (list.size() < shown) {
        reloadAddresses();
        return;
    }
    // The opener appends: new rows at the end leave a cell being edited as it is.
    const QSignalBlocker block(m_tableAddresses);
    m_tableAddresses->setRowCount(int(list.size()));
    for (int r = shown; r < list.size(); ++r)
        for (int c = 0; c < qslOutAddressColumns().size(); ++c)
            m_tableAddresses->setItem(r, c, new QTableWidgetItem(paperqsl::addressProperty(list[r], qslOutAddressColumns()[c])));
    m_labelInfoAddress->setText(tr("There are %1 labels to print").arg(list.size()));
}

void WinQslOut_Controller::buttonAddPushed()
{
    if (!m_addresses)
        m_addresses = std::make_shared<QList<AddressClass>>();
    AddressClass a;
    a.fullName = QStringLiteral("Name");
    const auto selected = m_tableAddresses->selectionModel()->selectedRows();
    // The new entry goes in front of the selected row, or at the end when none is selected. With
    // row 2 selected it becomes row 2 and the old one moves to row 3.
    const int at = selected.isEmpty() ? int(m_addresses->size()) : selected.first().row();
    m_addresses->insert(at, a);
    reloadAddresses();
    m_tableAddresses->clearSelection();
    m_tableAddresses->selectRow(at);
    // Scrolling waits until the refilled table has had time to lay out its rows. The table is the
    // timer's context, so nothing runs if it is destroyed first.
    QTimer::singleShot(200, m_tableAddresses, [t = m_tableAddresses, at] { t->scrollTo(t->model()->index(at, 0)); });
}

void WinQslOut_Controller::buttonDeletePushed()
{
    if (!m_addresses)
        return;
    QList<int> rows;
    for (const auto &i : m_tableAddresses->selectionModel()->selectedRows())
        rows << i.row();
    // Rows are removed from the highest down so that the remaining indexes stay right. For rows 1
    // and 3, removing 1 first would shift the list, and index 3 would then hit the former row 4.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int r : rows)
        if (r < m_addresses->size())
            m_addresses->removeAt(r);
    m_tableAddresses->clearSelection();
    reloadAddresses();
}

// Prints the whole list, whatever is selected, using the same cell and stock as the QSL labels.
void WinQslOut_Controller::buttonPrintAddressPushed()
{
    if (!m_addresses)
        return;
    const auto &stock = m_layout.stock();
    std::vector<std::unique_ptr<LabelView_Controller>> views;
    const bool addCall = m_checkAddCallsign->isChecked();
    for (const AddressClass &a : *m_addresses) {
        auto view = std::make_unique<LabelView_Controller>(QLatin1String(stock.layout));
        QString first = a.fullName;
        // The call is added only from three characters on: the name "Name" with the call "AB1"
        // prints as "Name, AB1", while a call of two characters is left out.
        if (a.callsign.size() >= 3 && addCall)
            first += QStringLiteral(", ") + a.callsign;
        const QString lines[] = {first, a.street_1, a.townWithZip, a.country};
        for (int i = 0; i < 4; ++i) {
            const QString outlet = QStringLiteral("labelAddress_%1").arg(i + 1);
            view->setText(outlet, paperqsl::plainLine(lines[i]));
            // Fitting comes after the text is set, as it concerns the line now in that outlet.
            view->fitAddressLine(outlet);
        }
        views.push_back(std::move(view));
    }
    const auto pages =
        labels::placeLabels(stock, int(views.size()), m_popLabelSelectAddress->currentIndex() == 1, m_cell);
    const auto draw = [&views](QPainter &p, int i, const QPointF &at) {
        views[size_t(i)]->draw(p, LabelView_Controller::View::Address, at);
    };
    if (printAndAsk(m_winAddresses.get(), pages, draw, addressPrintPanel, tr("NO")))
        QTimer::singleShot(0, this, [this] { addressFinished(); });
}

void WinQslOut_Controller::addressFinished()
{
    // The list is shared, so clearing it empties it for every holder of the pointer, and the
    // printed addresses do not come up again.
    if (m_addresses)
        m_addresses->clear();
    // The windows close a little later, after the pending events have been handled; if this window
    // is destroyed before that, the call is dropped.
    QTimer::singleShot(200, this, [this] {
        close();
        if (m_winAddresses)
            m_winAddresses->close();
    });
}

} // namespace tvk::services
