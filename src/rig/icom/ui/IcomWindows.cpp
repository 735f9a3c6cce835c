/*
 * Builds the control windows of the IC-9700, IC-7610, IC-705 and IC-7300 and registers the factory
 * that opens one for a new engine. The constructors hand over to buildPanels() of the common
 * window class, and addModelControls() fills in the sections, keys and pop-ups of the model. User
 * input goes out through press() or the engine, and the radio's reports come back as engine
 * signals that set lamps, enabled states and pop-up positions from the engine's state. Handlers
 * that use the engine fetch it anew and check it for null, because the window outlives its engine
 * for a short while.
 */
#include "rig/icom/ui/IcomWindows.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <tuple>

#include "platform/UserDefaults.h"
#include "rig/core/RigServices.h"
#include "rig/icom/IcomStatus.h"
#include "rig/icom/ui/IcomLamps.h"
#include "rig/icom/ui/LongClickButton.h"
#include "rig/memories/IcomMemoryStore.h"
#include "rig/memories/IcomRunScheduler.h"
#include "rig/memories/ui/Ic705MemoryDesk.h"
#include "rig/memories/ui/Icom9700MemoryEditor.h"
#include "rig/memories/ui/Icom9700MemorySelector.h"
#include "rig/memories/ui/IcomQuickMemoryPanel.h"

