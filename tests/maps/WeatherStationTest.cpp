// The weather-station window against a fake OAuth and station service on
// 127.0.0.1: sign-in with PKCE, code exchange, renewal on an expired token,
// "invalid_grant", one polling chain, the readings and their labels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>

#include "maps/NetatmoWeather.h"
#include "maps/ui/Win_Weather_Controller.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "services/ClublogTestServer.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::maps;
using test::ClublogTestServer;

namespace {
// The outdoor and wind modules are told apart by "type". The location lists longitude before
// latitude. The values probe edges: 361 is one past a full circle, 12.7 shows how wind speed loses
// its fraction, and no rain gauge is listed.
const QByteArray kStationAnswer =
    R"({"body":{"devices":[{"dashboard_data":{"Pressure":1013.25,"time_utc":1700000000},)"
    R"("place":{"location":[13.4,52.5]},"modules":[)"
    R"({"type":"NAModule1","dashboard_data":{"Temperature":20.0,"Humidity":50}},)"
    R"({"type":"NAModule2","dashboard_data":{"WindStrength":12.7,"GustStrength":20,"WindAngle":361}}]}]}})";

// Settings, credential store and URL opener are shared by the whole process, so the constructor
// fills them and the destructor clears them for the next test. Declare the fixture before the
// window: the window uses all three from its constructor on, and being declared later it is
// destroyed first.
struct WeatherFixture {
    ClublogTestServer server;
    QList<QUrl> opened;
    WeatherFixture()
    {
        auto &d = platform::UserDefaults::standard();
        d.setString(QStringLiteral("NetatmoApiHost"), server.base());
        d.setString(QStringLiteral("NetatmoClientId"), QStringLiteral("0123456789abcdef01234567"));
        // The secret holds "+", "&" and "=" on purpose. In a form body that is not encoded field
        // by field, "+" would be read back as a space and "&" would end the field early.
        platform::CredentialStore::shared().savePassword(QStringLiteral("Netatmo"), QStringLiteral("NetatmoClientSecret"),
                                                         QStringLiteral("se+cret&=x"));
        // Records the pages instead of starting a browser. The lambda holds this fixture's
        // address, which is why the destructor puts an empty opener in its place.
        Win_Weather_Controller::setUrlOpener([this](const QUrl &u) { opened.append(u); });
    }
    ~WeatherFixture()
    {
        auto &store = platform::CredentialStore::shared();
        // The tokens are deleted even for tests that never stored any themselves, because a
        // sign-in or renewal writes them through the window.
        for (const char *n : {"NetatmoAccessTokenNew", "NetatmoRefreshTokenNew", "NetatmoClientSecret"})
            store.deletePassword(QStringLiteral("Netatmo"), QLatin1String(n));
        auto &d = platform::UserDefaults::standard();
        for (const char *k : {"NetatmoApiHost", "NetatmoClientId", "NetatmoAccessTokenNew", "NetatmoRefreshTokenNew"})
            d.removeObject(QLatin1String(k));
        Win_Weather_Controller::setUrlOpener([](const QUrl &) {});
    }
    // Call this before constructing the window. With tokens stored it starts by fetching; without
    // them it opens the sign-in page.
    static void storeAccess(const char *access, const char *refresh)
    {
        auto &store = platform::CredentialStore::shared();
        store.savePassword(QStringLiteral("Netatmo"), QStringLiteral("NetatmoAccessTokenNew"), QLatin1String(access));
        store.savePassword(QStringLiteral("Netatmo"), QStringLiteral("NetatmoRefreshTokenNew"), QLatin1String(refresh));
    }
    // Counts requests as they reach the server, which is before the window has handled the answer.
    // Tests that check a label or the error delay therefore wait for that as well. The path is
    // compared whole and has no leading slash.
    int count(const QString &path) const
    {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.path == path;
        return n;
    }
};
} // namespace

