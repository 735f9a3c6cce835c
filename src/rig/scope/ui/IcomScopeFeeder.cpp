/*
 * Connects one Icom radio's engine to its scope windows, in both directions. Waveform packets pass
 * through the assembler and go as headers and sweeps to the visible window; engine reports refresh
 * the windows, lamps, sliders and labels. Clicks, scrolls and panel controls go back, either as
 * engine calls or as frames that m_controls sends through m_queue. Sliders that follow the radio
 * are moved with their signals blocked, as valueChanged sends to the radio. The IC-7610 has two
 * scopes with a window each; the other models use the first window slot, which on the IC-9700
 * shows main or sub.
 */
#include "rig/scope/ui/IcomScopeFeeder.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include <cmath>

#include "platform/UserDefaults.h"
#include "rig/icom/IcomEngine.h"
#include "rig/icom/IcomModes.h"
#include "rig/icom/IcomProfile.h"
#include "rig/icom/IcomStatus.h"
#include "rig/icom/ui/IcomFullControllerWindow.h"
#include "rig/icom/ui/IcomLamps.h"

namespace tvk::rig::scope::ui {

using icom::IcomEngine;

namespace {

platform::UserDefaults &feederDefaults() { return platform::UserDefaults::standard(); }

ScopeRadio radioOf(icom::IcomModel m)
{
    switch (m) {
    case icom::IcomModel::IC9700: return ScopeRadio::IC9700;
    case icom::IcomModel::IC705: return ScopeRadio::IC705;
    case icom::IcomModel::IC7610: return ScopeRadio::IC7610;
    default: return ScopeRadio::IC7300;
    }
}

// The enumerator's value is the index, so these strings must stay in ScopeRadio's order; keyOf()
// depends on the same order. The name with the hyphen also ends the AutoRefLow_ and AutoRefHigh_
// keys.
const char *nameOf(ScopeRadio r)
{
    static const char *const kNames[] = {"IC-9700", "IC-705", "IC-7300", "IC-7610"};
    return kNames[int(r)];
}

const char *keyOf(ScopeRadio r)
{
    static const char *const kKeys[] = {"IC9700", "IC705", "IC7300", "IC7610"};
    return kKeys[int(r)];
}

// The width of the selected filter from the radio's 1A 03 index (kHz).
double filterWidthKhz(int index, const QString &mode)
{
    // No index reported yet. The tiny width equals MarkerInput's default and stays under the 0.01
    // kHz that a centred IC-9700 marker needs before its passband is placed.
    if (index < 0)
        return 0.00001;
    if (mode == QLatin1String("AM"))
        return (index + 1) * 0.2;
    if (mode == QLatin1String("FM") || mode == QLatin1String("DV") || mode == QLatin1String("WFM"))
        return 0.00001;
    // The other modes use two step sizes: 50 Hz up to index 9, which is 0.5 kHz, then 100 Hz, so
    // index 10 is 0.6 and index 28 is 2.4 kHz.
    return index <= 9 ? (index + 1) * 0.05 : (index - 4) * 0.1;
}

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

} // namespace

IcomScopeFeeder::IcomScopeFeeder(icom::ui::IcomFullControllerWindow &window, ScopeRadio radio)
    : m_owner(window),
      m_engine(window.engine()),
      m_radio(radio),
      m_trxName(QString::fromLatin1(nameOf(radio))),
      m_assembler(radio),
      m_controls(radio, m_queue)
{
    // m_controls sends through m_queue, which drops everything while its engine is null, so the
    // engine goes in before anything can be sent.
    m_queue.engine = window.engine();
    loadAutoRef();
    IcomEngine *e = window.engine();
    QObject::connect(e, &IcomEngine::frequencyChanged, &window, [this] { reportReceivers(); });
    QObject::connect(e, &IcomEngine::modeChanged, &window, [this] { reportReceivers(); });
    QObject::connect(e, &IcomEngine::levelsChanged, &window, [this] { reportReceivers(); });
    QObject::connect(e, &IcomEngine::scopeChanged, &window, [this] { refreshScopeControls(); });
    QObject::connect(e, &IcomEngine::menuItemReported, &window,
                     [this](int item, const QByteArray &value) {
                         colorReported(item, value);
                         gridReported(item, value);
                     });
    // A link that starts (late on a busy machine, or again) drops what was
    // queued before it, the switch-on of a window already open included.
    QObject::connect(e, &IcomEngine::linkStarted, &window, [this] {
        if (anyVisible())
            m_controls.switchScopeOn();
    });
    // Scope windows open at the last close come back, and the radio's output
    // is switched on again once the radio has settled.
    for (int r = 0; r < receivers(); ++r) {
        if (!feederDefaults().boolForKey(openKey(r)))
            continue;
        QTimer::singleShot(0, &window, [this, r] { open(r); });
        // The switch-on in open() may come before the radio has settled, hence a second one after
        // 6 s on the IC-9700 and 4 s on the others. It is left out if no window is visible by
        // then.
        QTimer::singleShot(m_radio == ScopeRadio::IC9700 ? 6000 : 4000, &window, [this] {
            if (anyVisible())
                m_controls.switchScopeOn();
        });
    }
}

QString IcomScopeFeeder::openKey(int receiver) const
{
    const QString model = QString::fromLatin1(keyOf(m_radio));
    if (m_radio == ScopeRadio::IC7610)
        return model + (receiver ? QStringLiteral("_Sub_ScopeIsOpen") : QStringLiteral("_Main_ScopeIsOpen"));
    return model + QStringLiteral("_ScopeIsOpen");
}

// Each forwarder does nothing without an engine, and the two that return a value then give false
// and address 0, so m_controls may use the queue with no engine present.
void IcomScopeFeeder::EngineQueue::addDataToSend(const QByteArray &frame)
{
    if (engine)
        engine->addDataToSend(frame);
}

void IcomScopeFeeder::EngineQueue::addDataToSendNow(const QByteArray &frame)
{
    if (engine)
        engine->addDataToSendNow(frame);
}

void IcomScopeFeeder::EngineQueue::breakPoll_2(bool on)
{
    if (engine)
        engine->breakPoll_2(on);
}

bool IcomScopeFeeder::EngineQueue::isPollBroken() const
{
    return engine && engine->isPollBroken();
}

void IcomScopeFeeder::EngineQueue::sendDataToTrx()
{
    if (engine)
        engine->sendDataToTrx();
}

quint8 IcomScopeFeeder::EngineQueue::icomAddress() const
{
    return engine ? engine->icomAddress() : 0;
}

// The first call fixes what is stored. Once an earlier call has noted the windows still open, the
// one in the destructor cannot overwrite it with the state after they were hidden.
void IcomScopeFeeder::storeOpenWindows()
{
    if (m_openStored)
        return;
    m_openStored = true;
    for (int r = 0; r < receivers(); ++r)
        feederDefaults().setBool(openKey(r), m_windows[size_t(r)] && m_windows[size_t(r)]->isVisible());
}

// Visibility is stored before the windows are taken down, since it can no longer be read
// afterwards. deleteLater() leaves the deletion to the event loop, so an event still being handled
// in a window can finish.
IcomScopeFeeder::~IcomScopeFeeder()
{
    storeOpenWindows();
    for (auto &w : m_windows)
        if (w) {
            w->deinit();
            w->deleteLater();
        }
}

// Starts from the model's fallback thresholds and takes a stored value only from 1 up, so 0 or a
// negative number leaves the fallback in place. Low and high are checked separately, so one may be
// stored without the other.
void IcomScopeFeeder::loadAutoRef()
{
    m_thresholds = autoRefFallbacks(m_trxName);
    const qint64 low = feederDefaults().integerForKey(QStringLiteral("AutoRefLow_") + m_trxName);
    const qint64 high = feederDefaults().integerForKey(QStringLiteral("AutoRefHigh_") + m_trxName);
    if (low >= 1)
        m_thresholds.low = int(low);
    if (high >= 1)
        m_thresholds.high = int(high);
}

bool IcomScopeFeeder::anyVisible() const
{
    for (const auto &w : m_windows)
        if (w && w->isVisible())
            return true;
    return false;
}

// Handles one waveform packet. The assembler may give back a header, a sweep, both or neither, and
// the two parts are dealt with in that order, so span and mode are set before the sweep is handed
// over. On the IC-7610 the scope number picks the window; the other models have just the first.
// Packets that come while no window is visible never reach the assembler.
void IcomScopeFeeder::newScopeData(const QByteArray &packet)
{
    // A hidden scope window stops the radio's waveform output (once a second at most).
    if (!anyVisible()) {
        // Packets keep coming until the radio has obeyed, and without this limit each one would
        // send another switch-off.
        if (nowMs() - m_lastOffMs >= 1000) {
            m_lastOffMs = nowMs();
            m_controls.switchScopeOff();
        }
        return;
    }
    const ScopeFrameResult r = m_assembler.addFrame(packet);
    const int scope = (r.header ? r.header->scope : r.sweep ? r.sweep->scope : 0);
    WinIC9700_Scope_Controller *w = m_radio == ScopeRadio::IC7610 ? window(scope) : window(0);
    if (!w || !w->isVisible())
        return;
    if (r.header) {
        const ScopeHeader &h = *r.header;
        // The edges come from the assembler, which is asked for them by scope. Both must make
        // sense before the window gets a span: a start of 0, or an end not above the start, leaves
        // the window's span untouched.
        const double a = m_assembler.startFrequency(scope), b = m_assembler.endFrequency(scope);
        if (a > 0 && b > a)
            w->newSpanSet(a, b);
        bool centre = h.centreMode;
        // For the IC-7610 the mode the engine holds for that scope overrules the packet's flag; 0
        // is centre mode.
        if (m_radio == ScopeRadio::IC7610 && m_engine)
            centre = (scope ? m_engine->state().scopeModeSub : m_engine->state().scopeMode) == 0;
        w->setCenterMode(centre);
        if (m_radio == ScopeRadio::IC9700)
            w->setForMain(h.scope != 1);
        if (h.centre > 0) {
            w->newCenterFrequency(h.centre);
            if (m_radio == ScopeRadio::IC9700) {
                if (h.scope == 1)
                    w->newQrgSubActive(h.centre);
                else
                    w->newQrgMainActive(h.centre);
            }
        }
    }
    if (r.sweep) {
        w->newScopeData(r.sweep->values);
        autoReference(*r.sweep);
    }
}

// Works out a new reference level from a finished sweep and, if there is one, sends it and moves
// the slider and label to match. It does nothing unless the stored _AutoReference setting is on;
// the IC-7610's sub scope has its own setting and also needs dual watch.
void IcomScopeFeeder::autoReference(const ScopeSweep &s)
{
    if (!m_engine)
        return;
    const QString key = QString::fromLatin1(keyOf(m_radio));
    std::optional<double> level;
    const bool sub = m_radio == ScopeRadio::IC7610 && s.scope == 1;
    const size_t side = sub ? 1 : 0;
    // The level set last goes on until the radio reports another one: the
    // radio does not echo what it was sent, and its next report may be late.
    const double reported = sub ? m_engine->state().referenceLevelSub : m_engine->state().referenceLevel;
    // Example: the radio reports 0 and 2.5 is sent. Later sweeps start from 2.5 as long as the
    // report stays at 0; once it changes, the reported value counts again. Starting from the stale
    // 0 would work out the same step over and over.
    const double now = m_autoLevel[side] && m_autoFrom[side] == reported ? *m_autoLevel[side] : reported;
    if (m_radio == ScopeRadio::IC7610) {
        const bool on = feederDefaults().objectForKey(key + (sub ? QStringLiteral("_AutoReference_Sub")
                                                           : QStringLiteral("_AutoReference")))
                            .toBool() &&
                        (!sub || m_engine->state().dualWatchIsOn);
        level = m_auto7610[size_t(s.scope & 1)].sweepDone(on, now, s.zeros, m_thresholds.low, m_thresholds.high);
    } else if (feederDefaults().objectForKey(key + QStringLiteral("_AutoReference")).toBool()) {
        level = autoReferenceStep(now, s.zeros, m_thresholds.low, m_thresholds.high);
    }
    if (!level)
        return;
    m_autoLevel[side] = *level;
    m_autoFrom[side] = reported;
    // The slider counts half dB. Truncation goes toward zero: 3.7 dB becomes 7, shown as 3.5, and
    // -3.7 becomes -7.
    const int value = int(std::trunc(2.0 * *level));
    m_controls.reference(s.scope, value);
    if (QSlider *r = m_referenceSliders[side]) {
        const QSignalBlocker quiet(r);  // sent above
        r->setValue(value);
    }
    if (QLabel *l = m_referenceLabels[side])
        l->setText(icom::referenceText(value / 2.0));
}

// Shows a scope window, creating it on first use; later calls reuse the one in the slot. The
// receiver is reduced to 0 or 1 on the IC-7610 and to 0 elsewhere, which keeps the index inside
// m_windows.
void IcomScopeFeeder::open(int receiver)
{
    receiver = m_radio == ScopeRadio::IC7610 ? (receiver & 1) : 0;
    auto &slot = m_windows[size_t(receiver)];
    if (!slot) {
        auto *w = new WinIC9700_Scope_Controller;
        w->setMaxDbValue(shapeOf(m_radio).maxDb);
        if (m_radio == ScopeRadio::IC7610)
            w->plannedForMain(receiver == 0);
        w->setTrxName(m_trxName);
        w->setDelegate(this);
        w->setForMain(receiver == 0);
        if (m_engine)
            w->setCwNormalIsLsb(m_engine->state().cwNormalIsLSB);
        slot = w;
        // The scope window is created without a parent, so its end is tied to the owner's here.
        QObject::connect(&m_owner, &QObject::destroyed, w, &QObject::deleteLater);
    }
    slot->show();
    slot->raise();
    // A new window knows no frequency, mode or passband, so it gets the current ones at once.
    // Switching on comes last: a packet handled while no window is visible would make
    // newScopeData() switch the output off again.
    reportReceivers();
    m_controls.switchScopeOn();
}

// Combines the filter width b in kHz with the two passband tuning positions, 128 being the middle.
// The ends of the travel stand for half the filter width, counted in steps of 50 Hz, or 200 Hz in
// AM. The result is the width left and the shift of its middle, both in kHz. With b = 2.4 there
// are 24 steps over 127 positions, about 5.29 each; inner 181 is 53 away, so 10 steps or 500 Hz.
// With outer at 128 that leaves 1.9 kHz, shifted by 0.25.
std::pair<double, double> IcomScopeFeeder::passband(double b, int inner, int outer, bool am)
{
    const double step = am ? 200.0 : 50.0;
    const double perStep = b > 0 ? 127.0 / ((b * 1000.0 / 2.0) / step) : 0.0;
    const auto offset = [&](int p) {
        if (p == 128 || perStep <= 0)
            return 0.0;
        return p > 128 ? step * double(roundHalfAway((p - 128) / perStep))
                       : -step * double(roundHalfAway((128 - p) / perStep));
    };
    const double oi = offset(inner), oo = offset(outer);
    // Equal offsets cancel in the width and show up only as shift; unequal ones narrow it by their
    // distance.
    return {b - std::abs(oo - oi) / 1000.0, (oi + oo) / 2.0 / 1000.0};
}

// Copies the engine's tuning state into the scope windows and the passband labels. It runs on each
// frequency, mode or level change and when a window is opened, so it must stand being called with
// nothing changed. The IC-7610 goes its own way, having a filter for each receiver.
void IcomScopeFeeder::reportReceivers()
{
    if (!m_engine)
        return;
    const icom::IcomRadioState &s = m_engine->state();
    const QString modeMain = icom::modeNamesFor(quint8(s.modeXactive), s.dataActive != 0).label;
    const QString modeSub = icom::modeNamesFor(quint8(s.modeXinactive), s.dataInactive != 0).label;
    if (m_radio == ScopeRadio::IC7610) {
        reportReceivers7610(modeMain, modeSub);
        return;
    }
    // The filter and PBT reports are those of the selected receiver.
    const bool sub = m_radio == ScopeRadio::IC9700 && s.subIsSelected;
    const QString &mode = modeMain;
    const double width = filterWidthKhz(s.filterWidthIndex, mode);
    // A position the radio has not reported counts as 128, the middle, so it neither narrows nor
    // shifts the passband.
    auto [real, shift] = passband(width, s.levels.value(0x07, 128), s.levels.value(0x08, 128), mode == QLatin1String("AM"));
    if (m_radio == ScopeRadio::IC705) {
        const icom::IcomPassband p = icom::passband705(s, modeMain);
        real = p.realBandWidthKhz;
        shift = p.shiftKhz;
    }
    const bool anyWindow = m_windows[0] || m_windows[1];
    const bool clearOther = m_radio == ScopeRadio::IC705 || (m_radio == ScopeRadio::IC9700 && !m_engine->satRefreshOn());
    for (const auto &w : m_windows) {
        if (!w)
            continue;
        showTuning(*w, s, modeMain, modeSub);
        if (sub) {
            w->newShiftSub(shift);
            w->newRealBandWidthKhzSub(real);
        } else {
            w->newShiftMain(shift);
            w->newRealBandWidthKhzMain(real);
        }
        // The other band's passband is no longer known, unless the
        // satellite refresh keeps reading it.
        if (clearOther && sub) {
            w->newShiftMain(0.0);
            w->newRealBandWidthKhzMain(0.0);
        } else if (clearOther) {
            w->newShiftSub(0.0);
            w->newRealBandWidthKhzSub(0.0);
        }
    }
    // The IC-7300 shows the selected filter's width until its scope window
    // exists, and the width narrowed by the passband tuning from then on.
    // The IC-705's FM and DV widths follow the filter number alone; the
    // radio is not asked for a width index there.
    if (m_radio == ScopeRadio::IC705 && (s.filterWidthIndex >= 0 || s.modeXactive == 0x05 || s.modeXactive == 0x17)) {
        if (m_widthLabels[0])
            m_widthLabels[0]->setText(icom::passband705(s, modeMain).label);
    } else if (m_radio == ScopeRadio::IC7300 && !anyWindow) {
        if (m_widthLabels[0] && s.filterWidthIndex >= 0)
            m_widthLabels[0]->setText(icom::filterWidthText7300(s));
    } else if (s.filterWidthIndex >= 0) {
        writePassbandLabels(width, real, shift, mode, false);
    }
}

// A frequency of 0 means none is known and is skipped, so it does not replace one the window
// already has. RIT is given as 0 while switched off, whatever offset is stored.
void IcomScopeFeeder::showTuning(WinIC9700_Scope_Controller &w, const icom::IcomRadioState &s, const QString &modeMain,
                                 const QString &modeSub)
{
    if (s.activeFrequency > 0)
        w.newQrgMainActive(s.activeFrequency);
    if (s.inactiveFrequency > 0)
        w.newQrgSubActive(s.inactiveFrequency);
    w.newRit(s.ritIsOn ? s.ritOffset : 0.0);
    w.newModeMain(modeMain);
    w.newModeSub(modeSub);
}

void IcomScopeFeeder::reportReceivers7610(const QString &modeMain, const QString &modeSub)
{
    // Each receiver has its own filter, twin PBT and mode; both scope
    // windows draw both passbands.
    const icom::IcomRadioState &s = m_engine->state();
    struct Receiver {
        double width, real, shift;
    };
    const auto receiver = [](int index, const QMap<int, int> &levels, const QString &mode) {
        const double width = filterWidthKhz(index, mode);
        const auto [real, shift] =
            passband(width, levels.value(0x07, 128), levels.value(0x08, 128), mode == QLatin1String("AM"));
        // Rounded to 10 Hz, so 1.904 becomes 1.90; the tiny width of an unreported filter becomes
        // 0.
        return Receiver{width, std::round(real * 100.0) / 100.0, shift};
    };
    const Receiver main = receiver(s.filterWidthIndex, s.levels, modeMain);
    const Receiver sub = receiver(s.filterWidthIndexSub, s.subLevels, modeSub);
    for (const auto &w : m_windows) {
        if (!w)
            continue;
        showTuning(*w, s, modeMain, modeSub);
        w->newShiftMain(main.shift);
        w->newRealBandWidthKhzMain(main.real);
        w->newShiftSub(sub.shift);
        w->newRealBandWidthKhzSub(sub.real);
    }
    if (s.filterWidthIndex >= 0)
        writePassbandLabels(main.width, main.real, main.shift, modeMain, false);
    if (s.filterWidthIndexSub >= 0)
        writePassbandLabels(sub.width, sub.real, sub.shift, modeSub, true);
}

void IcomScopeFeeder::writePassbandLabels(double filterWidth, double real, double shift, const QString &mode, bool sub)
{
    const size_t i = sub ? 1 : 0;
    if (m_widthLabels[i])
        m_widthLabels[i]->setText(passbandWidthText(m_radio, real));
    if (m_shiftLabels[i])
        m_shiftLabels[i]->setText(passbandShiftText(shift, filterWidth, real, mode));
}

// A click in a scope tunes the band or receiver that scope belongs to. Written as a negated test,
// the lower bound of 10 kHz also turns away a value that is not a number.
void IcomScopeFeeder::frequencySet(double kHz, bool isForMain)
{
    if (!m_engine || !(kHz >= 10.0))
        return;
    if (m_radio == ScopeRadio::IC9700) {
        // The click tunes the band its scope shows; the selection comes back.
        const bool subSelected = m_engine->state().subIsSelected;
        if (isForMain == !subSelected) {
            m_engine->setVFOA(kHz);
        } else {
            // The three calls depend on their order, as setVFOA() has to act on the band just
            // selected. With main selected and a click on the sub scope: select sub, tune, select
            // main again.
            isForMain ? m_engine->switchToMain() : m_engine->switchToSub();
            m_engine->setVFOA(kHz);
            isForMain ? m_engine->switchToSub() : m_engine->switchToMain();
        }
        return;
    }
    if (m_radio == ScopeRadio::IC7610 && !isForMain)
        m_engine->setVfoB(kHz);
    else
        m_engine->setVFOA(kHz);
}

// Sets the VFO that frequencySet() leaves alone, so on the IC-7610's sub scope the two swap roles:
// VFO A here, VFO B there.
void IcomScopeFeeder::frequencySet_B(double kHz, bool isForMain)
{
    if (!m_engine || !(kHz >= 10.0))
        return;
    if (m_radio == ScopeRadio::IC9700) {
        // Only within the band of the active VFO: another band has no
        // second VFO to take the click.
        const icom::IcomRadioState &s = m_engine->state();
        if (!isForMain
            || icom::scopeEdgeBand(icom::IcomModel::IC9700, kHz)
                   != icom::scopeEdgeBand(icom::IcomModel::IC9700, s.activeFrequency))
            return;
        if (s.satModeIsOn)
            m_engine->setSatTxFrequency(kHz);
        else
            m_engine->setVfoB(kHz);
        return;
    }
    if (m_radio == ScopeRadio::IC7610 && !isForMain)
        m_engine->setVFOA(kHz);
    else
        m_engine->setVfoB(kHz);
}

void IcomScopeFeeder::scroll(float delta, bool main)
{
    if (!m_engine)
        return;
    if (main)
        m_engine->mainScrolledUpDn(delta);
    else
        m_engine->subScrolledUpDn(delta);
}

// Adds the scope's controls to the panel, row by row, with next counting the rows used. Keys with
// a lamp are registered through addLamp(), where the group number ties together keys that exclude
// each other: 1 and 2 are the spans, 3 and 4 the edges, 5 and 6 the speeds, main first and then
// sub. Groups 7 and 8 hold one toggle each. A new set of keys needs a number of its own, or its
// lamps would put out another set's.
void IcomScopeFeeder::addControls(QGridLayout *grid, int row)
{
    // Span keys: the tag is the half span in 50 Hz units.
    static const std::pair<const char *, int> kSpans[] = {{"±2.5k", 50},  {"±5k", 100},   {"±10k", 200},
                                                          {"±25k", 500},  {"±50k", 1000}, {"±100k", 2000},
                                                          {"±250k", 5000}, {"±500k", 10000}};
    for (int scope = 0; scope < receivers(); ++scope) {
        int column = 0;
        for (const auto &[title, tag] : kSpans) {
            auto *b = new QPushButton(QString::fromUtf8(title));
            b->setObjectName(QStringLiteral("buttonSpan%1%2").arg(scope ? QStringLiteral("Sub") : QString()).arg(tag));
            b->setProperty("tag", tag);
            if (receivers() > 1)
                b->setToolTip(scope ? QObject::tr("Sub scope span") : QObject::tr("Main scope span"));
            grid->addWidget(b, row + scope * 2 + column / 4, column % 4);
            ++column;
            const int t = tag, sc = scope;
            QObject::connect(b, &QPushButton::clicked, &m_owner, [this, t, sc] { spanPushed(sc, t); });
            const bool shown = m_radio == ScopeRadio::IC9700;
            addLamp(b, 1 + scope, [t, sc, shown](const icom::IcomRadioState &st) {
                const bool sub = shown ? st.scopeSubIsActive : sc == 1;
                // The tag divided by 10 is the whole span in kHz: 50 is ±2.5 kHz, so 5. The spans
                // are floating-point numbers, hence the small tolerance instead of an exact
                // comparison.
                return std::abs((sub ? st.scopeSpanSubKHz : st.scopeSpanKHz) - t / 10.0) < 1e-6;
            });
        }
    }
    // Fixed-edge pairs (tags 11 … 14) and sweep speed (0 fast … 2 slow); the
    // IC-9700's edge frames go to the scope it shows.
    int next = row + receivers() * 2;
    for (int scope = 0; scope < receivers(); ++scope, ++next) {
        const QString side = scope ? QStringLiteral("Sub") : QString();
        for (int e = 1; e <= 4; ++e) {
            auto *b = new QPushButton(QStringLiteral("E%1").arg(e));
            b->setObjectName(QStringLiteral("buttonScopeEdge%1%2").arg(side).arg(10 + e));
            b->setToolTip(receivers() > 1 ? (scope ? QObject::tr("Sub scope: fixed edges %1")
                                                   : QObject::tr("Main scope: fixed edges %1"))
                                                .arg(e)
                                          : QObject::tr("Fixed edges %1").arg(e));
            grid->addWidget(b, next, e - 1);
            QObject::connect(b, &QPushButton::clicked, &m_owner, [this, e, scope] { edgePushed(scope, 10 + e); });
            const bool shown = m_radio == ScopeRadio::IC9700;
            addLamp(b, 3 + scope, [e, scope, shown](const icom::IcomRadioState &st) {
                const bool sub = shown ? st.scopeSubIsActive : scope == 1;
                return (sub ? st.usedEdgePairSub : st.usedEdgePair) == e;
            });
        }
    }
    // The four edge pairs of the band the scope shows (tags 1 … 8: lower and
    // upper edge of each pair).
    for (int scope = 0; scope < receivers(); ++scope, ++next) {
        const QString side = scope ? QStringLiteral("Sub") : QString();
        auto *row = new QHBoxLayout;
        for (int tag = 1; tag <= 8; ++tag) {
            auto *edge = new QLabel;
            edge->setObjectName(QStringLiteral("textEdge%1%2").arg(side).arg(tag));
            edge->setProperty("tag", tag);
            edge->setToolTip(QObject::tr("Fixed edges %1, %2 edge").arg((tag + 1) / 2).arg(tag % 2 ? QObject::tr("lower")
                                                                                                 : QObject::tr("upper")));
            row->addWidget(edge);
            m_edgeFields[size_t(scope)][size_t(tag - 1)] = edge;
        }
        grid->addLayout(row, next, 0, 1, 4);
    }
    // Sweep speed: the IC-705 has its keys with its other panel controls,
    // the IC-7300 none.
    static const char *const kSpeeds[] = {"Fast", "Mid", "Slow"};
    const int speedRows = m_radio == ScopeRadio::IC9700 || m_radio == ScopeRadio::IC7610 ? receivers() : 0;
    for (int scope = 0; scope < speedRows; ++scope, ++next) {
        const QString side = scope ? QStringLiteral("Sub") : QString();
        for (int t = 0; t < 3; ++t) {
            auto *b = new QPushButton(QObject::tr(kSpeeds[t]));
            b->setObjectName(QStringLiteral("buttonScopeSpeed%1%2").arg(side).arg(t));
            if (receivers() > 1)
                b->setToolTip(scope ? QObject::tr("Sub scope sweep speed") : QObject::tr("Main scope sweep speed"));
            grid->addWidget(b, next, t);
            QObject::connect(b, &QPushButton::clicked, &m_owner, [this, t, scope] { m_controls.speed(shownScope(scope), t); });
            addLamp(b, 5 + scope, [t, scope](const icom::IcomRadioState &st) {
                return (scope ? st.scopeSpeedSub : st.scopeSpeed) == t;
            });
        }
    }
    // Grid of the radio's own scope display.
    auto *gridLabel = new QLabel(QObject::tr("Grid"));
    m_gridSlider = new QSlider(Qt::Horizontal);
    m_gridSlider->setObjectName(QStringLiteral("sliderGrid"));
    // The range is set before valueChanged is connected: it moves the slider from 0 to 1, which
    // would otherwise be sent to the radio as a setting.
    m_gridSlider->setRange(1, 3);
    m_gridSlider->setPageStep(1);
    m_gridValue = new QLabel;
    m_gridValue->setObjectName(QStringLiteral("labelGrid"));
    grid->addWidget(gridLabel, next, 0);
    grid->addWidget(m_gridSlider, next, 1, 1, 2);
    grid->addWidget(m_gridValue, next++, 3);
    QObject::connect(m_gridSlider, &QSlider::valueChanged, &m_owner, [this](int v) { m_controls.grid(v); });
    // Reference level in half-dB steps (tag: the scope); the label follows
    // the radio's report.
    for (int scope = 0; scope < receivers(); ++scope, ++next) {
        const QString side = scope ? QStringLiteral("_Sub") : QString();
        auto *title = new QLabel(receivers() > 1 ? (scope ? QObject::tr("Sub ref.") : QObject::tr("Main ref."))
                                                 : QObject::tr("Ref."));
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("sliderReference") + side);
        slider->setProperty("tag", scope);
        if (m_radio == ScopeRadio::IC7610)
            slider->setRange(-60, 20);
        else
            slider->setRange(-40, 40);
        slider->setPageStep(2);
        auto *value = new QLabel(icom::referenceText(0.0));
        value->setObjectName(QStringLiteral("labelReference") + side);
        m_referenceSliders[size_t(scope)] = slider;
        m_referenceLabels[size_t(scope)] = value;
        grid->addWidget(title, next, 0);
        grid->addWidget(slider, next, 1, 1, 2);
        grid->addWidget(value, next, 3);
        // valueChanged fires for changes made in code as well as by hand, so code that only
        // mirrors the radio must block this slider's signals, as autoReference() and
        // refreshScopeControls() do.
        QObject::connect(slider, &QSlider::valueChanged, &m_owner, [this, scope, value](int v) {
            value->setText(icom::referenceText(v / 2.0));
            m_controls.reference(shownScope(scope), v);
        });
    }
    // Scroll modes and the dynamic shift (only in centre mode with scroll).
    for (int scope = 0; scope < receivers(); ++scope, ++next) {
        const QString side = scope ? QStringLiteral("Sub") : QString();
        auto *scroll = new QCheckBox(receivers() > 1 ? (scope ? QObject::tr("Sub scroll") : QObject::tr("Main scroll"))
                                                     : QObject::tr("Scroll"));
        scroll->setObjectName(QStringLiteral("checkScopeScroll%1").arg(side));
        scroll->setProperty("tag", scope);
        m_scrollChecks[size_t(scope)] = scroll;
        grid->addWidget(scroll, next, 0);
        // clicked, unlike toggled, is not emitted by setChecked(), so refreshScopeControls() can
        // update the box without sending anything.
        QObject::connect(scroll, &QCheckBox::clicked, &m_owner, [this, scope](bool ticked) {
            if (!m_engine)
                return;
            const icom::IcomRadioState &st = m_engine->state();
            const int ms = shownScope(scope);
            m_controls.scroll(ms, ms ? st.scopeModeSub : st.scopeMode, ticked);
        });
        for (const int tag : {2, 3}) {
            auto *b = new QPushButton(tag == 2 ? QObject::tr("◀ Shift") : QObject::tr("Shift ▶"));
            b->setObjectName(QStringLiteral("buttonScopeDynamicShift%1%2").arg(side).arg(tag));
            b->setToolTip(QObject::tr("Move the scrolling scope a fifth of its span"));
            grid->addWidget(b, next, tag - 1);
            QObject::connect(b, &QPushButton::clicked, &m_owner, [this, scope, tag] { dynamicShift(scope, tag); });
        }
    }
    // The radio's own scope display (IC-7610, IC-705) and dual scope (IC-7610).
    // A key that toggles one setting from what the radio last reported.
    using Setting = bool (*)(const icom::IcomRadioState &);
    const auto toggleKey = [&](const QString &title, const QString &name, int column, int group, Setting isOn,
                               void (IcomScopeControls::*send)(bool)) {
        auto *b = new QPushButton(title);
        b->setObjectName(name);
        grid->addWidget(b, next, column, 1, 2);
        // send gets the state the radio last reported, not the one wanted. The opposite is kept in
        // the want property, by which refreshScopeControls() tells an old report from the answer
        // to this push.
        QObject::connect(b, &QPushButton::clicked, &m_owner, [this, b, isOn, send] {
            if (!m_engine)
                return;
            const bool on = isOn(m_engine->state());
            b->setProperty("want", !on);
            (m_controls.*send)(on);
        });
        addLamp(b, group, isOn, true);
    };
    if (m_radio == ScopeRadio::IC7610 || m_radio == ScopeRadio::IC705) {
        toggleKey(QObject::tr("Radio scope"), QStringLiteral("buttonScopeDisplay"), 0, 7,
                  [](const icom::IcomRadioState &st) { return st.scopeIsOn; }, &IcomScopeControls::scopeDisplay);
        if (m_radio == ScopeRadio::IC7610)
            toggleKey(QObject::tr("Dual scope"), QStringLiteral("buttonScopeDual"), 2, 8,
                      [](const icom::IcomRadioState &st) { return st.scopeDualIsOn; }, &IcomScopeControls::dualScope);
        ++next;
    }
    // Passband texts of the receivers.
    for (int r = 0; r < receivers(); ++r, ++next) {
        const QString side = receivers() > 1 ? (r ? QStringLiteral("Sub") : QStringLiteral("Main")) : QString();
        auto *width = new QLabel;
        // The IC-705 names its readout after the filter.
        width->setObjectName(m_radio == ScopeRadio::IC705 ? QStringLiteral("labelFilterWidth")
                                                          : QStringLiteral("labelBandWidth") + side);
        m_widthLabels[size_t(r)] = width;
        grid->addWidget(width, next, 0, 1, 2);
        if (m_radio == ScopeRadio::IC7610) {
            auto *shift = new QLabel;
            shift->setObjectName(QStringLiteral("labelShift") + side);
            m_shiftLabels[size_t(r)] = shift;
            grid->addWidget(shift, next, 2, 1, 2);
        }
    }
    // Fills the new widgets from the state already known, so they need not wait for the next
    // report.
    refreshScopeControls();
}