namespace tvk::rig::icom::ui {

namespace {

// The number beside a label is what addBandButtons() gets for that band. The IC-7610 and IC-7300
// windows share this list.
const QList<std::pair<QString, int>> kWinHfBands = {
    {QStringLiteral("160"), 1}, {QStringLiteral("80"), 2}, {QStringLiteral("40"), 3},  {QStringLiteral("30"), 4},
    {QStringLiteral("20"), 5},  {QStringLiteral("17"), 6}, {QStringLiteral("15"), 7},  {QStringLiteral("12"), 8},
    {QStringLiteral("10"), 9},  {QStringLiteral("6"), 10}, {QStringLiteral("GEN"), 11},
};

// Agrees with the list above up to 6 m (10). From 11 on the numbers differ, because WFM, AIR, 2
// and 70 come before GEN: GEN is 15 here and 11 there, so the lists cannot stand in for one
// another.
const QList<std::pair<QString, int>> kWin705Bands = {
    {QStringLiteral("160"), 1}, {QStringLiteral("80"), 2},  {QStringLiteral("40"), 3},   {QStringLiteral("30"), 4},
    {QStringLiteral("20"), 5},  {QStringLiteral("17"), 6},  {QStringLiteral("15"), 7},   {QStringLiteral("12"), 8},
    {QStringLiteral("10"), 9},  {QStringLiteral("6"), 10},  {QStringLiteral("WFM"), 11}, {QStringLiteral("AIR"), 12},
    {QStringLiteral("2"), 13},  {QStringLiteral("70"), 14}, {QStringLiteral("GEN"), 15},
};

// The codes have a gap at 0x06, so a code cannot be worked out from the position in the list.
// Windows that need more modes copy the list and append to the copy.
const QList<std::pair<QString, int>> kWinHfModes = {
    {QStringLiteral("LSB"), 0x00}, {QStringLiteral("USB"), 0x01},  {QStringLiteral("AM"), 0x02},
    {QStringLiteral("CW"), 0x03},  {QStringLiteral("RTTY"), 0x04}, {QStringLiteral("FM"), 0x05},
    {QStringLiteral("CW-R"), 0x07}, {QStringLiteral("RTTY-R"), 0x08},
};

using Key = IcomFullControllerWindow::PanelKey;

// The order matters: the IC-7300 window takes the first four entries by position and places NR and
// NB itself in the next row. A key put in before MN would push MN out of that window's first row.
const QList<Key> kWinReceiverKeys = {
    {QStringLiteral("RIT"), IcomControl::Rit},        {QStringLiteral("XIT"), IcomControl::Xit},
    {QStringLiteral("AN"), IcomControl::AutoNotch},   {QStringLiteral("MN"), IcomControl::ManualNotch},
    {QStringLiteral("NR"), IcomControl::Nr},          {QStringLiteral("NB"), IcomControl::Nb},
};

const QList<Key> kWinVfoKeys = {
    {QStringLiteral("VFO A"), IcomControl::VfoA},
    {QStringLiteral("VFO B"), IcomControl::VfoB},
    {QStringLiteral("A=B"), IcomControl::AtoB},
    {QStringLiteral("A/B"), IcomControl::Exchange},
};

} // namespace

// The panels are built from this constructor and not from the base class: while a base constructor
// runs, a virtual call does not reach the overrides of the derived class.
WinIC9700_Full_Controller::WinIC9700_Full_Controller(IcomEngine &engine, QWidget *parent)
    : IcomFullControllerWindow(engine, QStringLiteral("WinIC9700_Full_Controller"), parent)
{
    buildPanels();
}

// Lays out the IC-9700 sections. The order of the statements counts where one part uses another:
// the C1 and C2 keys and the memory selector must exist before they are connected, and
// showToggle() and satControls() are run once by hand after their connections to set the first
// state.
void WinIC9700_Full_Controller::addModelControls()
{
    addModeSection(1, 0,
                   {{QStringLiteral("LSB"), 0x00}, {QStringLiteral("USB"), 0x01}, {QStringLiteral("AM"), 0x02},
                    {QStringLiteral("CW"), 0x03}, {QStringLiteral("RTTY"), 0x04}, {QStringLiteral("FM"), 0x05},
                    {QStringLiteral("DV"), 0x17}, {QStringLiteral("DD"), 0x22}},
                   4, true);

    QGridLayout *vfo = addSection(QStringLiteral("Vfo"), tr("Band and VFO"), 1, 1, 1, 2);
    // The same numbers select the band in openMemoryEditor(), where 0 stands for the satellite
    // memories.
    addBandButtons(vfo, 0, {{QStringLiteral("2m"), 1}, {QStringLiteral("70cm"), 2}, {QStringLiteral("23cm"), 3}});
    addLongClickControl(vfo, 1, 0, QStringLiteral("SPLIT"), IcomControl::Split, IcomControl::SplitLong);
    addKeys(vfo, 1, 1,
            {{QStringLiteral("DUP-"), IcomControl::DupMinus}, {QStringLiteral("DUP+"), IcomControl::DupPlus},
             {QStringLiteral("SIMPLEX"), IcomControl::Simplex}, {QStringLiteral("RPS"), IcomControl::Rps}});
    // M/S uses the same Exchange control that the other windows label A/B.
    addKeys(vfo, 2, 0,
            {{QStringLiteral("VFO A"), IcomControl::VfoA}, {QStringLiteral("VFO B"), IcomControl::VfoB},
             {QStringLiteral("A=B"), IcomControl::AtoB}, {QStringLiteral("M/S"), IcomControl::Exchange}});
    addKeys(vfo, 3, 0,
            {{QStringLiteral("SAT"), IcomControl::Satellite}, {QStringLiteral("MAIN"), IcomControl::MainBand},
             {QStringLiteral("SUB"), IcomControl::SubBand}});
    // The other receiver's report every 5 s; offered only in satellite mode.
    auto *toggle = new QPushButton(tr("SAT REFRESH"));
    toggle->setObjectName(QStringLiteral("buttonToggle"));
    vfo->addWidget(toggle, 3, 3, 1, 2);
    // The new state is the opposite of what the engine holds at the moment of the click. The
    // button keeps no state of its own that could differ from the engine's.
    connect(toggle, &QPushButton::clicked, this, [this] {
        if (IcomEngine *e = engine())
            e->setSatRefresh(!e->satRefreshOn());
    });
    // Visibility and lamp are worked out afresh from the engine at each call, so the order in
    // which the signals arrive does not matter. With no engine the button is hidden and its lamp
    // is grey.
    const auto showToggle = [this, toggle] {
        const IcomEngine *e = engine();
        toggle->setVisible(e && e->state().satModeIsOn);
        setLamp(toggle, e && e->satRefreshOn() ? IcomLamp::Green : IcomLamp::Grey);
    };
    // The button is the context object of both connections, so they end with it and the captured
    // pointer is not used after its deletion.
    connect(engine(), &IcomEngine::splitChanged, toggle, showToggle);
    connect(engine(), &IcomEngine::settingsChanged, toggle, showToggle);
    showToggle();
    addTuningStep(vfo, 4, 0, 2);

    QGridLayout *misc = addSection(QStringLiteral("Misc"), tr("Receiver"), 2, 0, 1, 2);
    addKeys(misc, 0, 0,
            {{QStringLiteral("RIT"), IcomControl::Rit}, {QStringLiteral("AN"), IcomControl::AutoNotch},
             {QStringLiteral("MN"), IcomControl::ManualNotch}, {QStringLiteral("NR"), IcomControl::Nr},
             {QStringLiteral("NB"), IcomControl::Nb}});
    addKeys(misc, 1, 0,
            {{QStringLiteral("ATT"), IcomControl::Att}, {QStringLiteral("PRE"), IcomControl::Preamp},
             {QStringLiteral("SUB RX"), IcomControl::SubRx}, {QStringLiteral("TONE"), IcomControl::ToneSwitch},
             {QStringLiteral("TSQL"), IcomControl::ToneSquelchSwitch}});
    // Both tone pop-ups share this list, in which the item index is the index into the tone table.
    // The table holds tenths of a hertz: an entry of 885 shows as "88.5 Hz".
    QStringList tones;
    for (int i = 0; i < 50; ++i)
        tones << QStringLiteral("%1 Hz").arg(toneTenthsAt(i) / 10.0, 0, 'f', 1);
    // The function turns the reported tone back into an item index. As long as the state holds no
    // tone above 0 it returns -1 without searching the table. The squelch pop-up below works the
    // same way on its own value.
    addPopupControl(misc, 2, 0, 2, QStringLiteral("popCtrlTone"), tones, IcomControl::Tone,
                    [](const IcomRadioState &s) { return s.toneTenths > 0 ? toneIndexForTenths(s.toneTenths) : -1; });
    addPopupControl(misc, 2, 2, 2, QStringLiteral("popCtrlTsql"), tones, IcomControl::ToneSquelch,
                    [](const IcomRadioState &s) { return s.tsqlTenths > 0 ? toneIndexForTenths(s.tsqlTenths) : -1; });

    // Satellite mode has no VFO B, duplex or split and no sub receiver of its own.
    const auto satControls = [this] {
        const IcomEngine *e = engine();
        if (!e)
            return;
        const bool sat = e->state().satModeIsOn;
        // The state is set in both directions, so the keys come back when satellite mode ends. The
        // lookup result is tested because button() can come back with a null pointer.
        for (IcomControl c : {IcomControl::VfoB, IcomControl::Simplex, IcomControl::DupMinus, IcomControl::DupPlus,
                              IcomControl::Rps, IcomControl::SubRx})
            if (QAbstractButton *b = button(c))
                b->setEnabled(!sat);
        if (QAbstractButton *sub = button(IcomControl::SubRx))
            sub->setVisible(!sat);
        // Split belongs to the main band: off in satellite mode and while the sub band is selected.
        if (QAbstractButton *split = button(IcomControl::Split))
            split->setEnabled(!sat && !e->state().subIsSelected);
    };
    // The rules depend on satModeIsOn and subIsSelected. Both are read again at either signal, so
    // satControls() needs no arguments and can be called at any time.
    connect(engine(), &IcomEngine::splitChanged, this, satControls);
    connect(engine(), &IcomEngine::frequencyChanged, this, satControls);
    satControls();

    QGridLayout *ptt = addSection(QStringLiteral("Ptt"), tr("Transmit"), 2, 2);
    addControl(ptt, 0, 0, QStringLiteral("PTT"), IcomControl::Ptt);
    addControl(ptt, 0, 1, QStringLiteral("VOX"), IcomControl::Vox);
    addBreakIn(ptt, 1, 0, 2);

    QGridLayout *mems = addSection(QStringLiteral("Mems"), tr("Memories"), 3, 0);
    addControl(mems, 0, 0, QStringLiteral("MEM"), IcomControl::Mem);
    addControl(mems, 0, 1, QStringLiteral("M>VFO"), IcomControl::MemToVfo);
    // C1 and C2 share one control and differ in the value, 1 or 2. Both pointers are kept because
    // the selector is connected to these keys further down.
    QAbstractButton *c1 = addControl(mems, 1, 0, QStringLiteral("C1"), IcomControl::CallChannel, 1);
    QAbstractButton *c2 = addControl(mems, 1, 1, QStringLiteral("C2"), IcomControl::CallChannel, 2);
    c1->setObjectName(QStringLiteral("pushC1Channel"));
    c2->setObjectName(QStringLiteral("pushC2Channel"));
    addStackEditorButtons(mems, 2, 0);
    // The selector goes into row 5 although it is added first: rows 3 and 4 are filled by the four
    // editor buttons below.
    m_selector = new memories::Icom9700MemorySelector(*engine(), store(), *runs());
    mems->addWidget(m_selector, 5, 0, 1, 2);
    // The selector learns of the click under its own channel number, 106 for C1 and 107 for C2,
    // not under the control values 1 and 2. As the context object it ends the connection when it
    // is deleted.
    connect(c1, &QAbstractButton::clicked, m_selector, [this] { m_selector->callChannelChosen(106); });
    connect(c2, &QAbstractButton::clicked, m_selector, [this] { m_selector->callChannelChosen(107); });
    // The call channel keys disappear while the selector shows satellite memories and return when
    // it leaves them.
    connect(m_selector, &memories::Icom9700MemorySelector::satelliteModeShown, this, [c1, c2](bool satellite) {
        c1->setVisible(!satellite);
        c2->setVisible(!satellite);
    });
    // The last number of an entry is the band for openMemoryEditor(). It does not follow the order
    // of the buttons: the satellite editor comes last but has number 0.
    const QList<std::tuple<const char *, QString, int>> editors = {{"buttonEdit2mMems", tr("2m…"), 1},
                                                                   {"buttonEdit70cmMems", tr("70cm…"), 2},
                                                                   {"buttonEdit23cmMems", tr("23cm…"), 3},
                                                                   {"buttonEditSatMems", tr("SAT…"), 0}};
    for (int i = 0; i < int(editors.size()); ++i) {
        const auto &[name, title, band] = editors[i];
        auto *b = new QPushButton(title);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tr("Edit the radio's memories"));
        // Two buttons fill a row: i = 0 and 1 go to row 3, i = 2 and 3 to row 4. A fifth button
        // would land in row 5, where the selector is.
        mems->addWidget(b, 3 + i / 2, i % 2);
        // The band is copied into the lambda under the same name, since a structured binding
        // cannot be captured directly before C++20. The copy also outlives the loop.
        connect(b, &QPushButton::clicked, this, [this, band = band] { openMemoryEditor(band); });
    }
    addSection(QStringLiteral("QuickMem"), tr("Quick memories"), 4, 0, 1, 3)
        ->addWidget(new memories::IcomQuickMemoryPanel(*engine()), 0, 0);

