#include "platform/Process.h"

#include <QtGlobal>

#include <mutex>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <syslog.h>
#include <unistd.h>

namespace tvk::platform {

namespace {
std::mutex g_machineZoneLock;
QTimeZone g_machineZone;
bool g_machineZoneKnown = false;
bool g_processPutOnUtc = false;
} // namespace

void applyProcessTimeZone(bool useLocalTimeZone)
{
    std::lock_guard g(g_machineZoneLock);
    // Once this process set TZ itself, the system zone is ours, not the
    // machine's; a TZ changed by anyone else since counts as the machine's.
    if (!g_processPutOnUtc || qgetenv("TZ") != "UTC") {
        g_machineZone = QTimeZone::systemTimeZone();
        g_machineZoneKnown = true;
    }
    if (!useLocalTimeZone) {
        qputenv("TZ", "UTC");
        tzset();
        g_processPutOnUtc = true;
    }
}

QTimeZone machineTimeZone()
{
    std::lock_guard g(g_machineZoneLock);
    return g_machineZoneKnown ? g_machineZone : QTimeZone::systemTimeZone();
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
    // Qt's own switch for logging to stderr also when it is no terminal.
    g_toStderr = isatty(STDERR_FILENO) || qEnvironmentVariableIntValue("QT_FORCE_STDERR_LOGGING") != 0;
    qInstallMessageHandler(systemLogHandler);
}

} // namespace tvk::platform
