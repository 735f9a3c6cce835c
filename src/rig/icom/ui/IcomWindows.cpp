#include "rig/icom/ui/IcomWindows.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/UserDefaults.h"
#include "rig/core/RigServices.h"
#include "rig/icom/IcomStatus.h"
#include "rig/icom/ui/IcomLamps.h"
#include "rig/icom/ui/LongClickButton.h"

namespace tvk::rig::icom::ui {

namespace {

const QList<std::pair<QString, int>> kWinHfBands = {
    {QStringLiteral("160"), 1}, {QStringLiteral("80"), 2}, {QStringLiteral("40"), 3},  {QStringLiteral("30"), 4},
    {QStringLiteral("20"), 5},  {QStringLiteral("17"), 6}, {QStringLiteral("15"), 7},  {QStringLiteral("12"), 8},
    {QStringLiteral("10"), 9},  {QStringLiteral("6"), 10}, {QStringLiteral("GEN"), 11},
};

const QList<std::pair<QString, int>> kWinHfModes = {
    {QStringLiteral("LSB"), 0x00}, {QStringLiteral("USB"), 0x01},  {QStringLiteral("AM"), 0x02},
    {QStringLiteral("CW"), 0x03},  {QStringLiteral("RTTY"), 0x04}, {QStringLiteral("FM"), 0x05},
    {QStringLiteral("CW-R"), 0x07}, {QStringLiteral("RTTY-R"), 0x08},
};

} // namespace

WinIC9700_Full_Controller::WinIC9700_Full_Controller(IcomEngine &engine, QWidget *parent)
    : IcomFullControllerWindow(engine, QStringLiteral("WinIC9700_Full_Controller"), parent)
{
    buildPanels();
}

void WinIC9700_Full_Controller::addModelControls(QGridLayout *g)
{
    addBandButtons(g, 0, {{QStringLiteral("2m"), 1}, {QStringLiteral("70cm"), 2}, {QStringLiteral("23cm"), 3}});
    addModeButtons(g, 1, {{QStringLiteral("LSB"), 0x00}, {QStringLiteral("USB"), 0x01}, {QStringLiteral("AM"), 0x02},
                          {QStringLiteral("CW"), 0x03}, {QStringLiteral("RTTY"), 0x04}, {QStringLiteral("FM"), 0x05},
                          {QStringLiteral("DV"), 0x17}, {QStringLiteral("DD"), 0x22}});
    addFilterButtons(g, 2);
    addControl(g, 2, 3, QStringLiteral("DATA"), IcomControl::Data);
    addLongClickControl(g, 3, 0, QStringLiteral("SPLIT"), IcomControl::Split, IcomControl::SplitLong);
    addControl(g, 3, 1, QStringLiteral("DUP-"), IcomControl::DupMinus);
    addControl(g, 3, 2, QStringLiteral("DUP+"), IcomControl::DupPlus);
    addControl(g, 3, 3, QStringLiteral("SIMPLEX"), IcomControl::Simplex);
    addControl(g, 3, 4, QStringLiteral("SAT"), IcomControl::Satellite);
    addControl(g, 3, 5, QStringLiteral("MAIN"), IcomControl::MainBand);
    addControl(g, 3, 6, QStringLiteral("SUB"), IcomControl::SubBand);
    addControl(g, 4, 0, QStringLiteral("VFO A"), IcomControl::VfoA);
    addControl(g, 4, 1, QStringLiteral("VFO B"), IcomControl::VfoB);
    addControl(g, 4, 2, QStringLiteral("A=B"), IcomControl::AtoB);
    addControl(g, 4, 3, QStringLiteral("M/S"), IcomControl::Exchange);
    addControl(g, 4, 4, QStringLiteral("MEM"), IcomControl::Mem);
    addControl(g, 4, 5, QStringLiteral("M>VFO"), IcomControl::MemToVfo);
    addControl(g, 5, 0, QStringLiteral("RIT"), IcomControl::Rit);
    addControl(g, 5, 1, QStringLiteral("AN"), IcomControl::AutoNotch);
    addControl(g, 5, 2, QStringLiteral("MN"), IcomControl::ManualNotch);
    addControl(g, 5, 3, QStringLiteral("NR"), IcomControl::Nr);
    addControl(g, 5, 4, QStringLiteral("NB"), IcomControl::Nb);
    addControl(g, 5, 5, QStringLiteral("ATT"), IcomControl::Att);
    addControl(g, 5, 6, QStringLiteral("PRE"), IcomControl::Preamp);
    addControl(g, 6, 0, QStringLiteral("TONE"), IcomControl::ToneSwitch);
    addControl(g, 6, 1, QStringLiteral("TSQL"), IcomControl::ToneSquelchSwitch);
    addControl(g, 6, 2, QStringLiteral("VOX"), IcomControl::Vox);
    addControl(g, 6, 3, QStringLiteral("PTT"), IcomControl::Ptt);
    addKeyEditorButton(g, 6, 4);

    // The other receiver's report every 5 s; offered only in satellite mode.
    auto *toggle = new QPushButton(tr("SAT REFRESH"));
    toggle->setObjectName(QStringLiteral("buttonToggle"));
    g->addWidget(toggle, 6, 5);
    connect(toggle, &QPushButton::clicked, this, [this] {
        if (IcomEngine *e = engine())
            e->setSatRefresh(!e->satRefreshOn());
    });
    const auto showToggle = [this, toggle] {
        const IcomEngine *e = engine();
        toggle->setVisible(e && e->state().satModeIsOn);
        setLamp(toggle, e && e->satRefreshOn() ? IcomLamp::Green : IcomLamp::Grey);
    };
    connect(engine(), &IcomEngine::splitChanged, toggle, showToggle);
    connect(engine(), &IcomEngine::settingsChanged, toggle, showToggle);
    showToggle();

    // Option switches: the engine reads them from the settings as it goes.
    const std::pair<const char *, const char *> options[] = {
        {"checkSwapFixedEdges", "IC9700_SetFixedEdges"},
        {"checkAutoRepeater", "IC9700_AutoRepeater"},
        {"checkAutoHold", "IC9700_AutoHold"},
        {"checkAutoReference", "IC9700_AutoReference"},
    };
    const QStringList titles = {tr("Fixed edges by band"), tr("Auto repeater"), tr("Auto hold"), tr("Auto reference")};
    for (int i = 0; i < 4; ++i) {
        auto *box = new QCheckBox(titles[i]);
        box->setObjectName(QString::fromLatin1(options[i].first));
        const QString key = QString::fromLatin1(options[i].second);
        box->setChecked(platform::UserDefaults::standard().boolForKey(key));
        connect(box, &QCheckBox::toggled, this, [key](bool on) { platform::UserDefaults::standard().setBool(key, on); });
        g->addWidget(box, 7, i * 2, 1, 2);
    }
    addControl(g, 8, 0, QStringLiteral("RPS"), IcomControl::Rps);
    addControl(g, 8, 1, QStringLiteral("SUB RX"), IcomControl::SubRx);
    addControl(g, 8, 2, QStringLiteral("C1"), IcomControl::CallChannel, 1)->setObjectName(QStringLiteral("pushC1Channel"));
    addControl(g, 8, 3, QStringLiteral("C2"), IcomControl::CallChannel, 2)->setObjectName(QStringLiteral("pushC2Channel"));
    QStringList tones;
    for (int i = 0; i < 50; ++i)
        tones << QStringLiteral("%1 Hz").arg(toneTenthsAt(i) / 10.0, 0, 'f', 1);
    addPopupControl(g, 8, 4, 1, QStringLiteral("popCtrlTone"), tones, IcomControl::Tone,
                    [](const IcomRadioState &s) { return s.toneTenths > 0 ? toneIndexForTenths(s.toneTenths) : -1; });
    addPopupControl(g, 8, 5, 1, QStringLiteral("popCtrlTsql"), tones, IcomControl::ToneSquelch,
                    [](const IcomRadioState &s) { return s.tsqlTenths > 0 ? toneIndexForTenths(s.tsqlTenths) : -1; });
    addStepAndBreakIn(g, 9, 0);
}

WinIC7610_Full_Controller::WinIC7610_Full_Controller(IcomEngine &engine, QWidget *parent)
    : IcomFullControllerWindow(engine, QStringLiteral("WinIC7610_Full_Controller"), parent)
{
    buildPanels();
}

void WinIC7610_Full_Controller::addModelControls(QGridLayout *g)
{
    addBandButtons(g, 0, kWinHfBands);
    QList<std::pair<QString, int>> modes = kWinHfModes;
    modes << std::pair{QStringLiteral("PSK"), 0x12} << std::pair{QStringLiteral("PSK-R"), 0x13};
    addModeButtons(g, 1, modes);
    addFilterButtons(g, 2);
    for (int d = 0; d <= 3; ++d)
        addControl(g, 2, 3 + d, d ? QStringLiteral("D%1").arg(d) : QStringLiteral("D off"), IcomControl::DataMode, d);
    addLongClickControl(g, 3, 0, QStringLiteral("SPLIT"), IcomControl::Split, IcomControl::SplitLong);
    addLongClickControl(g, 3, 1, QStringLiteral("DUALWATCH"), IcomControl::DualWatch, IcomControl::DualWatchLong);
    addLongClickControl(g, 3, 2, QStringLiteral("TUNER"), IcomControl::Tuner, IcomControl::TunerLong);
    addControl(g, 3, 3, QStringLiteral("A=B"), IcomControl::AtoB);
    addControl(g, 3, 4, QStringLiteral("A/B"), IcomControl::Exchange);
    addControl(g, 4, 0, QStringLiteral("RIT"), IcomControl::Rit);
    addControl(g, 4, 1, QStringLiteral("XIT"), IcomControl::Xit);
    addControl(g, 4, 2, QStringLiteral("AN"), IcomControl::AutoNotch);
    addControl(g, 4, 3, QStringLiteral("MN"), IcomControl::ManualNotch);
    addControl(g, 4, 4, QStringLiteral("NR"), IcomControl::Nr);
    addControl(g, 4, 5, QStringLiteral("NB"), IcomControl::Nb);
    addControl(g, 4, 6, QStringLiteral("VOX"), IcomControl::Vox);
    for (int a = 0; a <= 3; ++a)
        addControl(g, 5, a, a ? QStringLiteral("ATT %1dB").arg(a * 6) : QStringLiteral("ATT off"), IcomControl::Att,
                   a * 2);
    for (int p = 0; p <= 2; ++p)
        addControl(g, 6, p, p ? QStringLiteral("P.AMP%1").arg(p) : QStringLiteral("P.AMP off"), IcomControl::Preamp, p);
    for (int agc = 1; agc <= 3; ++agc)
        addControl(g, 6, 2 + agc, QStringList{"", "AGC F", "AGC M", "AGC S"}[agc], IcomControl::Agc, agc);
    addControl(g, 7, 0, QStringLiteral("PTT"), IcomControl::Ptt);
    addControl(g, 7, 1, QStringLiteral("VFO"), IcomControl::VfoMode);
    addControl(g, 7, 2, QStringLiteral("MEM"), IcomControl::Mem);
    addControl(g, 7, 3, QStringLiteral("V>M"), IcomControl::VfoToMem);
    addControl(g, 7, 4, QStringLiteral("M>V"), IcomControl::MemToVfo);
    addControl(g, 7, 5, QStringLiteral("M-CL"), IcomControl::MemClear);
    addMemorySelector(g, 8, 0);
    addPopupControl(g, 8, 2, 2, QStringLiteral("popApf"), {tr("APF OFF"), tr("APF ON")}, IcomControl::Apf,
                    [](const IcomRadioState &s) { return s.switches.value(0x32, -1); });
    auto *ignoreSub = new QCheckBox(tr("Sub receiver not logged"));
    ignoreSub->setObjectName(QStringLiteral("checkIgnoreSubFrequency"));
    ignoreSub->setChecked(platform::UserDefaults::standard().integerForKey(QStringLiteral("IgnoreSubVFO")) != 0);
    connect(ignoreSub, &QCheckBox::toggled, this, [this](bool on) {
        platform::UserDefaults::standard().setInteger(QStringLiteral("IgnoreSubVFO"), on ? 1 : 0);
        if (IcomEngine *e = engine())
            e->setIgnoreSub(on);
    });
    g->addWidget(ignoreSub, 8, 4, 1, 3);
    addStepAndBreakIn(g, 9, 0);
}

WinIC705_Full_Controller::WinIC705_Full_Controller(IcomEngine &engine, QWidget *parent)
    : IcomFullControllerWindow(engine, QStringLiteral("WinIC705_Full_Controller"), parent)
{
    buildPanels();
}

void WinIC705_Full_Controller::addModelControls(QGridLayout *g)
{
    // Band switching and the band-stack pick need the IC-705's band and
    // memory-group tables: shown, not yet active.
    addBandButtons(g, 0, kWinHfBands, false);
    QList<std::pair<QString, int>> modes = kWinHfModes;
    modes << std::pair{QStringLiteral("DV"), 0x17};
    addModeButtons(g, 1, modes);
    addFilterButtons(g, 2);
    addControl(g, 2, 3, QStringLiteral("DATA"), IcomControl::Data);
    addLongClickControl(g, 3, 0, QStringLiteral("SPLIT"), IcomControl::Split, IcomControl::SplitLong);
    addControl(g, 3, 1, QStringLiteral("DUP-"), IcomControl::DupMinus);
    addControl(g, 3, 2, QStringLiteral("DUP+"), IcomControl::DupPlus);
    addControl(g, 3, 3, QStringLiteral("VFO A"), IcomControl::VfoA);
    addControl(g, 3, 4, QStringLiteral("VFO B"), IcomControl::VfoB);
    addControl(g, 3, 5, QStringLiteral("A=B"), IcomControl::AtoB);
    addControl(g, 3, 6, QStringLiteral("A/B"), IcomControl::Exchange);
    addControl(g, 4, 0, QStringLiteral("RIT"), IcomControl::Rit);
    addControl(g, 4, 1, QStringLiteral("XIT"), IcomControl::Xit);
    addControl(g, 4, 2, QStringLiteral("AN"), IcomControl::AutoNotch);
    addControl(g, 4, 3, QStringLiteral("MN"), IcomControl::ManualNotch);
    addControl(g, 4, 4, QStringLiteral("NR"), IcomControl::Nr);
    addControl(g, 4, 5, QStringLiteral("NB"), IcomControl::Nb);
    addControl(g, 4, 6, QStringLiteral("ATT"), IcomControl::Att);
    for (int agc = 1; agc <= 3; ++agc)
        addControl(g, 5, agc - 1, QStringList{"", "AGC F", "AGC M", "AGC S"}[agc], IcomControl::Agc, agc);
    addControl(g, 5, 3, QStringLiteral("VOX"), IcomControl::Vox);
    addControl(g, 5, 4, QStringLiteral("PTT"), IcomControl::Ptt);
    addKeyEditorButton(g, 5, 5);
    // Scope sweep speed.
    const char *speeds[] = {"buttonScopeFast", "buttonScopeMid", "buttonScopeSlow"};
    for (int speed = 0; speed <= 2; ++speed)
        addControl(g, 7, speed, QStringList{"FAST", "MID", "SLOW"}[speed], IcomControl::ScopeSpeed, speed)
            ->setObjectName(QString::fromLatin1(speeds[speed]));
    addControl(g, 8, 0, QStringLiteral("CMP"), IcomControl::Compressor);
    addControl(g, 8, 1, QStringLiteral("MONI"), IcomControl::Monitor);
    addControl(g, 8, 2, QStringLiteral("PRE 1"), IcomControl::Preamp, 1);
    addControl(g, 8, 3, QStringLiteral("PRE 2"), IcomControl::Preamp, 2);
    addControl(g, 8, 4, QStringLiteral("MEM"), IcomControl::Mem);
    addControl(g, 8, 5, QStringLiteral("M>V"), IcomControl::MemToVfo);
    addStepAndBreakIn(g, 9, 0);

    // Tones: the pop-ups' item index is what goes to the radio.
    auto *tones = new QWidget;
    auto *t = new QGridLayout(tones);
    auto *toneFreq = new QComboBox(tones), *tsqlFreq = new QComboBox(tones), *dtcs = new QComboBox(tones),
         *pol = new QComboBox(tones), *function = new QComboBox(tones);
    toneFreq->setObjectName(QStringLiteral("popToneFreq"));
    tsqlFreq->setObjectName(QStringLiteral("popTsqlFreq"));
    dtcs->setObjectName(QStringLiteral("popDtcsCodes"));
    pol->setObjectName(QStringLiteral("popDtcsPol"));
    function->setObjectName(QStringLiteral("popToneFunction"));
    for (int i = 0; i < 50; ++i) {
        toneFreq->addItem(QStringLiteral("%1 Hz").arg(toneTenthsAt(i) / 10.0, 0, 'f', 1));
        tsqlFreq->addItem(toneFreq->itemText(i));
    }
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
    auto *dvSql = new QComboBox(tones), *dsqlCode = new QComboBox(tones);
    dvSql->setObjectName(QStringLiteral("popDvSqlFct"));
    dsqlCode->setObjectName(QStringLiteral("popDsqlCode"));
    dvSql->addItems({QStringLiteral("OFF"), QStringLiteral("DSQL"), QStringLiteral("CSQL")});
    for (int i = 0; i < 100; ++i)
        dsqlCode->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    t->addWidget(dvSql, 1, 2);
    t->addWidget(dsqlCode, 1, 3);
    connect(dvSql, &QComboBox::activated, this, [this](int i) { press(IcomControl::DvSquelchFunction, i); });
    connect(dsqlCode, &QComboBox::activated, this, [this](int i) { press(IcomControl::DsqlCode, i); });
    // The pop-ups show what the radio reports (an index outside a list leaves it).
    const auto follow = [this, toneFreq, tsqlFreq, dtcs, pol, function, dvSql, dsqlCode] {
        const IcomEngine *e = engine();
        if (!e)
            return;
        const IcomRadioState &s = e->state();
        const auto pick = [](QComboBox *box, int index) {
            if (index >= 0 && index < box->count() && box->currentIndex() != index)
                box->setCurrentIndex(index);
        };
        // Looked up only once the radio has told them (a miss is logged).
        if (s.toneTenths > 0)
            pick(toneFreq, toneIndexForTenths(s.toneTenths));
        if (s.tsqlTenths > 0)
            pick(tsqlFreq, toneIndexForTenths(s.tsqlTenths));
        if (s.dtcsCode >= 0)
            pick(dtcs, dtcsIndexFor(s.dtcsCode));
        pick(pol, s.dtcsPolarity);
        const int type = s.switches.value(0x5D, -1);
        pick(function, type < 4 ? type : type < 6 ? -1 : type - 2);  // the radio has no 04 and 05
        pick(dvSql, s.switches.value(0x5B, -1));
        pick(dsqlCode, s.dsqlCode);
    };
    connect(engine(), &IcomEngine::settingsChanged, tones, follow);
    addControl(t, 2, 0, QStringLiteral("TONE"), IcomControl::ToneSwitch);
    addControl(t, 2, 1, QStringLiteral("TSQL"), IcomControl::ToneSquelchSwitch);
    addControl(t, 2, 2, QStringLiteral("DTCS"), IcomControl::DtcsSwitch);
    connect(toneFreq, &QComboBox::activated, this, [this](int i) { press(IcomControl::Tone, i); });
    connect(tsqlFreq, &QComboBox::activated, this, [this](int i) { press(IcomControl::ToneSquelch, i); });
    connect(function, &QComboBox::activated, this, [this](int i) { press(IcomControl::ToneFunction, i); });
    const auto sendDtcs = [this, dtcs, pol] { press(IcomControl::Dtcs, pol->currentIndex() * 1000 + dtcs->currentIndex()); };
    connect(dtcs, &QComboBox::activated, this, sendDtcs);
    connect(pol, &QComboBox::activated, this, sendDtcs);
    addPopoverBox(g, 6, tr("Tones"), tones);
}

WinIC7300_Full_Controller::WinIC7300_Full_Controller(IcomEngine &engine, QWidget *parent)
    : IcomFullControllerWindow(engine, QStringLiteral("WinIC7300_Full_Controller"), parent)
{
    buildPanels();
}

void WinIC7300_Full_Controller::addModelControls(QGridLayout *g)
{
    addBandButtons(g, 0, kWinHfBands);
    addModeButtons(g, 1, kWinHfModes);
    addFilterButtons(g, 2);
    addControl(g, 2, 3, QStringLiteral("DATA"), IcomControl::Data);
    addControl(g, 3, 0, QStringLiteral("SPLIT"), IcomControl::Split);
    addControl(g, 3, 1, QStringLiteral("VFO A"), IcomControl::VfoA);
    addControl(g, 3, 2, QStringLiteral("VFO B"), IcomControl::VfoB);
    addControl(g, 3, 3, QStringLiteral("A=B"), IcomControl::AtoB);
    addControl(g, 3, 4, QStringLiteral("A/B"), IcomControl::Exchange);
    addControl(g, 3, 5, QStringLiteral("MEM"), IcomControl::Mem);
    addControl(g, 3, 6, QStringLiteral("M>V"), IcomControl::MemToVfo);
    addControl(g, 4, 0, QStringLiteral("RIT"), IcomControl::Rit);
    addControl(g, 4, 1, QStringLiteral("XIT"), IcomControl::Xit);
    addControl(g, 4, 2, QStringLiteral("MN"), IcomControl::ManualNotch);
    addControl(g, 4, 3, QStringLiteral("AN"), IcomControl::AutoNotch);
    addControl(g, 4, 4, QStringLiteral("ATT"), IcomControl::Att);
    addControl(g, 4, 5, QStringLiteral("NR"), IcomControl::Nr);
    addControl(g, 4, 6, QStringLiteral("NB"), IcomControl::Nb);
    for (int p = 0; p <= 2; ++p)
        addControl(g, 5, p, p ? QStringLiteral("P.AMP%1").arg(p) : QStringLiteral("P.AMP off"), IcomControl::Preamp, p);
    addControl(g, 5, 3, QStringLiteral("VOX"), IcomControl::Vox);
    addControl(g, 5, 4, QStringLiteral("PTT"), IcomControl::Ptt);
    addLongClickControl(g, 5, 5, QStringLiteral("TUNER"), IcomControl::Tuner, IcomControl::TunerLong);
    addStepAndBreakIn(g, 6, 0);
    addMemorySelector(g, 6, 4);

    auto *qrg = new QPushButton(QStringLiteral("QRG…"));
    qrg->setObjectName(QStringLiteral("buttonQrg"));
    g->addWidget(qrg, 5, 6);
    connect(qrg, &QPushButton::clicked, this, [this] {
        auto *sheet = new QDialog(this);
        sheet->setObjectName(QStringLiteral("winQrgInput"));
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        auto *box = new QVBoxLayout(sheet);
        auto *text = new QLineEdit(sheet);
        text->setObjectName(QStringLiteral("textQrginput"));
        auto *both = new QCheckBox(tr("Set VFO A and B (split)"), sheet);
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
    });
}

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
    default:
        return new WinIC7300_Full_Controller(engine);
    }
}

void installIcomWindows()
{
    rigServices().makeFullIcomDriver = [](const QString &model, int number,
                                          Scheduler &scheduler) -> std::unique_ptr<TrxDriver> {
        std::unique_ptr<IcomEngine> engine = makeIcomEngine(model, number, scheduler);
        if (!engine)
            return nullptr;
        IcomFullControllerWindow *window = makeIcomWindow(*engine);
        // The window goes with its engine; closing the window only hides it.
        QObject::connect(engine.get(), &QObject::destroyed, window, &QObject::deleteLater);
        window->show();
        return engine;
    };
}

} // namespace tvk::rig::icom::ui
