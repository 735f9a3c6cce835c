/*
 * Asks GeoClue for the computer's position over the system bus and puts a time limit around each
 * request. The work runs as a chain of asynchronous steps: get a client from the manager, set its
 * properties, listen for its signal, start it, then read each location object the signal names. A
 * reply may come in after its request has ended, so the reply handlers compare the generation they
 * were sent under with the current one and drop what is stale. The request object at the end owns
 * one service, passes its fixes on and stops it when the timer fires.
 */
#include "platform/LocationService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>

#include <cfloat>

namespace tvk::platform {

namespace {
const QString kGeoClueService = QStringLiteral("org.freedesktop.GeoClue2");
const QString kManagerPath = QStringLiteral("/org/freedesktop/GeoClue2/Manager");
const QString kManagerIface = QStringLiteral("org.freedesktop.GeoClue2.Manager");
const QString kClientIface = QStringLiteral("org.freedesktop.GeoClue2.Client");
const QString kLocationIface = QStringLiteral("org.freedesktop.GeoClue2.Location");
const QString kPropertiesIface = QStringLiteral("org.freedesktop.DBus.Properties");
// GeoClue's accuracy level "exact".
constexpr uint kAccuracyExact = 8;

QDBusMessage geoClueCall(const QString &path, const QString &iface, const QString &method)
{
    return QDBusMessage::createMethodCall(kGeoClueService, path, iface, method);
}
} // namespace

QString LocationService::failureText(Failure failure)
{
    // There is no default label, so a compiler that checks enum switches can point out a new
    // enumerator. Until it has its own case, such a value gets the general text after the switch.
    switch (failure) {
    case Failure::Disabled: return QCoreApplication::translate("LocationService", "Location service is disabled");
    case Failure::NotAuthorized: return QCoreApplication::translate("LocationService", "Missing authorization");
    case Failure::NoPosition: break;
    }
    return QCoreApplication::translate("LocationService", "Can't get position");
}

GeoClueLocationService::GeoClueLocationService(QObject *parent) : LocationService(parent)
{
    // Queued connections can copy a fix between threads only once its type is registered.
    qRegisterMetaType<LocationFix>();
}

GeoClueLocationService::~GeoClueLocationService() { stop(); }

LocationService::Failure GeoClueLocationService::failureForError(const QString &name)
{
    // These names mean that nobody answers on the bus. A name in neither list, such as a NoReply
    // timeout, ends as NoPosition.
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || name == QLatin1String("org.freedesktop.DBus.Error.Disconnected")
        || name == QLatin1String("org.freedesktop.DBus.Error.Spawn.ServiceNotFound"))
        return Failure::Disabled;
    if (name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied")
        || name == QLatin1String("org.freedesktop.DBus.Error.AuthFailed"))
        return Failure::NotAuthorized;
    return Failure::NoPosition;
}

void GeoClueLocationService::fail(Failure f, const QString &detail)
{
    // Stopping comes before the signal, so a listener already sees an idle service and may call
    // start() from its handler.
    stop();
    emit failed(f, detail);
}

void GeoClueLocationService::start()
{
    stop();
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        // This is emitted inside start() itself, so callers must have their connections and state
        // ready before they call it.
        emit failed(Failure::Disabled, bus.lastError().message());
        return;
    }
    m_running = true;
    const quint64 generation = ++m_generation;
    auto *w = new QDBusPendingCallWatcher(bus.asyncCall(geoClueCall(kManagerPath, kManagerIface, QStringLiteral("GetClient"))), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *watcher) {
        // Comes first so that stale watchers are freed too. The deletion waits for the event loop,
        // so the watcher stays valid for the rest of the handler.
        watcher->deleteLater();
        if (generation == m_generation && m_running)
            gotClient(watcher);
    });
}

void GeoClueLocationService::gotClient(QDBusPendingCallWatcher *w)
{
    QDBusPendingReply<QDBusObjectPath> reply = *w;
    if (reply.isError()) {
        fail(failureForError(reply.error().name()), reply.error().message());
        return;
    }
    m_clientPath = reply.value().path();
    QDBusConnection bus = QDBusConnection::systemBus();
    // GeoClue asks which program wants the position before it starts.
    auto set = [&](const QString &name, const QVariant &value) {
        QDBusMessage m = geoClueCall(m_clientPath, kPropertiesIface, QStringLiteral("Set"));
        // The Set method takes its value as a D-Bus variant, hence the extra QDBusVariant
        // wrapping. The accuracy level is a uint because the value's type travels with it.
        m << kClientIface << name << QVariant::fromValue(QDBusVariant(value));
        // Blocks until the answer or a timeout, so both properties have been dealt with before
        // Start is sent.
        return bus.call(m);
    };
    const QDBusMessage idReply = set(QStringLiteral("DesktopId"), QStringLiteral("tavrikon"));
    // An error here ends the request, while the answer to the accuracy setting below is not looked
    // at.
    if (idReply.type() == QDBusMessage::ErrorMessage) {
        fail(failureForError(idReply.errorName()), idReply.errorMessage());
        return;
    }
    set(QStringLiteral("RequestedAccuracyLevel"), QVariant::fromValue(kAccuracyExact));
    // Connected before Start is sent, so that the first position signal cannot slip past.
    bus.connect(kGeoClueService, m_clientPath, kClientIface, QStringLiteral("LocationUpdated"), this,
                SLOT(onLocationUpdated(QDBusObjectPath, QDBusObjectPath)));
    const quint64 generation = m_generation;
    auto *started = new QDBusPendingCallWatcher(bus.asyncCall(geoClueCall(m_clientPath, kClientIface, QStringLiteral("Start"))), this);
    connect(started, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *watcher) {
        watcher->deleteLater();
        QDBusPendingReply<> r = *watcher;
        if (generation == m_generation && m_running && r.isError())
            fail(failureForError(r.error().name()), r.error().message());
    });
}

