/*
 * Keeps a combo box, a spin box and a label in step with the memory channel the radio is on. A
 * choice in either control goes to select, which queues two frames and claims the selection in the
 * store between them; the store's signals then bring back the titles and the label text. Frequency
 * and split reports go through radioChanged, which rebuilds the items when the band or satellite
 * mode differs and so schedules a delayed read. Control indexes count from 0, channels from 1.
 */
#include "rig/memories/ui/Icom9700MemorySelector.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

#include "rig/memories/Icom9700MemoryRuns.h"
#include "rig/memories/IcomMemoryStore.h"
#include "rig/memories/IcomRunScheduler.h"

namespace tvk::rig::memories {

Icom9700MemorySelector::Icom9700MemorySelector(icom::IcomEngine &engine, IcomMemoryStore &store,
                                               IcomRunScheduler &runs, QWidget *parent)
    : QWidget(parent), m_engine(&engine), m_store(store), m_runs(&runs), m_later(engine.runClock())
{
    setObjectName(QStringLiteral("viewMemorySelector"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_popup = new QComboBox;
    m_popup->setObjectName(QStringLiteral("popMemory"));
    m_stepper = new QSpinBox;
    m_stepper->setObjectName(QStringLiteral("stepperMemory"));
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("labelMemName"));
    m_label->setTextFormat(Qt::PlainText);
    grid->addWidget(m_popup, 0, 0);
    grid->addWidget(m_stepper, 0, 1);
    grid->addWidget(m_label, 1, 0, 1, 2);
    // activated fires for the user's choices and not for setCurrentIndex, while the spin box's
    // valueChanged also fires when code changes the value. That is why the stepper is blocked
    // wherever it is set from code.
    connect(m_popup, &QComboBox::activated, this, [this](int index) {
        m_label->clear();
        select(index);
    });
    connect(m_stepper, &QSpinBox::valueChanged, this, &Icom9700MemorySelector::select);
    connect(&engine, &icom::IcomEngine::frequencyChanged, this, &Icom9700MemorySelector::radioChanged);
    connect(&engine, &icom::IcomEngine::splitChanged, this, &Icom9700MemorySelector::radioChanged);
    connect(&store, &IcomMemoryStore::memoryArrived, this, &Icom9700MemorySelector::memoryArrived);
    connect(&store, &IcomMemoryStore::satMemoryArrived, this, &Icom9700MemorySelector::satMemoryArrived);
    connect(&store, &IcomMemoryStore::memorySelected, this, &Icom9700MemorySelector::memorySelected);
    // m_band is still -1 here, so this fills the items but schedules no read; the first usable
    // radio report does that.
    setupMemoryControls();
}

void Icom9700MemorySelector::radioChanged()
{
    if (!m_engine)
        return;
    const icom::IcomRadioState &s = m_engine->state();
    const int band = s.satModeIsOn ? 0 : memoryBand9700(s.activeFrequency);
    // Without a frequency there is no band to show. Satellite mode needs none, since its band is
    // fixed at 0.
    if (s.activeFrequency <= 0.0 && !s.satModeIsOn)
        return;
    // Tuning within a band stops here, so the chosen item and the label survive it.
    if (band == m_band && s.satModeIsOn == m_satellite)
        return;
    m_band = band;
    m_satellite = s.satModeIsOn;
    setupMemoryControls();
}

void Icom9700MemorySelector::setupMemoryControls()
{
    {
        // Without the block, setValue(0) on a stepper at another value would call select(0) and
        // move the radio to channel 1.
        const QSignalBlocker quietPopup(m_popup), quietStepper(m_stepper);
        m_popup->clear();
        m_popup->addItems(memorySelectorItems9700(m_satellite));
        m_popup->setCurrentIndex(-1);
        m_stepper->setRange(0, int(m_popup->count()) - 1);
        m_stepper->setValue(0);
    }
    m_label->clear();
    emit satelliteModeShown(m_satellite);
    // The titles fill from a silent read of the band (or the satellite
    // memories) a little later; a new set-up replaces a pending one.
    m_later.cancelAll();
    // The lambda gets its own copies, so the read is for the band and mode the items were built
    // for.
    const int band = m_band;
    const bool satellite = m_satellite;
    if (!satellite && (band < 1 || band > 3))
        return;
    m_later.after(kFillDelayMs, [this, band, satellite] {
        if (!m_engine || !m_runs)
            return;
        // Channels edited in the editor and not yet written are not replaced
        // by a read nobody asked for; the editor's own read still does that.
        const QList<Memory9k7> &list = satellite ? m_store.satMemories9700() : m_store.memories9700(band);
        if (std::any_of(list.begin(), list.end(), [](const Memory9k7 &m) { return m.hasChanged; }))
            return;
        releaseReplies();
        m_store.edits9700(satellite ? 0 : band).readAsked();
        IcomRun run = readMemoriesRun9700(m_engine->icomAddress(), satellite ? 0 : band);
        run.title.clear();
        run.paceMs = 20;
        m_runs->start(std::move(run));
    });
}

void Icom9700MemorySelector::select(int index)
{
    if (!m_engine || index < 0 || index >= m_popup->count())
        return;
    {
        // Whichever control was used, the other follows; unblocked, the stepper would call select
        // again and send the frames twice.
        const QSignalBlocker quietPopup(m_popup), quietStepper(m_stepper);
        m_popup->setCurrentIndex(index);
        m_stepper->setValue(index);
    }
    const int band = memoryBand9700(m_engine->state().activeFrequency);
    if (!m_satellite && band == 0)
        return;
    const QList<QByteArray> frames = selectMemoryFrames9700(m_engine->icomAddress(), index + 1, band, m_satellite);
    if (frames.size() != 2)
        return;
    m_engine->addDataToSend(frames[0]);
    // The claim is made before the second frame is queued, so it is in place when an answer
    // arrives. Index 4 claims channel 5, under band 0 in satellite mode.
    m_store.claimSelection9700(m_satellite ? 0 : band, index + 1);
    m_engine->addDataToSend(frames[1]);
}

void Icom9700MemorySelector::callChannelChosen(int channel)
{
    // Accepts the last two channel numbers of a band, and sends no frames itself: it moves the
    // controls and claims the selection.
    const int index = channel - 1;
    if (!m_engine || m_satellite || channel < kBandChannels9700 - 1 || channel > kBandChannels9700
        || index >= m_popup->count())
        return;
    {
        const QSignalBlocker quietPopup(m_popup), quietStepper(m_stepper);
        m_popup->setCurrentIndex(index);
        m_stepper->setValue(index);
    }
    m_label->clear();
    if (const int band = memoryBand9700(m_engine->state().activeFrequency); band != 0)
        m_store.claimSelection9700(band, channel);
}

void Icom9700MemorySelector::releaseReplies() { m_store.releaseSelections9700(); }

void Icom9700MemorySelector::memoryArrived(int band, int channel)
{
    // Reports for another band are dropped here, as the items belong to m_band. Channel 1 is row
    // 0.
    if (m_satellite || band != m_band || channel < 1 || channel > m_popup->count())
        return;
    m_popup->setItemText(channel - 1, memoryItemTitle9700(m_store.memories9700(band)[channel - 1], false));
}

void Icom9700MemorySelector::satMemoryArrived(int channel)
{
    if (!m_satellite || channel < 1 || channel > m_popup->count())
        return;
    m_popup->setItemText(channel - 1, memoryItemTitle9700(m_store.satMemories9700()[channel - 1], true));
}

void Icom9700MemorySelector::memorySelected(const Memory9k7 &m, bool satellite)
{
    // The label follows the selected memory in either mode, while an item's title changes only if
    // the memory is of the mode shown.
    m_label->setText(memoryLabel9700(m, satellite, QLocale()));
    if (satellite == m_satellite && m.channel >= 1 && m.channel <= m_popup->count())
        m_popup->setItemText(int(m.channel) - 1, memoryItemTitle9700(m, satellite));
}

} // namespace tvk::rig::memories
