/*
 * Runs the work of an import window on a thread of its own and brings its messages and progress
 * back to the window. The worker writes into an ImportChannel; a timer on the window's thread
 * empties it into the log and the bar. When the work returns, a queued call on the main thread
 * does the last emptying, tells of dropped lines and ends the run. Worker and window share the
 * channel, so a run may outlive its window. Stop only sets a flag, which the work has to look at
 * itself.
 */
#include "adif/ui/ImportDialog.h"

#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <climits>
#include <thread>

#include "adif/ui/ImportMessageView.h"

namespace tvk::adif {

// ----- channel -----

ImportSink ImportChannel::sink()
{
    // The callbacks hold a bare pointer to the channel, so the sink must not outlive it;
    // startRun's thread keeps the channel alive while the work runs.
    ImportSink s;
    s.message = [this](const QString &t, MessageRole r) { say(t, r); };
    s.progress = [this](qint64 v, qint64 max) { progress(v, max); };
    s.stop = &m_stop;
    return s;
}

void ImportChannel::say(const QString &text, MessageRole role)
{
    std::lock_guard g(m_lock);
    const qint64 lines = text.count(QLatin1Char('\n'));
    // The steps and the result (label, success, warning colours) are always shown.
    const bool report = role == MessageRole::Error || role == MessageRole::Info || role == MessageRole::Secondary;
    // The limit is tested before a piece is added, so a piece is shown whole or not at all: at
    // 1999 lines one of 5 still goes in and makes 2004, and the next report piece is dropped and
    // counted.
    if (report && m_lines >= kMaxShownLines) {
        m_dropped += lines;
        return;
    }
    if (report)
        m_lines += lines;
    if (!m_pending.isEmpty() && m_pending.last().second == role)
        m_pending.last().first += text;
    else
        m_pending.append({text, role});
}

void ImportChannel::progress(qint64 value, qint64 maximum)
{
    // The maximum goes first because progressNow reads the value first: whoever sees the new value
    // also sees a maximum at least as new.
    m_maximum = maximum;
    m_value = value;
}

QList<QPair<QString, MessageRole>> ImportChannel::takeMessages()
{
    std::lock_guard g(m_lock);
    QList<QPair<QString, MessageRole>> out;
    // Swapping keeps the lock short, so the worker hardly waits while the window draws.
    out.swap(m_pending);
    return out;
}

qint64 ImportChannel::droppedLines() const
{
    std::lock_guard g(m_lock);
    return m_dropped;
}

// ----- window -----

ImportDialog::ImportDialog(QWidget *parent)
    : QDialog(parent)
{
    // Only the Stop button is made here. The derived window must create m_progbar and m_textInfo
    // before it uses sink() or starts a run.
    m_buttonStop = new QPushButton(tr("Stop"), this);
    m_buttonStop->setObjectName(QStringLiteral("buttonStop"));
    m_buttonStop->setVisible(false);
    connect(m_buttonStop, &QPushButton::clicked, this, [this] {
        if (m_channel)
            m_channel->requestStop();
        // One request is enough; startRun enables the button again.
        m_buttonStop->setEnabled(false);
    });
    m_drainTimer.setInterval(50);
    connect(&m_drainTimer, &QTimer::timeout, this, [this] { drain(); });
}

ImportDialog::~ImportDialog()
{
    // A run still going ends early; nobody waits for it.
    if (m_channel)
        m_channel->requestStop();
}

ImportSink ImportDialog::sink()
{
    ImportSink s;
    s.message = [this](const QString &t, MessageRole r) { m_textInfo->addMessageWithText(t, r); };
    s.progress = [this](qint64 v, qint64 max) {
        m_progbar->setVisible(true);
        // The bar takes int, so larger counts are capped at INT_MAX.
        m_progbar->setMaximum(int(qMin<qint64>(max, INT_MAX)));
        m_progbar->setValue(int(qMin<qint64>(v, INT_MAX)));
    };
    // Let the window redraw, not take clicks.
    s.pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10); };
    return s;
}

// Starts one run; callers must see to it that none is going. The thread is detached, so nothing
// waits for it, and work must own what it uses.
void ImportDialog::startRun(std::function<void(const ImportSink &)> work, std::function<void()> done)
{
    auto channel = std::make_shared<ImportChannel>();
    m_channel = channel;
    m_running = true;
    runStateChanged(true);
    m_buttonStop->setEnabled(true);
    m_buttonStop->setVisible(true);
    m_drainTimer.start();
    QPointer<ImportDialog> self(this);
    std::thread([channel, work = std::move(work), done = std::move(done), self]() mutable {
        work(channel->sink());
        // Told on the main thread, where the window is looked for; nothing when it is gone.
        QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, channel, done = std::move(done)] {
                    // The window is gone, or a newer run has taken its place.
                    if (!self || self->m_channel != channel)
                        return;
                    // Fetches what came in after the last timer tick. It must come before the
                    // channel is reset, since drain does nothing without one.
                    self->drain();
                    if (const qint64 dropped = channel->droppedLines(); dropped > 0)
                        self->m_textInfo->addMessageWithText(
                            tr("(%1 more report line(s) not shown)\n").arg(dropped), MessageRole::Secondary);
                    self->m_drainTimer.stop();
                    self->m_channel.reset();
                    self->m_buttonStop->setVisible(false);
                    self->m_running = false;
                    // Runs before runStateChanged, so that what done leaves in the window can
                    // decide which controls are enabled again.
                    if (done)
                        done();
                    self->runStateChanged(false);
                },
                Qt::QueuedConnection);
    }).detach();
}

void ImportDialog::drain()
{
    if (!m_channel)
        return;
    const auto messages = m_channel->takeMessages();
    if (!messages.isEmpty())
        m_textInfo->addMessages(messages);
    const auto [value, maximum] = m_channel->progressNow();
    // The value is -1 until the work first reports, and the bar is left alone until then.
    if (value >= 0) {
        m_progbar->setVisible(true);
        m_progbar->setMaximum(int(qMin<qint64>(maximum, INT_MAX)));
        m_progbar->setValue(int(qMin<qint64>(value, INT_MAX)));
    }
}

void ImportDialog::closeEvent(QCloseEvent *e)
{
    if (m_running) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Escape comes through here and not through closeEvent, so both have to refuse while a run is
// going.
void ImportDialog::reject()
{
    if (!m_running)
        QDialog::reject();
}

} // namespace tvk::adif
