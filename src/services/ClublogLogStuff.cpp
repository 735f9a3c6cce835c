/*
 * Sends QSOs to Club Log over HTTP and marks them in the logbook once the service has answered.
 * Small requests go through send(), ADIF files through startFileUpload() and one ChannelState per
 * channel, and results reach the window through delegates. The queue runs in a circle:
 * tryToUploadData reads it on a job, uploadQueue sends it, markQueuedOnJob stores the marks, and
 * recordsLanded may start the next try. m_recordsOnTheirWay keeps a record from being sent twice
 * meanwhile. Logbook work runs on jobs with a twin of the log, and results come back to the
 * client's own thread before its state is touched.
 */
#include "services/ClublogLogStuff.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "adif/Adif.h"
#include "logbook/DateTVK.h"
#include "logbook/LogAnswerServices.h"
#include "logbook/LogModel.h"
#include "platform/OutsideText.h"
#include "platform/Queues.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/WebAddress.h"

namespace tvk::services {

namespace {
// Club Log's answer as a status line quotes it: a proxy's whole error page
// at worst, which would widen the window past the screen.
QString clublogAnswerLine(const QByteArray &body)
{
    return platform::plainOutsideText(QString::fromLatin1(body), platform::kOutsideLineChars);
}
} // namespace

using logbook::LogModel;
using platform::UserDefaults;

namespace {

constexpr int kShortTimeoutMs = 15000;
// File uploads and the log search wait as long as an idle transfer may.
constexpr int kLongTimeoutMs = 60000;
const QByteArray kFormType = QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8");

// endpoint() allows plain http only for hosts that pass here, so widening this test would let
// account data travel unencrypted.
bool loopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

bool isSuccess(int status) { return status >= 200 && status < 300; }

// The leading number of a band text ("20m" -> 20, "70cm" -> 70).
qint64 leadingNumber(const QString &text)
{
    qint64 n = 0;
    for (const QChar c : text) {
        // The bound is tested before each step, so n can reach at most 100000000 * 10 + 9, far
        // below the qint64 limit. A text that starts with no digit gives 0.
        if (!c.isDigit() || n > 100000000)
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// Forwards the logbook's upload requests to the registry's client while it lives.
class UploaderBridge : public logbook::ClubLogUploader {
public:
    explicit UploaderBridge(ClublogLogStuff *c) : m_client(c) {}
    void tryToUploadData() override
    {
        // The lock is held during the forwarded call, so once detach() has returned no caller is
        // still inside the client through this bridge.
        std::lock_guard g(m_lock);
        if (m_client)
            m_client->tryToUploadData();
    }
    void detach()
    {
        std::lock_guard g(m_lock);
        m_client = nullptr;
    }

private:
    std::recursive_mutex m_lock;
    ClublogLogStuff *m_client;
};

} // namespace

ClublogLogStuff::ClublogLogStuff(bool drainsQueue, std::unique_ptr<LogModel> log, QObject *parent)
    : QObject(parent)
    , m_drainsQueue(drainsQueue)
    , m_myLog(std::move(log))
{
    // If the settings have to be read on a job, the try below returns without doing anything and
    // prefsAreIn() makes it again when they arrive.
    loadPrefs();
    if (m_drainsQueue)
        tryToUploadData();
    observePrefs();
}

ClublogLogStuff::ClublogLogStuff(PrefsOnJob)
{
    observePrefs();
    // Read here as before when nothing stands in the way; a logbook still
    // being opened, or held by another program, is read on a job.
    if (!myLog().openingUnderWay() && !myLog().anotherProgramHolds()) {
        loadPrefs();
        return;
    }
    // Set before the job starts, so that uploads asked for meanwhile do not run with an empty
    // account.
    m_prefsIn = false;
    loadPrefsOnJob();
}

void ClublogLogStuff::observePrefs()
{
    // The quit waits for the program's queues: a mark waiting for a file
    // another program holds gives up at once.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, this, [quitting = m_quitting] { quitting->store(true); });
    // The notice may be posted from another thread; onOwnThread brings it to the client's thread,
    // where the account fields are written.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, notif::ClublogPrefsChanged, [this](const QVariant &object) { onOwnThread([this, object] { prefsChanged(object); }); });
}

ClublogLogStuff::~ClublogLogStuff()
{
    m_gone->store(true);  // a job waiting for the logbook gives up
    // The registry or a caller may still share the bridge after this, so it is cut off from the
    // client first. The registry is cleared only if it still holds this bridge, which leaves a
    // newer client's bridge in place.
    if (m_uploaderBridge) {
        static_cast<UploaderBridge *>(m_uploaderBridge.get())->detach();
        if (logbook::LogAnswerServices::clubLogUploader() == m_uploaderBridge)
            logbook::LogAnswerServices::setClubLogUploader(nullptr);
    }
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // A mark on its way still lands; the client is not waited for.
    if (m_marks)
        platform::retireQueue(std::move(m_marks));
    m_reach.reset();
    // Transfers still running end here and report to no one.
    for (QNetworkReply *r : m_nam.findChildren<QNetworkReply *>()) {
        // abort() emits finished at once. Without the disconnect first, the answer handlers would
        // run on a client that is half destroyed.
        r->disconnect(this);
        r->abort();
    }
}

// Runs fn at once when already on the client's thread, otherwise posts it there. A posted call is
// dropped if the client is destroyed before its turn, so fn may not run at all, and callers must
// not count on it being done on return.
void ClublogLogStuff::onOwnThread(std::function<void()> fn)
{
    if (QThread::currentThread() == thread())
        fn();
    else
        QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

LogModel &ClublogLogStuff::myLog()
{
    if (!m_myLog)
        m_myLog = std::make_unique<LogModel>();
    return *m_myLog;
}

void ClublogLogStuff::loadPrefs()
{
    // A logbook still being opened, or held by another program, is read on a
    // job; the tries that need the account wait for it meanwhile.
    if (!m_prefsIn || myLog().openingUnderWay() || myLog().anotherProgramHolds()) {
        // Also reached when an earlier read is still on its way: a second job is started, and its
        // higher number makes the first answer void.
        m_prefsIn = false;
        loadPrefsOnJob();
        return;
    }
    // Counting up here as well makes the answer of any background read still running too old to be
    // taken.
    ++m_prefsAsk;
    takePrefs(myLog().getClublogPrefs());
    // An empty password in the credential store counts as none, and the key then comes from the
    // user defaults.
    const auto stored = platform::CredentialStore::shared().readPassword(kCredentialService, kCredentialApiKey);
    m_apiKey = stored && !stored->isEmpty() ? *stored : UserDefaults::standard().stringForKey(kApiKeyKey);
}

void ClublogLogStuff::loadPrefsOnJob()
{
    // The API key does not come from the logbook, so it is read at once; only the account below
    // has to wait.
    const auto stored = platform::CredentialStore::shared().readPassword(kCredentialService, kCredentialApiKey);
    m_apiKey = stored && !stored->isEmpty() ? *stored : UserDefaults::standard().stringForKey(kApiKeyKey);
    // Each read gets a number and only the latest may deliver. If reads 1 and 2 are both running,
    // answer 1 finds m_prefsAsk at 2 and is dropped whichever comes first, and m_prefsIn stays
    // false until answer 2.
    const quint64 ask = ++m_prefsAsk;
    myLog().readSettingsInBg([](LogModel &log) { return QVariant(log.getClublogPrefs()); }, this,
                             [this, ask](const QVariant &prefs) {
                                 if (ask != m_prefsAsk)
                                     return;
                                 takePrefs(prefs.toMap());
                                 prefsAreIn();
                             });
}

void ClublogLogStuff::prefsAreIn()
{
    // Settings that arrive again while they are already in start no new try and run no waiting
    // function twice.
    if (m_prefsIn)
        return;
    // Set before the waiting functions run: one that calls whenPrefsIn() again is then carried out
    // at once. The list is swapped out first, so the loop does not walk a vector that can change
    // under it.
    m_prefsIn = true;
    const std::vector<std::function<void()>> waiting = std::exchange(m_afterPrefsIn, {});
    for (const auto &fn : waiting)
        fn();
    if (m_drainsQueue)
        tryToUploadData();
}

void ClublogLogStuff::whenPrefsIn(std::function<void()> fn)
{
    // A function that has to wait is kept until prefsAreIn() and runs in the order of arrival.
    if (m_prefsIn)
        fn();
    else
        m_afterPrefsIn.push_back(std::move(fn));
}

void ClublogLogStuff::takePrefs(const QVariantMap &prefs)
{
    m_userName = prefs.value(QStringLiteral("Username")).toString();
    m_password = prefs.value(QStringLiteral("Password")).toString();
    m_callsign = prefs.value(QStringLiteral("Callsign")).toString();
}

void ClublogLogStuff::prefsChanged(const QVariant &object)
{
    // A notice that carries the settings as a map is used directly, without touching the logbook;
    // one with anything else in it only says that they have to be read again. The API key is
    // refreshed only in the second case.
    if (object.typeId() == QMetaType::QVariantMap) {
        // Newer than any read still on its way.
        ++m_prefsAsk;
        takePrefs(object.toMap());
        prefsAreIn();
    } else {
        loadPrefs();
    }
}

// ----- requests -----

std::optional<QUrl> ClublogLogStuff::endpoint(const QString &path, QString *error) const
{
    QUrl url(UserDefaults::standard().stringForKey(kBaseKey));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || !(scheme == QLatin1String("https") || (scheme == QLatin1String("http") && loopbackHost(url.host())))) {
        *error = tr("Only https addresses are used for Club Log.");
        return std::nullopt;
    }
    // setPath replaces the whole path, so the base path is joined by hand: "/api" and
    // "realtime.php" give "/api/realtime.php", and so does "/api/".
    QString base = url.path();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    url.setPath(base + path);
    return url;
}

void ClublogLogStuff::send(const QString &path, const QByteArray &method, const QByteArray &contentType,
                           const QByteArray &body, int timeoutMs, Done done)
{
    // Calls done on the client's thread with an error text, the HTTP status and the body. The
    // error is null whenever an HTTP status came in time, even 403 or 500, so callers test the
    // error first and then the status. If the client is destroyed first, done is not called.
    QString error;
    std::optional<QUrl> url;
    // The query is split off because setPath would encode the question mark as part of the path.
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    url = endpoint(q < 0 ? path : path.left(q), &error);
    if (!url) {
        // Deferred to the event loop, so done does not run inside send(), just as with a real
        // request.
        QTimer::singleShot(0, this, [done, error] { done(error, 0, {}); });
        return;
    }
    // The caller has already percent-encoded the values, and strict mode does not try to repair
    // them.
    if (q >= 0)
        url->setQuery(path.mid(q + 1), QUrl::StrictMode);
    QNetworkRequest req = platform::serviceRequest(*url, timeoutMs);
    if (!contentType.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = method == "GET" ? m_nam.get(req) : m_nam.post(req, body);
    platform::guardWebRedirects(reply, *url);
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        const QByteArray answer = reply->readAll();
        // An answer cut by the deadline is no answer, whatever its status line said.
        const bool late = platform::deadlinePassed(reply);
        // Status 0 stands for no usable HTTP answer, either because the deadline cut it off or
        // because the connection failed.
        const int status = late ? 0 : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString error = late ? platform::deadlineText(reply) : status == 0 ? reply->errorString() : QString();
        // The reply is still emitting its signal here, so it may only be deleted later.
        reply->deleteLater();
        done(error, status, answer);
    });
}

// ----- the real-time queue -----

void ClublogLogStuff::tryToUploadData()
{
    // The way is: own thread, job on the read queue, main thread, own thread, uploadQueue. The job
    // touches no member of the client; it holds a twin of the log, a copy of the m_gone flag and a
    // QPointer that is tested only after leaving the job. An empty queue ends the try silently.
    onOwnThread([this] {
        // Drained once the account settings are in.
        if (!m_prefsIn)
            return;
        // The queue is read on a job: another program may hold the logbook,
        // and a write's notice that brings this may come while it does.
        std::shared_ptr<LogModel> log(myLog().twin());
        QPointer<ClublogLogStuff> self(this);
        LogModel::readQueue().async([self, log, gone = m_gone] {
            if (!log->waitWhileAnotherProgramHolds([gone] { return gone->load(); }))
                return;
            const QString queue = log->getDataForClublog();
            if (queue.isEmpty())
                return;
            platform::runOnMain([self, queue] {
                if (self)
                    self->onOwnThread([self, queue] {
                        if (self)
                            self->uploadQueue(queue);
                    });
            });
        });
    });
}

void ClublogLogStuff::uploadQueue(const QString &queue)
{
    // Without a host set for the check, the host of the base address is used.
    QString host = UserDefaults::standard().stringForKey(kHostKey);
    if (host.isEmpty())
        host = QUrl(UserDefaults::standard().stringForKey(kBaseKey)).host();
    // A new try replaces a monitor left from an earlier one, so at most one watch is running for
    // this client.
    m_reach = ClublogHostMonitor::make(host);
    // While the host is out of reach nothing is sent and the text just read is dropped. The
    // records stay in the logbook, and the try after the change reads them afresh.
    if (!m_reach->isReachable()) {
        ClublogHostMonitor *watch = m_reach.get();
        m_reach->start([this, watch](bool reachable) {
            // Never inside the monitor's own call: the answer may replace the monitor.
            QMetaObject::invokeMethod(
                this,
                [this, watch, reachable] {
                    // The posted call may arrive after another try has put a new monitor in place;
                    // the pointer comparison drops such late news.
                    if (m_reach.get() == watch)
                        reachabilityChanged(reachable);
                },
                Qt::QueuedConnection);
        });
        return;
    }
    m_reach.reset();
    const clublog::QueueSplit split = clublog::splitQueue(queue);
    // Three or more records go up as one file, and the whole stored queue is marked afterwards. If
    // even one is still on its way, the file would send it again, so the try is put off: with A in
    // flight and A, B, C queued, nothing is sent until A has landed.
    if (split.records.size() > 2)
        for (const clublog::QueueRecord &r : split.records)
            if (m_recordsOnTheirWay.contains(r.slice)) {
                m_tryWhenLanded = true;
                return;
            }
    // With one or two records those on their way are just left out: A in flight and A, B queued
    // sends only B.
    QList<clublog::QueueRecord> records;
    for (const clublog::QueueRecord &r : split.records)
        if (split.records.size() > 2 || !m_recordsOnTheirWay.contains(r.slice))
            records.append(r);
    if (records.isEmpty())
        return;
    if (records.size() == 1) {
        uploadSingleRecord(records[0]);
    } else if (records.size() == 2) {
        uploadSingleRecord(records[0]);
        // Reserved now and not when the timer fires, so that a try during the delay does not send
        // the second record as well.
        m_recordsOnTheirWay.insert(records[1].slice);
        QTimer::singleShot(m_secondRecordDelayMs, this, [this, second = records[1]] { uploadSingleRecord(second); });
    } else {
        // The stored text goes along with the split, because it is needed unchanged when the
        // answer is marked.
        performFileUpload(split, queue);
    }
}

void ClublogLogStuff::reachabilityChanged(bool reachable)
{
    // Going offline needs no action. A missing monitor means that an earlier report has already
    // started the try.
    if (!reachable || !m_reach)
        return;
    m_reach->stop();
    m_reach.reset();
    // Starts from the beginning and not with the old queue text, since records may have been added
    // or marked during the wait.
    tryToUploadData();
}

void ClublogLogStuff::uploadSingleRecord(const clublog::QueueRecord &record)
{
    // The record has two texts: adif is what is sent, slice is what identifies it in
    // m_recordsOnTheirWay and in the logbook's queue.
    const clublog::Fields fields{{QStringLiteral("api"), m_apiKey},
                                 {QStringLiteral("email"), m_userName},
                                 {QStringLiteral("password"), m_password},
                                 {QStringLiteral("callsign"), m_callsign},
                                 {QStringLiteral("adif"), record.adif}};
    m_recordsOnTheirWay.insert(record.slice);
    send(QStringLiteral("realtime.php"), "POST", kFormType, clublog::formBody(fields), kShortTimeoutMs,
         [this, slice = record.slice](const QString &error, int status, const QByteArray &body) {
             const auto landed = [this, slice] {
                 // Each branch below has to get here, at once or after marking. A slice left
                 // behind would block its record, and any queue of three or more that contains it.
                 m_recordsOnTheirWay.remove(slice);
                 recordsLanded();
             };
             if (!error.isNull()) {
                 // No HTTP answer: the record stays in the logbook's queue and may be sent again
                 // by a later try.
                 landed();
                 realTimeValue(-2);
                 realTimeStatus(tr("Club Log error: %1").arg(error));
                 return;
             }
             const QString text = clublogAnswerLine(body);
             // Only what the service took, or refused for good, leaves the
             // queue; until its marks are stored it counts as on its way.
             if (status == 400) {
                 realTimeStatus(tr("Club Log: QSO Rejected - %1").arg(text));
                 // A rejected record is marked like an accepted one, otherwise each later try
                 // would send it again and be refused again.
                 markQueuedOnJob(slice, [landed](bool, const QString &) { landed(); });
             } else if (status == 403) {
                 // Refused access says nothing against the record itself, so it is released
                 // unmarked and stays queued. The same holds for 500 and for statuses not named
                 // here.
                 landed();
                 realTimeStatus(tr("Club Log: Forbidden - %1").arg(text));
             } else if (status == 500) {
                 landed();
                 realTimeStatus(tr("Club Log: Internal Error - %1").arg(text));
             } else if (isSuccess(status)) {
                 realTimeStatus(tr("Club Log: %1").arg(text));
                 // Landing comes before the report: the record is free again even if marking
                 // failed, and then it is still in the queue for the next try.
                 markQueuedOnJob(slice, [this, landed](bool marked, const QString &failure) {
                     landed();
                     if (!marked && !failure.isEmpty())
                         realTimeStatus(tr("Club Log took the QSO, but it could not be marked as uploaded in the "
                                           "logbook: %1")
                                            .arg(failure));
                 });
             } else {
                 landed();
                 // The service's text is filled in last, so a "%1" inside it is not taken for a
                 // placeholder.
                 realTimeStatus(tr("Club Log error: HTTP %1 - %2").arg(status).arg(text));
             }
         });
}

void ClublogLogStuff::markQueuedOnJob(const QString &uploaded,
                                      std::function<void(bool marked, const QString &failure)> done)
{
    // Made at the first mark. A serial queue runs the marks one after the other, in the order they
    // were asked for.
    if (!m_marks)
        m_marks = std::make_shared<platform::SerialQueue>(QStringLiteral("clublogMarks"));
    std::shared_ptr<LogModel> log(myLog().twin());
    QPointer<ClublogLogStuff> self(this);
    m_marks->async([self, log, uploaded, quitting = m_quitting, done = std::move(done)] {
        // Waits on m_quitting and not on m_gone: a client that is destroyed does not stop the
        // mark, only the end of the program does. When it gives up, done is not called.
        if (!log->waitWhileAnotherProgramHolds([quitting] { return quitting->load(); }))
            return;
        const bool marked = log->markAllQueuedAsClublogOkay(uploaded);
        // The failure text is read on the job, directly after the marking it belongs to, and
        // travels with the result. done then runs on the client's thread, and only if the client
        // still exists.
        platform::runOnMain([self, done, marked, failure = log->lastSaveFailure()] {
            if (self)
                self->onOwnThread([self, done, marked, failure] {
                    if (self)
                        done(marked, failure);
                });
        });
    });
}

void ClublogLogStuff::recordsLanded()
{
    // Waits for the last record, not just the next one. With A and B in flight and a try for A, B,
    // C put off, A's landing does nothing and B's starts the new try. Without a put-off try,
    // landing starts none.
    if (m_tryWhenLanded && m_recordsOnTheirWay.isEmpty()) {
        m_tryWhenLanded = false;
        tryToUploadData();
    }
}

void ClublogLogStuff::performFileUpload(const clublog::QueueSplit &queue, const QString &storedQueue)
{
    realTimeValue(-1);
    realTimeStatus(tr("Uploading ADIF file ..."));
    // These fields become parts of a multipart form; the ADIF head and the normalised queue text
    // form the file.
    const clublog::Fields fields{{QStringLiteral("email"), m_userName},
                                 {QStringLiteral("password"), m_password},
                                 {QStringLiteral("callsign"), m_callsign},
                                 {QStringLiteral("api"), m_apiKey}};
    startFileUpload(Channel::QueueUpload, fields, adif::Adif::makeAdifHeadUtf8() + queue.normalised.toUtf8());
    ChannelState &ch = m_channels[int(Channel::QueueUpload)];
    // Has to follow startFileUpload, which clears uploadedQueue and slices. That is in time,
    // because even an upload that fails at once reports through the event loop. The stored text,
    // not the normalised one that was sent, is kept for marking.
    ch.uploadedQueue = storedQueue;
    // On their way until the answer's marks are stored: a try meanwhile sends none of them again.
    for (const clublog::QueueRecord &r : queue.records) {
        ch.slices << r.slice;
        m_recordsOnTheirWay.insert(r.slice);
    }
}

// ----- whole log and new QSOs -----

void ClublogLogStuff::performFullLogUpload()
{
    onOwnThread([this] { logUpload(true); });
}

void ClublogLogStuff::performNewQsosUpload()
{
    onOwnThread([this] { logUpload(false); });
}

void ClublogLogStuff::logUpload(bool full)
{
    // channelComplete reads this when the answer comes, to choose between marking the whole log
    // and marking the new QSOs.
    m_fullLogUpload = full;
    setValue(Channel::LogUpload, -1);
    setStatus(Channel::LogUpload, tr("Preparing ADIF file ..."));
    // The log is read and made into records on a job (a big log takes a
    // while, and another program may hold the file); the upload starts here.
    std::shared_ptr<LogModel> log(myLog().twin());
    QPointer<ClublogLogStuff> self(this);
    LogModel::readQueue().async([self, log, full, gone = m_gone] {
        // The first function lets a destroyed client end the wait; the second reports the wait and
        // goes through the main thread, because the job must not use the client directly.
        const bool free = log->waitWhileAnotherProgramHolds([gone] { return gone->load(); }, [self] {
            platform::runOnMain([self] {
                if (self)
                    self->setStatus(Channel::LogUpload,
                                    tr("Another program holds the logbook: waiting for it"));
            });
        });
        if (!free)
            return;
        const logbook::QsoList qsos = full ? log->getlastQSOs(4) : log->getNewQSOsForClublog();
        QString records, queued;
        if (!qsos.isEmpty()) {
            QStringList map;
            // The four user fields are numbered from 1, and the map holds their ADIF names in that
            // order for the writer.
            for (int n = 1; n <= 4; ++n)
                map << adif::Adif::targetNameForIndex(log->getUserFieldAdifIdxForNumber(n), n);
            adif::Adif writer(map, log->findFieldNameForAdifIdx(17));
            for (const auto &q : qsos)
                records += writer.makeOneClublogRecord(&q);
            // A full upload also covers queued records, so their queue text is taken along to be
            // marked after success. An upload of new QSOs leaves it empty.
            queued = full ? log->getDataForClublog() : QString();
        }
        // Only finished text leaves the job, so neither the twin nor its QSOs are used on another
        // thread.
        platform::runOnMain([self, full, found = !qsos.isEmpty(), records, queued] {
            if (self)
                self->logUploadRead(full, found, records, queued);
        });
    });
}

void ClublogLogStuff::logUploadRead(bool full, bool found, const QString &records, const QString &queued)
{
    // The account of a logbook read again goes with it.
    if (!m_prefsIn) {
        // Calls itself again with the same records once the settings are in, so the fields below
        // are filled from the account read last.
        whenPrefsIn([this, full, found, records, queued] { logUploadRead(full, found, records, queued); });
        return;
    }
    // found is carried separately from the records, so an empty log ends here before any request
    // is built.
    if (!found) {
        setValue(Channel::LogUpload, -2);
        setStatus(Channel::LogUpload, full ? tr("No QSOs found!") : tr("No new QSOs found!"));
        return;
    }
    clublog::Fields fields{{QStringLiteral("email"), m_userName},
                           {QStringLiteral("password"), m_password},
                           {QStringLiteral("callsign"), m_callsign}};
    // Goes only with the whole log; an upload of new QSOs is sent without this field.
    if (full)
        fields.append({QStringLiteral("clear"), QStringLiteral("1")});
    fields.append({QStringLiteral("api"), m_apiKey});
    setStatus(Channel::LogUpload, tr("Uploading ADIF file ..."));
    startFileUpload(Channel::LogUpload, fields, adif::Adif::makeAdifHeadUtf8() + records.toUtf8());
    // Set after startFileUpload, which empties it. Empty for new QSOs, and channelComplete then
    // marks no queue text.
    m_channels[int(Channel::LogUpload)].uploadedQueue = queued;
}

// ----- file-upload channels -----

void ClublogLogStuff::startFileUpload(Channel channel, const clublog::Fields &fields, const QByteArray &file)
{
    // Each channel holds one upload at a time. Its state is reset here, so callers add
    // uploadedQueue and slices after this call. The result comes through channelComplete, and not
    // before this method has returned.
    ChannelState &ch = m_channels[int(channel)];
    if (ch.reply) {
        // A new upload replaces the channel: the older answer is no longer ours.
        QNetworkReply *old = ch.reply;
        // The older transfer is not aborted but runs to its end unheard. Its finished handler went
        // with the disconnect, so the next line takes over deleting it.
        old->disconnect(this);
        connect(old, &QNetworkReply::finished, old, &QObject::deleteLater);
    }
    ch.reply = nullptr;
    ch.data.clear();
    ch.httpStatus = 0;
    ch.uploadedQueue.clear();
    // The replaced upload will never report, so its records are released here; otherwise they
    // would count as on their way for good.
    for (const QString &slice : std::exchange(ch.slices, {}))
        m_recordsOnTheirWay.remove(slice);

    QString error;
    std::optional<QUrl> url = endpoint(QStringLiteral("putlogs.php"), &error);
    // Parts of a multipart form are divided by line breaks and a boundary, so a line break in a
    // value could end its part early or add another.
    if (url && !clublog::fieldsAreSafeForMultipart(fields)) {
        url.reset();
        error = tr("Line breaks are not allowed in the Club Log account data.");
    }
    if (!url) {
        // Deferred so that the caller can still fill in the channel before channelComplete empties
        // it again.
        QTimer::singleShot(0, this, [this, channel, error] { channelComplete(channel, error, 0, {}); });
        return;
    }
    QNetworkRequest req = platform::serviceRequest(*url, kLongTimeoutMs);
    // The header has to name the same boundary that multipartBody writes between the parts, or the
    // server cannot split the form.
    req.setRawHeader("Content-Type", clublog::multipartContentType());
    QNetworkReply *reply = m_nam.post(req, clublog::multipartBody(fields, file));
    platform::setOverallDeadline(reply, platform::overallDeadlineMs(4));  // a whole log may go up
    platform::guardWebRedirects(reply, *url);
    ch.reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, channel, reply] {
        ChannelState &c = m_channels[int(channel)];
        // The comparison with the current reply, repeated in each handler, keeps a replaced
        // transfer from writing into its successor's state.
        if (c.reply == reply)
            c.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toLongLong();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, channel, reply] {
        ChannelState &c = m_channels[int(channel)];
        // The body is collected piece by piece, and the finished handler adds whatever is left.
        if (c.reply == reply)
            c.data += reply->readAll();
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this, channel, reply](qint64 sent, qint64 total) {
        if (m_channels[int(channel)].reply == reply)
            channelProgress(channel, sent, total);
    });
    connect(reply, &QNetworkReply::finished, this, [this, channel, reply] {
        // Comes before the test, so that the reply is freed even when the channel has moved on.
        reply->deleteLater();
        ChannelState &c = m_channels[int(channel)];
        if (c.reply != reply)
            return;
        c.data += reply->readAll();
        const bool late = platform::deadlinePassed(reply);
        // Read again at the end: after a passed deadline the status already noted is replaced by
        // 0, and the error text decides.
        c.httpStatus = late ? 0 : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toLongLong();
        const QString error = late ? platform::deadlineText(reply) : c.httpStatus == 0 ? reply->errorString() : QString();
        channelComplete(channel, error, int(c.httpStatus), c.data);
    });
}

