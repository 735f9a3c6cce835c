#pragma once
// The computer's own position, for the station locator. The desktop's
// location service is GeoClue2 on the system bus; tests use a fake of the
// same interface. A request runs until stop() or until the service fails;
// every fix it gets in between is reported.
#include <QDBusObjectPath>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QDBusPendingCallWatcher;
class QTimer;

namespace tvk::platform {

struct LocationFix {
    double latitude = 0;
    double longitude = 0;
    double accuracy = 0;  // horizontal, metres
    bool hasAltitude = false;
    double altitude = 0;  // metres above sea level
};

class LocationService : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        Disabled,       // no location service on this computer
        NotAuthorized,  // the service refuses this program
        NoPosition,     // the service failed to deliver a position
    };
    using QObject::QObject;
    ~LocationService() override = default;

    // Starts a request; the answers come on the main thread.
    virtual void start() = 0;
    virtual void stop() = 0;

    // The line the station page shows for a failure.
    static QString failureText(Failure failure);

signals:
    void locationUpdated(const tvk::platform::LocationFix &fix);
    void failed(tvk::platform::LocationService::Failure failure, const QString &detail);
};

// GeoClue2 through Qt DBus: a client of the manager, its "LocationUpdated"
// signal and the location object's properties.
class GeoClueLocationService : public LocationService {
    Q_OBJECT
public:
    explicit GeoClueLocationService(QObject *parent = nullptr);
    ~GeoClueLocationService() override;
    void start() override;
    void stop() override;

    // How a D-Bus error name maps to a failure (ServiceUnknown: Disabled,
    // AccessDenied: NotAuthorized, anything else: NoPosition).
    static Failure failureForError(const QString &dbusErrorName);

private slots:
    void onLocationUpdated(const QDBusObjectPath &oldPath, const QDBusObjectPath &newPath);

private:
    void fail(Failure f, const QString &detail);
    void gotClient(QDBusPendingCallWatcher *w);
    void readLocation(const QString &path);

    QString m_clientPath;
    bool m_running = false;
    quint64 m_generation = 0;
};

// One press of a window's position button: the service's fixes for five
// seconds, then it is stopped. A failure other than "no position" ends the
// request at once; after "no position" the service is stopped but the
// request (and so the disabled button) lasts until the five seconds are up.
class LocationRequest : public QObject {
    Q_OBJECT
public:
    using Maker = std::function<std::unique_ptr<LocationService>()>;
    static constexpr int kDurationMs = 5000;
    // No maker (or one that makes nothing): every start fails as Disabled.
    explicit LocationRequest(Maker maker, QObject *parent = nullptr);
    ~LocationRequest() override;
    void start();
    void stop();
    bool isRunning() const { return m_running; }

signals:
    void updated(const tvk::platform::LocationFix &fix);
    void failed(tvk::platform::LocationService::Failure failure);
    void runningChanged(bool running);

private:
    void setRunning(bool running);

    Maker m_maker;
    std::unique_ptr<LocationService> m_service;
    QTimer *m_timer = nullptr;
    bool m_running = false;
};

} // namespace tvk::platform

Q_DECLARE_METATYPE(tvk::platform::LocationFix)
