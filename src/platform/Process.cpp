#include "platform/Process.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <syslog.h>
#include <unistd.h>

namespace tvk::platform {

void applyProcessTimeZone(bool useLocalTimeZone)
{
    if (!useLocalTimeZone) {
        qputenv("TZ", "UTC");
        tzset();
    }
}

namespace {
bool g_toStderr = false;

void systemLogHandler(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    int prio = LOG_INFO;
    switch (type) {
    case QtDebugMsg: prio = LOG_DEBUG; break;
    case QtInfoMsg: prio = LOG_INFO; break;
    case QtWarningMsg: prio = LOG_WARNING; break;
    case QtCriticalMsg: prio = LOG_ERR; break;
    case QtFatalMsg: prio = LOG_CRIT; break;
    }
    const QByteArray text = msg.toLocal8Bit();
    syslog(prio, "%s", text.constData());
    if (g_toStderr)
        fprintf(stderr, "%s\n", text.constData());
    if (type == QtFatalMsg)
        abort();
}
} // namespace

void installSystemLogHandler(const char *ident)
{
    openlog(ident, LOG_PID, LOG_USER);
    g_toStderr = isatty(STDERR_FILENO);
    qInstallMessageHandler(systemLogHandler);
}

} // namespace tvk::platform
