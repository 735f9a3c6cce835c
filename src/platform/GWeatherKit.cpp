// GLib's headers name a struct member "signals", which Qt defines as a word
// of its own: they come first, with Qt's word set aside.
#pragma push_macro("signals")
#undef signals
#include <libgweather/gweather.h>
#pragma pop_macro("signals")

#include "platform/GWeatherKit.h"

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>


namespace tvk::platform {

namespace {

struct WeatherQuestion;

} // namespace

// The service's thread and main loop; the questions are touched on that thread only.
struct GWeatherKit::Loop {
    Options options;
    GMainContext *context = nullptr;
    GMainLoop *loop = nullptr;
    std::thread thread;
    std::set<WeatherQuestion *> open;
};

namespace {

// One request for weather, allocated by wxFrom and deleted by finish. It owns a reference to each
// GLib object it holds; the loop pointer is borrowed.
struct WeatherQuestion {
    GWeatherKit::Loop *loop = nullptr;
    double latitude = 0, longitude = 0;
    MyKitWeather::Handler handler;
    GWeatherLocation *location = nullptr;
    GWeatherInfo *info = nullptr;
    GSource *deadline = nullptr;
};

// Takes ownership of the text and frees it. Null gives an empty string.
QString fromGlib(char *text)
{
    const QString out = QString::fromUtf8(text ? text : "");
    g_free(text);
    return out;
}

WeatherAnswer answerOf(GWeatherInfo *info)
{
    // An answer needs valid info, a temperature and a wind reading; if one of them is missing, the
    // whole answer is kNoWeather rather than a partial line.
    if (!gweather_info_is_valid(info))
        return {kNoWeather, {}};
    CurrentWeather w;
    w.symbol = QString::fromUtf8(gweather_info_get_symbolic_icon_name(info));
    GWeatherConditionPhenomenon phenomenon = GWEATHER_PHENOMENON_INVALID;
    GWeatherConditionQualifier qualifier = GWEATHER_QUALIFIER_INVALID;
    GWeatherSky sky = GWEATHER_SKY_INVALID;
    // The description comes from the first source that has one: a reported phenomenon such as
    // rain, then the sky value, then the library's own sky text. Only that last string is
    // allocated for the caller, hence fromGlib.
    if (gweather_info_get_value_conditions(info, &phenomenon, &qualifier)) {
        GWeatherConditions conditions{TRUE, phenomenon, qualifier};
        w.condition = QString::fromUtf8(gweather_conditions_to_string_full(&conditions, GWEATHER_FORMAT_OPTION_NO_CAPITALIZATION));
    } else if (gweather_info_get_value_sky(info, &sky)) {
        w.condition = QString::fromUtf8(gweather_sky_to_string_full(sky, GWEATHER_FORMAT_OPTION_NO_CAPITALIZATION));
    } else {
        w.condition = fromGlib(gweather_info_get_sky(info));
    }
    double celsius = 0, kmh = 0;
    GWeatherWindDirection direction = GWEATHER_WIND_INVALID;
    if (!gweather_info_get_value_temp(info, GWEATHER_TEMP_UNIT_CENTIGRADE, &celsius)
        || !gweather_info_get_value_wind(info, GWEATHER_SPEED_UNIT_KPH, &kmh, &direction))
        return {kNoWeather, {}};
    w.celsius = celsius;
    w.windKmh = kmh;
    w.direction = QString::fromUtf8(gweather_wind_direction_to_string_full(direction, GWEATHER_FORMAT_OPTION_NO_CAPITALIZATION));
    const char *attribution = gweather_info_get_attribution(info);
    return {weatherLine(w), QString::fromUtf8(attribution ? attribution : "")};
}

// Ends a question once: the library's objects go, the handler hears the answer.
void finish(WeatherQuestion *q, const WeatherAnswer &answer)
{
    // Leaves the open set first, so endLoop cannot meet this question again.
    q->loop->open.erase(q);
    if (q->deadline) {
        g_source_destroy(q->deadline);
        g_source_unref(q->deadline);
    }
    if (q->info) {
        // Disconnected before the abort, so that no "updated" signal can reach a question that is
        // about to be deleted.
        g_signal_handlers_disconnect_by_data(q->info, q);
        gweather_info_abort(q->info);
        g_object_unref(q->info);
    }
    if (q->location)
        g_object_unref(q->location);
    if (answer.text == kNoWeather)
        qWarning("System weather: no answer for %.2f, %.2f", q->latitude, q->longitude);
    // Moved out so that the question is gone before foreign code runs. The handler is called on
    // the loop's thread, not on the thread that asked, and holds up other answers until it
    // returns.
    MyKitWeather::Handler handler = std::move(q->handler);
    delete q;
    handler(answer);
}

void weatherUpdated(GWeatherInfo *info, gpointer data)
{
    finish(static_cast<WeatherQuestion *>(data), answerOf(info));
}

gboolean weatherTooLate(gpointer data)
{
    auto *q = static_cast<WeatherQuestion *>(data);
    // Drops this question's own reference and clears the pointer, so finish does not destroy or
    // release the source a second time. The context keeps the source alive while its callback
    // runs.
    g_source_unref(q->deadline);
    q->deadline = nullptr;  // the source ends with this call
    finish(q, {kNoWeather, {}});
    return G_SOURCE_REMOVE;
}

gboolean askWeather(gpointer data)
{
    auto *q = static_cast<WeatherQuestion *>(data);
    const GWeatherKit::Options &o = q->loop->options;
    q->loop->open.insert(q);
    q->location = gweather_location_new_detached("Station", nullptr, q->latitude, q->longitude);
    q->info = gweather_info_new(q->location);
    gweather_info_set_application_id(q->info, o.applicationId.toUtf8().constData());
    gweather_info_set_contact_info(q->info, o.contact.toUtf8().constData());
    gweather_info_set_enabled_providers(
        q->info, o.noProviders ? GWEATHER_PROVIDER_NONE
                               : GWeatherProvider(GWEATHER_PROVIDER_MET_NO | GWEATHER_PROVIDER_METAR));
    g_signal_connect(q->info, "updated", G_CALLBACK(weatherUpdated), q);
    q->deadline = g_timeout_source_new(guint(o.answerWithin.count()));
    g_source_set_callback(q->deadline, weatherTooLate, q, nullptr);
    g_source_attach(q->deadline, q->loop->context);
    // Comes last, once the signal and the deadline are in place. q must not be touched after this
    // call, since an answer arriving during it would already have deleted q.
    gweather_info_update(q->info);
    return G_SOURCE_REMOVE;
}

gboolean endLoop(gpointer data)
{
    auto *loop = static_cast<GWeatherKit::Loop *>(data);
    // Starts from begin() each time because finish erases the entry, which would invalidate a
    // running iterator. Questions still open get kNoWeather, so their handlers are called before
    // the loop quits.
    while (!loop->open.empty())
        finish(*loop->open.begin(), {kNoWeather, {}});
    g_main_loop_quit(loop->loop);
    return G_SOURCE_REMOVE;
}

GWeatherKit::Options programOptions()
{
    GWeatherKit::Options o;
    o.contact = QStringLiteral("Tavrikon amateur-radio logbook");
    return o;
}

} // namespace

GWeatherKit::GWeatherKit() : GWeatherKit(programOptions()) {}

GWeatherKit::GWeatherKit(Options options) : m_loop(std::make_unique<Loop>())
{
    m_loop->options = std::move(options);
    m_loop->context = g_main_context_new();
    m_loop->loop = g_main_loop_new(m_loop->context, FALSE);
    std::mutex lock;
    std::condition_variable running;
    bool started = false;
    m_loop->thread = std::thread([this, &lock, &running, &started] {
        // Makes this thread the owner of the context, so that work invoked from other threads is
        // queued for the loop here.
        g_main_context_push_thread_default(m_loop->context);
        {
            std::lock_guard g(lock);
            started = true;
        }
        running.notify_all();
        g_main_loop_run(m_loop->loop);
        g_main_context_pop_thread_default(m_loop->context);
    });
    // The library's objects are made with the loop's context as the thread's default.
    std::unique_lock g(lock);
    // The thread's lambda refers to the lock, condition and flag on this stack, so the constructor
    // must not go on before the flag is set. The predicate also covers a thread that set it before
    // this wait began.
    running.wait(g, [&started] { return started; });
}

GWeatherKit::~GWeatherKit()
{
    // endLoop runs on the loop's thread, where the questions live. The join must come before the
    // unrefs, as that thread uses loop and context until it ends. For the same reason the object
    // must not be destroyed from within a handler: a thread cannot join itself.
    g_main_context_invoke(m_loop->context, endLoop, m_loop.get());
    m_loop->thread.join();
    g_main_loop_unref(m_loop->loop);
    g_main_context_unref(m_loop->context);
}

void GWeatherKit::wxFrom(double latitude, double longitude, Handler handler)
{
    auto *q = new WeatherQuestion;
    q->loop = m_loop.get();
    q->latitude = latitude;
    q->longitude = longitude;
    q->handler = std::move(handler);
    // Ownership of q passes to the loop's thread here. A call from another thread returns without
    // waiting; a call from within a handler is already on that thread and runs askWeather
    // directly.
    g_main_context_invoke(m_loop->context, askWeather, q);
}

} // namespace tvk::platform