TEST(WeatherStation, DewPointAndLabels)
{
    // At 100 % humidity the dew point is the temperature itself, so the result must equal the
    // input.
    EXPECT_FLOAT_EQ(findDewPoint(100, 12.5f), 12.5f);
    EXPECT_NEAR(findDewPoint(50, 20.0f), 9.28, 0.01);
    EXPECT_NEAR(findDewPoint(80, 5.0f), 1.85, 0.01);
    // False marks the input as Fahrenheit: 68 °F is 20 °C, so the result is the same 9.28 as
    // above, still in Celsius.
    EXPECT_NEAR(findDewPoint(50, 68.0f, false), 9.28, 0.01);

    NetatmoWeatherData v;
    QString message;
    ASSERT_EQ(readNetatmoStation(kStationAnswer, v, &message), NetatmoStationResult::Read);
    const NetatmoLabels l = netatmoLabelsFor(v);
    EXPECT_EQ(*l.temp, QStringLiteral("20.0 ºC"));
    EXPECT_EQ(*l.dewPoint, QStringLiteral("9.3 ºC"));
    EXPECT_EQ(*l.humidity, "50 %");
    EXPECT_EQ(*l.pressure, "1013.3 hPa");
    // Wind speed is cut, not rounded: 12.7 gives 12. Pressure above is rounded to one decimal,
    // 1013.25 to 1013.3.
    EXPECT_EQ(*l.windSpeed, "12 km/h");
    EXPECT_FALSE(l.windDirection);  // 361 is no direction
    EXPECT_FALSE(v.windAngle);
    EXPECT_EQ(l.currentRain, "0 mm");  // no rain gauge
    EXPECT_FALSE(v.currentRain);
    // 1700000000 seconds after the epoch, shown in UTC as long as no other zone is chosen.
    EXPECT_EQ(*l.status, "2023-11-14 22:13:20");
    {
        // An operator who chose local time reads the station's time in it.
        test::SavedTimeZone zone;
        // Berlin is one hour ahead of UTC in November, so 22:13:20 becomes 23:13:20.
        zone.use("Europe/Berlin");
        EXPECT_EQ(*netatmoLabelsFor(v).status, "2023-11-14 23:13:20");
    }
    ASSERT_TRUE(v.location);
    // x holds the latitude: the answer lists [13.4, 52.5] and the reader swaps the two.
    EXPECT_DOUBLE_EQ(v.location->x(), 52.5);
}

TEST(WeatherStation, AnswersReadByTypeAndKeptAcrossFetches)
{
    // The same object goes through every call below, so each answer is judged against what the
    // earlier ones left behind. The order of the calls matters: the 20.0 degrees come from the
    // first answer, outlast the second and are cleared by the third.
    NetatmoWeatherData v;
    QString message;
    ASSERT_EQ(readNetatmoStation(kStationAnswer, v, &message), NetatmoStationResult::Read);
    netatmoLabelsFor(v);
    // Outdoor module missing: its values stay; listed without data: cleared,
    // the dew point of before stays.
    ASSERT_EQ(readNetatmoStation(R"({"body":{"devices":[{"modules":[]}]}})", v, &message), NetatmoStationResult::Read);
    EXPECT_EQ(v.temperature, 20.0);
    EXPECT_FALSE(v.pressure);  // the station lists no pressure now
    // The time of the reading belongs to the station's own data, like the pressure. Without that
    // data it falls back to the epoch instead of keeping the old time.
    EXPECT_EQ(v.lastUpdate.toSecsSinceEpoch(), 0);
    ASSERT_EQ(readNetatmoStation(R"({"body":{"devices":[{"modules":[{"type":"NAModule1"}],"place":{"location":[1]}}]}})",
                                 v, &message),
              NetatmoStationResult::Read);
    EXPECT_FALSE(v.temperature);
    ASSERT_TRUE(v.dewPoint);
    EXPECT_NEAR(*v.dewPoint, 9.28, 0.01);
    EXPECT_DOUBLE_EQ(v.location->x(), 52.5);  // a location of one element is ignored
    // Members of the wrong type are no values.
    ASSERT_EQ(readNetatmoStation(R"({"body":{"devices":[{"modules":[{"type":"NAModule1","dashboard_data":{"Temperature":"hot"}}]}]}})",
                                 v, &message),
              NetatmoStationResult::Read);
    EXPECT_FALSE(v.temperature);
    // The three failures are told apart by shape: an array at the top counts as NotJson although
    // it parses, an object without "body" is NoBody, and an "error" object is ServiceError and
    // fills the message that the expiry check reads.
    EXPECT_EQ(readNetatmoStation("[1,2]", v, &message), NetatmoStationResult::NotJson);
    EXPECT_EQ(readNetatmoStation("{\"status\":\"ok\"}", v, &message), NetatmoStationResult::NoBody);
    EXPECT_EQ(readNetatmoStation(R"({"error":{"code":3,"message":"Access token expired"}})", v, &message),
              NetatmoStationResult::ServiceError);
    EXPECT_TRUE(netatmoTokenExpired(message));
}

