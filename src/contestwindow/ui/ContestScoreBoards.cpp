/*
 * Reports contest scores to two online boards, uploads the Cabrillo log to the second, and shows
 * the answers in a window for each board. uploadSbNow() decides by the user defaults which uploads
 * run; the upload methods check account, document and address, then hand over to send(). Replies
 * come back asynchronously through a callback that fills the labels and, for the first board, the
 * results table. m_replies tracks requests under way, so that destruction can cut them off before
 * the windows go.
 */
#include "contestwindow/ui/ContestScoreBoards.h"
#include "common/ui/NamedColors.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

#include "contest/framework/Contests.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestSettings.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "platform/WebAddress.h"

namespace tvk::contest {

namespace {

QLabel *sbPlainLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    // Board answers are outside text: never rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

constexpr int kSbRequestTimeoutMs = 60 * 1000;

} // namespace

// ---------------------------------------------------------------- window

ScoreBoardWindow::ScoreBoardWindow(int board, QWidget *parent) : QWidget(parent, Qt::Window), m_board(board)
{
    // Any number other than 2 builds the first board's window, in line with
    // ContestScoreBoards::window().
    const bool second = board == 2;
    setObjectName(second ? QStringLiteral("winScoreboard_2") : QStringLiteral("winScoreboard"));
    setWindowTitle(second ? tr("Score Board 2") : tr("Score Board"));
    common::applyWindowBackground(this);
    auto *layout = new QVBoxLayout(this);
    labelSbStatus = sbPlainLabel(this, second ? "labelSbStatus_2" : "labelSbStatus");
    labelSbResult = sbPlainLabel(this, second ? "labelSbResult_2" : "labelSbResult");
    layout->addWidget(labelSbStatus);
    layout->addWidget(labelSbResult);
    // On the first board these two labels stay null, so only code that works on board 2 may use
    // them.
    if (second) {
        auto *cabrillo = new QLabel(tr("Cabrillo upload"), this);
        QFont f = cabrillo->font();
        f.setBold(true);
        cabrillo->setFont(f);
        layout->addWidget(cabrillo);
        labelSbStatus_22 = sbPlainLabel(this, "labelSbStatus_22");
        labelSbResult_22 = sbPlainLabel(this, "labelSbResult_22");
        layout->addWidget(labelSbStatus_22);
        layout->addWidget(labelSbResult_22);
    }
    tableScoreboard = new QTableWidget(this);
    tableScoreboard->setObjectName(second ? QStringLiteral("tableScoreboard_2") : QStringLiteral("tableScoreboard"));
    tableScoreboard->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableScoreboard->verticalHeader()->hide();
    tableScoreboard->horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(tableScoreboard, 1);
    resize(520, 360);
}

void ScoreBoardWindow::addTableColumnsTo(int count)
{
    // New columns are numbered from the present count: a table with 2 columns and a `count` of 5
    // gains 2, 3 and 4. Each gets a header item here, because showResults() calls setText() on
    // horizontalHeaderItem() without a null check.
    while (tableScoreboard->columnCount() < count) {
        const int k = tableScoreboard->columnCount();
        tableScoreboard->insertColumn(k);
        auto *head = new QTableWidgetItem(QString::number(k));
        head->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tableScoreboard->setHorizontalHeaderItem(k, head);
        tableScoreboard->setColumnWidth(k, 60);
    }
}

void ScoreBoardWindow::showResults(const QStringList &header, const QList<QStringList> &rows, const QString &myCall)
{
    QColor own(Qt::green);
    own.setAlphaF(0.3f);
    // The columns must exist before the titles are set. A header shorter than that of an earlier
    // answer leaves the extra columns in place.
    addTableColumnsTo(int(header.size()));
    for (int k = 0; k < header.size(); ++k)
        tableScoreboard->horizontalHeaderItem(k)->setText(header.at(k));
    tableScoreboard->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // contains() compares whole cells and is case-sensitive, so a cell that merely includes
        // the call does not mark the row. The test for an empty call keeps rows with an empty cell
        // from being marked as the operator's own.
        const bool ownRow = !myCall.isEmpty() && rows[r].contains(myCall);
        // The loop runs over the table's columns, not the row's cells: with 4 columns, a row of 3
        // gets an empty fourth item, and a row of 6 loses its last two cells.
        for (int k = 0; k < tableScoreboard->columnCount(); ++k) {
            // A short row leaves its last cells empty.
            auto *item = new QTableWidgetItem(k < rows[r].size() ? rows[r].at(k) : QString());
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (ownRow)
                item->setBackground(own);
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // answers do not pile up items.
            tableScoreboard->setItem(r, k, item);
        }
    }
}

