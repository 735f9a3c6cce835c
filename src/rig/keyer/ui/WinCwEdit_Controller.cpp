/*
 * Shows up to eight CW memories kept in a transceiver and lets the user read and rewrite them.
 * Setting the model or the number schedules one deferred set-up, which enables the rows the model
 * has and then asks the radio for all texts. gotNewCwMemory fills the fields one by one, and a
 * Save button writes one field back. The radio is looked up by number at each use and may be
 * missing.
 */
#include "rig/keyer/ui/WinCwEdit_Controller.h"

#include "common/ui/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "rig/keyer/CWRadio.h"
#include "rig/keyer/ui/WinCWServices.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tvk::rig::keyer {

namespace {

// A number other than 1 or 2 gives nullptr without the hook being called.
CwRadio *winCwEditRadio(int number)
{
    const auto &s = CwWindowServices::shared();
    return s.radio && (number == 1 || number == 2) ? s.radio(number) : nullptr;
}

} // namespace

WinCwEdit_Controller::WinCwEdit_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WinCwEdit_Controller"));
    setWindowTitle(tr("Transceiver CW Memories"));
    common::applyWindowBackground(this);
    m_labelTrx = new QLabel(this);
    auto *grid = new QGridLayout;
    for (int n = 1; n <= 8; ++n) {
        auto *label = new QLabel(tr("Message %1").arg(n), this);
        auto *f = new QLineEdit(this);
        f->setProperty("tag", n);
        f->setMinimumWidth(320);
        auto *b = new QPushButton(tr("Save"), this);
        // Save buttons carry 11 to 18, apart from the fields' 1 to 8; buttonSavePushed subtracts
        // the 10 again.
        b->setProperty("tag", 10 + n);
        connect(b, &QPushButton::clicked, this, [this, n] { buttonSavePushed(10 + n); });
        grid->addWidget(label, n - 1, 0);
        grid->addWidget(f, n - 1, 1);
        grid->addWidget(b, n - 1, 2);
        m_fields[n - 1] = f;
        m_saveButtons[n - 1] = b;
    }
    auto *readAll = new QPushButton(tr("Read All"), this);
    connect(readAll, &QPushButton::clicked, this, &WinCwEdit_Controller::buttonReadAllPushed);
    auto *v = new QVBoxLayout(this);
    v->addWidget(m_labelTrx);
    v->addLayout(grid);
    v->addWidget(readAll, 0, Qt::AlignRight);
    setFocus();
}

// Names are compared exactly, so an empty or unlisted model counts as having eight memories.
int WinCwEdit_Controller::messageCount(const QString &model)
{
    static const QStringList three{"FT-450", "IC-703"};
    static const QStringList four{"IC-7000", "IC-7400", "IC-7410", "IC-7600", "IC-7700",
                                  "IC-7800", "IC-7850", "IC-7851", "IC-9100"};
    if (three.contains(model))
        return 3;
    if (four.contains(model))
        return 4;
    return 8;
}

void WinCwEdit_Controller::setModelName(const QString &name)
{
    m_trxName = name;
    setUpForRadio();
}

void WinCwEdit_Controller::setTrxNumber(int number)
{
    m_trxNumber = number;
    setUpForRadio();
}

void WinCwEdit_Controller::setUpForRadio()
{
    // Name and number arrive one after the other (and again when both radios
    // claim to be active): the radio is read once, after the last of them.
    if (m_setUpPending)
        return;
    m_setUpPending = true;
    QTimer::singleShot(0, this, [this] {
        // Reset before the work, so a change that arrives during it can schedule another run. Name
        // and number are read here, not when the run was scheduled.
        m_setUpPending = false;
        const QString prefix = m_trxNumber == 2 ? tr("Transceiver #2 - ") : tr("Transceiver #1 - ");
        m_labelTrx->setText(prefix + m_trxName);
        const int count = messageCount(m_trxName);
        for (int n = 1; n <= 8; ++n) {
            // With a count of 4, rows 1 to 4 can be used and 5 to 8 are greyed out.
            m_fields[n - 1]->setEnabled(n <= count);
            m_saveButtons[n - 1]->setEnabled(n <= count);
        }
        buttonReadAllPushed();
    });
}

void WinCwEdit_Controller::buttonReadAllPushed()
{
    // Emptied before asking, so a memory that is not answered, or a missing radio, leaves a blank
    // field rather than the previous radio's text.
    for (QLineEdit *f : m_fields)
        f->clear();
    if (CwRadio *r = winCwEditRadio(m_trxNumber))
        r->askForAllCwMemories();
}

void WinCwEdit_Controller::buttonSavePushed(int tag)
{
    setFocus();  // ends the edit in progress
    // Tag 13 means memory 3, held in m_fields[2]; the radio is given the number counted from 1.
    const int n = tag - 10;
    if (n < 1 || n > 8)
        return;
    if (CwRadio *r = winCwEditRadio(m_trxNumber))
        r->writeCwText(m_fields[n - 1]->text(), n);
}

void WinCwEdit_Controller::gotNewCwMemory(const QString &text, int memory)
{
    // Numbers outside 1 to 8 are ignored, as they would index past the array. An arriving text
    // replaces whatever the field holds, unsaved typing included.
    if (memory >= 1 && memory <= 8)
        m_fields[memory - 1]->setText(text);
}

void WinCwEdit_Controller::closeEvent(QCloseEvent *event)
{
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    QWidget::closeEvent(event);
}

} // namespace tvk::rig::keyer
