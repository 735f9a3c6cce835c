/*
 * Turns the sound server's device records into AFDevice objects and keeps them in one AFList per
 * direction. A device lays the rate, channels and bits chosen for this program's stream over what
 * the server reports, and physicalFormat() asks the server again before it answers. The server's
 * ranges give both the distinct formats and, matched against the standard rates, the rates of each
 * format. The locks are plain mutexes, so a method calls other locking methods and the server
 * before it takes its own lock.
 */
#include "audio/engine/AFDevice.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tvk::audio {

const QList<float> &standardSamplingRates()
{
    static const QList<float> rates{6400,  8000,  11025, 12000, 16000, 22050, 24000,
                                    32000, 44100, 48000, 72000, 96000, 192000};
    return rates;
}

AFFormat::AFFormat(const AFStreamDescription &description)
    : m_description(description), m_channels(description.channelsPerFrame), m_bits(description.bitsPerChannel)
{
}

bool parseVidPid(const QString &modelID, quint32 *vid, quint32 *pid)
{
    // At most four digits a side keep each number within 16 bits: "1a2b:3c" gives 6699 and 60. On
    // a mismatch the two outputs are left untouched.
    static const QRegularExpression pattern(QStringLiteral("^([0-9A-Fa-f]{1,4}):([0-9A-Fa-f]{1,4})$"));
    const QRegularExpressionMatch m = pattern.match(modelID);
    if (!m.hasMatch())
        return false;
    *vid = m.captured(1).toUInt(nullptr, 16);
    *pid = m.captured(2).toUInt(nullptr, 16);
    return true;
}

std::shared_ptr<AFDevice> AFDevice::initWithDeviceID(const std::shared_ptr<AudioBackend> &backend,
                                                     const AudioDeviceInfo &info, bool isInput)
{
    // Id 0 means "no device" throughout, so a record carrying it is refused.
    if (info.id == 0 || info.channels < 1)
        return nullptr;
    // The constructor is private, which rules out std::make_shared here.
    std::shared_ptr<AFDevice> d(new AFDevice);
    d->m_backend = backend;
    d->m_isInput = isInput;
    d->m_deviceID = info.id;
    d->m_physicalFormat = d->descriptionFrom(info);
    d->m_name = info.description;
    // Without a server name the unique name stays empty, and AFList::getDeviceList() then leaves
    // the device out.
    if (!info.name.isEmpty()) {
        // The server's device name stands for the location: it tells two of a model apart.
        d->m_uniqueName = d->m_name + QStringLiteral(" (") + info.name + QLatin1Char(')');
    }
    d->m_modelID = info.modelUid.isEmpty() ? d->m_name : info.modelUid;
    d->m_ranges = info.formats;
    // A device that lists no ranges gets one with equal ends, so at 44100 it offers just that
    // rate.
    if (d->m_ranges.isEmpty())
        d->m_ranges << AudioFormatRange{info.channels, info.bits, info.rate, info.rate};
    // Both calls need the fields set above: the menu asks the server by m_deviceID, the formats
    // come from m_ranges and m_physicalFormat.
    d->updateSourceMenu();
    d->createFormats();
    return d;
}

AFStreamDescription AFDevice::descriptionFrom(const AudioDeviceInfo &info) const
{
    AFStreamDescription s;
    // A stream choice of 0 means none was made, and the server's value is used.
    s.sampleRate = m_streamRate > 0 ? m_streamRate : info.rate;
    s.formatID = kAFFormatLinearPCM;
    s.channelsPerFrame = m_streamChannels ? m_streamChannels : quint32(info.channels);
    s.bitsPerChannel = m_streamBits ? m_streamBits : quint32(info.bits);
    s.framesPerPacket = 1;
    // Counts one frame over all channels: 16 bits and 2 channels make 4 bytes.
    s.bytesPerFrame = s.bitsPerChannel / 8 * s.channelsPerFrame;
    s.bytesPerPacket = s.bytesPerFrame;
    return s;
}

