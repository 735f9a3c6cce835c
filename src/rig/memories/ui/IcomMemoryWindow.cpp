#include "rig/memories/ui/IcomMemoryWindow.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/AtomicFile.h"

namespace tvk::rig::memories {

IcomMemoryWindow::IcomMemoryWindow(QWidget *parent) : QWidget(parent, Qt::Window) {}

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
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_status);
}

void IcomMemoryWindow::alert(const QString &text)
{
    m_lastAlert = text;
    m_status->setText(text);
    if (!m_alertsShown)
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Error:"), tr("Error:"), QMessageBox::Ok, this);
    box->setInformativeText(text);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void IcomMemoryWindow::showSheet(const QString &title, int total)
{
    if (!m_sheet) {
        m_sheet = new QProgressDialog(this);
        m_sheet->setObjectName(QStringLiteral("winProgress"));
        m_sheet->setWindowModality(Qt::WindowModal);
        m_sheet->setCancelButton(nullptr);
        m_sheet->setMinimumDuration(0);
        m_sheet->setAutoClose(false);
        m_sheet->setAutoReset(false);
    }
    m_sheet->setLabelText(title);
    m_sheet->setRange(0, std::max(total, 1));
    m_sheet->setValue(0);
    if (isVisible())
        m_sheet->show();
}

void IcomMemoryWindow::advanceSheet(int value)
{
    if (m_sheet && m_sheet->isVisible())
        m_sheet->setValue(value);
}

void IcomMemoryWindow::endSheet()
{
    if (m_sheet)
        m_sheet->hide();
}

void IcomMemoryWindow::showRunResult(int answered, int total, int refused)
{
    endSheet();
    QString text = tr("%1 of %2 answered").arg(answered).arg(total);
    if (refused)
        text += tr("; %1 refused by the radio and still marked").arg(refused);
    m_status->setText(text);
}

QList<int> IcomMemoryWindow::selectedRows(QTableView *table)
{
    QList<int> rows;
    for (const QModelIndex &i : table->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void IcomMemoryWindow::chooseFile(bool save)
{
    auto *d = new QFileDialog(this, save ? tr("Save Memory Set") : tr("Load Memory Set"));
    if (save)
        d->setAcceptMode(QFileDialog::AcceptSave);
    else
        d->setFileMode(QFileDialog::ExistingFile);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::WindowModal);
    connect(d, &QFileDialog::fileSelected, this, [this, save](const QString &f) { save ? saveTo(f) : loadFrom(f); });
    d->open();
}

bool IcomMemoryWindow::writeSetFile(const QString &path, const QByteArray &data)
{
    QString error;
    if (data.isEmpty() || !platform::writeFileAtomically(path, data, &error)) {
        alert(tr("The memory set could not be saved: %1").arg(error));
        return false;
    }
    m_status->setText(tr("Saved %1").arg(path));
    return true;
}

std::optional<QByteArray> IcomMemoryWindow::readSetFile(const QString &path, const QString &refusal)
{
    QFile file(path);
    // A set is a few tens of kilobytes; anything far larger is no set.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024) {
        alert(refusal);
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace tvk::rig::memories
