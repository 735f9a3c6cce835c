/*
 * Downloads a LoTW report with one request, matches it against the log in a background job and
 * lists the resulting QSOs. Control runs from downloadData through startDownload and answered into
 * the job, which does the storing and returns a function that calls showOutcome on the window. An
 * answer that is no report appears as plain text in m_pageView, which takes the table's place
 * until the next download starts. downloadData disables the read button, and a refused address, a
 * failed answer or showOutcome releases it.
 */
#include "services/ui/WinLotwIn_Controller.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTime>
#include <QVBoxLayout>

#include "common/ui/NamedColors.h"
#include "services/CallbookAnswer.h"
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "services/ui/QslWindowParts.h"

namespace tvk::services {

using platform::UserDefaults;

WinLotwIn_Controller::WinLotwIn_Controller(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_checkAutoLoad(new QCheckBox(tr("Download when the window opens"), this))
    , m_buttonReadData(new QPushButton(tr("Read Data"), this))
    , m_buttonClose(new QPushButton(tr("Close"), this))
    , m_labelStatus(new QLabel(this))
    , m_tableQSOs(new QTableWidget(this))
    , m_pageView(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("WinLotwIn_Controller"));
    setWindowTitle(tr("LoTW Confirmations"));
    common::applyWindowBackground(this);
    m_buttonReadData->setObjectName(QStringLiteral("buttonReadData"));
    m_labelStatus->setObjectName(QStringLiteral("labelStatus"));
    m_tableQSOs->setObjectName(QStringLiteral("tableQSOs"));
    // Answers that are not a report are shown as text; nothing is loaded.
    m_pageView->setOpenLinks(false);
    m_pageView->setOpenExternalLinks(false);
    m_pageView->hide();
    qslui::setupList(m_tableQSOs);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_checkAutoLoad);
    bottom->addStretch();
    bottom->addWidget(m_buttonReadData);
    bottom->addWidget(m_buttonClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tableQSOs);
    layout->addWidget(m_pageView);
    layout->addWidget(m_labelStatus);
    layout->addLayout(bottom);
    resize(640, 460);

    connect(m_buttonReadData, &QPushButton::clicked, this, [this] { buttonReadDataPushed(); });
    connect(m_buttonClose, &QPushButton::clicked, this, [this] { close(); });
    connect(m_checkAutoLoad, &QCheckBox::clicked, this, [this] {
        UserDefaults::standard().setInteger(kAutoReadKey, m_checkAutoLoad->isChecked() ? 1 : 0);
    });
    // Posts a QSO when a single row is selected. The index is checked against m_allQsos because
    // buttonReadDataPushed clears that list while the table still holds its old rows.
    connect(m_tableQSOs, &QTableWidget::itemSelectionChanged, this, [this] {
        const QModelIndexList rows = m_tableQSOs->selectionModel()->selectedRows();
        if (rows.size() == 1 && rows.first().row() < m_allQsos.size())
            platform::NotificationCenter::defaultCenter().post(notif::ShowQso,
                                                               QVariant::fromValue(m_allQsos.at(rows.first().row())));
    });

    // Setting the box from code emits no clicked signal, so nothing is written back. The automatic
    // download comes last because it needs the finished widgets.
    m_checkAutoLoad->setChecked(UserDefaults::standard().integerForKey(kAutoReadKey) != 0);
    if (m_checkAutoLoad->isChecked())
        downloadData();
}

WinLotwIn_Controller::~WinLotwIn_Controller() = default;

logbook::LogModel &WinLotwIn_Controller::myLog()
{
    // Created at the first download and reused by later ones, so a window that never downloads
    // does not build a model.
    if (!m_myLog)
        m_myLog = std::make_unique<logbook::LogModel>();
    return *m_myLog;
}

void WinLotwIn_Controller::closeEvent(QCloseEvent *event)
{
    // Stops the request but not a matching job in progress, whose changes to the log are still
    // completed.
    m_http.abortAll();
    QWidget::closeEvent(event);
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
}

void WinLotwIn_Controller::buttonReadDataPushed()
{
    // Rows of an earlier report vanish at once, so they are not taken for the new result while the
    // download runs.
    m_allQsos.clear();
    reloadTable();
    downloadData();
}

void WinLotwIn_Controller::downloadData()
{
    // Disabled before the logbook is read, so the button stays off during a wait for another
    // program too.
    m_buttonReadData->setEnabled(false);
    // The account is read off the main thread: another program may hold the logbook.
    myLog().readThenInBg(
        this,
        [this](logbook::LogModel &log) {
            return std::function<void()>([this, prefs = log.getLotwPrefs()] { startDownload(prefs); });
        },
        [this] {
            qslui::showStatus(m_labelStatus, tr("Another program holds the logbook: the download begins when it lets go"),
                              false);
        });
}