std::optional<AudioDeviceInfo> AFDevice::info()
{
    if (!m_backend)
        return std::nullopt;
    return m_backend->device(m_isInput, m_deviceID);
}

bool AFDevice::readPhysicalFormat()
{
    // The server is asked outside the lock, so a slow answer does not hold up readers of the menus
    // and formats. When the device is gone, the last known format stays.
    const std::optional<AudioDeviceInfo> i = info();
    if (!i)
        return false;
    std::lock_guard g(m_lock);
    m_physicalFormat = descriptionFrom(*i);
    return true;
}

AFStreamDescription AFDevice::streamFormat()
{
    // The program's side is always 32-bit float, one buffer per channel.
    AFStreamDescription s = physicalFormat();
    s.bitsPerChannel = 32;
    // Four bytes whatever the channel count, since a buffer holds a single channel.
    s.bytesPerFrame = s.bytesPerPacket = 4;
    return s;
}

AFStreamDescription AFDevice::physicalFormat()
{
    // The result is ignored on purpose: with the device gone, the last known format is still an
    // answer.
    readPhysicalFormat();
    std::lock_guard g(m_lock);
    return m_physicalFormat;
}

AFFormat AFDevice::format()
{
    return AFFormat(physicalFormat());
}

float AFDevice::samplingRate()
{
    return float(physicalFormat().sampleRate);
}

AFMenu AFDevice::sourceMenu() const
{
    std::lock_guard g(m_lock);
    return m_sourceMenu;
}

QList<AFFormat> AFDevice::formats() const
{
    std::lock_guard g(m_lock);
    return m_formats;
}

void AFDevice::createFormats()
{
    std::lock_guard g(m_lock);
    m_formats.clear();
    for (const AudioFormatRange &r : m_ranges) {
        // Ranges that differ only in their rates are one format: 2 channels of 16 bits at 44100
        // and again at 48000 give a single entry.
        const bool known = std::any_of(m_formats.begin(), m_formats.end(), [&](const AFFormat &f) {
            return int(f.channels()) == r.channels && int(f.bits()) == r.bits;
        });
        if (known)
            continue;
        AFStreamDescription s = m_physicalFormat;
        s.channelsPerFrame = quint32(r.channels);
        s.bitsPerChannel = quint32(r.bits);
        s.bytesPerFrame = s.bytesPerPacket = s.bitsPerChannel / 8 * s.channelsPerFrame;
        m_formats << AFFormat(s);
    }
}

QList<float> AFDevice::samplingRatesForFormat(const AFFormat &format)
{
    // Keyed by the format asked about: the rates of another format would be
    // offered otherwise.
    const quint32 key = format.channels() + 32 * format.bits();
    std::lock_guard g(m_lock);
    // One answer is kept, for the format asked about last. It needs no clearing, because m_ranges
    // does not change after initWithDeviceID(). Key 0 marks the empty cache.
    if (key != 0 && key == m_samplingRateCacheKey)
        return m_samplingRateCache;
    QList<float> out;
    for (float rate : standardSamplingRates()) {
        for (const AudioFormatRange &r : m_ranges) {
            if (quint32(r.channels) == format.channels() && quint32(r.bits) == format.bits() && r.minRate <= rate
                && rate <= r.maxRate) {
                out << rate;
                // A rate covered by several ranges is listed once; the outer loop keeps the result
                // ascending, which selectFormat() relies on.
                break;
            }
        }
    }
    m_samplingRateCache = out;
    m_samplingRateCacheKey = key;
    return out;
}

QList<float> AFDevice::samplingRates()
{
    return samplingRatesForFormat(format());
}

bool AFDevice::selectSamplingRate(float rate)
{
    if (!readPhysicalFormat() || rate <= 0)
        return false;
    std::lock_guard g(m_lock);
    m_streamRate = rate;
    m_physicalFormat.sampleRate = rate;
    return true;
}

