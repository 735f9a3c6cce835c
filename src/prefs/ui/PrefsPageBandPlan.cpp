// The band plan with the used modes, the satellite list and the own-call
// exceptions.
#include <optional>
#include <utility>

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/BandPlanDefaults.h"
#include "logbook/DateTVK.h"
#include "platform/UserDefaults.h"
#include "prefs/PrefsValidation.h"
#include "prefs/ui/WinPrefs_Controller.h"

namespace tvk::prefs {

namespace {

// The position in the list is the table column, so the order must match the header labels and the
// cells set in reloadSatellites(). The names are the field names the working set is given for
// edits and sorting.
const QStringList kSatelliteColumns = {QStringLiteral("shortName"), QStringLiteral("longName"),
                                       QStringLiteral("useSatellite")};
// Same rule as for the satellites. The two names ending in Date also steer the edit handler, which
// parses those columns as dates.
const QStringList kExceptionColumns = {QStringLiteral("callsign"), QStringLiteral("prefix"),
                                       QStringLiteral("startDate"), QStringLiteral("endDate")};

// Name of a dynamic property on the table. It is needed because a header reports a sort section
// and order even when nobody has clicked it.
constexpr const char *kSortedByUser = "tvkSortedByUser";

// The table does not sort itself. The callback sorts the list in the working set and fills the
// table again, so a row number stays the index into that list, which the edit and delete handlers
// depend on.
void connectSortHeader(QTableWidget *table, std::function<void(int column, bool ascending)> sort)
{
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->horizontalHeader()->setSectionsClickable(true);
    QObject::connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, table,
                     [table, sort](int column, Qt::SortOrder order) {
                         // From now on chosenSort() returns the header's state instead of nothing.
                         table->setProperty(kSortedByUser, true);
                         sort(column, order == Qt::AscendingOrder);
                     });
}

// The order the operator chose by a column header, none before the first click.
std::optional<std::pair<int, bool>> chosenSort(const QTableWidget *table)
{
    if (!table->property(kSortedByUser).toBool())
        return std::nullopt;
    const QHeaderView *h = table->horizontalHeader();
    return std::make_pair(h->sortIndicatorSection(), h->sortIndicatorOrder() == Qt::AscendingOrder);
}

} // namespace

