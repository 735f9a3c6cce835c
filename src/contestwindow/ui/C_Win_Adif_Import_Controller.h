#pragma once
// The contest import sheet: the operator picks an ADIF or ADX file, sees how
// many QSOs it holds, and imports them into the open contest log. The run
// goes on a worker of its own; the message log and the bar follow it, and
// while it runs the sheet's buttons are disabled and the sheet cannot be
// closed, so nothing is imported twice or left half done by a close.
#include <QString>

#include <functional>
#include <memory>

#include "adif/ui/ImportDialog.h"
#include "contestwindow/ContestImport.h"

class QProgressBar;
class QPushButton;
class QTimer;

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::contest {

class C_LogModel;
class Contests;

class C_Win_Adif_Import_Controller : public adif::ImportDialog {
    Q_OBJECT
public:
    explicit C_Win_Adif_Import_Controller(QWidget *parent = nullptr);
    ~C_Win_Adif_Import_Controller() override;

    // Given by the contest window before windowDidLoad.
    void setMyContest(std::shared_ptr<Contests> module) { m_contest = std::move(module); }
    void setMyLog(std::shared_ptr<C_LogModel> log) { m_log = std::move(log); }
    // The name this station is known by; ADIF records without one get it.
    void setStationName(QString name) { m_stationName = std::move(name); }

    void windowDidLoad();
    void requestFile();
    void checkFileWithUrl(const QString &path);
    void buttomImportPushed();
    void buttonFinishedPushed();

    bool isRunning() const { return m_running; }
    const ContestImportResult &lastResult() const { return m_lastResult; }
    QPushButton *buttonImport = nullptr, *buttonRead = nullptr, *buttonFinished = nullptr;
    QProgressBar *progbar = nullptr;

    // ---- hooks the tests replace
    // Asks for the file and calls back with its path (default: an open panel
    // as a sheet; a cancelled panel calls nothing).
    std::function<void(std::function<void(const QString &path)>)> askForFile;
    // "Can't parse xml document:" with the parser's description (default: a critical sheet).
    std::function<void(const QString &description)> showXmlError;

signals:
    // The run ended and its messages are shown.
    void importFinished();

private:
    adif::ImportSink workerSink();
    void setRunning(bool running);
    void runEnded(const ContestImportResult &result);

    std::shared_ptr<Contests> m_contest;
    std::shared_ptr<C_LogModel> m_log;
    QString m_stationName;
    std::shared_ptr<ContestImportSession> m_session;
    std::shared_ptr<platform::SerialQueue> m_worker;
    QTimer *m_startTimer = nullptr;
    ContestImportResult m_lastResult;
};

} // namespace tvk::contest