void ClublogLogStuff::channelProgress(Channel channel, qint64 sent, qint64 total)
{
    // Qt reports a total of -1 when the size is unknown, and it can be 0; neither gives a share.
    // 250 of 1000 bytes gives 25.0.
    if (total > 0)
        setValue(channel, double(sent) / double(total) * 100.0);
}

void ClublogLogStuff::channelComplete(Channel channel, const QString &error, int status, const QByteArray &body)
{
    ChannelState &ch = m_channels[int(channel)];
    // The channel is emptied into locals before any delegate or logbook call, so a new upload
    // started from one of them finds it free and is not disturbed by what follows.
    ch.reply = nullptr;
    const QString uploaded = ch.uploadedQueue;
    ch.uploadedQueue.clear();
    const QStringList slices = std::exchange(ch.slices, {});
    // Releases all records of the file together. Only performFileUpload fills slices, so the list
    // is empty for the other two channels.
    const auto landed = [this, slices] {
        for (const QString &slice : slices)
            m_recordsOnTheirWay.remove(slice);
        recordsLanded();
    };
    const QString text = clublogAnswerLine(body);
    switch (channel) {
    case Channel::LogUpload:
        if (!error.isNull()) {
            setValue(channel, -2);
            setStatus(channel, tr("Upload error: %1").arg(error));
        } else if (status == 200) {
            setValue(channel, -1);
            setStatus(channel, tr("Updating log database ..."));
            // The status tells how the marks went once they are written.
            const auto finished = [this, channel, text, alive = QPointer<ClublogLogStuff>(this)](
                                      const logbook::WriteTally &marks) {
                // Marking a log can outlast the client, and the tally then has no one to go to.
                if (!alive)
                    return;
                // A log that was taken but only partly marked is told apart from a full success:
                // 95 of 100 stored shows both numbers and the reason.
                if (marks.complete())
                    setStatus(channel, tr("Finished: %1").arg(text));
                else
                    setStatus(channel, tr("Club Log took the log, but only %1 of %2 QSOs could be marked as "
                                          "uploaded in the logbook: %3")
                                           .arg(marks.stored)
                                           .arg(marks.tried)
                                           .arg(marks.failure));
                setValue(channel, -2);
            };
            if (m_fullLogUpload) {
                // These marks go through the marks queue, apart from those of the log. Their
                // failure goes to the program's log output only, because the status line reports
                // the tally of markAllAsClublogOkay.
                if (!uploaded.isEmpty())
                    markQueuedOnJob(uploaded, [](bool marked, const QString &failure) {
                        if (!marked && !failure.isEmpty())
                            qWarning("The queued Club Log records could not be marked: %s", qPrintable(failure));
                    });
                myLog().markAllAsClublogOkay(finished);
            } else {
                myLog().markNewQsosAsClublogOkay(finished);
            }
        } else {
            setStatus(channel, tr("Error: %1").arg(text));
            setValue(channel, -2);
        }
        break;
    case Channel::QueueUpload:
        if (!error.isNull()) {
            // Nothing was marked, so the records are released and stay queued for a later try.
            landed();
            setValue(channel, -2);
            setStatus(channel, tr("Club Log error: %1").arg(error));
        } else if (status == 200) {
            setValue(channel, -1);
            setStatus(channel, tr("Updating log database ..."));
            // The records stay reserved until the marks are stored; released earlier, a try in
            // between would read them as still queued and send them again.
            markQueuedOnJob(uploaded, [this, channel, text, landed](bool marked, const QString &failure) {
                landed();
                if (marked || failure.isEmpty())
                    setStatus(channel, tr("Club Log: %1").arg(text));
                else
                    setStatus(channel, tr("Club Log took the QSOs, but they could not be marked as uploaded in "
                                          "the logbook: %1")
                                           .arg(failure));
                setValue(channel, -2);
            });
        } else {
            landed();
            setStatus(channel, tr("Club Log Error: %1").arg(text));
            setValue(channel, -2);
        }
        break;
    case Channel::ContestUpload: {
        ClublogContestDelegate *d = contestDelegate();
        // Only 200 counts as success for a file, while single records accept any status from 200
        // to 299.
        const bool ok = error.isNull() && status == 200;
        // The contest window is told the outcome first, then given the text and the closing value.
        if (d)
            d->clublogUploadFinishedWithSuccess(ok);
        if (!error.isNull())
            setStatus(channel, tr("Club Log error: %1").arg(error));
        else
            setStatus(channel, ok ? tr("CL: %1").arg(text) : tr("CL Error: %1").arg(text));
        setValue(channel, -2);
        break;
    }
    }
}

