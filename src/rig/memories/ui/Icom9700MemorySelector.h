#pragma once
// The IC-9700's memory selector: a pop-up and a stepper that put the radio on
// a memory channel of the band in use (or a satellite memory in satellite
// mode) and a label with what that memory holds. The pop-up is rebuilt when
// the band in use or satellite mode changes; two seconds later a silent run
// reads that band's channels, so its titles show names and blanks.
#include <QPointer>
#include <QWidget>

#include "rig/core/Scheduler.h"
#include "rig/icom/IcomEngine.h"
#include "rig/memories/IcomMemoryRecords.h"

class QComboBox;
class QLabel;
class QSpinBox;

namespace tvk::rig::memories {

class IcomMemoryStore;
class IcomRunScheduler;

class Icom9700MemorySelector : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFillDelayMs = 2000;

    Icom9700MemorySelector(icom::IcomEngine &engine, IcomMemoryStore &store, IcomRunScheduler &runs,
                           QWidget *parent = nullptr);

    QComboBox *popup() const { return m_popup; }
    QSpinBox *stepper() const { return m_stepper; }
    QLabel *label() const { return m_label; }
    // The band the items belong to (0 in satellite mode or outside the bands).
    int band() const { return m_band; }
    bool satellite() const { return m_satellite; }
    // Rebuilds the items and reads them from the radio a little later.
    void setupMemoryControls();
    // Item `index` (channel index + 1): nothing when the receiver in use is
    // outside the radio's bands.
    void select(int index);
    // A call-channel key (106 C1, 107 C2) has put the radio on the channel
    // and asked for it: the pop-up follows and the reply shows here.
    void callChannelChosen(int channel);
    // A read run takes the replies back for the editors.
    void releaseReplies();

signals:
    // The call-channel keys are shown outside satellite mode only.
    void satelliteModeShown(bool satellite);

private:
    void radioChanged();
    void memoryArrived(int band, int channel);
    void satMemoryArrived(int channel);
    void memorySelected(const Memory9k7 &m, bool satellite);

    QPointer<icom::IcomEngine> m_engine;
    IcomMemoryStore &m_store;
    QPointer<IcomRunScheduler> m_runs;
    QComboBox *m_popup = nullptr;
    QSpinBox *m_stepper = nullptr;
    QLabel *m_label = nullptr;
    DelayedCalls m_later;
    int m_band = -1;  // -1 until the first report
    bool m_satellite = false;
};

} // namespace tvk::rig::memories