// Registers a key whose lamp follows the radio: grey at first, yellow from the click until
// refreshScopeControls() settles it. confirmed tells from the radio state whether the key's
// setting is in force. A toggle stands alone and is judged by its want property; the others are
// judged with their group.
void IcomScopeFeeder::addLamp(QPushButton *b, int group, std::function<bool(const icom::IcomRadioState &)> confirmed,
                              bool toggle)
{
    icom::ui::setLamp(b, icom::ui::IcomLamp::Grey);
    QObject::connect(b, &QPushButton::clicked, &m_owner, [b] { icom::ui::setLamp(b, icom::ui::IcomLamp::Yellow); });
    m_lampKeys.push_back({b, group, std::move(confirmed), toggle});
}

// Brings the panel in line with the radio state and sends nothing. It runs on each scope report,
// which may come before addControls() has made the widgets, so these are checked for null first.
void IcomScopeFeeder::refreshScopeControls()
{
    if (!m_engine)
        return;
    using icom::ui::IcomLamp;
    const icom::IcomRadioState &st = m_engine->state();
    for (int scope = 0; scope < 2; ++scope)
        if (QCheckBox *c = m_scrollChecks[size_t(scope)])
            c->setChecked((shownScope(scope) ? st.scopeModeSub : st.scopeMode) >= 2);
    for (int scope = 0; scope < 2; ++scope) {
        const auto &pairs = scope ? st.edgePairsSub : st.edgePairs;
        for (int tag = 1; tag <= 8; ++tag)
            if (QLabel *f = m_edgeFields[size_t(scope)][size_t(tag - 1)]) {
                const icom::IcomEdgePair &pair = pairs[size_t((tag - 1) / 2)];
                const double kHz = tag % 2 ? pair.lower : pair.upper;
                const QString t = kHz > 0 ? icom::edgeText(kHz) : QObject::tr("No data");
                if (f->text() != t)
                    f->setText(t);
            }
    }
    // A level sent from the slider stays until the radio reports another.
    for (int scope = 0; scope < 2; ++scope) {
        const double level = scope ? st.referenceLevelSub : st.referenceLevel;
        QSlider *r = m_referenceSliders[size_t(scope)];
        if (!r || level == m_reportedReference[size_t(scope)])
            continue;
        m_reportedReference[size_t(scope)] = level;
        const int half = int(std::lround(2.0 * level));
        if (r->value() != half) {
            const QSignalBlocker quiet(r);
            r->setValue(half);
        }
        if (m_referenceLabels[size_t(scope)])
            m_referenceLabels[size_t(scope)]->setText(icom::referenceText(half / 2.0));
    }
    for (const LampKey &k : m_lampKeys) {
        if (!k.button)
            continue;
        const bool on = k.confirmed(st);
        if (k.toggle) {
            // Still waiting while the radio reports what it was before the push.
            const QVariant want = k.button->property("want");
            // Example: the setting is on and the key is pushed, so want is false. A report that
            // still says on leaves the lamp yellow; the first that says off turns it grey.
            if (icom::ui::lampOf(k.button) == IcomLamp::Yellow && want.isValid() && want.toBool() != on)
                continue;
            icom::ui::setLamp(k.button, on ? IcomLamp::Green : IcomLamp::Grey);
            continue;
        }
        // A yellow key that the state does not confirm stays yellow only as long as no key in its
        // group is confirmed; as soon as one is, that lamp goes green and the rest grey.
        const bool groupConfirmed = std::any_of(m_lampKeys.begin(), m_lampKeys.end(), [&](const LampKey &o) {
            return o.group == k.group && o.button && o.confirmed(st);
        });
        if (on)
            icom::ui::setLamp(k.button, IcomLamp::Green);
        else if (groupConfirmed || icom::ui::lampOf(k.button) != IcomLamp::Yellow)
            icom::ui::setLamp(k.button, IcomLamp::Grey);
    }
}

