/*
 * Builds the CW keyboard window and moves text between the operator, the CW engine and the logging
 * window. Keys reach keyPressEvent and button texts reach addCwText; both send through sendText
 * and share m_textToSend, the text waiting in type-ahead mode. Reports from the engine and the
 * radio come back through delegate methods and notifications and end in appendOutput or the
 * labels. The engine is looked up at each use and may be missing; setup runs again on settings
 * notifications to attach the window to the present one.
 */
#include "rig/keyer/ui/WinCW_Controller.h"

#include "common/ui/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "rig/keyer/ui/WinCWServices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace tvk::rig::keyer {

namespace {

// May return nullptr, so callers test the result. They do not store it, since another engine may
// be in place at the next call.
CW *winCwEngine()
{
    const auto &s = CwWindowServices::shared();
    return s.engine ? s.engine() : nullptr;
}

// The status lamp: green, yellow or red; nothing for other values.
QPixmap winCwLamp(int status)
{
    QColor colour;
    switch (status) {
    case CwKeyerReady:
        colour = QColor(0x2E, 0xC2, 0x40);
        break;
    case CwKeyerBusy:
        colour = QColor(0xF2, 0xC0, 0x1E);
        break;
    case CwKeyerNotAvailable:
        colour = QColor(0xE0, 0x3A, 0x30);
        break;
    // The null pixmap empties the label in newStatus, so an unknown status shows no lamp rather
    // than the previous one.
    default:
        return {};
    }
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(130));
    p.drawEllipse(1, 1, 12, 12);
    return pm;
}

} // namespace

// Created at the first call and handed out by reference, so a hook installed through it is seen by
// every later caller.
CwWindowServices &CwWindowServices::shared()
{
    static CwWindowServices s;
    return s;
}

