#include "support/SmallVolume.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <sys/mount.h>

namespace tvk::test {

namespace {
QByteArray options(qint64 bytes) { return "size=" + QByteArray::number(bytes) + ",mode=0755"; }
} // namespace

SmallVolume::SmallVolume(qint64 bytes)
    : m_bytes(bytes)
{
    if (!m_dir.isValid())
        return;
    m_mounted = ::mount("tvk-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        options(bytes).constData())
                == 0;
}

SmallVolume::~SmallVolume()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool SmallVolume::setReadOnly(bool readOnly)
{
    if (!m_mounted)
        return false;
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    // A file open for writing keeps a volume from turning read-only (EBUSY);
    // a program's own jobs may hold the logbook open for a moment, so wait
    // for a moment when none does.
    QDeadlineTimer deadline(30000);
    for (;;) {
        if (::mount("tvk-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs", flags,
                    options(m_bytes).constData())
            == 0)
            return true;
        if (errno != EBUSY || deadline.hasExpired())
            return false;
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

bool SmallVolume::fill()
{
    QFile f(filePath(QStringLiteral("filler")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray block(64 * 1024, 'x');
    while (f.write(block) == block.size()) {
    }
    // The last bytes of a block that did not fit.
    const QByteArray byte(1, 'x');
    while (f.write(byte) == 1 && f.flush()) {
    }
    return true;
}

} // namespace tvk::test