int IcomScopeFeeder::shownScope(int scope) const
{
    // The IC-9700's one scope shows the main or the sub band; its controls
    // address the band it shows.
    if (m_radio == ScopeRadio::IC9700)
        return m_engine && m_engine->state().scopeSubIsActive ? 1 : 0;
    return scope;
}

void IcomScopeFeeder::spanPushed(int scope, int tag)
{
    m_controls.span(shownScope(scope), tag);
    if (!m_engine)
        return;
    // The span is known at once, so the reference for it need not wait for
    // the radio's report.
    const double span = tag / 10.0;
    // The IC-7610's sub scope has its own reference, set by a separate call. For its main scope
    // and the IC-705 the span is noted first, so the automatic reference works with the new one;
    // tag 50 means 5 kHz. The other two models need nothing after the frame.
    if (m_radio == ScopeRadio::IC7610 && scope == 1) {
        m_engine->setReferenceSubForNewSpan(span);
    } else if (m_radio == ScopeRadio::IC7610 || m_radio == ScopeRadio::IC705) {
        m_engine->noteScopeSpan(span);
        m_engine->setAutoReference();
    }
}

// The edge command goes out on every model; what follows is for the IC-705 alone, where the chosen
// pair's width is noted as the span before the reference is set. That is done only in modes 1 and
// 3, and a tag outside 11 to 14 is turned away before it can index the pairs.
void IcomScopeFeeder::edgePushed(int scope, int tag)
{
    m_controls.edge(shownScope(scope), tag);
    if (m_radio != ScopeRadio::IC705 || !m_engine)
        return;
    const icom::IcomRadioState &st = m_engine->state();
    const int e = tag - 10;
    if ((st.scopeMode != 1 && st.scopeMode != 3) || e < 1 || e > 4)
        return;
    const icom::IcomEdgePair &pair = st.edgePairs[size_t(e - 1)];
    if (!(pair.upper > pair.lower))
        return;  // no edges read for this pair yet
    m_engine->noteScopeSpan(pair.upper - pair.lower);
    m_engine->setAutoReference_2();
}