TEST(WeatherStation, FormBodyEncodesEachFieldAndPkceChallenge)
{
    // Names and values are encoded one by one, so "&" and "=" inside a value become %26 and %3D
    // while the separators stay bare. The fields keep the order of the list.
    const QByteArray body = netatmoFormBody({{"refresh_token", "a+b|c&d=e"}, {"grant_type", "refresh_token"}});
    EXPECT_EQ(body, "refresh_token=a%2Bb%7Cc%26d%3De&grant_type=refresh_token");
    // RFC 7636 appendix B.
    EXPECT_EQ(netatmoCodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    // 43 characters is the shortest verifier RFC 7636 allows, and the length of 32 bytes in
    // base64url without padding.
    EXPECT_EQ(makeNetatmoCodeVerifier().size(), 43);
    EXPECT_NE(makeNetatmoState(), makeNetatmoState());
}

TEST(WeatherStation, SignInExchangesTheCodeAndPolls)
{
    WeatherFixture f;
    f.server.answer("oauth2/token", {200, R"({"access_token":"acc|1","refresh_token":"ref|1"})"});
    f.server.answer("api/getstationsdata", {200, kStationAnswer});
    QList<QVariant> posted;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, notif::NewNetatmoWeather,
                                                              [&](const QVariant &o) { posted.append(o); });
    // The constructor itself opens the sign-in page, so the next check needs no waiting.
    Win_Weather_Controller w;
    ASSERT_EQ(f.opened.size(), 1);  // no token: the sign-in page
    const QUrlQuery q(f.opened.first());
    EXPECT_EQ(f.opened.first().path(), "/oauth2/authorize");
    EXPECT_EQ(q.queryItemValue("scope"), "read_station");
    EXPECT_EQ(q.queryItemValue("code_challenge_method"), "S256");
    // Decoded fully, so that the comparison holds however the delimiters of the address were
    // encoded in the query.
    EXPECT_EQ(q.queryItemValue("redirect_uri", QUrl::FullyDecoded), "Tavrikon://netatmo/firstauth");
    const QString state = q.queryItemValue("state");

    // A return with another state changes nothing.
    platform::NotificationCenter::defaultCenter().post(notif::NetatmoAuthReceived,
                                                       QVariantMap{{"code", "abc"}, {"state", "forged"}});
    platform::NotificationCenter::defaultCenter().post(notif::NetatmoAuthReceived, QVariantMap{{"code", "abc"}});
    QCoreApplication::processEvents();
    EXPECT_EQ(f.count("oauth2/token"), 0);

    // The state of the opened page is still accepted after the two refused returns. The weather is
    // posted only after the code exchange and the fetch, so once it arrives the server's list
    // holds both: the exchange at 0 and the fetch at 1.
    platform::NotificationCenter::defaultCenter().post(notif::NetatmoAuthReceived,
                                                       QVariantMap{{"code", "abc"}, {"state", state}});
    ASSERT_TRUE(test::waitUntil([&] { return !posted.isEmpty(); }));
    const auto &exchange = f.server.requests().at(0);
    EXPECT_EQ(exchange.formValue("grant_type"), "authorization_code");
    EXPECT_EQ(exchange.formValue("client_secret"), "se+cret&=x");
    EXPECT_EQ(exchange.formValue("code"), "abc");
    EXPECT_FALSE(exchange.formValue("code_verifier").isEmpty());
    EXPECT_EQ(exchange.formValue("redirect_uri"), "Tavrikon://netatmo/firstauth");
    const auto &fetch = f.server.requests().at(1);
    EXPECT_EQ(fetch.headers.value("authorization"), "Bearer acc|1");
    EXPECT_EQ(w.labelTemp->text(), QStringLiteral("20.0 ºC"));
    EXPECT_EQ(w.labelDewPoint->text(), QStringLiteral("9.3 ºC"));
    EXPECT_EQ(w.labelWindDirection->text(), "--");
    // The listeners get an unset angle rather than 361, matching the "--" of the label.
    EXPECT_FALSE(posted.first().value<NetatmoWeatherData>().windAngle);
    EXPECT_EQ(platform::CredentialStore::shared().readPassword("Netatmo", "NetatmoRefreshTokenNew").value_or(""), "ref|1");
    EXPECT_TRUE(w.fetchPending());  // the next fetch in 60 s
}

