#pragma once
// The window controls a sound card keeps in step: a combo box as its list
// and a slider (0 … 1000) as its volume.
#include "audio/engine/AFSoundcard.h"

#include <QComboBox>
#include <QMetaObject>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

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

// A window's controls handed to its cards; the adapters live here, so keep
// this object longer than the cards.
class CardControls {
public:
    // Null controls are left out; the sliders are the volume elements 0, 1, 2.
    void manage(AFSoundcard *card, QComboBox *device, QComboBox *format, QComboBox *rate, QComboBox *source,
                const std::array<QSlider *, 3> &sliders);

private:
    AFPopUp *popUp(QComboBox *box);
    std::vector<std::unique_ptr<AFPopUp>> m_popUps;
    std::vector<std::unique_ptr<AFSlider>> m_sliders;
};

} // namespace tvk::audio