    // Option switches: the engine reads them from the settings as it goes.
    QGridLayout *settings = addSection(QStringLiteral("Settings"), tr("Settings"), 3, 1, 1, 2);
    // An entry holds the object name of the box, the name of its setting and the visible title.
    // The setting names carry the model, so windows of different models do not share a switch.
    addOptionBoxes(settings, 0, 0,
                   {{"checkSwapFixedEdges", "IC9700_SetFixedEdges", tr("Fixed edges by band")},
                    {"checkAutoRepeater", "IC9700_AutoRepeater", tr("Auto repeater")},
                    {"checkAutoHold", "IC9700_AutoHold", tr("Auto hold")}});
    addKeyEditorButton(settings, 0, 4);
    addDvMonitorButton(settings, 1, 4);
    addOwnPositionButton(settings, 2, 4);
    addWeatherPort(settings, 3, 0);
    addPositionLabels(addSection(QStringLiteral("Position"), tr("Position"), kSectionRowLevel + 2, 0, 1, 3), 0, 0);
    addOptionBoxes(sectionGrid(QStringLiteral("Scope")), 2, 0,
                   {{"checkAutoReference", "IC9700_AutoReference", tr("Auto reference")}});
}

// Opens the memory editor for 2 m (1), 70 cm (2), 23 cm (3) or the satellite memories (0). An
// editor is made at the first request and kept in m_editors, so later requests bring back the same
// one. Nothing happens while the engine or the run scheduler is missing, since a new editor needs
// both.
void WinIC9700_Full_Controller::openMemoryEditor(int band)
{
    // A number outside the range is moved to the nearest end, -1 to 0 and 5 to 3, which keeps the
    // index into m_editors valid.
    band = qBound(0, band, 3);
    if (!engine() || !runs())
        return;
    // A reference to the slot, not a copy of the pointer: the assignment below must store the new
    // editor in m_editors, or the next call would make another.
    auto *&editor = m_editors[band];
    if (!editor) {
        editor = new memories::Icom9700MemoryEditor(band, *engine(), store(), *runs(), this);
        // A read clears the memory selector's claim on the replies first.
        connect(editor, &memories::Icom9700MemoryEditor::readStarting, engine(), &IcomEngine::clearSelectMemoryPushed);
        connect(editor, &memories::Icom9700MemoryEditor::readStarting, m_selector,
                &memories::Icom9700MemorySelector::releaseReplies);
    }
    // An editor that is already open may be behind other windows, so showing it alone would not be
    // enough.
    editor->show();
    editor->raise();
    editor->activateWindow();
}

