/*
 * Turns bytes arriving on a descriptor into word lists: a QSocketNotifier wakes readSome from the
 * Qt event loop, which gathers text in m_line and calls the handler once per finished line.
 */
#include "support/radio/ControlLines.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tvk::test {

ControlLines::ControlLines(QCoreApplication &app, const QString &control, Handler handler)
    : m_app(app), m_fromStdin(control.isEmpty()), m_handler(std::move(handler))
{
    // O_RDWR keeps a write end open here, so the FIFO does not report an end when a script closes
    // its side.
    m_fd = m_fromStdin ? STDIN_FILENO : ::open(QFile::encodeName(control).constData(), O_RDWR | O_NONBLOCK);
    if (m_fd < 0) {
        std::fprintf(stderr, "%s: cannot open %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(control));
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readSome(); });
}

ControlLines::~ControlLines()
{
    // The notifier goes first, while the descriptor it watches is still open.
    m_notifier.reset();
    if (m_fd >= 0 && !m_fromStdin)
        ::close(m_fd);
}

void ControlLines::readSome()
{
    char buf[512];
    const ssize_t n = ::read(m_fd, buf, sizeof buf);
    if (n == 0 && m_fromStdin) {
        m_app.quit();
        return;
    }
    if (n <= 0)
        return;
    m_line.append(buf, int(n));
    for (qsizetype nl; (nl = m_line.indexOf('\n')) >= 0;) {
        const QList<QByteArray> words = m_line.left(nl).trimmed().split(' ');
        m_line.remove(0, nl + 1);
        m_handler(words);
    }
}

} // namespace tvk::test
