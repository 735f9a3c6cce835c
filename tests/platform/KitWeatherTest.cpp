// The system weather: the line in the locale's units and words, the
// library-backed service's failure answers (it is never let out to its
// servers here) and the scripted service the windows are tested with.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <mutex>

#include "platform/GWeatherKit.h"
#include "platform/KitWeather.h"
#include "support/TestSupport.h"

using namespace tvk::platform;

namespace {

// Answers heard, with the thread they came on.
struct Heard {
    std::mutex lock;
    QList<WeatherAnswer> answers;
    QList<bool> onMainThread;
    MyKitWeather::Handler handler()
    {
        return [this](const WeatherAnswer &a) {
            std::lock_guard g(lock);
            answers.append(a);
            onMainThread.append(QThread::currentThread() == QCoreApplication::instance()->thread());
        };
    }
    int count()
    {
        std::lock_guard g(lock);
        return int(answers.size());
    }
};

// The library's service with no provider to ask, so nothing leaves this
// machine; its settings stay in memory.
GWeatherKit::Options quietKitOptions(std::chrono::milliseconds answerWithin)
{
    qputenv("GSETTINGS_BACKEND", "memory");
    GWeatherKit::Options o;
    o.contact = QStringLiteral("tests");
    o.noProviders = true;
    o.answerWithin = answerWithin;
    return o;
}

} // namespace

TEST(KitWeather, TheLineFollowsTheLocalesUnitsAndCapitalisesEachWord)
{
    const CurrentWeather w{QStringLiteral("weather-few-clouds-symbolic"), QStringLiteral("partly  cloudy"), 12.34, 20.0,
                           QStringLiteral("north-northwest")};
    const struct {
        const char *locale, *line;
    } cases[] = {
        {"de_DE", "weather-few-clouds-symbolic#WX: Partly Cloudy 12,3°C  Wind: 20,0 km/h North-northwest"},
        {"en_US", "weather-few-clouds-symbolic#WX: Partly Cloudy 54.2°F  Wind: 12.4 mph North-northwest"},
        {"en_GB", "weather-few-clouds-symbolic#WX: Partly Cloudy 12.3°C  Wind: 12.4 mph North-northwest"},
        {"fr_FR", "weather-few-clouds-symbolic#WX: Partly Cloudy 12,3°C  Wind: 20,0 km/h North-northwest"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(weatherLine(w, QLocale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.line)) << c.locale;
    // Below zero and calm; the only "#" is the one after the symbol.
    const CurrentWeather cold{QStringLiteral("weather-snow-symbolic"), QStringLiteral("light snow"), -4.2, 0.0,
                              QStringLiteral("variable")};
    const QString line = weatherLine(cold, QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(line, QString::fromUtf8("weather-snow-symbolic#WX: Light Snow -4,2°C  Wind: 0,0 km/h Variable")) << line.toStdString();
    EXPECT_EQ(line.count(QLatin1Char('#')), 1);
}

TEST(KitWeather, TheLibrarysServiceAnswersNilOnceWhenNoAnswerCameInTime)
{
    Heard heard;
    {
        GWeatherKit kit(quietKitOptions(std::chrono::milliseconds(200)));
        kit.wxFrom(53.55, 9.99, heard.handler());
        kit.wxFrom(-33.9, 151.2, heard.handler());
        ASSERT_TRUE(tvk::test::waitUntil([&] { return heard.count() == 2; }, 120000));
    }
    std::lock_guard g(heard.lock);
    ASSERT_EQ(heard.answers.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(heard.answers[i].text, QStringLiteral("Nil"));
        EXPECT_TRUE(heard.answers[i].attribution.isEmpty());
        EXPECT_FALSE(heard.onMainThread[i]);
    }
}

TEST(KitWeather, TheLibrarysServiceAnswersWhatIsStillOpenWhenItEnds)
{
    Heard heard;
    {
        GWeatherKit kit(quietKitOptions(std::chrono::hours(1)));
        kit.wxFrom(48.1, 11.6, heard.handler());
    }
    // Ended: the question had its one answer, and no other comes later.
    ASSERT_EQ(heard.count(), 1);
    EXPECT_EQ(heard.answers.first().text, QStringLiteral("Nil"));
    EXPECT_FALSE(heard.onMainThread.first());
}

TEST(KitWeather, TheScriptedServiceAnswersInTurnThenNil)
{
    Heard heard;
    {
        FakeKitWeather fake;
        fake.queueAnswer({QStringLiteral("weather-clear-symbolic#WX: Clear Sky 20.0°C  Wind: 5.0 km/h East"),
                          QStringLiteral("Weather data from <a href=\"https://example.org/\">them</a>")});
        fake.wxFrom(52.5, 13.4, heard.handler());
        fake.wxFrom(40.7, -74.0, heard.handler());
        ASSERT_TRUE(tvk::test::waitUntil([&] { return heard.count() == 2; }, 120000));
        EXPECT_EQ(fake.asked(), (QList<QPair<double, double>>{{52.5, 13.4}, {40.7, -74.0}}));
    }
    // The order of two threads is not fixed: one has the line, the other "Nil".
    std::lock_guard g(heard.lock);
    QStringList texts{heard.answers[0].text, heard.answers[1].text};
    texts.sort();
    EXPECT_EQ(texts.last(), QStringLiteral("weather-clear-symbolic#WX: Clear Sky 20.0°C  Wind: 5.0 km/h East"));
    EXPECT_EQ(texts.first(), QStringLiteral("Nil"));
    EXPECT_FALSE(heard.onMainThread[0] || heard.onMainThread[1]);
}