// Creates the fields and the mode tree without contents; loadBandPlan() fills them. The tag of a
// frequency field is both its key in qrgFields and the index of its value in the working set.
QWidget *WinPrefs_Controller::buildBandPlanPage()
{
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    viewTabQRG = new QGroupBox(tr("Band plan (kHz)"), page);
    viewTabQRG->setObjectName(QStringLiteral("viewTabQRG"));
    auto *g = new QGridLayout(viewTabQRG);
    const QStringList heads = {tr("Lower edge"), tr("End of CW"), tr("Data / phone"), tr("Upper edge")};
    for (int c = 0; c < 4; ++c)
        g->addWidget(new QLabel(heads[c], viewTabQRG), 0, c + 1);
    const QStringList bands = {QStringLiteral("160 m"), QStringLiteral("80 m"), QStringLiteral("40 m"),
                               QStringLiteral("30 m"),  QStringLiteral("20 m"), QStringLiteral("17 m"),
                               QStringLiteral("15 m"),  QStringLiteral("12 m"), QStringLiteral("10 m"),
                               QStringLiteral("6 m"),   QStringLiteral("2 m"),  QStringLiteral("70 cm")};
    // Each field passes its own tag with the edited text to endEditQrg(), so one handler serves
    // the whole grid.
    auto makeField = [this](int tag) {
        QLineEdit *f = lineEdit(QStringLiteral("qrg_%1").arg(tag),
                                [this, tag](const QString &t) { return m_ws->endEditQrg(tag, t); });
        f->setProperty("tag", tag);
        f->setAlignment(Qt::AlignRight);
        f->setMaximumWidth(110);
        qrgFields.insert(tag, f);
        return f;
    };
    for (int row = 0; row < 12; ++row) {
        g->addWidget(new QLabel(bands[row], viewTabQRG), row + 1, 0);
        // Four tags per band, counted from 1: 160 m has 1 to 4, 20 m in row 4 has 17 to 20, and 70
        // cm in row 11 has 45 to 48. Reordering the bands would move the fields to other stored
        // values.
        for (int c = 0; c < 4; ++c)
            g->addWidget(makeField(4 * row + c + 1), row + 1, c + 1);
    }
    // 60 m has just a lower and an upper edge, so its tags 49 and 50 follow the regular grid and
    // sit in columns 1 and 4. The two middle columns stay empty.
    g->addWidget(new QLabel(QStringLiteral("60 m"), viewTabQRG), 13, 0);
    g->addWidget(makeField(49), 13, 1);
    g->addWidget(makeField(50), 13, 4);
    labelBandPlanSource = new QLabel(viewTabQRG);
    labelBandPlanSource->setObjectName(QStringLiteral("labelBandPlanSource"));
    labelBandPlanSource->setWordWrap(true);
    g->addWidget(labelBandPlanSource, 14, 0, 1, 5);
    g->setRowStretch(15, 1);
    h->addWidget(viewTabQRG);

    auto *modes = new QGroupBox(tr("Modes offered"), page);
    auto *mv = new QVBoxLayout(modes);
    outlineModes = new QTreeWidget(modes);
    outlineModes->setObjectName(QStringLiteral("outlineModes"));
    outlineModes->setHeaderLabels({tr("Mode")});
    mv->addWidget(outlineModes);
    connect(outlineModes, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        // itemChanged is also sent when code sets a text or a check mark, so filling the tree must
        // not count as a choice by the operator.
        if (m_loading)
            return;
        // Modes and submodes are both stored under their text, so equal texts in the tree share
        // one setting.
        m_ws->setModeSelected(item->text(0), item->checkState(0) == Qt::Checked ? 1 : 0);
    });
    h->addWidget(modes, 1);
    return page;
}

// Rows are shown in the order of the working set's list, and edits, deletions and sorting go to
// that list first. Structural changes are followed by a reload, while an edited cell already shows
// its new value.
QWidget *WinPrefs_Controller::buildSatellitePage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    tableSatellites = new QTableWidget(0, 3, page);
    tableSatellites->setObjectName(QStringLiteral("tableSatellites"));
    tableSatellites->setHorizontalHeaderLabels({tr("Short name"), tr("Full name"), tr("In use")});
    tableSatellites->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tableSatellites->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(tableSatellites);
    buttonDeleteSatellite = tableButtons(tableSatellites, v, [this] { buttonAddSatellitePushed(); }, [this] {
        m_ws->deleteSatellites(selectedRows(tableSatellites));
        reloadSatellites();
    });
    connect(tableSatellites, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // reloadSatellites() creates items, which also sends itemChanged. Without this check it
        // would write the list back into itself.
        if (m_loading)
            return;
        const QString column = kSatelliteColumns.value(item->column());
        // The last column carries its value in the check mark and has no text, so it is passed as
        // a bool, the other two as text.
        const QVariant value = column == QLatin1String("useSatellite") ? QVariant(item->checkState() == Qt::Checked)
                                                                       : QVariant(item->text());
        m_ws->setSatelliteField(item->row(), column, value);
    });
    connectSortHeader(tableSatellites, [this](int column, bool ascending) {
        m_ws->sortSatellites(kSatelliteColumns.value(column), ascending);
        reloadSatellites();
    });
    return page;
}

