/*
 * Shows every DXCC entity with its worked/confirmed string, above a counter table and a small
 * summary. Data runs one way: the provider fills the full lists, the QSL choice picks one of them,
 * updateTable filters and sorts it into the shown rows, updateCounterTable counts those rows and
 * makeSummaryData condenses the counts. A step works on what the one before it left in the
 * members, so updateTable has to run before updateCounterTable. The classic list is read at once;
 * the eQSL and credit lists are read on a pool thread and handed over on the main thread, where
 * the members are changed.
 */
#include "common/ui/FixedPitchFont.h"
#include "awards/ui/WinDXCC_List_Controller.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "common/ui/LogbookInUse.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "awards/ui/AwardWindows.h"

namespace tvk::reference {

using logbook::DxccListEntry;

namespace {

// The two combo choices are stored as item indexes, so reordering or inserting items changes the
// meaning of values saved earlier.
const QString kShownKey = QStringLiteral("PopShownEntitiesIndex");
const QString kQslKey = QStringLiteral("PopQslStatusIndex");
const QString kHideKey = QStringLiteral("CheckHideNotWorked");

// Display and sorting both take their values from here, so a column sorts by what it shows. An
// unknown id gives an invalid QVariant, which shows as an empty cell.
QVariant entryValue(const DxccListEntry &e, const QString &id)
{
    if (id == u"dxcc")
        return e.prefix;
    if (id == u"cntry")
        return e.name;
    if (id == u"cnt")
        return e.cnt;
    if (id == u"adif")
        return e.adif;
    if (id == u"infoString")
        return e.infoString;
    return {};
}

} // namespace

WinDXCC_List_Controller::WinDXCC_List_Controller(DxccListProvider provider, QWidget *parent)
    : QWidget(parent, Qt::Window), m_provider(std::move(provider))
{
    setObjectName(QStringLiteral("WinDXCC_List_Controller"));
    setWindowTitle(tr("DXCC"));
    const QFont numbers = tvk::common::ui::fixedPitchFont();

    m_popShownEntities = new QComboBox(this);
    m_popShownEntities->addItems({tr("All Entities"), tr("Current Entities"), tr("Deleted Entities")});
    m_popQsl = new QComboBox(this);
    m_popQsl->addItems({tr("Paper or LoTW"), tr("Paper"), tr("LoTW"), tr("eQSL"), tr("DXCC Credits")});
    m_checkNonWorked = new QCheckBox(tr("Hide not worked"), this);
    m_progBackgroundUpdate = new QProgressBar(this);
    // Equal minimum and maximum turn the bar into a busy indicator, as the reading reports no
    // progress.
    m_progBackgroundUpdate->setRange(0, 0);
    m_progBackgroundUpdate->setMaximumWidth(80);

    m_listModel = new AwardTableModel({{"dxcc", tr("Prefix")},
                                       {"cntry", tr("Entity")},
                                       {"cnt", tr("Cont")},
                                       {"adif", tr("ADIF")},
                                       {"infoString", tr("160 80 60 40 30 20 17 15 12 10 6 2 70 Sat")}},
                                      this);
    // A header click just records the column and direction; updateTable does the sorting, so the
    // order survives later filter changes and reloads.
    m_listModel->setSort([this](const QString &id, bool asc) {
        m_sortKey = id;
        m_sortAscending = asc;
        updateTable();
    });
    m_tableList = new QTableView(this);
    m_tableList->setModel(m_listModel);
    // setSortingEnabled sorts at once by the column the indicator stands on. Section -1 is set
    // first so that no column is picked and the list opens in the order the filter returns.
    m_tableList->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_tableList->setSortingEnabled(true);
    m_tableList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are lower than the style's smallest row unless it is lowered too.
    m_tableList->verticalHeader()->setMinimumSectionSize(10);
    m_tableList->verticalHeader()->setDefaultSectionSize(17);
    m_tableList->verticalHeader()->hide();

    // Apart from "vorne", the label column, a column id is the position of the figure in a counter
    // row: "0" is the sum column titled All, "1" is 160 and "14" is Sat. The cell function turns
    // the id back into that index.
    QList<AwardTableModel::Column> counterColumns = {{"vorne", QString()}, {"0", tr("All")}};
    const char *groups[] = {"160", "80", "60", "40", "30", "20", "17", "15", "12", "10", "6", "2", "70cm", "Sat"};
    for (int g = 0; g < 14; ++g)
        counterColumns.append({QString::number(g + 1), QString::fromLatin1(groups[g])});
    m_counterModel = new AwardTableModel(counterColumns, this);
    m_tableCounter = new QTableView(this);
    m_tableCounter->setModel(m_counterModel);
    m_tableCounter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableCounter->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableCounter->verticalHeader()->hide();
    // Fixed keeps the user from dragging row heights; setRowHeight in updateCounterTable still
    // works.
    m_tableCounter->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tableCounter->verticalHeader()->setMinimumSectionSize(10);

    auto *summary = new QGridLayout;
    const char *sets[] = {"5 Band", "6 Band", "9 Band", "10 Band", "WARC", "Band-Mode"};
    summary->addWidget(new QLabel(tr("Worked"), this), 1, 0);
    summary->addWidget(new QLabel(tr("Confirmed"), this), 2, 0);
    // Column i here and entry i of the arrays in makeSummaryData must mean the same set, for
    // example 4 is WARC in both.
    for (int i = 0; i < 6; ++i) {
        summary->addWidget(new QLabel(tr(sets[i]), this), 0, i + 1);
        m_wkdLabels[size_t(i)] = new QLabel(QStringLiteral("0"), this);
        m_cfdLabels[size_t(i)] = new QLabel(QStringLiteral("0"), this);
        m_wkdLabels[size_t(i)]->setFont(numbers);
        m_cfdLabels[size_t(i)]->setFont(numbers);
        summary->addWidget(m_wkdLabels[size_t(i)], 1, i + 1);
        summary->addWidget(m_cfdLabels[size_t(i)], 2, i + 1);
    }

    auto *top = new QHBoxLayout;
    top->addWidget(m_popShownEntities);
    top->addWidget(m_popQsl);
    top->addWidget(m_checkNonWorked);
    top->addStretch();
    top->addWidget(m_progBackgroundUpdate);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tableList, 3);
    layout->addWidget(m_tableCounter, 2);
    layout->addLayout(summary);
    resize(1000, 800);

