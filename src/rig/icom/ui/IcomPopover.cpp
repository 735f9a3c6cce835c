/*
 * Moves a box's content widget into a popup frame and back again. popOut() closes another open
 * popover, takes the content in, places the frame and announces it; hiding the frame by whatever
 * means runs hideEvent(), which returns the content. s_open is shared by all popovers and names
 * the one that is out. makePopoverSection() builds box, button and popover together and ties the
 * buttons of a group to these signals.
 */
#include "rig/icom/ui/IcomPopover.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tvk::rig::icom::ui {

QPointer<IcomPopover> IcomPopover::s_open;

IcomPopover::IcomPopover(QWidget *box, QWidget *content, QWidget *parent, Edge edge)
    : QFrame(parent, Qt::Popup), m_box(box), m_content(content), m_edge(edge)
{
    setFrameShape(QFrame::StyledPanel);
    // The lent content keeps the window's background.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // popOut() adds the content through layout(), so the frame needs one from the beginning.
    new QVBoxLayout(this);
}

IcomPopover::~IcomPopover()
{
    // While out, the content is a child of this frame and would be deleted with it, so it has to
    // return to its box first.
    giveBack();
    if (s_open == this)
        s_open = nullptr;
}

IcomPopover *IcomPopover::openOne() { return s_open.data(); }

// Example for Right: on a screen 1920 wide, a button from 1800 to 1823 puts a frame of width 200
// at 1824. It would end at 2024, so it turns to the left, at 1800 - 200 = 1600. The + 1 terms are
// there because right() and bottom() of a QRect name the last pixel inside it.
QPoint IcomPopover::placeBeside(const QRect &anchor, const QSize &size, Edge edge, const QRect &screen)
{
    QPoint at;
    if (edge == Edge::Right) {
        at = QPoint(anchor.right() + 1, anchor.top());
        if (screen.isValid() && at.x() + size.width() > screen.right() + 1)
            at.setX(anchor.left() - size.width());
    } else {
        at = QPoint(anchor.left(), anchor.top() - size.height());
        if (screen.isValid() && at.y() < screen.top())
            at.setY(anchor.bottom() + 1);
    }
    if (screen.isValid()) {
        // qMax keeps the upper bound from falling below the lower one when the frame is larger
        // than the screen; it then sits at the left or top edge.
        at.setX(qBound(screen.left(), at.x(), qMax(screen.left(), screen.right() + 1 - size.width())));
        at.setY(qBound(screen.top(), at.y(), qMax(screen.top(), screen.bottom() + 1 - size.height())));
    }
    return at;
}

void IcomPopover::popOut(QWidget *anchor)
{
    if (!m_content || !m_box)
        return;
    // hide() runs the other popover's hideEvent() at once: its content goes back, s_open is
    // cleared and its group's buttons are enabled. This has to be over before s_open is set and
    // poppedOut() locks the buttons for this one.
    if (s_open && s_open != this)
        s_open->hide();
    // Adding to the layout makes this frame the content's parent. Changing the parent hides a
    // widget, hence the show() that follows; adjustSize() then gives the size used for placing.
    layout()->addWidget(m_content);
    m_content->show();
    adjustSize();
    if (anchor) {
        const QRect global(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        const QScreen *screen = anchor->screen();
        move(placeBeside(global, size(), m_edge, screen ? screen->availableGeometry() : QRect()));
    }
    s_open = this;
    show();
    emit poppedOut();
}

void IcomPopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // The content is back in its box before closed() goes out, so receivers find the section
    // complete.
    giveBack();
    if (s_open == this)
        s_open = nullptr;
    emit closed();
}

void IcomPopover::giveBack()
{
    // Does nothing when the content is already home, as when the destructor runs after a normal
    // close, or when either widget is gone.
    if (!m_content || !m_box || m_content->parentWidget() == m_box)
        return;
    if (m_box->layout())
        m_box->layout()->addWidget(m_content);
    else
        m_content->setParent(m_box);
    m_content->show();
}

// The holder has no parent yet, so the caller must place it in a layout. The new button is not
// added to `group` either; the caller does that.
PopoverSection makePopoverSection(QWidget *window, const QString &name, const QString &title,
                                  const QList<QPushButton *> *group, IcomPopover::Edge edge)
{
    PopoverSection s;
    s.holder = new QWidget;
    auto *line = new QHBoxLayout(s.holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    s.box = new QGroupBox(title);
    s.box->setObjectName(QStringLiteral("box") + name);
    auto *boxLayout = new QVBoxLayout(s.box);
    boxLayout->setContentsMargins(4, 4, 4, 4);
    auto *content = new QWidget;
    s.grid = new QGridLayout(content);
    s.grid->setContentsMargins(0, 0, 0, 0);
    s.grid->setSpacing(3);
    boxLayout->addWidget(content);
    QPushButton *out = s.button = new QPushButton(QStringLiteral("⇱"));
    out->setObjectName(QStringLiteral("buttonPop") + name);
    out->setToolTip(QObject::tr("Pop out"));
    out->setFixedWidth(24);
    line->addWidget(s.box, 1);
    line->addWidget(out, 0, Qt::AlignTop);
    IcomPopover *popover = s.popover = new IcomPopover(s.box, content, window, edge);
    popover->setObjectName(QStringLiteral("popover") + name);
    QObject::connect(out, &QPushButton::clicked, popover, [popover, out] { popover->popOut(out); });
    // The group is read through its pointer at each signal, so buttons added later take part too.
    // The list must therefore outlive these connections.
    QObject::connect(popover, &IcomPopover::poppedOut, window, [group, out] {
        for (QPushButton *b : *group)
            b->setEnabled(b == out);
    });
    QObject::connect(popover, &IcomPopover::closed, window, [group] {
        for (QPushButton *b : *group)
            b->setEnabled(true);
    });
    return s;
}

} // namespace tvk::rig::icom::ui