void WinPrefs_Controller::buttonAddSatellitePushed()
{
    // The first selected row is passed as the position, or -1 without a selection. The working set
    // answers with the row where the new entry ended up.
    const QList<int> rows = selectedRows(tableSatellites);
    const int row = m_ws->addSatellite(rows.isEmpty() ? -1 : rows.first());
    // The new row exists in the table just after this reload, so the cell can be selected and
    // opened for editing no earlier.
    reloadSatellites();
    tableSatellites->setCurrentCell(row, 0);
    tableSatellites->editItem(tableSatellites->item(row, 0));
}

void WinPrefs_Controller::reloadSatellites()
{
    // The old value is kept and put back at the end instead of writing false. When a larger load
    // calls this method, its guard then stays up after the return.
    const bool loading = m_loading;
    m_loading = true;
    const auto &list = m_ws->satellites();
    tableSatellites->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        // setItem hands the item to the table, which deletes the one it replaces. Pointers to
        // items from before a reload are no longer valid.
        tableSatellites->setItem(r, 0, new QTableWidgetItem(list[r].shortName));
        tableSatellites->setItem(r, 1, new QTableWidgetItem(list[r].longName));
        auto *use = new QTableWidgetItem;
        // The editable flag is left out, so a double click on this cell opens no text editor and
        // the check box is the way to change it.
        use->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        use->setCheckState(list[r].useSatellite ? Qt::Checked : Qt::Unchecked);
        tableSatellites->setItem(r, 2, use);
    }
    m_loading = loading;
}