void ClublogLogStuff::setValue(Channel channel, double v)
{
    // Sends the value to the delegate of the channel. A delegate that is not there is skipped, so
    // an upload also runs with no window listening.
    switch (channel) {
    case Channel::LogUpload:
        if (auto *d = progressDelegate())
            d->clublogCurrentValue(v);
        break;
    case Channel::QueueUpload: realTimeValue(v); break;
    case Channel::ContestUpload:
        if (auto *d = contestDelegate())
            d->clublogCurrentValue(v);
        break;
    }
}

void ClublogLogStuff::setStatus(Channel channel, const QString &text)
{
    switch (channel) {
    case Channel::LogUpload:
        // Status texts may quote the service's answer, so they are made plain before display. The
        // other two channels get the same treatment in realTimeStatus and contestStatus, which are
        // also called directly.
        if (auto *d = progressDelegate())
            d->clublogCurrentStatus(platform::plainOutsideText(text));
        break;
    case Channel::QueueUpload: realTimeStatus(text); break;
    case Channel::ContestUpload: contestStatus(text); break;
    }
}

void ClublogLogStuff::realTimeStatus(const QString &s)
{
    if (auto *d = realTimeDelegate())
        d->clublogCurrentStatus(platform::plainOutsideText(s));
}

void ClublogLogStuff::realTimeValue(double v)
{
    if (auto *d = realTimeDelegate())
        d->clublogCurrentValue(v);
}

