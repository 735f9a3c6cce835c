#include "rig/keyer/ui/WinMicroKeyer_CW.h"

#include "common/ui/NamedColors.h"
#include "platform/UserDefaults.h"
#include "rig/keyer/MicroHam.h"
#include "rig/keyer/MicroHamSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvk::rig::keyer {

WinMicroKeyer_CW::WinMicroKeyer_CW(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WinMicroKeyer_CW"));
    setWindowModality(Qt::WindowModal);
    common::applyWindowBackground(this);
    auto *layout = new QVBoxLayout(this);
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    layout->addWidget(m_labelTitle);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    for (int n = 1; n <= 9; ++n) {
        auto *text = new QLineEdit(this);
        text->setObjectName(QStringLiteral("text%1").arg(n));
        auto *stepper = new QSpinBox(this);
        stepper->setObjectName(QStringLiteral("stepper%1").arg(n));
        stepper->setRange(0, 255);
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("label%1").arg(n));
        auto *pop = new QComboBox(this);
        pop->setObjectName(QStringLiteral("pop%1").arg(n));
        pop->addItem(tr("No jump"));
        for (int j = 1; j <= 9; ++j)
            pop->addItem(tr("Jump to %1").arg(j));
        auto *save = new QPushButton(tr("Save"), this);
        save->setObjectName(QStringLiteral("buttonSave%1").arg(n));
        grid->addWidget(new QLabel(QString::number(n), this), n, 0);
        grid->addWidget(text, n, 1);
        grid->addWidget(stepper, n, 2);
        grid->addWidget(label, n, 3);
        grid->addWidget(pop, n, 4);
        grid->addWidget(save, n, 5);
        m_text << text;
        m_stepper << stepper;
        m_label << label;
        m_pop << pop;
        connect(stepper, &QSpinBox::valueChanged, this, [this, n] { stepperChanged(n); });
        connect(save, &QPushButton::clicked, this, [this, n] { buttonSavePushed(n); });
    }
    auto *finished = new QPushButton(tr("Finished"), this);
    finished->setObjectName(QStringLiteral("buttonFinished"));
    connect(finished, &QPushButton::clicked, this, &WinMicroKeyer_CW::buttonFinishedPushed);
    layout->addWidget(finished, 0, Qt::AlignRight);
}

QStringList WinMicroKeyer_CW::keysFor(int n) const
{
    const QString i = QString::number(n);
    if (mk_Cw)
        return {"MKII_CW_Msg" + i, "MKII_CW_Delay" + i, "MKII_JumpIdx" + i};
    if (mk_Fsk)
        return {"MKII_FSK_Msg" + i, "MKII_FSK_Delay" + i, "MKII_JumpFskIdx" + i};
    if (dk_Fsk)
        return {"DKII_FSK_Msg" + i, "DKII_FSK_Delay" + i, "DKII_FSK_JumpIdx" + i};
    if (dk_Cw)
        return {"DKII_CW_Msg" + i, "DKII_CW_Delay" + i, "DKII_CW_JumpIdx" + i};
    return {};
}

void WinMicroKeyer_CW::windowDidLoad()
{
    if (keysFor(1).isEmpty())
        return;
    m_labelTitle->setText(mk_Cw || dk_Cw ? tr("Edit CW messages") : tr("Edit FSK messages"));
    auto &d = platform::UserDefaults::standard();
    for (int n = 1; n <= 9; ++n) {
        const QStringList keys = keysFor(n);
        if (d.objectForKey(keys[0]).isValid())
            m_text[n - 1]->setText(d.stringForKey(keys[0]));
        m_stepper[n - 1]->setValue(int(d.integerForKey(keys[1])));
        const int jump = int(d.integerForKey(keys[2]));
        if (jump >= 0 && jump < m_pop[n - 1]->count())
            m_pop[n - 1]->setCurrentIndex(jump);
        stepperChanged(n);
    }
    setFocus();
}

void WinMicroKeyer_CW::stepperChanged(int n)
{
    m_label[n - 1]->setText(tr("Delay: %1 s").arg(m_stepper[n - 1]->value()));
}

void WinMicroKeyer_CW::buttonSavePushed(int n)
{
    const QByteArray record =
        mhsettings::messageRecord(m_pop[n - 1]->currentIndex(), m_stepper[n - 1]->value(), m_text[n - 1]->text());
    if (MicroHam *router = microHamProvider()(false))
        router->sendCommand(quint8(startCommand + n - 1), record);
    const QStringList keys = keysFor(n);
    if (keys.isEmpty())
        return;
    auto &d = platform::UserDefaults::standard();
    d.setString(keys[0], m_text[n - 1]->text());
    d.setInteger(keys[1], m_stepper[n - 1]->value());
    d.setInteger(keys[2], m_pop[n - 1]->currentIndex());
}

} // namespace tvk::rig::keyer
