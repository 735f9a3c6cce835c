/*
 * Decides whether Qt's compose input context is in use and compiles the locale's compose table
 * once, discarding the result because only the reading matters.
 */
#include "app/ComposeTable.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

namespace tvk::app {

namespace {
// The locale as the compose context takes it: LC_ALL, LC_CTYPE, LANG, then "C".
QByteArray composeLocale()
{
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray v = qgetenv(name);
        // A variable set to an empty text counts as unset, so the next name is tried.
        if (!v.isEmpty())
            return v;
    }
    return QByteArrayLiteral("C");
}
} // namespace

bool composeInputContextInUse()
{
    const QString platform = QGuiApplication::platformName();
    // The prefix test also takes in names such as "wayland-egl".
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return false;
    const QByteArray module = qgetenv("QT_IM_MODULE");
    return module.isEmpty() || module == "compose";
}

void readComposeTable()
{
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
    if (!context)
        return;
    // Keeps a locale without a compose table from printing errors; the null result is simply
    // skipped.
    xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
    const QByteArray locale = composeLocale();
    if (xkb_compose_table *table = xkb_compose_table_new_from_locale(context, locale.constData(),
                                                                    XKB_COMPOSE_COMPILE_NO_FLAGS))
        xkb_compose_table_unref(table);
    xkb_context_unref(context);
}

} // namespace tvk::app
