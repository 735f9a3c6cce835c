/*
 * Turns the panel's selectors into frames for the radio and its replies back into panel text. A
 * choice in a pop-up or on the stepper ends in setMemory(), which queues two selects and a read;
 * the reply enters through gotMemory(), passes through the book and comes back by its
 * memoryForControls signal to showForControls(). The stepper's maximum doubles as the mode: 3
 * means call channels, 99 the channels of a group. The editor windows are built on first opening
 * and share the book, the send queue and the run scheduler with the panel.
 */
#include "rig/memories/ui/Ic705MemoryDesk.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QWidget>

#include "rig/core/IcomSendQueue.h"
#include "rig/memories/Ic705MemoryBook.h"
#include "rig/memories/IcomRunScheduler.h"
#include "rig/memories/ui/Ic705MemoryManager.h"
#include "rig/memories/ui/Ic705StackEdgeEditors.h"

namespace tvk::rig::memories::ic705 {

namespace {
// Also serves a window that is already open but covered or inactive: showing it again changes
// nothing, raising and activating bring it forward.
template <class W>
W *bringUp(W *w)
{
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}
} // namespace

Ic705MemoryDesk::Ic705MemoryDesk(IcomSendQueue &queue, IcomRunScheduler &runs, Scheduler &clock, QWidget *window)
    : QObject(window), m_queue(queue), m_runs(&runs), m_clock(clock), m_window(window),
      m_book(new Ic705MemoryBook(this))
{
    // Connected before addPanel() has built the selectors, which is why showForControls() checks
    // the widgets first.
    connect(m_book, &Ic705MemoryBook::memoryForControls, this, &Ic705MemoryDesk::showForControls);
}

Ic705MemoryDesk::~Ic705MemoryDesk() = default;

Ic705MemoryManager *Ic705MemoryDesk::memoryManager() const { return m_manager; }

void Ic705MemoryDesk::addPanel(QGridLayout *grid, int row)
{
    m_group = new QComboBox;
    m_group->setObjectName(QStringLiteral("popMemGroup"));
    m_channel = new QComboBox;
    m_channel->setObjectName(QStringLiteral("popMemChannel"));
    m_call = new QComboBox;
    m_call->setObjectName(QStringLiteral("popCallChannel"));
    // An item's index is its group number, and below it a channel's index is its channel number;
    // the handlers pass currentIndex() on as it is, so items must not be sorted or have others put
    // before them.
    for (int g = 0; g < kGroups; ++g)
        m_group->addItem(QStringLiteral("Group %1").arg(g, 2, 10, QLatin1Char('0')));
    for (int c = 0; c < kChannels; ++c)
        m_channel->addItem(QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0')));
    // Item 0 is a heading and no channel, so call channel c sits at index c + 1.
    m_call->addItem(tr("Call"));
    for (int c = 0; c < kCallChannels; ++c)
        m_call->addItem(callChannelName(c));
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("labelMemName"));
    m_label->setTextFormat(Qt::PlainText);
    m_stepper = new QSpinBox;
    m_stepper->setObjectName(QStringLiteral("stepperMemChannel"));
    m_stepper->setRange(0, kChannels - 1);
    // A typed channel is chosen once, at Return, not at every digit.
    m_stepper->setKeyboardTracking(false);
    grid->addWidget(m_group, row, 0);
    grid->addWidget(m_channel, row, 1);
    grid->addWidget(m_call, row, 2);
    grid->addWidget(m_stepper, row, 3);
    grid->addWidget(m_label, row + 1, 0, 1, 3);
    const auto opener = [&](const char *name, const QString &text, int column, auto open) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        grid->addWidget(b, row + 2, column);
        connect(b, &QPushButton::clicked, this, open);
    };
    opener("buttonEditMemory", tr("Memory Manager…"), 0, [this] { openMemoryManager(); });
    opener("buttonEditBsr", tr("Band Stacks…"), 1, [this] { openBandStacks(); });
    opener("buttonEditEdges", tr("Fixed Edges…"), 2, [this] { openEdges(); });
    // A call channel takes the group and channel pop-ups out of play until
    // a group is chosen again.
    connect(m_group, &QComboBox::activated, this, [this](int g) {
        // The disabled channel pop-up is the mark that a call channel was in use; only then do the
        // call pop-up and the stepper's range need putting back.
        if (!m_channel->isEnabled()) {
            m_call->setCurrentIndex(0);
            putStepper(kChannels - 1, 0);
        }
        // Choosing a group selects nothing on the radio yet. It reads the channels for their
        // names, and setMemory() follows when a channel is picked or the stepper moves.
        m_channel->setCurrentIndex(-1);
        m_channel->setEnabled(true);
        m_label->clear();
        readGroupNames(g);
    });
    connect(m_channel, &QComboBox::activated, this, [this](int c) {
        if (m_stepper->maximum() < kChannels - 1) {
            m_call->setCurrentIndex(0);
            m_group->setCurrentIndex(0);
        }
        // Set without its signal, else stepperChanged() would select and read the same channel a
        // second time.
        putStepper(kChannels - 1, c);
        m_label->clear();
        setMemory(c, m_group->currentIndex());
    });
    connect(m_call, &QComboBox::activated, this, [this](int i) {
        if (i < 1)
            return;
        if (onMemoryMode)
            onMemoryMode();
        m_group->setCurrentIndex(-1);
        m_channel->setCurrentIndex(-1);
        m_channel->setEnabled(false);
        // Item i is call channel i - 1: choosing item 2 gives the stepper the range 0..3 and the
        // value 1, and selects channel 1 of the call group.
        putStepper(kCallChannels - 1, i - 1);
        m_label->clear();
        setMemory(i - 1, kCallGroup);
    });
    connect(m_stepper, &QSpinBox::valueChanged, this, &Ic705MemoryDesk::stepperChanged);
}