WinIC7610_Full_Controller::WinIC7610_Full_Controller(IcomEngine &engine, QWidget *parent)
    : IcomFullControllerWindow(engine, QStringLiteral("WinIC7610_Full_Controller"), parent)
{
    buildPanels();
}

// Lays out the IC-7610 sections. Compared with the other windows it adds the data mode keys, a
// pop-up for the attenuator, the dual watch key and the tabs for the scope of the main or sub
// receiver.
void WinIC7610_Full_Controller::addModelControls()
{
    addBandButtons(addSection(QStringLiteral("Band"), tr("Band"), 1, 0, 1, 3), 0, kWinHfBands);

    // A copy, so that PSK and PSK-R do not turn up in the windows that use the shared list.
    QList<std::pair<QString, int>> modes = kWinHfModes;
    modes << std::pair{QStringLiteral("PSK"), 0x12} << std::pair{QStringLiteral("PSK-R"), 0x13};
    // addModeSection() returns the row in which the data mode keys are placed below. Their number
    // 0 to 3 is at once the column and the value sent, with 0 for data mode off.
    const int r = addModeSection(2, 0, modes, 5, false);
    for (int d = 0; d <= 3; ++d)
        addControl(sectionGrid(QStringLiteral("Mode")), r, d, d ? QStringLiteral("D%1").arg(d) : QStringLiteral("D off"), IcomControl::DataMode, d);

    QGridLayout *vfo = addSection(QStringLiteral("Vfo"), tr("VFO"), 2, 1, 1, 2);
    addLongClickControl(vfo, 0, 0, QStringLiteral("SPLIT"), IcomControl::Split, IcomControl::SplitLong);
    addLongClickControl(vfo, 0, 1, QStringLiteral("DUALWATCH"), IcomControl::DualWatch, IcomControl::DualWatchLong);
    addControl(vfo, 0, 2, QStringLiteral("A=B"), IcomControl::AtoB);
    addControl(vfo, 0, 3, QStringLiteral("A/B"), IcomControl::Exchange);
    addControl(vfo, 2, 0, QStringLiteral("MAIN"), IcomControl::MainBand);
    addControl(vfo, 2, 1, QStringLiteral("SUB"), IcomControl::SubBand);
    addTuningStep(vfo, 1, 0, 2);
    auto *qrg = new QPushButton(QStringLiteral("QRG…"));
    qrg->setObjectName(QStringLiteral("buttonQrg"));
    vfo->addWidget(qrg, 1, 3);
    connect(qrg, &QPushButton::clicked, this, &IcomFullControllerWindow::openFrequencyEntry);

    QGridLayout *misc = addSection(QStringLiteral("Misc"), tr("Receiver"), 3, 0, 1, 2);
    addKeys(misc, 0, 0, kWinReceiverKeys);
    // The radio steps its attenuator by 3 dB up to 45 dB; the item index is the step.
    QStringList att{tr("ATT OFF")};
    for (int a = 1; a <= 15; ++a)
        att << tr("ATT %1 dB").arg(a * 3);
    // Turns the reported decibels into the item index: 12 dB gives item 4. A value that is no
    // multiple of 3, such as 10, or one above 45 has no item and gives -1.
    addPopupControl(misc, 1, 0, 4, QStringLiteral("popAtt"), att, IcomControl::Att, [](const IcomRadioState &s) {
        return s.attenuator % 3 == 0 && s.attenuator <= 45 ? s.attenuator / 3 : -1;
    });
    // The switch value is used directly as the item index, 0 for OFF and 1 for ON. Until the state
    // has an entry for this switch the result is -1.
    addPopupControl(misc, 1, 4, 2, QStringLiteral("popApf"), {tr("APF OFF"), tr("APF ON")}, IcomControl::Apf,
                    [](const IcomRadioState &s) { return s.switches.value(0x32, -1); });
    // One key for each preamplifier setting: the loop value is the column and the value sent, and
    // 0 switches the preamplifier off.
    for (int p = 0; p <= 2; ++p)
        addControl(misc, 2, p, p ? QStringLiteral("P.AMP%1").arg(p) : QStringLiteral("P.AMP off"), IcomControl::Preamp,
                   p);
    // The AGC values start at 1, so the empty first string only fills index 0. The columns 3 to 5
    // continue the row after the three preamplifier keys in 0 to 2.
    for (int agc = 1; agc <= 3; ++agc)
        addControl(misc, 2, 2 + agc, QStringList{"", "AGC F", "AGC M", "AGC S"}[agc], IcomControl::Agc, agc);

    QGridLayout *ptt = addSection(QStringLiteral("Ptt"), tr("Transmit"), 3, 2);
    addControl(ptt, 0, 0, QStringLiteral("PTT"), IcomControl::Ptt);
    addControl(ptt, 0, 1, QStringLiteral("VOX"), IcomControl::Vox);
    addLongClickControl(ptt, 1, 0, QStringLiteral("TUNER"), IcomControl::Tuner, IcomControl::TunerLong);
    addBreakIn(ptt, 2, 0, 2);

    addMemorySelector(addSection(QStringLiteral("Mems"), tr("Memory channel"), 4, 0), 0, 0);
    QGridLayout *memories = addSection(QStringLiteral("Memories"), tr("Memories"), 4, 1);
    addControl(memories, 0, 0, QStringLiteral("VFO"), IcomControl::VfoMode);
    addControl(memories, 0, 1, QStringLiteral("MEM"), IcomControl::Mem);
    addControl(memories, 0, 2, QStringLiteral("M-CL"), IcomControl::MemClear);
    addControl(memories, 1, 0, QStringLiteral("V>M"), IcomControl::VfoToMem);
    addControl(memories, 1, 1, QStringLiteral("M>V"), IcomControl::MemToVfo);
    addStackEditorButtons(memories, 2, 0);
    addSection(QStringLiteral("QuickMem"), tr("Quick memories"), kSectionRowLevel + 2, 0, 1, 3)
        ->addWidget(new memories::IcomQuickMemoryPanel(*engine()), 0, 0);

    // The scope the radio shows (main or sub receiver's), below the option
    // boxes of the scope section. A report of the radio moves the tab
    // without asking the radio again.
    constexpr int kScopeShownRow = 5;
    auto *shown = new QTabBar;
    shown->setObjectName(QStringLiteral("tabScopeShown"));
    shown->addTab(tr("Main"));
    shown->addTab(tr("Sub"));
    shown->setToolTip(tr("The scope the radio shows"));
    QGridLayout *scope = sectionGrid(QStringLiteral("Scope"));
    scope->addWidget(new QLabel(tr("Radio shows")), kScopeShownRow, 0);
    scope->addWidget(shown, kScopeShownRow, 1, 1, 2);
    // Connected after the tabs are in place: adding the first tab to an empty bar changes the
    // current index and emits currentChanged, which would send a scope choice to the radio while
    // the window is being built.
    connect(shown, &QTabBar::currentChanged, this, [this](int index) {
        if (IcomEngine *e = engine())
            e->selectScope(index);
    });
    connect(engine(), &IcomEngine::scopeShownReported, shown, [shown](bool sub) {
        const QSignalBlocker quiet(shown);
        shown->setCurrentIndex(sub ? 1 : 0);
    });

    // This radio keeps its switches as 0 and 1.
    QGridLayout *settings = addSection(QStringLiteral("Settings"), tr("Settings"), 4, 2);
    auto *ignoreSub = new QCheckBox(tr("Sub receiver not logged"));
    ignoreSub->setObjectName(QStringLiteral("checkIgnoreSubFrequency"));
    // The box is set before its signal is connected, so loading the setting neither writes it back
    // nor calls the engine. Any value other than 0 counts as on.
    ignoreSub->setChecked(platform::UserDefaults::standard().integerForKey(QStringLiteral("IgnoreSubVFO")) != 0);
    connect(ignoreSub, &QCheckBox::toggled, this, [this](bool on) {
        // The choice is stored for the next start and also handed to the running engine, so it
        // applies at once.
        platform::UserDefaults::standard().setInteger(QStringLiteral("IgnoreSubVFO"), on ? 1 : 0);
        if (IcomEngine *e = engine())
            e->setIgnoreSub(on);
    });
    settings->addWidget(ignoreSub, 0, 0, 1, 4);
    // The boxes start in row 1, below the check box that spans row 0. The true at the end is
    // passed for this radio's option boxes and not in the other windows.
    addOptionBoxes(settings, 1, 0,
                   {{"checkSwapFixedEdges", "IC7610_SetFixedEdges", tr("Fixed edges by band")},
                    {"checkAutoHold", "IC7610_AutoHold", tr("Auto hold")}},
                   true);
    // Three boxes from row 2 on reach down to row 4, which is why the tab bar sits in row 5.
    // Another box here needs a higher kScopeShownRow.
    addOptionBoxes(sectionGrid(QStringLiteral("Scope")), 2, 0,
                   {{"checkReferencePerSpan", "IC7610_SetReferenceSpan", tr("Reference per span")},
                    {"checkAutoReference", "IC7610_AutoReference", tr("Auto reference (main)")},
                    {"checkAutoReference_Sub", "IC7610_AutoReference_Sub", tr("Auto reference (sub)")}},
                   true);
}

