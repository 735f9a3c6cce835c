/*
 * Each of the two sheets checks a credit file and then brings its credits into the logbook,
 * through one common base. A chosen file is read into the sheet's import object on the main
 * thread, and the Import button opens only when that check passes. Pressing it gives a copy of the
 * object to a background job, which works on the shared store and posts its report back to the
 * main thread. The buttons and the bar follow these steps: nothing checked, checked, running. The
 * award pages only open in the browser; nothing is fetched here.
 */
#include "common/ui/FixedPitchFont.h"
#include "app/downloads/ui/Win_ImportCredits_Controller.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCharFormat>
#include <QUrl>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "common/ui/FileDialogs.h"

namespace tvk::reference::ui {

// The store arrives with a single owner and becomes shared, so that a running job can keep it
// alive after the sheet is gone. Only Finished is connected here; each derived sheet connects the
// other buttons to its own handlers.
CreditWindowBase::CreditWindowBase(std::unique_ptr<logbook::CreditStore> store, const QString &title, QWidget *parent)
    : QDialog(parent), m_store(std::move(store))
{
    setWindowTitle(title);
    // A run waiting for a logbook another program holds gives up at quit,
    // also one whose window is gone by then.
    auto quitting = std::make_shared<std::atomic_bool>(false);
    // The application, not the sheet, is the context of this connection: tied to the sheet, it
    // would end with the window and a job still waiting would never learn of the quit. The flag is
    // shared for the same reason, and atomic because the main thread sets it while a job may be
    // reading it.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, app, [quitting] { quitting->store(true); });
    if (m_store)
        m_store->giveUpWaitingWhen([quitting] { return quitting->load(); });
    setWindowModality(Qt::WindowModal);
    textInfo = new QPlainTextEdit;
    textInfo->setReadOnly(true);
    const QFont mono = tvk::common::ui::fixedPitchFont(QStringLiteral("Courier New"), 13);
    textInfo->setFont(mono);
    progImport = new QProgressBar;
    // A range of 0 to 1 shows an idle bar. importWith sets 0 to 0, which Qt draws as a busy bar,
    // since the length of a run is not known.
    progImport->setRange(0, 1);
    progImport->setMaximumWidth(120);
    buttonDownload = new QPushButton(tr("Download page"));
    buttonReadFile = new QPushButton(tr("Read file…"));
    buttonImport = new QPushButton(tr("Import"));
    buttonFinished = new QPushButton(tr("Finished"));
    buttonImport->setEnabled(false);
    // The row is kept in a member so that a derived sheet can add buttons to it after this
    // constructor has run.
    auto *buttons = m_buttons = new QHBoxLayout;
    buttons->addWidget(buttonDownload);
    buttons->addWidget(buttonReadFile);
    buttons->addWidget(progImport);
    buttons->addStretch();
    buttons->addWidget(buttonImport);
    buttons->addWidget(buttonFinished);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(textInfo);
    layout->addLayout(buttons);
    resize(640, 420);
    connect(buttonFinished, &QPushButton::clicked, this, [this] { buttonFinishedPushed(); });
}

// The text is inserted as it stands; no line break is added between two calls.
void CreditWindowBase::addMessageWithText(const QString &text, logbook::ReportLine::Kind kind)
{
    QTextCharFormat fmt;
    const QPalette pal = palette();
    switch (kind) {
    case logbook::ReportLine::Kind::Good: fmt.setForeground(QColor(Qt::blue)); break;
    case logbook::ReportLine::Kind::Bad: fmt.setForeground(QColor(Qt::red)); break;
    case logbook::ReportLine::Kind::Plain: fmt.setForeground(pal.color(QPalette::WindowText)); break;
    }
    // textCursor() gives a copy, so moving it and inserting through it leaves the view where it
    // was. Setting it back puts the widget's cursor at the end, and only then can
    // ensureCursorVisible scroll to the new text.
    QTextCursor c = textInfo->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(text, fmt);
    textInfo->setTextCursor(c);
    textInfo->ensureCursorVisible();
    // Lets the window repaint between the lines of a long report. Clicks and keys stay queued, so
    // no button handler starts in the middle of one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CreditWindowBase::addReport(const logbook::Report &report)
{
    for (const auto &line : report)
        addMessageWithText(line.text, line.kind);
}

QString CreditWindowBase::reportText() const { return textInfo->toPlainText(); }
bool CreditWindowBase::importEnabled() const { return buttonImport->isEnabled(); }

// The host setting must carry its scheme. Slashes at its end are dropped because the path brings
// its own: "host//" and "/x" give "host/x". An empty setting leaves a URL without a scheme, and
// nothing opens.
void CreditWindowBase::openPage(const QString &hostKey, const QString &path, const QString &query)
{
    QString host = platform::UserDefaults::standard().stringForKey(hostKey).trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    QUrl url(host + path);
    url.setQuery(query);
    // Only web pages are opened.
    if (url.isValid() && url.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(url);
}

void CreditWindowBase::pickFile(const QString &title, const QString &filter,
                                std::function<void(const QString &)> picked)
{
    // The callback owns picked, because open() returns at once and the answer comes after this
    // method has ended. An empty path means no choice, and picked is not called.
    auto *dlg = common::takeFilePanel(this, title, [picked = std::move(picked)](const QString &path) {
        if (!path.isEmpty())
            picked(path);
    });
    dlg->setNameFilter(filter);
    dlg->setFileMode(QFileDialog::ExistingFile);
    dlg->open();
}

// Import is the type of the sheet's own m_import. It needs checkFile and import, a blank default
// state, and copying, because importWith hands a copy to the job.
template <class Import>
void CreditWindowBase::checkFileWith(Import &import, const QString &path)
{
    logbook::Report r;
    const bool good = import.checkFile(path, r);
    if (!good)
        import = Import();
    buttonImport->setEnabled(good);
    addReport(r);
}

template <class Import>
void CreditWindowBase::importWith(Import &import)
{
    // Import stays off after the run as well: the sheet's object is blank by then, so only the
    // next good check may turn it on again.
    buttonImport->setEnabled(false);
    buttonReadFile->setEnabled(false);  // one run at a time
    progImport->setRange(0, 0);
    // A big file, or a logbook another program holds, never holds the window.
    Import run = import;
    import = Import();  // Import waits for the next file
    QPointer<CreditWindowBase> self(this);
    // The job holds its own copy of the import and a share of the store, and uses nothing of the
    // sheet while it works. Sheet or job, whichever lets go last, ends the store. The QPointer is
    // tested only on the main thread, where widgets are destroyed.
    platform::detachJob(QStringLiteral("creditImport"), [self, run, store = m_store]() mutable {
        logbook::Report r;
        run.import(*store, r);
        platform::runOnMain([self, r] {
            if (!self)
                return;
            // The whole report goes in before Read file opens again, so a new check can't mix its
            // lines into this one.
            self->addReport(r);
            self->progImport->setRange(0, 1);
            self->buttonReadFile->setEnabled(true);
        });
    });
}

// ---------------------------------------------------------------- DXCC

Win_ImportCredits_Controller::Win_ImportCredits_Controller(std::unique_ptr<logbook::CreditStore> store, QWidget *parent)
    : CreditWindowBase(std::move(store), tr("Import DXCC credits"), parent)
{
    setObjectName(QStringLiteral("Win_ImportCredits_Controller"));
    connect(buttonDownload, &QPushButton::clicked, this, [this] { buttonDownloadPushed(); });
    connect(buttonReadFile, &QPushButton::clicked, this, [this] { buttonReadFilePushed(); });
    connect(buttonImport, &QPushButton::clicked, this, [this] { buttomImportPushed(); });
}

void Win_ImportCredits_Controller::buttonDownloadPushed()
{
    openPage(kLotwWebHostKey, QStringLiteral("/lotwuser/awardaccount"),
             QStringLiteral("awardaccountcmd=status&awg_id=DXCC&ac_acct=1"));
}

void Win_ImportCredits_Controller::buttonReadFilePushed()
{
    pickFile(tr("Select the DXCC credit file"), tr("ADIF files (*.adi *.adif)"),
             [this](const QString &f) { checkFileWithUrl(f); });
}

// Takes a plain file path, despite the name. The panel's callback ends here, and a caller that
// already has a path can skip the panel.
void Win_ImportCredits_Controller::checkFileWithUrl(const QString &path)
{
    checkFileWith(m_import, path);
}

void Win_ImportCredits_Controller::buttomImportPushed()
{
    importWith(m_import);
}

// ---------------------------------------------------------------- IOTA

Win_ImportIotaCredits_Controller::Win_ImportIotaCredits_Controller(std::unique_ptr<logbook::CreditStore> store,
                                                                   QWidget *parent)
    : CreditWindowBase(std::move(store), tr("Import IOTA credits"), parent)
{
    setObjectName(QStringLiteral("Win_ImportIotaCredits_Controller"));
    auto *login = new QPushButton(tr("Log in"));
    // Index 0 puts the button to the left of Download; the base constructor has already filled the
    // row.
    m_buttons->insertWidget(0, login);
    connect(login, &QPushButton::clicked, this, [this] { buttonLogInPushed(); });
    connect(buttonDownload, &QPushButton::clicked, this, [this] { buttonDownloadPushed(); });
    connect(buttonReadFile, &QPushButton::clicked, this, [this] { buttonReadFilePushed(); });
    connect(buttonImport, &QPushButton::clicked, this, [this] { buttomImportPushed(); });
}

void Win_ImportIotaCredits_Controller::buttonDownloadPushed()
{
    openPage(kIotaWebHostKey, QStringLiteral("/my-application/download-qsoss.html"),
             QStringLiteral("view=article&id=902&catid=12"));
}

void Win_ImportIotaCredits_Controller::buttonLogInPushed() { openPage(kIotaWebHostKey, QStringLiteral("/"), QString()); }

// Unlike the DXCC sheet, this one clears the old report and turns Import off before the panel
// opens. Cancelling the panel therefore leaves Import off until another file passes the check.
void Win_ImportIotaCredits_Controller::buttonReadFilePushed()
{
    textInfo->clear();
    buttonImport->setEnabled(false);
    pickFile(tr("Select the IOTA credit file"), tr("CSV files (*.csv)"),
             [this](const QString &f) { checkFileWithUrl(f); });
}

void Win_ImportIotaCredits_Controller::checkFileWithUrl(const QString &path)
{
    checkFileWith(m_import, path);
}

void Win_ImportIotaCredits_Controller::buttomImportPushed()
{
    importWith(m_import);
}

} // namespace tvk::reference::ui
