#pragma once
// What the import windows share: the message log, the progress bar with its
// Stop button, the runner that does a window's work on a thread of its own
// (the window keeps answering), and a window that will not close while a run
// is going.
#include <QDialog>
#include <QList>
#include <QPair>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "adif/AdifImport.h"

class QProgressBar;
class QPushButton;

namespace tvk::adif {

class ImportMessageView;

// Between a run on its thread and the window: the pieces of the message log
// and the progress, taken up by the window's timer, and the Stop request.
class ImportChannel {
public:
    // A run that reports more lines than a reader can take keeps the last
    // word: the rest is counted and told at the end.
    static constexpr int kMaxShownLines = 2000;

    ImportSink sink();
    void say(const QString &text, MessageRole role);
    void progress(qint64 value, qint64 maximum);
    void requestStop() { m_stop = true; }
    bool stopRequested() const { return m_stop; }

    // What arrived since the last call, pieces of one colour joined.
    QList<QPair<QString, MessageRole>> takeMessages();
    // value, maximum; value -1 while nothing was reported.
    QPair<qint64, qint64> progressNow() const { return {m_value.load(), m_maximum.load()}; }
    // Lines not shown (told once by the window at the end).
    qint64 droppedLines() const;

private:
    mutable std::mutex m_lock;
    QList<QPair<QString, MessageRole>> m_pending;
    qint64 m_lines = 0;
    qint64 m_dropped = 0;
    std::atomic<qint64> m_value{-1};
    std::atomic<qint64> m_maximum{0};
    std::atomic<bool> m_stop{false};
};

class ImportDialog : public QDialog {
public:
    ImportMessageView *textInfo() const { return m_textInfo; }
    QPushButton *buttonStop() const { return m_buttonStop; }
    bool running() const { return m_running; }

protected:
    explicit ImportDialog(QWidget *parent = nullptr);
    ~ImportDialog() override;

    void closeEvent(QCloseEvent *e) override;
    void reject() override;

    // Messages to the log, progress to the bar, on this thread.
    ImportSink sink();
    // Runs work on a thread of its own with a sink that reaches this window;
    // done runs on this window's thread afterwards (not when the window went
    // first). The work must hold what it uses itself.
    void startRun(std::function<void(const ImportSink &)> work, std::function<void()> done);
    // Called when a run starts and ends (enable, disable the controls).
    virtual void runStateChanged(bool running) { (void)running; }

    bool m_running = false;
    QProgressBar *m_progbar = nullptr;
    QPushButton *m_buttonStop = nullptr;
    ImportMessageView *m_textInfo = nullptr;

private:
    void drain();

    std::shared_ptr<ImportChannel> m_channel;
    QTimer m_drainTimer;
};

} // namespace tvk::adif