// Both calls may emit valueChanged, so the signal is blocked: going from channel 57 to the call
// range clamps the value to 3, which would otherwise select call channel 3. The maximum comes
// first, because on the way back a value of 57 would still be clamped to 3.
void Ic705MemoryDesk::putStepper(int maximum, int value)
{
    const QSignalBlocker quiet(m_stepper);
    m_stepper->setMaximum(maximum);
    m_stepper->setValue(value);
}

// Runs for steps and typed values, not for putStepper(). The pop-ups are moved with
// setCurrentIndex(), which does not emit activated, so their handlers do not send the selection
// again.
void Ic705MemoryDesk::stepperChanged(int value)
{
    if (m_stepper->maximum() == kCallChannels - 1) {
        m_call->setCurrentIndex(value + 1);
        setMemory(value, kCallGroup);
        return;
    }
    if (m_channel->currentIndex() < 0)
        m_channel->setCurrentIndex(0);
    // An index of -1 is no group number; group 0 stands in, so that the frames below get a valid
    // one.
    if (m_group->currentIndex() < 0)
        m_group->setCurrentIndex(0);
    m_channel->setCurrentIndex(value);
    setMemory(value, m_group->currentIndex());
}

bool Ic705MemoryDesk::gotMemory(const QByteArray &packet) { return m_book->gotMemory(packet); }
void Ic705MemoryDesk::gotEdges(const QByteArray &packet) { m_book->gotEdges(packet); }

// Returns null once the scheduler is gone. The QPointer clears itself when the window is
// destroyed, so the next call builds a new one instead of using a dangling pointer.
Ic705MemoryManager *Ic705MemoryDesk::openMemoryManager()
{
    if (!m_runs)
        return nullptr;
    if (!m_manager)
        m_manager = new Ic705MemoryManager(m_queue, *m_runs, *m_book, m_window);
    return bringUp(m_manager.data());
}

