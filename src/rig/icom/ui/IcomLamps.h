#pragma once
// The four lamps of the panels (grey off, green on, yellow waiting for the
// radio, red transmitting or split) and a painted level meter.
#include <QIcon>
#include <QWidget>

namespace tvk::rig::icom::ui {

enum class IcomLamp { Grey, Green, Yellow, Red };
QIcon lampIcon(IcomLamp lamp);
// The lamp a button shows, kept as its "lamp" property as well.
void setLamp(QWidget *button, IcomLamp lamp);
IcomLamp lampOf(const QWidget *button);

class IcomLevelMeter : public QWidget {
    Q_OBJECT
public:
    explicit IcomLevelMeter(QWidget *parent = nullptr);
    void setLevel(int level);  // 0..255
    int level() const { return m_level; }
    QSize sizeHint() const override { return {160, 14}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_level = 0;
};

} // namespace tvk::rig::icom::ui