    // The eQSL and credit lists come later; their items wait for them.
    setQslItemEnabled(3, false);
    setQslItemEnabled(4, false);
    auto &defaults = platform::UserDefaults::standard();
    // A stored index outside the three items is pulled back into range, so 7 becomes 2. A missing
    // key reads as 0, the first item.
    m_popShownEntities->setCurrentIndex(int(std::clamp<qint64>(defaults.integerForKey(kShownKey), 0, 2)));
    // The limit is 2 although the box has five items: items 3 and 4 have no list yet when the
    // window opens.
    m_popQsl->setCurrentIndex(int(std::clamp<qint64>(defaults.integerForKey(kQslKey), 0, 2)));
    m_checkNonWorked->setChecked(defaults.boolForKey(kHideKey));

    // QComboBox::activated reports user choices and not setCurrentIndex, so code that changes an
    // index has to call the handler itself. QCheckBox::toggled does fire on setChecked, which is
    // why the connections come after the saved settings are restored.
    connect(m_popShownEntities, &QComboBox::activated, this, [this] { popShownEntitiesChanged(); });
    connect(m_popQsl, &QComboBox::activated, this, [this] { popQslChanged(); });
    connect(m_checkNonWorked, &QCheckBox::toggled, this, [this] { checkHideNotWorked(); });

    // This call runs on the calling thread, so the window opens with the classic list filled in.
    // Without a provider the lists stay empty.
    if (m_provider)
        m_allClassicCountries = m_provider(DxccListKind::Classic);
    m_allCountries = m_allClassicCountries;
    updateTable();
    updateCounterTable();
    loadOtherData();

    // The lists of the logbook in use: again after a switch of logbooks and
    // after changes of the synced logbook as a whole.
    common::ui::followLogbookInUse(this, [this] { reloadLists(); });
}

// The QSL choice of the user is kept through a reload. With eQSL selected, the table goes empty
// here and is filled again by popQslChanged once the new eQSL list arrives.
void WinDXCC_List_Controller::reloadLists()
{
    if (m_provider)
        m_allClassicCountries = m_provider(DxccListKind::Classic);
    // The eQSL and credit lists of the logbook left behind are no answer for
    // this one: until its own arrive, their items wait and nothing of the old
    // lists is shown.
    m_allEqslCountries.clear();
    m_allCreditedCountries.clear();
    m_loadedOther = false;
    setQslItemEnabled(3, false);
    setQslItemEnabled(4, false);
    const int q = m_popQsl->currentIndex();
    m_allCountries = q == 3 ? m_allEqslCountries : q == 4 ? m_allCreditedCountries : m_allClassicCountries;
    updateTable();
    updateCounterTable();
    // The eQSL and credit lists, the one shown among them, when they arrive.
    loadOtherData();
}