void ClublogLogStuff::contestStatus(const QString &s)
{
    if (auto *d = contestDelegate())
        d->clublogCurrentStatus(platform::plainOutsideText(s));
}

// ----- contest QSOs and logs -----

namespace {
// The account comes from the contest's own settings and not from the logbook account in m_userName
// and its neighbours; only the API key is shared. A missing entry becomes an empty field.
clublog::Fields contestAccount(const QVariantMap &prefs, const QString &apiKey)
{
    return {{QStringLiteral("api"), apiKey},
            {QStringLiteral("email"), prefs.value(QStringLiteral("Username")).toString()},
            {QStringLiteral("password"), prefs.value(QStringLiteral("Password")).toString()},
            {QStringLiteral("callsign"), prefs.value(QStringLiteral("Callsign")).toString()}};
}
} // namespace

void ClublogLogStuff::uploadOneContestQso(const adif::ContestAdifQso &qso, const QVariantMap &prefs)
{
    // The QSO and the settings are captured by value, because the call may run later on the
    // client's thread, when the caller's objects are gone.
    onOwnThread([this, qso, prefs] {
        adif::Adif writer{QStringList(), QString()};
        clublog::Fields fields = contestAccount(prefs, m_apiKey);
        fields.append({QStringLiteral("adif"), writer.makeOneClublogRecordFromContest(&qso)});
        // A contest QSO is not entered in m_recordsOnTheirWay or marked in the logbook. After a
        // failure this method only reports, and sending again is up to the caller.
        send(QStringLiteral("realtime.php"), "POST", kFormType, clublog::formBody(fields), kShortTimeoutMs,
             [this, qso](const QString &error, int status, const QByteArray &body) {
                 if (!error.isNull()) {
                     contestStatus(tr("Club Log error: %1").arg(error));
                     return;
                 }
                 const QString text = clublogAnswerLine(body);
                 if (status == 400) {
                     contestStatus(tr("Club Log: QSO Rejected - %1").arg(text));
                 } else if (status == 403) {
                     contestStatus(tr("Club Log: Forbidden - %1").arg(text));
                 } else if (status == 500) {
                     contestStatus(tr("Club Log: Internal Error - %1").arg(text));
                 } else if (isSuccess(status)) {
                     contestStatus(tr("Club Log: %1").arg(text));
                     // The delegate gets the QSO itself only after a 2xx answer, so it can tell
                     // which one was taken; the other branches bring just a text.
                     if (auto *d = contestDelegate())
                         d->clublogUploadedQso(qso);
                 } else {
                     contestStatus(tr("Club Log error: HTTP %1 - %2").arg(status).arg(text));
                 }
             });
    });
}

