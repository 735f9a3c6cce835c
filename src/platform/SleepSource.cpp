/*
 * Ties logind's sleep signal to a delay inhibitor, which is an open file descriptor held from
 * construction and given up for each sleep. Going to sleep, prepareForSleep emits willSleep and
 * closes the descriptor at once, or when the last hold from holdSleep goes. On waking it takes a
 * new one before didWake.
 */
#include "platform/SleepSource.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QPointer>

#include <unistd.h>

namespace tvk::platform {

namespace {
const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
} // namespace

SleepSource &SleepSource::shared()
{
    static SleepSource *source = new SleepSource(true, QCoreApplication::instance());
    return *source;
}

SleepSource::SleepSource(bool connectToSystem, QObject *parent) : QObject(parent), m_system(connectToSystem)
{
    if (!m_system)
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    bus.connect(kLogindService, kLogindPath, kLogindManager, QStringLiteral("PrepareForSleep"), this,
                SLOT(prepareForSleep(bool)));
    takeInhibitor();
}

SleepSource::~SleepSource() { releaseInhibitor(); }

void SleepSource::takeInhibitor()
{
    // A descriptor already held is kept; taking another would lose the number of the first, which
    // could then not be closed.
    if (!m_system || m_inhibitorFd >= 0)
        return;
    QDBusInterface logind(kLogindService, kLogindPath, kLogindManager, QDBusConnection::systemBus());
    if (!logind.isValid())
        return;
    QDBusReply<QDBusUnixFileDescriptor> reply =
        logind.call(QStringLiteral("Inhibit"), QStringLiteral("sleep"), QStringLiteral("Tavrikon"),
                    QStringLiteral("Unkeying and closing the radio links"), QStringLiteral("delay"));
    // The reply closes its own descriptor when it is destroyed, so a duplicate is kept that
    // outlives it.
    if (reply.isValid() && reply.value().isValid())
        m_inhibitorFd = ::dup(reply.value().fileDescriptor());
}

void SleepSource::releaseInhibitor()
{
    if (m_inhibitorFd >= 0) {
        ::close(m_inhibitorFd);
        m_inhibitorFd = -1;
    }
}

std::shared_ptr<void> SleepSource::holdSleep()
{
    ++m_holds;
    QPointer<SleepSource> self(this);
    // The deleter runs even though the pointer is null, once the last copy is gone.
    return std::shared_ptr<void>(nullptr, [self](void *) {
        if (!self)
            return;
        if (--self->m_holds == 0 && self->m_sleeping)
            self->releaseInhibitor();
    });
}

void SleepSource::prepareForSleep(bool goingToSleep)
{
    if (goingToSleep) {
        m_sleeping = true;
        emit willSleep();
        // Directly connected handlers have run by now, so m_holds counts the holds they still
        // keep.
        if (m_holds == 0)
            releaseInhibitor();
    } else {
        m_sleeping = false;
        takeInhibitor();
        emit didWake();
    }
}

} // namespace tvk::platform
