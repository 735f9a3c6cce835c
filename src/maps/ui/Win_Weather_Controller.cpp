#include "maps/ui/Win_Weather_Controller.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "common/ui/NamedColors.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/OutsideText.h"
#include "platform/UserDefaults.h"
#include "platform/WebAddress.h"

namespace tvk::maps {



namespace {
constexpr int kWeatherPollMs = 60 * 1000;
constexpr int kWeatherRadioDelayMs = 5 * 1000;
constexpr int kWeatherMaxBackoffMs = 15 * 60 * 1000;
constexpr int kWeatherTimeoutMs = 30 * 1000;
const char *const kWeatherService = "Netatmo";
const char *const kAccessTokenName = "NetatmoAccessTokenNew";
const char *const kRefreshTokenName = "NetatmoRefreshTokenNew";
// Sent as the operator registered it with the service, which compares it
// letter by letter; the return itself arrives with the scheme in lower case.
const char *const kRedirect = "Tavrikon://netatmo/firstauth";

void openInDesktopBrowser(const QUrl &url) { QDesktopServices::openUrl(url); }

std::function<void(const QUrl &)> &weatherUrlOpener()
{
    static std::function<void(const QUrl &)> opener = openInDesktopBrowser;
    return opener;
}

QByteArray readCapped(QNetworkReply *reply)
{
    if (!reply->isOpen())
        return {};
    const QByteArray body = reply->read(kNetatmoMaxJsonBytes + 1);
    return body.size() > kNetatmoMaxJsonBytes ? QByteArray() : body;
}
} // namespace

void Win_Weather_Controller::setUrlOpener(std::function<void(const QUrl &)> opener)
{
    // None: the desktop's browser again.
    weatherUrlOpener() = opener ? std::move(opener) : openInDesktopBrowser;
}

QString Win_Weather_Controller::apiHost()
{
    const QString host = platform::UserDefaults::standard().stringForKey(QStringLiteral("NetatmoApiHost"));
    return host.isEmpty() ? QStringLiteral("https://api.netatmo.com") : host;
}

QString Win_Weather_Controller::clientId()
{
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("NetatmoClientId"));
}

namespace {
// Where the credential service is missing or refuses (a keyring left
// locked), the secret and the tokens are kept for this run only (never
// written anywhere), so signing in still works until quit.
QString readWeatherSecret(const QString &account)
{
    if (auto v = platform::CredentialStore::shared().readPassword(QLatin1String(kWeatherService), account);
        v && !v->isEmpty())
        return *v;
    return platform::sessionSecret(QLatin1String(kWeatherService), account).value_or(QString());
}

// False when the value could only be kept for this run.
bool saveWeatherSecret(const QString &account, const QString &value)
{
    const bool stored = platform::CredentialStore::shared().savePassword(QLatin1String(kWeatherService), account, value);
    if (stored && !platform::sessionSecret(QLatin1String(kWeatherService), account))
        return true;
    // A stored value leaves no older copy of this run behind.
    platform::keepSessionSecret(QLatin1String(kWeatherService), account, stored ? QString() : value);
    return stored;
}
} // namespace

QString Win_Weather_Controller::clientSecret()
{
    return readWeatherSecret(QStringLiteral("NetatmoClientSecret"));
}

