/*
 * Builds the K4 control window and keeps it in step with a K4Engine. The builder methods give the
 * lamp buttons, labels, boxes, meters and sliders a name and file them in maps under it; the
 * engine's display uses the same names as keys. Operator actions go straight to engine methods,
 * while the engine's displayChanged signal leads through scheduleRefresh to refresh, which copies
 * the display into the widgets. A long click asks the engine what the button offers and may open a
 * shared list or slider pop-up. layoutSetup must run before codeSetup and refresh, since both use
 * the widgets it makes.
 */
#include "common/ui/FixedPitchFont.h"
#include "rig/elecraft/ui/WinK4_Full_Controller.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

#include "common/ui/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "rig/core/RigServices.h"
#include "rig/elecraft/ui/K4PanadapterOpener.h"
#include "rig/scope/ui/K4PanadapterWindows.h"
#include "rig/icom/ui/IcomLamps.h"
#include "rig/icom/ui/IcomPopover.h"
#include "rig/icom/ui/LongClickButton.h"

namespace tvk::rig::elecraft::ui {

using icom::ui::IcomLamp;
using icom::ui::IcomPopover;
using icom::ui::LongClickButton;
using platform::NotificationCenter;

// ------------------------------------------------------------ MySlider

MySlider::MySlider(Qt::Orientation o, QWidget *parent) : QSlider(o, parent) {}

// Replaces Qt's wheel handling with steps of 1/200 of the range per notch. The fractional position
// is kept in m_exact, so small steps add up instead of being lost to rounding, and the result is
// reported through sliderAction instead of valueChanged.
void MySlider::wheelEvent(QWheelEvent *event)
{
    // Qt counts a usual wheel notch as 120, so one notch gives 1.0 and a fine touchpad movement of
    // 30 gives 0.25.
    const double steps = event->angleDelta().y() / 120.0;
    // A purely sideways scroll has no vertical part; ignoring it lets the event pass on to the
    // parent widget.
    if (steps == 0) {
        event->ignore();
        return;
    }
    // If the value was changed elsewhere, by a drag or by refresh, the stored fraction no longer
    // belongs to it and is started again from the present value. As long as it still rounds to the
    // value, the fraction is kept.
    if (std::lround(m_exact) != value())
        m_exact = value();
    // On the scale slider (10 to 150) one notch is 140 / 200 = 0.7. Starting at 50, three notches
    // give 50.7, 51.4 and 52.1, so the slider shows 51, 51 and 52. The clamp keeps the fraction
    // from running past the ends, where it would otherwise have to be wound back first.
    m_exact = std::clamp(m_exact + steps * (maximum() - minimum()) / 200.0, double(minimum()), double(maximum()));
    const int v = int(std::lround(m_exact));
    {
        // The slots are connected to both valueChanged and sliderAction. Without the block one
        // wheel step would reach them twice.
        const QSignalBlocker block(this);
        setValue(v);
    }
    // With isForInteger set, a step that rounds to the number sent last is not reported: in the
    // 50.7, 51.4, 52.1 sequence the middle step sends nothing.
    if (!isForInteger || v != lastSendValue) {
        lastSendValue = v;
        emit sliderAction(v);
    }
    event->accept();
}

// ------------------------------------------------------------ window

namespace {

// None leaves the switch and ends as Grey, the same colour a lamp button gets when it is created.
IcomLamp toLamp(K4Lamp l)
{
    switch (l) {
    case K4Lamp::Green: return IcomLamp::Green;
    case K4Lamp::Yellow: return IcomLamp::Yellow;
    case K4Lamp::Red: return IcomLamp::Red;
    case K4Lamp::None: break;
    }
    return IcomLamp::Grey;
}

// Turns the engine's colour role into a colour. The dimmer roles come from the palette passed in,
// so they follow the desktop theme; a role not listed here gets the normal text colour.
QColor roleColour(const QString &role, const QPalette &p)
{
    if (role == u"red") return QColor(Qt::red);
    if (role == u"brown") return QColor(0x99, 0x66, 0x33);
    if (role == u"quaternary") return p.color(QPalette::Disabled, QPalette::WindowText).lighter(150);
    if (role == u"tertiary") return p.color(QPalette::Disabled, QPalette::WindowText);
    return p.color(QPalette::WindowText);
}

// The tag is the number handed to the engine's buttonBandPushed, and it also forms the lamp key,
// such as "viewBands_A#5" for the 20 m button of VFO A.
struct BandButton {
    int tag;
    const char *title;
};
// The order here decides the place in the grid, the tag decides what the engine receives. The two
// differ for XVTR, which is twelfth in place but carries tag 16.
constexpr BandButton kBands[] = {{0, "160"}, {1, "80"}, {2, "60"}, {3, "40"}, {4, "30"},  {5, "20"}, {6, "17"},
                                 {7, "15"},  {8, "12"}, {9, "10"}, {10, "6"}, {16, "XVTR"}};

} // namespace

// The engine is referenced, not owned. The radio number is copied because engineClosing still
// needs it when it runs from the engine's destroyed signal.
WinK4_Full_Controller::WinK4_Full_Controller(K4Engine &engine, QWidget *parent) : QWidget(parent), m_engine(&engine)
{
    setObjectName(QStringLiteral("WinK4_Full_Controller"));
    m_trxNumber = engine.trxNumber();
    setWindowTitle(engine.trxNumber() == 2 ? tr("K4 Control (radio 2)") : tr("K4 Control"));
    layoutSetup();
    codeSetup();
    refresh();
}

// The observer added in codeSetup captures this window and has to go with it. The mini window has
// no parent, so Qt's parent-child clean-up does not reach it and it is deleted by hand.
WinK4_Full_Controller::~WinK4_Full_Controller()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    delete m_winMini;
}

// The name is both the object name and the key in m_lampWidgets, and refresh lights the button
// from the display lamp of the same name. A second button with the same name would take over the
// entry and leave the first one without updates.
QPushButton *WinK4_Full_Controller::lampButton(const QString &name, const QString &title, QWidget *parent)
{
    auto *b = new QPushButton(title, parent);
    b->setObjectName(name);
    icom::ui::setLamp(b, IcomLamp::Grey);
    m_lampWidgets.insert(name, b);
    return b;
}

// Like lampButton, but a long press ends in buttonLongClicked with the button's name. The short
// click is left for the caller to connect. The button has no parent until the caller puts it into
// a layout.
QPushButton *WinK4_Full_Controller::longClickButton(const QString &name, const QString &title)
{
    auto *b = new LongClickButton(title);
    b->setObjectName(name);
    icom::ui::setLamp(b, IcomLamp::Grey);
    m_lampWidgets.insert(name, b);
    connect(b, &LongClickButton::longClicked, this, [this, name] { buttonLongClicked(name); });
    return b;
}

