/*
 * Fetches the eQSL inbox in two HTTP steps and shows the result in two tables. downloadData reads
 * the account in the background, startDownload requests the inbox page, inboxAnswered takes the
 * file's address from it, and fileAnswered hands the file to a job that marks the log and ends in
 * showOutcome. Errors on the way go to failed, which releases the read button. That button's
 * enabled state also tells the rest of the class that no download is running. Table rows are
 * looked up by index in m_eQSLs and m_swl, so lists and tables must change together.
 */
#include "services/ui/WinEqslIn_Controller.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/ui/NamedColors.h"
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "services/QslExchange.h"
#include "services/ui/QslWindowParts.h"

namespace tvk::services {

using platform::UserDefaults;

// Members are initialised in the order of their declaration, so m_winSwl must stay declared before
// m_tableSwl, which takes it as parent. With Qt::Window the listener list is a window of its own,
// yet as a child it is destroyed with this one.
WinEqslIn_Controller::WinEqslIn_Controller(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_checkReadAlways(new QCheckBox(tr("Read when the window opens"), this))
    , m_buttonReadData(new QPushButton(tr("Read Data"), this))
    , m_buttonLoadImages(new QPushButton(tr("Load eQSL Images"), this))
    , m_buttonClose(new QPushButton(tr("Close"), this))
    , m_labelStatus(new QLabel(this))
    , m_tableQsos(new QTableWidget(this))
    , m_winSwl(new QWidget(this, Qt::Window))
    , m_tableSwl(new QTableWidget(m_winSwl))
{
    setObjectName(QStringLiteral("WinEqslIn_Controller"));
    setWindowTitle(tr("eQSL Confirmations"));
    common::applyWindowBackground(this);
    m_buttonReadData->setObjectName(QStringLiteral("buttonReadData"));
    m_buttonLoadImages->setObjectName(QStringLiteral("buttonLoadImages"));
    m_labelStatus->setObjectName(QStringLiteral("labelStatus"));
    m_tableQsos->setObjectName(QStringLiteral("tableQsos"));
    m_winSwl->setWindowTitle(tr("eQSL Listener Reports"));
    qslui::setupList(m_tableQsos);
    qslui::setupList(m_tableSwl);
    (new QVBoxLayout(m_winSwl))->addWidget(m_tableSwl);
    m_winSwl->resize(520, 300);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_checkReadAlways);
    bottom->addStretch();
    bottom->addWidget(m_buttonLoadImages);
    bottom->addWidget(m_buttonReadData);
    bottom->addWidget(m_buttonClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tableQsos);
    layout->addWidget(m_labelStatus);
    layout->addLayout(bottom);
    resize(640, 460);
    // There is nothing to load yet; updateLoadButton enables the button once cards have arrived.
    m_buttonLoadImages->setEnabled(false);

    connect(m_buttonReadData, &QPushButton::clicked, this, [this] { buttonReadDataPushed(); });
    // One button for both ways of asking: the selected rows, or every card when none is selected.
    connect(m_buttonLoadImages, &QPushButton::clicked, this, [this] {
        if (hasSelection())
            menuQslLoadEqslImage();
        else
            tbButtonLoadImagesPushed();
    });
    connect(m_buttonClose, &QPushButton::clicked, this, [this] {
        m_winSwl->close();
        close();
    });
    // Connected to clicked, which setChecked does not emit, so restoring the stored choice below
    // does not write it back.
    connect(m_checkReadAlways, &QCheckBox::clicked, this, [this] {
        UserDefaults::standard().setInteger(kAutoReadKey, m_checkReadAlways->isChecked() ? 1 : 0);
    });
    // Yields a row's entry if exactly one row is selected and its index lies inside the list. The
    // bound matters because buttonReadDataPushed empties the lists before the tables: with row 3
    // still selected and the list empty, 3 < 0 fails and nothing is posted.
    auto selected = [](QTableWidget *t, const logbook::QsoList &rows) {
        const QModelIndexList sel = t->selectionModel()->selectedRows();
        return sel.size() == 1 && sel.first().row() < rows.size() ? std::optional(rows.at(sel.first().row()))
                                                                  : std::nullopt;
    };
    connect(m_tableQsos, &QTableWidget::itemSelectionChanged, this, [this, selected] {
        updateLoadButton();
        if (const auto q = selected(m_tableQsos, m_eQSLs)) {
            auto &c = platform::NotificationCenter::defaultCenter();
            // A card that has a row in the log shows that QSO. A negative rowid means there is
            // none, so just the card's time is posted.
            if (q->rowid >= 0)
                c.post(notif::ShowQso, QVariant::fromValue(*q));
            else
                c.post(notif::ShowTimeSlot, q->dateTime);
        }
    });
    connect(m_tableSwl, &QTableWidget::itemSelectionChanged, this, [this, selected] {
        updateLoadButton();
        if (const auto q = selected(m_tableSwl, m_swl))
            platform::NotificationCenter::defaultCenter().post(notif::ShowTimeSlot, q->dateTime);
    });

    // Kept at the end of the constructor: downloadData disables buttons and may write to the
    // status label, so all of them must exist by then.
    m_checkReadAlways->setChecked(UserDefaults::standard().integerForKey(kAutoReadKey) != 0);
    if (m_checkReadAlways->isChecked())
        downloadData();
}

WinEqslIn_Controller::~WinEqslIn_Controller() = default;

logbook::LogModel &WinEqslIn_Controller::myLog()
{
    // The model is created on first use and then kept. The image methods test m_myLog directly and
    // take null to mean that no download has been started.
    if (!m_myLog)
        m_myLog = std::make_unique<logbook::LogModel>();
    return *m_myLog;
}

void WinEqslIn_Controller::closeEvent(QCloseEvent *event)
{
    // This ends the requests, not a matching job that has already begun; that job still finishes
    // its work in the log.
    m_http.abortAll();
    m_winSwl->close();
    QWidget::closeEvent(event);
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
}

void WinEqslIn_Controller::buttonReadDataPushed()
{
    // The old cards disappear at the click, not when the answer arrives. A direct call of
    // downloadData skips this and leaves them in place until showOutcome replaces them.
    m_eQSLs.clear();
    m_swl.clear();
    reloadTables();
    downloadData();
}

void WinEqslIn_Controller::failed(const QString &text)
{
    qslui::showStatus(m_labelStatus, text, true);
    // Must come before updateLoadButton, which reads this button's state and would otherwise keep
    // the image button disabled.
    m_buttonReadData->setEnabled(true);
    updateLoadButton();
}

void WinEqslIn_Controller::downloadData()
{
    // Both buttons go off before the logbook is read, so a wait for another program cannot be used
    // to click a second download into being. The ways out that release the read button are failed,
    // the empty inbox and showOutcome.
    m_buttonReadData->setEnabled(false);
    m_buttonLoadImages->setEnabled(false);
    // The account is read off the main thread: another program may hold the logbook.
    myLog().readThenInBg(
        this,
        [this](logbook::LogModel &log) {
            return std::function<void()>([this, prefs = log.getEqslPrefs()] { startDownload(prefs); });
        },
        [this] {
            qslui::showStatus(m_labelStatus, tr("Another program holds the logbook: the download begins when it lets go"),
                              false);
        });
}

void WinEqslIn_Controller::startDownload(const QVariantMap &prefs)
{
    m_prefsEqsl = prefs;
    // Taken before the request goes out, because it is what gets stored as eqsllastqsl. If a run
    // starts at 10:00 and its job ends at 10:02, 10:00 is stored, so a card that came in at 10:01
    // does not count as fetched.
    m_startDate = QDateTime::currentDateTimeUtc();
    const QUrl url = qsl::serviceUrl(UserDefaults::standard().stringForKey(qsl::kEqslHostKey),
                                     QStringLiteral("/qslcard/DownloadInBox.cfm"), qsl::eqslInboxQuery(m_prefsEqsl));
    // An invalid address stops the run before anything is sent.
    if (!url.isValid())
        return failed(tr("Only https addresses are used for eQSL."));
    qslui::showStatus(m_labelStatus, tr("Connecting ..."), false);
    m_http.get(url, qsl::kMaxImageBytes, qsl::kShortTimeoutMs, [this](const QslAnswer &a) { inboxAnswered(a); });
}

void WinEqslIn_Controller::inboxAnswered(const QslAnswer &a)
{
    if (!a.ok())
        return failed(a.failureText());
    const qsl::InboxPage page = qsl::readInboxPage(QString::fromLatin1(a.body));
    switch (page.kind) {
    case qsl::InboxPage::File: {
        // The file's address comes out of the downloaded page, so it is resolved against the
        // configured host and refused if the result is invalid. The second request starts from
        // here, with the larger task of matching left to fileAnswered.
        const QUrl url = qsl::inboxFileUrl(UserDefaults::standard().stringForKey(qsl::kEqslHostKey), page.value);
        if (!url.isValid())
            return failed(tr("eQSL named an inbox file outside its own site."));
        qslui::showStatus(m_labelStatus, tr("Downloading ..."), false);
        m_http.get(url, qsl::kMaxAdifBytes, qsl::kShortTimeoutMs, [this](const QslAnswer &b) { fileAnswered(b); });
        return;
    }
    case qsl::InboxPage::NoEntries:
        // An empty inbox is not an error, so failed is not used and the read button has to be
        // released here. The stored eqsllastqsl stays as it was.
        qslui::showOwnStatus(m_labelStatus, tr("No new QSLs!  :-("), false);
        m_buttonReadData->setEnabled(true);
        return;
    case qsl::InboxPage::Error: return failed(page.value);
    case qsl::InboxPage::Unknown: return failed(tr("eQSL answered with a page this program does not know."));
    }
}

void WinEqslIn_Controller::fileAnswered(const QslAnswer &a)
{
    if (!a.ok())
        return failed(a.failureText());
    qslui::showStatus(m_labelStatus, tr("Searching in the log ..."), false);
    // The logbook's part is done in the job, so it holds also when the window
    // is closed before the job ends.
    qsl::matchOffMainThread(
        myLog(), this,
        [this, body = a.body, prefs = m_prefsEqsl, start = m_startDate](logbook::LogModel &log,
                                                                       qsl::QslStore &store) mutable {
            // This part runs off the main thread and works on its own copies of the body, settings
            // and start time. The window may be gone by now, so this is captured just to be handed
            // on to the returned function and must not be used here.
            qsl::EqslOutcome out = qsl::processEqslFile(QString::fromLatin1(body), store);
            auto &c = platform::NotificationCenter::defaultCenter();
            // Cards whose marks could not be stored are fetched again next time.
            if (!out.empty && out.marks.complete()) {
                // The date goes into the job's copy of the settings as well, so that showOutcome
                // gives the window the same date that the logbook receives.
                const QString last = qsl::sqlUtc(start);
                prefs.insert(QStringLiteral("eqsllastqsl"), last);
                // Only the date: the other settings may have been saved since the download began.
                log.saveEqslPrefs({{QStringLiteral("eqsllastqsl"), last}});
                // An open preferences window shows the new date at once.
                c.postOnMain(notif::NewEqslLastQsldate, qsl::utcFromSql(last));
            }
            // Tested apart from complete(): if 5 marks were stored and others failed, the date
            // stays where it was, but the log views still have to reload for those 5.
            if (out.marks.stored > 0) {
                c.postOnMain(notif::LogDataChanged);
                c.postOnMain(notif::LogWinMainChanged);
            }
            return std::function<void()>([this, out = std::move(out), prefs] { showOutcome(out, prefs); });
        });
}

void WinEqslIn_Controller::showOutcome(const qsl::EqslOutcome &out, const QVariantMap &prefs)
{
    m_prefsEqsl = prefs;
    // The lists are replaced before reloadTables fills the tables from them, and updateLoadButton
    // comes last because it depends on both the new cards and the enabled read button.
    m_eQSLs = out.cards;
    m_swl = out.swl;
    qslui::showOwnStatus(m_labelStatus, out.status, out.statusIsError);
    // The listener window comes up just when there are reports; otherwise it is left as it is,
    // open or closed.
    if (!m_swl.isEmpty()) {
        m_winSwl->show();
        m_winSwl->raise();
    }
    reloadTables();
    m_buttonReadData->setEnabled(true);
    updateLoadButton();
}

bool WinEqslIn_Controller::hasSelection() const
{
    // Rows in either table count, since menuQslLoadEqslImage collects from both.
    return !m_tableQsos->selectionModel()->selectedRows().isEmpty()
           || !m_tableSwl->selectionModel()->selectedRows().isEmpty();
}

void WinEqslIn_Controller::updateLoadButton()
{
    // Not while a download runs: its list is about to be replaced.
    m_buttonLoadImages->setEnabled(m_buttonReadData->isEnabled() && (!m_eQSLs.isEmpty() || hasSelection()));
}

void WinEqslIn_Controller::reloadTables()
{
    // The function picks out the cards without a row in the log. Listener reports pass an empty
    // one.
    qslui::fillList(m_tableQsos, m_eQSLs, [](const logbook::QsoClass &q) { return q.rowid < 0; });
    qslui::fillList(m_tableSwl, m_swl, {});
}

void WinEqslIn_Controller::menuQslLoadEqslImage()
{
    // Without an installed requester, or before a download has created the model, the call does
    // nothing.
    const auto &request = qslui::imageRequester();
    if (!request || !m_myLog)
        return;
    logbook::QsoList cards;
    // Rows become cards by index, inbox cards first and listener reports after them: rows 0 and 2
    // here plus row 1 in the second table make three requests. Indexes beyond the end of a list
    // are skipped.
    for (const QModelIndex &i : m_tableQsos->selectionModel()->selectedRows())
        if (i.row() < m_eQSLs.size())
            cards << m_eQSLs.at(i.row());
    for (const QModelIndex &i : m_tableSwl->selectionModel()->selectedRows())
        if (i.row() < m_swl.size())
            cards << m_swl.at(i.row());
    requestImages(cards);
}

void WinEqslIn_Controller::requestImages(const logbook::QsoList &cards)
{
    // The account is read off the main thread, as for the download.
    myLog().readThenInBg(
        this,
        [cards](logbook::LogModel &log) {
            // The cards are held by value, so a new selection or download during the wait does not
            // alter the request. The settings are read afresh, which picks up changes made since
            // the download.
            return std::function<void()>([cards, prefs = log.getEqslPrefs()] {
                // The requester is looked up again because it may have been removed while the
                // logbook was being waited for.
                if (const auto &request = qslui::imageRequester())
                    for (const logbook::QsoClass &q : cards)
                        request(q, prefs);
            });
        },
        [this] {
            qslui::showStatus(m_labelStatus,
                              tr("Another program holds the logbook: the eQSL cards are asked for when it lets go"), false);
        });
}

void WinEqslIn_Controller::menuLogClearFields()
{
    // Clearing a selection emits itemSelectionChanged, so the image button is brought up to date
    // without a call here.
    m_tableQsos->clearSelection();
}

void WinEqslIn_Controller::tbButtonLoadImagesPushed()
{
    const auto &request = qslui::imageRequester();
    if (!request || !m_myLog)
        return;
    // The cards only: listener reports are asked for one by one.
    requestImages(m_eQSLs);
}

} // namespace tvk::services