// The entry row on top adds exceptions through buttonDxccAddPushed(), and the table below edits
// existing ones in place. The country list and the table stay empty until loadBandPlan() runs.
QWidget *WinPrefs_Controller::buildExceptionPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *entry = new QHBoxLayout;
    textDxccCallsign = lineEdit(QStringLiteral("textDxccCallsign"));
    textDxccCallsign->setPlaceholderText(tr("Callsign"));
    popDxccDxcc = new QComboBox(page);
    popDxccDxcc->setObjectName(QStringLiteral("popDxccDxcc"));
    datePickerDxccStart = new QDateEdit(QDate::currentDate(), page);
    datePickerDxccEnd = new QDateEdit(QDate::currentDate(), page);
    for (QDateEdit *d : {datePickerDxccStart, datePickerDxccEnd}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        d->setAlignment(Qt::AlignRight);
    }
    auto *add = new QPushButton(tr("Add"), page);
    entry->addWidget(textDxccCallsign);
    entry->addWidget(popDxccDxcc);
    entry->addWidget(new QLabel(tr("from"), page));
    entry->addWidget(datePickerDxccStart);
    entry->addWidget(new QLabel(tr("to"), page));
    entry->addWidget(datePickerDxccEnd);
    entry->addWidget(add);
    v->addLayout(entry);
    connect(add, &QPushButton::clicked, this, &WinPrefs_Controller::buttonDxccAddPushed);

    tableCallsignException = new QTableWidget(0, 4, page);
    tableCallsignException->setObjectName(QStringLiteral("tableCallsignException"));
    tableCallsignException->setHorizontalHeaderLabels({tr("Callsign"), tr("DXCC"), tr("From"), tr("To")});
    tableCallsignException->horizontalHeader()->setStretchLastSection(true);
    tableCallsignException->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(tableCallsignException);
    auto *b = new QHBoxLayout;
    buttonDxccDelete = new QPushButton(tr("Delete"), page);
    buttonDxccExport = new QPushButton(tr("Export…"), page);
    auto *import = new QPushButton(tr("Import…"), page);
    // Both act on selected rows, so they stay disabled until the selection handler below finds
    // one.
    buttonDxccDelete->setEnabled(false);
    buttonDxccExport->setEnabled(false);
    checkForInvalidOps = new QCheckBox(tr("Mark operations that do not count for DXCC"), page);
    b->addWidget(buttonDxccDelete);
    b->addWidget(buttonDxccExport);
    b->addWidget(import);
    b->addStretch();
    b->addWidget(checkForInvalidOps);
    v->addLayout(b);
    connect(tableCallsignException, &QTableWidget::itemSelectionChanged, this, [this] {
        const bool any = !selectedRows(tableCallsignException).isEmpty();
        buttonDxccDelete->setEnabled(any);
        buttonDxccExport->setEnabled(any);
    });
    connect(buttonDxccDelete, &QPushButton::clicked, this, [this] {
        m_ws->deleteExceptions(selectedRows(tableCallsignException));
        reloadExceptions();
    });
    connect(tableCallsignException, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_loading)
            return;
        const QString column = kExceptionColumns.value(item->column());
        // A date becomes midnight UTC of that day. Text that is no real date, such as 30 February,
        // gives an invalid value.
        const QVariant value = column.endsWith(QLatin1String("Date"))
                                   ? QVariant(QDateTime(QDate::fromString(item->text(), QStringLiteral("yyyy-MM-dd")),
                                                        QTime(0, 0), Qt::UTC))
                                   : QVariant(item->text());
        QString reason;
        // An unreadable date is turned away here and does not reach the working set. In the other
        // cases the working set judges the value, and an empty reason means that it was taken.
        if (column.endsWith(QLatin1String("Date")) && !value.toDateTime().isValid())
            reason = expectedValueText(FieldKind::Date);
        else
            reason = m_ws->setExceptionField(item->row(), column, value);
        // The message reads the text from the item, so it has to come before the reload, which
        // replaces the items.
        if (!reason.isEmpty())
            alert({tr("The value \"%1\" cannot be taken.").arg(item->text()), reason});
        // Runs after success and failure alike. After a refusal it puts the stored value back into
        // the cell.
        reloadExceptions();
    });
    connectSortHeader(tableCallsignException, [this](int column, bool ascending) {
        m_ws->sortExceptions(kExceptionColumns.value(column), ascending);
        reloadExceptions();
    });
    connect(buttonDxccExport, &QPushButton::clicked, this, [this] {
        auto &s = PrefsWindowServices::shared();
        // Without a file chooser the list is empty, which ends the export just as a cancelled
        // dialog does.
        const QStringList files = s.chooseFiles ? s.chooseFiles(this, FileChoice::ExportFile, tr("Export exceptions"),
                                                                QDir::homePath())
                                                : QStringList();
        if (files.isEmpty())
            return;
        if (auto failure = m_ws->exportExceptions(selectedRows(tableCallsignException), files.first()))
            alert(*failure);
    });
    connect(import, &QPushButton::clicked, this, [this] {
        auto &s = PrefsWindowServices::shared();
        const QStringList files = s.chooseFiles ? s.chooseFiles(this, FileChoice::ImportFile, tr("Import exceptions"),
                                                                QDir::homePath())
                                                : QStringList();
        if (files.isEmpty())
            return;
        // A failed import shows its message and skips the sorting. After a successful one the
        // order chosen by a column header is applied again, because the imported entries need not
        // fit into it. Before the first click on a header the list keeps the order the import gave
        // it.
        if (auto failure = m_ws->importExceptions(files.first()))
            alert(*failure);
        else if (const auto sort = chosenSort(tableCallsignException))
            m_ws->sortExceptions(kExceptionColumns.value(sort->first), sort->second);
        reloadExceptions();
    });
    // toggled is also sent when loadBandPlan() sets the box, hence the check of m_loading.
    connect(checkForInvalidOps, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_ws->setCheckForInvalidOperations(on);
    });
    return page;
}

void WinPrefs_Controller::buttonDxccAddPushed()
{
    const QString reason = m_ws->addException(textDxccCallsign->text(), datePickerDxccStart->date(),
                                              datePickerDxccEnd->date(), popDxccDxcc->currentText());
    // On a refusal the entry fields keep their contents, so the operator can correct them and
    // press Add again.
    if (!reason.isEmpty()) {
        alert({tr("Error:"), reason});
        return;
    }
    reloadExceptions();
    // The dates and the country stay as they are, which helps when several calls share them.
    textDxccCallsign->clear();
}

