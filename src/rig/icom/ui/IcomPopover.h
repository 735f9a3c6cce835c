#pragma once
// Pop-out panels: a box's content is lent to a Qt::Popup frame and goes back
// into its box when the frame closes. Only one is out at a time.
#include <QFrame>
#include <QPointer>

namespace tvk::rig::icom::ui {

class IcomPopover : public QFrame {
    Q_OBJECT
public:
    // `box` keeps `content` while nothing is popped out.
    IcomPopover(QWidget *box, QWidget *content, QWidget *parent = nullptr);
    ~IcomPopover() override;
    // Shows the content next to `anchor`; an open popover of the same window closes first.
    void popOut(QWidget *anchor);
    bool isOut() const { return isVisible(); }
    QWidget *content() const { return m_content; }
    QWidget *box() const { return m_box; }
    static IcomPopover *openOne();

signals:
    void poppedOut();
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void giveBack();
    QPointer<QWidget> m_box, m_content;
    static QPointer<IcomPopover> s_open;
};

} // namespace tvk::rig::icom::ui