Ic705BandStackEditor *Ic705MemoryDesk::openBandStacks()
{
    if (!m_runs)
        return nullptr;
    if (!m_stacks) {
        m_stacks = new Ic705BandStackEditor(m_queue, *m_runs, *m_book, m_window);
        // Connected where the editor is made, so reopening it does not add a second call. The
        // callback is looked up when the signal comes and may therefore be set after the editor
        // was opened.
        connect(m_stacks, &Ic705BandStackEditor::readStarting, this, [this] {
            if (onRegisterRead)
                onRegisterRead();
        });
    }
    return bringUp(m_stacks.data());
}

Ic705EdgeEditor *Ic705MemoryDesk::openEdges()
{
    if (!m_runs)
        return nullptr;
    if (!m_edges)
        m_edges = new Ic705EdgeEditor(m_queue, *m_runs, *m_book, m_clock, m_window);
    return bringUp(m_edges.data());
}

// The group goes out before the channel, which is chosen within it. The book's flag is set before
// the read is queued, so it is up when the reply comes; a read from the memory manager takes it
// down again.
void Ic705MemoryDesk::setMemory(int channel, int group)
{
    const quint8 a = m_queue.icomAddress();
    m_queue.addDataToSend(selectGroupFrame(a, group));
    m_queue.addDataToSend(selectChannelFrame(a, channel));
    m_book->setSelectMemoryPushed(true);
    m_queue.addDataToSend(readMemoryFrame(a, group, channel));
}

void Ic705MemoryDesk::readGroupNames(int group)
{
    if (!m_runs)
        return;
    m_book->setSelectMemoryPushed(true);
    IcomRun run;
    run.kind = IcomRun::Read;
    run.paceMs = 20;
    // At 20 ms a frame the 100 reads take about two seconds to send. The run needs no callbacks:
    // the names reach the pop-up reply by reply through showForControls().
    for (int c = 0; c < kChannels; ++c)
        run.frames << readMemoryFrame(m_queue.icomAddress(), group, c);
    m_runs->start(std::move(run));
}

void Ic705MemoryDesk::showForControls(const Memory9k7 &m)
{
    if (!m_label || !m_channel || !m_group)
        return;
    const int channel = int(m.channel);
    const bool inPopup = channel >= 0 && channel < m_channel->count();
    if (m.isClear) {
        const QString text = QStringLiteral("%1: BLANK").arg(channel, 2, 10, QLatin1Char('0'));
        // A blank channel of a group no longer shown is dropped, or it would overwrite the item of
        // the same number in the current group.
        if (m.group != kCallGroup && m.group != m_group->currentIndex())
            return;
        if (inPopup && m_channel->currentIndex() == channel)
            m_label->setText(text);
        if (inPopup && m.group != kCallGroup)
            m_channel->setItemText(channel, text);
        return;
    }
    QString mode = modeName(m.modeIdxA);
    if (m.dataA)
        mode += QStringLiteral(" Data");
    if (m.split)
        mode += QStringLiteral(" Split");
    // The fixed locale keeps the form the same on every system: 145500 becomes "145,500.0 kHz".
    const QString qrg = QLocale(QLocale::English, QLocale::UnitedStates).toString(m.frequencyA, 'f', 1) +
                        QStringLiteral(" kHz");
    if (m.group == kCallGroup) {
        // The three texts are put in by one arg() call, so a name that holds "%2" is shown as it
        // is and not filled in.
        m_label->setText(QStringLiteral("%1: %2 %3").arg(m.name, qrg, mode));
        return;
    }
    if (m.group != m_group->currentIndex())
        return;
    m_label->setText(QStringLiteral("%1: %2 %3").arg(channel, 2, 10, QLatin1Char('0')).arg(qrg, mode));
    if (inPopup)
        m_channel->setItemText(channel, QStringLiteral("%1: %2").arg(channel, 2, 10, QLatin1Char('0')).arg(m.name));
}

} // namespace tvk::rig::memories::ic705
