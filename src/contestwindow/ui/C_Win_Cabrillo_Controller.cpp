/*
 * Shows the Cabrillo export dialog and turns its fields, header pop-ups, off-times and QSO filter
 * into one log file. The opener hands over the contest module, locator, call and QSOs first and
 * then calls windowDidLoad, which fills the controls from them and from the stored form values.
 * From then on the controls hold the header, and headerFromForm reads them afresh both for the
 * hint about omitted lines and for saving. Off-times live in two parallel lists, m_offTimes and
 * m_durations, which the table mirrors. Saving stores the form, checks the entry, joins header and
 * QSO lines and writes the text.
 */
#include "contestwindow/ui/C_Win_Cabrillo_Controller.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "contest/engine/CabrilloWriter.h"
#include "contest/framework/Contests.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

using engine::CabHeader;

namespace {

// The order in which the header pop-ups are filled and shown.
constexpr std::array<std::pair<CabHeader, const char *>, engine::kCabHeaderCount> kCabrilloPopOrder{{
    {CabHeader::Contest, "Contest:"},
    {CabHeader::Category, "Category:"},
    {CabHeader::Assisted, "Assisted:"},
    {CabHeader::Band, "Band:"},
    {CabHeader::Mode, "Mode:"},
    {CabHeader::Operator, "Operator:"},
    {CabHeader::Power, "Power:"},
    {CabHeader::Time, "Time:"},
    {CabHeader::Transmitter, "Transmitter:"},
    {CabHeader::Overlay, "Overlay:"},
    {CabHeader::Certificate, "Certificate:"},
    {CabHeader::Station, "Station:"},
    {CabHeader::Location, "Location:"},
}};

// Returns the latest time instead when latest is true, so one pass serves both ends of the log.
// QSOs without a valid time are passed over, and an empty list or one without valid times gives an
// invalid QDateTime, which the caller must test. For 12:05, 12:01 and 12:30 it gives 12:01 with
// false and 12:30 with true.
QDateTime earliestCabrilloQso(const C_QsoList &qsos, bool latest)
{
    QDateTime found;
    for (const C_QsoClass &q : qsos)
        if (q.dateTime.isValid() && (!found.isValid() || (latest ? q.dateTime > found : q.dateTime < found)))
            found = q.dateTime;
    return found;
}

} // namespace

// Keeps a reference to defaults, which must therefore outlive the dialog. The controls exist after
// this, but the header lists and stored texts come only with windowDidLoad.
C_Win_Cabrillo_Controller::C_Win_Cabrillo_Controller(platform::UserDefaults &defaults, QWidget *parent)
    : QDialog(parent), m_defaults(defaults)
{
    setObjectName(QStringLiteral("C_Win_Cabrillo_Controller"));
    setWindowTitle(tr("Cabrillo Export"));
    buildWindow();
    buildOffTimesSheet();
}

C_Win_Cabrillo_Controller::~C_Win_Cabrillo_Controller() = default;

