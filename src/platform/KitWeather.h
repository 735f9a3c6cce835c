#pragma once
// The current weather at a place from the desktop's weather library, as one
// line: the name of a symbolic weather icon, "#WX: ", the condition
// capitalised word by word, the temperature with one decimal in the
// locale's unit, "  Wind: ", the wind speed in the locale's unit and the
// compass direction; "Nil" when there is no answer. A caller splits the line
// at "#": the icon name before it, the text to show after it.
//
// `MyKitWeather` is the interface; the program's is libgweather's
// (GWeatherKit), tests install a scripted one. Each question is answered
// exactly once, later, on a thread that is not the main thread.
#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace tvk::platform {

// What the weather service says about the weather now.
struct CurrentWeather {
    QString symbol;     // a symbolic icon name ("weather-few-clouds-symbolic")
    QString condition;  // the library's words ("partly cloudy")
    double celsius = 0;
    double windKmh = 0;
    QString direction;  // the wind's compass direction in words ("north-northwest")
};

inline const QString kNoWeather = QStringLiteral("Nil");

// The line of the current weather for the locale's units and capitalisation.
QString weatherLine(const CurrentWeather &weather, const QLocale &locale = QLocale());

struct WeatherAnswer {
    QString text;         // the line, or "Nil"
    QString attribution;  // who the data is from (may hold a link), empty on "Nil"
};

class MyKitWeather {
public:
    using Handler = std::function<void(const WeatherAnswer &answer)>;
    virtual ~MyKitWeather() = default;
    // Returns at once; `handler` is called exactly once, later, on a thread
    // that is not the main thread. Several questions may run at once.
    virtual void wxFrom(double latitude, double longitude, Handler handler) = 0;
};

// The program's weather service (libgweather, made at first use).
std::shared_ptr<MyKitWeather> defaultKitWeather();
// Replaces it (tests), or drops it at the end of the run (nullptr), which
// answers the questions still open with "Nil".
void setDefaultKitWeather(std::shared_ptr<MyKitWeather> kit);

// A service that answers from a script, each answer from a thread of its
// own: the next queued answer, else "Nil".
class FakeKitWeather : public MyKitWeather {
public:
    FakeKitWeather();
    // Waits for the answers on their way.
    ~FakeKitWeather() override;
    void wxFrom(double latitude, double longitude, Handler handler) override;
    void queueAnswer(const WeatherAnswer &answer);
    // The places asked about, as latitude and longitude.
    QList<QPair<double, double>> asked() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tvk::platform