void ClublogLogStuff::deleteOneContestQso(const adif::ContestAdifQso &qso, const QVariantMap &prefs)
{
    onOwnThread([this, qso, prefs] {
        clublog::Fields fields = contestAccount(prefs, m_apiKey);
        // The QSO is named by its call, its time and the number in its band, so these three have
        // to match what was uploaded: "20m" is sent as 20.
        fields.append({QStringLiteral("dxcall"), qso.callsign});
        fields.append({QStringLiteral("datetime"), logbook::sqlDateTime(qso.dateTime)});
        fields.append({QStringLiteral("bandid"), QString::number(leadingNumber(qso.band))});
        send(QStringLiteral("delete.php"), "POST", kFormType, clublog::formBody(fields), kShortTimeoutMs,
             [this](const QString &error, int status, const QByteArray &body) {
                 if (!error.isNull()) {
                     contestStatus(tr("Club Log error: %1").arg(error));
                     return;
                 }
                 const QString text = clublogAnswerLine(body);
                 // Any status not listed, success included, ends in the last branch and shows the
                 // answer text as it came.
                 if (status == 403)
                     contestStatus(tr("Club Log: Forbidden - %1").arg(text));
                 else if (status == 500)
                     contestStatus(tr("Club Log: Internal Error - %1").arg(text));
                 else if (status == 404)
                     contestStatus(tr("Club Log: Not deleted - %1").arg(text));
                 else
                     contestStatus(tr("Club Log: %1").arg(text));
             });
    });
}

