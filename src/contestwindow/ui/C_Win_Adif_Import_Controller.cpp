/*
 * Drives the contest import sheet from the choice of a file to the end of the run. The file is
 * read on the main thread by a session object, and a read that finds QSOs arms Import. The import
 * runs on a serial queue, which shares ownership of the session, contest module and log, and sends
 * messages, progress and the result back to the main thread. m_running bars reading, importing and
 * finishing meanwhile, which also keeps the main thread off the session the worker is using.
 * Contest and log must be set before Import does anything.
 */
#include "contestwindow/ui/C_Win_Adif_Import_Controller.h"
#include "common/ui/FileDialogs.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

#include "adif/ui/ImportMessageView.h"
#include "contest/framework/Contests.h"
#include "contest/store/C_LogModel.h"
#include "platform/Queues.h"

namespace tvk::contest {

namespace {

// The counts are 64-bit and the bar takes int, so both are capped: 3000000000 becomes 2147483647.
// The maximum goes first because the bar ignores a value outside its range: moving from 50 of 100
// to 300 of 500 the other way round would lose the 300. A maximum of 0 shows a busy bar.
void setImportBar(QProgressBar *bar, qint64 value, qint64 maximum)
{
    bar->setVisible(true);
    bar->setMaximum(int(qMin<qint64>(maximum, INT_MAX)));
    bar->setValue(int(qMin<qint64>(value, INT_MAX)));
}

} // namespace

C_Win_Adif_Import_Controller::C_Win_Adif_Import_Controller(QWidget *parent)
    : adif::ImportDialog(parent), m_session(std::make_shared<ContestImportSession>())
{
    setObjectName(QStringLiteral("C_Win_Adif_Import_Controller"));
    setWindowTitle(tr("Import ADIF"));
    auto *column = new QVBoxLayout(this);
    m_textInfo = new adif::ImportMessageView(this);
    column->addWidget(m_textInfo, 1);
    // One bar under two names: the base class's m_progbar and the public progbar of this class.
    m_progbar = progbar = new QProgressBar(this);
    progbar->setObjectName(QStringLiteral("progbar"));
    progbar->setVisible(false);
    column->addWidget(progbar);
    auto *buttons = new QHBoxLayout;
    buttonRead = new QPushButton(tr("Read File..."), this);
    buttonRead->setObjectName(QStringLiteral("buttonRead"));
    buttonImport = new QPushButton(tr("Import"), this);
    buttonImport->setObjectName(QStringLiteral("buttonImport"));
    // Stays off until checkFileWithUrl has read a file with at least one QSO.
    buttonImport->setEnabled(false);
    buttonFinished = new QPushButton(tr("Finished"), this);
    buttonFinished->setObjectName(QStringLiteral("buttonFinished"));
    buttons->addWidget(buttonRead);
    buttons->addStretch(1);
    buttons->addWidget(buttonImport);
    buttons->addWidget(buttonFinished);
    column->addLayout(buttons);
    resize(720, 460);
    connect(buttonRead, &QPushButton::clicked, this, &C_Win_Adif_Import_Controller::requestFile);
    connect(buttonImport, &QPushButton::clicked, this, &C_Win_Adif_Import_Controller::buttomImportPushed);
    connect(buttonFinished, &QPushButton::clicked, this, &C_Win_Adif_Import_Controller::buttonFinishedPushed);

    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    m_startTimer->setInterval(200);
    connect(m_startTimer, &QTimer::timeout, this, &C_Win_Adif_Import_Controller::requestFile);

    // The default way to ask. open() returns at once and the path arrives through done later, so
    // callers must not expect it on return.
    askForFile = [this](std::function<void(const QString &)> done) {
        auto *panel = common::takeFilePanel(this, tr("Import ADIF"), [done](const QString &path) {
            if (!path.isEmpty())
                done(path);
        });
        panel->setFileMode(QFileDialog::ExistingFile);
        panel->setNameFilter(tr("ADIF files (*.adi *.adif *.adx)"));
        panel->setWindowModality(Qt::WindowModal);
        panel->open();
    };
    showXmlError = [this](const QString &description) {
        // On the heap because open() does not wait: a local box would be gone at the end of this
        // function. WA_DeleteOnClose frees it.
        auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Tavrikon"), tr("Can't parse xml document:"),
                                    QMessageBox::Ok, this);
        box->setInformativeText(description);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->open();
    };
}