Win_Weather_Controller::Win_Weather_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("Weather"));
    common::applyWindowBackground(this);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();
    auto label = [this] { return new QLabel(QStringLiteral("--"), this); };
    labelStatus = label();
    labelTemp = label();
    labelHumidity = label();
    labelDewPoint = label();
    labelPressure = label();
    labelWindSpeed = label();
    labelWindGust = label();
    labelWindDirection = label();
    labelCurrentRain = label();
    labelLastRain = label();
    form->addRow(tr("Updated:"), labelStatus);
    form->addRow(tr("Temperature:"), labelTemp);
    form->addRow(tr("Humidity:"), labelHumidity);
    form->addRow(tr("Dew point:"), labelDewPoint);
    form->addRow(tr("Pressure:"), labelPressure);
    form->addRow(tr("Wind:"), labelWindSpeed);
    form->addRow(tr("Gusts:"), labelWindGust);
    form->addRow(tr("Wind direction:"), labelWindDirection);
    form->addRow(tr("Rain now:"), labelCurrentRain);
    form->addRow(tr("Rain 24 h:"), labelLastRain);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout();
    auto *settings = new QPushButton(tr("Service Settings..."), this);
    auto *signIn = new QPushButton(tr("Sign In..."), this);
    buttons->addWidget(settings);
    buttons->addStretch(1);
    buttons->addWidget(signIn);
    layout->addLayout(buttons);
    connect(settings, &QPushButton::clicked, this, &Win_Weather_Controller::showSettings);
    connect(signIn, &QPushButton::clicked, this, &Win_Weather_Controller::firstAuthRequest);

    m_net = new QNetworkAccessManager(this);
    m_fetchTimer = new QTimer(this);
    m_fetchTimer->setSingleShot(true);
    connect(m_fetchTimer, &QTimer::timeout, this, &Win_Weather_Controller::getData);

    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.addObserver(this, notif::NetatmoAuthReceived, [this](const QVariant &o) { netatmoAuthReceived(o); });
    nc.addObserver(this, notif::TrxIsAvailableNotif, [this](const QVariant &o) { trxIsAvailable(o); });
    nc.addObserver(this, notif::TrxIsAvailableNotif_2, [this](const QVariant &o) { trxIsAvailable(o); });

    // Tokens older installations kept in the settings move to the credential store.
    auto &d = platform::UserDefaults::standard();
    for (const char *name : {kAccessTokenName, kRefreshTokenName}) {
        const QString plain = d.stringForKey(QLatin1String(name));
        if (plain.isEmpty())
            continue;
        if (platform::CredentialStore::shared().savePassword(QLatin1String(kWeatherService), QLatin1String(name), plain))
            d.removeObject(QLatin1String(name));
    }
    if (!storedToken(QLatin1String(kAccessTokenName)).isEmpty())
        getData();
    else
        firstAuthRequest();
}

Win_Weather_Controller::~Win_Weather_Controller()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_fetchReply)
        m_fetchReply->abort();
}

QString Win_Weather_Controller::storedToken(const QString &name) const
{
    if (const QString t = readWeatherSecret(name); !t.isEmpty())
        return t;
    // Until it could be moved, a token of the settings still serves.
    return platform::UserDefaults::standard().stringForKey(name);
}

void Win_Weather_Controller::storeTokens(const QString &access, const QString &refresh)
{
    bool stored = saveWeatherSecret(QLatin1String(kAccessTokenName), access);
    if (!refresh.isEmpty())
        stored = saveWeatherSecret(QLatin1String(kRefreshTokenName), refresh) && stored;
    if (!stored)
        tellSessionOnly();
}

void Win_Weather_Controller::tellSessionOnly()
{
    if (m_toldSessionOnly)
        return;
    m_toldSessionOnly = true;
    alert(tr("No credential store"),
          tr("No credential service is running: the Netatmo secret and sign-in are kept until Tavrikon quits."));
}

void Win_Weather_Controller::showSettings()
{
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Netatmo Service"));
    auto *form = new QFormLayout(&dialog);
    auto *host = new QLineEdit(apiHost(), &dialog);
    auto *id = new QLineEdit(clientId(), &dialog);
    auto *secret = new QLineEdit(&dialog);
    secret->setEchoMode(QLineEdit::Password);
    secret->setPlaceholderText(clientSecret().isEmpty() ? tr("not stored") : tr("stored"));
    form->addRow(tr("API host:"), host);
    form->addRow(tr("Client id:"), id);
    form->addRow(tr("Client secret:"), secret);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(box);
    connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto &d = platform::UserDefaults::standard();
    d.setString(QStringLiteral("NetatmoApiHost"), host->text().trimmed());
    d.setString(QStringLiteral("NetatmoClientId"), id->text().trimmed());
    if (!secret->text().isEmpty() && !saveWeatherSecret(QStringLiteral("NetatmoClientSecret"), secret->text()))
        tellSessionOnly();
}

void Win_Weather_Controller::alert(const QString &message, const QString &detail, std::function<void()> after)
{
    // The detail is the service's or the sign-in answer's own words.
    const QString shown = platform::plainOutsideText(detail);
    lastAlert = message + QLatin1Char('\n') + shown;
    auto *box = new QMessageBox(QMessageBox::Critical, tr("Weather"), message, QMessageBox::Ok, this);
    box->setInformativeText(shown);
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [after = std::move(after)] {
        if (after)
            after();
    });
    box->open();
}