WinCW_Controller::WinCW_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WinCW_Controller"));
    setWindowTitle(tr("CW Keyboard"));
    common::applyWindowBackground(this);
    // A plain QWidget takes no keyboard focus, and without it keyPressEvent would get no typing.
    // The buttons, check boxes and output are set to NoFocus so that a click on them leaves the
    // keyboard where it is.
    setFocusPolicy(Qt::StrongFocus);

    m_imageStatus = new QLabel(this);
    m_imageStatus->setFixedSize(16, 16);
    m_staticSpeed = new QLabel(this);
    m_staticWinkeyVersion = new QLabel(this);
    m_staticWinkeyVersion->hide();
    auto *top = new QHBoxLayout;
    top->addWidget(m_imageStatus);
    top->addWidget(m_staticSpeed);
    top->addStretch();
    top->addWidget(m_staticWinkeyVersion);

    m_textWkOut = new QTextEdit(this);
    m_textWkOut->setReadOnly(true);
    m_textWkOut->setFocusPolicy(Qt::NoFocus);
    m_textWkOut->setMinimumHeight(120);
    QPalette pal = m_textWkOut->palette();
    if (const QColor fill = common::namedColor(QStringLiteral("BoxFill")); fill.isValid())
        pal.setColor(QPalette::Base, fill);
    m_textWkOut->setPalette(pal);

    m_labelCwText = new QLabel(this);
    m_labelCwText->setMinimumHeight(20);
    m_labelCwText->setFrameShape(QFrame::StyledPanel);
    // The typed text never widens the window: the newest end stays in
    // sight and the older text runs off on the left.
    m_labelCwText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_labelCwText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_checkTypeAhead = new QCheckBox(tr("Type ahead (send word by word)"), this);
    m_checkPollFromTrx = new QCheckBox(tr("Show CW decoded by the radio"), this);
    for (QCheckBox *b : {m_checkTypeAhead, m_checkPollFromTrx})
        b->setFocusPolicy(Qt::NoFocus);
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_checkTypeAhead);
    checks->addWidget(m_checkPollFromTrx);
    checks->addStretch();

    m_textCallsign = new QLineEdit(this);
    m_textName = new QLineEdit(this);
    m_textRst = new QLineEdit(this);
    m_textCallsign->setPlaceholderText(tr("Call"));
    m_textName->setPlaceholderText(tr("Name"));
    m_textRst->setPlaceholderText(tr("RST"));
    auto *station = new QGridLayout;
    // Takes a function, not a string, so the text is read at the click: what the field holds then,
    // or the own call as last answered.
    const auto addStationButton = [this, station](int column, const QString &title, std::function<QString()> text) {
        auto *b = new QPushButton(title, this);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, text] { addCwText(text()); });
        station->addWidget(b, 1, column);
    };
    station->addWidget(m_textCallsign, 0, 0);
    station->addWidget(m_textName, 0, 1);
    station->addWidget(m_textRst, 0, 2);
    addStationButton(0, tr("His Call"), [this] { return m_textCallsign->text(); });
    addStationButton(1, tr("His Name"), [this] { return m_textName->text(); });
    addStationButton(2, tr("His RST"), [this] { return m_textRst->text(); });
    addStationButton(3, tr("My Call"), [this] { return m_myCallsign; });
    // editingFinished comes on Return and when the field loses focus, which a click on the
    // window's free area causes through mousePressEvent.
    for (QLineEdit *f : {m_textCallsign, m_textName, m_textRst})
        connect(f, &QLineEdit::editingFinished, this, [this, f] { editEnded(f); });

    auto *memories = new QHBoxLayout;
    for (int n = 1; n <= 5; ++n) {
        auto *b = new QPushButton(QStringLiteral("F%1").arg(n), this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setProperty("tag", n);
        connect(b, &QPushButton::clicked, this, [this, n] { buttonFkeyPushed(n); });
        m_memoryButtons[n - 1] = b;
        memories->addWidget(b);
    }
    auto *abort = new QPushButton(tr("Abort"), this);
    abort->setFocusPolicy(Qt::NoFocus);
    connect(abort, &QPushButton::clicked, this,
            [] { platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions); });
    auto *clear = new QPushButton(tr("Clear"), this);
    clear->setFocusPolicy(Qt::NoFocus);
    connect(clear, &QPushButton::clicked, this, &WinCW_Controller::clearFields);
    memories->addSpacing(12);
    memories->addWidget(abort);
    memories->addWidget(clear);

    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(m_textWkOut, 1);
    v->addWidget(m_labelCwText);
    v->addLayout(checks);
    v->addLayout(station);
    v->addLayout(memories);
    resize(520, 360);

    setup();
    setFocus();
    auto &d = platform::UserDefaults::standard();
    // Set before the toggled signals are connected, so loading a stored choice does not write it
    // back.
    m_checkTypeAhead->setChecked(d.boolForKey(QStringLiteral("WinCwTypeAhead")));
    m_checkPollFromTrx->setChecked(d.boolForKey(QStringLiteral("WinCwPollFromTrx")));
    connect(m_checkTypeAhead, &QCheckBox::toggled, this,
            [](bool on) { platform::UserDefaults::standard().setBool(QStringLiteral("WinCwTypeAhead"), on); });
    connect(m_checkPollFromTrx, &QCheckBox::toggled, this,
            [](bool on) { platform::UserDefaults::standard().setBool(QStringLiteral("WinCwPollFromTrx"), on); });

    auto &c = platform::NotificationCenter::defaultCenter();
    c.addObserver(this, notif::CwFromTrx, [this](const QVariant &v) {
        if (m_checkPollFromTrx->isChecked())
            characterRcvd(v.toString());
    });
    c.addObserver(this, notif::CwHasChanged, [this](const QVariant &) { setup(); });
    c.addObserver(this, notif::Cw2HasChanged, [this](const QVariant &) { loadButtons(); });
    c.addObserver(this, notif::MinorPrefsHaveChanged, [this](const QVariant &) { setup(); });
}

WinCW_Controller::~WinCW_Controller()
{
    // Another object may have become the delegate meanwhile and must stay attached. If it is still
    // this window, the engine must not keep a pointer to it.
    if (CW *cw = winCwEngine(); cw && cw->delegate() == this)
        cw->setDelegate(nullptr);
}