// The default model of a QComboBox is a QStandardItemModel, whose items can be disabled one by
// one. With another model or an index out of range nothing happens. A disabled item can't be
// picked by the user but can still be the current one, as after a reload.
void WinDXCC_List_Controller::setQslItemEnabled(int index, bool on)
{
    if (auto *model = qobject_cast<QStandardItemModel *>(m_popQsl->model()))
        if (QStandardItem *item = model->item(index))
            item->setEnabled(on);
}

void WinDXCC_List_Controller::loadOtherData()
{
    m_progBackgroundUpdate->show();
    // The pool task works on its own copy of the provider and leaves the window alone. The
    // QPointer is tested on the main thread, where the widget is destroyed, so a window gone in
    // the meantime is noticed before its members are used.
    QPointer<WinDXCC_List_Controller> self(this);
    // A reading started for an earlier logbook may finish after this one;
    // only the latest reading's lists are kept.
    const quint64 generation = ++m_loadGeneration;
    // Example: the first reading gets generation 1 and a logbook switch starts generation 2. If
    // reading 1 finishes late, both of its results are dropped because 1 is no longer the current
    // number. The provider has to be callable off the main thread.
    QThreadPool::globalInstance()->start([self, provider = m_provider, generation] {
        auto eqsl = provider ? provider(DxccListKind::Eqsl) : QVector<DxccListEntry>();
        // Each list is handed over as soon as it is read, so eQSL can be chosen while the credits
        // are still being read.
        platform::runOnMain([self, eqsl, generation] {
            if (!self || self->m_loadGeneration != generation)
                return;
            self->m_allEqslCountries = eqsl;
            self->setQslItemEnabled(3, true);
            if (self->m_popQsl->currentIndex() == 3)
                self->popQslChanged();
        });
        auto credited = provider ? provider(DxccListKind::Credited) : QVector<DxccListEntry>();
        platform::runOnMain([self, credited, generation] {
            if (!self || self->m_loadGeneration != generation)
                return;
            self->m_allCreditedCountries = credited;
            self->setQslItemEnabled(4, true);
            if (self->m_popQsl->currentIndex() == 4)
                self->popQslChanged();
            // The credits come last, so both lists are in place here. An outdated reading returns
            // earlier and leaves the bar showing for the newer one.
            self->m_progBackgroundUpdate->hide();
            self->m_loadedOther = true;
        });
    });
}

// The table goes first because the counter uses the filtered rows and the entity total that
// updateTable sets.
void WinDXCC_List_Controller::popShownEntitiesChanged()
{
    updateTable();
    updateCounterTable();
    platform::UserDefaults::standard().setInteger(kShownKey, m_popShownEntities->currentIndex());
}

void WinDXCC_List_Controller::popQslChanged()
{
    const int q = m_popQsl->currentIndex();
    m_allCountries = q == 3 ? m_allEqslCountries : q == 4 ? m_allCreditedCountries : m_allClassicCountries;
    updateTable();
    updateCounterTable();
    // Choices 3 and 4 are not saved, so after LoTW and then eQSL the next window opens with LoTW.
    if (q < 3)
        platform::UserDefaults::standard().setInteger(kQslKey, q);
}

void WinDXCC_List_Controller::checkHideNotWorked()
{
    updateTable();
    platform::UserDefaults::standard().setBool(kHideKey, m_checkNonWorked->isChecked());
}

void WinDXCC_List_Controller::updateTable()
{
    // Starts again from the full list on each call, so loosening a filter brings rows back. The
    // last argument receives the entity number that updateCounterTable puts in its title.
    m_tableCountries = logbook::filterDxccEntities(m_allCountries, m_popShownEntities->currentIndex(),
                                                   m_checkNonWorked->isChecked(), &m_totalEntities);
    if (!m_sortKey.isEmpty()) {
        const QString id = m_sortKey;
        const bool asc = m_sortAscending;
        // Rows with equal values keep the order of the filtered list, not that of an earlier sort,
        // since the list was just rebuilt.
        std::stable_sort(m_tableCountries.begin(), m_tableCountries.end(),
                         [&](const DxccListEntry &a, const DxccListEntry &b) {
                             const QVariant x = entryValue(a, id), y = entryValue(b, id);
                             // ADIF numbers compare as numbers, so 9 comes before 10; as text it
                             // would come after.
                             const bool less = id == u"adif" ? x.toLongLong() < y.toLongLong()
                                                             : x.toString().localeAwareCompare(y.toString()) < 0;
                             // Descending order swaps the operands instead of negating less. The
                             // negation would be true for equal values, which breaks the strict
                             // ordering std::stable_sort requires.
                             const bool more = id == u"adif" ? y.toLongLong() < x.toLongLong()
                                                             : y.toString().localeAwareCompare(x.toString()) < 0;
                             return asc ? less : more;
                         });
    }
    const QFont numbers = tvk::common::ui::fixedPitchFont();
    const QColor purple(0xAF, 0x52, 0xDE);
    // The cells read m_tableCountries when the view asks for them, not a copy. Whoever changes
    // that list must call setSource again with the new size, or row numbers and entries no longer
    // match.
    m_listModel->setSource(int(m_tableCountries.size()), [this, numbers, purple](int r, const QString &id, int role) -> QVariant {
        const DxccListEntry &e = m_tableCountries[r];
        switch (role) {
        case Qt::DisplayRole:
            return entryValue(e, id);
        case Qt::FontRole:
            return numbers;  // the info string lines up only in a fixed font
        case Qt::ForegroundRole:
            return e.deleted ? QVariant(purple) : QVariant();
        default:
            return {};
        }
    });
    // Entity names and the band summary are read whole, not cut off.
    m_tableList->resizeColumnsToContents();
}