void ClublogLogStuff::performContestFileUpload(const QString &adifText, const QVariantMap &prefs, bool clearLog)
{
    // With no account nothing is sent, and the contest delegate hears nothing, neither a status
    // nor an end of the upload.
    if (prefs.isEmpty())
        return;
    onOwnThread([this, adifText, prefs, clearLog] {
        if (auto *d = contestDelegate()) {
            d->clublogCurrentValue(-1);
            d->clublogCurrentStatus(tr("Uploading ADIF file ..."));
        }
        clublog::Fields fields{{QStringLiteral("email"), prefs.value(QStringLiteral("Username")).toString()},
                               {QStringLiteral("password"), prefs.value(QStringLiteral("Password")).toString()},
                               {QStringLiteral("callsign"), prefs.value(QStringLiteral("Callsign")).toString()},
                               {QStringLiteral("api"), m_apiKey}};
        if (clearLog)
            fields.append({QStringLiteral("clear"), QStringLiteral("1")});
        // Neither uploadedQueue nor slices is set afterwards, so the end of a contest upload
        // changes no marks and releases no records.
        startFileUpload(Channel::ContestUpload, fields, adifText.toUtf8());
    });
}

// ----- OQRS and log search -----

void ClublogLogStuff::askClForOqrs(const QDateTime &start)
{
    onOwnThread([this, start] {
        // The delegate is noted when the question is asked, before the possible wait for the
        // settings, so a window set during the wait is not taken for the asker.
        whenPrefsIn([this, start, asker = m_oqrsDelegate] { askForOqrs(start, asker); });
    });
}