// Moves a scrolling scope sideways in two stages: centre mode with the VFO at the target, then 10
// ms later scroll mode again with the VFO back where it was. Nothing is sent if no target comes
// back, the scope's start is not known yet or the target lies below 10 kHz.
void IcomScopeFeeder::dynamicShift(int scope, int tag)
{
    if (!m_engine)
        return;
    const icom::IcomRadioState &st = m_engine->state();
    const bool sub = m_radio == ScopeRadio::IC7610 && scope == 1;
    const int side = sub ? 1 : 0;
    const double a = m_assembler.startFrequency(side), b = m_assembler.endFrequency(side);
    const double width = m_radio == ScopeRadio::IC705 ? st.scopeSpanKHz : b - a;
    const auto target =
        IcomScopeControls::dynamicShiftTarget(sub ? st.scopeModeSub : st.scopeMode, a, b, width, tag);
    if (!target || !(a > 0) || !(*target >= 10.0))
        return;
    // Read before the VFO is moved, as the state may show the target by the time the timer fires.
    const double back = sub ? st.inactiveFrequency : st.activeFrequency;
    // The radio re-centres its scroll scope there; the VFO then goes back.
    m_controls.scopeMode(side, 0);
    if (sub)
        m_engine->setVfoB(*target);
    else
        m_engine->setVFOA(*target);
    QTimer::singleShot(10, &m_owner, [this, side, sub, back] {
        if (!m_engine)
            return;
        m_controls.scopeMode(side, 2);
        if (back >= 10.0)
            sub ? m_engine->setVfoB(back) : m_engine->setVFOA(back);
    });
}

