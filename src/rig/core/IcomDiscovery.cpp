/*
 * Finds the serial ports of one radio model by walking sysfs from each tty to its USB device and
 * comparing serial numbers. Port events from the manager lead to portsAdded and portsRemoved,
 * which scan afresh and report through the two callbacks. For models that are not direct, a
 * matching port alone is not enough: a certain USB device must sit under the same hub. deInit ends
 * all of this and also runs from the destructor.
 */
#include "rig/core/IcomDiscovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/SerialPortManager.h"
#include "rig/core/Scheduler.h"

namespace tvk::rig {

namespace {

QString readSysfsLine(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readLine(256)).trimmed();
}

// The USB device directory above a tty's "device" link: the first ancestor
// that has a vendor id.
QString usbDeviceDirOf(const QString &ttyDir)
{
    // The link is resolved to its real path first, since only there do the parent directories lead
    // to the USB device. A tty without a device gives an empty path and skips the loop.
    QString dir = QFileInfo(ttyDir + QStringLiteral("/device")).canonicalFilePath();
    for (int i = 0; i < 4 && !dir.isEmpty() && dir != u"/"; ++i) {
        if (QFileInfo::exists(dir + QStringLiteral("/idVendor")))
            return dir;
        dir = QFileInfo(dir).path();
    }
    return {};
}

} // namespace

// Only the first nine characters of the model are kept, and serial numbers are matched against
// that prefix.
IcomDiscovery::IcomDiscovery(const QString &model, platform::SerialPortManager &ports, Scheduler &scheduler,
                             QString sysfsRoot, QObject *parent)
    : QObject(parent), m_model(model.left(9)), m_ports(&ports),
      m_delayed(std::make_unique<DelayedCalls>(scheduler)), m_root(std::move(sysfsRoot))
{
    // Waits 500 ms after the event before scanning; removal is handled at once.
    m_connections << connect(m_ports, &platform::SerialPortManager::portsAdded, this,
                             [this] { m_delayed->after(500, [this] { portsAdded(); }); });
    m_connections << connect(m_ports, &platform::SerialPortManager::portsRemoved, this, [this] { portsRemoved(); });
}

IcomDiscovery::~IcomDiscovery() { deInit(); }

void IcomDiscovery::deInit()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    // A scan still waiting would otherwise run after the callbacks are gone.
    m_delayed->cancelAll();
    m_added = nullptr;
    m_removed = nullptr;
}

bool IcomDiscovery::isDirectModel(const QString &model)
{
    for (const char *direct : {"IC-7300", "IC-9100", "IC-705", "ID-50", "ID-52", "ID-52PLUS"})
        if (model.startsWith(QLatin1String(direct)))
            return true;
    return false;
}

QList<DeviceInfo> IcomDiscovery::updatePortsList() const
{
    QList<DeviceInfo> out;
    const QDir ttyClass(m_root + QStringLiteral("/class/tty"));
    for (const QString &name : ttyClass.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString usb = usbDeviceDirOf(ttyClass.filePath(name));
        if (usb.isEmpty())
            continue;
        DeviceInfo d;
        d.stream = name;
        d.path = QStringLiteral("/dev/") + name;
        d.serialNumberString = readSysfsLine(usb + QStringLiteral("/serial"));
        d.vid = quint16(readSysfsLine(usb + QStringLiteral("/idVendor")).toUInt(nullptr, 16));
        d.pid = quint16(readSysfsLine(usb + QStringLiteral("/idProduct")).toUInt(nullptr, 16));
        // The parent directory of the USB device, which codecUnderHub searches for its neighbours.
        d.hub = QFileInfo(usb).path();
        out << d;
    }
    return out;
}

bool IcomDiscovery::codecUnderHub(const QString &hub) const
{
    const QDir dir(hub);
    for (const QString &child : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString p = dir.filePath(child);
        if (readSysfsLine(p + QStringLiteral("/idVendor")).compare(u"0c26", Qt::CaseInsensitive) == 0 &&
            readSysfsLine(p + QStringLiteral("/idProduct")).compare(u"2901", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Scans now instead of waiting for an event, so it can also fire the added callback.
bool IcomDiscovery::icomExist()
{
    portsAdded();
    return m_hasIcom;
}

void IcomDiscovery::portsAdded()
{
    m_hasCiv = m_hasRtty = false;
    QString hub;
    for (const DeviceInfo &d : updatePortsList()) {
        if (d.serialNumberString.isEmpty() || !d.serialNumberString.startsWith(m_model))
            continue;
        // A serial number ending in B is the RTTY port; any other ending counts as the CI-V port.
        if (d.serialNumberString.endsWith(u'B')) {
            m_rtty = d;
            m_hasRtty = true;
        } else {
            m_civ = d;
            m_hasCiv = true;
        }
        hub = d.hub;
    }
    if (!m_hasCiv && !m_hasRtty)
        return;
    if (isDirectModel(m_model)) {
        if (m_added)
            m_added(*this);
        return;
    }
    if (hub.isEmpty() || !codecUnderHub(hub))
        return;
    m_hasIcom = true;
    if (m_added)
        m_added(*this);
}

void IcomDiscovery::portsRemoved()
{
    if (!m_hasIcom)
        return;
    bool a = false, other = false;
    for (const DeviceInfo &d : updatePortsList()) {
        if (!d.serialNumberString.startsWith(m_model))
            continue;
        (d.serialNumberString.endsWith(u'A') ? a : other) = true;
    }
    // The radio counts as present only while a port ending in A and another matching one both
    // remain; losing either reports it as removed.
    if (a && other)
        return;
    m_hasIcom = false;
    if (m_removed)
        m_removed(*this);
}

} // namespace tvk::rig
