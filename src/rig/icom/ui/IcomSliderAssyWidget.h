#pragma once
// The view of one level slider assembly: the function list (filled once, when
// the view is made), the slider and its value in per cent.
#include <QWidget>

class QComboBox;
class QLabel;
class QSlider;

namespace tvk::rig::icom {
class IcomSliderAssy;
}

namespace tvk::rig::icom::ui {

class IcomSliderAssyWidget : public QWidget {
    Q_OBJECT
public:
    IcomSliderAssyWidget(IcomSliderAssy &assy, QWidget *parent = nullptr);
    IcomSliderAssy &assy() const { return m_assy; }
    QComboBox *functionBox() const { return m_function; }
    QSlider *slider() const { return m_slider; }

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void showFunction(int index);
    void showPercent(int percent);

    IcomSliderAssy &m_assy;
    QComboBox *m_function;
    QSlider *m_slider;
    QLabel *m_value;
};

} // namespace tvk::rig::icom::ui