TEST(WeatherStation, ExpiredTokenRenewsOnceThenFetches)
{
    WeatherFixture f;
    WeatherFixture::storeAccess("old", "ref|1");
    f.server.answer("api/getstationsdata", {403, R"({"error":{"code":3,"message":"Access token expired"}})"});
    // The last value makes the server hold this answer back until releaseHeld(), which keeps the
    // renewal open while the answers are changed below.
    f.server.answer("oauth2/token", {200, R"({"access_token":"new","refresh_token":"ref|2"})", true});
    Win_Weather_Controller w;
    // One held answer means that the first fetch has been refused and the renewal is under way.
    // Only now may the station answer change to 200; set earlier, the first fetch could succeed
    // and no renewal would be seen.
    ASSERT_TRUE(test::waitUntil([&] { return f.server.heldCount() == 1; }));
    f.server.answer("api/getstationsdata", {200, kStationAnswer});
    f.server.answer("oauth2/token", {200, R"({"access_token":"new","refresh_token":"ref|2"})"});
    f.server.releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return f.count("api/getstationsdata") == 2 && !w.labelTemp->text().startsWith("--"); }));
    EXPECT_EQ(f.count("oauth2/token"), 1);
    // The requests run 0 fetch with "old", 1 renewal with "ref|1", 2 fetch with "new".
    EXPECT_EQ(f.server.requests().at(1).formValue("grant_type"), "refresh_token");
    EXPECT_EQ(f.server.requests().at(1).formValue("refresh_token"), "ref|1");
    EXPECT_EQ(f.server.requests().last().headers.value("authorization"), "Bearer new");
}

TEST(WeatherStation, InvalidGrantAsksToSignInAgain)
{
    WeatherFixture f;
    WeatherFixture::storeAccess("old", "ref|1");
    // The access token is refused with code 2, not the code 3 of an expired one, and the refresh
    // token is refused too, so no stored token is left to fetch with.
    f.server.answer("api/getstationsdata", {403, R"({"error":{"code":2,"message":"Invalid access token"}})"});
    f.server.answer("oauth2/token", {400, R"({"error":"invalid_grant"})"});
    Win_Weather_Controller w;
    ASSERT_TRUE(test::waitUntil([&] { return w.lastAlert.startsWith("Please reauthorize"); }));
    EXPECT_TRUE(f.opened.isEmpty());  // the page opens when the alert is dismissed
}