WinIC705_Full_Controller::WinIC705_Full_Controller(IcomEngine &engine, QWidget *parent)
    : IcomFullControllerWindow(engine, QStringLiteral("WinIC705_Full_Controller"), parent)
{
    buildPanels();
}

// Lays out the IC-705 sections. The tone pop-ups are connected by hand here and follow the radio
// through one function, and the memory desk is made only if there is a run scheduler.
void WinIC705_Full_Controller::addModelControls()
{
    // A band button offers the band's three stacking registers.
    addBandButtons(addSection(QStringLiteral("Band"), tr("Band"), 1, 0, 1, 3), 0, kWin705Bands, true, 8);

    QList<std::pair<QString, int>> modes = kWinHfModes;
    modes << std::pair{QStringLiteral("DV"), 0x17};
    addModeSection(2, 0, modes, 5, true);

    QGridLayout *vfo = addSection(QStringLiteral("Vfo"), tr("VFO"), 2, 1, 1, 2);
    addLongClickControl(vfo, 0, 0, QStringLiteral("SPLIT"), IcomControl::Split, IcomControl::SplitLong);
    addKeys(vfo, 0, 1,
            {{QStringLiteral("DUP-"), IcomControl::DupMinus}, {QStringLiteral("DUP+"), IcomControl::DupPlus},
             {QStringLiteral("MEM"), IcomControl::Mem}, {QStringLiteral("M>V"), IcomControl::MemToVfo}});
    addKeys(vfo, 1, 0, kWinVfoKeys);
    addTuningStep(vfo, 2, 0, 2);

    QGridLayout *misc = addSection(QStringLiteral("Misc"), tr("Receiver"), 3, 0, 1, 2);
    addKeys(misc, 0, 0, kWinReceiverKeys);
    // PRE 1 and PRE 2 share one control and are told apart by the value. The AGC keys below
    // continue this row in columns 3 to 5.
    addKeys(misc, 1, 0,
            {{QStringLiteral("ATT"), IcomControl::Att}, {QStringLiteral("PRE 1"), IcomControl::Preamp, 1},
             {QStringLiteral("PRE 2"), IcomControl::Preamp, 2}});
    for (int agc = 1; agc <= 3; ++agc)
        addControl(misc, 1, 2 + agc, QStringList{"", "AGC F", "AGC M", "AGC S"}[agc], IcomControl::Agc, agc);

    QGridLayout *ptt = addSection(QStringLiteral("Ptt"), tr("Transmit"), 3, 2);
    addControl(ptt, 0, 0, QStringLiteral("PTT"), IcomControl::Ptt);
    addControl(ptt, 0, 1, QStringLiteral("VOX"), IcomControl::Vox);
    addControl(ptt, 1, 0, QStringLiteral("CMP"), IcomControl::Compressor);
    addControl(ptt, 1, 1, QStringLiteral("MONI"), IcomControl::Monitor);
    addBreakIn(ptt, 2, 0, 2);

    // Tones: the pop-ups' item index is what goes to the radio.
    QGridLayout *t = addSection(QStringLiteral("Tone"), tr("Tones"), 4, 0, 1, 2);
    // The boxes are made without a parent. Adding them to the grid below gives them to the widget
    // that the layout belongs to, which then deletes them.
    auto *toneFreq = new QComboBox, *tsqlFreq = new QComboBox, *dtcs = new QComboBox, *pol = new QComboBox,
         *function = new QComboBox;
    toneFreq->setObjectName(QStringLiteral("popToneFreq"));
    tsqlFreq->setObjectName(QStringLiteral("popTsqlFreq"));
    dtcs->setObjectName(QStringLiteral("popDtcsCodes"));
    pol->setObjectName(QStringLiteral("popDtcsPol"));
    function->setObjectName(QStringLiteral("popToneFunction"));
    for (int i = 0; i < 50; ++i) {
        toneFreq->addItem(QStringLiteral("%1 Hz").arg(toneTenthsAt(i) / 10.0, 0, 'f', 1));
        // The squelch list copies the text just added, so equal indexes mean equal tones in both
        // boxes.
        tsqlFreq->addItem(toneFreq->itemText(i));
    }
    // Codes are filled up to three digits with zeros: a table value of 23 shows as "023". The item
    // index, not the code, is what sendDtcs below passes on.
    for (int i = 0; i < 105; ++i)
        dtcs->addItem(QStringLiteral("%1").arg(dtcsCodeAt(i), 3, 10, QLatin1Char('0')));
    pol->addItems({QStringLiteral("Both N"), QStringLiteral("TN-RR"), QStringLiteral("TR-RN"), QStringLiteral("Both R")});
    function->addItems({QStringLiteral("OFF"), QStringLiteral("TONE"), QStringLiteral("TSQL"), QStringLiteral("DTCS"),
                        QStringLiteral("DTCS(T)"), QStringLiteral("TONE(T)/DTCS(R)"), QStringLiteral("DTCS(T)/TSQL(R)"),
                        QStringLiteral("TONE(T)/TSQL(R)")});
    t->addWidget(function, 0, 0);
    t->addWidget(toneFreq, 0, 1);
    t->addWidget(tsqlFreq, 0, 2);
    t->addWidget(dtcs, 1, 0);
    t->addWidget(pol, 1, 1);
    // D-STAR squelch: the function and the digital code.
    auto *dvSql = new QComboBox, *dsqlCode = new QComboBox;
    dvSql->setObjectName(QStringLiteral("popDvSqlFct"));
    dsqlCode->setObjectName(QStringLiteral("popDsqlCode"));
    dvSql->addItems({QStringLiteral("OFF"), QStringLiteral("DSQL"), QStringLiteral("CSQL")});
    // Index and code are the same number here. Only the text has the leading zero: item 5 reads
    // "05" and is sent as 5.
    for (int i = 0; i < 100; ++i)
        dsqlCode->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    t->addWidget(dvSql, 1, 2);
    t->addWidget(dsqlCode, 1, 3);
    // The activated signal is emitted when the user picks an item, not when code calls
    // setCurrentIndex(). The boxes can therefore follow the radio without sending its own report
    // back. With currentIndexChanged this would no longer hold.
    connect(dvSql, &QComboBox::activated, this, [this](int i) { press(IcomControl::DvSquelchFunction, i); });
    connect(dsqlCode, &QComboBox::activated, this, [this](int i) { press(IcomControl::DsqlCode, i); });
    // The pop-ups show what the radio reports (an index outside a list leaves it).
    const auto follow = [this, toneFreq, tsqlFreq, dtcs, pol, function, dvSql, dsqlCode] {
        const IcomEngine *e = engine();
        if (!e)
            return;
        const IcomRadioState &s = e->state();
        // Leaves the box alone for a negative index, one past the end or the one already shown.
        // The -1 that stands for a switch without an entry in the state is covered by the first
        // test.
        const auto pick = [](QComboBox *box, int index) {
            if (index >= 0 && index < box->count() && box->currentIndex() != index)
                box->setCurrentIndex(index);
        };
        // Looked up only once the radio has told them (a miss is logged).
        if (s.toneTenths > 0)
            pick(toneFreq, toneIndexForTenths(s.toneTenths));
        if (s.tsqlTenths > 0)
            pick(tsqlFreq, toneIndexForTenths(s.tsqlTenths));
        // Here 0 passes as a code, while the two tones above need a value greater than 0.
        if (s.dtcsCode >= 0)
            pick(dtcs, dtcsIndexFor(s.dtcsCode));
        pick(pol, s.dtcsPolarity);
        const int type = s.switches.value(0x5D, -1);
        // For example, 3 selects item 3 (DTCS), 6 selects item 4 (DTCS(T)) and 9 selects the last
        // item, 7. A missing entry stays -1 and changes nothing.
        pick(function, type <= 3 ? type : type - 2);  // the panel sends item 4 and up two higher
        pick(dvSql, s.switches.value(0x5B, -1));
        pick(dsqlCode, s.dsqlCode);
    };
    connect(engine(), &IcomEngine::settingsChanged, this, follow);
    addControl(t, 2, 0, QStringLiteral("TONE"), IcomControl::ToneSwitch);
    addControl(t, 2, 1, QStringLiteral("TSQL"), IcomControl::ToneSquelchSwitch);
    addControl(t, 2, 2, QStringLiteral("DTCS"), IcomControl::DtcsSwitch);
    connect(toneFreq, &QComboBox::activated, this, [this](int i) { press(IcomControl::Tone, i); });
    connect(tsqlFreq, &QComboBox::activated, this, [this](int i) { press(IcomControl::ToneSquelch, i); });
    connect(function, &QComboBox::activated, this, [this](int i) { press(IcomControl::ToneFunction, i); });
    // Packs both choices into one number, because polarity and code go out together whichever box
    // was changed. Polarity 2 with code item 17 gives 2017. The code index ends at 104, so it
    // cannot run into the thousands.
    const auto sendDtcs = [this, dtcs, pol] { press(IcomControl::Dtcs, pol->currentIndex() * 1000 + dtcs->currentIndex()); };
    connect(dtcs, &QComboBox::activated, this, sendDtcs);
    connect(pol, &QComboBox::activated, this, sendDtcs);

    QGridLayout *settings = addSection(QStringLiteral("Settings"), tr("Settings"), 4, 2);
    addOptionBoxes(settings, 0, 0,
                   {{"checkSwapFixedEdges", "IC705_SetFixedEdges", tr("Fixed edges by band")},
                    {"checkAutoHold", "IC705_AutoHold", tr("Auto hold")},
                    {"checkAutoRepeater", "IC705_AutoRepeater", tr("Auto repeater")}});
    // The three option boxes take rows 0 to 2, so the keys start in row 3. Another box moves
    // everything below it down by one row.
    addKeyEditorButton(settings, 3, 0);
    addDvMonitorButton(settings, 3, 1);
    addWeatherPort(settings, 4, 0);
    addPositionLabels(settings, 5, 0);

    // Without a run scheduler there is no desk and no memory section. m_desk then has to be null,
    // which is what gotMemory() and gotEdges() test for.
    if (runs()) {
        m_desk = new memories::ic705::Ic705MemoryDesk(*engine(), *runs(), engine()->runClock(), this);
        m_desk->addPanel(addSection(QStringLiteral("Memories"), tr("Memories"), kSectionRowLevel + 2, 0, 1, 3), 0);
        // Ends a waiting band switch in the store. From then on gotMemory() no longer counts a
        // register reply as the band switch's and passes it to the desk.
        m_desk->onRegisterRead = [this] { store().setBandSwitchPending(false); };
        m_desk->onMemoryMode = [this] { press(IcomControl::Mem); };
    }

    // Scope sweep speed and the reference switches.
    QGridLayout *scope = sectionGrid(QStringLiteral("Scope"));
    // The loop index serves four purposes here: it picks the object name and the label, and it is
    // the column and the value sent. The names and the labels must stay in the same order.
    const char *speeds[] = {"buttonScopeFast", "buttonScopeMid", "buttonScopeSlow"};
    for (int speed = 0; speed <= 2; ++speed)
        addControl(scope, 2, speed, QStringList{"FAST", "MID", "SLOW"}[speed], IcomControl::ScopeSpeed, speed)
            ->setObjectName(QString::fromLatin1(speeds[speed]));
    addOptionBoxes(scope, 3, 0,
                   {{"checkAutoReference", "IC705_SetReference", tr("Reference by band")},
                    {"checkAutoReferenceSet", "IC705_AutoReference", tr("Auto reference")}});
}