void ClublogLogStuff::askForOqrs(const QDateTime &start, const WeakDelegate<ClublogOqrsDelegate> &asker)
{
    {
        clublog::Fields fields{{QStringLiteral("email"), m_userName},
                               {QStringLiteral("password"), m_password},
                               {QStringLiteral("call"), m_callsign},
                               {QStringLiteral("type"), QStringLiteral("dxqsl")}};
        // Without a valid start no date field is sent at all, not even the end date.
        if (start.isValid()) {
            // Calendar days in the program's time zone.
            const QDate from = start.toLocalTime().date();
            const QDate to = QDate::currentDate();
            // The numbers go without leading zeros, so March is sent as 3.
            fields.append({QStringLiteral("startyear"), QString::number(from.year())});
            fields.append({QStringLiteral("startmonth"), QString::number(from.month())});
            fields.append({QStringLiteral("startday"), QString::number(from.day())});
            fields.append({QStringLiteral("endyear"), QString::number(to.year())});
            fields.append({QStringLiteral("endmonth"), QString::number(to.month())});
            fields.append({QStringLiteral("endday"), QString::number(to.day())});
        }
        // The answer belongs to the window that asked: one closed meanwhile gets
        // nothing, and the window opened after it does not take it for its own.
        send(QStringLiteral("getadif.php"), "POST", kFormType, clublog::formBody(fields), kShortTimeoutMs,
             [this, asker](const QString &error, int status, const QByteArray &body) {
                 ClublogOqrsDelegate *d = asker.get();
                 // Both tests are needed: the asker must still exist and must still be the current
                 // delegate. The body is passed on whatever the status, and the delegate judges
                 // error and status itself.
                 if (d && d == oqrsDelegate())
                     d->oqrsFinishedWithText(QString::fromUtf8(body), error, status);
             });
    }
}