// Creates the main form. The header pop-ups stay empty here, so their change signal cannot reach
// headerFromForm before the text fields further down exist.
void C_Win_Cabrillo_Controller::buildWindow()
{
    auto *outer = new QHBoxLayout(this);
    auto *left = new QFormLayout;
    for (const auto &[which, title] : kCabrilloPopOrder) {
        auto *pop = new QComboBox(this);
        pop->setMinimumWidth(220);
        // Stored by enum value, not by row, so that headerPops lines up with the choices and
        // categories arrays whatever order the form shows.
        headerPops[size_t(which)] = pop;
        left->addRow(tr(title), pop);
    }
    const auto field = [this](const char *name) {
        auto *f = new QLineEdit(this);
        f->setObjectName(QLatin1String(name));
        return f;
    };
    textScore = field("textScore");
    left->addRow(tr("Claimed score:"), textScore);
    labelLeftOut = new QLabel(this);
    labelLeftOut->setObjectName(QStringLiteral("labelLeftOut"));
    labelLeftOut->setWordWrap(true);
    labelLeftOut->setMaximumWidth(320);
    {
        QPalette p = labelLeftOut->palette();
        p.setColor(QPalette::WindowText, QColor(0xB0, 0x40, 0x00));
        labelLeftOut->setPalette(p);
    }
    labelLeftOut->hide();
    left->addRow(labelLeftOut);
    // currentIndexChanged also fires when code changes the index, so filling the lists in
    // windowDidLoad refreshes the hint as well.
    for (QComboBox *pop : headerPops)
        connect(pop, &QComboBox::currentIndexChanged, this, &C_Win_Cabrillo_Controller::showLinesLeftOut);
    outer->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    textClub = field("textClub");
    textLocation = field("textLocation");
    textEmail = field("textEmail");
    textName = field("textName");
    form->addRow(tr("Club:"), textClub);
    form->addRow(tr("Location:"), textLocation);
    form->addRow(tr("E-mail:"), textEmail);
    form->addRow(tr("Name:"), textName);
    // Six separate lines share one object name, and only the first carries the label.
    for (size_t i = 0; i < textAddress.size(); ++i) {
        textAddress[i] = field("textAddress");
        form->addRow(i == 0 ? tr("Address:") : QString(), textAddress[i]);
    }
    textOperators = field("textOperators");
    form->addRow(tr("Operators:"), textOperators);
    right->addLayout(form);
    right->addWidget(new QLabel(tr("Soapbox:"), this));
    textSoapBox = new QPlainTextEdit(this);
    textSoapBox->setObjectName(QStringLiteral("textSoapBox"));
    right->addWidget(textSoapBox, 1);

    auto *filters = new QHBoxLayout;
    popBands = new QComboBox(this);
    popStations = new QComboBox(this);
    popOperators = new QComboBox(this);
    // Entry 0 of each filter stands for no restriction. filterValue relies on that position, so
    // real values must be added after it.
    popBands->addItem(tr("All bands"));
    popStations->addItem(tr("All stations"));
    popOperators->addItem(tr("All operators"));
    // activated fires only on a choice by the user, so filling these lists does not run the
    // filter.
    for (QComboBox *pop : {popBands, popStations, popOperators}) {
        filters->addWidget(pop);
        connect(pop, &QComboBox::activated, this, &C_Win_Cabrillo_Controller::popFilterChanged);
    }
    right->addLayout(filters);

    auto *info = new QGridLayout;
    labelInfo = new QLabel(this);
    labelTotalTime = new QLabel(this);
    labelTotalOffTime = new QLabel(QStringLiteral("0:00"), this);
    info->addWidget(labelInfo, 0, 0, 1, 2);
    info->addWidget(new QLabel(tr("Total time:"), this), 1, 0);
    info->addWidget(labelTotalTime, 1, 1);
    info->addWidget(new QLabel(tr("Total off-time:"), this), 2, 0);
    info->addWidget(labelTotalOffTime, 2, 1);
    right->addLayout(info);

    auto *buttons = new QHBoxLayout;
    auto *offTimes = new QPushButton(tr("Off-Times..."), this);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    auto *save = new QPushButton(tr("Save..."), this);
    save->setDefault(true);
    buttons->addWidget(offTimes);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    right->addLayout(buttons);
    outer->addLayout(right, 1);
    // winEditTimes is read at the click, because buildOffTimesSheet creates it only after this
    // method has ended. open() returns at once and blocks just this dialog.
    connect(offTimes, &QPushButton::clicked, this, [this] { winEditTimes->open(); });
    connect(cancel, &QPushButton::clicked, this, &C_Win_Cabrillo_Controller::buttonCancelPushed);
    connect(save, &QPushButton::clicked, this, &C_Win_Cabrillo_Controller::buttonSavePushed);

    // Single shot: each start() begins the wait anew, so calcStats runs once after the last of
    // several quick edits.
    timerStats = new QTimer(this);
    timerStats->setSingleShot(true);
    connect(timerStats, &QTimer::timeout, this, &C_Win_Cabrillo_Controller::calcStats);
}

// Builds the child dialog for the off-times. Its OK button merely closes it, since each edit has
// already gone into m_offTimes through setOffTime.
void C_Win_Cabrillo_Controller::buildOffTimesSheet()
{
    winEditTimes = new QDialog(this);
    winEditTimes->setWindowTitle(tr("Off-Times"));
    auto *rows = new QVBoxLayout(winEditTimes);
    tableOffTimes = new QTableWidget(0, 3, winEditTimes);
    tableOffTimes->setHorizontalHeaderLabels({tr("Start (UTC)"), tr("End (UTC)"), tr("Duration")});
    tableOffTimes->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tableOffTimes->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableOffTimes->setMinimumWidth(460);
    rows->addWidget(tableOffTimes);
    auto *buttons = new QHBoxLayout;
    addButton = new QPushButton(tr("Add"), winEditTimes);
    deleteButton = new QPushButton(tr("Delete"), winEditTimes);
    deleteButton->setEnabled(false);
    auto *okay = new QPushButton(tr("OK"), winEditTimes);
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch(1);
    buttons->addWidget(okay);
    rows->addLayout(buttons);
    connect(addButton, &QPushButton::clicked, this, &C_Win_Cabrillo_Controller::buttonAddOffTimePushed);
    connect(deleteButton, &QPushButton::clicked, this, &C_Win_Cabrillo_Controller::buttonDeleteOffTime);
    connect(okay, &QPushButton::clicked, winEditTimes, &QDialog::accept);
    // Delete is usable only while at least one row is selected.
    connect(tableOffTimes, &QTableWidget::itemSelectionChanged, this, [this] {
        deleteButton->setEnabled(!tableOffTimes->selectionModel()->selectedRows().isEmpty());
    });
}