// Makes a button whose click sends one fixed action to the engine. The slot holds a QPointer,
// which turns null when the engine is destroyed, so a late click then does nothing.
QPushButton *WinK4_Full_Controller::engineButton(const QString &name, const QString &title, K4Engine::Button which,
                                                 bool longClick)
{
    QPushButton *b = longClick ? longClickButton(name, title) : lampButton(name, title);
    QPointer<K4Engine> e = m_engine;
    connect(b, &QPushButton::clicked, this, [this, e, which] {
        // Remembers that the TX button of this window keyed the radio; closeEvent reads the flag
        // to decide whether it must unkey. RX takes the mark back.
        if (which == K4Engine::Button::Tx)
            m_keyedHere = true;
        else if (which == K4Engine::Button::Rx)
            m_keyedHere = false;
        if (e)
            e->buttonPushed(which);
    });
    return b;
}

QLabel *WinK4_Full_Controller::label(const QString &name, const QString &text)
{
    auto *l = new QLabel(text);
    l->setObjectName(name);
    m_labels.insert(name, l);
    return l;
}

// Callers connect the activated signal, which Qt emits for a choice by the user and not for
// setCurrentIndex. That is why refresh can set the index without sending a command back to the
// radio.
QComboBox *WinK4_Full_Controller::popup(const QString &name, const QStringList &items)
{
    auto *c = new QComboBox;
    c->setObjectName(name);
    c->addItems(items);
    m_popups.insert(name, c);
    return c;
}

// The maximum must be in the unit of the engine's level of the same name, because refresh writes
// the rounded level into the bar without scaling it.
QProgressBar *WinK4_Full_Controller::meter(const QString &name, int max)
{
    auto *m = new QProgressBar;
    m->setObjectName(name);
    m->setRange(0, max);
    m->setTextVisible(false);
    m->setFixedHeight(12);
    m_meters.insert(name, m);
    return m;
}

// Makes one section of the window that can also open as a popover, and returns the inner grid for
// the caller to fill. The popover is remembered so that engineClosing can hide it, and the button
// joins the list whose address was passed to makePopoverSection.
QGridLayout *WinK4_Full_Controller::addBox(const QString &name, const QString &title, int row, int column, int rowSpan,
                                           int columnSpan)
{
    const icom::ui::PopoverSection s = icom::ui::makePopoverSection(this, name, title, &m_popoverButtons);
    m_popovers << s.popover;
    m_popoverButtons << s.button;
    m_grid->addWidget(s.holder, row, column, rowSpan, columnSpan);
    return s.grid;
}

// Builds the same panel for either receiver. The suffix "_A" or "_B" separates the names in the
// maps, and the tag 1 or 2 tells most of the engine's methods which receiver is meant.
QWidget *WinK4_Full_Controller::receiverPanel(bool sub)
{
    const QString s = sub ? QStringLiteral("_B") : QStringLiteral("_A");
    const int tag = sub ? 2 : 1;
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(3);
    K4Engine *e = m_engine;
    struct Toggle {
        const char *name, *title;
        K4Engine::RxToggle which;
        bool longClick;
    };
    const Toggle toggles[] = {
        {"pushPreAmp", "PRE", K4Engine::RxToggle::PreAmp, true}, {"pushAtt", "ATT", K4Engine::RxToggle::Att, true},
        {"pushNr", "NR", K4Engine::RxToggle::Nr, true},          {"pushNb", "NB", K4Engine::RxToggle::Nb, true},
        {"pushMn", "NTCH", K4Engine::RxToggle::Mn, true},        {"pushAn", "AN", K4Engine::RxToggle::An, false},
        {"pushLock", "LOCK", K4Engine::RxToggle::Lock, false},   {"pushRit", "RIT", K4Engine::RxToggle::Rit, false},
        {"pushXit", "XIT", K4Engine::RxToggle::Xit, false},
    };
    int i = 0;
    for (const Toggle &t : toggles) {
        const QString name = QString::fromLatin1(t.name) + s;
        QPushButton *b = t.longClick ? longClickButton(name, QString::fromLatin1(t.title))
                                     : lampButton(name, QString::fromLatin1(t.title));
        // The slot outlives this function and its local table, so it takes a copy of the value and
        // not a reference to the table row.
        const auto which = t.which;
        connect(b, &QPushButton::clicked, this, [e, which, tag] {
            if (e)
                e->receiverButtonPushed(which, tag);
        });
        // Five buttons to a row: XIT, at index 8, lands in row 1, column 3. That leaves row 1,
        // column 4 for CURS below, so a tenth entry in the table would sit on top of it.
        g->addWidget(b, i / 5, i % 5);
        ++i;
    }
    QPushButton *curser = longClickButton(QStringLiteral("pushCurser") + s, tr("CURS"));
    connect(curser, &QPushButton::clicked, this, [e, sub] {
        // This call takes 120 for the main and 220 for the sub receiver, not the panel's tag.
        if (e)
            e->buttonCurserPushed(sub ? 220 : 120);
    });
    g->addWidget(curser, 1, 4);
    auto *centre = new QPushButton(tr("CTR"));
    centre->setObjectName(QStringLiteral("buttonCenter") + s);
    connect(centre, &QPushButton::clicked, this, [e, tag] {
        if (e)
            e->buttoncenterPushed(tag);
    });
    g->addWidget(centre, 2, 0);
    // The engine receives the index of the chosen item, not its text, so the titles can be
    // translated but their order must stay.
    QComboBox *ant = popup(QStringLiteral("popupRxAnt") + s, {tr("RX ANT off"), tr("ANT 1"), tr("ANT 2"), tr("ANT 3")});
    connect(ant, &QComboBox::activated, this, [e, tag](int index) {
        if (e)
            e->popRxAntennaChanged(tag, index);
    });
    g->addWidget(ant, 2, 1, 1, 2);
    QComboBox *apf = popup(QStringLiteral("popupApf") + s, {tr("APF off"), tr("APF 30 Hz"), tr("APF 50 Hz"),
                                                             tr("APF 150 Hz")});
    connect(apf, &QComboBox::activated, this, [e, sub](int index) {
        if (e)
            e->popApfChanged(index, sub);
    });
    g->addWidget(apf, 2, 3, 1, 2);
    QComboBox *step = popup(QStringLiteral("popupTuningStep") + s,
                            {tr("Step"), QStringLiteral("1 Hz"), QStringLiteral("10 Hz"), QStringLiteral("100 Hz"),
                             QStringLiteral("1 kHz"), QStringLiteral("10 kHz"), QStringLiteral("100 kHz")});
    connect(step, &QComboBox::activated, this, [this, e, tag, step](int index) {
        if (e)
            e->popTuningStepChanged(tag, index);
        // The box works as a menu: after a choice it goes back to its title "Step", so it does not
        // appear to show a current tuning step. Setting the index does not emit activated, so the
        // slot is not entered again.
        step->setCurrentIndex(0);
    });
    g->addWidget(step, 3, 0, 1, 2);
    g->addWidget(label(QStringLiteral("labelCenter") + s), 3, 2);
    g->addWidget(label(QStringLiteral("labelBandWidth") + s), 3, 3);
    g->addWidget(label(QStringLiteral("labelOffset") + s), 3, 4);
    return w;
}

