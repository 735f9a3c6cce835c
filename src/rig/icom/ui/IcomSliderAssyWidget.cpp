/*
 * Ties one IcomSliderAssy to a function list, a slider and a per cent label. User moves reach the
 * assembly through the slider's valueChanged, and its percentChanged comes back through
 * showPercent(), which keeps the slider quiet. While entry 0 is chosen, slider and label are
 * hidden and the wheel is left to QWidget.
 */
#include "rig/icom/ui/IcomSliderAssyWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QWheelEvent>

#include "rig/icom/IcomSliderAssy.h"

namespace tvk::rig::icom::ui {

IcomSliderAssyWidget::IcomSliderAssyWidget(IcomSliderAssy &assy, QWidget *parent)
    : QWidget(parent), m_assy(assy), m_function(new QComboBox(this)), m_slider(new QSlider(Qt::Horizontal, this)),
      m_value(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_function);
    row->addWidget(m_slider, 1);
    row->addWidget(m_value);
    m_slider->setRange(0, 100);
    m_value->setMinimumWidth(40);
    for (const IcomSliderFunction &f : sliderFunctions(assy.table()))
        m_function->addItem(QString::fromLatin1(f.title));
    // The first state is set before the connections below, so opening the view does not call
    // chooseFunction() or sliderMoved().
    m_function->setCurrentIndex(assy.function());
    showFunction(assy.function());
    showPercent(assy.percent());
    connect(m_function, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_assy.chooseFunction(i);
        showFunction(i);
    });
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        m_value->setText(QStringLiteral("%1%").arg(v));
        m_assy.sliderMoved(v);
    });
    connect(&assy, &IcomSliderAssy::percentChanged, this, &IcomSliderAssyWidget::showPercent);
}

void IcomSliderAssyWidget::showFunction(int index)
{
    m_slider->setVisible(index > 0);
    m_value->setVisible(index > 0);
}

void IcomSliderAssyWidget::showPercent(int percent)
{
    // Without the block, a reported value would go back to the assembly through sliderMoved(). The
    // label is therefore set here by hand.
    const QSignalBlocker block(m_slider);
    m_slider->setValue(percent);
    m_value->setText(QStringLiteral("%1%").arg(percent));
}

void IcomSliderAssyWidget::wheelEvent(QWheelEvent *event)
{
    if (m_assy.function() == 0)
        return QWidget::wheelEvent(event);
    // One wheel notch (120) gives 2 per cent. A finer turn of 30 gives 0.5, cut to 0, and then
    // moves by 1.
    const int step = int(event->angleDelta().y() / 120.0 * 0.5 * 4);
    m_slider->setValue(qBound(0, m_slider->value() + (step ? step : (event->angleDelta().y() > 0 ? 1 : -1)), 100));
    event->accept();
}

} // namespace tvk::rig::icom::ui
