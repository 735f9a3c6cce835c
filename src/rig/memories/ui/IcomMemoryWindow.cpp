/*
 * Supplies the frame around a memory table: the keys, the status line, the run's progress sheet
 * and the set-file reading and writing. Keys and file choices end in virtual methods, so the
 * derived window decides what is read, written or loaded and reports back through alert,
 * showSheet, advanceSheet and showRunResult. A derived window has to call layOut before any of its
 * reporting, because the status label does not exist until then.
 */
#include "rig/memories/ui/IcomMemoryWindow.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/AtomicFile.h"
#include "rig/memories/IcomRunScheduler.h"
#include "rig/memories/ui/IcomMemorySheets.h"

namespace tvk::rig::memories {

IcomMemoryWindow::IcomMemoryWindow(QWidget *parent) : QWidget(parent, Qt::Window) {}

// The table is made without a parent; layOut gives it one by adding it to the window's layout.
QTableView *IcomMemoryWindow::makeMemoryTable(QAbstractItemModel *model)
{
    auto *table = new QTableView;
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    table->setDropIndicatorShown(true);
    table->setDragDropMode(QAbstractItemView::InternalMove);
    table->setDefaultDropAction(Qt::MoveAction);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    return table;
}

void IcomMemoryWindow::layOut(QTableView *table)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table);
    auto *row = new QHBoxLayout;
    const auto button = [&](const char *name, const QString &text, auto slot) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
    };
    button("buttonReadFromRadio", tr("Read from Radio"), [this] { readFromRadio(); });
    button("buttonWriteChangedMems", tr("Write Changed"), [this] { writeChanged(); });
    button("buttonWriteSelectedMems", tr("Write Selected"), [this] { writeSelected(); });
    row->addStretch();
    button("buttonMemLoadAll", tr("Load Set…"), [this] { chooseFile(false); });
    button("buttonMemSaveAll", tr("Save Set…"), [this] { chooseFile(true); });
    layout->addLayout(row);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("labelMemoryStatus"));
    // File paths and error texts end up in this label; plain text keeps characters such as "<"
    // from being read as markup.
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_status);
}

void IcomMemoryWindow::alert(const QString &text)
{
    // The text is kept and shown in the status even when alert sheets are switched off.
    m_lastAlert = text;
    m_status->setText(text);
    if (m_alertsShown)
        showErrorSheet(this, text);
}

void IcomMemoryWindow::showSheet(const QString &title, int total)
{
    // Hidden windows (a run from a closed editor) show no sheet.
    if (isVisible())
        showRunSheet(m_sheet, this, title, std::max(total, 1));
}

void IcomMemoryWindow::advanceSheet(int value)
{
    // The sheet object outlives its run and is merely hidden, so existence alone does not tell
    // that a run is being shown. On a modal sheet setValue can process pending events, so other
    // slots may run inside this call.
    if (m_sheet && m_sheet->isVisible())
        m_sheet->setValue(value);
}

void IcomMemoryWindow::endSheet()
{
    if (m_sheet)
        m_sheet->hide();
}

void IcomMemoryWindow::showRunResult(int answered, int total, int refused, int unconfirmed)
{
    endSheet();
    // With 99 of 101 answered and 2 refused the line reads "99 of 101 answered; 2 refused by the
    // radio and still marked"; counts of zero add nothing.
    QString text = tr("%1 of %2 answered").arg(answered).arg(total);
    if (refused)
        text += tr("; %1 refused by the radio and still marked").arg(refused);
    if (unconfirmed)
        text += IcomRunResult::unconfirmedNote(unconfirmed);
    m_status->setText(text);
}

QList<int> IcomMemoryWindow::selectedRows(QTableView *table)
{
    QList<int> rows;
    // The selection model lists rows in the order of its selection ranges, hence the sort.
    for (const QModelIndex &i : table->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void IcomMemoryWindow::chooseFile(bool save)
{
    openFileSheet(this, save, save ? tr("Save Memory Set") : tr("Load Memory Set"),
                  [this, save](const QString &f) { save ? saveTo(f) : loadFrom(f); });
}

bool IcomMemoryWindow::writeSetFile(const QString &path, const QByteArray &data)
{
    // Empty data counts as a failed save and is refused before the job starts, so an existing set
    // at that path is not replaced by an empty file.
    if (data.isEmpty()) {
        alert(tr("The memory set could not be saved: %1").arg(QString()));
        return false;
    }
    platform::writeFileOnJob(this, path, data, [this, path](bool written, const QString &error) {
        if (written)
            m_status->setText(tr("Saved %1").arg(path));
        else
            alert(tr("The memory set could not be saved: %1").arg(error));
    });
    return true;
}

std::optional<QByteArray> IcomMemoryWindow::readSetFile(const QString &path, const QString &refusal)
{
    QFile file(path);
    // A set is a few tens of kilobytes; anything far larger is no set.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024) {
        // A file that cannot be opened and one above 4,194,304 bytes get the same refusal; the
        // size is checked before readAll takes the contents into memory.
        alert(refusal);
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace tvk::rig::memories
