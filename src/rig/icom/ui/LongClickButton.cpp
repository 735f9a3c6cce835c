/*
 * Splits a left-button hold into two gestures with a single-shot timer that starts on the press.
 * If the timer runs out first, m_fired is set and the long click goes out; if the release comes
 * first, the timer is stopped and a normal click is sent.
 */
#include "rig/icom/ui/LongClickButton.h"

#include <QMouseEvent>

namespace tvk::rig::icom::ui {

LongClickButton::LongClickButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kLongClickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_fired = true;
        emit longClicked();
    });
}

void LongClickButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return QPushButton::mousePressEvent(event);
    setDown(true);
    m_fired = false;
    m_timer.start();
    event->accept();
}

void LongClickButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A left release with no press taken above is left to the base class.
    if (event->button() != Qt::LeftButton || (!m_timer.isActive() && !m_fired && !isDown()))
        return QPushButton::mouseReleaseEvent(event);
    m_timer.stop();
    setDown(false);
    event->accept();
    // The release counts wherever the pointer is; a long click never also clicks.
    if (!m_fired)
        emit clicked(false);
    m_fired = false;
}

} // namespace tvk::rig::icom::ui
