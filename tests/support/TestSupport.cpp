#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace tvk::test {

QString sourceDir() { return QStringLiteral(TAVRIKON_SOURCE_DIR); }

QString fixturePath(const QString &relative) { return sourceDir() + QStringLiteral("/tests/") + relative; }

bool waitUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace tvk::test