TEST(WeatherStation, OneChainAfterRadioLinksAndBackOffAfterErrors)
{
    WeatherFixture f;
    WeatherFixture::storeAccess("acc", "ref");
    // The status is 200, so the failure shows only when the body is read.
    f.server.answer("api/getstationsdata", {200, "not json"});
    Win_Weather_Controller w;
    ASSERT_TRUE(test::waitUntil([&] { return w.fetchDelayAfterError() > 0; }));
    EXPECT_EQ(w.fetchDelayAfterError(), 60000);
    EXPECT_TRUE(w.fetchPending());  // polling goes on
    EXPECT_TRUE(w.labelStatus->text().contains("next try"));
    // Several radio links come up: one fetch 5 s later, not one each.
    for (int radio = 0; radio < 3; ++radio)
        platform::NotificationCenter::defaultCenter().post(notif::TrxIsAvailableNotif, 1);
    platform::NotificationCenter::defaultCenter().post(notif::TrxIsAvailableNotif_2, 0);
    // Set before the fetch is scheduled, so that the second request succeeds. The first one,
    // answered with "not json", already counts as 1.
    f.server.answer("api/getstationsdata", {200, kStationAnswer});
    w.scheduleFetch(10);  // stands in for the 5 s
    ASSERT_TRUE(test::waitUntil([&] { return f.count("api/getstationsdata") == 2; }));
    // Gives a surplus fetch time to show up. The next regular one is 60 s away and cannot be
    // mistaken for it.
    QTest::qWait(300);
    EXPECT_EQ(f.count("api/getstationsdata"), 2);
    // A good reading sets the delay back to 0. This is waited for because the request is counted
    // before its answer is handled.
    ASSERT_TRUE(test::waitUntil([&] { return w.fetchDelayAfterError() == 0; }));
}

TEST(WeatherStation, PlainTokensMoveToTheCredentialStore)
{
    WeatherFixture f;
    f.server.answer("api/getstationsdata", {200, kStationAnswer});
    auto &d = platform::UserDefaults::standard();
    d.setString("NetatmoAccessTokenNew", "plain-acc");
    d.setString("NetatmoRefreshTokenNew", "plain-ref");
    Win_Weather_Controller w;
    // Checked without waiting: the constructor moves the tokens before it returns, and the fetch
    // below already uses the moved one.
    EXPECT_FALSE(d.hasStoredValue("NetatmoAccessTokenNew"));
    EXPECT_FALSE(d.hasStoredValue("NetatmoRefreshTokenNew"));
    EXPECT_EQ(platform::CredentialStore::shared().readPassword("Netatmo", "NetatmoAccessTokenNew").value_or(""), "plain-acc");
    ASSERT_TRUE(test::waitUntil([&] { return f.count("api/getstationsdata") == 1; }));
    EXPECT_EQ(f.server.requests().first().headers.value("authorization"), "Bearer plain-acc");
}

namespace {
// A desktop without a credential service, or with one that refuses (a
// keyring left locked): nothing can be stored.
class NoCredentialService : public platform::CredentialStore {
public:
    // The flag changes only what isAvailable() answers; reading, writing and deleting fail either
    // way.
    explicit NoCredentialService(bool onTheBus) : m_onTheBus(onTheBus) {}
    std::optional<QString> readPassword(const QString &, const QString &, QString *) override { return {}; }
    bool writePassword(const QString &, const QString &, const QString &, QString *error) override
    {
        if (error)
            *error = QStringLiteral("no credential service");
        return false;
    }
    bool deletePassword(const QString &, const QString &, QString *) override { return false; }
    // True here does not mean that a write will succeed. The refusing service is on the bus and
    // still stores nothing, so callers have to look at the result of the write.
    bool isAvailable() const override { return m_onTheBus; }

private:
    bool m_onTheBus;
};
} // namespace

