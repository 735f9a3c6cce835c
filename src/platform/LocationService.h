#pragma once
// The computer's own position, for the station locator. The desktop's
// location service is GeoClue2 on the system bus; tests use a fake of the
// same interface. A request runs until stop() or until the service fails;
// every fix it gets in between is reported.
#include <QDBusObjectPath>
#include <QObject>
#include <QString>

#include <memory>

class QDBusPendingCallWatcher;

namespace tvk::platform {

struct LocationFix {
    double latitude = 0;
    double longitude = 0;
    double accuracy = 0;  // horizontal, metres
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

} // namespace tvk::platform

Q_DECLARE_METATYPE(tvk::platform::LocationFix)