void IcomScopeFeeder::sendScopeCurrentColorToTrx(const QColor &current, const QColor &line, const QColor &maxHold)
{
    const auto bytes = [](const QColor &c) { return ScopeColorBytes{c.redF(), c.greenF(), c.blueF()}; };
    m_controls.sendColors(bytes(current), bytes(line), bytes(maxHold));
}

// The radio's grid setting (0..2) shown as 1..3, without sending it back.
void IcomScopeFeeder::gridReported(int item, const QByteArray &v)
{
    // A grid frame is built only to read its item number, so the number need not be repeated here.
    // Bytes 2 and 3 hold it in BCD: 0x01 and 0x23 would be item 123.
    const QByteArray set = m_controls.gridBody(1);
    if (v.isEmpty() || set.size() < 4 ||
        item != IcomScopeAssembler::bcd(quint8(set[2])) * 100 + IcomScopeAssembler::bcd(quint8(set[3])))
        return;
    const int value = quint8(v[0]) + 1;
    if (m_gridSlider && m_gridSlider->value() != value) {
        const QSignalBlocker quiet(m_gridSlider);
        m_gridSlider->setValue(value);
    }
    if (m_gridValue)
        m_gridValue->setText(QString::number(value));
}

void IcomScopeFeeder::colorReported(int item, const QByteArray &v)
{
    int which = -1;
    // colorItem() gives the last two digits in BCD, and 100 is added: 0x45 would be item 145. A
    // report for any other item leaves which at -1 and is ignored.
    for (int i = 0; i < 3; ++i)
        if (item == 100 + (m_controls.colorItem(i) >> 4) * 10 + (m_controls.colorItem(i) & 0x0F))
            which = i;
    if (which < 0 || v.size() < 6)
        return;
    // Each component takes two BCD bytes, hundreds first: 0x02 and 0x55 make 255. Three of them
    // need the six bytes checked above, and anything over 255 is held there.
    const auto comp = [&](int k) {
        return std::clamp(IcomScopeAssembler::bcd(quint8(v[k])) * 100 + IcomScopeAssembler::bcd(quint8(v[k + 1])), 0, 255);
    };
    const QColor c(comp(0), comp(2), comp(4));
    for (const auto &w : m_windows) {
        if (!w)
            continue;
        if (which == 0)
            w->newFillColor(c);
        else if (which == 1)
            w->newLineColor(c);
        else
            w->newMaxColor(c);
    }
}

// Puts a maker into the hook for the controller windows' scope host. A window without an engine
// gets none, so the IcomScopeFeeder constructor can use the engine without checking it.
void installScopeWindows()
{
    icom::ui::icomScopeHostMaker() = [](icom::ui::IcomFullControllerWindow &w) -> std::unique_ptr<icom::ui::IcomScopeHost> {
        if (!w.engine())
            return nullptr;
        return std::make_unique<IcomScopeFeeder>(w, radioOf(w.model()));
    };
}

} // namespace tvk::rig::scope::ui
