/*
 * Shows one of the book's two record lists, the group list or the call list, in a table and moves
 * it between radio, table and files. The model works on the book's list in place, so edits, loaded
 * files and replies meet in the same records. Reading and writing build a run of frames for the
 * scheduler and return at once; its callbacks drive the progress sheet, the change marks and the
 * status line, and check that book and window still exist. A write goes through write(), which may
 * ask first, to writeRows(). Loads and imports note their rows as edited, so replies to an earlier
 * read leave them alone.
 */
#include "rig/memories/ui/Ic705MemoryManager.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringDecoder>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/AtomicFile.h"
#include "rig/core/IcomSendQueue.h"
#include "rig/memories/Ic705MemoryBook.h"
#include "rig/memories/Ic705MemoryCsv.h"
#include "rig/memories/IcomRunScheduler.h"
#include "rig/memories/ui/Ic705MemoryTable.h"
#include "rig/memories/ui/IcomMemorySheets.h"
#include "rig/memories/ui/IcomMemoryTable.h"
#include "common/ui/FileDialogs.h"

namespace tvk::rig::memories::ic705 {

namespace {
// A whole group of 100 channels takes about five seconds at this pace.
constexpr int kMemoryPaceMs = 50;
// Compared with the file's size before anything is read, so a huge file chosen by mistake is not
// pulled into memory.
constexpr qint64 kLargestMemoryFile = 4 * 1024 * 1024;
} // namespace

Ic705MemoryManager::Ic705MemoryManager(IcomSendQueue &queue, IcomRunScheduler &runs, Ic705MemoryBook &book,
                                       QWidget *parent)
    : QWidget(parent, Qt::Window), m_queue(queue), m_runs(&runs), m_book(book)
{
    setObjectName(QStringLiteral("WinIC705_Memory_Controller"));
    setWindowTitle(tr("IC-705 Memories"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_group = new QComboBox;
    m_group->setObjectName(QStringLiteral("popGroup"));
    for (int g = 0; g < kGroups; ++g)
        m_group->addItem(QStringLiteral("Group %1").arg(g, 2, 10, QLatin1Char('0')));
    // Comes right after the groups, at index kGroups. callView() compares that index with
    // kCallGroup, so the two constants must stay equal and no item may be put before this one.
    m_group->addItem(tr("Call Channel"));
    top->addWidget(m_group);
    auto *call = new QPushButton(tr("Call Channels"));
    call->setObjectName(QStringLiteral("buttonCall"));
    top->addWidget(call);
    top->addStretch();
    m_csv = new QPushButton(tr("Load CSV…"));
    m_csv->setObjectName(QStringLiteral("pushLoadCsv"));
    top->addWidget(m_csv);
    layout->addLayout(top);

    m_model = new Ic705MemoryTableModel(Ic705MemoryTableModel::Memories, this);
    m_model->setList(&m_book.groupList(), &m_book.edits(false));
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("tableview"));
    setUpRecordTable(m_table, m_model);
    m_table->setDragEnabled(true);
    m_table->setAcceptDrops(true);
    m_table->setDropIndicatorShown(true);
    m_table->setDragDropMode(QAbstractItemView::InternalMove);
    m_table->setDefaultDropAction(Qt::MoveAction);
    layout->addWidget(m_table);

    auto *row = new QHBoxLayout;
    const auto button = [&](const char *name, const QString &text, std::function<void()> slot) {
        return addButton(row, name, text, this, std::move(slot));
    };
    button("buttonReadFromRadio", tr("Read from Radio"), [this] { readFromRadio(); });
    m_writeChanged = button("buttonWriteChangedMems", tr("Write Changed"), [this] { writeChanged(); });
    m_writeSelected = button("buttonWriteSelectedMems", tr("Write Selected"), [this] { writeSelected(); });
    row->addStretch();
    button("buttonMemLoadAll", tr("Load Set…"), [this] { chooseFile(1); });
    button("buttonMemSaveAll", tr("Save Set…"), [this] { chooseFile(0); });
    layout->addLayout(row);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("labelMemoryStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_sheet = new Ic705RunSheet(this);
    resize(1100, 560);

    connect(m_group, &QComboBox::activated, this, [this] { groupChanged(); });
    // An edit ends the selection (a write of the selected rows takes a fresh one).
    connect(m_model, &QAbstractItemModel::dataChanged, m_table, &QTableView::clearSelection);
    connect(call, &QPushButton::clicked, this, [this] { showCallChannels(); });
    connect(m_csv, &QPushButton::clicked, this, [this] { chooseFile(2); });
    // A record redraws the table only when its kind, group or call, is the one shown. In a group
    // both of the last two channels, 98 and 99, trigger it, so the list is still redrawn when one
    // of these replies is lost.
    connect(&m_book, &Ic705MemoryBook::memoryArrived, this, [this](int group, int channel) {
        // The group list redraws at its end, the call list for every record.
        if (callView() == (group == kCallGroup) && (group == kCallGroup || channel >= kChannels - 2))
            showRecordsAgain(*m_model);
    });
    // Held as a function, so the way of asking can be replaced. open() returns at once; the answer
    // comes later through finished, where everything but Yes, closing the box included, counts as
    // no.
    m_confirm = [this](const QString &message, const QString &text, std::function<void(bool)> answer) {
        auto *box = new QMessageBox(QMessageBox::Information, tr("Write memories"), message,
                                    QMessageBox::Yes | QMessageBox::Cancel, this);
        box->setInformativeText(text);
        box->setWindowModality(Qt::ApplicationModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QMessageBox::finished, this,
                [answer](int result) { answer(result == QMessageBox::Yes); });
        box->open();
    };
}

Ic705MemoryManager::~Ic705MemoryManager() = default;

bool Ic705MemoryManager::callView() const { return m_group->currentIndex() == kCallGroup; }

// All ordinary groups share one list. Going from group 3 to group 5 therefore leaves the records
// of group 3 in the table until a read, and write() compares the record's group with the pop-up
// for that reason. The call view turns off CSV import and dragging.
void Ic705MemoryManager::groupChanged()
{
    m_csv->setEnabled(!callView());
    m_model->setCallView(callView());
    m_model->setList(callView() ? &m_book.callList() : &m_book.groupList(), &m_book.edits(callView()));
    m_table->setDragEnabled(!callView());
}

// setCurrentIndex() does not emit activated, so the change is carried out by hand. An index
// outside the range goes to the nearest end: -5 to group 0, 250 to the call channels.
void Ic705MemoryManager::setGroup(int index)
{
    m_group->setCurrentIndex(qBound(0, index, kCallGroup));
    groupChanged();
}

void Ic705MemoryManager::showCallChannels() { setGroup(kCallGroup); }

void Ic705MemoryManager::readFromRadio()
{
    if (!m_runs)
        return;
    const int group = m_group->currentIndex();
    // Forgets earlier edits of this list before the run is queued: the read may replace every row,
    // except those edited from here on, even while the run still waits its turn.
    m_book.edits(group == kCallGroup).readAsked();
    IcomRun run;
    run.kind = IcomRun::Read;
    run.paceMs = kMemoryPaceMs;
    for (int c = 0; c < (group == kCallGroup ? kCallChannels : kChannels); ++c)
        run.frames << readMemoryFrame(m_queue.icomAddress(), group, c);
    const int total = int(run.frames.size());
    const QPointer<Ic705MemoryBook> book(&m_book);
    // The book's flags change with the first frame and not in readFromRadio(), because the run may
    // wait behind others whose replies still need the old state. The frame index starts at 0 and
    // the sheet counts from 1, hence i + 1.
    run.sent = [self = QPointer(this), book, total](int i) {
        if (book && i == 0) {
            book->setSelectMemoryPushed(false);
            book->setManagerReading(true);
        }
        if (!self)
            return;
        if (i == 0)
            self->m_sheet->begin(tr("Reading memories ..."), total);
        self->m_sheet->step(i + 1);
    };
    run.finished = [self = QPointer(this), book](const IcomRunResult &r) {
        // Done before the window is checked: a window closed during the run must not leave the
        // book in its reading state.
        if (book)
            book->setManagerReading(false);
        if (!self)
            return;
        self->m_sheet->end();
        showRecordsAgain(*self->m_model);
        self->m_status->setText(r.summary());
    };
    m_runs->start(std::move(run));
    raise();
}

void Ic705MemoryManager::writeChanged()
{
    QList<int> rows;
    const QList<Memory9k7> &list = *m_model->list();
    for (int r = 0; r < list.size(); ++r)
        if (list[r].hasChanged)
            rows << r;
    write(rows, false);
}

void Ic705MemoryManager::writeSelected()
{
    QList<int> rows;
    for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
        rows << i.row();
    // The selection model promises no row order; sorting sends the records in the order of the
    // table.
    std::sort(rows.begin(), rows.end());
    write(rows, true);
}

// Looks for the first record that came from another group than the one chosen. With none, `other`
// stays -1 and the rows are written without a question; otherwise the user must agree that the
// records are moved to the chosen group.
void Ic705MemoryManager::write(QList<int> rows, bool selected)
{
    const qint64 group = m_group->currentIndex();
    const QList<Memory9k7> &list = *m_model->list();
    qint64 other = -1;
    for (int r : rows)
        if (list[r].group != group) {
            other = list[r].group;
            break;
        }
    if (other < 0) {
        writeRows(rows, selected);
        return;
    }
    // Off until the answer comes, so a second write cannot be started while the question is open;
    // either answer turns them on again.
    m_writeChanged->setEnabled(false);
    m_writeSelected->setEnabled(false);
    m_confirm(tr("The memories are originating from a different Memory Group (%1)!").arg(other),
              tr("Do you really want to write data to Group %1?").arg(group),
              [self = QPointer(this), rows, selected, group](bool yes) {
                  if (!self)
                      return;
                  self->m_writeChanged->setEnabled(true);
                  self->m_writeSelected->setEnabled(true);
                  if (!yes)
                      return;
                  // The list is fetched again and the rows checked against its size, because the
                  // answer comes later and the list may have been replaced by then. The new group
                  // is stored in the records themselves, so the frames built from them name it and
                  // the next write does not ask again.
                  QList<Memory9k7> &l = *self->m_model->list();
                  for (int r : rows)
                      if (r < l.size())
                          l[r].group = group;
                  self->writeRows(rows, selected);
              });
}

void Ic705MemoryManager::writeRows(const QList<int> &rows, bool selected)
{
    if (!m_runs)
        return;
    QList<Memory9k7> *list = m_model->list();
    IcomRun run;
    run.kind = IcomRun::Write;
    run.paceMs = kMemoryPaceMs;
    QList<int> written;
    QStringList unwritten;
    for (int r : rows) {
        if (r >= list->size())
            continue;
        // No frame means the record holds a value that cannot be encoded; the row is reported by
        // number and its mark is left untouched.
        if (const auto f = writeMemoryFrame(m_queue.icomAddress(), (*list)[r])) {
            run.frames << *f;
            // Maps a frame's index in the run to its table row. With rows 2, 5 and 9, of which 5
            // cannot be encoded, `written` holds 2 and 9, and frame 1 stands for row 9. Frames and
            // rows must be appended together.
            written << r;
        } else {
            unwritten << QString::number(r);
        }
    }
    if (selected)
        m_table->clearSelection();
    if (!unwritten.isEmpty())
        alert(tr("Not written, a value the radio has no code for (still marked): row %1")
                  .arg(unwritten.join(QStringLiteral(", "))));
    const int total = int(run.frames.size());
    // The lists belong to the book, which outlives this window's runs.
    const auto mark = [book = QPointer(&m_book), calls = callView()](int row, bool on) {
        // `calls` is taken when the run is built. The user may switch the view while it goes, and
        // the marks must still land in the list the frames came from.
        if (book)
            (calls ? book->callList() : book->groupList())[row].hasChanged = on;
    };
    // A mark is cleared as its frame is handed over, not at the end. The finish only sets marks,
    // so one set by an edit after the frame went out survives for the next write.
    run.sent = [self = QPointer(this), mark, written, total](int i) {
        mark(written[i], false);
        if (!self)
            return;
        if (i == 0)
            self->m_sheet->begin(tr("Writing memories ..."), total);
        self->m_sheet->step(i + 1);
    };
    run.finished = [self = QPointer(this), mark, written, unwritten](const IcomRunResult &r) {
        // A write the radio refused stays marked for the next run.
        for (const QList<int> &marked : {r.refused, r.unconfirmed})
            for (int i : marked)
                mark(written[i], true);
        // The marks above are restored even when the window is gone, since the book keeps the
        // lists; what follows needs the window.
        if (!self)
            return;
        self->m_sheet->end();
        showRecordsAgain(*self->m_model);
        // The summary counts the run's own frames, so rows that never became one are added at the
        // end. The refused and unconfirmed notes do not appear together, because `refused` is
        // empty when answers cannot be told.
        QString text = r.summary();
        if (!r.refused.isEmpty())
            text += tr("; %1 refused by the radio and still marked").arg(r.refused.size());
        if (!r.unconfirmed.isEmpty())
            text += IcomRunResult::unconfirmedNote(int(r.unconfirmed.size()));
        if (!unwritten.isEmpty())
            text += tr("; %1 not written").arg(unwritten.size());
        self->m_status->setText(text);
    };
    m_runs->start(std::move(run));
    m_model->reload();
}

// The text is kept and put on the status line in either case; m_alertsShown decides only about the
// sheet.
void Ic705MemoryManager::alert(const QString &text)
{
    m_lastAlert = text;
    m_status->setText(text);
    if (m_alertsShown)
        showErrorSheet(this, text);
}

bool Ic705MemoryManager::saveTo(const QString &path)
{
    const auto said = [this, path](bool written, const QString &error) {
        if (written)
            m_status->setText(tr("Saved %1").arg(path));
        else
            alert(tr("The memory set could not be saved: %1").arg(error));
    };
    // The list is turned into bytes here, so later edits do not reach the file. The outcome comes
    // through `said`; the returned true does not tell whether the file was written.
    platform::writeFileOnJob(this, path, memoryListData(*m_model->list()), said);
    return true;
}

bool Ic705MemoryManager::loadFrom(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The view decides how many records the file is read for: 4 in the call view, 100 in a group.
    const int count = callView() ? kCallChannels : kChannels;
    std::optional<QList<Memory9k7>> list;
    if (file.size() <= kLargestMemoryFile)
        list = memoryListFromData(file.readAll(), count);
    // A file over the size limit leaves `list` empty and ends in the same message as data that
    // cannot be read. The records in the table are untouched up to here.
    if (!list) {
        alert(tr("Memory data not found!"));
        return false;
    }
    *m_model->list() = *list;
    // Marks the whole list as edited, so replies still coming from a read asked for earlier do not
    // overwrite the loaded records.
    m_model->noteEdited(0, count - 1);
    m_model->reload();
    m_status->setText(tr("Loaded %1").arg(path));
    return true;
}

bool Ic705MemoryManager::importCsvFile(const QString &path)
{
    if (callView())
        return false;
    // What the last import said is not this file's.
    m_status->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestMemoryFile)
        return false;
    // Stateless makes a character cut off at the end of the file an error instead of holding it
    // back for more input. The conversion happens when the result is assigned to the QString, so
    // hasError() has to be asked after that.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(file.readAll());
    if (utf8.hasError()) {
        alert(tr("The file is not UTF-8 text: nothing imported"));
        return false;
    }
    const CsvImport result = importCsv(text, m_book.groupList());
    // Noted and redrawn before `accepted` is looked at, so rows changed by an import that is then
    // turned down are covered too. With 0 rows the range is 0 to -1, which is empty.
    m_model->noteEdited(0, result.rows - 1);
    m_model->reload();
    if (!result.accepted)
        return false;
    // At most the first 20 problems are listed, to keep the message readable; the row count is
    // given in full.
    if (!result.problems.isEmpty())
        alert(tr("%1 channels imported.\n%2").arg(result.rows).arg(result.problems.mid(0, 20).join(u'\n')));
    else
        m_status->setText(tr("%1 channels imported").arg(result.rows));
    return true;
}

// 0 saves, 1 loads a set and any other value imports CSV. The file is handled in the callback,
// after this method has returned.
void Ic705MemoryManager::chooseFile(int what)
{
    if (what == 0) {
        openFileSheet(this, true, tr("Save Memories"), [this](const QString &f) { saveTo(f); });
    } else if (what == 1) {
        openFileSheet(this, false, tr("Load Memories"), [this](const QString &f) { loadFrom(f); });
    } else {
        // CSV files only.
        auto *d = common::takeFilePanel(this, tr("Import CSV"), [this](const QString &f) {
            if (!f.isEmpty())
                importCsvFile(f);
        });
        d->setFileMode(QFileDialog::ExistingFile);
        d->setNameFilter(tr("CSV files (*.csv)"));
        d->setWindowModality(Qt::WindowModal);
        d->open();
    }
}

} // namespace tvk::rig::memories::ic705