// Shares a memory reply between the common window and the desk. Whether it belongs to a band
// switch is decided before the base class is called, so the answer does not depend on what that
// call does to the store's pending flag. A packet shorter than two bytes is not counted as a band
// switch reply and is offered to the desk.
void WinIC705_Full_Controller::gotMemory(const QByteArray &packet)
{
    // The band switch takes the registers it asked for.
    const bool forBandSwitch = packet.size() >= 2 && quint8(packet[1]) == 0x01 && store().bandSwitchPending();
    IcomFullControllerWindow::gotMemory(packet);
    // The store keeps no IC-705 channels: a channel reply the desk took is
    // the run's answer.
    if (m_desk && !forBandSwitch && m_desk->gotMemory(packet) && runs())
        runs()->noteReply(packet);
}

// Both the common window and the desk get the scope edges, the base class first.
void WinIC705_Full_Controller::gotEdges(const QByteArray &packet)
{
    IcomFullControllerWindow::gotEdges(packet);
    if (m_desk)
        m_desk->gotEdges(packet);
}

WinIC7300_Full_Controller::WinIC7300_Full_Controller(IcomEngine &engine, QWidget *parent)
    : IcomFullControllerWindow(engine, QStringLiteral("WinIC7300_Full_Controller"), parent)
{
    buildPanels();
}