void WinCW_Controller::setup()
{
    const qint64 path = platform::UserDefaults::standard().integerForKey(QStringLiteral("CwInterfaceIdx"));
    m_imageStatus->setVisible(path == 1 || path == 2);
    if (CW *cw = winCwEngine()) {
        cw->setDelegate(this);
        if (cw->currentSpeed() < 1)
            m_staticSpeed->setText(tr("CW interface not available"));
        else
            m_staticSpeed->setText(tr("CW speed: %1 wpm").arg(cw->currentSpeed()));
        if (cw->winkeyVersion() >= 1)
            newVersion(cw->winkeyVersion());
    }
    loadButtons();
    const auto &s = CwWindowServices::shared();
    // Gives the My Call button a text until the first answer comes; a call already known stays
    // while it is asked for again.
    if (m_myCallsign.isEmpty())
        m_myCallsign = QStringLiteral("NOCALL");
    if (!s.askMyCallsign)
        return;
    // The newest ask wins: answers may come in another order.
    const quint64 ask = ++m_myCallAsk;
    // If asks 1 and 2 are under way and 2 is answered first, the late answer to 1 no longer
    // matches m_myCallAsk and is ignored.
    s.askMyCallsign(this, [this, ask](const QString &call) {
        if (ask == m_myCallAsk)
            m_myCallsign = call.isEmpty() ? QStringLiteral("NOCALL") : call;
    });
}

void WinCW_Controller::loadButtons()
{
    CW *cw = winCwEngine();
    const bool rtty = cw && cw->rttyModeIsActive();
    auto &d = platform::UserDefaults::standard();
    for (int n = 1; n <= 5; ++n) {
        // The keys run from 1120 to 1124 for CW and from 1160 to 1164 for RTTY. A key without a
        // stored value leaves the button's text as it is, at first F1 to F5.
        const QString key = rtty ? QStringLiteral("RttyMemoryButton_%1").arg(1159 + n)
                                 : QStringLiteral("CwMemoryButton_%1").arg(1119 + n);
        if (d.objectForKey(key).isValid())
            m_memoryButtons[n - 1]->setText(d.stringForKey(key));
    }
}

void WinCW_Controller::sendText(const QString &text)
{
    if (CW *cw = winCwEngine())
        cw->sendTextToInterface(text.toUtf8());
}

void WinCW_Controller::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // As the window's Abort.
        platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
        return;
    }
    const QString e = event->text();
    if (e.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const ushort c = e.at(0).unicode();
    CW *cw = winCwEngine();
    // Text typed before the bracket has to go out ahead of it, so the waiting text is sent first,
    // with no space added. This bracket does not appear in the typed line.
    if (e == u"]") {
        if (cw) {
            if (m_textToSend && !m_textToSend->isEmpty())
                sendText(*m_textToSend);
            if (m_textToSend)
                m_textToSend->clear();
            sendText(e);
        }
        return;
    }
    if (c >= 32)
        m_labelCwText->setText(m_labelCwText->text() + e);
    if (e == u"[") {
        // Keyed at once, and only once: not queued behind the typed text.
        if (cw)
            sendText(e);
        return;
    }
    // Without type-ahead each printable character goes straight out in capitals. With no engine it
    // appears in the typed line but is not kept for sending.
    if (!m_checkTypeAhead->isChecked()) {
        if (c >= 32 && cw)
            sendText(e.toUpper());
        return;
    }
    // A space, Return or code 3 ends a word: after c and q the buffer holds CQ, and "CQ " goes
    // out. With no engine the space is stored instead, and words gather until a word end finds an
    // engine. While the optional has no value, a space falls through and starts the buffer.
    if ((c == 3 || c == 13 || c == 32) && m_textToSend) {
        if (cw) {
            sendText(*m_textToSend + QLatin1Char(' '));
            m_textToSend = QString();
        } else {
            m_textToSend->append(QLatin1Char(' '));
        }
        return;
    }
    if (c >= 32)
        m_textToSend = m_textToSend.value_or(QString()) + e.toUpper();
}