void GeoClueLocationService::onLocationUpdated(const QDBusObjectPath &, const QDBusObjectPath &newPath)
{
    // A signal already on its way can still arrive after stop().
    if (m_running)
        readLocation(newPath.path());
}

void GeoClueLocationService::readLocation(const QString &path)
{
    QDBusMessage m = geoClueCall(path, kPropertiesIface, QStringLiteral("GetAll"));
    m << kLocationIface;
    const quint64 generation = m_generation;
    auto *w = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(m), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *watcher) {
        watcher->deleteLater();
        QDBusPendingReply<QVariantMap> r = *watcher;
        if (generation != m_generation || !m_running)
            return;
        if (r.isError()) {
            // A location object that can't be read ends the whole request, and as NoPosition
            // whatever the error's name is.
            fail(Failure::NoPosition, r.error().message());
            return;
        }
        const QVariantMap p = r.value();
        LocationFix fix;
        // A property absent from the map reads as 0.0 here, since an invalid QVariant converts to
        // zero.
        fix.latitude = p.value(QStringLiteral("Latitude")).toDouble();
        fix.longitude = p.value(QStringLiteral("Longitude")).toDouble();
        fix.accuracy = p.value(QStringLiteral("Accuracy")).toDouble();
        // GeoClue gives the lowest double when it knows no altitude.
        const double altitude = p.value(QStringLiteral("Altitude"), -DBL_MAX).toDouble();
        // The lowest double is about -1.8e308, below this limit, so it counts as no altitude and
        // is stored as 0.0. An altitude of 250 passes. An absent property takes the same default
        // and the same path.
        fix.hasAltitude = altitude > -1.0e300;
        fix.altitude = fix.hasAltitude ? altitude : 0.0;
        emit locationUpdated(fix);
    });
}

void GeoClueLocationService::stop()
{
    // Raised even when nothing runs, which makes any reply still pending stale.
    ++m_generation;
    if (!m_running)
        return;
    m_running = false;
    // The path is empty while GetClient is unanswered; there is then no client to stop.
    if (m_clientPath.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    // The arguments must match those of the connect call, or the signal stays connected.
    bus.disconnect(kGeoClueService, m_clientPath, kClientIface, QStringLiteral("LocationUpdated"), this,
                   SLOT(onLocationUpdated(QDBusObjectPath, QDBusObjectPath)));
    // Sent without waiting for the answer, so stop() does not block, also when called from the
    // destructor.
    bus.asyncCall(geoClueCall(m_clientPath, kClientIface, QStringLiteral("Stop")));
    m_clientPath.clear();
}

LocationRequest::LocationRequest(Maker maker, QObject *parent) : QObject(parent), m_maker(std::move(maker))
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &LocationRequest::stop);
}

LocationRequest::~LocationRequest()
{
    // Stops the service directly and not through stop(), so no runningChanged is emitted during
    // destruction.
    if (m_service)
        m_service->stop();
}

void LocationRequest::start()
{
    // The service is made at the first start and kept for later ones. If the maker returns
    // nothing, the next start asks it again.
    if (!m_service && m_maker) {
        m_service = m_maker();
        if (m_service) {
            connect(m_service.get(), &LocationService::locationUpdated, this, &LocationRequest::updated);
            connect(m_service.get(), &LocationService::failed, this,
                    [this](LocationService::Failure f, const QString &) {
                        // After NoPosition the timer is left running, so isRunning() stays true
                        // until it fires; the other failures end the request here.
                        emit failed(f);
                        if (f == LocationService::Failure::NoPosition)
                            m_service->stop();
                        else
                            stop();
                    });
        }
    }
    if (!m_service) {
        emit failed(LocationService::Failure::Disabled);
        return;
    }
    // The state and timer are set before the service starts because it may fail within its
    // start(). That failure calls stop(), which would otherwise be undone by these two lines.
    // Starting again while running gives the timer its full time anew.
    setRunning(true);
    m_timer->start(kDurationMs);
    m_service->start();
}

void LocationRequest::stop()
{
    if (m_service)
        m_service->stop();
    m_timer->stop();
    setRunning(false);
}

void LocationRequest::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged(running);
}

} // namespace tvk::platform