int AFDevice::indexOfFormatWithChannels(quint32 channels, quint32 bits) const
{
    std::lock_guard g(m_lock);
    for (int i = 0; i < m_formats.size(); ++i)
        if (m_formats[i].channels() == channels && m_formats[i].bits() == bits)
            return i;
    return -1;
}

bool AFDevice::selectFormat(const AFFormat &format)
{
    // These checks take m_lock themselves, so they have to come before the lock below. Nothing is
    // changed unless all of them pass.
    if (indexOfFormatWithChannels(format.channels(), format.bits()) < 0)
        return false;
    if (!readPhysicalFormat())
        return false;
    const QList<float> rates = samplingRatesForFormat(format);
    if (rates.isEmpty())
        return false;
    std::lock_guard g(m_lock);
    // Keeps the current rate if the new format has it, else takes the highest. With 44100, 48000
    // and 96000 on offer, a current 48000 stays and a current 22050 becomes 96000.
    double rate = rates.last();
    for (float r : rates)
        if (std::fabs(r - m_physicalFormat.sampleRate) < 1.0)
            rate = m_physicalFormat.sampleRate;
    // Stored apart from m_physicalFormat, so that the next readPhysicalFormat() lays them over the
    // server's values again.
    m_streamRate = rate;
    m_streamChannels = format.channels();
    m_streamBits = format.bits();
    AFStreamDescription s = m_physicalFormat;
    s.sampleRate = rate;
    s.channelsPerFrame = format.channels();
    s.bitsPerChannel = format.bits();
    s.bytesPerFrame = s.bitsPerChannel / 8 * s.channelsPerFrame;
    s.bytesPerPacket = s.framesPerPacket * s.bytesPerFrame;
    m_physicalFormat = s;
    return true;
}

void AFDevice::updateSourceMenu()
{
    const std::optional<AudioDeviceInfo> i = m_deviceID ? info() : std::nullopt;
    std::lock_guard g(m_lock);
    m_sourceMenu.clear();
    if (m_deviceID == 0)
        return;
    // With fewer than two ports there is nothing to choose, and the menu holds only "Default" with
    // tag 0.
    if (i && i->ports.size() >= 2) {
        for (int k = 0; k < i->ports.size() && k < 16; ++k) {
            const AudioPort &p = i->ports[k];
            const QString title = p.description.isEmpty() ? p.name : p.description;
            // The tag is the port's index plus one, so a skipped untitled port does not shift the
            // others: if only ports 0 and 2 have titles, their tags are 1 and 3.
            if (!title.isEmpty())
                m_sourceMenu << AFMenuItem{title, k + 1};
        }
    } else {
        m_sourceMenu << AFMenuItem{QStringLiteral("Default"), 0};
    }
}

QString AFDevice::source()
{
    const AFMenu menu = sourceMenu();
    if (menu.size() < 2)
        return QString();
    const std::optional<AudioDeviceInfo> i = info();
    if (!i)
        return QString();
    // Finds the active port by name in the server's current list, then its title through the tag.
    for (int k = 0; k < i->ports.size() && k < 16; ++k)
        if (i->ports[k].name == i->activePort)
            for (const AFMenuItem &item : menu)
                if (item.tag == k + 1)
                    return item.title;
    return QString();
}

bool AFDevice::selectSource(const QString &title)
{
    const AFMenu menu = sourceMenu();
    if (menu.size() < 2)
        return false;
    const std::optional<AudioDeviceInfo> i = info();
    if (!i)
        return false;
    for (const AFMenuItem &item : menu) {
        // Turns the tag back into a port index. The port list is newer than the menu and may be
        // shorter, hence the upper bound.
        const int k = int(item.tag) - 1;
        if (item.title == title && k >= 0 && k < i->ports.size())
            return m_backend->setActivePort(m_isInput, m_deviceID, i->ports[k].name);
    }
    return false;
}

