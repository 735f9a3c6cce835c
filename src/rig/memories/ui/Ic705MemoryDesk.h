#pragma once
// The memory side of the IC-705 window: the panel's group, channel and
// call-channel selectors with their one-line summary, and the openers of the
// memory manager, the band-stack editor and the fixed-edge editor. It owns
// what the radio's replies fill (the book) and hands the replies to it.
#include <QObject>
#include <QPointer>

#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QSpinBox;
class QWidget;

namespace tvk::rig {
class IcomSendQueue;
class Scheduler;
}

namespace tvk::rig::memories {
class IcomRunScheduler;
struct Memory9k7;
}

namespace tvk::rig::memories::ic705 {

class Ic705MemoryBook;
class Ic705MemoryManager;
class Ic705BandStackEditor;
class Ic705EdgeEditor;

class Ic705MemoryDesk : public QObject {
    Q_OBJECT
public:
    Ic705MemoryDesk(IcomSendQueue &queue, IcomRunScheduler &runs, Scheduler &clock, QWidget *window);
    ~Ic705MemoryDesk() override;

    Ic705MemoryBook &book() const { return *m_book; }
    // The selectors and the three openers, into a panel section.
    void addPanel(QGridLayout *grid, int row);
    // True when a memory channel reply was taken.
    bool gotMemory(const QByteArray &packet);
    void gotEdges(const QByteArray &packet);

    Ic705MemoryManager *openMemoryManager();
    Ic705BandStackEditor *openBandStacks();
    Ic705EdgeEditor *openEdges();
    Ic705MemoryManager *memoryManager() const;

    // Selects channel `channel` of group `group` (100: call channels) and
    // asks for its contents, which then show on the panel.
    void setMemory(int channel, int group);
    // Asks for the channels of a group so the channel pop-up names them.
    void readGroupNames(int group);
    // Called before a register read (the window ends a waiting band switch).
    std::function<void()> onRegisterRead;
    // Called when a call channel is chosen, before it is selected: the
    // window puts the radio into memory mode and reads it back.
    std::function<void()> onMemoryMode;
    QLabel *summaryLabel() const { return m_label; }

private:
    void showForControls(const Memory9k7 &m);
    void stepperChanged(int value);
    // The stepper's range and value, without calling its action.
    void putStepper(int maximum, int value);

    IcomSendQueue &m_queue;
    QPointer<IcomRunScheduler> m_runs;
    Scheduler &m_clock;
    QWidget *m_window;
    Ic705MemoryBook *m_book;
    QPointer<Ic705MemoryManager> m_manager;
    QPointer<Ic705BandStackEditor> m_stacks;
    QPointer<Ic705EdgeEditor> m_edges;
    QComboBox *m_group = nullptr, *m_channel = nullptr, *m_call = nullptr;
    QLabel *m_label = nullptr;
    // Group channels 0..99, or the four call channels 0..3.
    QSpinBox *m_stepper = nullptr;
};

} // namespace tvk::rig::memories::ic705