// Loading and saving walk the keys and index this list with the same number, so it needs a field
// for each key. Swapping two entries would store one field under the other's key. The score and
// the soapbox are not in it and so are not remembered between exports.
QList<QLineEdit *> C_Win_Cabrillo_Controller::formFields() const
{
    // In the order of cabrilloFormKeys().
    return {textClub,       textLocation,   textEmail,      textName,       textAddress[0], textAddress[1],
            textAddress[2], textAddress[3], textAddress[4], textAddress[5], textOperators};
}

// Needs the opener's setters to have run. Call it once per dialog, because the filter lists are
// appended to behind their first entry and not cleared.
void C_Win_Cabrillo_Controller::windowDidLoad()
{
    m_offTimes.clear();
    m_durations.clear();
    popBands->addItems(cabrilloDistinctBands(m_allQsos));
    popStations->addItems(cabrilloDistinctStations(m_allQsos));
    popOperators->addItems(cabrilloDistinctOperators(m_allQsos));
    labelInfo->setText(tr("%1 QSOs to export").arg(m_allQsos.size()));

    // Without a module the header pop-ups stay empty and no score is filled in.
    if (m_contest) {
        const auto lists = cabrilloHeaderLists(*m_contest);
        const auto choices = engine::cabHeaderChoices(lists);
        for (const auto &[which, title] : kCabrilloPopOrder) {
            QComboBox *pop = headerPops[size_t(which)];
            pop->clear();
            pop->addItems(choices[size_t(which)].offered);
            // A single choice is preselected. With several, the index is forced to -1, because Qt
            // selects the first item when an empty list is filled, and the operator would then
            // export a category never chosen.
            pop->setCurrentIndex(pop->count() == 1 ? 0 : -1);
        }
        // The hint is only a placeholder. text() stays empty while it shows, so it does not get
        // into the file unless the operator types it.
        if (m_contest->implements(Op::CabLocationHint)) {
            const QString hint = m_contest->cab_Location_Hint();
            if (!hint.isEmpty())
                textLocation->setPlaceholderText(hint);
        }
        textScore->setText(QString::number(cabrilloClaimedScore(*m_contest)));
    }
    const QStringList keys = cabrilloFormKeys();
    const QList<QLineEdit *> fields = formFields();
    // A key that was never stored leaves its field as it is.
    for (int i = 0; i < keys.size(); ++i)
        if (m_defaults.hasStoredValue(keys[i]))
            fields[i]->setText(m_defaults.stringForKey(keys[i]));
    textLocation->setFocus();
    reloadOffTimes();
    labelTotalTime->setText(cabrilloTotalTime(m_allQsos));
    // Needed once more at the end: calls set off during the filling saw the later pop-ups still
    // empty, and without a module no signal came at all.
    showLinesLeftOut();
}

// Compares the header that a save would write now with the items each pop-up offers, so the hint
// and the file come from the same reading of the form. Both sides are indexed by the enum value.
// The label is hidden when nothing is left out.
void C_Win_Cabrillo_Controller::showLinesLeftOut()
{
    std::array<QStringList, engine::kCabHeaderCount> offered;
    for (size_t i = 0; i < offered.size(); ++i)
        for (int item = 0; item < headerPops[i]->count(); ++item)
            offered[i] << headerPops[i]->itemText(item);
    const QStringList left = cabrilloLinesLeftOut(headerFromForm(), offered);
    labelLeftOut->setText(left.isEmpty() ? QString()
                                         : tr("Left out of the file, nothing being chosen: %1")
                                               .arg(left.join(QStringLiteral(", "))));
    labelLeftOut->setVisible(!left.isEmpty());
}

