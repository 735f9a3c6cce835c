#pragma once
// One stream on one device of one direction: the selected device (following
// the default until the user picks one), the device list and the device's
// own changes, and the controls of a window it keeps in step. Everything on
// controls and device choice runs on the main thread; server events are
// brought there too.
#include "audio/engine/AFDevice.h"
#include "audio/engine/AFResampling.h"

#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace tvk::audio {

class AFSoundcard;

class AFSoundcardDelegate {
public:
    virtual ~AFSoundcardDelegate() = default;
    virtual void soundcardHardwareChanged(AFSoundcard *card, quint32 property) {}
    virtual void soundcardSelectedSoundcardRemoved(AFSoundcard *card, quint32 deviceID) {}
    virtual void soundcardSamplingRateChangedTo(AFSoundcard *card, float rate) {}
    virtual void soundcardDeviceChangedTo(AFSoundcard *card, const std::shared_ptr<AFDevice> &device) {}
    virtual void soundcardFormatChangedToChannelsBits(AFSoundcard *card, int channels, int bits) {}
    virtual void soundcardSoundSourceChangedTo(AFSoundcard *card, const QString &source) {}
    virtual void soundcardVolumeChangedToChannel(AFSoundcard *card, float volume, int element) {}
    // Input delegates answer true here; an input card does not start otherwise.
    virtual bool receivesInput() const { return false; }
    // On the input card's consumer thread; buffers valid during the call.
    virtual void inputReceivedFromSoundcard(AFSoundcard *card, const float *const *buffers, int numberOfBuffers,
                                            int samples) {}
    // On the audio thread: fill and answer true, or false for silence. Never block.
    virtual bool outputNeededBySoundcard(AFSoundcard *card, float *const *buffers, int numberOfBuffers,
                                         int samples)
    {
        return false;
    }
};

// A list control of a window (titles with integer tags), kept by a card.
class AFPopUp {
public:
    virtual ~AFPopUp() = default;
    virtual void setItems(const AFMenu &items) = 0;
    virtual AFMenu items() const = 0;
    virtual bool selectItemWithTitle(const QString &title) = 0;
    virtual void selectItemAtIndex(int index) = 0;
    virtual int indexOfSelectedItem() const = 0;
    virtual void setAction(std::function<void()> action) = 0;
};

// A volume slider of a window, 0 … 1.
class AFSlider {
public:
    virtual ~AFSlider() = default;
    virtual void setValue(float value) = 0;
    virtual float value() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual void setAction(std::function<void()> action) = 0;
};

class AFSoundcard : public AFResampling {
public:
    static constexpr int kVolumeElements = 65;

    ~AFSoundcard() override;
    AFSoundcard(const AFSoundcard &) = delete;
    AFSoundcard &operator=(const AFSoundcard &) = delete;

    void setDelegate(std::shared_ptr<AFSoundcardDelegate> delegate);
    AFSoundcardDelegate *delegate() const { return m_delegate.get(); }
    QList<std::shared_ptr<AFDevice>> devices() const { return m_deviceList->devices(); }

    virtual bool start() { return false; }
    virtual void stop() {}
    virtual bool isInput() const = 0;
    virtual bool isRunning() const { return false; }
    virtual void changeSamplingRate() {}
    virtual double rateScalar() const { return 1.0; }
    virtual void pushBuffers(const float *const *buffers, int numberOfBuffers, int samples, double rateScalar) {}
    bool startAfterPause(double seconds);
    void stopWithPause(double seconds);

    std::shared_ptr<AFDevice> selectDevice(const std::shared_ptr<AFDevice> &device);
    virtual std::shared_ptr<AFDevice> updatePropertyOfDevice(const std::shared_ptr<AFDevice> &device);
    virtual std::shared_ptr<AFDevice> selectDeviceWithDevice(const std::shared_ptr<AFDevice> &device);
    std::shared_ptr<AFDevice> selectDeviceName(const QString &name);
    std::shared_ptr<AFDevice> selectDeviceWithVid(quint32 vid, quint32 pid);
    std::shared_ptr<AFDevice> selectedDevice() const;
    quint32 deviceID() const { return m_boundDeviceID; }
    bool useDefaultDevice() const { return m_useDefaultDevice; }
    // True while the card falls back to the default device because the one
    // asked for (or in use) is not there: a device change reported meanwhile
    // is no choice of the operator's and must not replace a remembered one.
    bool isFallingBack() const { return m_fallingBack; }
    // Restarts after broken streams since the card was made.
    int restarts() const { return m_restarts; }