void WinLotwIn_Controller::startDownload(const QVariantMap &prefs)
{
    m_lotwPrefs = prefs;
    // Stays empty unless the download is limited to the user's own call. The member is kept
    // because answered later needs the same value for updateLastLotwQslDate, matching the query
    // that was really sent.
    m_myCall = m_lotwPrefs.value(QStringLiteral("lotwowncallonly")).toBool()
                   ? m_lotwPrefs.value(QStringLiteral("lotwmycall")).toString()
                   : QString();
    // Undoes showPage from an earlier run; without this a text page would go on covering the table
    // when a good report arrives.
    m_tableQSOs->show();
    m_pageView->hide();
    const QUrl url = qsl::serviceUrl(UserDefaults::standard().stringForKey(qsl::kLotwHostKey),
                                     QStringLiteral("/lotwuser/lotwreport.adi"),
                                     qsl::lotwReportQuery(m_lotwPrefs, m_myCall));
    if (!url.isValid()) {
        qslui::showStatus(m_labelStatus, tr("Only https addresses are used for LoTW."), true);
        m_buttonReadData->setEnabled(true);
        return;
    }
    // The masked form is kept because m_lastUrl is put into a message when the request fails, and
    // the query is built from the account's settings.
    m_lastUrl = qsl::maskedUrl(url);
    qslui::showStatus(m_labelStatus, tr("Connecting ..."), false);
    m_http.get(url, qsl::kMaxAdifBytes, qsl::kShortTimeoutMs, [this](const QslAnswer &a) { answered(a); });
}

void WinLotwIn_Controller::showPage(const QByteArray &body)
{
    // Takes at most the first 1024 * 1024 bytes, so a body of 3 MiB is shown up to its first MiB.
    // A UTF-8 character split by that cut turns into a replacement character.
    m_tableQSOs->hide();
    // The page is read, not rendered: its text without markup, nothing loaded.
    m_pageView->setPlainText(htmlToPlainText(QString::fromUtf8(body.left(1024 * 1024))));
    m_pageView->show();
}

void WinLotwIn_Controller::answered(const QslAnswer &a)
{
    // Three failures are told apart. No error text but a body: the server's page is shown. Neither
    // of them: failureText goes to the status line. An error text: failureText is shown as well,
    // and the address is posted below.
    if (!a.ok()) {
        m_buttonReadData->setEnabled(true);
        // A refusal with a page of its own: the page says why.
        if (a.error.isEmpty() && !a.body.isEmpty()) {
            showPage(a.body);
            qslui::showOwnStatus(m_labelStatus, tr("Error while downloading data"), true);
        } else {
            qslui::showStatus(m_labelStatus, a.failureText(), true);
        }
        if (!a.error.isEmpty())
            platform::NotificationCenter::defaultCenter().post(
                notif::PostMsgInWinNet, QStringLiteral("%1 [LoTW] Last called url: %2\n")
                                            .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), m_lastUrl));
        return;
    }
    qslui::showStatus(m_labelStatus, tr("Searching in the log ..."), false);
    // Read here on the main thread and copied into the job together with the settings and call,
    // since a new download could change the members while the job runs.
    const bool details = m_lotwPrefs.value(QStringLiteral("lotwqsodetails")).toBool();
    // Everything that belongs to the logbook is done in the job, so it holds
    // also when the window is closed before the job ends.
    qsl::matchOffMainThread(
        myLog(), this,
        [this, body = a.body, details, prefs = m_lotwPrefs, myCall = m_myCall](logbook::LogModel &log,
                                                                             qsl::QslStore &store) mutable {
            // Runs off the main thread. The window may already be closed, so this is passed on to
            // the returned functions but not used in the job itself.
            qsl::LotwOutcome out = qsl::processLotwReport(QString::fromLatin1(body), details, store);
            auto &center = platform::NotificationCenter::defaultCenter();
            if (out.isReport) {
                // Stands before the completeness check on purpose of order: if 3 marks were stored
                // and another failed, the views reload for those 3 although the date below is not
                // moved.
                if (out.announced != 0 && out.marks.stored > 0) {
                    center.postOnMain(notif::LogDataChanged);
                    center.postOnMain(notif::LogWinMainChanged);
                }
                // Confirmations that could not be stored are asked for again next time.
                if (!out.marks.complete())
                    return std::function<void()>(
                        [this, out = std::move(out), body, prefs] { showOutcome(out, body, prefs); });
                // The new date is the one found in processing the report, not the local clock. If
                // there is none, the stored date stays and the next query starts from the same
                // point.
                if (!out.lastQsl.isEmpty()) {
                    // Changes the job's own copy, for which the lambda has to be mutable;
                    // showOutcome later hands that copy to the window.
                    prefs.insert(QStringLiteral("lotwlastqsl"), out.lastQsl);
                    // Only the date: the other settings may have been saved since the download began.
                    log.saveLotwPrefs({{QStringLiteral("lotwlastqsl"), out.lastQsl}});
                    // Records the date for the call the report was limited to as well; myCall is
                    // empty when it covered all calls.
                    log.updateLastLotwQslDate(out.lastQsl, myCall);
                    center.postOnMain(notif::NewLotwLastQsldate, qsl::utcFromSql(out.lastQsl));
                }
                // Reached when every mark was stored, because an incomplete result has returned
                // above. It does not depend on lastQsl, so matched QSOs are passed on even when no
                // new date was found.
                if (!out.matched.isEmpty())
                    log.updateQsosForClublog(out.matched);
            }
            // Runs only while the window exists.
            return std::function<void()>(
                [this, out = std::move(out), body, prefs] { showOutcome(out, body, prefs); });
        });
}