// Index 0 is the "All" entry and -1 means no selection; both give no restriction. Index 2, for
// instance, gives the text of the second real value.
std::optional<QString> C_Win_Cabrillo_Controller::filterValue(QComboBox *pop) const
{
    if (pop->currentIndex() <= 0)
        return std::nullopt;
    return pop->currentText();
}

// Filters the full list each time, not the previous result, so a wider choice brings QSOs back.
// m_filtered marks m_selected as computed, which tells a filter matching nothing from one that has
// not run yet.
void C_Win_Cabrillo_Controller::popFilterChanged()
{
    CabrilloFilter filter;
    filter.band = filterValue(popBands);
    filter.station = filterValue(popStations);
    filter.op = filterValue(popOperators);
    m_selected = cabrilloFilteredQsos(m_allQsos, filter);
    m_filtered = true;
    labelInfo->setText(tr("%1 QSOs to export").arg(m_selected.size()));
}

// Brings the table in line with m_offTimes and m_durations. Date editors already in a cell are
// reused, so only new rows get new ones and a new connection.
void C_Win_Cabrillo_Controller::reloadOffTimes()
{
    // Silences the table alone; the editors send their own signals and are blocked one by one
    // below.
    QSignalBlocker block(tableOffTimes);
    tableOffTimes->setRowCount(int(m_offTimes.size()));
    for (int row = 0; row < m_offTimes.size(); ++row) {
        for (int column = 0; column < 2; ++column) {
            auto *picker = qobject_cast<QDateTimeEdit *>(tableOffTimes->cellWidget(row, column));
            if (!picker) {
                picker = new QDateTimeEdit(tableOffTimes);
                picker->setTimeSpec(Qt::UTC);
                picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
                tableOffTimes->setCellWidget(row, column, picker);
                // Captures the editor, not its row, since rows move when others are added or
                // deleted. After row 0 is deleted, the editor from row 1 sits in row 0, and the
                // search finds it there.
                connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this, picker, column](const QDateTime &v) {
                    for (int r = 0; r < tableOffTimes->rowCount(); ++r)
                        if (tableOffTimes->cellWidget(r, column) == picker)
                            setOffTime(r, column, v);
                });
            }
            // Without this, showing a stored time would count as an edit, go back through
            // setOffTime and start the timer again.
            QSignalBlocker quiet(picker);
            const QDateTime &v = column == 0 ? m_offTimes[row].start : m_offTimes[row].end;
            picker->setDateTime(v.toUTC());
        }
        // setItem deletes the item it replaces. value(row) gives an empty text if there is no
        // duration for the row.
        tableOffTimes->setItem(row, 2, new QTableWidgetItem(m_durations.value(row)));
    }
}

// Changes only the list; the table's duration and the total follow when the timer runs calcStats.
// Any column other than 0 sets the end, and a row outside the list is ignored.
void C_Win_Cabrillo_Controller::setOffTime(int row, int column, const QDateTime &value)
{
    if (row < 0 || row >= m_offTimes.size())
        return;
    (column == 0 ? m_offTimes[row].start : m_offTimes[row].end) = value;
    // A burst of edits recomputes once.
    timerStats->start(3000);
}

// The new off-time spans the whole log, from the first to the last QSO of the unfiltered list, for
// the operator to narrow. Without any valid QSO time nothing is added.
void C_Win_Cabrillo_Controller::buttonAddOffTimePushed()
{
    const QDateTime first = earliestCabrilloQso(m_allQsos, false);
    const QDateTime last = earliestCabrilloQso(m_allQsos, true);
    if (!first.isValid() || !last.isValid())
        return;
    const QModelIndexList selected = tableOffTimes->selectionModel()->selectedRows();
    // Goes in before the selected row, or at the end without a selection. With three rows and row
    // 1 selected, the new one becomes row 1 and the old one row 2.
    const int at = selected.isEmpty() ? int(m_offTimes.size()) : selected.first().row();
    m_offTimes.insert(at, CabrilloOffTime{first, last});
    // An empty placeholder keeps both lists the same length until calcStats, called next, replaces
    // it.
    m_durations.insert(at, QString());
    calcStats();
}

void C_Win_Cabrillo_Controller::buttonDeleteOffTime()
{
    QList<int> rows;
    for (const QModelIndex &i : tableOffTimes->selectionModel()->selectedRows())
        rows << i.row();
    // Deletes from the bottom up, because each removal shifts the rows below it. For rows 1 and 3,
    // removing 1 first would make 3 point at what was row 4.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows) {
        if (row < m_offTimes.size()) {
            m_offTimes.removeAt(row);
            m_durations.removeAt(row);
        }
        tableOffTimes->removeRow(row);
    }
    // The remaining durations are still right, so only the total has to wait for this recount.
    timerStats->start(1000);
}

