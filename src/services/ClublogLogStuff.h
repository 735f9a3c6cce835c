#pragma once
// The client of the Club Log web interface: the logbook's real-time queue,
// whole-log and new-QSO uploads, contest QSOs and contest logs, the OQRS
// query and the log search. Each owner makes its own instance; only the
// instance made for the registry (drainsQueue) sends the logbook's queue on
// its own, so that windows with an instance of their own do not upload it
// a second time.
//
// Every operation may be called from any thread; the work runs on the
// thread the client lives on (the main thread), and so do all delegate calls.
// Delegates are held weakly: a delegate that is a QObject and goes away
// receives nothing; any other delegate must detach itself before it goes.
#include <QByteArray>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "adif/ContestAdifQso.h"
#include "services/ClublogHostMonitor.h"
#include "services/ClublogProtocol.h"

class QNetworkReply;

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::logbook {
class LogModel;
class ClubLogUploader;
}

namespace tvk::services {

// Progress values: -1 busy, -2 (or less) finished, otherwise percent sent.
class ClublogProgressDelegate {
public:
    virtual ~ClublogProgressDelegate() = default;
    virtual void clublogCurrentValue(double value) = 0;
    virtual void clublogCurrentStatus(const QString &status) = 0;
};

class ClublogRealTimeDelegate {
public:
    virtual ~ClublogRealTimeDelegate() = default;
    virtual void clublogCurrentValue(double value) = 0;
    virtual void clublogCurrentStatus(const QString &status) = 0;
};

class ClublogContestDelegate {
public:
    virtual ~ClublogContestDelegate() = default;
    virtual void clublogCurrentStatus(const QString &status) = 0;
    virtual void clublogUploadFinishedWithSuccess(bool success) = 0;
    virtual void clublogCurrentValue(double value) = 0;
    virtual void clublogUploadedQso(const adif::ContestAdifQso &qso) = 0;
};

class ClublogOqrsDelegate {
public:
    virtual ~ClublogOqrsDelegate() = default;
    // error: null when the transfer completed; httpStatus 0 without an answer.
    virtual void oqrsFinishedWithText(const QString &text, const QString &error, int httpStatus) = 0;
};

class ClublogLogDelegate {
public:
    virtual ~ClublogLogDelegate() = default;
    virtual void logSearchFinished(const QList<ClublogSearchResult> &results, const QString &call) = 0;
    virtual void logSearchError(const QString &text) = 0;
};

// A weak reference to a delegate interface.
template <class T>
class WeakDelegate {
public:
    void set(T *d)
    {
        m_ptr = d;
        m_guard = dynamic_cast<QObject *>(d);
        m_isObject = m_guard != nullptr;
    }
    T *get() const { return (m_isObject && !m_guard) ? nullptr : m_ptr; }

private:
    T *m_ptr = nullptr;
    QPointer<QObject> m_guard;
    bool m_isObject = false;
};

class ClublogLogStuff : public QObject {
public:
    // Settings read by the client.
    static inline const QString kBaseKey = QStringLiteral("ClublogApiBase");
    static inline const QString kHostKey = QStringLiteral("ClublogReachHost");
    static inline const QString kApiKeyKey = QStringLiteral("ClublogApiKey");
    // The application key may also live in the credential store (service, account).
    static inline const QString kCredentialService = QStringLiteral("ClubLog");
    static inline const QString kCredentialApiKey = QStringLiteral("ApiKey");

    // log: the client's own logbook store object (made on first use when null).
    explicit ClublogLogStuff(bool drainsQueue = false, std::unique_ptr<logbook::LogModel> log = {},
                             QObject *parent = nullptr);
    ~ClublogLogStuff() override;

    void loadPrefs();
    // A dictionary with "Username", "Password", "Callsign"; anything else reloads from the logbook.
    void prefsChanged(const QVariant &object);

    void tryToUploadData();
    void uploadSingleRecord(const clublog::QueueRecord &record);
    void performFileUpload(const clublog::QueueSplit &queue, const QString &storedQueue);
    void performFullLogUpload();
    void performNewQsosUpload();

    void uploadOneContestQso(const adif::ContestAdifQso &qso, const QVariantMap &prefs);
    void deleteOneContestQso(const adif::ContestAdifQso &qso, const QVariantMap &prefs);
    // Does nothing when prefs is empty.
    void performContestFileUpload(const QString &adifText, const QVariantMap &prefs, bool clearLog);

    // start: null for every request the service keeps. The answer goes to the
    // OQRS delegate of the moment of asking, while it is still the delegate.
    void askClForOqrs(const QDateTime &start);
    void searchInLog(const QString &logCall, const QString &myCall);

    void setProgressDelegate(ClublogProgressDelegate *d) { m_progressDelegate.set(d); }
    void setRealTimeDelegate(ClublogRealTimeDelegate *d) { m_realTimeDelegate.set(d); }
    void setContestDelegate(ClublogContestDelegate *d) { m_contestDelegate.set(d); }
    void setOqrsDelegate(ClublogOqrsDelegate *d) { m_oqrsDelegate.set(d); }
    void setLogDelegate(ClublogLogDelegate *d) { m_logDelegate.set(d); }
    ClublogProgressDelegate *progressDelegate() const { return m_progressDelegate.get(); }
    ClublogRealTimeDelegate *realTimeDelegate() const { return m_realTimeDelegate.get(); }
    ClublogContestDelegate *contestDelegate() const { return m_contestDelegate.get(); }
    ClublogOqrsDelegate *oqrsDelegate() const { return m_oqrsDelegate.get(); }
    ClublogLogDelegate *logDelegate() const { return m_logDelegate.get(); }

