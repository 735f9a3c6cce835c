/*
 * Searches the logbook for entities by their worked or confirmed state and shows the entities
 * found beside their QSOs. The constructor builds the form and starts a background read;
 * getLogFinished stores the QSOs in m_allQsos and unlocks the search button. A search turns the
 * form into EntitySearchParams, runs EntitySearch over m_allQsos and fills the two table models.
 * The actions that change QSOs write them through m_log first and then patch the copies in the QSO
 * model and in m_allQsos, so a repeated search sees the change without reading the logbook again.
 */
#include "qsoedit/ui/WinSearch_Controller.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>

#include <functional>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "common/MyCommonFucs.h"
#include "common/ui/NamedColors.h"
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "qsoedit/EditLogic.h"
#include "qsoedit/ResultActions.h"
#include "qsoedit/SearchExports.h"
#include "qsoedit/ui/QsoTableModel.h"
#include "qsoedit/ui/SearchWindowServices.h"
#include "qsoedit/ui/WindowParts.h"
#include "reference/DXCCModel.h"

namespace tvk::qsoedit {

namespace {

using WindowParts::fillWithSeparators;
using WindowParts::patchByRowid;

// Greys out one entry of a pop-up while the others stay as they are. It works through the
// QStandardItemModel a QComboBox has by default; with another kind of model, or an index without
// an item, the call does nothing.
void setItemEnabled(QComboBox *box, int index, bool on)
{
    if (auto *m = qobject_cast<QStandardItemModel *>(box->model()))
        if (auto *item = m->item(index))
            item->setEnabled(on);
}

} // namespace

// m_catalog is built on *m_dx and m_search on *m_catalog, so the header has to declare them in
// that order: members are initialised in the order of declaration, whatever this list says, and
// destroyed in reverse.
WinSearch_Controller::WinSearch_Controller(QWidget *parent)
    : QWidget(parent, Qt::Window), m_log(std::make_unique<logbook::LogModel>()),
      m_dx(std::make_unique<reference::DXCCModel>()), m_catalog(std::make_unique<DxccModelCatalog>(*m_dx)),
      m_search(std::make_unique<EntitySearch>(*m_catalog))
{
    setWindowTitle(QStringLiteral("Search entities"));
    common::applyWindowBackground(this);
    m_popSearch = new QComboBox(this);
    m_popSearch->setObjectName(QStringLiteral("popSearch"));
    // The index of an entry is cast straight to EntitySearchMode, so the titles must keep the
    // order of that enum.
    m_popSearch->addItems({QStringLiteral("Worked"), QStringLiteral("Confirmed"), QStringLiteral("Not worked"),
                           QStringLiteral("Not confirmed"), QStringLiteral("Worked, not confirmed"),
                           QStringLiteral("Confirmed, not credited")});
    m_popQsl = new QComboBox(this);
    m_popQsl->setObjectName(QStringLiteral("popQsl"));
    // These indexes are cast to ConfirmationKind in the same way. popSearchModeChanged walks
    // exactly these six entries, 0 to 5, so another entry needs its loop bound raised too.
    m_popQsl->addItems({QStringLiteral("Paper or LoTW"), QStringLiteral("Paper"), QStringLiteral("LoTW"),
                        QStringLiteral("Paper only"), QStringLiteral("LoTW only"), QStringLiteral("DXCC credit")});
    m_popDxccStatus = new QComboBox(this);
    // The index becomes an EntityStatusFilter, so the order counts here as well.
    m_popDxccStatus->addItems({QStringLiteral("Current entities"), QStringLiteral("Deleted entities"),
                               QStringLiteral("All entities")});
    m_popBand = new QComboBox(this);
    fillWithSeparators(m_popBand, EntitySearch::bandTitles());
    m_popMode = new QComboBox(this);
    m_popContinent = new QComboBox(this);
    // Entry 0 means no restriction: pushDxSearchPushed passes a continent on from index 1 upwards.
    m_popContinent->addItem(QStringLiteral("All"));
    m_popContinent->addItems(EditLists::continents());
    m_checkStartDate = new QCheckBox(QStringLiteral("From"), this);
    m_checkStartDate->setObjectName(QStringLiteral("checkStartDate"));
    m_checkEndDate = new QCheckBox(QStringLiteral("To"), this);
    m_checkEndDate->setObjectName(QStringLiteral("checkEndDate"));
    m_pickerStartDate = new QDateEdit(QDate::currentDate(), this);
    m_pickerStartDate->setObjectName(QStringLiteral("pickerStartDate"));
    m_pickerEndDate = new QDateEdit(QDate::currentDate(), this);
    m_pickerEndDate->setObjectName(QStringLiteral("pickerEndDate"));
    for (QDateEdit *picker : {m_pickerStartDate, m_pickerEndDate}) {
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setAlignment(Qt::AlignCenter);
    }
    // Choosing another date switches its bound on, so the user need not tick the box as well. The
    // pickers received today's date before these connections were made, so both boxes start
    // unticked.
    connect(m_pickerStartDate, &QDateEdit::dateChanged, this, [this] { m_checkStartDate->setChecked(true); });
    connect(m_pickerEndDate, &QDateEdit::dateChanged, this, [this] { m_checkEndDate->setChecked(true); });
    m_checkIncludeInvalidOps = new QCheckBox(QStringLiteral("Include invalid operations"), this);
    m_buttonSearch = new QPushButton(QStringLiteral("Search"), this);
    // Off until getLogFinished has filled m_allQsos; a search before that would run over an empty
    // list.
    m_buttonSearch->setEnabled(false);
    m_progSearch = new QProgressBar(this);
    // A range of 0 to 1 shows the bar at rest. pushDxSearchPushed sets 0 to 0, which Qt treats as
    // a busy indicator, and then returns to this range.
    m_progSearch->setRange(0, 1);
    m_labelStatus = new QLabel(this);

    m_dxccModel = new CountryTableModel(this);
    m_qsoModel = new QsoTableModel({QStringLiteral("dateString"), QStringLiteral("timeString"), QStringLiteral("callsign"),
                                    QStringLiteral("band"), QStringLiteral("mode"), QStringLiteral("dxcc"),
                                    QStringLiteral("qsl"), QStringLiteral("lotwqsl"), QStringLiteral("credits"),
                                    QStringLiteral("qrg"), QStringLiteral("note")},
                                   this);
    m_tableDxccs = new QTableView(this);
    m_tableDxccs->setModel(m_dxccModel);
    m_tableQsos = new QTableView(this);
    m_tableQsos->setModel(m_qsoModel);
    for (QTableView *t : {m_tableDxccs, m_tableQsos})
        WindowParts::setupResultTable(t);
    // Picking entities selects their QSOs in the other table. The prefixes of the picked rows go
    // into a set, and each QSO row whose dxcc is in it is added to the selection: with two
    // entities of 3 and 5 listed QSOs picked, 8 rows end up selected. Row numbers index entities()
    // and qsos() directly, so both models must keep their lists in the order the rows are
    // displayed.
    connect(m_tableDxccs->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        m_tableQsos->clearSelection();
        QSet<QString> prefixes;
        for (const auto &i : m_tableDxccs->selectionModel()->selectedRows())
            prefixes.insert(m_dxccModel->entities().at(i.row()).dxcc);
        // Select adds to what is selected already, which is why the old selection had to be
        // cleared above. Rows extends the index in column 0 to the full row.
        for (int r = 0; r < m_qsoModel->qsos().size(); ++r)
            if (prefixes.contains(m_qsoModel->qsos()[r].dxcc))
                m_tableQsos->selectionModel()->select(m_qsoModel->index(r, 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_tableQsos->setFocus();
    });
    m_tableQsos->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, hence the mapping through the viewport and not
    // the table. exec blocks until the menu closes, so the menu can live on the stack.
    connect(m_tableQsos, &QTableView::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu;
        fillQsoTableMenu(menu);
        menu.exec(m_tableQsos->viewport()->mapToGlobal(p));
    });

    // Each pop-up under its caption; the confirmation caption greys out with its pop-up.
    auto *grid = new QGridLayout;
    // Puts the caption in the given row and its control in the row below, so each call takes up
    // two rows: the calls with 0 and 2 fill rows 0 to 3, and the date widgets start at row 4.
    auto caption = [&](const QString &text, QWidget *control, int row, int column) {
        auto *label = new QLabel(text, this);
        label->setBuddy(control);
        grid->addWidget(label, row, column);
        grid->addWidget(control, row + 1, column);
        return label;
    };
    caption(QStringLiteral("Search"), m_popSearch, 0, 0);
    m_labelQsl = caption(QStringLiteral("Confirmation"), m_popQsl, 0, 1);
    m_labelQsl->setObjectName(QStringLiteral("labelQsl"));
    caption(QStringLiteral("Entities"), m_popDxccStatus, 0, 2);
    caption(QStringLiteral("Band"), m_popBand, 2, 0);
    caption(QStringLiteral("Mode"), m_popMode, 2, 1);
    caption(QStringLiteral("Continent"), m_popContinent, 2, 2);
    grid->addWidget(m_checkStartDate, 4, 0);
    grid->addWidget(m_pickerStartDate, 4, 1);
    grid->addWidget(m_checkIncludeInvalidOps, 4, 2);
    grid->addWidget(m_checkEndDate, 5, 0);
    grid->addWidget(m_pickerEndDate, 5, 1);
    grid->addWidget(m_buttonSearch, 5, 2);
    auto *split = new QSplitter(this);
    split->addWidget(m_tableDxccs);
    split->addWidget(m_tableQsos);
    split->setStretchFactor(1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_labelStatus, 1);
    bottom->addWidget(m_progSearch);
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(split, 1);
    v->addLayout(bottom);
    resize(1000, 650);

    loadMode();
    connect(m_popSearch, &QComboBox::currentIndexChanged, this, [this] { popSearchModeChanged(); });
    connect(m_buttonSearch, &QPushButton::clicked, this, [this] { pushDxSearchPushed(); });
    // The pop-up got its first entry before the signal was connected, so the dependent controls
    // are set up once by hand.
    popSearchModeChanged();

    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.addObserver(this, notif::TablePrefsHaveChanged, [this](const QVariant &) { tablePrefsChanged(); });
    nc.addObserver(this, notif::MinorPrefsHaveChanged, [this](const QVariant &) { loadMode(); });
    tablePrefsChanged();

    // The whole logbook, read in the background (a file another program
    // holds is waited for there and said); the search button waits for it.
    m_log->readThenInBg(
        this,
        [this](logbook::LogModel &log) {
            // The outer lambda reads with the job's own LogModel and touches no widget; the
            // function it returns carries the QSOs to getLogFinished, which does. Keep that split
            // when adding to either part.
            return std::function<void()>([this, qsos = log.getlastQSOs(4)] { getLogFinished(qsos); });
        },
        [this] { m_labelStatus->setText(heldText()); });
}

QString WinSearch_Controller::heldText() const
{
    // getLogFinished compares the label with this text, so both places must get it from here.
    return tr("Another program holds the logbook: its QSOs follow when it lets go");
}

// The observers registered in the constructor capture this, so they have to go before the object
// does.
WinSearch_Controller::~WinSearch_Controller() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// The window posts itself while it still exists, so a receiver can compare the pointer with the
// one it keeps and drop it. Under WA_DeleteOnClose the object is deleted after the accepted close.
void WinSearch_Controller::closeEvent(QCloseEvent *e)
{
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    e->accept();
}

void WinSearch_Controller::getLogFinished(const logbook::QsoList &qsos)
{
    m_allQsos = qsos;
    m_buttonSearch->setEnabled(true);
    // Clears the waiting message and leaves any other status text alone.
    if (m_labelStatus->text() == heldText())
        m_labelStatus->clear();
}

// Runs at the start and again whenever the minor preferences change, as the modes in use may
// differ then. Refilling loses the user's choice, so the pop-up goes back to its first entry.
void WinSearch_Controller::loadMode()
{
    fillWithSeparators(m_popMode, EntitySearch::modeTitles(EditLists::usedOpModes()));
    m_popMode->setCurrentIndex(0);
}

void WinSearch_Controller::tablePrefsChanged()
{
    WindowParts::applyColumnResizing(m_tableQsos);
}

// Fits the confirmation and date controls to the search mode. A mode without allowed kinds turns
// the confirmation pop-up and its caption off; otherwise just the kinds not allowed are greyed
// out.
void WinSearch_Controller::popSearchModeChanged()
{
    const auto mode = EntitySearchMode(m_popSearch->currentIndex());
    const auto allowed = EntitySearch::allowedKinds(mode);
    for (int k = 0; k < 6; ++k)
        setItemEnabled(m_popQsl, k, allowed.contains(ConfirmationKind(k)));
    const bool noKind = allowed.isEmpty();
    m_popQsl->setEnabled(!noKind);
    m_labelQsl->setEnabled(!noKind);
    // Index -1 shows an empty pop-up when no kind applies. In the other case the choice returns to
    // entry 0, so a kind picked under the previous mode, and perhaps greyed out now, does not stay
    // selected.
    m_popQsl->setCurrentIndex(noKind ? -1 : 0);
    const bool dates = mode != EntitySearchMode::ConfirmedNotCredited;
    // Disabling a check box does not untick it, and pushDxSearchPushed looks at the tick alone.
    // Without this, dates set under another mode would still limit the search.
    if (!dates) {
        m_checkStartDate->setChecked(false);
        m_checkEndDate->setChecked(false);
    }
    for (QWidget *w : {static_cast<QWidget *>(m_checkStartDate), static_cast<QWidget *>(m_checkEndDate),
                       static_cast<QWidget *>(m_pickerStartDate), static_cast<QWidget *>(m_pickerEndDate)})
        w->setEnabled(dates);
}

// Collects the form into search parameters, searches the loaded QSOs and shows the result. The
// search runs right here on the calling thread, so the window does not respond until it is done.
void WinSearch_Controller::pushDxSearchPushed()
{
    m_buttonSearch->setEnabled(false);
    m_progSearch->setRange(0, 0);
    // The selections refer to rows of the old result, so they go before the models are refilled.
    m_tableDxccs->clearSelection();
    m_tableQsos->clearSelection();

    EntitySearchParams p;
    p.mode = EntitySearchMode(m_popSearch->currentIndex());
    // Without a usable kind p.kind keeps its default; casting index -1 would give a value outside
    // the entries.
    if (m_popQsl->isEnabled() && m_popQsl->currentIndex() >= 0)
        p.kind = ConfirmationKind(m_popQsl->currentIndex());
    p.status = EntityStatusFilter(m_popDxccStatus->currentIndex());
    // Entry 0 of the band, mode and continent pop-ups leaves the parameter at its default; any
    // later entry is passed by its displayed text, so these titles are also search values.
    if (m_popBand->currentIndex() > 0)
        p.band = m_popBand->currentText();
    if (m_popMode->currentIndex() > 0)
        p.modeTitle = m_popMode->currentText();
    if (m_checkStartDate->isChecked())
        p.startDay = m_pickerStartDate->date().startOfDay();
    if (m_checkEndDate->isChecked())
        p.endDay = m_pickerEndDate->date().startOfDay();
    if (m_popContinent->currentIndex() > 0)
        p.continent = m_popContinent->currentText();
    p.includeInvalidOps = m_checkIncludeInvalidOps->isChecked();
    const auto r = m_search->search(m_allQsos, p);
    m_qsoModel->setQsos(r.qsos);
    m_dxccModel->setEntities(r.entities);
    // The new lists arrive in the search's own order, so the sorting chosen in each header is
    // applied again. A section of -1 means that no column was chosen, and that order stays.
    for (QTableView *t : {m_tableDxccs, m_tableQsos}) {
        const int col = t->horizontalHeader()->sortIndicatorSection();
        if (col >= 0)
            t->model()->sort(col, t->horizontalHeader()->sortIndicatorOrder());
    }
    m_labelStatus->setText(r.statusText());
    m_progSearch->setRange(0, 1);
    m_buttonSearch->setEnabled(true);
}

// Copies of the selected QSOs in table order, empty without a selection. Changing them leaves the
// model alone until they are patched back.
logbook::QsoList WinSearch_Controller::selectedQsos() const
{
    logbook::QsoList l;
    for (int r : WindowParts::selectedRows(m_tableQsos))
        l.append(m_qsoModel->qsos().at(r));
    return l;
}

void WinSearch_Controller::fillQsoTableMenu(QMenu &menu)
{
    menu.setToolTipsVisible(true);
    // An empty title is for items whose title validateMenuItem fills in; the others keep the one
    // given here.
    auto item = [&](MenuItem id, const QString &title, const std::function<void()> &fn) {
        WindowParts::addValidatedItem(
            menu, title, [&](QString *t, QString *tip) { return validateMenuItem(id, t, tip); }, this, fn);
    };
    item(MenuItem::ExportAdif, QString(), [this] { menuLogExportAdif(); });
    item(MenuItem::ExportAdx, QString(), [this] { menuLogExportAdx(); });
    item(MenuItem::QslResendPaper, QStringLiteral("QSL again"), [this] { menuQslResendPaper(); });
    item(MenuItem::QslMarkDoNotSend, QStringLiteral("Do not send QSL"), [this] { menuQslMarkDoNotSend(); });
    WindowParts::addColorCodeMenu(menu, validateMenuItem(MenuItem::QsoColorCode), this,
                                  [this](int code) { menuQsoColorCode(code); });
    item(MenuItem::LoadEqslImage, QStringLiteral("Load eQSL images"), [this] { menuQslLoadEqslImage(); });
    item(MenuItem::QsoShowOnMap, QString(), [this] { menuQsoShowOnMap(); });
    item(MenuItem::SelectOqrs, QStringLiteral("Select OQRS stations"), [this] { menuQsoSelectOqrs(); });
    item(MenuItem::ClearFields, QStringLiteral("Clear selection"), [this] { menuLogClearFields(); });
}

// Both pointers may be null. The title is written just for the map and export items, and the tool
// tip just for LoadEqslImage.
bool WinSearch_Controller::validateMenuItem(MenuItem item, QString *title, QString *toolTip) const
{
    const bool any = m_tableQsos->selectionModel()->hasSelection();
    // With a reason present the item is off whatever is selected. With an empty reason it falls
    // through to the default case and needs a selection.
    if (item == MenuItem::LoadEqslImage) {
        const QString missing = SearchWindowServices::shared().eqslImagesUnavailableReason();
        if (toolTip)
            *toolTip = missing;
        if (!missing.isEmpty())
            return false;
    }
    switch (item) {
    case MenuItem::QsoShowOnMap:
        if (title)
            *title = QStringLiteral("Show entities on map");
        // The map and OQRS items work on the whole result, so rows in the table are enough and no
        // selection is needed.
        return m_dxccModel->rowCount() > 0;
    case MenuItem::SelectOqrs: return m_qsoModel->rowCount() > 0;
    case MenuItem::ExportAdif: return WindowParts::exportItem(false, any, title);
    case MenuItem::ExportAdx: return WindowParts::exportItem(true, any, title);
    default: return any;
    }
}

void WinSearch_Controller::exportText(const QByteArray &data, const QString &filter)
{
    WindowParts::saveExport(this, data, filter, m_tableQsos);
}

// Exports the selected QSOs, or the whole table when nothing is selected; menuLogExportAdx does
// the same.
void WinSearch_Controller::menuLogExportAdif()
{
    const auto sel = selectedQsos();
    exportText(SearchExports::adifText(sel.isEmpty() ? m_qsoModel->qsos() : sel), QStringLiteral("ADIF (*.adi *.adif)"));
}

void WinSearch_Controller::menuLogExportAdx()
{
    const auto sel = selectedQsos();
    exportText(SearchExports::adxText(sel.isEmpty() ? m_qsoModel->qsos() : sel), QStringLiteral("ADX (*.adx)"));
}

// Marks the selected QSOs for another paper QSL, or as not to be sent, after asking the user.
// Anything but Yes leaves everything unchanged.
void WinSearch_Controller::qslMark(bool again)
{
    auto qsos = selectedQsos();
    if (qsos.isEmpty())
        return;
    QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("Change Paper QSL Status!"),
                    QMessageBox::Yes | QMessageBox::Cancel, this);
    box.setInformativeText(QStringLiteral("Do you really want to edit the selected QSO(s)?"));
    if (box.exec() != QMessageBox::Yes)
        return;
    QString error;
    if (!ResultActions::applyQslMark(*m_log, qsos,
                                     again ? ResultActions::QslMark::QslAgain : ResultActions::QslMark::DoNotSend,
                                     &error)) {
        // On failure the lists in memory are not patched, so the table keeps showing the earlier
        // values.
        QMessageBox::warning(this, QString(), QStringLiteral("Database Error:\n") + error);
        return;
    }
    patchByRowid(m_qsoModel->qsos(), qsos);
    // The next search reads m_allQsos and not the file, so patching the table alone would bring
    // the old marks back.
    patchByRowid(m_allQsos, qsos);
    m_qsoModel->refresh();
}

