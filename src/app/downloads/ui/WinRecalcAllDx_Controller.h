#pragma once
// Sheet that resolves the calls of the selected QSOs (or of the whole log)
// again at their own dates and rewrites entity, zones and continent. The run
// is stored in one transaction; Cancel during the run stores nothing.
#include <QDialog>

#include <atomic>
#include <functional>
#include <mutex>
#include <memory>

#include "logbook/QsoClass.h"
#include "logbook/RecalculateDxcc.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tvk::logbook {
class LogModel;
}

namespace tvk::reference::ui {

class WinRecalcAllDx_Controller : public QDialog {
public:
    // An empty qsoArray means the whole logbook. `clusterWindowOpen` brings the
    // warning of a possible conflict with the cluster's background writes.
    WinRecalcAllDx_Controller(std::shared_ptr<logbook::LogModel> log, logbook::QsoList qsoArray,
                              bool clusterWindowOpen, QWidget *parent = nullptr);
    ~WinRecalcAllDx_Controller() override;

    void buttonYesPushed();
    void buttonCancelPushed();
    void appendText(const QString &text);
    bool isFinished() const { return m_finished; }
    const logbook::DxccRecalculation::Result &result() const { return m_result; }
    QString reportText() const;
    QString statusText() const;

private:
    void start();
    void recalculate();
    void finish(const logbook::DxccRecalculation::Result &result);

    std::shared_ptr<logbook::LogModel> m_log;
    logbook::QsoList qsoArray;
    bool m_clusterWindowOpen;
    QProgressBar *progBar;
    QLabel *labelStatus, *labelHeader;
    QPlainTextEdit *textField;
    QPushButton *buttonYes, *buttonCancel, *buttonClose;
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
    bool m_running = false;
    bool m_finished = false;
    logbook::DxccRecalculation::Result m_result;
    std::shared_ptr<bool> m_alive;
    // Report lines of the worker not yet shown.
    struct PendingReport {
        std::mutex lock;
        QString text;
        bool queued = false;
    };
    std::shared_ptr<std::function<void()>> m_reportFlush;
    void finishAfterReport(const logbook::DxccRecalculation::Result &result,
                           const std::shared_ptr<PendingReport> &pending);
};

} // namespace tvk::reference::ui