AFList::AFList(std::shared_ptr<AudioBackend> backend, bool isInput) : m_backend(std::move(backend)), m_isInput(isInput)
{
    refreshDeviceList();
}

QList<std::shared_ptr<AFDevice>> AFList::getDeviceList()
{
    QList<std::shared_ptr<AFDevice>> out;
    if (!m_backend)
        return out;
    for (const AudioDeviceInfo &info : m_backend->devices(m_isInput)) {
        std::shared_ptr<AFDevice> d = AFDevice::initWithDeviceID(m_backend, info, m_isInput);
        if (d && !d->name().isEmpty() && !d->uniqueName().isEmpty())
            out << d;
    }
    return out;
}

void AFList::refreshDeviceList()
{
    QList<std::shared_ptr<AFDevice>> fresh = getDeviceList();
    std::lock_guard g(m_lock);
    // The same ids in the same order keep the existing objects, and with them the rates and
    // formats chosen on them. Otherwise every object is replaced; whoever holds an old shared
    // pointer keeps the old device.
    if (fresh.size() == m_devices.size()) {
        bool same = true;
        for (int i = 0; i < fresh.size() && same; ++i)
            same = fresh[i]->deviceID() == m_devices[i]->deviceID();
        if (same)
            return;
    }
    m_devices = std::move(fresh);
    m_menu.clear();
    for (int i = 0; i < m_devices.size(); ++i) {
        // The tag is the index in m_devices, so menu and devices must be rebuilt together. Two
        // devices named "USB Audio" both get their unique names as titles, the earlier one being
        // renamed when the later is met.
        m_menu << AFMenuItem{m_devices[i]->name(), i};
        for (int j = 0; j < i; ++j) {
            if (m_devices[j]->name() == m_devices[i]->name()) {
                m_menu[j].title = m_devices[j]->uniqueName();
                m_menu[i].title = m_devices[i]->uniqueName();
            }
        }
    }
}

std::shared_ptr<AFDevice> AFList::deviceWithID(quint32 id) const
{
    std::lock_guard g(m_lock);
    for (const auto &d : m_devices)
        if (d->deviceID() == id)
            return d;
    return nullptr;
}

std::shared_ptr<AFDevice> AFList::deviceWithName(const QString &name) const
{
    // A stored unique name wins over another device's plain name of the same text.
    std::lock_guard g(m_lock);
    for (const auto &d : m_devices)
        if (d->uniqueName() == name)
            return d;
    for (const auto &d : m_devices)
        if (d->name() == name)
            return d;
    return nullptr;
}

std::shared_ptr<AFDevice> AFList::deviceWithVid(quint32 vid, quint32 pid) const
{
    std::lock_guard g(m_lock);
    for (const auto &d : m_devices) {
        quint32 v = 0, p = 0;
        // Model ids that are plain names fail to parse and are passed over. Of several devices of
        // the same model the first in the list is returned.
        if (parseVidPid(d->modelID(), &v, &p) && v == vid && p == pid)
            return d;
    }
    return nullptr;
}

std::shared_ptr<AFDevice> AFList::defaultDevice() const
{
    if (!m_backend)
        return nullptr;
    // Null also when the server's default is not in the list as last refreshed.
    return deviceWithID(m_backend->defaultDevice(m_isInput));
}

AFMenu AFList::menu() const
{
    std::lock_guard g(m_lock);
    return m_menu;
}

QList<std::shared_ptr<AFDevice>> AFList::devices() const
{
    std::lock_guard g(m_lock);
    return m_devices;
}

std::optional<AudioDeviceInfo> AudioBackend::device(bool input, quint32 id)
{
    for (const AudioDeviceInfo &d : devices(input))
        if (d.id == id)
            return d;
    return std::nullopt;
}

} // namespace tvk::audio
