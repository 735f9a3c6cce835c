/*
 * Lists entities and the user's own areas by their sun data for the chosen twilight, and refreshes
 * the list once a minute. oneMinuteActions copies its inputs on the main thread, a queue works out
 * the rows, and showRows puts them into the table back on the main thread. The own areas are
 * edited in a sheet that works directly on ownDataArray; OK stores the list, and closing it
 * otherwise reloads the stored one. The timer rests while the sheet is open, and either way of
 * closing starts a run and the timer again.
 */
#include "maps/ui/WinCurrentGrayline.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/MyCommonFucs.h"
#include "common/ui/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"

namespace tvk::maps {

namespace {
// The order matches the headers of the main table. The own-area table uses the first three, so
// moving an entry changes both tables.
const char *const kGraylineColumns[] = {"dxcc", "area", "info", "elevation"};

platform::ConcurrentQueue &graylineTableQueue()
{
    static platform::ConcurrentQueue queue(QStringLiteral("graylineTable"), 1);
    return queue;
}

// Any name but the first three yields the elevation.
QString sunDataValue(const SunDataSet &s, const QString &column)
{
    if (column == QLatin1String("dxcc"))
        return s.dxcc;
    if (column == QLatin1String("area"))
        return s.area;
    if (column == QLatin1String("info"))
        return s.info;
    return s.elevation;
}

// Runs within the queued job, so reading the entities doesn't hold up the window. An own area
// keeps its locator in info, the field that a result row uses for the sunrise and sunset column.
QList<GraylineCandidate> graylineCandidates(const SunDataList &own)
{
    QList<GraylineCandidate> list;
    reference::DXCCModel dx;
    const auto entities = dx.getAllDxccFromClDb();
    for (const reference::ClDb_Dataset &e : entities)
        list.append({e.dxcc, e.entity, e.locator, e.deleted});
    for (const SunDataSet &a : own)
        list.append({a.dxcc, a.area, a.info, false});
    return list;
}
} // namespace

WinCurrentGrayline::WinCurrentGrayline(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("Stations in the Grayline"));
    common::applyWindowBackground(this);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    popTwilight = new QComboBox(this);
    popTwilight->addItems({tr("-6° civil twilight"), tr("-12° nautical twilight"), tr("-18° astronomical twilight")});
    auto *buttonAreas = new QPushButton(tr("Own Areas..."), this);
    top->addWidget(new QLabel(tr("Twilight:"), this));
    top->addWidget(popTwilight);
    top->addStretch(1);
    top->addWidget(buttonAreas);
    layout->addLayout(top);
    tableView = new QTableWidget(0, 4, this);
    tableView->setHorizontalHeaderLabels({tr("Prefix"), tr("Entity or Area"), tr("Sunrise / Sunset"), tr("Sun")});
    tableView->horizontalHeader()->setStretchLastSection(true);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setSortingEnabled(true);
    tableView->sortByColumn(0, Qt::AscendingOrder);
    layout->addWidget(tableView, 1);
    resize(560, 480);

    // The own-area sheet.
    winConfig = new QDialog(this);
    winConfig->setWindowTitle(tr("Own Areas"));
    auto *sheet = new QVBoxLayout(winConfig);
    tableOwnArray = new QTableWidget(0, 3, winConfig);
    tableOwnArray->setHorizontalHeaderLabels({tr("Prefix"), tr("Area"), tr("Locator")});
    tableOwnArray->horizontalHeader()->setStretchLastSection(true);
    // A click picks the whole area, so Delete and Add see it as a row.
    tableOwnArray->setSelectionBehavior(QAbstractItemView::SelectRows);
    sheet->addWidget(tableOwnArray, 1);
    auto *buttons = new QHBoxLayout();
    auto *buttonAdd = new QPushButton(tr("Add"), winConfig);
    buttonDelete = new QPushButton(tr("Delete"), winConfig);
    buttonDelete->setEnabled(false);
    auto *buttonOkay = new QPushButton(tr("OK"), winConfig);
    buttons->addWidget(buttonAdd);
    buttons->addWidget(buttonDelete);
    buttons->addStretch(1);
    buttons->addWidget(buttonOkay);
    sheet->addLayout(buttons);
    winConfig->resize(420, 320);