// The queued task holds its own shares of session, contest module and log and knows the sheet just
// through a QPointer, so it can outlive the sheet.
C_Win_Adif_Import_Controller::~C_Win_Adif_Import_Controller()
{
    // A run still going (the program quits) finishes on its own thread.
    platform::retireQueue(std::move(m_worker));
}

// Asks for the first file without a click, 200 ms after the call; the timer belongs to the sheet
// and dies with it.
void C_Win_Adif_Import_Controller::windowDidLoad() { m_startTimer->start(); }

// Reached from the start timer and from the Read button; during a run it does nothing.
void C_Win_Adif_Import_Controller::requestFile()
{
    if (m_running || !askForFile)
        return;
    progbar->setVisible(true);
    // The path may arrive when the sheet is already gone; the callback then does nothing.
    const QPointer<C_Win_Adif_Import_Controller> self(this);
    askForFile([self](const QString &path) {
        if (self && !path.isEmpty())
            self->checkFileWithUrl(path);
    });
}

adif::ImportSink C_Win_Adif_Import_Controller::workerSink()
{
    // Posted in order to the main thread; a sheet gone meanwhile drops them.
    const QPointer<C_Win_Adif_Import_Controller> self(this);
    adif::ImportSink s;
    // The pointer is tested inside the posted call, on the main thread where the sheet lives, so
    // the sheet cannot vanish between the test and its use. Testing it on the worker would not
    // give that.
    s.message = [self](const QString &t, adif::MessageRole r) {
        platform::runOnMain([self, t, r] {
            if (self)
                self->m_textInfo->addMessageWithText(t, r);
        });
    };
    s.progress = [self](qint64 v, qint64 max) {
        platform::runOnMain([self, v, max] {
            if (self)
                setImportBar(self->progbar, v, max);
        });
    };
    return s;
}

// Reads on the calling thread, so it uses sink() and not workerSink(). A count of 120 enables
// Import, 0 disables it.
void C_Win_Adif_Import_Controller::checkFileWithUrl(const QString &path)
{
    if (m_running)
        return;
    QString xmlError;
    const qsizetype n = m_session->checkFileWithUrl(path, sink(), &xmlError);
    if (!xmlError.isEmpty() && showXmlError)
        showXmlError(xmlError);
    // Only a successful read arms Import; a failed one leaves the button as it was.
    if (n >= 0)
        buttonImport->setEnabled(n > 0);
}

// Import is switched off at the start but not on again at the end; that is left to the next read.
void C_Win_Adif_Import_Controller::setRunning(bool running)
{
    m_running = running;
    buttonRead->setEnabled(!running);
    buttonFinished->setEnabled(!running);
    if (running)
        buttonImport->setEnabled(false);
}

void C_Win_Adif_Import_Controller::buttomImportPushed()
{
    // Needs a contest, a log and at least one QSO found by the last read; otherwise the press does
    // nothing.
    if (m_running || !m_contest || !m_log || m_session->foundCount() == 0)
        return;
    // Set before the task is queued, so a second press cannot queue the same import again.
    setRunning(true);
    // Made at the first import and kept for later ones.
    if (!m_worker)
        m_worker = std::make_shared<platform::SerialQueue>(QStringLiteral("ContestImport"));
    const QPointer<C_Win_Adif_Import_Controller> self(this);
    // Everything the worker needs is copied into the task here, so it reads no member of the sheet
    // from its own thread.
    m_worker->async([self, session = m_session, module = m_contest, log = m_log, station = m_stationName,
                     sink = workerSink()] {
        const ContestImportResult result = session->run(*module, *log, station, sink);
        platform::runOnMain([self, result] {
            if (self)
                self->runEnded(result);
        });
    });
}

// Runs on the main thread. The result is stored and the running state cleared before
// importFinished goes out, so a receiver can read lastResult() and finish the sheet right away.
void C_Win_Adif_Import_Controller::runEnded(const ContestImportResult &result)
{
    m_lastResult = result;
    setRunning(false);
    // One import per read: the next successful read enables Import again.
    buttonImport->setEnabled(false);
    progbar->setVisible(false);
    progbar->setValue(0);
    emit importFinished();
}

// Ignored during a run; otherwise it ends the sheet as accepted, whether or not anything was
// imported.
void C_Win_Adif_Import_Controller::buttonFinishedPushed()
{
    if (!m_running)
        accept();
}

} // namespace tvk::contest