void C_Win_Cabrillo_Controller::calcStats()
{
    // Drops a pending recount, as this direct call already covers it.
    timerStats->stop();
    const CabrilloOffTimeFigures figures = cabrilloOffTimeFigures(m_offTimes);
    // Must come before reloadOffTimes, which copies these texts into the table.
    m_durations = figures.durations;
    reloadOffTimes();
    labelTotalOffTime->setText(figures.totalText);
}

// Reads the controls without changing them, so it can run at any time, also half filled in.
// Without a module the version keeps its default.
CabrilloHeader C_Win_Cabrillo_Controller::headerFromForm() const
{
    CabrilloHeader h;
    if (m_contest)
        h.cabrilloVersion = m_contest->cabrilloVersion();
    h.myCall = m_myCall;
    // No selection gives nullopt, which stays distinct from a chosen item with an empty text.
    const auto chosen = [this](CabHeader which) -> std::optional<QString> {
        QComboBox *pop = headerPops[size_t(which)];
        if (pop->currentIndex() < 0)
            return std::nullopt;
        return pop->currentText();
    };
    h.contest = chosen(CabHeader::Contest);
    // The contest has its own member in the header, so its slot in categories is left untouched.
    for (const auto &[which, title] : kCabrilloPopOrder)
        if (which != CabHeader::Contest)
            h.categories[size_t(which)] = chosen(which);
    h.claimedScore = textScore->text();
    h.club = textClub->text();
    // Upper case goes only into the header; the field and the stored value keep what was typed.
    h.location = textLocation->text().toUpper();
    h.myLocator = m_myLocator;
    h.offTimes = m_offTimes;
    h.createdByVersion = QCoreApplication::applicationVersion();
    h.email = textEmail->text();
    h.name = textName->text();
    for (size_t i = 0; i < textAddress.size(); ++i)
        h.address[i] = textAddress[i]->text();
    h.operators = textOperators->text();
    h.soapbox = textSoapBox->toPlainText();
    return h;
}

// Each check returns with the sheet still open. All of them come before the path is asked for, so
// a refused entry never gets as far as the save panel.
void C_Win_Cabrillo_Controller::buttonSavePushed()
{
    // Stored first, so the typed values are kept even if a check fails or the operator backs out
    // of the save panel.
    const QStringList keys = cabrilloFormKeys();
    const QList<QLineEdit *> fields = formFields();
    for (int i = 0; i < keys.size(); ++i)
        m_defaults.setString(keys[i], fields[i]->text());
    const ContestExportHooks use = contestExportHooks(this, {QStringLiteral("cbr"), QStringLiteral("log")}, hooks);
    // A robot refuses an entry whose off-time ends before it starts.
    if (const std::optional<int> row = firstReversedOffTime(m_offTimes)) {
        // The row counts from 0 and the message from 1, so row 0 is reported as off-time 1.
        use.showAlert(tr("An off-time ends before it starts."),
                      tr("Correct off-time %1 before saving the Cabrillo file.").arg(*row + 1));
        return;
    }
    // Several contests share the module: the robot needs the CONTEST: line.
    if (const QString missing = missingContestChoice(headerPops[size_t(CabHeader::Contest)]->count(),
                                                     headerPops[size_t(CabHeader::Contest)]->currentIndex());
        !missing.isEmpty()) {
        use.showAlert(tr("Choose the contest first."), missing);
        return;
    }
    // If no filter was touched, m_selected is still empty and the file would hold no QSOs. This
    // run fills it from the pop-ups as they stand.
    if (!m_filtered)
        popFilterChanged();
    if (!m_contest)
        return;
    const QString text = makeCabrilloFile(headerFromForm(), m_contest->makeCabrilloFromQsos(m_selected, m_myCall));
    const QString path = use.askSavePath();
    if (path.isEmpty())
        return;
    // A failed write keeps the sheet, so the typed soapbox and off-times are
    // not lost and another folder can be chosen.
    writeContestExport(this, path, text, use, [this] { accept(); });
}

// Drops this dialog's share of the module and its QSOs before closing, so the opener has to set
// them again before another export. The form is not stored.
void C_Win_Cabrillo_Controller::buttonCancelPushed()
{
    m_contest.reset();
    m_myCall.clear();
    m_allQsos.clear();
    reject();
}

} // namespace tvk::contest