    connect(popTwilight, &QComboBox::currentIndexChanged, this, [this] { popTwighLightChanged(); });
    connect(buttonAreas, &QPushButton::clicked, this, &WinCurrentGrayline::buttonAreasPushed);
    connect(buttonAdd, &QPushButton::clicked, this, &WinCurrentGrayline::buttonAddPushed);
    connect(buttonDelete, &QPushButton::clicked, this, &WinCurrentGrayline::buttonDeletePushed);
    connect(buttonOkay, &QPushButton::clicked, this, &WinCurrentGrayline::buttonOkayPushed);
    // Runs for OK as well as for any other way of closing, so sheetEnded is called once per
    // opening.
    connect(winConfig, &QDialog::finished, this, [this](int result) {
        // Closed without OK (Escape, its close box): the edits were not
        // stored, so the list goes back to the stored one that the map reads.
        if (result != QDialog::Accepted)
            ownDataArray = loadOwnAreas();
        sheetEnded();
    });
    connect(tableOwnArray, &QTableWidget::itemSelectionChanged, this,
            [this] { buttonDelete->setEnabled(!tableOwnArray->selectionModel()->selectedRows().isEmpty()); });
    // Also fires when reloadOwnTable sets the cells, hence the flag. After a refused edit the
    // reload puts the former text back into the cell.
    connect(tableOwnArray, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_fillingOwnTable)
            return;
        const int c = item->column();
        const QString column = QLatin1String(c == 0 ? "dxcc" : c == 1 ? "area" : "info");
        if (!setOwnAreaValue(item->row(), column, item->text()))
            reloadOwnTable();
    });

    {
        // Putting back the stored index must not count as a choice made by the user. The clamp
        // fits it to the three entries, so 7 becomes 2.
        const QSignalBlocker block(popTwilight);
        const qint64 index = platform::UserDefaults::standard().integerForKey(QStringLiteral("TwiLightsIndex"));
        popTwilight->setCurrentIndex(int(std::clamp<qint64>(index, 0, 2)));
    }
    // Has to come before the first run below, which copies this list.
    ownDataArray = loadOwnAreas();
    timerUpdate = new QTimer(this);
    timerUpdate->setInterval(60 * 1000);
    connect(timerUpdate, &QTimer::timeout, this, &WinCurrentGrayline::oneMinuteActions);
    // Fills the table right away; the timer's first tick comes a minute later.
    oneMinuteActions();
    timerUpdate->start();
}

WinCurrentGrayline::~WinCurrentGrayline() = default;

void WinCurrentGrayline::oneMinuteActions()
{
    // One run at a time, on a copy of the own areas; a request meanwhile
    // runs once after it.
    if (m_runInFlight) {
        // Several requests during one run collapse into a single further run, which reads the
        // areas and the twilight afresh when it starts.
        m_runPending = true;
        return;
    }
    m_runInFlight = true;
    const SunDataList own = ownDataArray;
    // The number is read from the entry's own text: "-12° nautical twilight" is cut at the degree
    // sign and gives -12. A translation must keep the number and the sign in front, since text
    // that isn't a number gives 0.
    const double threshold = popTwilight->currentText().section(QChar(0x00B0), 0, 0).toDouble();
    // The window may be deleted while the job runs. The job just carries this pointer along, and
    // it is tested on the main thread, where widgets live.
    QPointer<WinCurrentGrayline> self(this);
    graylineTableQueue().async([self, own, threshold] {
        // One moment serves the whole run, so all rows are worked out for the same time.
        const QDateTime now = QDateTime::currentDateTime();
        // Local time as a fraction of hours, without the seconds: 18:45 gives 18.75.
        const double nowHours = now.time().hour() + now.time().minute() / 60.0;
        GraylineSun sun;
        sun.elevation = [&](const QString &l) { return common::MyCommonFucs::calcSunElevation(l, now); };
        sun.sunrise = [&](const QString &l) { return common::MyCommonFucs::calcSunriseWithLocator(l, -0.8333, now); };
        sun.sunset = [&](const QString &l) { return common::MyCommonFucs::calcSunsetWithLocator(l, -0.8333, now); };
        const QList<SunDataSet> rows = graylineRows(graylineCandidates(own), nowHours, threshold, sun);
        platform::runOnMain([self, rows] {
            if (!self)
                return;
            // Cleared before the pending request is looked at; otherwise oneMinuteActions would
            // just note another request and no run would ever start again.
            self->m_runInFlight = false;
            self->showRows(rows);
            if (self->m_runPending) {
                self->m_runPending = false;
                self->oneMinuteActions();
            }
        });
    });
}

