// A process known by its number and its start time: numbers come round
// quickly on a busy machine, and one saved earlier (from a pid file) may by
// now be another program's, which a signal would end.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace tvk::test {

// The process's start time (clock ticks since boot); 0 when there is none.
inline qint64 processStart(qint64 pid)
{
    if (pid <= 0)
        return 0;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 19 ? fields.at(19).toLongLong() : 0;
}

// True while the process of that number is the one that started at `start`.
inline bool sameProcess(qint64 pid, qint64 start)
{
    return start > 0 && processStart(pid) == start;
}

} // namespace tvk::test
