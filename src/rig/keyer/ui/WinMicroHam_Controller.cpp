/*
 * Shows what a microHAM router reports and turns button presses into router commands. The
 * constructor builds the lamps, makes a router if there is none and registers as its control
 * delegate; after that the delegate callbacks repaint lamps, title and log. Button actions fetch
 * the router anew through the provider and do nothing when there is none, so no router pointer is
 * kept between calls. Closing hands the router back, while destruction also drops the observers
 * and the two settings windows, which are made on the first Config press and then reused.
 */
#include "common/ui/FixedPitchFont.h"
#include "rig/keyer/ui/WinMicroHam_Controller.h"

#include "common/ui/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "rig/keyer/ui/WinDigiKeyer_Controller.h"
#include "rig/keyer/ui/WinMicroKeyer_Controller.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tvk::rig::keyer {

namespace {

// Keeps the colour name in a property beside the style sheet so that lampColor() can read it back.
// A name outside the four gets an empty background value.
void setMicroHamLamp(QLabel *lamp, const char *color)
{
    static const QHash<QString, QString> fills = {{"green", "#2ecc40"}, {"yellow", "#ffdc00"},
                                                  {"red", "#e0322f"},   {"grey", "#9a9a9a"}};
    lamp->setProperty("lampColor", QLatin1String(color));
    lamp->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 7px; }")
                            .arg(fills.value(QLatin1String(color))));
}

QLabel *newMicroHamLamp(QWidget *parent, const QString &name)
{
    auto *lamp = new QLabel(parent);
    lamp->setObjectName(name);
    lamp->setFixedSize(14, 14);
    setMicroHamLamp(lamp, "grey");
    return lamp;
}

MicroHam *microHamRouter(bool create = false) { return microHamProvider()(create); }

} // namespace

WinMicroHam_Controller::WinMicroHam_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WinMicroHam_Controller"));
    common::applyWindowBackground(this);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_imageOnline = newMicroHamLamp(this, QStringLiteral("imageOnline"));
    top->addWidget(m_imageOnline);
    top->addWidget(new QLabel(tr("Online"), this));
    top->addStretch();
    m_buttonConfig = new QPushButton(tr("Config…"), this);
    m_buttonConfig->setObjectName(QStringLiteral("buttonConfig"));
    connect(m_buttonConfig, &QPushButton::clicked, this, &WinMicroHam_Controller::buttonConfigPushed);
    top->addWidget(m_buttonConfig);
    layout->addLayout(top);

    auto *grid = new QGridLayout;
    const QStringList states = {tr("Line upstream"), tr("Mic upstream"), tr("Downstream"),
                                tr("Audio C→A"),     tr("Audio A→C"),    tr("Front mic")};
    // Row i pairs state lamp i with flag lamp i. The lists are filled in this order because
    // microHamNewState() and microHamFlags() address the lamps by index.
    for (int i = 0; i < 6; ++i) {
        m_state << newMicroHamLamp(this, QStringLiteral("imageState_%1").arg(i + 1));
        grid->addWidget(m_state.last(), i, 0);
        grid->addWidget(new QLabel(states[i], this), i, 1);
        m_flag << newMicroHamLamp(this, QStringLiteral("imageFlag_%1").arg(i + 1));
        grid->addWidget(m_flag.last(), i, 2);
        grid->addWidget(new QLabel(tr("Flag %1").arg(i + 1), this), i, 3);
    }
    layout->addLayout(grid);

    auto *modes = new QHBoxLayout;
    const QStringList modeNames = {tr("CW"), tr("Voice"), tr("FSK"), tr("Digital")};
    for (int tag = 1; tag <= 4; ++tag) {
        m_modeLamps << newMicroHamLamp(this, QStringLiteral("imageMode_%1").arg(tag));
        modes->addWidget(m_modeLamps.last());
        auto *b = new QPushButton(modeNames[tag - 1], this);
        b->setObjectName(QStringLiteral("buttonMode_%1").arg(tag));
        connect(b, &QPushButton::clicked, this, [this, tag] { setKeyerMode(tag); });
        modes->addWidget(b);
    }
    layout->addLayout(modes);

    auto *messages = new QHBoxLayout;
    for (int tag = 1; tag <= 9; ++tag) {
        auto *b = new QPushButton(QString::number(tag), this);
        b->setObjectName(QStringLiteral("buttonPlay_%1").arg(tag));
        b->setToolTip(tr("Play message %1 stored in the device").arg(tag));
        connect(b, &QPushButton::clicked, this, [this, tag] { buttonPlayMessagePushed(tag); });
        messages->addWidget(b);
    }
    auto *abort = new QPushButton(tr("Abort"), this);
    abort->setObjectName(QStringLiteral("buttonAbort"));
    connect(abort, &QPushButton::clicked, this, &WinMicroHam_Controller::buttonAbortPushed);
    messages->addWidget(abort);
    layout->addLayout(messages);

    m_textInfo = new QPlainTextEdit(this);
    m_textInfo->setObjectName(QStringLiteral("textInfo"));
    m_textInfo->setReadOnly(true);
    m_textInfo->setFont(tvk::common::ui::fixedPitchFont());
    layout->addWidget(m_textInfo);
    resize(460, 420);

    // The window keeps a router alive while it is open; it makes one when there is none.
    if (MicroHam *router = microHamRouter(true)) {
        router->setControlDelegate(this);
        router->setInUseForCtrlWindow(true);
    }
    readData();
    auto &c = platform::NotificationCenter::defaultCenter();
    c.addObserver(this, notif::MicroHamIsLivingNow, [this](const QVariant &) { microHamHasConnected(); });
    c.addObserver(this, notif::AbortAllTransmissions, [this](const QVariant &) { cancelTX(); });
}