    std::optional<AFFormat> format() const;
    void setFormat(const AFFormat &format);
    float samplingRate() const;
    void setSamplingRate(float rate);
    void setResamplingRate(float rate) override;
    QString source() const;
    void setSource(const QString &title);
    bool deviceHasVolumeControl(int element) const;
    float volumeForChannel(int element) const;
    bool setVolume(float volume, int element);
    virtual void setBufferLength(int samples) { m_bufferLength = samples; }
    int bufferLength() const { return m_bufferLength; }
    const AFStreamDescription &streamFormat() const { return m_selectedStreamFormat; }
    const AFStreamDescription &physicalFormat() const { return m_selectedPhysicalFormat; }

    void setManagedDeviceMenu(AFPopUp *popup);
    void setManagedFormatMenu(AFPopUp *popup);
    void setManagedSamplingRateMenu(AFPopUp *popup);
    void setManagedSourceMenu(AFPopUp *popup);
    void setManagedVolumeSlider(AFSlider *slider, int element);
    void updateManagedControls();
    static QString formatMenuTitle(int channels, int bits);
    static QString samplingRateMenuTitle(float rate);

    // Server events, on the main thread (the backend's are brought there).
    void deviceListChanged();
    void defaultDeviceChanged(quint32 property);
    void selectedDevicePropertiesChanged();

protected:
    AFSoundcard(std::shared_ptr<AFList> list, bool isInput);
    // Handed to the backend's listener; the card may be gone when it runs.
    void installListeners();
    // A broken stream: restarted from the main thread, at most once a second.
    void requestRestart();
    static void restartAfterFailure(const std::weak_ptr<AFSoundcard *> &weak);
    std::shared_ptr<AudioBackend> backend() const { return m_deviceList->backend(); }
    int deviceChannels() const { return int(m_selectedPhysicalFormat.channelsPerFrame); }

    std::shared_ptr<AFList> m_deviceList;
    quint32 m_defaultDeviceID = 0;
    quint32 m_defaultDeviceSelector = 0;
    bool m_useDefaultDevice = true;
    bool m_fallingBack = false;
    std::shared_ptr<AFSoundcardDelegate> m_delegate;
    mutable std::mutex m_selectionLock; // the selected device is read by audio threads' setup
    std::shared_ptr<AFDevice> m_selectedDevice;
    AFStreamDescription m_selectedPhysicalFormat, m_selectedStreamFormat;
    int m_bufferLength = 0;
    quint32 m_boundDeviceID = 0;
    bool m_needNewAudioUnit = true;
    std::atomic<bool> m_justStarted{false};
    QString m_currentDeviceName;
    QString m_lostDeviceName; // in use when a list change left no device at all
    AFPopUp *m_managedDevicePopUp = nullptr;
    AFPopUp *m_managedFormatPopUp = nullptr;
    AFPopUp *m_managedSamplingRatePopUp = nullptr;
    AFPopUp *m_managedSourcePopUp = nullptr;
    QList<float> m_samplingRateArray;
    struct VolumeControl {
        AFSlider *slider = nullptr;
        float value = 0;
    };
    std::array<VolumeControl, kVolumeElements> m_volumeControl{};
    QString m_lastSource;
    QList<float> m_lastVolumes;
    std::atomic<bool> m_streamFailed{false};
    std::atomic<bool> m_started{false}; // wanted running (restarts after a failure)
    int m_restarts = 0;
    std::chrono::steady_clock::time_point m_lastRestart{};
    int m_listenerHandle = -1;
    // Weak handle for work queued to the main thread.
    std::shared_ptr<AFSoundcard *> m_self;

private:
    bool reselectDeviceMenu();
    // Without a managed menu: a selected device that left the list is
    // reported removed and the default taken.
    void followRemovedDevice(const std::shared_ptr<AFDevice> &selected);
    void updateFormatMenu();
    void updateSamplingRateMenu();
    bool reselectSamplingRate();
    void updateSourceMenu();
    void selectSoundSource();
    bool selectStreamDescription(const AFStreamDescription &description);
    float updateVolumeSlider(int element);
    void updateVolumeSliders(bool notify);
    void switchSamplingIndex(int index);
    void handleEvent(const AudioEvent &event);
    void rememberDeviceState();
};

} // namespace tvk::audio