// Lays out the IC-7300 sections. It uses the shared band and mode lists unchanged.
void WinIC7300_Full_Controller::addModelControls()
{
    addBandButtons(addSection(QStringLiteral("Band"), tr("Band"), 1, 0, 1, 3), 0, kWinHfBands);

    addModeSection(2, 0, kWinHfModes, 4, true);

    QGridLayout *vfo = addSection(QStringLiteral("Vfo"), tr("VFO"), 2, 1, 1, 2);
    // SPLIT is a plain key in this window, without the long click that the other three give it.
    addControl(vfo, 0, 0, QStringLiteral("SPLIT"), IcomControl::Split);
    addKeys(vfo, 0, 1, kWinVfoKeys);
    addTuningStep(vfo, 1, 0, 2);
    auto *qrg = new QPushButton(QStringLiteral("QRG…"));
    qrg->setObjectName(QStringLiteral("buttonQrg"));
    vfo->addWidget(qrg, 1, 4);
    connect(qrg, &QPushButton::clicked, this, &IcomFullControllerWindow::openFrequencyEntry);

    QGridLayout *misc = addSection(QStringLiteral("Misc"), tr("Receiver"), 3, 0, 1, 2);
    // Takes RIT, XIT, AN and MN from the shared list. NR and NB are added in the next row, after
    // ATT.
    addKeys(misc, 0, 0, kWinReceiverKeys.mid(0, 4));
    addKeys(misc, 1, 0,
            {{QStringLiteral("ATT"), IcomControl::Att}, {QStringLiteral("NR"), IcomControl::Nr},
             {QStringLiteral("NB"), IcomControl::Nb}});
    for (int p = 0; p <= 2; ++p)
        addControl(misc, 2, p, p ? QStringLiteral("P.AMP%1").arg(p) : QStringLiteral("P.AMP off"), IcomControl::Preamp,
                   p);

    QGridLayout *ptt = addSection(QStringLiteral("Ptt"), tr("Transmit"), 3, 2);
    addControl(ptt, 0, 0, QStringLiteral("PTT"), IcomControl::Ptt);
    addControl(ptt, 0, 1, QStringLiteral("VOX"), IcomControl::Vox);
    addLongClickControl(ptt, 1, 0, QStringLiteral("TUNER"), IcomControl::Tuner, IcomControl::TunerLong);
    addBreakIn(ptt, 2, 0, 2);

    QGridLayout *memories = addSection(QStringLiteral("Memories"), tr("Memories"), 4, 0);
    addControl(memories, 0, 0, QStringLiteral("MEM"), IcomControl::Mem);
    addControl(memories, 0, 1, QStringLiteral("M>V"), IcomControl::MemToVfo);
    // The selector starts in row 1 and the stack keys in row 4, so rows 1 to 3 belong to the
    // selector.
    addMemorySelector(memories, 1, 0);
    addStackEditorButtons(memories, 4, 0);
    // Below the selector, its name label, its "Memory Manager…" key and the stack keys.
    memories->addWidget(new rig::memories::IcomQuickMemoryPanel(*engine()), 5, 0, 1, 2);

    QGridLayout *settings = addSection(QStringLiteral("Settings"), tr("Settings"), 4, 1, 1, 2);
    addOptionBoxes(settings, 0, 0,
                   {{"checkSwapFixedEdges", "IC7300_SetFixedEdges", tr("Fixed edges by band")},
                    {"checkAutoHold", "IC7300_AutoHold", tr("Auto hold")}});
    // Row 2 is the first one free below the two option boxes.
    addKeyEditorButton(settings, 2, 0);
    addOptionBoxes(sectionGrid(QStringLiteral("Scope")), 2, 0,
                   {{"checkAutoReference", "IC7300_AutoReference", tr("Auto reference")}});
}

