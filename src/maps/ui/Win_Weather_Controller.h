#pragma once
// The weather-station window: signs in to the Netatmo service (authorisation
// code with PKCE in the user's browser, back through
// "tavrikon://netatmo/firstauth"), keeps the tokens in the credential store,
// renews them, fetches the station every 60 s while open (one chain; errors
// retry with a growing pause), shows the readings and posts each as
// "NewNetatmoWeather".
//
// The registry makes it for the slot "winNetAtmoWeather" and drops it when
// it posts "WindowClosed".
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

#include "maps/NetatmoWeather.h"

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace tvk::maps {

class Win_Weather_Controller : public QWidget {
    Q_OBJECT
public:
    explicit Win_Weather_Controller(QWidget *parent = nullptr);
    ~Win_Weather_Controller() override;

    // Where the sign-in page goes (the browser; tests catch it). None: the browser again.
    static void setUrlOpener(std::function<void(const QUrl &)> opener);
    // Names in the settings and the credential store.
    static QString apiHost();
    static QString clientId();
    static QString clientSecret();

    void firstAuthRequest();
    void netatmoAuthReceived(const QVariant &object);
    void getTokenForCode(const QString &code);
    void refreshToken();
    void getData();
    void trxIsAvailable(const QVariant &object);
    // The next fetch after `ms`; replaces a pending one when sooner.
    void scheduleFetch(int ms);
    void showSettings();

    NetatmoWeatherData values;
    QString lastAlert;  // the last alert shown (message and detail)
    int fetchDelayAfterError() const { return m_backoffMs; }
    bool fetchPending() const;

    QLabel *labelStatus = nullptr, *labelTemp = nullptr, *labelPressure = nullptr, *labelHumidity = nullptr,
           *labelDewPoint = nullptr, *labelWindSpeed = nullptr, *labelWindGust = nullptr,
           *labelWindDirection = nullptr, *labelCurrentRain = nullptr, *labelLastRain = nullptr;

signals:
    void fetchFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QNetworkReply *post(const QString &path, const QByteArray &body);
    void tokenAnswer(QNetworkReply *reply, bool renewal);
    void fetchFailed(const QString &status);
    void alert(const QString &message, const QString &detail, std::function<void()> after = {});
    void storeTokens(const QString &access, const QString &refresh);
    QString storedToken(const QString &name) const;
    // Once per window: the secrets could only be kept for this run.
    void tellSessionOnly();

    QNetworkAccessManager *m_net = nullptr;
    QTimer *m_fetchTimer = nullptr;
    QPointer<QNetworkReply> m_fetchReply;
    QString m_state;
    QString m_verifier;
    int m_backoffMs = 0;
    bool m_renewing = false;
    bool m_toldSessionOnly = false;
};

} // namespace tvk::maps
