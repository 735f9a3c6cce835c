/*
 * Edits nine stored messages as nine rows of text, delay and follow-up. The flag set by the opener
 * picks the preference keys, so it must be set before windowDidLoad() fills the rows; without a
 * flag they keep their initial state. Each Save button handles its own row: it sends the record
 * through the function handed over and then stores the row under the chosen keys. Finishing the
 * dialog writes nothing by itself.
 */
#include "rig/keyer/ui/WinMicroKeyer_CW.h"

#include "common/ui/NamedColors.h"
#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvk::rig::keyer {

namespace {

// The router keeps this many characters of a message.
constexpr int kMicroKeyerMessageLength = 50;

QString microKeyerDelayText(int seconds) { return QObject::tr("Delay: %1 s").arg(seconds); }

} // namespace

WinMicroKeyer_CW::WinMicroKeyer_CW(SendCommand sendCommand, QWidget *parent)
    : QDialog(parent), m_sendCommand(std::move(sendCommand))
{
    setObjectName(QStringLiteral("WinMicroKeyer_CW"));
    common::applyWindowBackground(this);
    m_labelTitle = new QLabel(this);
    QFont f = m_labelTitle->font();
    f.setBold(true);
    m_labelTitle->setFont(f);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Message"), this), 0, 1);
    grid->addWidget(new QLabel(tr("Delay"), this), 0, 2, 1, 2);
    grid->addWidget(new QLabel(tr("Then"), this), 0, 4);
    for (int n = 1; n <= 9; ++n) {
        auto *number = new QLabel(QStringLiteral("%1").arg(n), this);
        auto *t = new QLineEdit(this);
        t->setMinimumWidth(360);
        auto *s = new QSpinBox(this);
        s->setRange(0, 99);
        auto *l = new QLabel(microKeyerDelayText(0), this);
        auto *p = new QComboBox(this);
        // Item 0 stops; item k jumps to message k.
        p->addItem(tr("Stop"));
        for (int m = 1; m <= 9; ++m)
            p->addItem(tr("Message %1").arg(m));
        auto *save = new QPushButton(tr("Save"), this);
        connect(s, &QSpinBox::valueChanged, this, [this, n] { stepperChanged(n); });
        connect(save, &QPushButton::clicked, this, [this, n] { buttonSavePushed(n); });
        grid->addWidget(number, n, 0);
        grid->addWidget(t, n, 1);
        grid->addWidget(s, n, 2);
        grid->addWidget(l, n, 3);
        grid->addWidget(p, n, 4);
        grid->addWidget(save, n, 5);
        m_texts[n - 1] = t;
        m_steppers[n - 1] = s;
        m_labels[n - 1] = l;
        m_pops[n - 1] = p;
    }
    auto *finished = new QPushButton(tr("Finished"), this);
    connect(finished, &QPushButton::clicked, this, &QDialog::accept);
    auto *v = new QVBoxLayout(this);
    v->addWidget(m_labelTitle);
    v->addLayout(grid);
    v->addWidget(finished, 0, Qt::AlignRight);
}

// The flags are tested in this order and the first one set wins. %1 becomes the message number, so
// message 3 of the microKEYER FSK set has its text under MKII_FSK_Msg3. The jump keys are not
// spelled alike across the sets, and stored values are found only under these exact names.
bool WinMicroKeyer_CW::keys(Keys &k) const
{
    if (mk_Cw)
        k = {tr("Edit CW messages"), "MKII_CW_Msg%1", "MKII_CW_Delay%1", "MKII_JumpIdx%1"};
    else if (mk_Fsk)
        k = {tr("Edit FSK messages"), "MKII_FSK_Msg%1", "MKII_FSK_Delay%1", "MKII_JumpFskIdx%1"};
    else if (dk_Fsk)
        k = {tr("Edit FSK messages"), "DKII_FSK_Msg%1", "DKII_FSK_Delay%1", "DKII_FSK_JumpIdx%1"};
    else if (dk_Cw)
        k = {tr("Edit CW messages"), "DKII_CW_Msg%1", "DKII_CW_Delay%1", "DKII_CW_JumpIdx%1"};
    else
        return false;
    return true;
}

// windowDidLoad() marks the dialog loaded, so when the opener has already called it, showing does
// not fill the rows again.
void WinMicroKeyer_CW::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        windowDidLoad();
    QDialog::showEvent(event);
}

void WinMicroKeyer_CW::windowDidLoad()
{
    m_loaded = true;
    setFocus();
    Keys k;
    if (!keys(k))
        return;
    m_labelTitle->setText(k.title);
    setWindowTitle(k.title);
    const auto &d = platform::UserDefaults::standard();
    for (int n = 1; n <= 9; ++n) {
        const QString text = d.stringForKey(k.text.arg(n));
        // A null text leaves the field alone; an empty one clears it.
        if (!text.isNull())
            m_texts[n - 1]->setText(text);
        m_steppers[n - 1]->setValue(int(d.integerForKey(k.delay.arg(n))));
        const int jump = int(d.integerForKey(k.jump.arg(n)));
        if (jump >= 0 && jump < m_pops[n - 1]->count())
            m_pops[n - 1]->setCurrentIndex(jump);
        // Needed because setValue() emits nothing when the value stays the same.
        stepperChanged(n);
    }
}

void WinMicroKeyer_CW::stepperChanged(int message)
{
    if (message >= 1 && message <= 9)
        m_labels[message - 1]->setText(microKeyerDelayText(m_steppers[message - 1]->value()));
}

// The popup index is shifted down by one: message 3 gives byte 2, and Stop, index 0, gives -1,
// stored as 255. A text below 50 characters is closed with 0x1F; one of 50 or more is cut at 50
// and goes without it. Jump 0, delay 5 and "cq" give 255, 5, C, Q, 0x1F.
QByteArray WinMicroKeyer_CW::messageRecord(int jumpIndex, int delaySeconds, const QString &text)
{
    QByteArray record;
    record.append(char(quint8(jumpIndex - 1)));
    record.append(char(quint8(delaySeconds)));
    const QString upper = text.toUpper();
    record.append(upper.left(kMicroKeyerMessageLength).toUtf8());
    if (upper.size() < kMicroKeyerMessageLength)
        record.append(char(0x1F));
    return record;
}

void WinMicroKeyer_CW::buttonSavePushed(int message)
{
    if (message < 1 || message > 9)
        return;
    const int i = message - 1;
    // CW messages use commands 16 to 24 and FSK messages 32 to 40.
    if (m_sendCommand)
        m_sendCommand(quint8(startCommand + i),
                      messageRecord(m_pops[i]->currentIndex(), m_steppers[i]->value(), m_texts[i]->text()));
    Keys k;
    if (!keys(k))
        return;
    auto &d = platform::UserDefaults::standard();
    // The settings keep the text as typed; upper case and the cut exist only in the record.
    d.setString(k.text.arg(message), m_texts[i]->text());
    d.setInteger(k.delay.arg(message), m_steppers[i]->value());
    d.setInteger(k.jump.arg(message), m_pops[i]->currentIndex());
}

} // namespace tvk::rig::keyer