// Makes the window that fits the engine's model. It is created without a parent, so the caller has
// to see to its deletion.
IcomFullControllerWindow *makeIcomWindow(IcomEngine &engine)
{
    switch (engine.profile().model) {
    case IcomModel::IC9700:
        return new WinIC9700_Full_Controller(engine);
    case IcomModel::IC7610:
        return new WinIC7610_Full_Controller(engine);
    case IcomModel::IC705:
        return new WinIC705_Full_Controller(engine);
    case IcomModel::IC7300:
    // A model without a case of its own gets the IC-7300 window, so the result is not null for any
    // model.
    default:
        return new WinIC7300_Full_Controller(engine);
    }
}

// Registers the factory for Icom drivers with a full window. It has to run before the first such
// driver is asked for. No window is made at this point; that happens when the factory is called.
void installIcomWindows()
{
    rigServices().makeFullIcomDriver = [](const QString &model, int number,
                                          Scheduler &scheduler) -> std::unique_ptr<TrxDriver> {
        std::unique_ptr<IcomEngine> engine = makeIcomEngine(model, number, scheduler);
        // Without an engine there is nothing to show, so the caller gets null and no window is
        // made.
        if (!engine)
            return nullptr;
        // The window refers to the engine but does not own it. The engine stays at the same
        // address when the unique_ptr is handed on, so the reference remains good after the
        // return.
        IcomFullControllerWindow *window = makeIcomWindow(*engine);
        // The window goes with its engine; closing the window only hides it.
        QObject::connect(engine.get(), &QObject::destroyed, window, &QObject::deleteLater);
        window->show();
        // Ownership passes to the caller as a TrxDriver. Dropping that pointer destroys the engine
        // and, through the connection above, the window as well.
        return engine;
    };
}

} // namespace tvk::rig::icom::ui
