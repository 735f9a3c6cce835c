/*
 * Builds the windows that edit the radio's band-stacking registers and scope edges, on a shared
 * base that lays out the window, runs transfers and handles files. A button makes a list of
 * frames, startRun() hands it to the scheduler, and the run's callbacks drive the progress sheet
 * and the status line. What the radio answers reaches the tables through the book's signals. The
 * tables show the book's own lists, so edits, loads and reads all meet in the same data. A derived
 * constructor must create its model and then call finishLayout(), which creates the table and
 * status label that the other methods use.
 */
#include "rig/memories/ui/Ic705StackEdgeEditors.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/AtomicFile.h"
#include "rig/core/IcomSendQueue.h"
#include "rig/core/Scheduler.h"
#include "rig/memories/Ic705MemoryBook.h"
#include "rig/memories/IcomBandStacks.h"
#include "rig/memories/IcomRunScheduler.h"
#include "rig/memories/ui/Ic705MemoryTable.h"
#include "rig/memories/ui/IcomBandStackEditors.h"
#include "rig/memories/ui/IcomMemorySheets.h"

namespace tvk::rig::memories::ic705 {

namespace {
// In bytes, that is 1048576; a file of exactly this size is still read.
constexpr qint64 kLargestListFile = 1024 * 1024;
}

// The window flag makes this a window of its own even when it has a parent, which still owns it.
Ic705ListEditor::Ic705ListEditor(const QString &name, const QString &title, IcomSendQueue &queue,
                                 IcomRunScheduler &runs, Ic705MemoryBook &book, QWidget *parent)
    : QWidget(parent, Qt::Window), m_queue(queue), m_runs(&runs), m_book(book)
{
    setObjectName(name);
    setWindowTitle(title);
    m_sheet = new Ic705RunSheet(this);
}

// Builds the table, the buttons and the status line. The transfer buttons are collected in
// m_runButtons so that startRun() can lock them; Load and Save are left out and stay enabled
// during a run.
void Ic705ListEditor::finishLayout(QAbstractItemModel *model, bool writeSelected)
{
    auto *layout = new QVBoxLayout(this);
    m_table = new QTableView;
    setUpRecordTable(m_table, model);
    layout->addWidget(m_table);
    auto *row = new QHBoxLayout;
    const auto button = [&](const char *name, const QString &text, std::function<void()> slot) {
        return addButton(row, name, text, this, std::move(slot));
    };
    m_runButtons << button("buttonReadAll", tr("Read from Radio"), [this] { readFromRadio(); });
    m_runButtons << button("buttonWriteAll", tr("Write All"), [this] { writeToRadio(false); });
    if (writeSelected)
        m_runButtons << button("buttonWriteSelected", tr("Write Selected"), [this] { writeToRadio(true); });
    row->addStretch();
    // Captured by value in the two buttons below, because it is called long after this function
    // has returned.
    const auto choose = [this](bool save) {
        openFileSheet(this, save, save ? tr("Save") : tr("Load"),
                      [this, save](const QString &f) { save ? saveTo(f) : loadFrom(f); });
    };
    button("buttonLoadAll", tr("Load…"), [choose] { choose(false); });
    button("buttonSaveAll", tr("Save…"), [choose] { choose(true); });
    layout->addLayout(row);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("labelStatus"));
    // The status shows file paths and error texts, and plain text keeps characters such as "<"
    // from being read as markup.
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_status);
}

// Starts one transfer and locks the transfer buttons until it has finished. `barMaximum` is
// separate from the number of frames, and `done` is called when the run ends, before the window is
// updated.
void Ic705ListEditor::startRun(QList<QByteArray> frames, bool write, int paceMs, const QString &text,
                               int barMaximum, std::function<void()> done)
{
    // Checked before the buttons are locked, as only a finished run unlocks them.
    if (!m_runs)
        return;
    for (QPushButton *b : m_runButtons)
        b->setEnabled(false);
    IcomRun run;
    run.kind = write ? IcomRun::Write : IcomRun::Read;
    run.paceMs = paceMs;
    run.frames = std::move(frames);
    // The run can outlive the window, so the callbacks hold a guarded pointer and test it on each
    // call.
    run.sent = [self = QPointer(this), text, barMaximum](int i) {
        if (!self)
            return;
        // Frames are counted from 0, so the sheet opens with the first one and then shows 1.
        if (i == 0)
            self->m_sheet->begin(text, barMaximum);
        self->m_sheet->step(i + 1);
    };
    // `done` comes before the test of `self` and so also runs when the window is gone; it must
    // guard itself.
    run.finished = [self = QPointer(this), done](const IcomRunResult &r) {
        if (done)
            done();
        if (!self)
            return;
        for (QPushButton *b : self->m_runButtons)
            b->setEnabled(true);
        self->m_sheet->end();
        // Makes the view draw its cells again from the list as the run left it.
        if (auto *m = self->m_table->model())
            emit m->layoutChanged();
        self->m_status->setText(r.summary());
    };
    m_runs->start(std::move(run));
}