// Guards against its own itemChanged signals and restores the previous guard, as
// reloadSatellites() does.
void WinPrefs_Controller::reloadExceptions()
{
    const bool loading = m_loading;
    m_loading = true;
    const auto &list = m_ws->callsignExceptionArray;
    tableCallsignException->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        tableCallsignException->setItem(r, 0, new QTableWidgetItem(list[r].callsign));
        tableCallsignException->setItem(r, 1, new QTableWidgetItem(list[r].prefix));
        // The edit handler parses the cell text as yyyy-MM-dd, so the text shown here must have
        // that form.
        tableCallsignException->setItem(r, 2, new QTableWidgetItem(logbook::sqlDate(list[r].startDate)));
        tableCallsignException->setItem(r, 3, new QTableWidgetItem(logbook::sqlDate(list[r].endDate)));
    }
    m_loading = loading;
}

// Shows the working set's values on the band plan, satellite and exception pages, so the three
// pages must have been built before. It does not raise m_loading itself: the caller has to, or
// setting the check marks would write the values back as if the operator had changed them.
void WinPrefs_Controller::loadBandPlan()
{
    auto &ws = *m_ws;
    // A value of 0 means that no frequency is set and shows as an empty field, not as the digit 0.
    for (auto it = qrgFields.begin(); it != qrgFields.end(); ++it)
        it.value()->setText(ws.qrgs[it.key()] ? QString::number(ws.qrgs[it.key()]) : QString());
    // Which plan the fields show: the user's own, or the shipped one.
    const qint64 region = ws.defaults().integerForKey(common::kBandPlanRegionKey);
    // An own plan takes precedence over the region. For the shipped plan, regions 1 to 3 are named
    // in the text, and any other stored number, such as 0, gets the text for Region 1.
    if (common::userHasOwnBandPlan(ws.defaults()))
        labelBandPlanSource->setText(tr("Your own band plan."));
    else if (region >= 1 && region <= 3)
        labelBandPlanSource->setText(tr("The shipped plan: the band edges of all three IARU regions, the segments "
                                        "of Region %1 (your own call). Changing a number makes it your own plan.")
                                         .arg(region));
    else
        labelBandPlanSource->setText(tr("The shipped plan: the band edges of all three IARU regions, the segments "
                                        "of Region 1. Changing a number makes it your own plan."));
    outlineModes->clear();
    for (const QStringList &line : ws.opModesWithSubmodes) {
        auto check = [&](QTreeWidgetItem *item, const QString &text) {
            item->setText(0, text);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A mode without an entry gives an invalid value, which converts to 0 and leaves the
            // box unchecked.
            item->setCheckState(0, ws.modesSelected.value(text).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
        };
        // The first text of a line is the mode, the rest are its submodes. A line of SSB, USB and
        // LSB makes one top entry with two children. Creating an item with its parent also adds it
        // to the tree, so no separate insert follows.
        auto *mode = new QTreeWidgetItem(outlineModes);
        check(mode, line.value(0));
        for (int i = 1; i < line.size(); ++i)
            check(new QTreeWidgetItem(mode), line[i]);
    }
    reloadSatellites();
    popDxccDxcc->clear();
    for (const reference::CountryClass &c : ws.dxccChoices) {
        popDxccDxcc->addItem(c.dxcc);
        // Deleted countries remain selectable but stand out in dark magenta. The colour goes to
        // the last entry, the one just added.
        if (c.deleted)
            popDxccDxcc->setItemData(popDxccDxcc->count() - 1, QColor(Qt::magenta).darker(), Qt::ForegroundRole);
    }
    reloadExceptions();
    checkForInvalidOps->setChecked(ws.defaults().integerForKey(QStringLiteral("CheckForInvalidOperations")) != 0);
}

} // namespace tvk::prefs
