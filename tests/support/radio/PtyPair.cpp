#include "support/radio/PtyPair.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tvk::test {

PtyPair::PtyPair(QObject *parent) : QObject(parent)
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    termios t{};
    if (::tcgetattr(m_slave, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_slave, TCSANOW, &t);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);
    clearStaleLocks(m_slavePath);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyPair::readMaster);
}

PtyPair::~PtyPair() { unplug(); }

void PtyPair::clearStaleLocks(const QString &slavePath)
{
    // The terminal number was free a moment ago, so nobody has it open: a
    // serial-port lock left for it by an earlier process (killed, or its pid
    // reused) is stale and would refuse the program under test.
    QString relative = slavePath;
    if (relative.startsWith(QLatin1String("/dev/")))
        relative = relative.mid(5);
    for (const char *dir : {"/var/lock", "/run/lock"}) {
        for (const QString &name : {relative, slavePath}) {
            QString file = name;
            file.replace(u'/', u'_');
            QFile::remove(QLatin1String(dir) + QLatin1String("/LCK..") + file);
        }
    }
}

bool PtyPair::linkAs(const QString &linkPath)
{
    QFile::remove(linkPath);
    if (!QFile::link(m_slavePath, linkPath))
        return false;
    m_link = linkPath;
    return true;
}

qint64 PtyPair::write(const QByteArray &bytes)
{
    if (m_master < 0)
        return -1;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                ::usleep(1000);
                continue;
            }
            return done ? done : -1;
        }
        done += n;
    }
    return done;
}

namespace {
int unreadOn(int fd)
{
    int n = 0;
    return fd >= 0 && ::ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}
} // namespace

// Both ends of the terminal share one input queue per direction: the slave
// end kept here counts what the program's own descriptor has not read.
int PtyPair::unreadHere() const { return unreadOn(m_master); }
int PtyPair::unreadByProgram() const { return unreadOn(m_slave); }

void PtyPair::readMaster()
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            emit received(QByteArray(buf, int(n)));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // EIO: no slave open right now; wait for the next write from the program.
        m_notifier->setEnabled(false);
        return;
    }
}

void PtyPair::unplug()
{
    if (m_notifier) {
        m_notifier->setEnabled(false);
        delete m_notifier;
        m_notifier = nullptr;
    }
    if (!m_link.isEmpty()) {
        QFile::remove(m_link);
        m_link.clear();
    }
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
}

} // namespace tvk::test
