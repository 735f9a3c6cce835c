/*
 * Fetches a database file on a serial queue of its own while a small window shows the state in a
 * label and a bar. The first show starts it; the worker's callbacks hop to the main thread and
 * arrive there as responded, progressed and ended. responded has to come before progressed,
 * because it stores the status and the length that progressed goes by. A good end starts the timer
 * that closes the window, while a failure leaves the window open with its message.
 */
#include "app/downloads/ui/Win_LoadCheatDb_Controller.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/downloads/CheatDbDownload.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/OutsideText.h"
#include "platform/Queues.h"

namespace tvk::downloads {

Win_LoadCheatDb_Controller::Win_LoadCheatDb_Controller(QString targetPath, QWidget *parent)
    : QWidget(parent, Qt::Window), m_targetPath(std::move(targetPath))
{
    setObjectName(QStringLiteral("Win_LoadCheatDb_Controller"));
    setWindowTitle(tr("Call History Database"));
    auto *column = new QVBoxLayout(this);
    labelInfo = new QLabel(this);
    labelInfo->setObjectName(QStringLiteral("labelInfo"));
    labelInfo->setWordWrap(true);
    labelInfo->setMinimumWidth(360);
    column->addWidget(labelInfo);
    progBar = new QProgressBar(this);
    progBar->setObjectName(QStringLiteral("progBar"));
    progBar->setRange(0, 100);
    progBar->setValue(0);
    column->addWidget(progBar);
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5 % early
    connect(m_closeTimer, &QTimer::timeout, this, &Win_LoadCheatDb_Controller::closeWindow);
}

Win_LoadCheatDb_Controller::~Win_LoadCheatDb_Controller()
{
    // A download still going ends on its own thread; its result is dropped.
    platform::retireQueue(std::move(m_worker));
}

// Showing the window again after it was hidden does not start a second download. windowDidLoad
// repeats the test because it can also be called directly.
void Win_LoadCheatDb_Controller::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started)
        windowDidLoad();
}

void Win_LoadCheatDb_Controller::setInfo(const QString &text, bool error)
{
    labelInfo->setText(text);
    labelInfo->setStyleSheet(error ? QStringLiteral("color: #d7261e;") : QString());
}

void Win_LoadCheatDb_Controller::windowDidLoad()
{
    if (m_started)
        return;
    // Set before the host is looked up, so a window that found no host also counts as started and
    // does not try again when shown once more.
    m_started = true;
    progBar->setValue(0);
    progBar->setVisible(true);
    const QUrl url = endpointUrl(CheatDbDownload::kHostKey, CheatDbDownload::kPath);
    if (url.isEmpty()) {
        setInfo(tr("No download host is set for the call-history database (setting \"%1\").")
                    .arg(CheatDbDownload::kHostKey),
                true);
        return;
    }
    const QString target = m_targetPath.isEmpty() ? CheatDbDownload::filePath() : m_targetPath;
    setInfo(tr("Connecting ..."), false);
    m_running = true;
    m_worker = std::make_shared<platform::SerialQueue>(QStringLiteral("CheatDbDownload"));
    // The worker only copies this pointer; it is tested on the main thread, the one that destroys
    // the window, so the window can't vanish between the test and the call.
    const QPointer<Win_LoadCheatDb_Controller> self(this);
    CheatDbProgress report;
    report.responded = [self](int status, qint64 length) {
        platform::runOnMain([self, status, length] {
            if (self)
                self->responded(status, length);
        });
    };
    report.progress = [self](qint64 received, qint64 total) {
        platform::runOnMain([self, received, total] {
            if (self)
                self->progressed(received, total);
        });
    };
    // URL, target and callbacks are captured by value, so the job needs nothing of the window and
    // can outlive it.
    m_worker->async([self, url, target, report] {
        const CheatDbOutcome outcome = downloadCheatDb(url, target, report);
        platform::runOnMain([self, outcome] {
            if (self)
                self->ended(outcome.installed, outcome.httpStatus, outcome.error);
        });
    });
}

void Win_LoadCheatDb_Controller::responded(int status, qint64 announcedLength)
{
    m_status = status;
    m_expected = announcedLength;
    // Only 200 counts as connected. Any other status, such as 404, shows in red, and progressed
    // then leaves that text alone.
    if (status == 200)
        setInfo(tr("Connected ..."), false);
    else
        setInfo(tr("HTTP error %1").arg(status), true);
}

// With 1000 bytes announced, 250 received give 250 * 100 / 1000 = 25. The bounds hold the bar at
// 100 if more bytes arrive than were announced; with no length announced it does not move.
void Win_LoadCheatDb_Controller::progressed(qint64 received, qint64)
{
    if (m_status != 200)
        return;  // the error stays in view; an error page's bytes are no progress
    setInfo(tr("Downloading ..."), false);
    // Only against the length the server announced: the network layer
    // reports a total at the very end even when none was announced.
    if (m_expected >= 1)
        progBar->setValue(int(qBound(qint64(0), received * 100 / m_expected, qint64(100))));
}

// A failure with a status such as 404 shows that number. With status 0 or 200 the number would
// explain nothing, so the error text is shown instead.
void Win_LoadCheatDb_Controller::ended(bool installed, int status, const QString &error)
{
    m_running = false;
    if (installed) {
        setInfo(tr("Finished"), false);
        // Needed when no length was announced, since the bar has then stayed at 0.
        progBar->setValue(100);
        m_closeTimer->start(closeDelayMs);
    } else if (status != 0 && status != 200) {
        setInfo(tr("HTTP error %1").arg(status), true);
    } else {
        setInfo(platform::plainOutsideText(error), true);  // may quote the server's reason
    }
    // Emitted last, so a listener finds isRunning, the label and the bar in their final state.
    emit downloadEnded(installed);
}

void Win_LoadCheatDb_Controller::closeWindow() { close(); }

void Win_LoadCheatDb_Controller::closeEvent(QCloseEvent *event)
{
    // Closed by hand during the delay, the window would otherwise get a second close() when the
    // timer fires.
    m_closeTimer->stop();
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    QWidget::closeEvent(event);
}

} // namespace tvk::downloads
