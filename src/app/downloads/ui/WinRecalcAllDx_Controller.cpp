/*
 * Asks for confirmation, then recalculates the DXCCs on a background job while the dialog shows
 * progress and a report. Yes leads to recalculate(), whose worker sends each widget change to the
 * main thread. Report lines gather in a PendingReport that both threads share under its lock, and
 * finishAfterReport() holds back finish() until that buffer has been drained. m_cancel is shared
 * with the worker, which may outlive the window, and m_alive expires with the window so that late
 * callbacks do nothing. One dialog does one run: m_finished bars a second.
 */
#include "common/ui/FixedPitchFont.h"
#include "app/downloads/ui/WinRecalcAllDx_Controller.h"

#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <mutex>


#include "app/downloads/DxccRecalcResolver.h"
#include "logbook/LogModel.h"
#include "platform/Queues.h"

namespace tvk::reference::ui {

// The parameter qsos is moved from in the initializer list, so the body reads the member qsoArray.
// Widgets are created without a parent; the layout installed on the dialog takes them over, and
// they are deleted with it.
WinRecalcAllDx_Controller::WinRecalcAllDx_Controller(std::shared_ptr<logbook::LogModel> log, logbook::QsoList qsos,
                                                     bool clusterWindowOpen, QWidget *parent)
    : QDialog(parent), m_log(std::move(log)), qsoArray(std::move(qsos)), m_clusterWindowOpen(clusterWindowOpen),
      m_alive(std::make_shared<bool>(true))
{
    setObjectName(QStringLiteral("WinRecalcAllDx_Controller"));
    setWindowModality(Qt::WindowModal);
    labelHeader = new QLabel(qsoArray.isEmpty() ? tr("Do you really want to recalculate your whole logbook?")
                                                : tr("Do you want to recalculate the DXCCs from the selected QSOs only?"));
    labelStatus = new QLabel(qsoArray.isEmpty() ? tr("The whole log will be recalculated")
                                                : tr("There are %1 QSOs to calculate").arg(qsoArray.size()));
    progBar = new QProgressBar;
    // A range of 0 to 1 at value 0 draws an empty, idle bar. A range of 0 to 0 would show the
    // moving busy bar before anything runs.
    progBar->setRange(0, 1);
    progBar->setValue(0);
    textField = new QPlainTextEdit;
    textField->setReadOnly(true);
    const QFont mono = tvk::common::ui::fixedPitchFont(QStringLiteral("Courier New"), 13);
    textField->setFont(mono);
    buttonYes = new QPushButton(tr("Yes"));
    buttonCancel = new QPushButton(tr("Cancel"));
    buttonClose = new QPushButton(tr("Finish"));
    buttonClose->setVisible(false);
    buttonYes->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(buttonCancel);
    buttons->addWidget(buttonYes);
    buttons->addWidget(buttonClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelHeader);
    layout->addWidget(labelStatus);
    layout->addWidget(progBar);
    layout->addWidget(textField);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(buttonYes, &QPushButton::clicked, this, [this] { buttonYesPushed(); });
    connect(buttonCancel, &QPushButton::clicked, this, [this] { buttonCancelPushed(); });
    connect(buttonClose, &QPushButton::clicked, this, &QDialog::accept);
    QTimer::singleShot(100, this, [this] { start(); });
}

// The worker may go on reading the flag after the window is gone, so the flag is shared and not a
// plain member. m_alive is the single strong owner of its value; once it is destroyed, main-thread
// callbacks still queued find their weak pointer expired.
WinRecalcAllDx_Controller::~WinRecalcAllDx_Controller()
{
    // A run still going stops without storing anything.
    *m_cancel = true;
}

QString WinRecalcAllDx_Controller::reportText() const { return textField->toPlainText(); }
QString WinRecalcAllDx_Controller::statusText() const { return labelStatus->text(); }

// Runs from a timer 100 ms after construction, so the warning is opened from the event loop and
// not from inside the constructor.
void WinRecalcAllDx_Controller::start()
{
    if (!m_clusterWindowOpen)
        return;
    // Only a warning: the Yes button stays usable.
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Please disconnect from dx cluster first and close the window!"),
                                tr("Please disconnect from dx cluster first and close the window!"), QMessageBox::Ok, this);
    box->setInformativeText(tr("Possible database conflict during background operation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // open() returns at once, unlike exec(), so the box has to free itself through
    // WA_DeleteOnClose.
    box->open();
}

void WinRecalcAllDx_Controller::buttonYesPushed()
{
    // The method is public and can be called without the button, so the state is checked here as
    // well as by disabling the button.
    if (m_running || m_finished)
        return;
    buttonYes->setEnabled(false);
    labelHeader->clear();
    // Busy display until the first progress call brings the total.
    progBar->setRange(0, 0);
    recalculate();
}

// During a run the dialog stays open: the worker ends in its own time and finish() then swaps the
// buttons. Without a run, it closes as rejected.
void WinRecalcAllDx_Controller::buttonCancelPushed()
{
    if (m_running) {
        // Stops the run; its writes are one transaction, so nothing is stored.
        *m_cancel = true;
        buttonCancel->setEnabled(false);
        return;
    }
    reject();
}

void WinRecalcAllDx_Controller::appendText(const QString &text)
{
    // insertPlainText() writes at the cursor, which the user may have moved by clicking into the
    // text. The second move scrolls to the new end. No line break is added, so the text has to
    // bring its own.
    textField->moveCursor(QTextCursor::End);
    textField->insertPlainText(text);
    textField->moveCursor(QTextCursor::End);
}

void WinRecalcAllDx_Controller::recalculate()
{
    m_running = true;
    // Weak, so that a queued callback doesn't keep the value alive and the expiry really tells
    // that the window is gone.
    std::weak_ptr<bool> alive = m_alive;
    // Wraps a call for the main thread. The expiry is tested there and not on the worker: widgets
    // are destroyed on the main thread, so the window can't vanish between the test and the call.
    auto onMain = [this, alive](std::function<void()> f) {
        platform::runOnMain([this, alive, f = std::move(f)] {
            if (!alive.expired())
                f();
            (void)this;
        });
    };
    logbook::DxccRecalculation::Callbacks cb;
    // A line a QSO can be hundreds of thousands of lines: the worker gathers
    // them, and the main thread appends what has gathered, a slice a turn,
    // so that its events keep flowing.
    auto pending = std::make_shared<PendingReport>();
    // The function reschedules itself and holds itself only weakly; a strong pointer would form a
    // cycle that is never freed.
    auto flush = std::make_shared<std::function<void()>>();
    *flush = [this, alive, pending, weakFlush = std::weak_ptr<std::function<void()>>(flush)] {
        constexpr qsizetype kSlice = 32 * 1024;
        QString slice;
        bool more = false;
        {
            std::lock_guard g(pending->lock);
            // Cuts behind the first line break at or after kSlice, so no line is split. With 2000
            // lines of 50 characters the slices are 32800, 32800, 32800 and 1600 characters. If no
            // break follows, the whole text goes at once.
            qsizetype cut = pending->text.size();
            if (cut > kSlice) {
                const qsizetype nl = pending->text.indexOf(QLatin1Char('\n'), kSlice);
                cut = nl < 0 ? cut : nl + 1;
            }
            slice = pending->text.left(cut);
            pending->text.remove(0, cut);
            more = !pending->text.isEmpty();
            // queued stays true as long as text is left. It means that a flush is on its way, so
            // the worker posts no second one and finishAfterReport() keeps waiting.
            pending->queued = more;
        }
        if (alive.expired())
            return;
        // Done outside the lock, so the worker can add lines while the text widget is busy.
        appendText(slice);
        if (more)
            if (auto f = weakFlush.lock())
                QTimer::singleShot(0, this, *f);
    };
    cb.report = [onMain, pending, flush](const QString &line) {
        {
            std::lock_guard g(pending->lock);
            pending->text += line;
            // A flush already on its way will pick this line up; one post then serves many lines.
            if (pending->queued)
                return;
            pending->queued = true;
        }
        onMain([flush] { (*flush)(); });
    };
    // Keeps the function alive after the worker has dropped its callbacks. Otherwise weakFlush
    // could fail with text left over, queued would stay true and finishAfterReport() would wait
    // without end.
    m_reportFlush = flush;
    const bool wholeLog = qsoArray.isEmpty();
    cb.progress = [onMain, this, wholeLog](qint64 done, qint64 total) {
        onMain([this, done, total, wholeLog] {
            // The call with done at 0 sets the scale. For the whole log the count is first known
            // here; for a selection the constructor has already shown it. Totals beyond INT_MAX
            // are capped because the bar takes int.
            if (done == 0) {
                if (wholeLog)
                    labelStatus->setText(tr("There are %1 QSOs to calculate").arg(total));
                progBar->setRange(0, int(std::min<qint64>(total, INT_MAX)));
            }
            progBar->setValue(int(std::min<qint64>(done, INT_MAX)));
        });
    };
    // A raw pointer goes into the callbacks; the worker's copy of the shared pointer below keeps
    // its target valid.
    cb.cancel = m_cancel.get();
    auto cancel = m_cancel;  // kept alive by the worker
    auto log = m_log;
    auto qsos = qsoArray;
    // The worker holds what it uses; the window may close while it runs (it then cancels).
    platform::detachJob(QStringLiteral("DXCC recalculation"), [log, qsos, cb, cancel, onMain, this, alive, pending] {
        downloads::DxccRecalcResolver resolver;
        auto result = logbook::DxccRecalculation::run(*log, resolver, qsos, cb);
        // The worker waits here, so the label shows the new step before the summaries are renewed.
        // Capturing by reference works because the call is synchronous.
        if (result.ok && !result.cancelled)
            platform::runOnMainSync([&] {
                if (!alive.expired()) {
                    progBar->setRange(0, 0);
                    labelStatus->setText(tr("Updating dx table..."));
                }
            });
        if (result.ok)
            logbook::DxccRecalculation::renewSummaries(*log, result);
        // The closing lines follow the last report line.
        onMain([this, result, pending] { finishAfterReport(result, pending); });
    });
}

// Tries again on each turn of the event loop until queued is false. The timer has the dialog as
// its context, so the retries end when it is destroyed.
void WinRecalcAllDx_Controller::finishAfterReport(const logbook::DxccRecalculation::Result &result,
                                                  const std::shared_ptr<PendingReport> &pending)
{
    {
        std::lock_guard g(pending->lock);
        if (pending->queued) {
            QTimer::singleShot(0, this, [this, result, pending] { finishAfterReport(result, pending); });
            return;
        }
    }
    finish(result);
}

void WinRecalcAllDx_Controller::finish(const logbook::DxccRecalculation::Result &result)
{
    m_running = false;
    m_finished = true;
    m_result = result;
    progBar->setRange(0, 1);
    progBar->setValue(result.ok ? 1 : 0);
    // Tested before ok, so a cancelled run isn't reported as failed.
    if (result.cancelled)
        labelStatus->setText(tr("Cancelled: nothing was changed"));
    else if (!result.ok)
        labelStatus->setText(tr("Failed: nothing was changed (%1)").arg(result.error));
    else
        labelStatus->setText(tr("Finished"));
    if (result.ok)
        appendText(tr("\n%1 QSOs checked, %2 changed entity, %3 QSOs updated\n")
                       .arg(result.total)
                       .arg(result.entityChanged)
                       .arg(result.rowsWritten));
    buttonCancel->setVisible(false);
    buttonYes->setVisible(false);
    buttonClose->setVisible(true);
}

} // namespace tvk::reference::ui
