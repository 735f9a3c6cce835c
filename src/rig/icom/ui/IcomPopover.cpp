#include "rig/icom/ui/IcomPopover.h"

#include <QLayout>
#include <QVBoxLayout>

namespace tvk::rig::icom::ui {

QPointer<IcomPopover> IcomPopover::s_open;

IcomPopover::IcomPopover(QWidget *box, QWidget *content, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_box(box), m_content(content)
{
    setFrameShape(QFrame::StyledPanel);
    new QVBoxLayout(this);
}

IcomPopover::~IcomPopover()
{
    giveBack();
    if (s_open == this)
        s_open = nullptr;
}

IcomPopover *IcomPopover::openOne() { return s_open.data(); }

void IcomPopover::popOut(QWidget *anchor)
{
    if (!m_content || !m_box)
        return;
    if (s_open && s_open != this)
        s_open->hide();
    layout()->addWidget(m_content);
    m_content->show();
    adjustSize();
    if (anchor)
        move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    s_open = this;
    show();
    emit poppedOut();
}

void IcomPopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    giveBack();
    if (s_open == this)
        s_open = nullptr;
    emit closed();
}

void IcomPopover::giveBack()
{
    if (!m_content || !m_box || m_content->parentWidget() == m_box)
        return;
    if (m_box->layout())
        m_box->layout()->addWidget(m_content);
    else
        m_content->setParent(m_box);
    m_content->show();
}

} // namespace tvk::rig::icom::ui