void WinCW_Controller::addCwText(const QString &text)
{
    CW *cw = winCwEngine();
    if (m_checkTypeAhead->isChecked()) {
        if (cw) {
            // The waiting text goes first, with a space, so it does not run into the button's
            // text: UR waiting and 599 from the button go out as "UR " and then 599.
            if (m_textToSend && !m_textToSend->isEmpty())
                sendText(*m_textToSend + QLatin1Char(' '));
            sendText(text.toUpper());
        }
        m_textToSend = QString();
    } else if (cw) {
        sendText(text.toUpper());
    }
}

void WinCW_Controller::buttonFkeyPushed(int memory)
{
    CW *cw = winCwEngine();
    if (!cw)
        return;
    // Uses the same test as loadButtons, but at the click. Text waiting in the type-ahead buffer
    // is neither sent nor dropped.
    if (cw->rttyModeIsActive())
        cw->sendRttyMemory(memory);
    else
        cw->sendMemory(memory);
}

void WinCW_Controller::clearFields()
{
    m_textWkOut->clear();
    m_textCallsign->clear();
    m_textName->clear();
    m_textRst->clear();
    m_labelCwText->clear();
    // Comes after the fields are emptied, so an edit that ends by this move hands on empty text.
    // What the engine already has is not recalled.
    setFocus();
    m_textToSend = QString();
}

void WinCW_Controller::mousePressEvent(QMouseEvent *event)
{
    // Takes the focus from an input field, so the field's edit ends and typing goes to the keyer
    // again.
    setFocus();
    QWidget::mousePressEvent(event);
}

void WinCW_Controller::closeEvent(QCloseEvent *event)
{
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    QWidget::closeEvent(event);
}

void WinCW_Controller::newStatus(int status)
{
    m_shownStatus = status;
    m_imageStatus->setPixmap(winCwLamp(status));
}

void WinCW_Controller::newSpeed(int wpm) { m_staticSpeed->setText(tr("CW speed: %1 wpm").arg(wpm)); }

void WinCW_Controller::newVersion(int version)
{
    m_staticWinkeyVersion->setText(tr("Winkey version: %1").arg(version));
    m_staticWinkeyVersion->show();
}

void WinCW_Controller::characterSent(const QString &text)
{
    // Queued, so a call from another thread changes the output only in the window's own thread.
    // The text is captured by copy, and a call still waiting when the window is destroyed is
    // dropped.
    QMetaObject::invokeMethod(this, [this, text] { appendOutput(text, false); }, Qt::QueuedConnection);
}

void WinCW_Controller::characterRcvd(const QString &text)
{
    QMetaObject::invokeMethod(this, [this, text] { appendOutput(text, true); }, Qt::QueuedConnection);
}

void WinCW_Controller::appendOutput(const QString &text, bool received)
{
    // A separate cursor leaves the user's selection alone. The format is given with each insert,
    // as text would otherwise take the colour of what stands before it.
    QTextCursor cursor(m_textWkOut->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(received ? QBrush(QColor(0x0A, 0x60, 0xFF)) : palette().brush(QPalette::Text));
    cursor.insertText(text, format);
    m_textWkOut->verticalScrollBar()->setValue(m_textWkOut->verticalScrollBar()->maximum());
}

void WinCW_Controller::editEnded(QLineEdit *field)
{
    const auto &s = CwWindowServices::shared();
    if (field == m_textCallsign || field == m_textName) {
        // At least one argument is empty: leaving the name field passes no call, and leaving the
        // call field no name. The report is not handed on.
        if (s.setLogWithQso)
            s.setLogWithQso(field == m_textCallsign ? field->text() : QString(),
                            field == m_textName ? field->text() : QString());
        bringToFrontAfter(100);
    } else if (field == m_textRst) {
        bringToFrontAfter(30);
    }
}

void WinCW_Controller::bringToFrontAfter(int ms)
{
    // With this window as context, the timer does nothing once the window is destroyed.
    QTimer::singleShot(ms, this, [this] {
        raise();
        activateWindow();
    });
}

} // namespace tvk::rig::keyer