// Keeps the text in m_lastAlert and the status line even when error sheets are turned off.
void Ic705ListEditor::alert(const QString &text)
{
    m_lastAlert = text;
    m_status->setText(text);
    if (m_alertsShown)
        showErrorSheet(this, text);
}

// Only starts the write: true says nothing about the result, which arrives later as a status text
// or an alert.
bool Ic705ListEditor::writeFile(const QString &path, const QByteArray &data)
{
    platform::writeFileOnJob(this, path, data, [this, path](bool written, const QString &error) {
        if (written)
            m_status->setText(tr("Saved %1").arg(path));
        else
            alert(tr("The file could not be saved: %1").arg(error));
    });
    return true;
}

// Nullopt means the file could not be opened. A file that is too large gives an empty array
// instead, which goes on to the caller's parser.
std::optional<QByteArray> Ic705ListEditor::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Far larger than any list: read nothing, the gate refuses it.
    return file.size() > kLargestListFile ? QByteArray() : file.readAll();
}

Ic705BandStackEditor::Ic705BandStackEditor(IcomSendQueue &queue, IcomRunScheduler &runs, Ic705MemoryBook &book,
                                           QWidget *parent)
    : Ic705ListEditor(QStringLiteral("winBSR"), tr("IC-705 Band Stacking Registers"), queue, runs, book, parent)
{
    m_model = new Ic705MemoryTableModel(Ic705MemoryTableModel::Registers, this);
    m_model->setList(&book.registers());
    finishLayout(m_model, true);
    m_table->setObjectName(QStringLiteral("tableBSR"));
    // Each register that arrives resets the model, so the table fills while the read is still
    // going on.
    connect(&book, &Ic705MemoryBook::registerArrived, m_model, &Ic705MemoryTableModel::reload);
    resize(1000, 560);
}

void Ic705BandStackEditor::readFromRadio()
{
    emit readStarting();
    QList<QByteArray> frames;
    // Bands and registers count from 1 on the radio, and this order matches the table's rows: band
    // 1 fills rows 0 to 2.
    for (int band = 1; band <= kBands; ++band)
        for (int reg = 1; reg <= 3; ++reg)
            frames << readRegisterFrame(m_queue.icomAddress(), band, reg);
    startRun(frames, false, 50, tr("Reading band stacking registers ..."), kRegisters);
}

// Writes all registers or the selected rows. A register that cannot be encoded is left out and
// named in an alert, while the others are still sent.
void Ic705BandStackEditor::writeToRadio(bool selectedOnly)
{
    QList<int> rows;
    if (selectedOnly) {
        // Rows come in the order of selection, so they are sorted to go out in table order. They
        // are copied first because the selection is cleared right after.
        for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
            rows << i.row();
        std::sort(rows.begin(), rows.end());
        m_table->clearSelection();
    } else {
        for (int r = 0; r < kRegisters; ++r)
            rows << r;
    }
    QList<QByteArray> frames;
    QStringList unwritten;
    for (int r : rows) {
        // Row 7 is band 7 / 3 + 1 = 3, register 7 % 3 + 1 = 2.
        if (const auto f = registerFrame(m_queue.icomAddress(), r / 3 + 1, r % 3 + 1, m_book.registers()[r]))
            frames << *f;
        else
            unwritten << m_book.registers()[r].name;
    }
    if (!unwritten.isEmpty())
        alert(tr("Not written, a value the radio has no code for: %1").arg(unwritten.join(u' ')));
    startRun(frames, true, 40, tr("Writing band stacking registers ..."), int(frames.size()));
}

bool Ic705BandStackEditor::saveTo(const QString &path) { return writeFile(path, memoryListData(m_book.registers())); }