void WinCurrentGrayline::showRows(const QList<SunDataSet> &rows)
{
    dataArray = rows;
    const bool sorting = tableView->isSortingEnabled();
    // With sorting on, setting a cell in the sorted column moves its row at once, and the
    // remaining cells would land in the wrong row. Turning it on again sorts the full table, so
    // its row numbers need not match those of dataArray.
    tableView->setSortingEnabled(false);
    tableView->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            tableView->setItem(r, c, new QTableWidgetItem(sunDataValue(rows.at(r), QLatin1String(kGraylineColumns[c]))));
    tableView->setSortingEnabled(sorting);
    emit rowsUpdated();
}

void WinCurrentGrayline::reloadOwnTable()
{
    // Keeps the itemChanged handler from taking these cells for edits by the user.
    m_fillingOwnTable = true;
    tableOwnArray->setRowCount(int(ownDataArray.size()));
    for (int r = 0; r < ownDataArray.size(); ++r)
        for (int c = 0; c < 3; ++c)
            tableOwnArray->setItem(r, c,
                                   new QTableWidgetItem(sunDataValue(ownDataArray.at(r), QLatin1String(kGraylineColumns[c]))));
    m_fillingOwnTable = false;
}

// Changes the list in memory; storing it is left to OK. Returns false for a row outside the list
// or a locator that isn't valid, and then nothing has changed. An unknown column name changes
// nothing either, but returns true.
bool WinCurrentGrayline::setOwnAreaValue(int row, const QString &column, const QString &value)
{
    if (row < 0 || row >= ownDataArray.size())
        return false;
    SunDataSet &s = ownDataArray[row];
    if (column == QLatin1String("info")) {
        if (!common::MyCommonFucs::locatorIsValid(value)) {
            QApplication::beep();
            return false;
        }
        s.info = value;
    } else if (column == QLatin1String("dxcc")) {
        s.dxcc = value;
    } else if (column == QLatin1String("area")) {
        s.area = value;
    }
    return true;
}

void WinCurrentGrayline::buttonAreasPushed()
{
    // No timed refresh starts while the list is being edited; sheetEnded starts the timer again.
    timerUpdate->stop();
    reloadOwnTable();
    winConfig->open();
}

void WinCurrentGrayline::sheetEnded()
{
    oneMinuteActions();
    timerUpdate->start();
}

void WinCurrentGrayline::buttonOkayPushed()
{
    // Stored before accept, because accept emits finished, whose handler starts the next run.
    saveOwnAreas(ownDataArray);
    winConfig->accept();
}

void WinCurrentGrayline::buttonDeletePushed()
{
    QList<int> rows;
    for (const QModelIndex &i : tableOwnArray->selectionModel()->selectedRows())
        rows.append(i.row());
    // Removed from the bottom up, so that the rows still to go keep their numbers. With rows 1 and
    // 3 selected, removing 1 first would move the other to 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        if (r >= 0 && r < ownDataArray.size())
            ownDataArray.removeAt(r);
    reloadOwnTable();
}

void WinCurrentGrayline::buttonAddPushed()
{
    const QModelIndexList selected = tableOwnArray->selectionModel()->selectedRows();
    // The new area goes in front of the first selected row, or at the end when none is selected:
    // with four areas that is index 4.
    const int index = selected.isEmpty() ? int(ownDataArray.size()) : selected.first().row();
    ownDataArray.insert(index, SunDataSet());
    // The table must have the new row before it can be selected and scrolled to. The blank area is
    // in the list from here on, even if nothing is typed.
    reloadOwnTable();
    tableOwnArray->selectRow(index);
    tableOwnArray->scrollToItem(tableOwnArray->item(index, 0));
}

void WinCurrentGrayline::closeEvent(QCloseEvent *event)
{
    // Stopped so that a closed window starts no more timed runs. The post comes last, because an
    // observer may let go of the window in response.
    timerUpdate->stop();
    event->accept();
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed,
                                                       QVariant::fromValue<QObject *>(this));
}

} // namespace tvk::maps