// ---------------------------------------------------------------- uploads

ContestScoreBoards::ContestScoreBoards(platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_nam(new QNetworkAccessManager(this))
{
    // The windows have no parent, so the destructor has to delete them. The members are QPointers
    // and turn null if a window is destroyed earlier.
    m_win1 = new ScoreBoardWindow(1);
    m_win2 = new ScoreBoardWindow(2);
}

ContestScoreBoards::~ContestScoreBoards()
{
    // Requests are cut off first, so that no answer is handled while the windows are being
    // deleted.
    abortAll();
    delete m_win1.data();
    delete m_win2.data();
}

void ContestScoreBoards::showWindow(int board)
{
    ScoreBoardWindow *w = window(board);
    if (!w)
        return;
    w->show();
    w->raise();
}

ContestScoreBoards::Account ContestScoreBoards::account(int board) const
{
    const QString key = board == 2 ? QStringLiteral("SB_Callsign_2") : QStringLiteral("SB_Callsign");
    // A password that cannot be read becomes an empty one, which the upload methods treat as
    // missing access data.
    return {m_defaults.stringForKey(key), readContestScoreBoardPassword(m_defaults, board).value_or(QString())};
}

int ContestScoreBoards::pendingRequests() const
{
    int n = 0;
    // Entries can be null or already finished, so the size of m_replies alone would count too
    // many.
    for (const QPointer<QNetworkReply> &r : m_replies)
        if (r && r->isRunning())
            ++n;
    return n;
}

void ContestScoreBoards::abortAll()
{
    // The loop works on a copy and the member is emptied first, so nothing that happens during an
    // abort can change the list being walked.
    const QList<QPointer<QNetworkReply>> replies = m_replies;
    m_replies.clear();
    for (const QPointer<QNetworkReply> &r : replies)
        if (r) {
            // abort() emits finished() at once. Disconnecting first keeps the handler in send()
            // from running, so `done` is never called for an aborted request; that handler's
            // deleteLater() is skipped too and has to be done here.
            r->disconnect(this);
            r->abort();
            r->deleteLater();
        }
}

void ContestScoreBoards::send(const QUrl &url, const QByteArray &method, const QByteArray &authorization,
                              const QByteArray &type, const QByteArray &body,
                              std::function<void(const QString &, int, const QByteArray &)> done)
{
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", authorization);
    request.setHeader(QNetworkRequest::ContentTypeHeader, type);
    // This timeout fires only when no data moves for 60 seconds, so a slow but steady transfer can
    // last longer. The overall deadline set below is a separate limit, which the finished handler
    // asks about through deadlinePassed().
    request.setTransferTimeout(kSbRequestTimeoutMs);
    // A redirect could carry the account elsewhere: none is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_nam->sendCustomRequest(request, method, body);
    platform::setOverallDeadline(reply);
    // Replies destroyed elsewhere leave null pointers behind; they are dropped before the new one
    // is added.
    m_replies.removeIf([](const QPointer<QNetworkReply> &r) { return !r; });
    m_replies.append(reply);
    // Both handlers run after send() has returned, so the flag they share lives on the heap and is
    // held by both.
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, this, [reply, tooLarge](qint64 received, qint64) {
        // The flag is set before abort(), because abort() runs the finished handler at once and
        // that handler reads it to choose the message. It also stops a further progress signal
        // from aborting again.
        if (received > kScoreBoardAnswerLimit && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, tooLarge, done = std::move(done)] {
        reply->deleteLater();
        // The reply leaves the list before `done` runs, so pendingRequests() no longer counts it
        // there.
        m_replies.removeAll(reply);
        // Without an HTTP answer the attribute is invalid and toInt() gives 0. The error text
        // depends on this below.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray answer = reply->readAll().left(kScoreBoardAnswerLimit);
        QString error;
        // The order matters: an aborted reply also carries a network error of its own, which would
        // hide the real cause. An HTTP failure is no transport error here: a 404 reaches `done`
        // with an empty error, status 404 and its body, while a refused connection has status 0
        // and yields errorString().
        if (*tooLarge)
            error = tr("The answer is too large");
        else if (platform::deadlinePassed(reply))
            error = platform::deadlineText(reply);
        else if (reply->error() != QNetworkReply::NoError && status == 0)
            error = reply->errorString();
        done(error, status, answer);
    });
}

void ContestScoreBoards::uploadSbNow(Contests &module, const ScoreBoardInput &in, const std::shared_ptr<C_LogModel> &log)
{
    if (m_defaults.boolForKey(QStringLiteral("SB_Enable"))) {
        uploadContestOnline(1, module, in);
        showWindow(1);
    }
    // The Cabrillo upload belongs to the second board: with SB_Enable_2 off, SB_CabrilloUpload_2
    // has no effect.
    if (!m_defaults.boolForKey(QStringLiteral("SB_Enable_2")))
        return;
    uploadContestOnline(2, module, in);
    showWindow(2);
    if (!m_defaults.boolForKey(QStringLiteral("SB_CabrilloUpload_2")))
        return;
    // Without a log, or without a stored time, `last` is empty.
    const QString last = log ? log->readPrefsForEntry(kLastCabrilloUploadKey).value_or(QString()) : QString();
    if (!cabrilloUploadDue(last, in.now)) {
        m_win2->labelSbStatus_22->clear();
        m_win2->labelSbResult_22->setText(tr("Last update at %1").arg(last));
        return;
    }
    uploadCabrillo(module, in, log);
}

void ContestScoreBoards::uploadContestOnline(int board, Contests &module, const ScoreBoardInput &in)
{
    ScoreBoardWindow *w = window(board);
    const Account a = account(board);
    // Each check that fails writes its reason into the window and returns before anything is sent.
    // The contest and the input are used only up to send(), so neither has to outlive this call.
    if (a.user.isEmpty() || a.password.isEmpty()) {
        w->labelSbResult->setText(tr("Scoreboard error: Missing access data"));
        return;
    }
    const std::optional<QByteArray> doc = board == 2 ? scoreBoardDocument2(module, in) : scoreBoardDocument1(module, in);
    if (!doc) {
        w->labelSbResult->setText(tr("This contest is not supported"));
        return;
    }
    const QString endpoint = m_defaults.stringForKey(board == 2 ? kScoreBoardEndpointKey2 : kScoreBoardEndpointKey);
    // Only the first board has a default endpoint. For the second, an empty setting goes into
    // scoreBoardUrl() as it is, and the check below judges the result.
    const QUrl url = scoreBoardUrl(board == 1 && endpoint.isEmpty() ? kScoreBoardDefaultEndpoint : endpoint,
                                   board == 2 ? QStringLiteral("/") : QStringLiteral("/post/"));
    // The address is checked before the request is built, so the account's authorization header
    // never goes to a refused one.
    if (const std::optional<QString> refusal = scoreBoardEndpointRefusal(url)) {
        w->labelSbStatus->clear();
        w->labelSbResult->setText(*refusal);
        return;
    }
    const QPointer<ContestScoreBoards> self(this);
    // The own call is copied into the callback, since `in` is a reference that may be gone when
    // the answer arrives.
    send(url, "POST", scoreBoardAuthorization(a.user, a.password), "text/xml", *doc,
         [self, board, myCall = in.myCall](const QString &error, int status, const QByteArray &answer) {
             if (self)
                 self->answerOfBoard(board, error, status, answer, myCall);
         });
}

void ContestScoreBoards::answerOfBoard(int board, const QString &error, int status, const QByteArray &answer,
                                       const QString &myCall)
{
    ScoreBoardWindow *w = window(board);
    if (!w)
        return;
    if (!error.isEmpty()) {
        // No answer came: the status of an earlier one must not stand beside the error.
        w->labelSbStatus->clear();
        w->labelSbResult->setText(error);
        return;
    }
    // The HTTP status and the answer's text are shown first, whatever the format. For the first
    // board, the fields found in a JSON object then replace them one by one: an answer with a
    // message but no status keeps the HTTP number in the status label.
    w->labelSbStatus->setText(QString::number(status));
    w->labelSbResult->setText(scoreBoardAnswerText(answer));
    if (board != 1)
        return;
    const ScoreBoardAnswer a = readScoreBoardAnswer(answer);
    if (!a.parseError.isEmpty())
        qInfo("Score board answer is not JSON: %s", qPrintable(a.parseError));
    if (!a.isObject)
        return;
    // Negative values are raised to 0 before the conversion to unsigned; -1 would otherwise show
    // as 18446744073709551615.
    if (a.status)
        w->labelSbStatus->setText(tr("Status: %1").arg(quint64(std::max<qint64>(*a.status, 0))));
    if (a.statusMessage)
        w->labelSbResult->setText(*a.statusMessage);
    // An answer without a header leaves the table as it was, with the rows of an earlier answer.
    if (a.header)
        w->showResults(*a.header, a.rows, myCall);
}

void ContestScoreBoards::uploadCabrillo(Contests &module, const ScoreBoardInput &in,
                                        const std::shared_ptr<C_LogModel> &log)
{
    // A contest without Cabrillo export ends here silently, as does an empty result of
    // scoreBoardCabrillo() below; neither touches the labels.
    if (!module.canExportCabrillo())
        return;
    const Account a = account(2);
    if (a.user.isEmpty() || a.password.isEmpty()) {
        m_win2->labelSbResult_22->setText(tr("Scoreboard error: Missing access data"));
        return;
    }
    const std::optional<QString> text = scoreBoardCabrillo(module, in);
    if (!text)
        return;
    const QUrl url = scoreBoardUrl(m_defaults.stringForKey(kScoreBoardEndpointKey2), QStringLiteral("/"));
    if (const std::optional<QString> refusal = scoreBoardEndpointRefusal(url)) {
        m_win2->labelSbStatus_22->clear();
        m_win2->labelSbResult_22->setText(*refusal);
        return;
    }
    const QPointer<ContestScoreBoards> self(this);
    // A weak pointer keeps a waiting request from holding the log open. If the log is gone when
    // the answer arrives, the upload is still reported but no time is stored.
    const std::weak_ptr<C_LogModel> weakLog = log;
    // The captured `now` is the time of the report, not of the answer, and it is what gets stored
    // after success. The waiting period therefore counts from the moment the upload was asked for.
    send(url, "PUT", scoreBoardAuthorization(a.user, a.password), "application/x-gzip", gzipBytes(text->toUtf8()),
         [self, weakLog, now = in.now](const QString &error, int status, const QByteArray &answer) {
             // The window is checked as well as the object, because it can be destroyed on its
             // own.
             if (!self || !self->m_win2)
                 return;
             ScoreBoardWindow *w = self->m_win2;
             const QString failed = secondBoardName() + QStringLiteral(" upload failed: ");
             if (!error.isEmpty()) {
                 w->labelSbStatus_22->clear();
                 w->labelSbResult_22->setText(error);
                 self->postStatusLine(failed + error);
                 return;
             }
             const QString answerText = scoreBoardAnswerText(answer);
             w->labelSbStatus_22->setText(QString::number(status));
             w->labelSbResult_22->setText(answerText);
             // Only status 200 counts as accepted. Any other, even 201, is posted as a failure and
             // leaves the stored time unchanged.
             if (status != 200) {
                 self->postStatusLine(failed + answerText);
                 return;
             }
             // Only an accepted upload starts the next 30 minutes.
             if (const std::shared_ptr<C_LogModel> log = weakLog.lock())
                 log->updatePrefs(kLastCabrilloUploadKey, scoreBoardSqlTime(now));
             self->postStatusLine(secondBoardName() + QStringLiteral(" upload successful"));
         });
}

void ContestScoreBoards::postStatusLine(const QString &text)
{
    // A fixed locale and pattern keep the time the same on every system. A finished line reads
    // "14:05:09 [Local] Score board 2 upload successful" and ends with a line feed.
    const QString time = QLocale(QLocale::German, QLocale::Germany).toString(QTime::currentTime(), QStringLiteral("HH:mm:ss"));
    platform::NotificationCenter::defaultCenter().post(notif::PostMsgInWinNet,
                                                       time + QStringLiteral(" [Local] ") + text + QLatin1Char('\n'));
}

} // namespace tvk::contest