// The file is parsed in full before anything is replaced, so a file that is refused leaves the
// registers as they were.
bool Ic705BandStackEditor::loadFrom(const QString &path)
{
    const auto data = readFile(path);
    if (!data)
        return false;
    const auto list = registerListFromData(*data);
    if (!list) {
        alert(tr("Band stacking register not found!"));
        return false;
    }
    // Assigns into the book's list and does not replace the object, so the pointer held by the
    // model stays valid.
    m_book.registers() = *list;
    m_model->reload();
    return true;
}

Ic705EdgeEditor::Ic705EdgeEditor(IcomSendQueue &queue, IcomRunScheduler &runs, Ic705MemoryBook &book,
                                 Scheduler &clock, QWidget *parent)
    : Ic705ListEditor(QStringLiteral("winFixedEdges"), tr("IC-705 Scope Fixed Edges"), queue, runs, book, parent),
      m_later(std::make_unique<DelayedCalls>(clock))
{
    m_model = new IcomEdgeTableModel(IcomModel::IC705, book.edges(), this);
    finishLayout(m_model, false);
    m_table->setObjectName(QStringLiteral("tableEdges"));
    const int digit = m_table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Starts at 1 so that the first column keeps the width found from its contents;
    // setUpRecordTable() sets digit widths only for the record model.
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_table->setColumnWidth(c, 11 * digit + 12);
    // Reloads once, on the answer to the last frame that readFromRadio() asks for, and not on each
    // of the earlier ones.
    connect(&book, &Ic705MemoryBook::edgeArrived, this, [this](int range, int edge) {
        if (range == kEdgeRanges && edge == 4)
            m_model->reload();
    });
    resize(1100, 520);
}

Ic705EdgeEditor::~Ic705EdgeEditor()
{
    // A pending quiet period ends with the window: its hold is let go now.
    if (m_later && m_later->pending()) {
        // Once cancelled, the delayed call can no longer release the poll, so the release here
        // balances the holdPoll() made after a write.
        m_later->cancelAll();
        m_queue.releasePoll();
    }
}

void Ic705EdgeEditor::readFromRadio()
{
    QList<QByteArray> frames;
    for (int edge = 1; edge <= 4; ++edge)
        for (int range = 1; range <= kEdgeRanges; ++range)
            frames << readEdgeFrame(m_queue.icomAddress(), range, edge);
    startRun(frames, false, 30, tr("Reading scope edge frequencies ..."), int(frames.size()));
}

// The argument is ignored: this window is laid out without a "Write Selected" button, so all edges
// are written.
void Ic705EdgeEditor::writeToRadio(bool)
{
    // The loops index one entry for each range, so a shorter list is turned down before any frame
    // is built.
    if (m_book.edges().size() < kEdgeRanges) {
        qWarning("Array Error in buttonWriteEdges");
        QApplication::beep();
        return;
    }
    QList<QByteArray> frames;
    for (int range = 1; range <= kEdgeRanges; ++range)
        for (int edge = 1; edge <= 4; ++edge) {
            // Edges lie in the array as flat pairs: edge 3 takes items 4 and 5. value() gives 0
            // for an item past the end, so a short array does not break the loop.
            const QList<double> &a = m_book.edges()[range - 1].frequencyArray;
            // A pair with either edge not set is not sent.
            if (const auto f = edgeFrame(m_queue.icomAddress(), range, edge, a.value(2 * edge - 2),
                                         a.value(2 * edge - 1)))
                frames << *f;
        }
    // The poll stays quiet a while longer after the last edge went out.
    startRun(frames, true, 30, tr("Writing scope edge frequencies ..."), kEdgeRanges * 4,
             [self = QPointer(this)] {
                 if (!self)
                     return;
                 // A new hold is taken as the run ends and let go by the delayed call; the
                 // destructor covers a window closed in between.
                 self->m_queue.holdPoll();
                 self->m_later->after(kQuietAfterWriteMs, [self] {
                     if (self)
                         self->m_queue.releasePoll();
                 });
             });
}

bool Ic705EdgeEditor::saveTo(const QString &path) { return writeFile(path, edgeListData(m_book.edges())); }

// As with the registers, the edges are replaced only after the whole file has been understood, and
// in place, because the model works on the book's list.
bool Ic705EdgeEditor::loadFrom(const QString &path)
{
    const auto data = readFile(path);
    if (!data)
        return false;
    const auto list = edgeListFromData(*data);
    if (!list) {
        alert(tr("Scope band edge data not found!"));
        return false;
    }
    m_book.edges() = *list;
    m_model->reload();
    return true;
}

} // namespace tvk::rig::memories::ic705
