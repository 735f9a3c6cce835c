#pragma once
// The weather service on libgweather: each question makes its own location
// and weather object on one thread of this service that runs a GLib main
// loop of its own (never the program's main thread), asks MET Norway and
// the nearest METAR station, and answers when the library reports, or "Nil"
// when it reports no valid weather, when no answer came within the time
// allowed, or when the service ends first. The library reaches its
// services over HTTPS at addresses of its own; it has no local stand-in.
#include "platform/KitWeather.h"

#include <chrono>

namespace tvk::platform {

class GWeatherKit : public MyKitWeather {
public:
    struct Options {
        // Who asks: MET Norway wants an application id and a contact
        // (an e-mail address or a web page).
        QString applicationId = QStringLiteral("org.tavrikon.Tavrikon");
        QString contact;
        std::chrono::milliseconds answerWithin{60000};
        // Asks no provider at all (a question that never gets the
        // library's answer; for checking the time limit).
        bool noProviders = false;
    };
    GWeatherKit();
    explicit GWeatherKit(Options options);
    // Answers what is still open with "Nil" and ends the thread.
    ~GWeatherKit() override;

    void wxFrom(double latitude, double longitude, Handler handler) override;

    struct Loop;

private:
    std::unique_ptr<Loop> m_loop;
};

} // namespace tvk::platform