void ClublogLogStuff::searchInLog(const QString &logCall, const QString &myCall)
{
    onOwnThread([this, logCall, myCall] {
        // All three values are filled in with one arg() call. In chained calls an encoded slash,
        // "%2F", in the first value would be taken for the placeholder %2. Note that myCall goes
        // into "call" and logCall into "log".
        const QString query = QStringLiteral("logsearchjson.php?call=%1&log=%2&api=%3")
                                  .arg(QString::fromLatin1(clublog::percentEncodeValue(myCall)),
                                       QString::fromLatin1(clublog::percentEncodeValue(logCall)),
                                       QString::fromLatin1(clublog::percentEncodeValue(m_apiKey)));
        send(query, "GET", QByteArray(), QByteArray(), kLongTimeoutMs,
             [this, logCall](const QString &error, int status, const QByteArray &body) {
                 const clublog::LogSearchAnswer a = clublog::parseLogSearch(error, status, body);
                 // Unlike the OQRS answer, this goes to whichever delegate is set when it arrives;
                 // logCall is passed along so that the receiver can tell which search it belongs
                 // to.
                 ClublogLogDelegate *d = logDelegate();
                 if (!d)
                     return;
                 if (a.ok)
                     d->logSearchFinished(a.rows, logCall);
                 else
                     d->logSearchError(a.error);
             });
    });
}

// ----- the registry's client -----

std::unique_ptr<ClublogLogStuff> makeClublogRealTime(ClublogRealTimeDelegate *realTime)
{
    std::unique_ptr<ClublogLogStuff> client(new ClublogLogStuff(ClublogLogStuff::PrefsOnJob{}));
    // Set before the first try below, so that its status texts have a receiver.
    client->setRealTimeDelegate(realTime);
    // If the settings are still being read, the try below does nothing, and this flag makes
    // prefsAreIn() start it later.
    client->m_drainsQueue = true;
    // The registry shares the bridge and not the client, which belongs to the caller alone. The
    // client's destructor detaches the bridge, so later upload requests from the logbook come to
    // nothing.
    client->m_uploaderBridge = std::make_shared<UploaderBridge>(client.get());
    logbook::LogAnswerServices::setClubLogUploader(client->m_uploaderBridge);
    client->tryToUploadData();
    return client;
}

} // namespace tvk::services