WinMicroHam_Controller::~WinMicroHam_Controller()
{
    // The observers capture this, so a notification after destruction would run on a dead object.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Another delegate may have been set since; only this window's own registration is cleared.
    if (MicroHam *router = microHamRouter(); router && router->controlDelegate() == this)
        router->setControlDelegate(nullptr);
    // They go with this window, but closed first: an open digiKEYER window
    // keeps its values only when it closes.
    for (QWidget *w : {static_cast<QWidget *>(m_winMKII.data()), static_cast<QWidget *>(m_winDKII.data())})
        if (w && w->isVisible())
            w->close();
    // Both were made without a parent, so Qt's parent ownership does not delete them. The QPointer
    // gives null for a window that was never opened, and deleting null does nothing.
    delete m_winMKII.data();
    delete m_winDKII.data();
}

WinMicroKeyer_Controller *WinMicroHam_Controller::winMKII() const { return m_winMKII.data(); }
WinDigiKeyer_Controller *WinMicroHam_Controller::winDKII() const { return m_winDKII.data(); }

// Undoes the registration made in the constructor or in microHamHasConnected(). The in-use mark is
// dropped even when another delegate has taken over.
void WinMicroHam_Controller::releaseRouter()
{
    if (MicroHam *router = microHamRouter()) {
        router->setInUseForCtrlWindow(false);
        if (router->controlDelegate() == this)
            router->setControlDelegate(nullptr);
    }
}

void WinMicroHam_Controller::closeEvent(QCloseEvent *event)
{
    // The router is released before WindowClosed goes out, so observers of that notification find
    // it already given back.
    releaseRouter();
    QWidget::closeEvent(event);
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
}

QString WinMicroHam_Controller::lampColor(const QLabel *lamp)
{
    return lamp ? lamp->property("lampColor").toString() : QString();
}

// Config starts disabled and is enabled only for a connected router of product type 18, 22 or 23,
// the types buttonConfigPushed() has a window for. Without a router the lamps and the title stay
// as they are.
void WinMicroHam_Controller::readData()
{
    m_buttonConfig->setEnabled(false);
    MicroHam *router = microHamRouter();
    if (!router)
        return;
    setWindowTitle(router->deviceType());
    if (router->isConnected()) {
        setMicroHamLamp(m_imageOnline, "green");
        const int p = router->productType();
        m_buttonConfig->setEnabled(p == 18 || p == 22 || p == 23);
    } else {
        setMicroHamLamp(m_imageOnline, "red");
    }
    setMode(router->keyerMode());
}

// Lights at most one mode lamp: mode 2 turns the third green and the others grey. A mode outside 0
// to 3 leaves all four grey and does not touch the Online lamp. A valid mode counts as an answer
// from the router, so it also ends the yellow that setKeyerMode() shows.
void WinMicroHam_Controller::setMode(int mode)
{
    for (QLabel *lamp : m_modeLamps)
        setMicroHamLamp(lamp, "grey");
    if (mode >= 0 && mode <= 3) {
        setMicroHamLamp(m_modeLamps[mode], "green");
        setMicroHamLamp(m_imageOnline, "green");
    }
}