void Win_Weather_Controller::firstAuthRequest()
{
    if (clientId().isEmpty()) {
        labelStatus->setText(tr("Enter the client id and secret of your Netatmo app (Service Settings)."));
        return;
    }
    const QUrl host(apiHost());
    if (!platform::isAllowedWebAddress(host)) {
        labelStatus->setText(tr("The API host must be an https address."));
        return;
    }
    m_state = makeNetatmoState();
    m_verifier = makeNetatmoCodeVerifier();
    labelStatus->setText(tr("Waiting for the sign-in in the browser..."));
    weatherUrlOpener()(netatmoAuthorizeUrl(apiHost(), clientId(), m_state, QLatin1String(kRedirect),
                                          netatmoCodeChallenge(m_verifier)));
}

void Win_Weather_Controller::netatmoAuthReceived(const QVariant &object)
{
    const QVariantMap items = object.toMap();
    // Only the answer to our own, latest request.
    if (m_state.isEmpty() || items.value(QStringLiteral("state")).toString() != m_state)
        return;
    const QString code = items.value(QStringLiteral("code")).toString();
    if (!code.isEmpty()) {
        m_state.clear();
        getTokenForCode(code);
    } else if (items.contains(QStringLiteral("error"))) {
        m_state.clear();
        alert(tr("Error while requesting access to your Netatmo data:"), items.value(QStringLiteral("error")).toString());
    }
}

QNetworkReply *Win_Weather_Controller::post(const QString &path, const QByteArray &body)
{
    QUrl url(apiHost());
    url.setPath(path);
    if (!platform::isAllowedWebAddress(url))
        return nullptr;
    QNetworkRequest request = platform::serviceRequest(url, kWeatherTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = m_net->post(request, body);
    platform::guardWebRedirects(reply, url);
    return reply;
}

void Win_Weather_Controller::getTokenForCode(const QString &code)
{
    QNetworkReply *reply = post(QStringLiteral("/oauth2/token"),
                                netatmoFormBody({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                                 {QStringLiteral("client_id"), clientId()},
                                                 {QStringLiteral("client_secret"), clientSecret()},
                                                 {QStringLiteral("code"), code},
                                                 {QStringLiteral("scope"), QStringLiteral("read_station")},
                                                 {QStringLiteral("redirect_uri"), QLatin1String(kRedirect)},
                                                 {QStringLiteral("code_verifier"), m_verifier}}));
    if (!reply)
        return;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { tokenAnswer(reply, false); });
}

void Win_Weather_Controller::refreshToken()
{
    const QString refresh = storedToken(QLatin1String(kRefreshTokenName));
    if (refresh.isEmpty()) {
        firstAuthRequest();
        return;
    }
    if (m_renewing)
        return;
    QNetworkReply *reply = post(QStringLiteral("/oauth2/token"),
                                netatmoFormBody({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                                 {QStringLiteral("client_id"), clientId()},
                                                 {QStringLiteral("client_secret"), clientSecret()},
                                                 {QStringLiteral("refresh_token"), refresh},
                                                 {QStringLiteral("redirect_uri"), QLatin1String(kRedirect)}}));
    if (!reply)
        return;
    m_renewing = true;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { tokenAnswer(reply, true); });
}

void Win_Weather_Controller::tokenAnswer(QNetworkReply *reply, bool renewal)
{
    reply->deleteLater();
    m_renewing = false;
    const QByteArray body = readCapped(reply);
    const NetatmoTokenAnswer answer = readNetatmoTokenAnswer(body);
    // A service error comes with an error status; its JSON still tells what.
    if (reply->error() != QNetworkReply::NoError && !answer.isJson) {
        alert(renewal ? tr("Error 6 while requesting access to your Netatmo data:")
                      : tr("Error 2 while requesting access to your Netatmo data:"),
              reply->errorString());
        fetchFailed(tr("No access to the Netatmo service"));
        return;
    }
    if (!answer.isJson) {
        if (!renewal)
            alert(tr("Error 3 while requesting access to your Netatmo data:"), tr("The answer is not JSON."));
        fetchFailed(tr("No access to the Netatmo service"));
        return;
    }
    if (!answer.error.isEmpty()) {
        if (renewal && answer.error == QLatin1String("invalid_grant"))
            alert(tr("Please reauthorize"), tr("You don't have the rights to access your Netatmo data"),
                  [this] { firstAuthRequest(); });
        else
            alert(renewal ? tr("Error 8 while requesting access to your Netatmo data:")
                          : tr("Error 4 while requesting access to your Netatmo data:"),
                  answer.error);
        return;
    }
    if (answer.accessToken.isEmpty())
        return;
    storeTokens(answer.accessToken, answer.refreshToken);
    m_backoffMs = 0;
    getData();
}