// Makes the band keys for one VFO. The panel's object name must be set before the buttons are
// added, because it becomes the first part of their lamp keys.
QWidget *WinK4_Full_Controller::bandButtons(bool sub)
{
    auto *w = new QWidget;
    w->setObjectName(sub ? QStringLiteral("viewBands_B") : QStringLiteral("viewBands_A"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(2);
    const auto add = [&](int tag, const QString &title, int at) {
        // Tags up to 25 are bands with a lamp of their own. The tags 90 to 93 further down are
        // plain keys that hold no state, so they are not filed in the lamp map.
        QPushButton *b = tag <= 25 ? lampButton(w->objectName() + QStringLiteral("#%1").arg(tag), title, w)
                                   : new QPushButton(title, w);
        b->setProperty("tag", tag);
        connect(b, &QPushButton::clicked, this, [this, tag, sub] {
            if (m_engine)
                m_engine->buttonBandPushed(tag, sub);
        });
        // Six keys to a row: the twelve bands fill rows 0 and 1, and BAND, at position 12, starts
        // row 2.
        g->addWidget(b, at / 6, at % 6);
    };
    int at = 0;
    for (const BandButton &b : kBands)
        add(b.tag, QString::fromLatin1(b.title), at++);
    add(90, tr("BAND"), at++);
    add(91, QStringLiteral("−"), at++);
    add(92, QStringLiteral("+"), at++);
    add(93, QStringLiteral("^"), at++);
    return w;
}

// Makes the mode and filter keys for one VFO, in the same manner as bandButtons, with lamp keys
// such as "viewModes_B#3" for CW on the sub receiver.
QWidget *WinK4_Full_Controller::modeButtons(bool sub)
{
    auto *w = new QWidget;
    w->setObjectName(sub ? QStringLiteral("viewModes_B") : QStringLiteral("viewModes_A"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(2);
    struct M {
        int tag;
        const char *title;
    };
    static const M modes[] = {{1, "LSB"},     {2, "USB"},     {3, "CW"},     {7, "CW-R"},  {4, "FM"},
                              {5, "AM"},      {6, "DATA"},    {9, "DATA-R"}, {10, "DATA A"}, {11, "AFSK A"},
                              {12, "FSK D"},  {13, "PSK D"},  {20, "FIL ~"}, {21, "FIL 1"}, {22, "FIL 2"},
                              {23, "FIL 3"}};
    int at = 0;
    for (const M &m : modes) {
        const int tag = m.tag;
        // The "FIL ~" key gets no lamp and is not filed, unlike the three numbered filter keys
        // beside it.
        QPushButton *b = tag == 20 ? new QPushButton(QString::fromLatin1(m.title), w)
                                   : lampButton(w->objectName() + QStringLiteral("#%1").arg(tag),
                                                QString::fromLatin1(m.title), w);
        b->setProperty("tag", tag);
        connect(b, &QPushButton::clicked, this, [this, tag, sub] {
            if (m_engine)
                m_engine->buttonModePushed(tag, sub);
        });
        // The four data sub-modes are collected separately because refresh enables or disables
        // them as a group for each VFO.
        if (tag >= 10 && tag <= 13)
            (sub ? m_dataButtons_B : m_dataButtons_A) << b;
        g->addWidget(b, at / 4, at % 4);
        ++at;
    }
    return w;
}

// Creates the widgets of the window and its pop-ups and connects the operator's side. Widgets that
// later code looks up by name, in refresh, codeSetup and the font loops below, must be filed here
// under exactly that name.
void WinK4_Full_Controller::layoutSetup()
{
    K4Engine *e = m_engine;
    tvk::common::applyWindowBackground(this);
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(6, 6, 6, 6);

    // The two read-outs.
    auto *vfos = new QGridLayout;
    const QFont digits = tvk::common::ui::fixedPitchFont();
    for (int i = 0; i < 2; ++i) {
        const bool b = i == 1;
        const QString s = b ? QStringLiteral("_B") : QStringLiteral("_A");
        // The frequency fields are kept in two members and not in m_labels, so refresh writes them
        // separately. The window is their click delegate; clicks arrive in addValueClicked.
        auto *f = new ClickableTextField;
        f->setObjectName(QStringLiteral("labelFrequency") + s);
        QFont big = digits;
        big.setPointSize(22);
        big.setBold(true);
        f->setFont(big);
        f->setClickDelegate(this);
        (b ? m_labelFrequency_B : m_labelFrequency_A) = f;
        // Each read-out takes three grid columns, so VFO A uses columns 0 to 2 and VFO B columns 3
        // to 5.
        vfos->addWidget(new QLabel(b ? QStringLiteral("VFO B") : QStringLiteral("VFO A")), 0, i * 3);
        vfos->addWidget(label(QStringLiteral("labelTX") + s, QStringLiteral("TX")), 0, i * 3 + 1);
        vfos->addWidget(f, 1, i * 3, 1, 3);
        vfos->addWidget(label(QStringLiteral("labelMode") + s), 2, i * 3);
        vfos->addWidget(meter(QStringLiteral("levelS") + s, 60), 2, i * 3 + 1, 1, 2);
    }
    QLabel *split = label(QStringLiteral("labelSplit"));
    QFont bold = tvk::common::ui::fixedPitchFont();
    bold.setPointSize(14);
    bold.setBold(true);
    split->setFont(bold);
    vfos->addWidget(split, 3, 0, 1, 6, Qt::AlignHCenter);
    top->addLayout(vfos);

    m_grid = new QGridLayout;
    top->addLayout(m_grid, 1);

    addBox(QStringLiteral("Main"), tr("Main receiver"), 0, 0)->addWidget(receiverPanel(false), 0, 0);
    addBox(QStringLiteral("Sub"), tr("Sub receiver"), 0, 1)->addWidget(receiverPanel(true), 0, 0);

    QGridLayout *band = addBox(QStringLiteral("Band_A"), tr("Band VFO A"), 1, 0);
    band->addWidget(bandButtons(false), 0, 0);
    QGridLayout *mode = addBox(QStringLiteral("Mode_A"), tr("Mode VFO A"), 1, 1);
    mode->addWidget(modeButtons(false), 0, 0);

    QGridLayout *v = addBox(QStringLiteral("Vfos"), tr("VFOs"), 2, 0);
    {
        using Bt = K4Engine::Button;
        v->addWidget(engineButton("pushSplit", "SPLIT", Bt::Split, true), 0, 0);
        v->addWidget(engineButton("pushSub", "SUB", Bt::Sub, true), 0, 1);
        v->addWidget(engineButton("pushLink", "LINK", Bt::Link), 0, 2);
        v->addWidget(engineButton("pushDiversity", "DIV", Bt::Diversity), 0, 3);
        const char *ab[] = {"A>B", "B>A", "A/B"};
        // The engine gets 1, 2 or 3 for A>B, B>A and A/B, while the title array counts from 0.
        for (int t = 1; t <= 3; ++t) {
            auto *b = new QPushButton(QString::fromLatin1(ab[t - 1]));
            b->setObjectName(QStringLiteral("buttonAB%1").arg(t));
            connect(b, &QPushButton::clicked, this, [e, t] { if (e) e->buttonABpushed(t); });
            v->addWidget(b, 1, t - 1);
        }
        // The sub receiver's bands and modes open in small pop-ups.
        for (int k = 0; k < 2; ++k) {
            auto *opener = new QPushButton(k == 0 ? tr("Band B…") : tr("Mode B…"));
            opener->setObjectName(k == 0 ? QStringLiteral("buttonBandB") : QStringLiteral("buttonModeB"));
            // A Qt::Popup frame closes when the user clicks outside it. Its own buttons do not
            // hide it, so several can be pressed in a row.
            auto *frame = new QFrame(this, Qt::Popup);
            frame->setObjectName(k == 0 ? QStringLiteral("popOverBand") : QStringLiteral("popOverMode"));
            frame->setFrameShape(QFrame::StyledPanel);
            auto *l = new QVBoxLayout(frame);
            l->addWidget(k == 0 ? bandButtons(true) : modeButtons(true));
            connect(opener, &QPushButton::clicked, this, [this, frame, opener] { showAt(frame, opener); });
            v->addWidget(opener, 2, k * 2, 1, 2);
        }
    }

    QGridLayout *audio = addBox(QStringLiteral("Audio"), tr("Audio"), 2, 1);
    {
        using Bt = K4Engine::Button;
        audio->addWidget(engineButton("pushAudio_A", "AF A", Bt::Audio_A, true), 0, 0);
        audio->addWidget(engineButton("pushAudio_B", "AF B", Bt::Audio_B, true), 0, 1);
        audio->addWidget(engineButton("pushBalance", "BAL", Bt::Balance, true), 0, 2);
        // For this box the text itself is the value: the slot sends the title to the engine and
        // refresh finds the item again by the title the engine reports. The titles must therefore
        // stay untranslated and match the engine's spelling, blanks included.
        QComboBox *mix = popup(QStringLiteral("popupAudioMix"), {QStringLiteral("A | B"), QStringLiteral("A | A"),
                                                                  QStringLiteral("B | B"), QStringLiteral("B | A"),
                                                                  QStringLiteral("AB | AB")});
        connect(mix, &QComboBox::activated, this, [e, mix](int index) { if (e) e->popAudioMixChanged(mix->itemText(index)); });
        QComboBox *fx = popup(QStringLiteral("popupAudioEffect"), {tr("FX off"), tr("Delay"), tr("Pitch map")});
        connect(fx, &QComboBox::activated, this, [e](int index) { if (e) e->popAudioEffectChanged(index); });
        audio->addWidget(mix, 1, 0, 1, 2);
        audio->addWidget(fx, 1, 2);
    }

    QGridLayout *ptt = addBox(QStringLiteral("Ptt"), tr("Transmit"), 3, 0);
    {
        using Bt = K4Engine::Button;
        ptt->addWidget(engineButton("pushTx", "TX", Bt::Tx), 0, 0);
        ptt->addWidget(engineButton("buttonRx", "RX", Bt::Rx), 0, 1);
        ptt->addWidget(engineButton("pushTune", "TUNE", Bt::Tune, true), 0, 2);
        ptt->addWidget(engineButton("pushAtu", "ATU", Bt::Atu), 0, 3);
        ptt->addWidget(engineButton("pushTest", "TEST", Bt::Test), 1, 0);
        ptt->addWidget(engineButton("pushVox", "VOX", Bt::Vox), 1, 1);
        ptt->addWidget(engineButton("pushQsk", "QSK", Bt::Qsk), 1, 2);
        QComboBox *ant = popup(QStringLiteral("popupTxAnt"), {tr("TX ANT 1"), tr("TX ANT 2"), tr("TX ANT 3")});
        connect(ant, &QComboBox::activated, this, [e](int index) { if (e) e->popTxAntennaChanged(index); });
        ptt->addWidget(ant, 1, 3);
    }

    QGridLayout *meters = addBox(QStringLiteral("TxMeters"), tr("TX meters"), 3, 1);
    {
        // The names are the keys of the engine's levels, and the titles below are matched to them
        // by position, so both arrays must keep the same order.
        const std::pair<const char *, double> rows[] = {{"level_Power", K4Meters::kPowerMax},
                                                        {"level_SWR", K4Meters::kSwrMax},
                                                        {"level_ALC", K4Meters::kAlcMax},
                                                        {"level_CMP", K4Meters::kCmpMax}};
        const char *titles[] = {"PWR", "SWR", "ALC", "CMP"};
        int r = 0;
        for (const auto &[name, max] : rows) {
            meters->addWidget(new QLabel(QString::fromLatin1(titles[r])), r, 0);
            meters->addWidget(meter(QString::fromLatin1(name), int(max)), r, 1);
            ++r;
        }
    }

    QGridLayout *pan = addBox(QStringLiteral("Panadapter"), tr("Panadapter"), 4, 0, 1, 2);
    {
        using Bt = K4Engine::Button;
        int at = 0;
        pan->addWidget(engineButton("pushDisplayMode", "DISPLAY", Bt::DisplayMode, true), 0, at++);
        pan->addWidget(engineButton("pushWfHeight", "WF HGT", Bt::WfHeight, true), 0, at++);
        pan->addWidget(engineButton("pushPeakMode", "PEAK", Bt::PeakMode), 0, at++);
        pan->addWidget(engineButton("pushFreeze", "FREEZE", Bt::Freeze), 0, at++);
        pan->addWidget(engineButton("pushFixed", "FIXED", Bt::Fixed), 0, at++);
        for (int i = 0; i < 2; ++i) {
            QPushButton *mini = lampButton(i ? QStringLiteral("pushMiniPan_B") : QStringLiteral("pushMiniPan_A"),
                                           i ? tr("MINI B") : tr("MINI A"));
            const int tag = i ? 2 : 1;
            connect(mini, &QPushButton::clicked, this,
                    [e, tag] { if (e) e->receiverButtonPushed(K4Engine::RxToggle::MiniPan, tag); });
            pan->addWidget(mini, 0, at++);
        }
        QComboBox *dual = popup(QStringLiteral("popupDualPan"), {tr("Pan A"), tr("Pan B"), tr("Pan A + B")});
        connect(dual, &QComboBox::activated, this, [e](int index) { if (e) e->popDualPanChanged(index); });
        QComboBox *spanMode = popup(QStringLiteral("popupSpanMode"), {tr("Span centred"), tr("Span fixed"),
                                                                      tr("Span slide")});
        connect(spanMode, &QComboBox::activated, this, [e](int index) { if (e) e->popSpanModeChanged(index); });
        pan->addWidget(dual, 1, 0, 1, 2);
        pan->addWidget(spanMode, 1, 2, 1, 2);

        // Scale and the two spans.
        MySlider *scale = new MySlider(Qt::Horizontal);
        scale->setObjectName(QStringLiteral("sliderScale"));
        // The range is set before the slots are connected. A new slider stands at 0, so setRange
        // moves it to 10 and emits valueChanged; connected earlier, that would send a scale change
        // just from building the window.
        scale->setRange(10, 150);
        m_sliders.insert(scale->objectName(), scale);
        // Every change the operator makes (drag, track click, keys); the radio's
        // reports set the value with the signals blocked.
        connect(scale, &QSlider::valueChanged, this, [e](int v) { if (e) e->sliderScaleChanged(v); });
        // The wheel changes the value with the signals blocked, so valueChanged does not report it
        // and this second connection is needed.
        connect(scale, &MySlider::sliderAction, this, [e](int v) { if (e) e->sliderScaleChanged(v); });
        pan->addWidget(new QLabel(tr("Scale")), 2, 0);
        pan->addWidget(scale, 2, 1, 1, 3);
        pan->addWidget(label(QStringLiteral("labelScale")), 2, 4);
        for (int i = 0; i < 2; ++i) {
            const bool sub = i == 1;
            const QString s = sub ? QStringLiteral("_B") : QStringLiteral("_A");
            MySlider *span = new MySlider(Qt::Horizontal);
            span->setObjectName(QStringLiteral("sliderSpan") + s);
            // As with the scale, this comes before the connections because it moves the slider
            // from 0 to 5000. One wheel notch over this range is 363000 / 200 = 1815.
            span->setRange(5000, 368000);
            span->setPageStep(10000);  // a track click: 10 kHz
            m_sliders.insert(span->objectName(), span);
            connect(span, &QSlider::valueChanged, this, [e, sub](int v) { if (e) e->sliderSpanChanged(v, sub); });
            connect(span, &MySlider::sliderAction, this, [e, sub](int v) { if (e) e->sliderSpanChanged(v, sub); });
            QComboBox *spans = popup(QStringLiteral("popupSpan") + s,
                                     {tr("Span"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"),
                                      QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200"),
                                      QStringLiteral("368")});
            const int tag = sub ? 2 : 1;
            connect(spans, &QComboBox::activated, this, [this, e, spans, tag](int index) {
                // Item 0 is the title "Span" and is not a value. For the others the engine gets
                // the text, for example "50", so these items are not translated.
                if (e && index > 0)
                    e->popSpanChanged(tag, spans->itemText(index));
                // Back to the title, so the box stays a menu of presets; the span itself is shown
                // by the slider and its label, which refresh then updates without waiting for
                // displayChanged.
                spans->setCurrentIndex(0);
                refresh();
            });
            pan->addWidget(new QLabel(sub ? tr("Span B") : tr("Span A")), 3 + i, 0);
            pan->addWidget(span, 3 + i, 1, 1, 3);
            pan->addWidget(label(QStringLiteral("labelSpan") + s), 3 + i, 4);
            pan->addWidget(spans, 3 + i, 5);
        }
        // The panadapter windows.
        const char *names[] = {"buttonWinPan_A", "buttonWinPan_B", "buttonWinMiniPan_A", "buttonWinMiniPan_B"};
        const char *titles[] = {"Pan A", "Pan B", "Mini A", "Mini B"};
        for (int t = 1; t <= 4; ++t) {
            QPushButton *b = lampButton(QString::fromLatin1(names[t - 1]), tr(titles[t - 1]));
            b->setProperty("tag", t);
            connect(b, &QPushButton::clicked, this, [this, t] { panadapterButtonPushed(t); });
            pan->addWidget(b, 5, t - 1);
        }
    }

    QGridLayout *mem = addBox(QStringLiteral("Mem"), tr("Messages"), 5, 0);
    for (int n = 0; n <= 8; ++n) {
        auto *b = new QPushButton(n == 0 ? tr("STOP") : QStringLiteral("M%1").arg(n));
        b->setObjectName(QStringLiteral("buttonMemory%1").arg(n));
        b->setProperty("tag", n);
        connect(b, &QPushButton::clicked, this, [e, n] { if (e) e->buttonMemoryPushed(n); });
        // STOP is number 0 and sits to the right of the second row. The others run four to a row:
        // M6 gives 5 / 4 = 1 and 5 % 4 = 1, so row 1, column 1.
        mem->addWidget(b, n == 0 ? 1 : (n - 1) / 4, n == 0 ? 4 : (n - 1) % 4);
    }

    QGridLayout *macro = addBox(QStringLiteral("Macro"), tr("Macros"), 5, 1);
    for (int i = 0; i < 16; ++i) {
        // Button tags run from 41 to 56 and are a different set from the editor's field tags: 50
        // here is the button M10, whereas 50 in the editor is the CW mode macro.
        const int tag = 41 + i;
        auto *b = new QPushButton(QStringLiteral("M%1").arg(i + 1));
        b->setObjectName(QStringLiteral("buttonMacro%1").arg(tag));
        b->setProperty("tag", tag);
        connect(b, &QPushButton::clicked, this, [e, tag] { if (e) e->buttonMacroPushed(tag); });
        m_macroButtons << b;
        macro->addWidget(b, i / 8, i % 8);
    }
    auto *edit = new QPushButton(tr("Edit…"));
    edit->setObjectName(QStringLiteral("buttonEditMacros"));
    // open() shows the dialog and returns at once, so the engine's signals go on being handled
    // while macros are edited.
    connect(edit, &QPushButton::clicked, this, [this] { if (m_winMacroEditor) m_winMacroEditor->open(); });
    macro->addWidget(edit, 2, 0, 1, 2);
    auto *miniButton = new QPushButton(tr("Mini"));
    miniButton->setObjectName(QStringLiteral("buttonOpenMini"));
    connect(miniButton, &QPushButton::clicked, this, &WinK4_Full_Controller::menuTrxOpenMiniWin);
    macro->addWidget(miniButton, 2, 6, 1, 2);

    // Read-outs in monospaced digits.
    const QFont fixed = tvk::common::ui::fixedPitchFont();
    // value() gives a null pointer for an unknown name and the result is used unchecked, so a name
    // listed here must have been filed by label() further up.
    for (const char *n : {"labelCenter_A", "labelCenter_B", "labelOffset_A", "labelOffset_B", "labelBandWidth_A",
                          "labelBandWidth_B"})
        m_labels.value(QString::fromLatin1(n))->setFont(fixed);
    QFont small = fixed;
    small.setPointSize(11);
    for (const char *n : {"labelSpan_A", "labelSpan_B", "labelScale"})
        m_labels.value(QString::fromLatin1(n))->setFont(small);

    makeListPopover();
    makeSliderPopover();
    // Must come after the macro buttons are made, because the editor writes the stored titles onto
    // them.
    makeMacroEditor();
    makeMiniWindow();
    if (platform::UserDefaults::standard().boolForKey(QStringLiteral("K4_Win_Mini_open")))
        QTimer::singleShot(0, this, &WinK4_Full_Controller::menuTrxOpenMiniWin);
}

// Connects what comes from outside: the request to show the window and the engine's signals.
// displayChanged goes to scheduleRefresh and not to refresh, so a burst of changes costs one
// redraw.
void WinK4_Full_Controller::codeSetup()
{
    auto &nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, notif::ShowWinK4, [this](const QVariant &) { openMyWindow(); });
    if (m_engine) {
        connect(m_engine, &K4Engine::displayChanged, this, &WinK4_Full_Controller::scheduleRefresh);
        connect(m_engine, &K4Engine::closeRequested, this, &WinK4_Full_Controller::engineClosing);
        // A controller that drops its driver at once never delivers the request.
        connect(m_engine, &QObject::destroyed, this, &WinK4_Full_Controller::engineClosing);
    }
    // These sliders send whole numbers, so wheel steps too small to change the rounded value are
    // not sent to the engine.
    for (const char *n : {"sliderSpan_A", "sliderSpan_B", "sliderScale"})
        m_sliders.value(QString::fromLatin1(n))->isForInteger = true;
}

// Makes the one list pop-up shared by the long-click buttons. buttonLongClicked fills it and
// stores in the "tag" property which setting it stands for at the moment; the slot hands that tag
// back to the engine with the chosen index.
void WinK4_Full_Controller::makeListPopover()
{
    m_popOverPopUp = new QFrame(this, Qt::Popup);
    m_popOverPopUp->setObjectName(QStringLiteral("popOverPopUp"));
    m_popOverPopUp->setFrameShape(QFrame::StyledPanel);
    auto *l = new QVBoxLayout(m_popOverPopUp);
    m_popupPopover = new QComboBox(m_popOverPopUp);
    m_popupPopover->setObjectName(QStringLiteral("popupPopover"));
    l->addWidget(m_popupPopover);
    connect(m_popupPopover, &QComboBox::activated, this, [this](int index) {
        if (m_engine)
            m_engine->popupPopoverChanged(m_popupPopover->property("tag").toInt(), index);
        m_popOverPopUp->hide();
    });
}

// Makes the shared slider pop-up, with range, value and tag loaded by buttonLongClicked just
// before it is shown. One slot serves drags and wheel steps, and also keeps the number beside the
// slider up to date.
void WinK4_Full_Controller::makeSliderPopover()
{
    m_popOverSlider = new QFrame(this, Qt::Popup);
    m_popOverSlider->setObjectName(QStringLiteral("popOverSlider"));
    m_popOverSlider->setFrameShape(QFrame::StyledPanel);
    auto *l = new QHBoxLayout(m_popOverSlider);
    m_sliderPopover = new MySlider(Qt::Horizontal, m_popOverSlider);
    m_sliderPopover->setObjectName(QStringLiteral("sliderPopover"));
    m_sliderPopover->setMinimumWidth(220);
    m_sliderPopover->setTickPosition(QSlider::TicksBelow);
    m_labelPopupSlider = new QLabel(m_popOverSlider);
    m_labelPopupSlider->setObjectName(QStringLiteral("labelPopupSlider"));
    m_labelPopupSlider->setMinimumWidth(40);
    m_labelPopupSlider->setFont(tvk::common::ui::fixedPitchFont());
    l->addWidget(m_sliderPopover);
    l->addWidget(m_labelPopupSlider);
    const auto changed = [this](int v) {
        if (m_engine)
            m_engine->sliderPopoverChanged(m_sliderPopover->property("tag").toInt(), v);
        m_labelPopupSlider->setText(QString::number(v));
    };
    connect(m_sliderPopover, &QSlider::valueChanged, this, changed);
    connect(m_sliderPopover, &MySlider::sliderAction, this, changed);
}

// Builds the macro dialog. Field tags are 10 to 25 for titles, 30 to 45 for commands and 50 to 53
// for the mode macros; the engine's setMacroText uses the same numbers. The engine must exist
// here, since its macros are read without a check.
void WinK4_Full_Controller::makeMacroEditor()
{
    m_winMacroEditor = new QDialog(this);
    m_winMacroEditor->setObjectName(QStringLiteral("winMacroEditor"));
    m_winMacroEditor->setWindowTitle(tr("K4 macros"));
    tvk::common::applyWindowBackground(m_winMacroEditor);
    auto *g = new QGridLayout(m_winMacroEditor);
    g->addWidget(new QLabel(tr("Title")), 0, 1);
    g->addWidget(new QLabel(tr("Commands (with their \";\")")), 0, 2);
    const K4Macros &m = m_engine->macros();
    const auto field = [this](int tag, const QString &text) {
        auto *f = new QLineEdit(text);
        f->setObjectName(QStringLiteral("macroField%1").arg(tag));
        f->setProperty("tag", tag);
        // A text reaches the engine as soon as its field is left or Return is pressed; saveMacros
        // is called by the Save button.
        connect(f, &QLineEdit::editingFinished, this, [this, f, tag] {
            if (!m_engine)
                return;
            m_engine->setMacroText(tag, f->text());
            // A title also changes its button in the main window: tag 13 is index 3, the button
            // M4.
            if (tag >= 10 && tag <= 25)
                m_macroButtons.at(tag - 10)->setText(f->text());
        });
        return f;
    };
    for (int i = 0; i < 16; ++i) {
        g->addWidget(new QLabel(QStringLiteral("M%1").arg(i + 1)), i + 1, 0);
        g->addWidget(field(10 + i, m.title[size_t(i)]), i + 1, 1);
        g->addWidget(field(30 + i, m.command[size_t(i)]), i + 1, 2);
    }
    // The order follows the engine's modeCommand array, so the tags 50 to 53 stand for CW, Data,
    // SSB and FM / AM.
    const char *modeTitles[] = {"CW", "Data", "SSB", "FM / AM"};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(tr("Mode macro %1").arg(QString::fromLatin1(modeTitles[i]))), 17 + i, 1);
        g->addWidget(field(50 + i, m.modeCommand[size_t(i)]), 17 + i, 2);
    }
    auto *save = new QPushButton(tr("Save"));
    save->setObjectName(QStringLiteral("buttonMacrSave"));
    connect(save, &QPushButton::clicked, this, [this] {
        // Ends the edit of the field in use first.
        if (QWidget *f = m_winMacroEditor->focusWidget())
            f->clearFocus();
        // Hands over the text of the 36 fields (16 titles, 16 commands, 4 mode macros) before
        // saving. Another QLineEdit in this dialog would be picked up too and, without a "tag"
        // property, be passed on as tag 0.
        for (QLineEdit *f : m_winMacroEditor->findChildren<QLineEdit *>())
            if (m_engine)
                m_engine->setMacroText(f->property("tag").toInt(), f->text());
        if (m_engine)
            m_engine->saveMacros();
        m_winMacroEditor->accept();
    });
    g->addWidget(save, 21, 2, Qt::AlignRight);
    // An empty title leaves the default caption, such as "M4", on the button.
    for (int i = 0; i < 16; ++i)
        if (!m.title[size_t(i)].isEmpty())
            m_macroButtons.at(i)->setText(m.title[size_t(i)]);
}

// Makes the small window with the frequency of VFO A and three buttons. It is a separate top-level
// tool window without a parent, so it can stay visible by itself, and the destructor has to delete
// it.
void WinK4_Full_Controller::makeMiniWindow()
{
    m_winMini = new QWidget(nullptr, Qt::Tool);
    m_winMini->setObjectName(QStringLiteral("winMini"));
    m_winMini->setWindowTitle(tr("K4 mini"));
    // Showing the mini window does not take the keyboard focus from the program the operator is
    // working in.
    m_winMini->setAttribute(Qt::WA_ShowWithoutActivating);
    tvk::common::applyWindowBackground(m_winMini);
    auto *l = new QHBoxLayout(m_winMini);
    m_miniFrequency = new QLabel(m_winMini);
    m_miniFrequency->setObjectName(QStringLiteral("miniFrequency"));
    QFont f = tvk::common::ui::fixedPitchFont();
    f.setPointSize(16);
    f.setBold(true);
    m_miniFrequency->setFont(f);
    l->addWidget(m_miniFrequency);
    K4Engine *e = m_engine;
    for (const auto &[title, which] : {std::pair{"TX", K4Engine::Button::Tx}, std::pair{"RX", K4Engine::Button::Rx},
                                       std::pair{"SPLIT", K4Engine::Button::Split}}) {
        auto *b = new QPushButton(QString::fromLatin1(title), m_winMini);
        // A C++17 lambda cannot capture a structured binding, so the value is copied into an
        // ordinary variable first.
        const auto w = which;
        connect(b, &QPushButton::clicked, this, [e, w] { if (e) e->buttonPushed(w); });
        l->addWidget(b);
    }
}

// Places a pop-up frame beside the widget that opened it. The size is settled first because the
// position depends on it, and the anchor is converted to global coordinates because the frame is a
// window of its own. The fixed rectangle is used when the anchor has no screen.
void WinK4_Full_Controller::showAt(QFrame *frame, QWidget *anchor)
{
    frame->adjustSize();
    const QRect a(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QRect screen = anchor->screen() ? anchor->screen()->availableGeometry() : QRect(0, 0, 1920, 1080);
    frame->move(IcomPopover::placeBeside(a, frame->size(), IcomPopover::Edge::Above, screen));
    frame->show();
}

// The engine decides what a long click means. It describes the action for this button name:
// nothing, a command it carries out itself, a list or a slider. For the last two the shared pop-up
// is loaded with the description and shown at the button.
void WinK4_Full_Controller::buttonLongClicked(const QString &button)
{
    if (!m_engine)
        return;
    const K4LongClick l = m_engine->longClickFor(button);
    // A name without a lamp widget falls back to the whole window as the anchor.
    QWidget *anchor = m_lampWidgets.value(button, this);
    switch (l.kind) {
    case K4LongClick::Kind::None:
        return;
    case K4LongClick::Kind::Command:
        m_engine->buttonLongClicked(button);
        return;
    case K4LongClick::Kind::List: {
        const QSignalBlocker block(m_popupPopover);
        m_popupPopover->setProperty("tag", l.tag);
        m_popupPopover->clear();
        m_popupPopover->addItems(l.titles);
        // A preset outside the list selects nothing, so the box opens blank instead of showing a
        // wrong current setting.
        m_popupPopover->setCurrentIndex(l.preset >= 0 && l.preset < l.titles.size() ? l.preset : -1);
        m_popupPopover->adjustSize();
        m_popOverPopUp->setFixedWidth(m_popupPopover->sizeHint().width() + 16);
        showAt(m_popOverPopUp, anchor);
        return;
    }
    case K4LongClick::Kind::Slider: {
        // Loading a new range and value would emit valueChanged, and merely opening the pop-up
        // would then send a setting to the engine.
        const QSignalBlocker block(m_sliderPopover);
        m_sliderPopover->setProperty("tag", l.tag);
        m_sliderPopover->isForInteger = true;
        // The range must come before the value, because setValue limits to the range in force: a
        // preset of 100 under an old range of 0 to 60 would end as 60.
        m_sliderPopover->setRange(l.min, l.max);
        m_sliderPopover->setValue(l.preset);
        // Spreads the marks evenly: with 0 to 60 and 7 marks the interval is 60 / 6 = 10. The
        // inner max avoids a division by zero for a single mark, the outer one keeps the interval
        // at 1 or more.
        m_sliderPopover->setTickInterval(std::max(1, (l.max - l.min) / std::max(1, l.tickMarks() - 1)));
        m_sliderPopover->setProperty("tickMarks", l.tickMarks());
        // The preset counts as already sent, so a first small wheel step that still rounds to it
        // sends nothing.
        m_sliderPopover->lastSendValue = l.preset;
        m_labelPopupSlider->setText(QString::number(l.preset));
        showAt(m_popOverSlider, anchor);
        return;
    }
    }
}

// Called by the frequency fields when a digit step is clicked. A field other than that of VFO B
// counts as VFO A.
void WinK4_Full_Controller::addValueClicked(double step, ClickableTextField *field)
{
    if (m_engine)
        m_engine->addValueClicked(step, field == m_labelFrequency_B);
}

// Opens or closes one panadapter window. The tag must be 1 to 4, since it indexes the name list
// unchecked. The lamp turns yellow on the press, green once a window has opened, and grey through
// windowGone when it has closed.
void WinK4_Full_Controller::panadapterButtonPushed(int tag)
{
    if (!m_engine)
        return;
    const QString names[] = {"buttonWinPan_A", "buttonWinPan_B", "buttonWinMiniPan_A", "buttonWinMiniPan_B"};
    if (QWidget *b = m_lampWidgets.value(names[tag - 1]))
        icom::ui::setLamp(b, IcomLamp::Yellow);
    if (!m_panLampsWired) {
        // A window gone (by this button or its close box) puts its light out.
        m_panLampsWired = true;
        connect(&scope::ui::K4PanadapterWindows::forRadio(m_trxNumber), &scope::ui::K4PanadapterWindows::windowGone,
                this, [this](int stream) {
                    static const char *const lamps[] = {"buttonWinPan_A", "buttonWinPan_B", "buttonWinMiniPan_A",
                                                        "buttonWinMiniPan_B"};
                    // The signal may concern a window that is still, or again, open; its lamp is
                    // then left as it is.
                    if (stream < 1 || stream > 4 || scope::ui::isK4PanadapterOpen(stream, m_trxNumber))
                        return;
                    if (QWidget *b = m_lampWidgets.value(QString::fromLatin1(lamps[stream - 1])))
                        icom::ui::setLamp(b, IcomLamp::Grey);
                });
    }
    // Without a usable endpoint the panadapter side reports it. A window
    // being closed stays open for a moment: only a press that opened one
    // lights the button and asks at once.
    const bool wasOpen = scope::ui::isK4PanadapterOpen(tag, m_trxNumber);
    // The state is read before the call, since the call changes it. openK4Panadapter stands on the
    // left of && so that it also runs when the window was open; the other way round such a press
    // would not reach it.
    const bool opened = openK4Panadapter(*m_engine, tag) && !wasOpen;
    if (opened)
        if (QWidget *b = m_lampWidgets.value(names[tag - 1]))
            icom::ui::setLamp(b, IcomLamp::Green);
    // A large window that just opened asks at once; every press asks again a
    // second later, so the new window learns the frequencies, modes and passbands.
    const bool largeWindow = tag <= 2;
    if (opened && largeWindow)
        m_engine->pollK4();
    // The engine may go within that second, so the timer holds a QPointer. Passing this window as
    // the context drops the timer's call if the window goes first.
    QPointer<K4Engine> e = m_engine;
    QTimer::singleShot(1000, this, [e] {
        if (e && !e->isClosing())
            e->pollK4();
    });
}

void WinK4_Full_Controller::menuTrxOpenMiniWin()
{
    m_winMini->show();
    m_winMini->raise();
}

void WinK4_Full_Controller::openMyWindow()
{
    show();
    raise();
    activateWindow();
}

// Escape asks the whole program to stop transmitting, not just this radio, by way of a
// notification. Other keys get Qt's normal handling.
void WinK4_Full_Controller::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Closing only hides the window, as no delete-on-close is set, and the ShowWinK4 notification can
// bring it back. Deletion is left to the engine's destroyed signal, connected in installK4Window.
void WinK4_Full_Controller::closeEvent(QCloseEvent *event)
{
    // The window that keyed the radio does not leave it keyed when it goes.
    if (m_keyedHere && m_engine)
        m_engine->switchPtt(false);
    // Cleared so that a later close does not unkey a transmission started elsewhere.
    m_keyedHere = false;
    NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    QWidget::closeEvent(event);
}

void WinK4_Full_Controller::engineClosing()
{
    // The driver stopped: keep whether the mini panel was open, then close.
    if (m_closed)
        return;
    // Both closeRequested and destroyed lead here. A second pass would find the mini window
    // already hidden and store it as closed, so the flag lets just the first one through.
    m_closed = true;
    closeK4Panadapters(m_trxNumber);
    // Must be read before the hide below. layoutSetup uses the stored value at the next start to
    // reopen the mini window.
    platform::UserDefaults::standard().setBool(QStringLiteral("K4_Win_Mini_open"), m_winMini->isVisible());
    m_winMini->hide();
    for (IcomPopover *p : std::as_const(m_popovers))
        p->hide();
    close();
}

// Merges changes: the first call starts a zero timer, further calls before it fires return at
// once, so ten changes in one pass of the event loop lead to a single refresh.
void WinK4_Full_Controller::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a change reported while it runs is scheduled again and
        // not lost.
        m_refreshPending = false;
        refresh();
    });
}

