#pragma once
// Signs and uploads QSOs to LoTW with the operator's TQSL program: writes
// the ADIF records into a private temporary folder (synced on a job), starts
// TQSL once the file is there with an argument list (never a shell) and the
// chosen ".tqsl" folder as TQSLDIR, and turns its exit into a message. The
// signing password is never passed: TQSL asks for it itself. The run is
// asynchronous; cancel() kills TQSL, or keeps it from starting.
// The logging window and the contest window both use it.
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryDir;

namespace tvk::services {

struct TqslResult {
    bool started = false;   // false: nothing ran (message says why)
    bool success = false;   // exit status 0
    bool killed = false;
    int exitStatus = -1;
    QString message;        // alert title
    QString informative;    // alert text: the status's text, then what TQSL said
};

class TqslRunner : public QObject {
public:
    using Done = std::function<void(const TqslResult &)>;
    explicit TqslRunner(QObject *parent = nullptr);
    ~TqslRunner() override;

    // The text of an exit status ("Unknown status" for others).
    static QString exitText(int status);
    // TQSL's own words from its standard error (e.g. "There are no valid
    // callsign certificates for callsign ..."), without its version and final
    // status lines; empty when it said nothing more.
    static QString reasonFromOutput(const QString &standardError);
    // The arguments for an upload file and a station location (may be empty).
    static QStringList arguments(const QString &uploadFile, const QString &location, const QString &errorLog);

    // program: the path of tqsl; tqslDir: the ".tqsl" folder (empty: TQSL's own default).
    // Answers false (and calls nothing) when a run is going on.
    bool start(const QString &program, const QString &tqslDir, const QString &location, const QString &adifRecords,
               Done done);
    void cancel();
    bool isRunning() const;

private:
    void run(const QString &program, const QString &tqslDir, const QString &location, const QString &file);
    void finish(const TqslResult &r);
    std::unique_ptr<QProcess> m_process;
    std::shared_ptr<QTemporaryDir> m_dir;
    bool m_writing = false;  // the upload file is being written and synced
    Done m_done;
    bool m_cancelled = false;
};

} // namespace tvk::services
