/*
 * Runs one upload as a chain of asynchronous steps that meet in finish(). start() checks the
 * program and folder, has the records written on a job, and the write callback then calls run(),
 * whose process signals deliver the outcome. The runner counts as busy while m_writing is set or
 * m_process exists, and cancel() acts differently in those two phases. Failures found before the
 * write are queued through the event loop, so the caller gets its return value before its
 * callback. Destroying the runner ends a running process without reporting a result.
 */
#include "services/TqslRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/AtomicFile.h"

namespace tvk::services {

TqslRunner::TqslRunner(QObject *parent) : QObject(parent) {}

TqslRunner::~TqslRunner()
{
    // Signals are cut before the kill, otherwise the finished handler would call finish() and the
    // caller's callback on an object being destroyed. The wait is limited to two seconds, so
    // closing can block for that long at most.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

QString TqslRunner::exitText(int status)
{
    // Status 0 has no text here because run() handles success itself before asking. Zero, negative
    // or unlisted numbers fall through to the default.
    switch (status) {
    case 1: return QStringLiteral("Cancelled by user");
    case 2: return QStringLiteral("Rejected by LoTW");
    case 3: return QStringLiteral("Unexpected response from TQSL server");
    case 4: return QStringLiteral("TQSL error");
    case 5: return QStringLiteral("TQSLlib error");
    case 6: return QStringLiteral("Unable to open input file");
    case 7: return QStringLiteral("Unable to open output file");
    case 8: return QStringLiteral("All QSOs were duplicates or out of date range");
    case 9: return QStringLiteral("Some QSOs were duplicates or out of date range");
    case 10: return QStringLiteral("Command syntax error");
    case 11: return QStringLiteral("LoTW Connection error (no network or LoTW is unreachable)");
    default: return QStringLiteral("Unknown status");
    }
}

QStringList TqslRunner::arguments(const QString &uploadFile, const QString &location, const QString &errorLog)
{
    // Location and option form a single list element, so a location with blanks needs no quoting:
    // "Home QTH" becomes "-lHome QTH". With an empty location the option is left out altogether.
    QStringList a{uploadFile, QStringLiteral("-u"), QStringLiteral("-x"), QStringLiteral("-q"), QStringLiteral("-d")};
    if (!location.isEmpty())
        a << QStringLiteral("-l") + location;
    // The error log as its own two arguments: a file name with a blank stays one name.
    a << QStringLiteral("-t") << errorLog;
    return a;
}

QString TqslRunner::reasonFromOutput(const QString &standardError)
{
    // Its version and its final status line repeat what the status already says;
    // the toolkit's own diagnostics ("(tqsl:123): Gtk-WARNING **: ...") say nothing of the upload.
    static const QRegularExpression toolkitNoise(
        QStringLiteral(R"(^\([^()\s]+:\d+\): [\w-]+-(WARNING|CRITICAL|DEBUG|INFO|MESSAGE) \*\*)"));
    QStringList lines;
    // Trimming also removes the carriage return of Windows line ends, and lets the prefix tests
    // work on indented lines.
    for (const QString &raw : standardError.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("TQSL Version")) ||
            line.startsWith(QLatin1String("Final Status")) || toolkitNoise.match(line).hasMatch())
            continue;
        lines.append(line);
    }
    // A few lines are a reason; more are a log the message has no room for.
    constexpr qsizetype kMaxReasonLines = 6;
    // The last lines are kept: of nine remaining lines, mid(3) drops the first three. The joined
    // text is then cut to its first 1000 characters, so very long lines can still lose their end.
    if (lines.size() > kMaxReasonLines)
        lines = lines.mid(lines.size() - kMaxReasonLines);
    return lines.join(QLatin1Char('\n')).left(1000);
}

bool TqslRunner::isRunning() const { return m_writing || m_process != nullptr; }

