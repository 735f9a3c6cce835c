#pragma once
// Commands for a fake on the command line of a hand trial or a script, a
// line of blank-separated words at a time: from the FIFO named by
// "--control", or from standard input, whose end quits the program.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QCoreApplication;
class QSocketNotifier;

namespace tvk::test {

class ControlLines {
public:
    using Handler = std::function<void(const QList<QByteArray> &words)>;
    ControlLines(QCoreApplication &app, const QString &control, Handler handler);
    ~ControlLines();
    // False (and said on standard error) when the FIFO cannot be opened.
    bool isOpen() const { return m_fd >= 0; }

private:
    void readSome();
    QCoreApplication &m_app;
    bool m_fromStdin;
    int m_fd = -1;
    Handler m_handler;
    QByteArray m_line;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace tvk::test
