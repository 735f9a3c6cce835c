#pragma once
// Pop-out panels: a box's content is lent to a Qt::Popup frame and goes back
// into its box when the frame closes. Only one is out at a time.
#include <QFrame>
#include <QList>
#include <QPointer>

class QGridLayout;
class QGroupBox;
class QPushButton;

namespace tvk::rig::icom::ui {

class IcomPopover : public QFrame {
    Q_OBJECT
public:
    // Where the frame opens beside its button.
    enum class Edge { Above, Right };

    // `box` keeps `content` while nothing is popped out.
    IcomPopover(QWidget *box, QWidget *content, QWidget *parent = nullptr, Edge edge = Edge::Above);
    ~IcomPopover() override;
    // Shows the content next to `anchor`; an open popover closes first.
    void popOut(QWidget *anchor);
    bool isOut() const { return isVisible(); }
    QWidget *content() const { return m_content; }
    QWidget *box() const { return m_box; }
    Edge edge() const { return m_edge; }
    static IcomPopover *openOne();
    // Where a frame of `size` goes beside `anchor` (global coordinates),
    // kept on `screen`: turned to the other side when it does not fit.
    static QPoint placeBeside(const QRect &anchor, const QSize &size, Edge edge, const QRect &screen);

signals:
    void poppedOut();
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void giveBack();
    QPointer<QWidget> m_box, m_content;
    Edge m_edge;
    static QPointer<IcomPopover> s_open;
};

// A section of a control window: the box "box<name>" with its content grid,
// the small pop-out button "buttonPop<name>" beside it and the popover
// "popover<name>". While the section is out only its own button of `group`
// is enabled; no other control changes.
struct PopoverSection {
    QWidget *holder = nullptr;  // box and button, for the window's layout
    QGroupBox *box = nullptr;
    QGridLayout *grid = nullptr;
    QPushButton *button = nullptr;
    IcomPopover *popover = nullptr;
};
PopoverSection makePopoverSection(QWidget *window, const QString &name, const QString &title,
                                  const QList<QPushButton *> *group, IcomPopover::Edge edge = IcomPopover::Edge::Above);

} // namespace tvk::rig::icom::ui