    logbook::LogModel &myLog();
    QString callsign() const { return m_callsign; }
    QString userName() const { return m_userName; }
    bool isWatchingHost() const { return m_reach != nullptr; }
    // Milliseconds between the two records of a two-record queue (tests shorten it).
    void setSecondRecordDelayMs(int ms) { m_secondRecordDelayMs = ms; }

private:
    // The real-time client made at start: its account settings are read as
    // a job (a logbook another program holds keeps no main thread waiting),
    // and the queue is drained once they are in.
    struct PrefsOnJob {};
    explicit ClublogLogStuff(PrefsOnJob);
    void observePrefs();
    void loadPrefsOnJob();
    void takePrefs(const QVariantMap &prefs);
    // The account is in: what waited for it goes on (and the queue is drained).
    void prefsAreIn();
    // fn at once while the account is in, else once it is.
    void whenPrefsIn(std::function<void()> fn);
    void askForOqrs(const QDateTime &start, const WeakDelegate<ClublogOqrsDelegate> &asker);

    enum class Channel { LogUpload = 0, QueueUpload = 1, ContestUpload = 2 };
    struct ChannelState {
        QPointer<QNetworkReply> reply;
        QByteArray data;
        qint64 httpStatus = 0;
        QString uploadedQueue;  // the stored queue text the upload carries
        QStringList slices;     // its records, on their way while it runs
    };
    using Done = std::function<void(const QString &error, int status, const QByteArray &body)>;

    // Runs fn on the client's thread (at once when already there).
    void onOwnThread(std::function<void()> fn);
    std::optional<QUrl> endpoint(const QString &path, QString *error) const;
    // A request that answers once; error is null when the transfer completed.
    void send(const QString &path, const QByteArray &method, const QByteArray &contentType, const QByteArray &body,
              int timeoutMs, Done done);
    void reachabilityChanged(bool reachable);
    void uploadQueue(const QString &queue);
    // Marks what Club Log took of the queue (`uploaded`, a head of the stored
    // queue) on the client's mark queue, after waiting there for a file
    // another program holds; done gets, on this thread while the client
    // lives, whether it was marked and why not. Only the quit drops a mark:
    // its records are then sent again at the next start.
    void markQueuedOnJob(const QString &uploaded, std::function<void(bool marked, const QString &failure)> done);
    // A slice has left m_recordsOnTheirWay: a try held back for it goes now.
    void recordsLanded();
    // Set when this goes: its jobs' waits for the logbook end.
    std::shared_ptr<std::atomic_bool> m_gone = std::make_shared<std::atomic_bool>(false);
    void startFileUpload(Channel channel, const clublog::Fields &fields, const QByteArray &file);
    void channelProgress(Channel channel, qint64 sent, qint64 total);
    void channelComplete(Channel channel, const QString &error, int status, const QByteArray &body);
    void logUpload(bool full);
    void logUploadRead(bool full, bool found, const QString &records, const QString &queued);
    void setValue(Channel channel, double v);
    void setStatus(Channel channel, const QString &s);
    void realTimeStatus(const QString &s);
    void realTimeValue(double v);
    void contestStatus(const QString &s);

    bool m_drainsQueue = false;
    std::unique_ptr<ClublogHostMonitor> m_reach;
    ChannelState m_channels[3];
    QString m_apiKey;
    QString m_callsign;
    QString m_userName;
    QString m_password;
    bool m_fullLogUpload = false;
    bool m_prefsIn = true;     // false until the job's settings read answered
    quint64 m_prefsAsk = 0;  // the newest settings read or change wins
    std::vector<std::function<void()>> m_afterPrefsIn;
    WeakDelegate<ClublogProgressDelegate> m_progressDelegate;
    WeakDelegate<ClublogRealTimeDelegate> m_realTimeDelegate;
    WeakDelegate<ClublogContestDelegate> m_contestDelegate;
    WeakDelegate<ClublogOqrsDelegate> m_oqrsDelegate;
    WeakDelegate<ClublogLogDelegate> m_logDelegate;
    std::unique_ptr<logbook::LogModel> m_myLog;
    QNetworkAccessManager m_nam;
    int m_secondRecordDelayMs = 2000;
    // Real-time records sent and not yet answered (their stored text): a try
    // that comes before the answer does not send them again.
    // A record stays here until its marks are stored.
    QSet<QString> m_recordsOnTheirWay;
    // A try that met a longer queue while records were on their way: it
    // would send them again in the file, so it waits for them to land.
    bool m_tryWhenLanded = false;
    // One mark after the other, in the order of the answers: each takes its
    // records off the head of the stored queue.
    std::shared_ptr<platform::SerialQueue> m_marks;
    // Set at the quit: a mark still waiting for the logbook gives up.
    std::shared_ptr<std::atomic_bool> m_quitting = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<logbook::ClubLogUploader> m_uploaderBridge;

    friend std::unique_ptr<ClublogLogStuff> makeClublogRealTime(ClublogRealTimeDelegate *);
};

// The registry's real-time client: drains the logbook's queue and is
// installed as the logbook's Club Log uploader while it lives. realTime
// receives the queue's progress and status.
std::unique_ptr<ClublogLogStuff> makeClublogRealTime(ClublogRealTimeDelegate *realTime = nullptr);

} // namespace tvk::services