bool TqslRunner::start(const QString &program, const QString &tqslDir, const QString &location,
                       const QString &adifRecords, Done done)
{
    if (isRunning())
        return false;
    // Set only after the busy check, so a refused call leaves the callback of the current run in
    // place. Clearing the cancel flag keeps an earlier cancellation from ending this run.
    m_done = std::move(done);
    m_cancelled = false;
    TqslResult fail;
    const QFileInfo exe(program);
    if (program.isEmpty() || !exe.isFile() || !exe.isExecutable()) {
        fail.message = QObject::tr("tqsl not found!");
        fail.informative = QObject::tr("See the Preferences LoTW tab");
        // The zero timer delays the callback until control is back in the event loop. With the
        // runner as context object, the call is dropped if the runner is destroyed first.
        QTimer::singleShot(0, this, [this, fail] { finish(fail); });
        return true;
    }
    // An empty folder name passes this test, as run() then leaves TQSLDIR as the environment has
    // it.
    if (!tqslDir.isEmpty() && !QFileInfo(tqslDir).isDir()) {
        fail.message = QObject::tr("Can't use tqsl 2:");
        fail.informative = QObject::tr(".tqsl folder not found!");
        QTimer::singleShot(0, this, [this, fail] { finish(fail); });
        return true;
    }
    auto dir = std::make_shared<QTemporaryDir>();
    const QString file = dir->isValid() ? dir->filePath(QStringLiteral("lotw.adi")) : QString();
    if (file.isEmpty()) {
        fail.message = QObject::tr("Can't save file!");
        fail.informative = QObject::tr("No private temporary folder.");
        QTimer::singleShot(0, this, [this, fail] { finish(fail); });
        return true;
    }
    // The sync that completes the file waits for a busy disk: on a job. The
    // folder lives until the write has ended, also when the runner goes first.
    m_writing = true;
    platform::writeFileOnJob(this, file, adifRecords.toUtf8(),
                             [this, dir, file, program, tqslDir, location](bool written, const QString &error) {
                                 m_writing = false;
                                 // Cancellation is looked at before the write result, so a
                                 // cancelled run reports killed even if the write failed too. Here
                                 // "started" stays false, since no process existed.
                                 if (m_cancelled) {
                                     TqslResult r;
                                     r.killed = true;
                                     r.message = QStringLiteral("Fatal tqsl error!");
                                     r.informative = QStringLiteral("tqsl ended unexpected");
                                     return finish(r);
                                 }
                                 if (!written) {
                                     TqslResult r;
                                     r.message = QObject::tr("Can't save file!");
                                     r.informative = error;
                                     return finish(r);
                                 }
                                 // Must come before run(), which builds the path of the error log
                                 // from m_dir. Holding it also keeps the upload file on disk while
                                 // TQSL reads it.
                                 m_dir = dir;
                                 run(program, tqslDir, location, file);
                             });
    return true;
}

void TqslRunner::run(const QString &program, const QString &tqslDir, const QString &location, const QString &file)
{
    const QStringList args = arguments(file, location, m_dir->filePath(QStringLiteral("Tqsl_error_Log.txt")));
    m_process = std::make_unique<QProcess>();
    // Starts from a copy of this program's own environment, so TQSL keeps variables such as PATH
    // and only TQSLDIR is added or replaced.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!tqslDir.isEmpty())
        env.insert(QStringLiteral("TQSLDIR"), QDir(tqslDir).absolutePath());
    m_process->setProcessEnvironment(env);
    m_process->setProgram(program);
    m_process->setArguments(args);
    // Its standard error says why it signed nothing; kept for the message.
    m_process->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    connect(m_process.get(), &QProcess::finished, this, [this](int code, QProcess::ExitStatus how) {
        TqslResult r;
        r.started = true;
        r.exitStatus = code;
        // The flag is tested along with the exit kind, so a process that ends normally just as
        // cancel() is called is still reported as killed.
        r.killed = how != QProcess::NormalExit || m_cancelled;
        if (r.killed) {
            r.message = QStringLiteral("Fatal tqsl error!");
            r.informative = QStringLiteral("tqsl ended unexpected");
        } else if (code == 0) {
            r.success = true;
            r.message = QStringLiteral("Success!");
        } else {
            r.message = QStringLiteral("tqsl Error");
            r.informative = exitText(code);
            // Read before finish(), which gives the process away. Standard error is still buffered
            // there because only standard output is forwarded.
            const QString reason = reasonFromOutput(QString::fromLocal8Bit(m_process->readAllStandardError()));
            if (!reason.isEmpty())
                r.informative += QStringLiteral("\n\n") + reason;
        }
        finish(r);
    });
    // QProcess emits no finished signal when a program fails to start, so that case ends the run
    // here. A crash does emit finished; handling it here as well would finish the same run twice.
    connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        TqslResult r;
        r.message = QObject::tr("tqsl could not be started");
        r.informative = m_process ? m_process->errorString() : QString();
        finish(r);
    });
    m_process->start();
}

void TqslRunner::cancel()
{
    if (m_writing)
        m_cancelled = true;  // TQSL is not started once the file is there
    // Without a process there is nothing to kill, and while the file is being written the flag
    // alone does the work. Otherwise the result arrives later through the finished handler, not
    // from within this call.
    if (!m_process)
        return;
    m_cancelled = true;
    m_process->kill();
}

void TqslRunner::finish(const TqslResult &r)
{
    // This is reached from the process's own signals, so the object is released and deleted later
    // instead of being destroyed during its emission. Releasing it also makes isRunning() false.
    if (m_process) {
        m_process->disconnect(this);
        m_process.release()->deleteLater();
    }
    m_dir.reset();
    // The callback is moved out and the member cleared before the call, so the callback may start
    // the next upload without its new Done being overwritten.
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(r);
}

} // namespace tvk::services
