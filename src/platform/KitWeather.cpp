/*
 * Formats the current weather as one line and keeps one shared weather service behind a mutex,
 * creating the libgweather one on demand. The scripted service keeps its queued answers, the
 * places asked about and its threads in one locked state; each question picks its answer under
 * that lock and delivers it from a new thread, which the destructor joins.
 */
#include "platform/KitWeather.h"

#include <QStringList>

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/GWeatherKit.h"

namespace tvk::platform {

namespace {

// Each word with its first letter in upper case, as the locale writes it.
QString capitalisedWords(const QString &text, const QLocale &locale)
{
    // Runs of spaces collapse to one, and a hyphen does not start a word: "north-northwest"
    // becomes "North-northwest".
    QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        word = locale.toUpper(word.left(1)) + word.mid(1);
    return words.join(QLatin1Char(' '));
}

std::mutex &kitLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<MyKitWeather> &kitSlot()
{
    static std::shared_ptr<MyKitWeather> kit;
    return kit;
}

} // namespace

QString weatherLine(const CurrentWeather &weather, const QLocale &locale)
{
    // The United States measure in Fahrenheit; miles an hour there and in the United Kingdom.
    const bool fahrenheit = locale.measurementSystem() == QLocale::ImperialUSSystem;
    // The two units are chosen apart, so 20 °C and 16.09344 km/h read 68.0 °F and 10.0 mph in US
    // units, but 20.0 °C and 10.0 mph in UK ones.
    const bool miles = fahrenheit || locale.measurementSystem() == QLocale::ImperialUKSystem;
    const double temperature = fahrenheit ? weather.celsius * 9.0 / 5.0 + 32.0 : weather.celsius;
    const double speed = miles ? weather.windKmh / 1.609344 : weather.windKmh;
    return weather.symbol + QStringLiteral("#WX: ") + capitalisedWords(weather.condition, locale) + QLatin1Char(' ')
           + locale.toString(temperature, 'f', 1) + (fahrenheit ? QStringLiteral("°F") : QStringLiteral("°C"))
           + QStringLiteral("  Wind: ") + locale.toString(speed, 'f', 1)
           + (miles ? QStringLiteral(" mph") : QStringLiteral(" km/h")) + QLatin1Char(' ')
           + capitalisedWords(weather.direction, locale);
}

std::shared_ptr<MyKitWeather> defaultKitWeather()
{
    // Creation happens under the lock, so threads asking at the same time share one service. After
    // a reset to nullptr the next call makes a new one.
    std::lock_guard g(kitLock());
    if (!kitSlot())
        kitSlot() = std::make_shared<GWeatherKit>();
    return kitSlot();
}

void setDefaultKitWeather(std::shared_ptr<MyKitWeather> kit)
{
    std::shared_ptr<MyKitWeather> old;
    {
        std::lock_guard g(kitLock());
        old = std::exchange(kitSlot(), std::move(kit));
    }
    // The old one goes outside the lock: its end may answer open questions.
}

// ---------------------------------------------------------------- the scripted one

struct FakeKitWeather::State {
    std::mutex lock;
    QList<WeatherAnswer> answers;
    QList<QPair<double, double>> asked;
    std::vector<std::thread> threads;
};

FakeKitWeather::FakeKitWeather() : m_state(std::make_shared<State>()) {}

FakeKitWeather::~FakeKitWeather()
{
    // The threads are joined without the lock, so a handler still running may call asked() or
    // queueAnswer() without a deadlock.
    std::vector<std::thread> threads;
    {
        std::lock_guard g(m_state->lock);
        threads.swap(m_state->threads);
    }
    for (std::thread &t : threads)
        t.join();
}

void FakeKitWeather::wxFrom(double latitude, double longitude, Handler handler)
{
    std::lock_guard g(m_state->lock);
    m_state->asked.append({latitude, longitude});
    // The answer is fixed here, in the order of the questions; the handlers themselves may finish
    // in another order.
    const WeatherAnswer answer = m_state->answers.isEmpty() ? WeatherAnswer{kNoWeather, {}} : m_state->answers.takeFirst();
    m_state->threads.emplace_back([handler = std::move(handler), answer] { handler(answer); });
}

void FakeKitWeather::queueAnswer(const WeatherAnswer &answer)
{
    std::lock_guard g(m_state->lock);
    m_state->answers.append(answer);
}

QList<QPair<double, double>> FakeKitWeather::asked() const
{
    std::lock_guard g(m_state->lock);
    return m_state->asked;
}

} // namespace tvk::platform
