/*
 * Builds one pop-up per key setting from m_editor and follows the radio's replies into them.
 * openEditor() resets the rows, queues the read requests and starts a wait timer;
 * settingReported() then fills the rows as replies come in. updateSave() derives the Save button
 * and the status line from the replies so far and that timer. Row numbers are shared between
 * m_popups and m_editor.settings(), so both must keep the same order.
 */
#include "rig/icom/ui/IcomKeyEditorDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "rig/core/Scheduler.h"
#include "rig/icom/IcomEngine.h"

namespace tvk::rig::icom::ui {

IcomKeyEditorDialog::IcomKeyEditorDialog(IcomEngine &engine, QWidget *parent)
    : QDialog(parent), m_engine(&engine), m_editor(engine.profile().model)
{
    setObjectName(QStringLiteral("winEditButtons"));
    setWindowTitle(tr("Key Functions"));
    auto *box = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    for (const IcomKeySetting &k : m_editor.settings()) {
        auto *pop = new QComboBox(this);
        pop->setObjectName(k.popup);
        pop->addItems(k.functions);
        form->addRow(k.title, pop);
        m_popups << pop;
    }
    box->addLayout(form);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    box->addWidget(m_status);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    m_save = buttons->button(QDialogButtonBox::Save);
    box->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &IcomKeyEditorDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_wait = engine.runClock().createTimer();
    m_wait->onTimeout = [this] { updateSave(); };
    connect(&engine, &IcomEngine::menuItemReported, this, &IcomKeyEditorDialog::settingReported);
}

IcomKeyEditorDialog::~IcomKeyEditorDialog() = default;

void IcomKeyEditorDialog::openEditor()
{
    if (!m_engine)
        return;
    // Values from an earlier opening must not pass for current ones, so every row goes back to
    // index 0 and is locked until its reply arrives.
    for (QComboBox *pop : m_popups) {
        pop->setCurrentIndex(0);
        pop->setEnabled(false);
    }
    for (const IcomQueuedFrame &f : m_editor.open(m_engine->icomAddress())) {
        if (f.head)
            m_engine->addDataToSendNow(f.frame);
        else
            m_engine->addDataToSend(f.frame);
    }
    // Started before updateSave(), which reads isActive(): the other way round the dialog would at
    // once say that the radio had not reported everything.
    m_wait->start(kReplyWaitMs, false);
    updateSave();
    show();
    raise();
    activateWindow();
}

void IcomKeyEditorDialog::settingReported(int item, const QByteArray &value)
{
    // The engine also reports while the dialog is closed; isVisible() is tested first, so m_editor
    // does not see those values.
    if (!isVisible() || !m_editor.reported(item, value))
        return;
    for (int row = 0; row < m_popups.size(); ++row) {
        // The search goes on after a match, so rows sharing an item number would each get their
        // own index.
        if (m_editor.settings()[row].item == item) {
            m_popups[row]->setCurrentIndex(m_editor.reportedIndex(row));
            m_popups[row]->setEnabled(true);
        }
    }
    updateSave();
}

void IcomKeyEditorDialog::updateSave()
{
    const bool all = m_editor.allReported();
    if (all)
        m_wait->stop();
    // Save is locked only while replies are missing and the timer still runs. With 5 of 6 settings
    // in, it stays grey until the timer ends, then opens with the warning text.
    const bool waiting = !all && m_wait->isActive();
    m_save->setEnabled(!waiting);
    if (all)
        m_status->clear();
    else if (waiting)
        m_status->setText(tr("Reading the radio's settings…"));
    else
        m_status->setText(tr("The radio did not report every setting; Save writes only those shown."));
}

void IcomKeyEditorDialog::save()
{
    // m_engine turns null when the engine is destroyed; the dialog then closes without queuing a
    // write.
    if (m_engine) {
        QList<int> chosen;
        // One index per row, locked rows included, because saveFrames() takes the choices by row.
        for (QComboBox *pop : m_popups)
            chosen << pop->currentIndex();
        for (const QByteArray &f : m_editor.saveFrames(m_engine->icomAddress(), chosen))
            m_engine->addDataToSend(f);
    }
    accept();
}

} // namespace tvk::rig::icom::ui
