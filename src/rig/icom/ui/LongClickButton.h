#pragma once
// A push button with a second gesture: held for 0.4 s it reports a long
// click (while still held) and then sends no normal click on release.
#include <QPushButton>
#include <QTimer>

namespace tvk::rig::icom::ui {

class LongClickButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kLongClickMs = 400;
    explicit LongClickButton(const QString &text, QWidget *parent = nullptr);

signals:
    void longClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QTimer m_timer;
    bool m_fired = false;
};

} // namespace tvk::rig::icom::ui
