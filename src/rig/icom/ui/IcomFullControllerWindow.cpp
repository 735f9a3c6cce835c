#include "rig/icom/ui/IcomFullControllerWindow.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QHBoxLayout>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "common/MyFunctions.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Process.h"
#include "platform/SerialPort.h"
#include "platform/SerialPortManager.h"
#include "platform/UserDefaults.h"
#include "maps/NetatmoWeather.h"
#include "rig/core/CivCodec.h"
#include "rig/icom/IcomPosition.h"
#include "rig/icom/IcomSliderAssy.h"
#include "rig/icom/IcomStatus.h"
#include "rig/icom/ui/IcomDvMonitorHost.h"
#include "rig/icom/ui/IcomKeyEditorDialog.h"
#include "rig/icom/ui/IcomOwnPositionPopover.h"
#include "rig/icom/ui/IcomLamps.h"
#include "rig/icom/ui/IcomMacroEditorDialog.h"
#include "rig/icom/ui/IcomPopover.h"
#include "rig/icom/ui/IcomSliderAssyWidget.h"
#include "rig/icom/ui/LongClickButton.h"
#include "rig/memories/Ic705MemoryCodec.h"
#include "rig/memories/IcomMemoryCodec.h"
#include "rig/memories/IcomMemoryStore.h"
#include "rig/memories/IcomRunScheduler.h"
#include "rig/memories/ui/IcomBandStackEditors.h"
#include "rig/memories/ui/IcomMemoryManager.h"

