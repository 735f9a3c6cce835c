/*
 * Adapts Qt combo boxes and sliders to the pop-up and slider interfaces a sound card works with.
 * The card fills and moves the controls through these adapters, and a user's choice comes back
 * through the action set with setAction. While an adapter changes its own control, m_setting holds
 * that action back. The widgets are watched through QPointer, so an adapter outliving its widget
 * answers with empty values.
 */
#include "audio/engine/ui/AudioControls.h"

#include <QComboBox>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace tvk::audio {

ComboPopUp::ComboPopUp(QComboBox *box) : m_box(box)
{
    m_connection = QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box, [this](int) {
        if (!m_setting && m_action)
            m_action();
    });
}

ComboPopUp::~ComboPopUp()
{
    // The box is the connection's context and may outlive the adapter; without this the lambda
    // would run on a destroyed object.
    QObject::disconnect(m_connection);
}

void ComboPopUp::setItems(const AFMenu &items)
{
    if (!m_box)
        return;
    m_setting = true;
    m_box->clear();
    // Qt selects the first item added to an empty box, so a new list shows index 0 until another
    // entry is selected.
    for (const AFMenuItem &i : items)
        m_box->addItem(i.title, QVariant::fromValue<qint64>(i.tag));
    m_setting = false;
}

AFMenu ComboPopUp::items() const
{
    AFMenu menu;
    for (int i = 0; m_box && i < m_box->count(); ++i)
        menu.append({m_box->itemText(i), m_box->itemData(i).toLongLong()});
    return menu;
}

bool ComboPopUp::selectItemWithTitle(const QString &title)
{
    const int i = m_box ? m_box->findText(title, Qt::MatchExactly) : -1;
    if (i < 0)
        return false;
    selectItemAtIndex(i);
    return true;
}

void ComboPopUp::selectItemAtIndex(int index)
{
    if (!m_box)
        return;
    m_setting = true;
    m_box->setCurrentIndex(index);
    m_setting = false;
}

int ComboPopUp::indexOfSelectedItem() const { return m_box ? m_box->currentIndex() : -1; }

void ComboPopUp::setAction(std::function<void()> action) { m_action = std::move(action); }

SliderVolume::SliderVolume(QSlider *slider) : m_slider(slider)
{
    slider->setRange(0, 1000);
    // valueChanged also fires for setValue calls from code, so m_setting is what keeps the card's
    // own updates from coming back as user moves.
    m_connection = QObject::connect(slider, &QSlider::valueChanged, slider, [this](int) {
        if (!m_setting && m_action)
            m_action();
    });
}

SliderVolume::~SliderVolume() { QObject::disconnect(m_connection); }

void SliderVolume::setValue(float value)
{
    if (!m_slider)
        return;
    m_setting = true;
    // Out-of-range volumes are clamped first: 0.5 becomes 500, 1.7 becomes 1000.
    m_slider->setValue(int(std::lround(std::clamp(value, 0.0f, 1.0f) * 1000)));
    m_setting = false;
}

float SliderVolume::value() const { return m_slider ? float(m_slider->value()) / 1000.0f : 0.0f; }

void SliderVolume::setEnabled(bool on)
{
    if (m_slider)
        m_slider->setEnabled(on);
}

void SliderVolume::setAction(std::function<void()> action) { m_action = std::move(action); }

AFPopUp *CardControls::popUp(QComboBox *box)
{
    if (!box)
        return nullptr;
    m_popUps.push_back(std::make_unique<ComboPopUp>(box));
    return m_popUps.back().get();
}

void CardControls::manage(AFSoundcard *card, QComboBox *device, QComboBox *format, QComboBox *rate, QComboBox *source,
                          const std::array<QSlider *, 3> &sliders)
{
    if (!card)
        return;
    if (device)
        card->setManagedDeviceMenu(popUp(device));
    if (format)
        card->setManagedFormatMenu(popUp(format));
    if (rate)
        card->setManagedSamplingRateMenu(popUp(rate));
    if (source)
        card->setManagedSourceMenu(popUp(source));
    for (int i = 0; i < 3; ++i) {
        if (!sliders[size_t(i)])
            continue;
        // The card gets a raw pointer; the adapter is on the heap, so its address holds when the
        // vector grows.
        m_sliders.push_back(std::make_unique<SliderVolume>(sliders[size_t(i)]));
        card->setManagedVolumeSlider(m_sliders.back().get(), i);
    }
}

} // namespace tvk::audio