// Counts the rows in m_tableCountries, so the entity filter affects the figures as well as the
// list.
void WinDXCC_List_Controller::updateCounterTable()
{
    QStringList infos;
    for (const DxccListEntry &e : m_tableCountries)
        infos.append(e.infoString);
    m_counter = logbook::getNumbersOfDXCCs(infos, m_popQsl->currentIndex());
    const QFont numbers = tvk::common::ui::fixedPitchFont();
    m_counterModel->setSource(11, [this, numbers](int r, const QString &id, int role) -> QVariant {
        // Eleven rows: pairs at 0-1, 3-4 and 6-7, each followed by a spacer at 2, 5 and 8, then 9
        // and 10. The same spacer rows are named again where the heights are set.
        const bool spacer = r == 2 || r == 5 || r == 8;
        switch (role) {
        case Qt::DisplayRole:
            if (spacer)
                return QString();
            if (id == u"vorne")
                return logbook::dxccCounterLabel(r);
            // "vorne" is handled above, so the id is a number here; "14" reads the fifteenth
            // figure of the row.
            return m_counter.rows[size_t(r)][size_t(id.toInt())];
        case Qt::FontRole:
            return id == u"vorne" ? QVariant() : QVariant(numbers);
        case Qt::ForegroundRole:
            if (r == 9)
                return QColor(Qt::blue);
            if (r == 10)
                return QColor(Qt::red);
            if (r == 0 || r == 3 || r == 6)
                return palette().color(QPalette::PlaceholderText);
            return {};
        case Qt::BackgroundRole:
            // Of the two alternating row colours, the spacers take the
            // first (the plain base), the counting rows the second.
            return palette().color(spacer ? QPalette::Base : QPalette::AlternateBase);
        default:
            return {};
        }
    });
    // Heights can be set only on rows the view already has, so this follows setSource.
    for (int r = 0; r < 11; ++r)
        m_tableCounter->setRowHeight(r, r == 2 || r == 5 || r == 8 ? 10 : 17);
    // Column "vorne" carries the number of entities the entity filter passed.
    m_counterModel->setColumnTitle(0, tr("%1 Entities").arg(m_totalEntities));
    makeSummaryData();
}

void WinDXCC_List_Controller::makeSummaryData()
{
    const logbook::DxccSummary s = logbook::makeSummaryData(m_counter);
    // Both arrays follow the label order of the constructor: 5, 6, 9 and 10 bands, WARC,
    // band-mode.
    const qint64 wkd[] = {s.wkd5, s.wkd6, s.wkd9, s.wkd10, s.wkdWarc, s.wkd26};
    const qint64 cfd[] = {s.cfd5, s.cfd6, s.cfd9, s.cfd10, s.cfdWarc, s.cfd26};
    for (size_t i = 0; i < 6; ++i) {
        m_wkdLabels[i]->setText(QString::number(wkd[i]));
        m_cfdLabels[i]->setText(QString::number(cfd[i]));
    }
}

void WinDXCC_List_Controller::closeEvent(QCloseEvent *e)
{
    // An observer must not delete the window on the spot, because the base handler still runs on
    // it after the post; deleteLater is the way to drop it.
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    QWidget::closeEvent(e);
}

void WinDXCC_List_Controller::keyPressEvent(QKeyEvent *e)
{
    // Escape is used up here and does not reach the base class. Keys that a focused child accepts
    // itself don't arrive here.
    if (e->key() == Qt::Key_Escape) {
        platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions, QVariant());
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace tvk::reference