void WinLotwIn_Controller::showOutcome(const qsl::LotwOutcome &out, const QByteArray &body, const QVariantMap &prefs)
{
    m_buttonReadData->setEnabled(true);
    // Without a report the rows and settings of the last good run are kept; the table is just
    // hidden behind the page.
    if (!out.isReport) {
        showPage(body);
        qslui::showOwnStatus(m_labelStatus, out.status, true);
        return;
    }
    m_lotwPrefs = prefs;
    // Must precede reloadTable, which fills the table from this list.
    m_allQsos = out.rows;
    reloadTable();
    // The alert is opened without blocking, so the status line below is set while it is still on
    // screen.
    if (!out.mismatches.isEmpty())
        showMismatches(out);
    qslui::showOwnStatus(m_labelStatus, out.status, out.statusIsError);
}

void WinLotwIn_Controller::showMismatches(const qsl::LotwOutcome &out)
{
    // One alert for the whole report, however many QSOs LoTW places elsewhere.
    auto *box = new QDialog(this);
    box->setObjectName(QStringLiteral("dxccMismatchAlert"));
    box->setWindowTitle(QStringLiteral("Tavrikon"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(box);
    // The label is rich text, so the translated title is escaped to keep characters such as < or &
    // from being read as markup.
    auto *title = new QLabel(QStringLiteral("<b>%1</b>").arg(tr("DXCC mismatch:").toHtmlEscaped()), box);
    title->setTextFormat(Qt::RichText);
    layout->addWidget(title);
    // The result of storing decides the wording, so that the user is not told of corrections that
    // did not reach the log.
    const bool stored = out.marks.complete();
    // tr replaces %n with the number of mismatches first, and arg then fills %1 with the failure
    // text. With 3 mismatches the text begins "LoTW places 3 QSO(s)".
    auto *intro = new QLabel(
        stored ? tr("LoTW places %n QSO(s) in another entity; entity, zones and continent were corrected in the log.",
                    nullptr, int(out.mismatches.size()))
               : tr("LoTW places %n QSO(s) in another entity; the corrections could not be stored: %1",
                    nullptr, int(out.mismatches.size()))
                     .arg(out.marks.failure),
        box);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    QStringList lines;
    lines.reserve(out.mismatches.size());
    // A width of -12 pads the call on the right: a call of 6 characters gets 6 blanks, and with
    // the 2 that follow the date begins in column 15. A call longer than 12 is not cut but shifts
    // its own line.
    for (const qsl::EntityMismatch &m : out.mismatches)
        lines << QStringLiteral("%1  %2  ").arg(m.call, -12).arg(m.sqlDateTime)
                     + tr("DXCC in log: %1  DXCC on QSL: %2").arg(m.inLog, m.onQsl);
    auto *list = new QPlainTextEdit(lines.join(QLatin1Char('\n')), box);
    list->setObjectName(QStringLiteral("dxccMismatchList"));
    list->setReadOnly(true);
    // The padded columns line up just with unwrapped lines and the fixed-width font set below.
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box);
    connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    layout->addWidget(buttons);
    box->resize(620, 360);
    // The alert blocks its parent window but open returns at once. No pointer is kept, as the box
    // deletes itself on closing.
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void WinLotwIn_Controller::reloadTable()
{
    // In these rows qrg can carry a marker, which the two functions compare: the first picks QSOs
    // that are not in the log, the second those that were corrected. Their order matters, because
    // fillList receives them by position.
    qslui::fillList(
        m_tableQSOs, m_allQsos, [](const logbook::QsoClass &q) { return q.qrg == qsl::kMarkNotInLog; },
        [](const logbook::QsoClass &q) { return q.qrg == qsl::kMarkCorrected; });
}

} // namespace tvk::services
