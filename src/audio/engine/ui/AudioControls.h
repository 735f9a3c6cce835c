#pragma once
// The window controls a sound card keeps in step: a combo box as its list
// and a slider (0 … 1000) as its volume.
#include "audio/engine/AFSoundcard.h"

#include <QMetaObject>
#include <QPointer>

class QComboBox;
class QSlider;

namespace tvk::audio {

class ComboPopUp : public AFPopUp {
public:
    explicit ComboPopUp(QComboBox *box);
    ~ComboPopUp() override;
    void setItems(const AFMenu &items) override;
    AFMenu items() const override;
    bool selectItemWithTitle(const QString &title) override;
    void selectItemAtIndex(int index) override;
    int indexOfSelectedItem() const override;
    void setAction(std::function<void()> action) override;
    QComboBox *box() const { return m_box; }

private:
    QPointer<QComboBox> m_box;
    std::function<void()> m_action;
    QMetaObject::Connection m_connection;
    bool m_setting = false;  // our own changes are not the user's choice
};

class SliderVolume : public AFSlider {
public:
    explicit SliderVolume(QSlider *slider);
    ~SliderVolume() override;
    void setValue(float value) override;
    float value() const override;
    void setEnabled(bool on) override;
    void setAction(std::function<void()> action) override;

private:
    QPointer<QSlider> m_slider;
    std::function<void()> m_action;
    QMetaObject::Connection m_connection;
    bool m_setting = false;
};

} // namespace tvk::audio