// Takes the button's tag, not the mode: tag 1 sends mode 0 and tag 4 sends mode 3. The mode lamps
// change only when a reported mode reaches setMode().
void WinMicroHam_Controller::setKeyerMode(int tag)
{
    MicroHam *router = microHamRouter();
    if (!router || tag < 1 || tag > 4)
        return;
    router->forceKeyerMode(quint8(tag - 1));
    // Green again when the router reports the mode.
    setMicroHamLamp(m_imageOnline, "yellow");
}

void WinMicroHam_Controller::buttonConfigPushed()
{
    MicroHam *router = microHamRouter();
    if (!router)
        return;
    // Types 18 and 23 share one window, which is refitted on each press because the product type
    // may differ from the one it was last shown for. Type 22 has its own window.
    switch (router->productType()) {
    case 18:
    case 23:
        if (!m_winMKII)
            m_winMKII = new WinMicroKeyer_Controller();
        if (router->productType() == 23)
            m_winMKII->makeChangesForMKIII();
        else
            m_winMKII->makeChangesForMKII();
        m_winMKII->show();
        m_winMKII->raise();
        break;
    case 22:
        if (!m_winDKII)
            m_winDKII = new WinDigiKeyer_Controller();
        m_winDKII->show();
        m_winDKII->raise();
        break;
    default:
        break;
    }
}

// Messages are counted from 0 in the command, so button 1 sends the parameter byte 0 and button 9
// sends 8.
void WinMicroHam_Controller::buttonPlayMessagePushed(int tag)
{
    if (MicroHam *router = microHamRouter())
        router->sendCommand(0x0D, QByteArray(1, char(quint8(tag - 1))));
}

void WinMicroHam_Controller::cancelTX()
{
    if (MicroHam *router = microHamRouter())
        router->sendCommand(0x0E);
}

void WinMicroHam_Controller::microHamHasConnected()
{
    microHamNewStatus(tr("Device became available"));
    // A router made by another user after this window opened.
    if (MicroHam *router = microHamRouter()) {
        router->setControlDelegate(this);
        router->setInUseForCtrlWindow(true);
    }
    readData();
}

void WinMicroHam_Controller::microHamIsConnected(bool connected)
{
    setMicroHamLamp(m_imageOnline, connected ? "green" : "red");
    microHamNewStatus(connected ? tr("Device has connected") : tr("Device has disconnected"));
}

void WinMicroHam_Controller::microHamModeChanged(int mode) { setMode(mode); }

// Defers the append to the event loop, so the caller does not wait for the text widget. Lines
// appear in the order in which they were queued.
void WinMicroHam_Controller::microHamNewStatus(const QString &line)
{
    QPointer<WinMicroHam_Controller> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, line] {
            if (!self)
                return;
            // insertPlainText() writes at the cursor, which the user may have moved by clicking in
            // the log, so it goes to the end first.
            self->m_textInfo->moveCursor(QTextCursor::End);
            self->m_textInfo->insertPlainText(line + QLatin1Char('\n'));
            self->m_textInfo->verticalScrollBar()->setValue(self->m_textInfo->verticalScrollBar()->maximum());
        },
        Qt::QueuedConnection);
}

// The array follows the order of the row titles in the constructor; changing one without the other
// would light the wrong lamp. A supply of 13.84 puts "Supply: 13.8 Volt" after the device type in
// the title.
void WinMicroHam_Controller::microHamNewState(double volts, bool lineUpstream, bool micUpstream, bool downstream,
                                              bool audioCToA, bool audioAToC, bool frontMicSelected)
{
    const bool on[] = {lineUpstream, micUpstream, downstream, audioCToA, audioAToC, frontMicSelected};
    for (int i = 0; i < 6; ++i)
        setMicroHamLamp(m_state[i], on[i] ? "green" : "grey");
    const QString device = microHamRouter() ? microHamRouter()->deviceType() : QString();
    setWindowTitle(device + QStringLiteral("   Supply: %1 Volt").arg(volts, 0, 'f', 1));
}

void WinMicroHam_Controller::microHamFlags(bool b1, bool b2, bool b3, bool b4, bool b5, bool b6)
{
    // The first flag is active low.
    setMicroHamLamp(m_flag[0], b1 ? "grey" : "green");
    const bool rest[] = {b2, b3, b4, b5, b6};
    for (int i = 0; i < 5; ++i)
        setMicroHamLamp(m_flag[i + 1], rest[i] ? "green" : "grey");
}

} // namespace tvk::rig::keyer