// Copies the engine's display into the widgets by name. Display entries without a matching widget
// are skipped, and most widgets without an entry keep their state; the frequency read-outs and the
// enabled states use a default instead.
void WinK4_Full_Controller::refresh()
{
    if (!m_engine)
        return;
    const K4Display &d = m_engine->display();
    // A lamp the display does not mention is left alone, so a colour set locally, as
    // panadapterButtonPushed does, is overwritten only if the display has a lamp of that name.
    for (auto it = m_lampWidgets.cbegin(); it != m_lampWidgets.cend(); ++it)
        if (d.lamps.contains(it.key()))
            icom::ui::setLamp(it.value(), toLamp(d.lamps.value(it.key())));
    for (auto it = d.labels.cbegin(); it != d.labels.cend(); ++it) {
        if (QLabel *l = m_labels.value(it.key()))
            l->setText(it.value());
        if (QComboBox *c = m_popups.value(it.key())) {  // the audio mix reports its title
            const QSignalBlocker block(c);
            // findText gives -1 for a title not in the list, which leaves the box blank.
            c->setCurrentIndex(c->findText(it.value()));
        }
    }
    m_labelFrequency_A->setText(d.labels.value(QStringLiteral("labelFrequency_A")));
    m_labelFrequency_B->setText(d.labels.value(QStringLiteral("labelFrequency_B")));
    m_miniFrequency->setText(d.labels.value(QStringLiteral("labelFrequency_A")));
    for (auto it = d.colours.cbegin(); it != d.colours.cend(); ++it)
        if (QLabel *l = m_labels.value(it.key())) {
            QPalette p = l->palette();
            // The colour is worked out from the window's palette and not the label's, which may
            // still carry the colour of an earlier role.
            p.setColor(QPalette::WindowText, roleColour(it.value(), palette()));
            l->setPalette(p);
        }
    for (auto it = d.popups.cbegin(); it != d.popups.cend(); ++it)
        if (QComboBox *c = m_popups.value(it.key())) {
            const QSignalBlocker block(c);
            // An index outside the list becomes -1, so the box goes blank when the engine reports
            // a setting it has no item for.
            c->setCurrentIndex(it.value() >= 0 && it.value() < c->count() ? it.value() : -1);
        }
    // Item marks: yellow when chosen, green once the radio reports it.
    for (auto it = m_popups.cbegin(); it != m_popups.cend(); ++it)
        for (int i = 0; i < it.value()->count(); ++i) {
            // Items are counted from 0: "popupRxAnt_A#2" is the mark of ANT 2 for the main
            // receiver.
            const QString mark = it.key() + QStringLiteral("#%1").arg(i);
            if (d.lamps.contains(mark))
                it.value()->setItemIcon(i, d.lamp(mark) == K4Lamp::None ? QIcon()
                                                                        : icom::ui::lampIcon(toLamp(d.lamp(mark))));
        }
    for (auto it = d.levels.cbegin(); it != d.levels.cend(); ++it)
        if (QProgressBar *m = m_meters.value(it.key()))
            m->setValue(std::clamp(int(std::lround(it.value())), m->minimum(), m->maximum()));
    for (auto it = d.sliders.cbegin(); it != d.sliders.cend(); ++it)
        if (MySlider *s = m_sliders.value(it.key())) {
            // While the operator holds the handle, reports from the radio must not pull it away;
            // the slider follows them again at a refresh after it is released.
            if (s->isSliderDown())
                continue;
            const QSignalBlocker block(s);
            s->setValue(it.value());
        }
    for (const char *n : {"pushTune", "pushAtu"})
        if (QWidget *w = m_lampWidgets.value(QString::fromLatin1(n)))
            w->setEnabled(d.enabled.value(QString::fromLatin1(n), true));
    for (QWidget *w : std::as_const(m_dataButtons_A))
        w->setEnabled(d.enabled.value(QStringLiteral("dataButtons_A"), false));
    for (QWidget *w : std::as_const(m_dataButtons_B))
        w->setEnabled(d.enabled.value(QStringLiteral("dataButtons_B"), false));
}

// ------------------------------------------------------------ wiring

void installK4Window()
{
    // Installs the factory through which the program gets a K4 driver, so that each engine it
    // makes comes with its own window. Ownership of the engine passes to the caller.
    rigServices().makeFullK4Driver = [](int number, Scheduler &scheduler) -> std::unique_ptr<TrxDriver> {
        std::unique_ptr<TrxDriver> driver = makeK4Engine(number, scheduler);
        // Relies on makeK4Engine returning a K4Engine; a static_cast does not check this.
        auto *engine = static_cast<K4Engine *>(driver.get());
        auto *window = new WinK4_Full_Controller(*engine);
        // The window goes with its engine.
        QObject::connect(engine, &QObject::destroyed, window, &QObject::deleteLater);
        window->show();
        return driver;
    };
}

} // namespace tvk::rig::elecraft::ui