// Without a credential service the secret typed into the service settings
// and the tokens of the sign-in serve for this run (the operator is told
// once), so the station's readings still come; nothing lands in the settings.
TEST(WeatherStation, WithoutACredentialServiceTheSignInServesThisRun)
{
    for (const bool onTheBus : {false, true}) {
        SCOPED_TRACE(onTheBus ? "a credential service that refuses" : "no credential service");
        WeatherFixture f;
        // Swapped in after the fixture has saved its client secret, so the store no longer yields
        // that secret and it has to be typed in below.
        platform::CredentialStore::setShared(std::make_unique<NoCredentialService>(onTheBus));
        // Declared after the fixture and before the window, so it runs between their destructors:
        // the window is gone before the store is replaced, and the fixture cleans up in a store
        // that works.
        struct Restore {
            ~Restore() { platform::CredentialStore::setShared(std::make_unique<platform::InMemoryCredentialStore>()); }
        } restore;
        f.server.answer("oauth2/token", {200, R"({"access_token":"acc|9","refresh_token":"ref|9"})"});
        // Has to happen before the window is constructed. Tokens still kept for this run would let
        // it fetch at once, and no sign-in page would open.
        for (const char *n : {"NetatmoAccessTokenNew", "NetatmoRefreshTokenNew", "NetatmoClientSecret"})
            platform::keepSessionSecret(QStringLiteral("Netatmo"), QLatin1String(n), QString());  // from the pass before
        f.server.answer("api/getstationsdata", {200, kStationAnswer});
        Win_Weather_Controller w;
        ASSERT_EQ(f.opened.size(), 1);

        // The operator types the secret into the service settings and confirms.
        QTimer::singleShot(0, [] {
            // The dialog is modal and holds up showSettings(), so the typing is queued beforehand
            // and runs from the dialog's own event loop.
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            const auto fields = dialog->findChildren<QLineEdit *>();
            ASSERT_EQ(fields.size(), 3);
            // The secret is the third field. The fields are found by their order, so moving them
            // in the dialog breaks this step.
            fields.at(2)->setText(QStringLiteral("typed-secret"));
            dialog->accept();
        });
        w.showSettings();
        EXPECT_TRUE(w.lastAlert.contains(QStringLiteral("until Tavrikon quits"))) << w.lastAlert.toStdString();
        // Emptied so that the check after the sign-in catches a second notice when the tokens
        // cannot be stored either.
        w.lastAlert.clear();

        w.firstAuthRequest();
        // The last page, not the first: the constructor opened one already, and this return has to
        // carry the state of the sign-in just started.
        const QString state = QUrlQuery(f.opened.last()).queryItemValue("state");
        platform::NotificationCenter::defaultCenter().post(notif::NetatmoAuthReceived,
                                                           QVariantMap{{"code", "abc"}, {"state", state}});
        ASSERT_TRUE(test::waitUntil([&] { return f.count("api/getstationsdata") == 1; }));
        EXPECT_EQ(f.server.requests().at(0).formValue("client_secret"), "typed-secret");
        EXPECT_EQ(f.server.requests().at(1).headers.value("authorization"), "Bearer acc|9");
        ASSERT_TRUE(test::waitUntil([&] { return w.labelTemp->text() == QStringLiteral("20.0 ºC"); }));
        EXPECT_TRUE(w.lastAlert.isEmpty()) << "told once: " << w.lastAlert.toStdString();
        // Keeping the secrets for this run must not fall back to the plain settings, where they
        // would outlast the program.
        auto &d = platform::UserDefaults::standard();
        for (const char *k : {"NetatmoAccessTokenNew", "NetatmoRefreshTokenNew", "NetatmoClientSecret"})
            EXPECT_FALSE(d.hasStoredValue(QLatin1String(k))) << k;
    }
}