bool Win_Weather_Controller::fetchPending() const
{
    return m_fetchTimer->isActive() || m_fetchReply;
}

void Win_Weather_Controller::scheduleFetch(int ms)
{
    // One chain: a pending fetch that comes sooner stays.
    if (m_fetchTimer->isActive() && m_fetchTimer->remainingTime() <= ms)
        return;
    m_fetchTimer->start(ms);
}

void Win_Weather_Controller::fetchFailed(const QString &status)
{
    // Polling goes on after a pause that grows with each failure.
    m_backoffMs = m_backoffMs == 0 ? kWeatherPollMs : std::min(m_backoffMs * 2, kWeatherMaxBackoffMs);
    labelStatus->setText(tr("%1; next try in %2 s").arg(platform::plainOutsideText(status, platform::kOutsideLineChars)).arg(m_backoffMs / 1000));
    scheduleFetch(m_backoffMs);
}

void Win_Weather_Controller::getData()
{
    if (m_fetchReply)
        return;  // the running fetch schedules the next
    m_fetchTimer->stop();
    const QString token = storedToken(QLatin1String(kAccessTokenName));
    QUrl url(apiHost());
    url.setPath(QStringLiteral("/api/getstationsdata"));
    if (token.isEmpty() || !platform::isAllowedWebAddress(url))
        return;
    QNetworkRequest request = platform::serviceRequest(url, kWeatherTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply *reply = m_net->get(request);
    platform::guardWebRedirects(reply, url);
    m_fetchReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        m_fetchReply = nullptr;
        const QByteArray body = readCapped(reply);
        if (platform::deadlinePassed(reply)) {
            fetchFailed(platform::deadlineText(reply));
            emit fetchFinished();
            return;
        }
        if (body.isEmpty()) {
            qWarning("Netatmo JSON: Got no data");
            if (reply->error() != QNetworkReply::NoError)
                qWarning("Netatmo JSON error 4: %s", qPrintable(reply->errorString()));
            fetchFailed(tr("No data from the station"));
            emit fetchFinished();
            return;
        }
        QString message;
        switch (readNetatmoStation(body, values, &message)) {
        case NetatmoStationResult::NotJson:
            qWarning("Netatmo JSON error 2: %s", qPrintable(message));
            fetchFailed(tr("Unreadable answer from the station"));
            break;
        case NetatmoStationResult::ServiceError:
            if (netatmoTokenExpired(message))
                refreshToken();
            else
                fetchFailed(tr("Netatmo: %1").arg(message));
            break;
        case NetatmoStationResult::NoBody:
            qWarning("Netatmo: 'body' not found");
            fetchFailed(tr("Unreadable answer from the station"));
            break;
        case NetatmoStationResult::Read: {
            m_backoffMs = 0;
            const NetatmoLabels l = netatmoLabelsFor(values);
            const std::pair<QLabel *, const std::optional<QString> *> shown[] = {
                {labelStatus, &l.status},       {labelPressure, &l.pressure},   {labelTemp, &l.temp},
                {labelHumidity, &l.humidity},   {labelDewPoint, &l.dewPoint},   {labelWindSpeed, &l.windSpeed},
                {labelWindGust, &l.windGust},   {labelWindDirection, &l.windDirection}};
            for (const auto &[labelWidget, text] : shown)
                if (*text)
                    labelWidget->setText(**text);
            labelCurrentRain->setText(l.currentRain);
            labelLastRain->setText(l.lastRain);
            platform::NotificationCenter::defaultCenter().post(notif::NewNetatmoWeather, QVariant::fromValue(values));
            scheduleFetch(kWeatherPollMs);
            break;
        }
        }
        emit fetchFinished();
    });
}

void Win_Weather_Controller::trxIsAvailable(const QVariant &object)
{
    if (object.toLongLong() >= 1)
        scheduleFetch(kWeatherRadioDelayMs);
}

void Win_Weather_Controller::closeEvent(QCloseEvent *event)
{
    m_fetchTimer->stop();
    if (m_fetchReply)
        m_fetchReply->abort();
    event->accept();
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
}

} // namespace tvk::maps