void WinSearch_Controller::menuQslResendPaper() { qslMark(true); }
void WinSearch_Controller::menuQslMarkDoNotSend() { qslMark(false); }

// Unlike qslMark this asks no question. The code goes on unchecked; the context menu offers 0 to
// 9.
void WinSearch_Controller::menuQsoColorCode(int code)
{
    auto qsos = selectedQsos();
    if (qsos.isEmpty())
        return;
    QString error;
    if (!ResultActions::applyColorCode(*m_log, qsos, code, &error)) {
        QMessageBox::warning(this, QString(), QStringLiteral("Database Error:\n") + error);
        return;
    }
    patchByRowid(m_qsoModel->qsos(), qsos);
    patchByRowid(m_allQsos, qsos);
    m_tableQsos->clearSelection();
    m_qsoModel->refresh();
    // Posted after both lists are patched, so an observer that looks at this window finds the new
    // values.
    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.post(notif::LogDataChanged);
    nc.post(notif::LogWinMainChanged);
}

// Maps all entities found, whatever is selected. Nothing happens while the result is empty or no
// showStations callback is set.
void WinSearch_Controller::menuQsoShowOnMap()
{
    if (m_dxccModel->entities().isEmpty())
        return;
    if (auto &f = SearchWindowServices::shared().showStations)
        f(ResultActions::mapPointsForEntities(m_dxccModel->entities(), *m_dx));
}

void WinSearch_Controller::menuQslLoadEqslImage()
{
    WindowParts::requestEqslImages(this, *m_log, selectedQsos());
}

void WinSearch_Controller::menuQsoSelectOqrs()
{
    WindowParts::selectOqrsRows(m_tableQsos, m_qsoModel);
}

void WinSearch_Controller::menuLogClearFields()
{
    // Clearing the entity table also clears the QSO table, but through selectionChanged, which
    // stays silent if no entity was selected. QSOs selected by hand therefore need the second
    // call.
    m_tableDxccs->clearSelection();
    m_tableQsos->clearSelection();
}

} // namespace tvk::qsoedit
