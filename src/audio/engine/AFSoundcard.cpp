/*
 * Ties one selected device to a stream, a delegate and optional window controls. Backend events
 * are moved to the main thread and reach handleEvent, which compares the news with the remembered
 * list, default device or device state and then updates selection, controls and delegate. A change
 * of device ends in updatePropertyOfDevice, which stops the stream and replaces the remembered
 * state. Starting and stopping are left to the derived card. Callbacks that may outlive the card
 * hold a weak reference to m_self and do nothing once it is gone.
 */
#include "audio/engine/AFSoundcard.h"

#include "platform/Queues.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <thread>

namespace tvk::audio {

namespace {

// On the main thread the call runs directly, since waiting there for the main thread would never
// end; the same goes for a program without an application object. The result is stored in a
// variable first, so the function must return a value that can be default-constructed.
template <class F>
auto onMainSync(F &&f) -> decltype(f())
{
    if (platform::isMainThread() || !QCoreApplication::instance())
        return f();
    decltype(f()) result{};
    platform::runOnMainSync([&] { result = f(); });
    return result;
}

} // namespace

AFSoundcard::AFSoundcard(std::shared_ptr<AFList> list, bool isInput) : m_deviceList(std::move(list))
{
    m_defaultDeviceSelector = isInput ? kAFPropertyDefaultInputDevice : kAFPropertyDefaultOutputDevice;
    // A handle that holds only the card's address and does not own the card. Callbacks keep weak
    // references to it, and resetting it turns them all off.
    m_self = std::make_shared<AFSoundcard *>(this);
    if (backend())
        m_defaultDeviceID = backend()->defaultDevice(isInput);
}

AFSoundcard::~AFSoundcard()
{
    // The listener is removed first so that no new events are queued; resetting m_self then
    // disables those already waiting.
    if (m_listenerHandle >= 0 && backend())
        backend()->removeListener(m_listenerHandle);
    m_self.reset();
    // The controls belong to the window and can outlive the card, while their actions capture its
    // address, so the actions are emptied.
    for (AFPopUp *p : {m_managedDevicePopUp, m_managedFormatPopUp, m_managedSamplingRatePopUp, m_managedSourcePopUp})
        if (p)
            p->setAction({});
    for (VolumeControl &v : m_volumeControl)
        if (v.slider)
            v.slider->setAction({});
}

void AFSoundcard::installListeners()
{
    if (!backend())
        return;
    std::weak_ptr<AFSoundcard *> weak = m_self;
    // Events can arrive on another thread, and the weak reference is locked only when the event is
    // delivered, so a card destroyed in between is simply skipped.
    m_listenerHandle = backend()->addListener([weak](const AudioEvent &event) {
        auto deliver = [weak, event] {
            if (std::shared_ptr<AFSoundcard *> self = weak.lock())
                (*self)->handleEvent(event);
        };
        if (platform::isMainThread())
            deliver();
        else
            platform::runOnMain(deliver);
    });
    // The card follows the system's default device until the user picks one from the device menu.
    m_useDefaultDevice = true;
    selectDevice(m_deviceList->defaultDevice());
}

void AFSoundcard::handleEvent(const AudioEvent &event)
{
    switch (event.kind) {
    case AudioEventKind::DeviceList:
        if (event.isInput == isInput())
            deviceListChanged();
        break;
    case AudioEventKind::DefaultDevice:
        // The event is not checked for its direction here. defaultDeviceChanged asks for this
        // card's own default and stops if the id is the same.
        defaultDeviceChanged(m_defaultDeviceSelector);
        break;
    case AudioEventKind::DeviceChanged:
        if (event.isInput == isInput() && m_selectedDevice && event.deviceId == m_selectedDevice->deviceID())
            selectedDevicePropertiesChanged();
        break;
    }
}

void AFSoundcard::setDelegate(std::shared_ptr<AFSoundcardDelegate> delegate)
{
    m_delegate = std::move(delegate);
}

bool AFSoundcard::startAfterPause(double seconds)
{
    // Blocks the calling thread for the whole pause.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return start();
}

void AFSoundcard::stopWithPause(double seconds)
{
    stop();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::shared_ptr<AFDevice> AFSoundcard::selectedDevice() const
{
    // The copy is made under the lock, so a caller on any thread holds a device object that stays
    // alive when the selection changes.
    std::lock_guard g(m_selectionLock);
    return m_selectedDevice;
}

std::shared_ptr<AFDevice> AFSoundcard::selectDevice(const std::shared_ptr<AFDevice> &device)
{
    // Compares objects, not ids: a new object for the same device is selected again, which stops
    // the stream. A null device is passed on and clears the selection.
    if (device && device == selectedDevice())
        return device;
    return updatePropertyOfDevice(device);
}

std::shared_ptr<AFDevice> AFSoundcard::updatePropertyOfDevice(const std::shared_ptr<AFDevice> &device)
{
    return onMainSync([&]() -> std::shared_ptr<AFDevice> {
        // The stream is stopped before the switch and not started again here; the delegate can do
        // that when it hears of the new device.
        if (isRunning())
            stop();
        {
            // The lock covers only the assignment, because the calls below read the selection
            // through selectedDevice, which takes it again.
            std::lock_guard g(m_selectionLock);
            m_selectedDevice = device;
        }
        if (device) {
            m_selectedPhysicalFormat = device->physicalFormat();
            m_selectedStreamFormat = device->streamFormat();
            // Stores the new device's source and volumes as the base for later comparisons, so
            // differences from the previous device are not reported as changes.
            rememberDeviceState();
            updateManagedControls();
            if (m_delegate)
                m_delegate->soundcardDeviceChangedTo(this, device);
        } else {
            // The delegate is not told of a cleared selection here. Callers that clear it because
            // the device has gone report the removal themselves.
            m_selectedPhysicalFormat = m_selectedStreamFormat = AFStreamDescription{};
        }
        return device;
    });
}

void AFSoundcard::rememberDeviceState()
{
    const std::shared_ptr<AFDevice> d = selectedDevice();
    const std::optional<AudioDeviceInfo> info = d ? d->info() : std::nullopt;
    m_lastSource = info ? info->activePort : QString();
    m_lastVolumes = info ? info->channelVolumes : QList<float>();
}

static bool popupHasTitle(const AFPopUp *popup, const QString &title)
{
    // The items are copied once so that begin and end belong to the same list.
    const AFMenu items = popup->items();
    return std::any_of(items.begin(), items.end(), [&](const AFMenuItem &i) { return i.title == title; });
}

std::shared_ptr<AFDevice> AFSoundcard::selectDeviceWithDevice(const std::shared_ptr<AFDevice> &device)
{
    // The device in use asked for again (a list change that kept it, its
    // object new): a running stream goes on.
    const auto keepOrSelect = [this](const std::shared_ptr<AFDevice> &d) {
        // Compares ids because a refreshed list can hold a new object for the same device. Only
        // the object is exchanged then, and the stream is not touched.
        if (const std::shared_ptr<AFDevice> current = selectedDevice(); current && current->deviceID() == d->deviceID()) {
            std::lock_guard g(m_selectionLock);
            m_selectedDevice = d;
            return;
        }
        updatePropertyOfDevice(d);
    };
    if (device) {
        if (!m_managedDevicePopUp) {
            keepOrSelect(device);
            return device;
        }
        // With a device menu, a device counts only if the menu shows it under one of its two
        // names. Otherwise the default is taken, as for a null device.
        if (popupHasTitle(m_managedDevicePopUp, device->name())
            || popupHasTitle(m_managedDevicePopUp, device->uniqueName())) {
            keepOrSelect(device);
            reselectDeviceMenu();
            return device;
        }
    }
    // A stored name that is gone: the default device, with its own formats.
    const std::shared_ptr<AFDevice> fallback = m_deviceList->defaultDevice();
    if (fallback != selectedDevice()) {
        // The old value is put back instead of false, so a nested fallback started by the delegate
        // does not end the outer one's mark.
        const bool outer = m_fallingBack;
        m_fallingBack = true;
        updatePropertyOfDevice(fallback);
        m_fallingBack = outer;
    }
    if (!m_managedDevicePopUp)
        return fallback;
    // When the menu cannot show the default either, reselectDeviceMenu has already cleared the
    // selection, so null is returned.
    return reselectDeviceMenu() ? fallback : nullptr;
}

std::shared_ptr<AFDevice> AFSoundcard::selectDeviceName(const QString &name)
{
    // An empty name asks for the default device, and so does a name for which the list has no
    // device.
    return selectDeviceWithDevice(name.isEmpty() ? nullptr : m_deviceList->deviceWithName(name));
}

std::shared_ptr<AFDevice> AFSoundcard::selectDeviceWithVid(quint32 vid, quint32 pid)
{
    return selectDeviceWithDevice(m_deviceList->deviceWithVid(vid, pid));
}

bool AFSoundcard::reselectDeviceMenu()
{
    const std::shared_ptr<AFDevice> device = selectedDevice();
    if (!device) {
        updateManagedControls();
        return false;
    }
    bool ok = true;
    if (m_managedDevicePopUp) {
        // The plain name is tried before the unique one, and the one that matched is remembered.
        // deviceListChanged uses it to find the device again in a new list.
        if (m_managedDevicePopUp->selectItemWithTitle(device->name()))
            m_currentDeviceName = device->name();
        else if (m_managedDevicePopUp->selectItemWithTitle(device->uniqueName()))
            m_currentDeviceName = device->uniqueName();
        else {
            // A selected device that the menu does not show is treated as removed: the stream
            // stops, the selection is cleared and the delegate gets the id it had.
            m_currentDeviceName.clear();
            if (isRunning())
                stop();
            const quint32 gone = device->deviceID();
            updatePropertyOfDevice(nullptr);
            if (m_delegate)
                m_delegate->soundcardSelectedSoundcardRemoved(this, gone);
            ok = false;
        }
    }
    // Runs after a removal too, because updatePropertyOfDevice leaves the controls alone when it
    // is given null.
    updateManagedControls();
    return ok;
}

void AFSoundcard::deviceListChanged()
{
    // The delegate hears of the change once list, menu and selection are
    // new: a remembered device that has just come back can be chosen then.
    m_deviceList->refreshDeviceList();
    // Kept from before the selection is updated; the comparisons below need it to tell a lost
    // device from one that was already missing.
    const std::shared_ptr<AFDevice> selected = selectedDevice();
    if (m_managedDevicePopUp) {
        m_managedDevicePopUp->setItems(m_deviceList->menuCopy());
        // Looking the name up again gives the new object of a device that stayed, or leads to the
        // default if it has gone.
        if (selected && !m_currentDeviceName.isEmpty())
            selectDeviceName(m_currentDeviceName);
    } else {
        followRemovedDevice(selected);
    }
    if (selected && !selectedDevice()) {
        // Nothing left to fall back to (the sound server went away).
        m_lostDeviceName = selected->uniqueName();
    } else if (!selected && !m_deviceList->devices().isEmpty()) {
        // Devices again after none: the one in use before, else the
        // default, rather than a pop-up showing a device the card does not use.
        selectDeviceName(m_lostDeviceName);
    }
    // Forgotten as soon as a device is in use, so the next loss stores the name of that one.
    if (selectedDevice())
        m_lostDeviceName.clear();
    if (m_delegate)
        m_delegate->soundcardHardwareChanged(this, kAFPropertyDevices);
}

void AFSoundcard::followRemovedDevice(const std::shared_ptr<AFDevice> &selected)
{
    // Without a window the caller would never learn that its device went:
    // say so, then fall back to the default like a window would.
    if (selected && !m_deviceList->deviceWithID(selected->deviceID())) {
        if (isRunning())
            stop();
        const quint32 gone = selected->deviceID();
        updatePropertyOfDevice(nullptr);
        if (m_delegate)
            m_delegate->soundcardSelectedSoundcardRemoved(this, gone);
        // The same device may be back in the list under a new id, so its unique name is tried
        // first. If it is not found, null leads to the default device.
        selectDeviceWithDevice(m_deviceList->deviceWithName(selected->uniqueName()));
    }
}

void AFSoundcard::defaultDeviceChanged(quint32 property)
{
    if (property != m_defaultDeviceSelector || !backend())
        return;
    const quint32 id = backend()->defaultDevice(isInput());
    const bool changed = id != m_defaultDeviceID;
    // Stored even when the card does not follow the default, so that the next event is compared
    // with the current id.
    m_defaultDeviceID = id;
    if (!m_useDefaultDevice || !changed)
        return;
    std::shared_ptr<AFDevice> device = m_deviceList->deviceWithID(id);
    // The event can come before the list knows the device, so the list is read once more. If it is
    // still missing, the present selection stays.
    if (!device) {
        m_deviceList->refreshDeviceList();
        device = m_deviceList->deviceWithID(id);
    }
    if (!device)
        return;
    selectDevice(device);
    if (m_managedDevicePopUp)
        reselectDeviceMenu();
    if (m_delegate)
        m_delegate->soundcardHardwareChanged(this, property);
}

void AFSoundcard::selectedDevicePropertiesChanged()
{
    const std::shared_ptr<AFDevice> device = selectedDevice();
    if (!device)
        return;
    const std::optional<AudioDeviceInfo> info = device->info();
    // Without information from the device the remembered state is kept, and nothing is reported.
    if (!info)
        return;
    const AFStreamDescription now = device->physicalFormat();
    const bool rateChanged = now.sampleRate != m_selectedPhysicalFormat.sampleRate;
    const bool formatChanged = now.channelsPerFrame != m_selectedPhysicalFormat.channelsPerFrame
                               || now.bitsPerChannel != m_selectedPhysicalFormat.bitsPerChannel;
    // Stored before anyone is told. A delegate that calls back in, or a second report of the same
    // change, then finds no difference.
    m_selectedPhysicalFormat = now;
    m_selectedStreamFormat = device->streamFormat();
    if (rateChanged) {
        if (m_delegate)
            m_delegate->soundcardSamplingRateChangedTo(this, float(now.sampleRate));
        // Besides updating the menu this calls changeSamplingRate, which lets the card adapt a
        // running stream to the new rate.
        reselectSamplingRate();
    }
    if (formatChanged)
        selectStreamDescription(now);
    if (info->activePort != m_lastSource) {
        m_lastSource = info->activePort;
        selectSoundSource();
    }
    if (info->channelVolumes != m_lastVolumes) {
        m_lastVolumes = info->channelVolumes;
        updateVolumeSliders(true);
    }
}

std::optional<AFFormat> AFSoundcard::format() const
{
    const std::shared_ptr<AFDevice> d = selectedDevice();
    if (!d)
        return std::nullopt;
    return d->format();
}

void AFSoundcard::setFormat(const AFFormat &format)
{
    const std::shared_ptr<AFDevice> d = selectedDevice();
    if (!d)
        return;
    d->selectFormat(format);
    updateFormatMenu();
    // Called directly instead of waiting for a report from the backend; a later report of the same
    // format finds nothing new.
    selectedDevicePropertiesChanged();
}

float AFSoundcard::samplingRate() const
{
    const std::shared_ptr<AFDevice> d = selectedDevice();
    return d ? d->samplingRate() : 0.0f;
}

void AFSoundcard::setSamplingRate(float rate)
{
    onMainSync([&] {
        const std::shared_ptr<AFDevice> d = selectedDevice();
        if (!d)
            return 0;
        if (isRunning()) {
            // The stream is silent before the device changes its rate and gets short pauses to
            // settle. All of this runs on the main thread, which is blocked for that time.
            stopWithPause(0.1);
            d->selectSamplingRate(rate);
            // Remembered at once, so a later report of this rate is not taken as a change and the
            // delegate is not told of a rate set here.
            m_selectedPhysicalFormat = d->physicalFormat();
            updateSamplingRateMenu();
            changeSamplingRate();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            startAfterPause(0.03);
        } else {
            d->selectSamplingRate(rate);
            m_selectedPhysicalFormat = d->physicalFormat();
            updateSamplingRateMenu();
            changeSamplingRate();
        }
        return 0;
    });
}

void AFSoundcard::setResamplingRate(float rate)
{
    const float before = m_resamplingRate;
    AFResampling::setResamplingRate(rate);
    // Compares stored values, so going from 0 to 5, which both mean the device's own rate, does
    // not disturb a running stream.
    if (m_resamplingRate != before)
        changeSamplingRate();
}

QString AFSoundcard::source() const
{
    const std::shared_ptr<AFDevice> d = selectedDevice();
    return d ? d->source() : QString();
}

void AFSoundcard::setSource(const QString &title)
{
    const std::shared_ptr<AFDevice> d = selectedDevice();
    if (!d)
        return;
    d->selectSource(title);
    updateSourceMenu();
}

bool AFSoundcard::deviceHasVolumeControl(int element) const
{
    const std::shared_ptr<AFDevice> d = selectedDevice();
    const std::optional<AudioDeviceInfo> info = d ? d->info() : std::nullopt;
    // Element 0 is the overall level and 1 up to the number of channels are single channels, hence
    // the test with <= on the size.
    return info && !info->channelVolumes.isEmpty() && element >= 0 && element <= info->channelVolumes.size();
}

float AFSoundcard::volumeForChannel(int element) const
{
    const std::shared_ptr<AFDevice> d = selectedDevice();
    if (!d)
        return 0.0f;
    const std::optional<AudioDeviceInfo> info = d->info();
    // -1 means that the device has no volume control, while 0 above means that there is no device.
    if (!info || info->channelVolumes.isEmpty())
        return -1.0f;
    const QList<float> &v = info->channelVolumes;
    if (element >= 1 && element <= v.size())
        return v[element - 1];
    // Element 0, like an element beyond the channels, gives the loudest channel. setVolume scales
    // by the same value.
    return *std::max_element(v.begin(), v.end());
}

bool AFSoundcard::setVolume(float volume, int element)
{
    const std::shared_ptr<AFDevice> d = selectedDevice();
    const std::optional<AudioDeviceInfo> info = d ? d->info() : std::nullopt;
    if (!info || info->channelVolumes.isEmpty() || element < 0 || element > info->channelVolumes.size())
        return false;
    volume = std::clamp(volume, 0.0f, 1.0f);
    QList<float> v = info->channelVolumes;
    if (element == 0) {
        // The overall level keeps the balance between the channels.
        const float top = *std::max_element(v.begin(), v.end());
        // Levels of 0.8 and 0.4 set to 0.4 become 0.4 and 0.2. If all channels are at 0 there is
        // no balance to keep, and each gets the new level.
        for (float &x : v)
            x = top > 0 ? x * volume / top : volume;
    } else {
        v[element - 1] = volume;
    }
    // The backend takes the levels of all channels together, so the unchanged ones are sent along.
    // If it refuses, nothing is remembered or reported.
    if (!backend()->setChannelVolumes(isInput(), d->deviceID(), v))
        return false;
    // Remembered so that the event caused by this call shows no difference and the delegate is not
    // told twice.
    m_lastVolumes = v;
    if (m_delegate)
        m_delegate->soundcardVolumeChangedToChannel(this, volume, element);
    if (m_volumeControl[element].slider)
        updateVolumeSlider(element);
    return true;
}

QString AFSoundcard::formatMenuTitle(int channels, int bits)
{
    // Two channels of 24 bits give 2ch-24bit. The menu is filled and searched with this same text,
    // so both uses must keep going through this method.
    return QStringLiteral("%1ch-%2bit").arg(channels).arg(bits);
}

QString AFSoundcard::samplingRateMenuTitle(float rate)
{
    // The fraction is cut off, and the same text is used to find the rate in the menu again.
    return QString::number(qint64(rate));
}

void AFSoundcard::setManagedDeviceMenu(AFPopUp *popup)
{
    // The old pop-up's action captures this card, so it is emptied before the pop-up is let go.
    if (m_managedDevicePopUp)
        m_managedDevicePopUp->setAction({});
    m_managedDevicePopUp = popup;
    if (!popup)
        return;
    popup->setItems(m_deviceList->menuCopy());
    reselectDeviceMenu();
    popup->setAction([this] {
        const int index = m_managedDevicePopUp ? m_managedDevicePopUp->indexOfSelectedItem() : -1;
        // The menu index is used directly in this list, so menuCopy and devices must keep the same
        // order.
        const QList<std::shared_ptr<AFDevice>> list = devices();
        if (index < 0 || index >= list.size())
            return;
        // A choice by hand ends following the system's default device.
        m_useDefaultDevice = false;
        selectDevice(list[index]);
        reselectDeviceMenu();
    });
}

void AFSoundcard::setManagedFormatMenu(AFPopUp *popup)
{
    if (m_managedFormatPopUp)
        m_managedFormatPopUp->setAction({});
    m_managedFormatPopUp = popup;
    updateFormatMenu();
}

void AFSoundcard::setManagedSamplingRateMenu(AFPopUp *popup)
{
    if (m_managedSamplingRatePopUp)
        m_managedSamplingRatePopUp->setAction({});
    m_managedSamplingRatePopUp = popup;
    updateSamplingRateMenu();
    if (popup)
        popup->setAction([this] {
            const int index = m_managedSamplingRatePopUp->indexOfSelectedItem();
            // As in setSamplingRate, a running stream is stopped before the switch and started
            // again afterwards.
            if (isRunning()) {
                stopWithPause(0.1);
                switchSamplingIndex(index);
                startAfterPause(0.03);
            } else {
                switchSamplingIndex(index);
            }
        });
}

void AFSoundcard::setManagedSourceMenu(AFPopUp *popup)
{
    if (m_managedSourcePopUp)
        m_managedSourcePopUp->setAction({});
    m_managedSourcePopUp = popup;
    updateSourceMenu();
    if (popup)
        popup->setAction([this] {
            const int index = m_managedSourcePopUp->indexOfSelectedItem();
            const AFMenu items = m_managedSourcePopUp->items();
            // The source is chosen by its title, so the index only has to fit the pop-up's own
            // items.
            if (const std::shared_ptr<AFDevice> d = selectedDevice(); d && index >= 0 && index < items.size())
                d->selectSource(items[index].title);
        });
}

void AFSoundcard::setManagedVolumeSlider(AFSlider *slider, int element)
{
    // Elements outside the control array are ignored, and the slider is then not connected.
    if (element < 0 || element >= kVolumeElements)
        return;
    if (m_volumeControl[element].slider)
        m_volumeControl[element].slider->setAction({});
    m_volumeControl[element].slider = slider;
    if (!slider)
        return;
    updateVolumeSlider(element);
    slider->setAction([this, element] {
        // The slider is looked up when the action runs, not captured, and moves for channels that
        // the device does not have are ignored.
        if (AFSlider *s = m_volumeControl[element].slider; s && element <= deviceChannels())
            setVolume(s->value(), element);
    });
}

void AFSoundcard::updateManagedControls()
{
    updateVolumeSliders(false);
    updateFormatMenu();
    updateSamplingRateMenu();
    updateSourceMenu();
}

void AFSoundcard::updateFormatMenu()
{
    // Set even without a menu or a device, since this method also runs when the device or its
    // format has changed.
    m_needNewAudioUnit = true;
    const std::shared_ptr<AFDevice> d = selectedDevice();
    if (!m_managedFormatPopUp || !d)
        return;
    AFMenu items;
    int i = 0;
    for (const AFFormat &f : d->formats())
        items << AFMenuItem{formatMenuTitle(int(f.channels()), int(f.bits())), i++};
    m_managedFormatPopUp->setItems(items);
    selectStreamDescription(d->physicalFormat());
    m_managedFormatPopUp->setAction([this] {
        const std::shared_ptr<AFDevice> dev = selectedDevice();
        const int index = m_managedFormatPopUp->indexOfSelectedItem();
        const QList<AFFormat> formats = dev ? dev->formats() : QList<AFFormat>();
        // Without a device the list is empty, so the index test fails before dev is used.
        if (index >= 0 && index < formats.size() && dev->selectFormat(formats[index]))
            selectedDevicePropertiesChanged();
    });
}

bool AFSoundcard::selectStreamDescription(const AFStreamDescription &description)
{
    bool found = false;
    if (const std::shared_ptr<AFDevice> d = selectedDevice(); d && m_managedFormatPopUp) {
        const AFFormat f = d->format();
        // The menu entry comes from the device's current format; the description passed in is only
        // reported to the delegate.
        found = m_managedFormatPopUp->selectItemWithTitle(formatMenuTitle(int(f.channels()), int(f.bits())));
    }
    // A new format can change the number of channels, and with it which sliders can be used.
    for (int e = 0; e < kVolumeElements; ++e)
        if (m_volumeControl[e].slider)
            updateVolumeSlider(e);
    if (m_delegate)
        m_delegate->soundcardFormatChangedToChannelsBits(this, int(description.channelsPerFrame),
                                                         int(description.bitsPerChannel));
    return found;
}

void AFSoundcard::updateSamplingRateMenu()
{
    m_needNewAudioUnit = true;
    const std::shared_ptr<AFDevice> d = selectedDevice();
    if (!m_managedSamplingRatePopUp || !d)
        return;
    // Kept in step with the menu items, so that switchSamplingIndex can turn a menu index into a
    // rate. Both end at 64 entries.
    m_samplingRateArray.clear();
    AFMenu items;
    for (float rate : d->samplingRates()) {
        if (m_samplingRateArray.size() >= 64)
            break;
        items << AFMenuItem{samplingRateMenuTitle(rate), m_samplingRateArray.size()};
        m_samplingRateArray << rate;
    }
    m_managedSamplingRatePopUp->setItems(items);
    reselectSamplingRate();
}

bool AFSoundcard::reselectSamplingRate()
{
    // Comes before the test because a running stream has to follow the new rate even when there is
    // no menu.
    changeSamplingRate();
    if (!selectedDevice() || !m_managedSamplingRatePopUp)
        return false;
    m_managedSamplingRatePopUp->selectItemWithTitle(samplingRateMenuTitle(samplingRate()));
    // True says that there was a device and a menu, not that the rate was found in it.
    return true;
}

void AFSoundcard::switchSamplingIndex(int index)
{
    const std::shared_ptr<AFDevice> d = selectedDevice();
    if (!d || index < 0 || index >= m_samplingRateArray.size())
        return;
    // The server reports no change of a stream's own rate: do what its report would.
    if (d->selectSamplingRate(m_samplingRateArray[index]))
        selectedDevicePropertiesChanged();
}

void AFSoundcard::updateSourceMenu()
{
    const std::shared_ptr<AFDevice> d = selectedDevice();
    if (!d || !m_managedSourcePopUp)
        return;
    const AFMenu menu = d->sourceMenu();
    m_managedSourcePopUp->setItems(menu);
    // With fewer than two entries there is no choice to look up, so the first is selected.
    if (menu.size() >= 2)
        m_managedSourcePopUp->selectItemWithTitle(d->source());
    else
        m_managedSourcePopUp->selectItemAtIndex(0);
}

void AFSoundcard::selectSoundSource()
{
    const std::shared_ptr<AFDevice> d = selectedDevice();
    if (!d)
        return;
    const QString s = d->source();
    // An empty source leaves the menu as it is, but the delegate is still told.
    if (m_managedSourcePopUp && !s.isEmpty())
        m_managedSourcePopUp->selectItemWithTitle(s);
    if (m_delegate)
        m_delegate->soundcardSoundSourceChangedTo(this, s);
}

float AFSoundcard::updateVolumeSlider(int element)
{
    AFSlider *slider = m_volumeControl[element].slider;
    if (!slider)
        return 0;
    if (deviceHasVolumeControl(element)) {
        const float v = volumeForChannel(element);
        // Remembered for updateVolumeSliders, which compares it with the next reading.
        m_volumeControl[element].value = v;
        slider->setValue(v);
        slider->setEnabled(true);
        return v;
    }
    // A slider for an element that the device cannot control is set to 0 and disabled, so it does
    // not show an old level.
    slider->setValue(0);
    slider->setEnabled(false);
    return 0;
}

void AFSoundcard::updateVolumeSliders(bool notify)
{
    for (int e = 0; e < kVolumeElements; ++e) {
        if (!m_volumeControl[e].slider)
            continue;
        // Read first, because updateVolumeSlider overwrites it.
        const float old = m_volumeControl[e].value;
        const float now = updateVolumeSlider(e);
        if (notify && now != old && m_delegate)
            m_delegate->soundcardVolumeChangedToChannel(this, now, e);
    }
}

void AFSoundcard::requestRestart()
{
    // Audio thread: a flag and a queued call, nothing else.
    if (m_streamFailed.exchange(true))
        return;
    std::weak_ptr<AFSoundcard *> weak = m_self;
    platform::runOnMain([weak] { restartAfterFailure(weak); });
}

void AFSoundcard::restartAfterFailure(const std::weak_ptr<AFSoundcard *> &weak)
{
    std::shared_ptr<AFSoundcard *> self = weak.lock();
    if (!self)
        return;
    AFSoundcard *card = *self;
    const auto now = std::chrono::steady_clock::now();
    const auto since = now - card->m_lastRestart;
    // At most one restart a second, so a device that keeps failing does not keep the main thread
    // busy. After 300 ms the timer waits 701 ms; the extra millisecond makes up for the part cut
    // off by the conversion.
    if (since < std::chrono::seconds(1)) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(1) - since);
        // The timer gets the weak reference too, so the card may be destroyed while it waits.
        QTimer::singleShot(int(wait.count()) + 1, QCoreApplication::instance(), [weak] { restartAfterFailure(weak); });
        return;
    }
    card->m_lastRestart = now;
    // Cleared before the restart, so a failure of the new stream can queue the next one.
    card->m_streamFailed = false;
    // A card that was stopped while the restart was waiting stays stopped.
    if (!card->m_started)
        return;
    qWarning() << "Sound card stream failed; restarting it";
    card->stop();
    card->start();
    // Counts attempts, whatever start returned.
    ++card->m_restarts;
}

} // namespace tvk::audio