namespace tvk::rig::icom::ui {

namespace {
// Nine level sliders on the IC-9700 and IC-7300 windows, ten on the others.
int windowSliderCount(IcomModel model)
{
    return model == IcomModel::IC7610 || model == IcomModel::IC705 ? 10 : 9;
}

// Grouped in threes with three decimals: the read-out's digit positions
// (what a click on each adds) rely on this shape.
QString windowQrgText(double kHz)
{
    return kHz > 0.0 ? QLocale(QLocale::English, QLocale::UnitedStates).toString(kHz, 'f', 3)
                     : QStringLiteral("No Data");
}

// What a control's lamp shows from the radio's report (the pending yellow
// is replaced by it).
IcomLamp windowLampFor(IcomModel model, const IcomRadioState &s, IcomControl c, int value)
{
    const auto lit = [](bool on) { return on ? IcomLamp::Green : IcomLamp::Grey; };
    const auto sw = [&](int item) {
        if (model == IcomModel::IC7610 && s.subIsSelected)
            return s.subSwitches.value(item) != 0;
        return s.switches.value(item) != 0;
    };
    switch (c) {
    case IcomControl::Split:
        // Split on: green on the IC-9700 and IC-705, red (like transmit) on the HF radios.
        if (s.splitStatus != 2)
            return IcomLamp::Grey;
        return model == IcomModel::IC9700 || model == IcomModel::IC705 ? IcomLamp::Green : IcomLamp::Red;
    case IcomControl::Ptt:
        return s.pttIsOn ? IcomLamp::Red : IcomLamp::Grey;
    case IcomControl::Rit:
        return lit(s.ritIsOn);
    case IcomControl::Xit:
        return lit(s.xitIsOn);
    case IcomControl::AutoNotch:
        return lit(sw(0x41));
    case IcomControl::ManualNotch:
        return lit(sw(0x48));
    case IcomControl::Nr:
        return lit(s.switches.value(0x40) != 0);
    case IcomControl::Nb:
        return lit(s.switches.value(0x22) != 0);
    case IcomControl::Vox:
        return lit(s.switches.value(0x46) != 0);
    case IcomControl::ToneSwitch:
        return lit(s.switches.value(0x42) != 0);
    case IcomControl::ToneSquelchSwitch:
        return lit(s.switches.value(0x43) != 0);
    case IcomControl::DtcsSwitch:
        return lit(s.switches.value(0x4B) != 0);
    case IcomControl::Att:
        return lit(model == IcomModel::IC7610 ? s.attenuator == value * 3 && value > 0 : s.attenuator != 0);
    case IcomControl::Preamp:
        // "P.AMP off" lights only once the radio has said so.
        return lit(model == IcomModel::IC9700 ? s.switches.value(0x02) != 0 : s.switches.value(0x02, -1) == value);
    case IcomControl::Tuner:
        return s.tunerStatus == 2 ? IcomLamp::Red : lit(s.tunerStatus == 1);
    case IcomControl::DualWatch:
        return lit(s.dualWatchIsOn);
    case IcomControl::Satellite:
        return lit(s.satModeIsOn);
    case IcomControl::DupPlus:
        return lit(s.splitStatus == 4);
    case IcomControl::DupMinus:
        return lit(s.splitStatus == 3);
    case IcomControl::Simplex:
        return lit(s.splitStatus == 1);
    // The IC-7610's mode, data and filter keys show the selected receiver.
    case IcomControl::Data:
        return lit(s.dataActive != 0);
    case IcomControl::DataMode:
        return lit((model == IcomModel::IC7610 && s.subIsSelected ? s.dataInactive : s.dataActive) == value);
    case IcomControl::Mode:
        return lit((model == IcomModel::IC7610 && s.subIsSelected ? s.modeXinactive : s.modeXactive) == value);
    case IcomControl::Filter:
        return lit((model == IcomModel::IC7610 && s.subIsSelected ? s.filterXinactive : s.filterXactive) == value);
    case IcomControl::MainBand:
        return lit(!s.subIsSelected);
    case IcomControl::SubBand:
        return lit(s.subIsSelected);
    case IcomControl::Agc:
        return lit(s.switches.value(0x12) == value);
    case IcomControl::ScopeSpeed:
        return lit(s.scopeSpeed == value);
    case IcomControl::Rps:
        return lit(s.splitStatus == 5);
    case IcomControl::SubRx:
        return lit(s.switches.value(0x59) != 0);
    case IcomControl::Compressor:
        return lit(s.switches.value(0x44) != 0);
    case IcomControl::Monitor:
        return lit(s.switches.value(0x45) != 0);
    default:
        return IcomLamp::Grey;
    }
}

bool windowShowsLamp(IcomControl c)
{
    switch (c) {
    case IcomControl::VfoA:
    case IcomControl::VfoB:
    case IcomControl::AtoB:
    case IcomControl::Exchange:
    case IcomControl::Mem:
    case IcomControl::MemToVfo:
    case IcomControl::Tone:
    case IcomControl::ToneSquelch:
    case IcomControl::ToneFunction:
    case IcomControl::Dtcs:
    case IcomControl::TuningStep:
    case IcomControl::BreakIn:
    case IcomControl::ScopeTab:
    case IcomControl::Apf:
    case IcomControl::VfoMode:
    case IcomControl::VfoToMem:
    case IcomControl::MemClear:
    case IcomControl::CallChannel:
    case IcomControl::DvSquelchFunction:
    case IcomControl::DsqlCode:
        return false;
    default:
        return true;
    }
}
} // namespace

namespace {
// Both radios' windows of one model keep their macros under one key.
QList<IcomFullControllerWindow *> &liveWindows()
{
    static QList<IcomFullControllerWindow *> windows;
    return windows;
}
} // namespace

IcomFullControllerWindow::IcomFullControllerWindow(IcomEngine &engine, const QString &className, QWidget *parent)
    : QWidget(parent, Qt::Window), m_engine(&engine), m_model(engine.profile().model),
      m_store(std::make_unique<memories::IcomMemoryStore>(engine.profile().model)),
      m_functions(std::make_unique<common::MyFunctions>())
{
    liveWindows() << this;
    setObjectName(className);
    setWindowTitle(engine.profile().name + QStringLiteral(" Control"));
    m_modelKey = engine.profile().name;
    m_modelKey.remove(u'-');
    for (int i = 0; i < windowSliderCount(m_model); ++i) {
        auto *assy = new IcomSliderAssy(sliderTableFor(m_model), QStringLiteral("%1_Slider_%2").arg(className).arg(i + 1),
                                        this);
        assy->setAddress(engine.icomAddress());
        connect(assy, &IcomSliderAssy::sendFrame, this, [this](const QByteArray &f) {
            if (m_engine)
                m_engine->addDataToSend(f);
        });
        m_sliders.push_back(assy);
    }
    engine.setHooks(this);
    m_runs = makeRuns(engine);
    connect(&engine, &IcomEngine::frequencyChanged, this, &IcomFullControllerWindow::refresh);
    connect(&engine, &IcomEngine::modeChanged, this, &IcomFullControllerWindow::refresh);
    connect(&engine, &IcomEngine::splitChanged, this, &IcomFullControllerWindow::refresh);
    connect(&engine, &IcomEngine::transmitChanged, this, &IcomFullControllerWindow::refresh);
    connect(&engine, &IcomEngine::settingsChanged, this, &IcomFullControllerWindow::refreshLamps);
    connect(&engine, &IcomEngine::scopeChanged, this, &IcomFullControllerWindow::refresh);
    for (auto signal : {&IcomEngine::levelsChanged, &IcomEngine::settingsChanged, &IcomEngine::modeChanged})
        connect(&engine, signal, this, &IcomFullControllerWindow::refreshReadouts);
    connect(&engine, &IcomEngine::metersChanged, this, [this] {
        if (m_engine && m_model == IcomModel::IC705 && m_engine->state().supplyVolts > 0)
            setWindowTitle(QString::asprintf("IC-705 - Be active (Supply: %.1f Volt)", m_engine->state().supplyVolts));
        if (m_engine && m_sMeter)
            m_sMeter->setLevel(m_engine->state().pttIsOn ? m_engine->state().txMeter : m_engine->state().sMeter);
    });
    const auto placed = [this] { ++m_placedReplies; };
    connect(m_store.get(), &memories::IcomMemoryStore::memoryArrived, this, placed);
    connect(m_store.get(), &memories::IcomMemoryStore::satMemoryArrived, this, placed);
    // Each channel the radio reports retitles its item of the memory pop-up ("12: FT8").
    connect(m_store.get(), &memories::IcomMemoryStore::memoryArrived, this, [this](int band, int channel) {
        auto *pop = findChild<QComboBox *>(QStringLiteral("popMemory"));
        const QString title = m_store->hfMemoryItemTitle(channel);
        if (pop && band == 0 && !title.isEmpty() && channel <= pop->count())
            pop->setItemText(channel - 1, title);
    });
    connect(m_store.get(), &memories::IcomMemoryStore::registersOffered, this,
            &IcomFullControllerWindow::showBandStackChoice);
    m_bandStackWait = new QTimer(this);
    m_bandStackWait->setSingleShot(true);
    m_bandStackWait->setInterval(kBandStackWaitMs);
    connect(m_bandStackWait, &QTimer::timeout, this, &IcomFullControllerWindow::endBandStackChoice);
    platform::NotificationCenter::defaultCenter().addObserver(this, engine.profile().showWindowNote,
                                                              [this](const QVariant &) {
                                                                  show();
                                                                  raise();
                                                                  activateWindow();
                                                              });
    installEventFilter(this);
    // Whether the small panel and the scope windows were open when the radio
    // went: stored as the engine ends (the window itself outlives it only
    // briefly, and not at all when the program quits).
    connect(&engine, &QObject::destroyed, this, [this] {
        if (m_mini)
            platform::UserDefaults::standard().setBool(miniOpenKey(), m_mini->isVisible());
        if (m_scopeHost)
            m_scopeHost->storeOpenWindows();
    });
}

IcomFullControllerWindow::~IcomFullControllerWindow()
{
    liveWindows().removeAll(this);
    if (m_keysLive)
        qApp->removeEventFilter(this);
    if (m_engine)
        m_engine->setHooks(nullptr);
}

void IcomFullControllerWindow::buildPanels()
{
    // The panels scroll inside the window, so that it fits small screens:
    // a laptop's 1366x768 shows every control, a bit at a time.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollPanels"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("panels"));
    auto *top = new QVBoxLayout(content);
    m_sectionsGrid = new QGridLayout;
    top->addLayout(m_sectionsGrid);
    m_scroll->setWidget(content);
    outer->addWidget(m_scroll);

    QGridLayout *active = addSection(QStringLiteral("Active"), tr("Active VFO"), 0, 0);
    QGridLayout *inactive = addSection(QStringLiteral("Inactive"), tr("Other VFO"), 0, 1);
    QGridLayout *status = addSection(QStringLiteral("Status"), tr("Status"), 0, 2);
    m_activeQrg = new common::ClickableTextField;
    m_activeQrg->setObjectName(QStringLiteral("labelActiveVfoQrg"));
    QFont big = m_activeQrg->font();
    big.setPointSizeF(big.pointSizeF() * 2.0);
    big.setBold(true);
    m_activeQrg->setFont(big);
    m_inactiveQrg = new common::ClickableTextField;
    m_inactiveQrg->setObjectName(QStringLiteral("labelInactiveVfoQrg"));
    QFont middle = m_inactiveQrg->font();
    middle.setPointSizeF(middle.pointSizeF() * 1.5);
    m_inactiveQrg->setFont(middle);
    for (common::ClickableTextField *f : {m_activeQrg, m_inactiveQrg}) {
        f->setClickDelegate(this);
        f->setMouseTracking(true);
    }
    m_modeLabel = new QLabel;
    m_modeLabel->setObjectName(QStringLiteral("labelActiveVfoMode"));
    m_splitLabel = new QLabel;
    m_splitLabel->setObjectName(QStringLiteral("labelSplit"));
    m_ritLabel = new QLabel;
    m_ritLabel->setObjectName(QStringLiteral("labelRit"));
    m_sMeter = new IcomLevelMeter;
    active->addWidget(m_activeQrg, 0, 0);
    active->addWidget(new QLabel(QStringLiteral("kHz")), 0, 1);
    active->addWidget(m_modeLabel, 1, 0, 1, 2);
    inactive->addWidget(m_inactiveQrg, 0, 0);
    inactive->addWidget(new QLabel(QStringLiteral("kHz")), 0, 1);
    inactive->setRowStretch(1, 1);
    status->addWidget(m_splitLabel, 0, 0);
    status->addWidget(m_ritLabel, 0, 1);
    status->addWidget(m_sMeter, 1, 0, 1, 2);
    // The meter shown while transmitting; receiving always shows the S meter.
    m_meterSelect = new QComboBox;
    m_meterSelect->setObjectName(QStringLiteral("popMeterSelect"));
    m_meterSelect->addItems({tr("Power"), tr("SWR"), tr("ALC"), tr("COMP")});
    m_meterScale = new QLabel;
    m_meterScale->setObjectName(QStringLiteral("viewScale"));
    status->addWidget(m_meterScale, 1, 2);
    status->addWidget(m_meterSelect, 2, 0);
    if (m_model == IcomModel::IC7300 || m_model == IcomModel::IC705 || m_model == IcomModel::IC9700) {
        m_agcLabel = new QLabel;
        m_agcLabel->setObjectName(m_model == IcomModel::IC705 ? QStringLiteral("labelAGC") : QStringLiteral("labelAgc"));
        m_notchLabel = new QLabel;
        m_notchLabel->setObjectName(QStringLiteral("labelNotch"));
        status->addWidget(m_agcLabel, 3, 0);
        status->addWidget(m_notchLabel, 3, 1, 1, 2);
    } else if (m_model == IcomModel::IC7610) {
        // AGC time constant and notch of each receiver.
        const auto label = [&](QLabel *&l, const char *name, int row, int column) {
            l = new QLabel;
            l->setObjectName(QLatin1String(name));
            status->addWidget(l, row, column);
        };
        label(m_agcLabel, "labelAgc", 5, 0);
        label(m_notchLabel, "labelNotch", 5, 1);
        label(m_agcSubLabel, "labelAgcSub", 6, 0);
        label(m_notchSubLabel, "labelNotchSub", 6, 1);
        m_ntpLabel = new QLabel;
        m_ntpLabel->setObjectName(QStringLiteral("labelNtpServer"));
        status->addWidget(m_ntpLabel, 3, 0, 1, 3);
        // How the link keeps up: drain ticks per cycle and frames still waiting.
        auto *performance = new QLabel;
        performance->setObjectName(QStringLiteral("labelPerformance"));
        performance->setToolTip(tr("Send ticks in the last poll cycle / frames waiting"));
        status->addWidget(performance, 4, 0, 1, 3);
        if (m_engine)
            connect(m_engine, &IcomEngine::performanceChanged, performance, [performance](quint64 ticks, int waiting) {
                performance->setText(QStringLiteral("%1 / %2").arg(ticks).arg(waiting));
            });
    }
    m_pttLabel = new QLabel;
    m_pttLabel->setObjectName(QStringLiteral("labelPtt"));
    status->addWidget(m_pttLabel, 0, 2);
    // Each VFO box (on the IC-7610 each receiver) shows its mode, data mode and filter.
    const auto label = [](const char *name) {
        auto *l = new QLabel;
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_dataLabel = label("labelActiveVfoData");
    m_filterLabel = label("labelActiveVfoFilter");
    m_subModeLabel = label("labelInactiveVfoMode");
    m_subDataLabel = label("labelInactiveVfoData");
    m_subFilterLabel = label("labelInactiveVfoFilter");
    active->removeWidget(m_modeLabel);
    auto *mainRow = new QHBoxLayout;
    auto *subRow = new QHBoxLayout;
    for (QLabel *l : {m_modeLabel, m_dataLabel, m_filterLabel})
        mainRow->addWidget(l);
    for (QLabel *l : {m_subModeLabel, m_subDataLabel, m_subFilterLabel})
        subRow->addWidget(l);
    mainRow->addStretch(1);
    subRow->addStretch(1);
    active->addLayout(mainRow, 1, 0, 1, 2);
    inactive->addLayout(subRow, 1, 0, 1, 2);
    // The IC-9700 and IC-705 tell the transmit frequency (1C 03).
    if (m_model == IcomModel::IC9700 || m_model == IcomModel::IC705) {
        m_txLabel = label("labelTxFrequency");
        active->addWidget(m_txLabel, 2, 0, 1, 2);
    }
    const QString meterKey = QStringLiteral("SelectedMeter") + m_modelKey.mid(2);  // "SelectedMeter7300"
    const int stored = int(platform::UserDefaults::standard().integerForKey(meterKey));
    m_meterSelect->setCurrentIndex(stored >= 0 && stored < m_meterSelect->count() ? stored : 0);
    if (m_engine)
        m_engine->setMeterSelect(m_meterSelect->currentIndex());
    connect(m_meterSelect, &QComboBox::activated, this, [this, meterKey](int index) {
        platform::UserDefaults::standard().setInteger(meterKey, index);
        if (m_engine)
            m_engine->setMeterSelect(index);
        refresh();
    });
    auto *mini = new QPushButton(tr("Mini"));
    mini->setObjectName(QStringLiteral("buttonMini"));
    mini->setToolTip(tr("Open the small panel"));
    status->addWidget(mini, 2, 1, 1, 2, Qt::AlignRight);
    connect(mini, &QPushButton::clicked, this, &IcomFullControllerWindow::openMiniWindow);

    m_mini = new QWidget(this, Qt::Tool);
    m_mini->setObjectName(QStringLiteral("winMini"));
    m_mini->setWindowTitle(windowTitle());
    auto *miniGrid = new QGridLayout(m_mini);
    m_miniActive = new common::ClickableTextField(m_mini);
    m_miniInactive = new common::ClickableTextField(m_mini);
    m_miniMode = new QLabel(m_mini);
    m_miniSplit = new QLabel(m_mini);
    for (common::ClickableTextField *f : {m_miniActive, m_miniInactive}) {
        f->setClickDelegate(this);
        f->setMouseTracking(true);
    }
    miniGrid->addWidget(m_miniActive, 0, 0);
    miniGrid->addWidget(m_miniMode, 0, 1);
    miniGrid->addWidget(m_miniInactive, 1, 0);
    miniGrid->addWidget(m_miniSplit, 1, 1);
    if (platform::UserDefaults::standard().boolForKey(miniOpenKey())) {
        m_mini->setAttribute(Qt::WA_ShowWithoutActivating);
        m_mini->show();
        m_mini->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }

    // The scope's own window is not part of this one: the section shows the
    // engine's scope state and holds the scope's settings.
    QGridLayout *scope = addSection(QStringLiteral("Scope"), tr("Scope"), kSectionRowLevel, 2);
    auto *scopeModes = new QTabBar;
    scopeModes->addTab(tr("Fixed"));
    scopeModes->addTab(tr("Centre"));
    scopeModes->setObjectName(QStringLiteral("tabScope"));
    m_scopeLabel = new QLabel;
    m_scopeLabel->setObjectName(QStringLiteral("labelScope"));
    scope->addWidget(scopeModes, 0, 0, 1, 3);
    scope->addWidget(m_scopeLabel, 1, 0, 1, 3);
    m_scopeTab = scopeModes;
    connect(scopeModes, &QTabBar::currentChanged, this, [this](int index) { press(IcomControl::ScopeTab, index); });
    // The scope's own keys go below the model's reference switches.
    constexpr int kScopeHostRow = 20;
    if (icomScopeHostMaker())
        m_scopeHost = icomScopeHostMaker()(*this);
    for (int r = 0; m_scopeHost && r < m_scopeHost->receivers(); ++r) {
        auto *open = new QPushButton(m_scopeHost->receivers() == 1 ? tr("Scope Window")
                                     : r == 0                      ? tr("Main Scope")
                                                                   : tr("Sub Scope"));
        open->setObjectName(r == 0 ? QStringLiteral("buttonScopeOn") : QStringLiteral("buttonScopeOnSub"));
        scope->addWidget(open, kScopeHostRow, r);
        connect(open, &QPushButton::clicked, this, [this, r] { m_scopeHost->open(r); });
    }
    if (m_scopeHost)
        m_scopeHost->addControls(scope, kScopeHostRow + 1);

    // Level sliders in two columns.
    QGridLayout *level = addSection(QStringLiteral("Level"), tr("Levels"), kSectionRowLevel, 0, 2, 2);
    for (size_t i = 0; i < m_sliders.size(); ++i) {
        auto *view = new IcomSliderAssyWidget(*m_sliders[i]);
        view->setObjectName(QStringLiteral("slider_%1").arg(i + 1));
        m_sliderViews << view;
        level->addWidget(view, int(i) / 2, int(i) % 2);
    }

    buildMacroSection();

    addModelControls();
    refresh();
    fitToScreen();
}

void IcomFullControllerWindow::fitToScreen()
{
    QWidget *content = m_scroll->widget();
    content->adjustSize();
    QSize wanted = content->sizeHint();
    const QScreen *where = screen();
    if (where) {
        // Room for the window frame and the scroll bars the smaller size brings.
        const QSize room = where->availableGeometry().size() - QSize(16, 48);
        const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        if (wanted.width() > room.width())
            wanted.rheight() += bar;
        if (wanted.height() > room.height())
            wanted.rwidth() += bar;
        wanted = wanted.boundedTo(room);
    }
    resize(wanted);
}

void IcomFullControllerWindow::buildMacroSection()
{
    m_macros = IcomMacroSet::load(m_model);
    QGridLayout *macro = addSection(QStringLiteral("Macro"), tr("Macros"), kSectionRowLevel + 1, 2);
    for (int i = 0; i < IcomMacroSet::kMacros; ++i) {
        // The stored title as it is, an empty one too.
        auto *b = new QPushButton(m_macros.titles.value(i));
        b->setObjectName(QStringLiteral("buttonMacro_%1").arg(i + 1));
        b->setProperty("tag", 41 + i);
        macro->addWidget(b, i / 4, i % 4);
        connect(b, &QPushButton::clicked, this, [this, i] { runMacro(i); });
        m_macroButtons << b;
    }
    auto *edit = new QPushButton(tr("Edit…"));
    edit->setObjectName(QStringLiteral("buttonEditMacros"));
    macro->addWidget(edit, 4, 0);
    connect(edit, &QPushButton::clicked, this, &IcomFullControllerWindow::openMacroEditor);
    if (icomClockFrames(m_model, QDateTime::currentDateTimeUtc())) {
        m_clockUtc = new QPushButton(tr("Clock UTC"));
        m_clockUtc->setObjectName(QStringLiteral("buttonSetTimeUtc"));
        m_clockUtc->setToolTip(tr("Sets the radio's clock to UTC at the next minute"));
        m_clockLocal = new QPushButton(tr("Clock local"));
        m_clockLocal->setObjectName(QStringLiteral("buttonSetTimeLocal"));
        m_clockLocal->setToolTip(tr("Sets the radio's clock to local time at the next minute"));
        macro->addWidget(m_clockUtc, 4, 2);
        macro->addWidget(m_clockLocal, 4, 3);
        m_clockTimer = new QTimer(this);
        m_clockTimer->setSingleShot(true);
        m_clockTimer->setTimerType(Qt::PreciseTimer);
        connect(m_clockTimer, &QTimer::timeout, this, &IcomFullControllerWindow::setTrxTime);
        connect(m_clockUtc, &QPushButton::clicked, this, [this] { setClock(1, QDateTime::currentDateTimeUtc()); });
        connect(m_clockLocal, &QPushButton::clicked, this, [this] { setClock(2, QDateTime::currentDateTimeUtc()); });
    }
    connect(m_engine, &IcomEngine::modeChanged, this, &IcomFullControllerWindow::modeMayHaveChanged);
}

QString IcomFullControllerWindow::weatherPortKey() const
{
    return m_model == IcomModel::IC705 ? QStringLiteral("WeatherPortName_705") : QStringLiteral("WeatherPortName");
}

void IcomFullControllerWindow::addWeatherPort(QGridLayout *grid, int row, int column)
{
    const bool ic705 = m_model == IcomModel::IC705;
    grid->addWidget(new QLabel(tr("Weather port")), row, column);
    m_weatherPort = new QComboBox;
    m_weatherPort->setObjectName(QStringLiteral("popPort"));
    m_weatherPort->setToolTip(ic705 ? tr("Readings of the weather station go to the radio on this port "
                                         "while its USB-B function is set to weather data")
                                    : tr("Readings of the weather station go to the radio on this port "
                                         "while its data port function is set to weather data"));
    grid->addWidget(m_weatherPort, row, column + 1);
    readSerialPorts();
    connect(m_weatherPort, &QComboBox::activated, this, [this](int index) {
        platform::UserDefaults::standard().setString(weatherPortKey(),
                                                     index > 0 ? m_weatherPort->itemText(index) : QString());
    });

    // The radio's data-port function (setting 01 33): item 3 takes weather lines.
    grid->addWidget(new QLabel(ic705 ? tr("USB-B function") : tr("Data port")), row, column + 2);
    m_dataPortFunction = new QComboBox;
    m_dataPortFunction->setObjectName(ic705 ? QStringLiteral("popUsbBfunction") : QStringLiteral("popDataPortFunction"));
    m_dataPortFunction->addItems(ic705 ? QStringList{tr("OFF"), tr("RTTY Decode"), tr("DV Data"), tr("Weather")}
                                       : QStringList{tr("OFF"), tr("DV Data"), tr("GPS Out"), tr("Weather")});
    m_dataPortFunction->setCurrentIndex(-1);
    grid->addWidget(m_dataPortFunction, row, column + 3);
    connect(m_dataPortFunction, &QComboBox::activated, this, [this](int index) {
        if (m_engine && index >= 0)
            m_engine->addDataToSend(civ::frame(m_engine->icomAddress(), civ::kController,
                                               QByteArray::fromHex("1A050133") + char(index)));
    });
    if (m_engine)
        connect(m_engine, &IcomEngine::menuItemReported, m_dataPortFunction, [this](int item, const QByteArray &value) {
            if (item != 133 || value.isEmpty())
                return;
            const int index = quint8(value[0]);
            if (index < m_dataPortFunction->count())
                m_dataPortFunction->setCurrentIndex(index);
        });

    auto &ports = platform::SerialPortManager::shared();
    connect(&ports, &platform::SerialPortManager::portsAdded, this, &IcomFullControllerWindow::readSerialPorts);
    connect(&ports, &platform::SerialPortManager::portsRemoved, this, &IcomFullControllerWindow::readSerialPorts);
    platform::NotificationCenter::defaultCenter().addObserver(this, notif::NewNetatmoWeather, [this](const QVariant &v) {
        if (!v.canConvert<maps::NetatmoWeatherData>())
            return;
        const auto d = v.value<maps::NetatmoWeatherData>();
        newWeather({d.windAngle, d.windStrenght, d.windGust, d.temperature, d.currentRain, d.rain24, d.humidity,
                    d.pressure});
    });
}

void IcomFullControllerWindow::readSerialPorts()
{
    if (!m_weatherPort)
        return;
    const QSignalBlocker quiet(m_weatherPort);
    m_weatherPort->clear();
    m_weatherPort->addItem(tr("Do not use"));
    const QString chosen = platform::UserDefaults::standard().stringForKey(weatherPortKey());
    QStringList ports = platform::SerialPortManager::shared().availablePorts();
    // A chosen port the system list does not show (a pty, a link) stays offered.
    if (!chosen.isEmpty() && !ports.contains(chosen) && QFile::exists(chosen))
        ports << chosen;
    for (const QString &p : ports)
        if (!p.isEmpty())
            m_weatherPort->addItem(p);
    m_weatherPort->setCurrentIndex(std::max(0, m_weatherPort->findText(chosen)));
}

bool IcomFullControllerWindow::newWeather(const IcomWeatherReading &reading)
{
    if (!m_weatherPort || m_weatherPort->currentIndex() < 1 || !m_engine || !m_dataPortFunction ||
        m_dataPortFunction->currentIndex() != kIcomWeatherPortFunction)
        return false;
    m_weatherText = icomWeatherLine(reading);
    const QString name = m_weatherPort->currentText();
    if (!m_weatherClose) {
        m_weatherClose = new QTimer(this);
        m_weatherClose->setSingleShot(true);
        m_weatherClose->setInterval(1000);
        // The line is written out by the event loop: a slow start must not
        // close the port before it has left, nor a stuck line keep the port
        // for ever.
        connect(m_weatherClose, &QTimer::timeout, this, [this] {
            if (!m_weatherSerial)
                return;
            if (m_weatherSerial->bytesToWrite() > 0 && --m_weatherCloseTries > 0) {
                m_weatherClose->start();
                return;
            }
            m_weatherSerial->close();
            m_weatherSerial->deleteLater();
            m_weatherSerial = nullptr;
        });
    }
    // A reading while the port is still open for the one before goes out on
    // it: a second open of the same device is refused while the first holds it.
    if (m_weatherSerial && (m_weatherSerial->name() != name || !m_weatherSerial->isOpen())) {
        m_weatherSerial->flush(200);
        m_weatherSerial->close();
        m_weatherSerial->deleteLater();
        m_weatherSerial = nullptr;
    }
    if (!m_weatherSerial) {
        // Opened for each reading and closed a second later, so the port is
        // free for other programs in between.
        auto *port = new platform::SerialPort(name, this);
        // Failures go to the log only: the next reading tries again.
        connect(port, &platform::SerialPort::errorOccurred, this, [](const QString &text) {
            qWarning().noquote() << QStringLiteral("Weather serial port error: %1").arg(text);
        });
        connect(port, &platform::SerialPort::closed, this, [] { qInfo().noquote() << QStringLiteral("Weather port closed"); });
        platform::SerialSettings settings;
        settings.baudRate = 9600;
        if (!port->open(settings)) {
            port->deleteLater();
            return false;
        }
        m_weatherSerial = port;
    }
    m_weatherSerial->sendData(m_weatherText);
    m_weatherCloseTries = 10;
    m_weatherClose->start();
    return true;
}

void IcomFullControllerWindow::openMacroEditor()
{
    if (!m_macroEditor) {
        m_macroEditor = new IcomMacroEditorDialog(m_model, m_macros, this);
        connect(m_macroEditor, &IcomMacroEditorDialog::titleChanged, this, [this](int i, const QString &title) {
            m_macroButtons[i]->setText(title);
        });
        // A mode change while the editor is open runs the texts as edited.
        connect(m_macroEditor, &IcomMacroEditorDialog::macrosEdited, this,
                [this] { m_macros = m_macroEditor->macros(); });
        connect(m_macroEditor, &IcomMacroEditorDialog::macrosStored, this, [this] {
            m_macros = m_macroEditor->macros();
            for (IcomFullControllerWindow *other : liveWindows())
                if (other != this && other->m_model == m_model)
                    other->takeStoredMacros(m_macros);
        });
    }
    m_macroEditor->show();
    m_macroEditor->raise();
}

void IcomFullControllerWindow::takeStoredMacros(const IcomMacroSet &stored)
{
    if (m_macroEditor) {
        m_macroEditor->takeStored(stored);
        m_macros = m_macroEditor->macros();
    } else {
        m_macros = stored;
    }
    for (int i = 0; i < m_macroButtons.size(); ++i)
        m_macroButtons[i]->setText(m_macros.titles.value(i));
}

IcomMacroParse IcomFullControllerWindow::runMacro(int index)
{
    IcomMacroParse p = parseIcomMacro(m_macros.commands.value(index), m_model);
    if (!p.ok()) {
        QApplication::beep();
        if (index >= 0 && index < m_macroButtons.size())
            m_macroButtons[index]->setToolTip(tr("Not sent: %1").arg(p.problem));
        return p;
    }
    if (index >= 0 && index < m_macroButtons.size())
        m_macroButtons[index]->setToolTip(QString());
    if (m_engine)
        for (const QByteArray &f : p.frames)
            m_engine->addDataToSend(f);
    return p;
}

void IcomFullControllerWindow::modeMayHaveChanged()
{
    if (!m_engine)
        return;
    const IcomRadioState &s = m_engine->state();
    const bool sub = m_model == IcomModel::IC7610 && s.subIsSelected;
    const int mode = sub ? s.modeXinactive : s.modeXactive;
    const int data = sub ? s.dataInactive : s.dataActive;
    if (mode == 255 || (mode == m_lastMode && data == m_lastData))
        return;
    // The first report only tells what the radio was on; it is no change.
    const bool first = m_lastMode < 0;
    m_lastMode = mode;
    m_lastData = data;
    if (!first)
        sendMacroForMode();
}

void IcomFullControllerWindow::sendMacroForMode()
{
    if (!m_engine)
        return;
    const IcomRadioState &s = m_engine->state();
    const bool sub = m_model == IcomModel::IC7610 && s.subIsSelected;
    const int mode = sub ? s.modeXinactive : s.modeXactive;
    const bool data = (sub ? s.dataInactive : s.dataActive) != 0;
    if ((sub ? s.scopeModeSub : s.scopeMode) == 2) {
        const QString key = icomAutoSpanKey(m_model, mode, data);
        if (!key.isEmpty()) {
            // What the scope's span button of that choice sends.
            if (const auto half = icomAutoSpanHalfKHz(int(platform::UserDefaults::standard().integerForKey(key))))
                if (const auto bcd = civ::qrgToBCD(*half, 5))
                    m_engine->addDataToSend(civ::frame(m_engine->icomAddress(), civ::kController,
                                                       QByteArray::fromHex("2715") + char(sub ? 1 : 0) + *bcd));
        }
    }
    const int index = icomModeMacroIndex(m_model, mode, data);
    if (index < 0)
        return;
    const IcomMacroParse p = parseIcomMacroFrame(m_macros.modeCommands.value(index));
    for (const QByteArray &f : p.frames)
        m_engine->addDataToSend(f);
}

void IcomFullControllerWindow::setClock(int tag, const QDateTime &now)
{
    if (!m_clockTimer || !m_engine)
        return;
    // The program's own zone is UTC unless the operator chose local time;
    // the local key shows the machine's zone either way.
    const QDateTime shown = tag == 2 ? now.toTimeZone(platform::machineTimeZone()) : now.toUTC();
    m_clockFrames = icomClockFrames(m_model, shown);
    if (!m_clockFrames)
        return;
    m_clockUtc->setEnabled(false);
    m_clockLocal->setEnabled(false);
    m_clockTimer->start(int(m_clockFrames->delayMs));
}

void IcomFullControllerWindow::setTrxTime()
{
    if (m_engine && m_clockFrames) {
        // Both at the head: the time leaves first, the date right after it.
        const quint8 a = m_engine->icomAddress();
        m_engine->addDataToSendNow(civ::frame(a, civ::kController, m_clockFrames->dateBody));
        m_engine->addDataToSendNow(civ::frame(a, civ::kController, m_clockFrames->timeBody));
    }
    m_clockFrames.reset();
    m_clockUtc->setEnabled(true);
    m_clockLocal->setEnabled(true);
}

QGridLayout *IcomFullControllerWindow::addSection(const QString &name, const QString &title, int row, int column,
                                                  int rowSpan, int columnSpan)
{
    // The level panel opens beside its button on the radios whose Level box
    // is tall; everything else opens above.
    const bool right = name == u"Level" && (m_model == IcomModel::IC9700 || m_model == IcomModel::IC7610);
    const PopoverSection s =
        makePopoverSection(this, name, title, &m_popoverButtons, right ? IcomPopover::Edge::Right : IcomPopover::Edge::Above);
    m_popovers << s.popover;
    m_popoverButtons << s.button;
    m_sectionNames << name;
    m_sectionGrids.insert(name, s.grid);
    m_sectionsGrid->addWidget(s.holder, row, column, rowSpan, columnSpan);
    return s.grid;
}

QGridLayout *IcomFullControllerWindow::sectionGrid(const QString &name) const { return m_sectionGrids.value(name); }

IcomPopover *IcomFullControllerWindow::popover(const QString &section) const
{
    const qsizetype i = m_sectionNames.indexOf(section);
    return i < 0 ? nullptr : m_popovers[i];
}

QPushButton *IcomFullControllerWindow::popoverButton(const QString &section) const
{
    const qsizetype i = m_sectionNames.indexOf(section);
    return i < 0 ? nullptr : m_popoverButtons[i];
}

void IcomFullControllerWindow::addOptionBoxes(QGridLayout *grid, int row, int column, const QList<OptionBox> &boxes,
                                              bool asInteger)
{
    auto &prefs = platform::UserDefaults::standard();
    for (const OptionBox &o : boxes) {
        auto *box = new QCheckBox(o.title);
        box->setObjectName(QString::fromLatin1(o.objectName));
        const QString key = QString::fromLatin1(o.key);
        box->setChecked(asInteger ? prefs.integerForKey(key) != 0 : prefs.boolForKey(key));
        connect(box, &QCheckBox::toggled, this, [key, asInteger](bool on) {
            if (asInteger)
                platform::UserDefaults::standard().setInteger(key, on ? 1 : 0);
            else
                platform::UserDefaults::standard().setBool(key, on);
        });
        grid->addWidget(box, row++, column, 1, 4);
    }
}

void IcomFullControllerWindow::closeEvent(QCloseEvent *event)
{
    // The window that keyed the radio does not leave it keyed when it goes.
    if (m_keyedHere && m_engine)
        m_engine->switchPtt(false);
    m_keyedHere = false;
    QWidget::closeEvent(event);
}

namespace {
bool takesTheWheel(const QObject *o)
{
    return qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSlider *>(o)
           || qobject_cast<const QAbstractSpinBox *>(o);
}
} // namespace

void IcomFullControllerWindow::letTheWheelScroll()
{
    if (!m_scroll || !m_scroll->widget())
        return;
    for (QWidget *w : m_scroll->widget()->findChildren<QWidget *>()) {
        if (!takesTheWheel(w))
            continue;
        // Turning the wheel over it no longer gives it the keyboard either.
        if (w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        w->installEventFilter(this);
    }
}

bool IcomFullControllerWindow::wheelScrollsPanels(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->hasFocus() || !takesTheWheel(w) || !m_scroll || !m_scroll->widget()
        || !m_scroll->widget()->isAncestorOf(w))
        return false;
    QCoreApplication::sendEvent(m_scroll->verticalScrollBar(), event);
    return true;
}

void IcomFullControllerWindow::showEvent(QShowEvent *event)
{
    // Controls made since the last show are included.
    letTheWheelScroll();
    QWidget::showEvent(event);
}

void IcomFullControllerWindow::hideEvent(QHideEvent *event)
{
    // A section out in its frame comes home when the window goes.
    for (IcomPopover *p : std::as_const(m_popovers))
        if (p->isOut())
            p->hide();
    QWidget::hideEvent(event);
}

QAbstractButton *IcomFullControllerWindow::addControl(QGridLayout *grid, int row, int column, const QString &text,
                                                      IcomControl control, int value)
{
    auto *b = new QPushButton(text);
    b->setProperty("civValue", value);
    if (windowShowsLamp(control))
        setLamp(b, IcomLamp::Grey);
    grid->addWidget(b, row, column);
    m_controls.insert(b, {control, value});
    connect(b, &QPushButton::clicked, this, [this, control, value] { press(control, value); });
    return b;
}

void IcomFullControllerWindow::addKeys(QGridLayout *grid, int row, int column, const QList<PanelKey> &keys)
{
    for (const PanelKey &k : keys)
        addControl(grid, row, column++, k.text, k.control, k.value);
}

int IcomFullControllerWindow::addModeSection(int row, int column, const QList<std::pair<QString, int>> &modes,
                                            int perRow, bool data)
{
    QGridLayout *mode = addSection(QStringLiteral("Mode"), tr("Mode"), row, column);
    const int r = addModeButtons(mode, 0, modes, perRow);
    addFilterButtons(mode, r);
    if (data)
        addControl(mode, r, 3, QStringLiteral("DATA"), IcomControl::Data);
    return r + 1;
}

LongClickButton *IcomFullControllerWindow::addLongClickControl(QGridLayout *grid, int row, int column,
                                                               const QString &text, IcomControl control,
                                                               IcomControl longControl)
{
    auto *b = new LongClickButton(text);
    setLamp(b, IcomLamp::Grey);
    grid->addWidget(b, row, column);
    m_controls.insert(b, {control, 0});
    connect(b, &LongClickButton::clicked, this, [this, control] { press(control); });
    connect(b, &LongClickButton::longClicked, this, [this, b, longControl] {
        press(longControl);
        setLamp(b, IcomLamp::Yellow);
    });
    return b;
}

int IcomFullControllerWindow::addBandButtons(QGridLayout *grid, int row, const QList<std::pair<QString, int>> &bands,
                                             bool enabled, int perRow)
{
    int i = 0;
    for (const auto &[text, code] : bands) {
        QAbstractButton *b = addControl(grid, row + i / perRow, i % perRow, text, IcomControl::Band, code);
        b->setEnabled(enabled);
        ++i;
    }
    return row + (i + perRow - 1) / perRow;
}

int IcomFullControllerWindow::addModeButtons(QGridLayout *grid, int row, const QList<std::pair<QString, int>> &modes,
                                             int perRow)
{
    int i = 0;
    for (const auto &[text, code] : modes) {
        addControl(grid, row + i / perRow, i % perRow, text, IcomControl::Mode, code);
        ++i;
    }
    return row + (i + perRow - 1) / perRow;
}

void IcomFullControllerWindow::addFilterButtons(QGridLayout *grid, int row)
{
    for (int f = 1; f <= 3; ++f)
        addControl(grid, row, f - 1, QStringLiteral("FIL%1").arg(f), IcomControl::Filter, f);
}

QComboBox *IcomFullControllerWindow::addPopupControl(QGridLayout *grid, int row, int column, int span,
                                                    const QString &name, const QStringList &items, IcomControl control,
                                                    std::function<int(const IcomRadioState &)> reported)
{
    auto *pop = new QComboBox;
    pop->setObjectName(name);
    pop->addItems(items);
    grid->addWidget(pop, row, column, 1, span);
    connect(pop, &QComboBox::activated, this, [this, control](int index) { press(control, index); });
    m_popupControls.append({pop, std::move(reported)});
    return pop;
}

void IcomFullControllerWindow::addTuningStep(QGridLayout *grid, int row, int column, int span)
{
    // The item index is the radio's tuning-step code.
    QStringList steps;
    switch (m_model) {
    case IcomModel::IC9700:
        steps = {"Off", "0.1 kHz", "0.5 kHz", "1.0 kHz", "5.0 kHz", "6.250 kHz", "10.0 kHz", "12.5 kHz", "20.0 kHz",
                 "25.0 kHz", "50.0 kHz", "100.0 kHz"};
        break;
    case IcomModel::IC705:
        steps = {"Off", "0.1 kHz", "0.5 kHz", "1.0 kHz", "5.0 kHz", "6.250 kHz", "8.333 kHz", "9.0 kHz",
                 "10.0 kHz", "12.5 kHz", "20.0 kHz", "25.0 kHz", "50.0 kHz", "100.0 kHz"};
        break;
    default:
        steps = {"Off", "0.1 kHz", "1.0 kHz", "5.0 kHz", "9.0 kHz", "10.0 kHz", "12.5 kHz", "20.0 kHz", "25.0 kHz"};
        break;
    }
    addPopupControl(grid, row, column, span, QStringLiteral("popTuningStep"), steps, IcomControl::TuningStep,
                    [](const IcomRadioState &s) { return s.tuningStep; });
}

void IcomFullControllerWindow::addBreakIn(QGridLayout *grid, int row, int column, int span)
{
    addPopupControl(grid, row, column, span, QStringLiteral("popBreakIn"),
                    {tr("BK-IN OFF"), tr("SEMI BK-IN"), tr("FULL BK-IN")}, IcomControl::BreakIn,
                    [](const IcomRadioState &s) { return s.switches.value(0x47, -1); });
}

void IcomFullControllerWindow::addMemorySelector(QGridLayout *grid, int row, int column)
{
    auto *pop = new QComboBox;
    pop->setObjectName(QStringLiteral("popMemory"));
    for (int c = 1; c <= 99; ++c)
        pop->addItem(QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0')));  // "01" … "99"
    pop->addItems({QStringLiteral("P1"), QStringLiteral("P2")});
    pop->setCurrentIndex(-1);  // no channel chosen yet
    auto *stepper = new QSpinBox;
    stepper->setObjectName(QStringLiteral("stepperMemory"));
    stepper->setRange(1, 101);
    // A typed channel is chosen at Return, not digit by digit (15 would
    // switch the radio to channel 1 first).
    stepper->setKeyboardTracking(false);
    grid->addWidget(pop, row, column);
    grid->addWidget(stepper, row, column + 1);
    m_memoryPopup = pop;
    m_memoryName = new QLabel;
    m_memoryName->setObjectName(QStringLiteral("labelMemoryName"));
    m_memoryName->setMinimumWidth(m_memoryName->fontMetrics().horizontalAdvance(QStringLiteral("14,074.0 kHz RTTY-R Data Split")));
    grid->addWidget(m_memoryName, row + 1, column, 1, 2);
    auto *manager = new QPushButton(tr("Memory Manager…"));
    manager->setObjectName(QStringLiteral("buttonEditMems"));
    grid->addWidget(manager, row + 2, column, 1, 2);
    connect(manager, &QPushButton::clicked, this, &IcomFullControllerWindow::openMemoryManager);
    connect(pop, &QComboBox::activated, this, [this, stepper](int index) {
        const QSignalBlocker quiet(stepper);
        stepper->setValue(index + 1);
        chooseMemory(index + 1);
    });
    connect(stepper, &QSpinBox::valueChanged, this, [this, pop](int value) {
        pop->setCurrentIndex(value - 1);
        chooseMemory(value);
    });
}

void IcomFullControllerWindow::chooseMemory(int channel)
{
    if (!m_engine)
        return;
    m_memoryName->clear();
    // A few at most: the stepper turned faster than the radio answers.
    if (m_chosenChannels.size() >= 8)
        m_chosenChannels.removeFirst();
    m_chosenChannels << channel;
    m_engine->setMemory(channel);
}

QPushButton *IcomFullControllerWindow::addKeyEditorButton(QGridLayout *grid, int row, int column)
{
    auto *b = new QPushButton(tr("Keys…"));
    b->setObjectName(QStringLiteral("buttonEditButtons"));
    grid->addWidget(b, row, column);
    connect(b, &QPushButton::clicked, this, &IcomFullControllerWindow::openKeyEditor);
    return b;
}

void IcomFullControllerWindow::openKeyEditor()
{
    if (!m_engine || !IcomKeyEditor::hasKeyEditor(m_model))
        return;
    if (!m_keyEditor)
        m_keyEditor = new IcomKeyEditorDialog(*m_engine, this);
    m_keyEditor->openEditor();
}

QString IcomFullControllerWindow::miniOpenKey() const { return m_modelKey + QStringLiteral("_Win_Mini_open"); }

void IcomFullControllerWindow::openMiniWindow()
{
    m_mini->show();
    m_mini->raise();
    m_mini->activateWindow();
}

void IcomFullControllerWindow::addValueClicked(double step, common::ClickableTextField *field)
{
    const bool active = field == m_activeQrg || field == m_miniActive;
    if (!m_engine || !field || (!active && field != m_inactiveQrg && field != m_miniInactive))
        return;
    const IcomDigitClick c = digitClick(m_model, m_engine->state().satModeIsOn, active, field->numericValue(), step);
    if (c.kind == IcomDigitClick::Nothing)
        return;
    field->setText(windowQrgText(c.kHz));
    switch (c.kind) {
    case IcomDigitClick::VfoA:
        m_engine->setVFOA(c.kHz);
        break;
    case IcomDigitClick::VfoB:
        m_engine->setVfoB(c.kHz);
        break;
    case IcomDigitClick::SatRx:
        m_engine->setSatRxFrequency(c.kHz);
        break;
    case IcomDigitClick::SatTx:
        m_engine->setSatTxFrequency(c.kHz);
        break;
    case IcomDigitClick::Nothing:
        break;
    }
    if (c.askModeAndQrg)
        m_engine->askModeAndQrg();
}

QAbstractButton *IcomFullControllerWindow::button(IcomControl control, int value) const
{
    for (auto it = m_controls.constBegin(); it != m_controls.constEnd(); ++it)
        if (it.value().first == control && it.value().second == value)
            return it.key();
    return nullptr;
}

void IcomFullControllerWindow::press(IcomControl control, int value)
{
    if (!m_engine)
        return;
    // A tab keeps the scroll setting the radio reported.
    const bool scrolling = m_engine->state().scopeMode >= 2;
    const IcomPanelAction a = panelAction(m_model, m_engine->state(), m_engine->icomAddress(), control, value, scrolling,
                                          m_engine->filterToUse());
    if (control == IcomControl::Ptt)
        m_keyedHere = !m_engine->state().pttIsOn;
    if (a.bandSwitch) {
        m_store->setBandSwitchPending(true);
        m_bandStackWait->start();
    }
    if (a.breakPoll)
        m_engine->breakPoll_2(true);
    for (const QByteArray &f : a.frames) {
        if (a.head)
            m_engine->addDataToSendNow(f);
        else
            m_engine->addDataToSend(f);
    }
    if (a.askModeAndQrg)
        m_engine->askModeAndQrg();
    // The IC-7610 panel follows its receiver choice at once.
    if (m_model == IcomModel::IC7610 && !a.frames.isEmpty() &&
        (control == IcomControl::MainBand || control == IcomControl::SubBand))
        m_engine->noteReceiverSelected(control == IcomControl::SubBand);
    if (a.pending)
        setLamp(button(control, value), IcomLamp::Yellow);
}

bool IcomFullControllerWindow::enterFrequency(const QString &text)
{
    if (!m_engine)
        return false;
    const IcomFrequencyEntry e = frequencyEntry7300(text, m_engine->state().activeFrequency);
    if (e.kind == IcomFrequencyEntry::Refused) {
        QApplication::beep();
        return false;
    }
    m_engine->breakPoll_2(true);
    if (e.kind == IcomFrequencyEntry::TuneA) {
        const QString mode = m_functions->qrg2Mode(e.kHz);
        if (mode != u"??")
            m_engine->setMode(mode, e.kHz);
        m_engine->setVFOA(e.kHz);
        if (platform::UserDefaults::standard().boolForKey(QStringLiteral("CheckQrgInputWithSplit")))
            m_engine->setSplitOn();
        else
            m_engine->setSplitOff();
    } else if (e.kind == IcomFrequencyEntry::TuneB) {
        const QString mode = m_functions->qrg2Mode(e.kHz);
        if (mode != u"??")
            m_engine->setModeB(mode, e.kHz);
        m_engine->setVfoB(e.kHz);
    } else {
        m_engine->setSplitOn();
        m_engine->setVfoB(e.kHz);
    }
    m_engine->askModeAndQrg();
    m_engine->breakPoll_2(false);
    return true;
}

void IcomFullControllerWindow::openFrequencyEntry()
{
    auto *sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("winQrgInput"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto *box = new QVBoxLayout(sheet);
    auto *text = new QLineEdit(sheet);
    text->setObjectName(QStringLiteral("textQrginput"));
    auto *both = new QCheckBox(tr("Set VFO A and B (split)"), sheet);
    both->setObjectName(QStringLiteral("checkSetAandB"));
    both->setChecked(platform::UserDefaults::standard().boolForKey(QStringLiteral("CheckQrgInputWithSplit")));
    connect(both, &QCheckBox::toggled, sheet, [](bool on) {
        platform::UserDefaults::standard().setBool(QStringLiteral("CheckQrgInputWithSplit"), on);
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, sheet);
    box->addWidget(text);
    box->addWidget(both);
    box->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, sheet, [this, sheet, text] {
        // Text that is not a number keeps the sheet open (with a beep).
        if (enterFrequency(text->text()))
            sheet->accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    sheet->open();
}

bool IcomFullControllerWindow::offerToSliders(const QByteArray &packet)
{
    bool taken = false;
    for (IcomSliderAssy *s : m_sliders)
        taken = s->offer(packet) || taken;
    return taken;
}

QList<QByteArray> IcomFullControllerWindow::sliderQueries()
{
    QList<QByteArray> q;
    for (IcomSliderAssy *s : m_sliders) {
        s->setAddress(m_engine ? m_engine->icomAddress() : 0);
        const QByteArray c = s->getCatCommand();
        if (!c.isEmpty())
            q << c;
    }
    return q;
}

bool IcomFullControllerWindow::showMemoryForControls(const QByteArray &packet)
{
    // A read run took the replies back: choices never answered are dropped.
    if (m_engine && !m_engine->selectMemoryPushed())
        m_chosenChannels.clear();
    if (!m_engine || !m_engine->selectMemoryPushed() || !m_memoryPopup || packet.size() < 2
        || quint8(packet[0]) != 0x1A || quint8(packet[1]) != 0x00)
        return false;
    IcomMemoryChannel m;
    if (m_model == IcomModel::IC7300) {
        const auto r = memories::memoryFromReply7300(packet);
        if (!r)
            return false;
        m.isClear = r->isClear, m.channel = int(r->channel), m.name = r->name, m.frequencyA = r->frequencyA;
        m.modeIdxA = int(r->modeIdxA), m.data = r->dataA, m.split = r->split;
    } else if (m_model == IcomModel::IC7610) {
        const auto r = memories::memoryFromReply7610(packet);
        if (!r)
            return false;
        m.isClear = r->isClear, m.channel = int(r->channel), m.name = r->name, m.frequencyA = r->frequencyA;
        m.modeIdxA = int(r->modeIdxA), m.data = r->dataModeA != 0;
    } else {
        return false;
    }
    // Only the answer for a chosen channel: the others (a read going at the
    // same time) are the memory list's.
    if (!m_chosenChannels.removeOne(m.channel))
        return false;
    // The radio pads names with blanks; the pop-up shows the name itself.
    while (m.name.endsWith(u' '))
        m.name.chop(1);
    const IcomMemoryShown shown = memoryForControls(m_model, m);
    m_memoryName->setText(shown.label);
    if (shown.popupIndex >= 0 && shown.popupIndex < m_memoryPopup->count())
        m_memoryPopup->setItemText(shown.popupIndex, shown.popupTitle);
    return true;
}

memories::IcomRunScheduler *IcomFullControllerWindow::makeRuns(IcomEngine &engine)
{
    auto *runs = new memories::IcomRunScheduler(engine, engine.runClock(), &engine);
    connect(&engine, &IcomEngine::answered, runs, &memories::IcomRunScheduler::noteAnswer);
    connect(&engine, &IcomEngine::frameSent, runs, &memories::IcomRunScheduler::noteSent);
    return runs;
}

void IcomFullControllerWindow::gotMemory(const QByteArray &packet)
{
    if (showMemoryForControls(packet))
        return;
    const int placed = m_placedReplies;
    m_store->gotMemory(packet);
    // A channel reply cut short is no answer (the store leaves the channel as
    // it was); other replies count as they come.
    const bool channel = packet.size() >= 2 && quint8(packet[0]) == 0x1A
                         && (quint8(packet[1]) == 0x00 || quint8(packet[1]) == 0x07);
    if (m_runs && (!channel || m_placedReplies != placed))
        m_runs->noteReply(packet);
}

void IcomFullControllerWindow::readAllMemories()
{
    // The replies replace whole records: edits not yet written, or a run
    // already under way, are left alone.
    if (!m_engine || !m_runs || m_runs->busy() || m_store->hfMemoriesChanged())
        return;
    m_engine->clearSelectMemoryPushed();
    m_store->hfEdits().readAsked();
    m_runs->start(memories::readMemoriesRunHf(m_engine->icomAddress(), {}));
}

void IcomFullControllerWindow::openMemoryManager()
{
    if (!m_engine || !m_runs || (m_model != IcomModel::IC7300 && m_model != IcomModel::IC7610))
        return;
    if (!m_memoryManager) {
        m_memoryManager = new memories::IcomMemoryManager(m_model, *m_engine, *m_store, *m_runs, this);
        // A read clears the memory selector's claim on the replies first.
        connect(m_memoryManager, &memories::IcomMemoryManager::readStarting, m_engine,
                &IcomEngine::clearSelectMemoryPushed);
    }
    m_memoryManager->show();
    m_memoryManager->raise();
    m_memoryManager->activateWindow();
}
void IcomFullControllerWindow::gotEdges(const QByteArray &packet)
{
    m_store->gotEdges(packet);
    if (m_runs)
        m_runs->noteReply(packet);
}

void IcomFullControllerWindow::addStackEditorButtons(QGridLayout *grid, int row, int column)
{
    auto *bsr = new QPushButton(tr("Band Stack…"));
    bsr->setObjectName(QStringLiteral("buttonEditBsr"));
    auto *edges = new QPushButton(tr("Scope Edges…"));
    edges->setObjectName(QStringLiteral("buttonEditEdges"));
    grid->addWidget(bsr, row, column);
    grid->addWidget(edges, row, column + 1);
    connect(bsr, &QPushButton::clicked, this, &IcomFullControllerWindow::openBandStackEditor);
    connect(edges, &QPushButton::clicked, this, &IcomFullControllerWindow::openEdgeEditor);
}

namespace {
bool windowHasStackEditors(IcomModel m)
{
    return m == IcomModel::IC9700 || m == IcomModel::IC7610 || m == IcomModel::IC7300;
}

void windowBringUp(QWidget *w)
{
    w->show();
    w->raise();
    w->activateWindow();
}
} // namespace

void IcomFullControllerWindow::openBandStackEditor()
{
    if (!m_engine || !m_runs || !windowHasStackEditors(m_model))
        return;
    if (!m_bandStackEditor)
        m_bandStackEditor = new memories::IcomBandStackEditor(m_model, *m_engine, *m_store, *m_runs, this);
    windowBringUp(m_bandStackEditor);
}

void IcomFullControllerWindow::openEdgeEditor()
{
    if (!m_engine || !m_runs || !windowHasStackEditors(m_model))
        return;
    if (!m_edgeEditor)
        m_edgeEditor = new memories::IcomEdgeEditor(m_model, *m_engine, *m_store, *m_runs, this);
    windowBringUp(m_edgeEditor);
}

void IcomFullControllerWindow::gotDstar(const QByteArray &packet)
{
    // Dropped while no monitor exists.
    if (m_dvHost)
        m_dvHost->packet(packet);
}

void IcomFullControllerWindow::addDvMonitorButton(QGridLayout *grid, int row, int column)
{
    m_dvHost = new IcomDvMonitorHost(m_engine, this);
    auto *b = new QPushButton(tr("DV Monitor…"));
    b->setObjectName(QStringLiteral("buttonDvMonitor"));
    grid->addWidget(b, row, column);
    connect(b, &QPushButton::clicked, m_dvHost, &IcomDvMonitorHost::open);
}

void IcomFullControllerWindow::addOwnPositionButton(QGridLayout *grid, int row, int column)
{
    auto *b = new QPushButton(tr("My Position…"));
    b->setObjectName(QStringLiteral("buttonGetLocation"));
    grid->addWidget(b, row, column);
    connect(b, &QPushButton::clicked, this, [this, b] { openOwnPosition(b); });
}

void IcomFullControllerWindow::openOwnPosition(QWidget *at)
{
    if (!m_ownPosition)
        m_ownPosition = new IcomOwnPositionPopover(m_engine, this);
    m_ownPosition->start(at);
}

void IcomFullControllerWindow::refresh()
{
    if (!m_engine || !m_activeQrg)
        return;
    const IcomRadioState &s = m_engine->state();
    // setText only when the text changes: the labels relayout otherwise.
    const auto put = [](QLabel *l, const QString &t) {
        if (l->text() != t)
            l->setText(t);
    };
    // The read-outs are set only on change: resetting them would drop the
    // digit highlight under the pointer.
    // IC-9700 satellite mode: the boxes are the main band's downlink and the
    // sub band's uplink, whichever band is selected.
    const bool sat = m_model == IcomModel::IC9700 && s.satModeIsOn;
    const double shownActive = sat && s.satMainFrequency > 0.0 ? s.satMainFrequency : s.activeFrequency;
    const double shownInactive = sat ? s.satSubFrequency : s.inactiveFrequency;
    for (const auto &[field, kHz] :
         {std::pair{m_activeQrg, shownActive}, std::pair{m_inactiveQrg, shownInactive},
          std::pair{m_miniActive, shownActive}, std::pair{m_miniInactive, shownInactive}})
        if (QString t = windowQrgText(kHz); field->plainText() != t) {
            // The IC-705's watchdog marks the other VFO it stopped hearing of.
            if (m_model == IcomModel::IC705 && !(kHz > 0.0) && (field == m_inactiveQrg || field == m_miniInactive))
                t = QStringLiteral("--  No data  -- ");
            // An IC-7610 receiver that answered without a frequency.
            if (!(kHz > 0.0) && (((field == m_activeQrg || field == m_miniActive) && s.noActiveQrg) ||
                                 ((field == m_inactiveQrg || field == m_miniInactive) && s.noInactiveQrg)))
                t = QStringLiteral("?");
            if (field->plainText() != t)
                field->setText(t);
        }
    const QString mode = m_model == IcomModel::IC705 ? modeNames705(quint8(s.modeXactive), false).label
                                                     : modeNameB(m_model, quint8(s.modeXactive));
    refreshVfoLabels();
    put(m_splitLabel, splitPicture(m_model, s).label);
    put(m_meterScale, s.pttIsOn ? m_meterSelect->currentText() : QStringLiteral("S"));
    put(m_miniMode, s.modeXactive == 255 ? QString() : mode + (s.dataActive ? QStringLiteral("-D") : QString()));
    put(m_miniSplit, m_splitLabel->text());
    const IcomRitPicture rit = ritPicture(m_model, s, m_modeLabel->text());
    put(m_ritLabel, rit.label);
    // The offset's colour says how far the receiver is off the transmitter.
    const int ritColour = int(rit.colour);
    if (m_ritLabel->property("ritColour").toInt() != ritColour) {
        m_ritLabel->setProperty("ritColour", ritColour);
        QPalette pal = m_ritLabel->parentWidget() ? m_ritLabel->parentWidget()->palette() : QPalette();
        switch (rit.colour) {
        case IcomRitColour::Green: pal.setColor(QPalette::WindowText, QColor(0x1E, 0x9E, 0x3A)); break;
        case IcomRitColour::Orange: pal.setColor(QPalette::WindowText, QColor(0xE6, 0x7E, 0x00)); break;
        case IcomRitColour::Red: pal.setColor(QPalette::WindowText, QColor(0xD0, 0x31, 0x2D)); break;
        case IcomRitColour::None: break;
        }
        m_ritLabel->setPalette(pal);
    }
    if (m_model == IcomModel::IC9700)
        refreshBoxTitles9700();
    // The tab follows the radio's scope mode without asking the radio again:
    // fixed (1, 3) or centre (0, 2).
    if (m_scopeTab && s.scopeMode >= 0 && s.scopeMode <= 3) {
        const int tab = s.scopeMode == 1 || s.scopeMode == 3 ? 0 : 1;
        if (m_scopeTab->currentIndex() != tab) {
            const QSignalBlocker quiet(m_scopeTab);
            m_scopeTab->setCurrentIndex(tab);
        }
    }
    if (m_scopeLabel)
        m_scopeLabel->setText(s.scopeIsOn ? tr("Scope on, mode %1, span %2 kHz").arg(s.scopeMode).arg(s.scopeSpanKHz)
                                          : tr("Scope off"));
    refreshLamps();
}

void IcomFullControllerWindow::refreshVfoLabels()
{
    const IcomRadioState &s = m_engine->state();
    const auto put = [](QLabel *l, const QString &t) {
        if (l->text() != t)
            l->setText(t);
    };
    const bool i7610 = m_model == IcomModel::IC7610;
    const auto show = [&](QLabel *modeL, QLabel *dataL, QLabel *filterL, int mode, int data, int filter, bool blank,
                          bool unnamed, bool keepUnlisted) {
        const bool known = mode != 255 && !blank;
        // The IC-705 has its own map; a code it has no name for shows nothing.
        const QString name = !known || unnamed ? QString()
                             : m_model == IcomModel::IC705 ? modeNames705(quint8(mode), false).label
                                                           : modeNameB(m_model, quint8(mode));
        // A mode code the table does not list shows "??", except on the
        // IC-7300's selected VFO, whose label then stays as it was.
        if (!(keepUnlisted && name == QLatin1String("??")))
            put(modeL, name);
        put(dataL, known && data != 0 ? (i7610 ? QStringLiteral("D%1").arg(data) : QStringLiteral("Data")) : QString());
        put(filterL, known ? QStringLiteral("FIL %1").arg(filter) : QString());
    };
    // The IC-9700's selected VFO has no name for mode 06 nor for a code
    // outside its table: the label empties, its filter still shows.
    const bool unnamed = m_model == IcomModel::IC9700 &&
                         (s.modeXactive == 0x06 || modeNameB(m_model, quint8(s.modeXactive)) == QLatin1String("??"));
    show(m_modeLabel, m_dataLabel, m_filterLabel, s.modeXactive, s.dataActive, s.filterXactive, false, unnamed,
         m_model == IcomModel::IC7300);
    // The other VFO says nothing in satellite mode (IC-9700) or once the IC-705 stopped reporting it.
    const bool noOther = (m_model == IcomModel::IC9700 && s.satModeIsOn) ||
                         (m_model == IcomModel::IC705 && !(s.inactiveFrequency > 0.0));
    show(m_subModeLabel, m_subDataLabel, m_subFilterLabel, s.modeXinactive, s.dataInactive, s.filterXinactive, noOther,
         false, false);
    put(m_pttLabel, s.pttIsOn ? tr("On Air") : QString());
    // Empty in satellite mode, where the radio's 1C 03 says nothing useful.
    if (m_txLabel)
        put(m_txLabel, s.txFrequency > 0.0 && !s.satModeIsOn ? QStringLiteral("TX: ") + windowQrgText(s.txFrequency)
                                                              : QString());
    // IC-7610: the receiver not selected is drawn faint; IC-7300 and IC-705:
    // the other VFO while split is off.
    if (m_model == IcomModel::IC9700)
        return;
    const bool sub = i7610 ? s.subIsSelected : false;
    const bool otherFaint = i7610                       ? !s.subIsSelected
                            : m_model == IcomModel::IC705 ? splitPicture(m_model, s).inactiveVfoDimmed
                                                          : !m_engine->isSplitOn();
    if (m_modeLabel->property("faint").toBool() != sub || m_subModeLabel->property("faint").toBool() != otherFaint) {
        const auto faint = [](QWidget *w, bool on, double alpha) {
            w->setProperty("faint", on);
            auto *effect = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect());
            if (!on) {
                w->setGraphicsEffect(nullptr);
                return;
            }
            if (!effect) {
                effect = new QGraphicsOpacityEffect(w);
                w->setGraphicsEffect(effect);
            }
            effect->setOpacity(alpha);
        };
        for (QWidget *w : std::initializer_list<QWidget *>{m_activeQrg, m_modeLabel, m_dataLabel, m_filterLabel})
            faint(w, sub, 0.6);
        for (QWidget *w : std::initializer_list<QWidget *>{m_inactiveQrg, m_subModeLabel, m_subDataLabel, m_subFilterLabel})
            faint(w, otherFaint, i7610 ? 0.5 : 0.6);
        if (auto *ignore = findChild<QCheckBox *>(QStringLiteral("checkIgnoreSubFrequency")))
            faint(ignore, otherFaint, 0.5);
    }
}

void IcomFullControllerWindow::addPositionLabels(QGridLayout *grid, int row, int column)
{
    static const char *const kNames9700[] = {"labelLocationSource", "labelLatitude", "labelLongitude",
                                             "labelAltitude", "labelLocator", "labelCourse", "labelSpeed"};
    if (m_model == IcomModel::IC705) {
        auto *line = new QLabel;
        line->setObjectName(QStringLiteral("labelGps"));
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(line, row, column, 1, 4);
        m_positionLabels << line;
    } else {
        for (int i = 0; i < 7; ++i) {
            auto *l = new QLabel;
            l->setObjectName(QString::fromLatin1(kNames9700[i]));
            grid->addWidget(l, row + i / 4, column + i % 4);
            m_positionLabels << l;
        }
    }
    if (m_engine)
        connect(m_engine, &IcomEngine::positionChanged, this, &IcomFullControllerWindow::showPosition);
}

void IcomFullControllerWindow::showPosition()
{
    if (!m_engine || m_positionLabels.isEmpty())
        return;
    const IcomRadioState &s = m_engine->state();
    if (m_model == IcomModel::IC705) {
        QString line;
        switch (s.lastPositionReply) {
        case 0x01:
            if (s.gpsStatus != 0)
                return;
            line = kGpsIsOff;
            break;
        case 0x00: line = gpsLine705(s.gpsReply); break;
        case 0x02: line = trxLine705(s.trxReply); break;
        default: return;
        }
        m_positionLabels[0]->setText(line);
        return;
    }
    IcomPositionLabels l;
    switch (s.lastPositionReply) {
    case 0x01:
        if (s.gpsStatus != 0)
            return;
        l.source = kGpsIsOff;
        break;
    case 0x00: l = gpsLabels9700(s.gpsReply); break;
    case 0x02:
        if (const auto t = trxLabels9700(s.trxReply))
            l = *t;
        else
            return;
        break;
    default: return;
    }
    const QString texts[] = {l.source, l.latitude, l.longitude, l.altitude, l.locator, l.course, l.speed};
    for (int i = 0; i < 7 && i < m_positionLabels.size(); ++i)
        m_positionLabels[i]->setText(texts[i]);
}

void IcomFullControllerWindow::refreshBoxTitles9700()
{
    const IcomRadioState &s = m_engine->state();
    const auto title = [this](const QString &section, const QString &text) {
        // Looked up once: this runs with every frequency report.
        QPointer<QGroupBox> &box = m_titledBoxes[section];
        if (!box)
            box = findChild<QGroupBox *>(QStringLiteral("box") + section);
        if (box && box->title() != text)
            box->setTitle(text);
    };
    // Which band the boxes stand for; in satellite mode main receives and
    // sub transmits.
    if (s.satModeIsOn) {
        title(QStringLiteral("Status"), s.subIsSelected ? tr("Status Sub Band") : tr("Status Main Band"));
        title(QStringLiteral("Active"), tr("VFO Main Band (RX)"));
        title(QStringLiteral("Inactive"), tr("VFO Sub Band (TX)"));
    } else {
        title(QStringLiteral("Status"), tr("Status"));
        title(QStringLiteral("Active"), s.subIsSelected ? tr("Active VFO Sub Band") : tr("Active VFO Main Band"));
        title(QStringLiteral("Inactive"), tr("Inactive VFO Main Band"));
    }
    // The radio's own scope: off, or which receiver it shows.
    title(QStringLiteral("Scope"), !s.scopeIsOn ? tr("Scope is Off") : s.scopeSubIsActive ? tr("Scope Sub") : tr("Scope Main"));
}

void IcomFullControllerWindow::refreshReadouts()
{
    if (!m_engine || !m_modeLabel)
        return;
    const IcomRadioState &s = m_engine->state();
    if (m_ntpLabel && s.timeServerStatus >= 0) {
        static const char *const kTimeServer[] = {QT_TR_NOOP("Time server not accessed"),
                                                  QT_TR_NOOP("Time update succeeded"), QT_TR_NOOP("Time update failed")};
        m_ntpLabel->setText(tr(kTimeServer[s.timeServerStatus]));
    }
    if (!m_agcLabel)
        return;
    if (m_model == IcomModel::IC7610) {
        const auto put = [](QLabel *l, const QString &t) {
            // An unreported value leaves the label as it was.
            if (l && !t.isEmpty() && l->text() != t)
                l->setText(t);
        };
        put(m_agcLabel, agcText7610(s, false));
        put(m_agcSubLabel, agcText7610(s, true));
        put(m_notchLabel, notchText7610(s, false, m_modeLabel->text()));
        put(m_notchSubLabel, notchText7610(s, true, m_subModeLabel ? m_subModeLabel->text() : QString()));
        return;
    }
    const QString agc = m_model == IcomModel::IC705 ? agcText705(s) : agcText7300(s);
    const QString notch = m_model == IcomModel::IC705    ? notchText705(s)
                          : m_model == IcomModel::IC9700 ? notchText9700(s, m_modeLabel->text())
                                                         : notchText7300(s, m_modeLabel->text());
    if (m_agcLabel->text() != agc && (m_model != IcomModel::IC705 || s.agcTimeIndex >= 0))
        m_agcLabel->setText(agc);
    if (m_notchLabel->text() != notch && !notch.isEmpty())
        m_notchLabel->setText(notch);
}

void IcomFullControllerWindow::refreshLamps()
{
    if (!m_engine)
        return;
    const IcomRadioState &s = m_engine->state();
    // The band key of the frequency tuned: the IC-9700's of its main band
    // (the selected band outside satellite mode), the IC-7610's of the
    // selected receiver.
    int band = 0;
    if (m_model == IcomModel::IC9700) {
        const double f = s.satModeIsOn ? s.satMainFrequency : s.activeFrequency;
        const int x = f > 0 ? m_functions->qrg2xBand(f) : 0;
        band = x == 11 ? 1 : x == 12 ? 2 : x == 14 ? 3 : 0;
    } else if (m_model == IcomModel::IC705) {
        // The IC-705's own keys, WFM, AIR, 2 m and 70 cm among them.
        band = s.activeFrequency > 0 ? memories::ic705::bandOf(s.activeFrequency) : 0;
    } else {
        const double f = m_model == IcomModel::IC7610 && s.subIsSelected ? s.inactiveFrequency : s.activeFrequency;
        band = f > 0 ? bandSwitchNumber(f) : 0;
    }
    for (auto it = m_controls.constBegin(); it != m_controls.constEnd(); ++it) {
        if (!windowShowsLamp(it.value().first))
            continue;
        if (it.value().first == IcomControl::Band)
            setLamp(it.key(), band != 0 && band == it.value().second ? IcomLamp::Green : IcomLamp::Grey);
        else
            setLamp(it.key(), windowLampFor(m_model, s, it.value().first, it.value().second));
    }
    for (const auto &[pop, reported] : m_popupControls) {
        const int index = reported(m_engine->state());
        if (index >= 0 && index < pop->count() && pop->currentIndex() != index)
            pop->setCurrentIndex(index);
    }
}

void IcomFullControllerWindow::showBandStackChoice()
{
    m_bandStackWait->stop();
    delete m_choice;
    m_choice = new QDialog(this);
    m_choice->setObjectName(QStringLiteral("winBsrSelect"));
    m_choice->setWindowTitle(tr("Band Stack"));
    auto *box = new QVBoxLayout(m_choice);
    const QList<memories::IcomStackChoice> offered = m_store->offeredRegisters();
    for (int i = 0; i < offered.size() && i < 3; ++i) {
        auto *b = new QPushButton(offered[i].title, m_choice);
        b->setObjectName(QStringLiteral("buttonBsrSelect_%1").arg(i + 1));
        connect(b, &QPushButton::clicked, this, [this, i] {
            pickRegister(i);
            m_choice->accept();
        });
        box->addWidget(b);
    }
    auto *cancel = new QPushButton(tr("Cancel"), m_choice);
    connect(cancel, &QPushButton::clicked, m_choice, &QDialog::reject);
    box->addWidget(cancel);
    connect(m_choice, &QDialog::finished, this, [this] {
        // On the IC-9700 and the IC-7610 a choice (or none) also closes the
        // band-stack editor: the radio's stack has moved, the list shown is
        // no longer it.
        if ((m_model == IcomModel::IC9700 || m_model == IcomModel::IC7610) && m_bandStackEditor)
            m_bandStackEditor->close();
        endBandStackChoice();
    });
    m_choice->open();
}

void IcomFullControllerWindow::pickRegister(int index)
{
    const QList<memories::IcomStackChoice> offered = m_store->offeredRegisters();
    if (!m_engine || index < 0 || index >= offered.size())
        return;
    const memories::IcomStackChoice &c = offered[index];
    if (m_model == IcomModel::IC705) {
        // Frequency, mode and data at the tail; duplex and then its offset go
        // to the head, so the radio takes the offset first, then the duplex
        // direction, then what was waiting. Then read back.
        for (const QByteArray &f : memories::ic705::stackPickFrames(m_engine->icomAddress(), c,
                                                                     m_engine->profile().selectedVfoBy25)) {
            const quint8 command = f.size() > 4 ? quint8(f[4]) : 0;
            if (command == 0x0F || command == 0x0D)
                m_engine->addDataToSendNow(f);
            else
                m_engine->addDataToSend(f);
        }
        m_engine->askModeAndQrg();
        return;
    }
    if (m_model == IcomModel::IC7610 && m_engine->state().subIsSelected)
        m_engine->setVfoB(c.frequency);
    else
        m_engine->setVFOA(c.frequency);
    // The IC-9700's duplex and then its offset go to the head, as on the IC-705.
    for (const QByteArray &f : memories::stackChoiceFrames(m_model, m_engine->icomAddress(), c)) {
        const quint8 command = f.size() > 4 ? quint8(f[4]) : 0;
        if (command == 0x0F || command == 0x0D)
            m_engine->addDataToSendNow(f);
        else
            m_engine->addDataToSend(f);
    }
}

void IcomFullControllerWindow::endBandStackChoice()
{
    if (m_engine)
        m_engine->breakPoll_2(false);
    m_store->setBandSwitchPending(false);
}

bool IcomFullControllerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (wheelScrollsPanels(watched, event))
        return true;
    // The arrow keys tune only while this window is the active one.
    if (watched == this && event->type() == QEvent::WindowActivate && !m_keysLive) {
        m_keysLive = true;
        qApp->installEventFilter(this);
    } else if (watched == this && (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide) &&
               m_keysLive) {
        m_keysLive = false;
        qApp->removeEventFilter(this);
    } else if (event->type() == QEvent::KeyPress && m_keysLive && m_engine) {
        auto *w = qobject_cast<QWidget *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (w && w->window() == this && windowKey(key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool IcomFullControllerWindow::windowKey(int key)
{
    // Escape stops whatever the station sends, CW of this radio included.
    if (key == Qt::Key_Escape) {
        if (m_model == IcomModel::IC705)
            return false;  // the IC-705 window leaves Escape alone
        platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
        return true;
    }
    // Left and right: the active VFO one tuning step; down and up: the
    // memory channel before or after.
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        m_engine->mainScrolledUpDn(key == Qt::Key_Left ? -1.0f : 1.0f);
        return true;
    }
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    const int step = key == Qt::Key_Up ? 1 : -1;
    if (m_model == IcomModel::IC705) {
        // The IC-705 steps its channel pop-up, or on a call channel the four
        // call channels round.
        auto *channel = findChild<QComboBox *>(QStringLiteral("popMemChannel"));
        auto *calls = findChild<QSpinBox *>(QStringLiteral("stepperMemChannel"));
        if (!channel)
            return true;
        if (!channel->isEnabled()) {
            // The stepper holds the call channel; its action selects it.
            if (!calls)
                return true;
            const int count = calls->maximum() + 1;
            calls->setValue((calls->value() + step + count) % count);
            return true;
        }
        const int index = channel->currentIndex() < 0 ? (step > 0 ? 0 : -1) : channel->currentIndex() + step;
        if (index >= 0 && index < channel->count()) {
            channel->setCurrentIndex(index);
            emit channel->activated(index);
        }
        return true;
    }
    auto *stepper = findChild<QSpinBox *>(QStringLiteral("stepperMemory"));
    auto *pop = findChild<QComboBox *>(QStringLiteral("popMemory"));
    if (!stepper)
        return true;
    // Up with no channel chosen starts at the first one.
    const int value = step > 0 && pop && pop->currentIndex() < 0 ? stepper->minimum() : stepper->value() + step;
    if (value < stepper->minimum() || value > stepper->maximum())
        return true;
    if (value == stepper->value())
        emit stepper->valueChanged(value);  // the same channel asked for again
    else
        stepper->setValue(value);
    return true;
}

void IcomFullControllerWindow::newScopeData(const QByteArray &packet)
{
    if (m_scopeHost)
        m_scopeHost->newScopeData(packet);
    else
        IcomEngineHooks::newScopeData(packet);
}

IcomScopeHostMaker &icomScopeHostMaker()
{
    static IcomScopeHostMaker maker;
    return maker;
}

} // namespace tvk::rig::icom::ui
