#pragma once
// The callbook lookup client: looks one call sign up in one of five online
// callbooks (0 HamQTH, 1 QRZ, 2 QRZCQ, 3 the Russian callbook, 4 HamCall),
// hands the answer rows to its delegate and posts the station's position
// ("NewDxLocationSet", or "C_NewDxLocationSet" for the contest window).
// It also answers what the Club Log and eQSL user lists know of a station.
//
// Lookups start one after another on the client's lookup queue, answers are
// read one at a time on its parse queue; the caller never waits. Every
// request has a time limit, and a session error leads to one new login per
// lookup, so a silent or misbehaving service cannot stall later lookups.
//
// User names are settings ("QrzUserName" ...). Passwords and session keys
// live in the credential store under their names ("QrzPassword",
// "QRZ_SessionKey" ...) with the account kCallbookCredentialAccount; values
// that older versions left in the settings are moved there on first use.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

#include "services/CallbookAnswer.h"
#include "services/CallbookServices.h"
#include "services/CallbookUserLists.h"

namespace tvk::platform {
class SerialQueue;
}
namespace tvk::reference {
class DXCCModel;
}

namespace tvk::services {

class XML_parserDelegate {
public:
    virtual ~XML_parserDelegate() = default;
    // An answer for the call asked for. May come on the client's parse queue
    // or on the main thread: move to the main thread before touching a window.
    virtual void newQrzXmlDataAvailable(const CallbookRows &rows, bool callMatches) = 0;
    // A message to show; always on the main thread.
    virtual void qrzParserError(const CallbookAlert &alert) = 0;
};

class XML_Parser : public QObject {
public:
    XML_Parser();
    // Stops the request under way and waits for the queues; the delegate is
    // not called any more once this returns.
    ~XML_Parser() override;
    XML_Parser(const XML_Parser &) = delete;
    XML_Parser &operator=(const XML_Parser &) = delete;

    // Starts a lookup and returns at once. service 0..4 selects the service
    // (any other value keeps the flags); date: the QSO's date, or invalid for
    // now; addClData: append the user-list rows to every answer.
    void parseNowWithCall(const QString &call, int service, const QDateTime &date, bool addClData);

    // The delegate is held weakly: clear it (or destroy the client) before it goes.
    void setDelegate(XML_parserDelegate *delegate);
    XML_parserDelegate *delegate() const;
    void setIsForContest(bool contest);
    bool isForContest() const;

    void setUseHam(bool on);
    void setUseQRZ(bool on);
    void setUseCq(bool on);
    void setUseRu(bool on);
    void setUseHamCall(bool on);
    bool useHam() const;
    bool useQRZ() const;
    bool useCq() const;
    bool useRu() const;
    bool useHamCall() const;

    QString callsignToQuerry() const;
    bool callIsMatching() const;
    bool sessionKeyIsValid() const;
    QString lastQuerriedCall() const;

    // ---- the user lists ----
    CallbookRows getDataFromJson(const QString &call);
    CallbookRows getDataFromEqsl(const QString &call);
    QString getLocatorFromClublog(const QString &call);
    QString getLocatorFromEqsl(const QString &call);
    bool stnUsesOqrs(const QString &call);
    // The user lists, for questions asked off the main thread (they take their own lock).
    std::shared_ptr<CallbookUserLists> userLists() const { return m_lists; }
    bool stnUsesCl(const QString &call);
    void downloadableDataChanged();

    // Time limit of one request (default 30 s).
    void setTransferTimeoutMs(int ms);

private:
    struct Token;
    enum class Flag { Ham, QRZ, Cq, Ru, HamCall };

    void startStep(const QString &call, int service, const QDateTime &date, bool addClData);
    void getSessionId();
    void makeCallQuerry(const QString &call);
    void makeHamCallQuerry(const QString &call);
    // askedFor: the call whose lookup made the request; a newer lookup may
    // have started before its answer comes.
    void parseXMLFileAtURL(const QUrl &url, const QString &askedFor);
    void takeXmlTransfer(const CallbookFetch &f, const QString &askedFor);
    void readXmlAnswer(const QByteArray &data, const QString &askedFor);
    void reportCallbookAnswerTooLarge();
    void setNewDxLocation(const QVariantList &array);
    void postPosition(const StationPosition &position, const QString &call, const QDateTime &date);

    // Service of a new lookup (HamQTH first) and of an answer (QRZ first).
    std::optional<CallbookService> lookupService() const;
    std::optional<CallbookService> answerService() const;
    void alertOnMain(const QString &message, const QString &informative, bool notice = false);
    void deliverOnMain(const CallbookRows &rows, bool callMatches);
    void deliver(const CallbookRows &rows, bool callMatches);
    void onLookupQueue(std::function<void()> task);
    void onParseQueue(std::function<void()> task);
    CallbookRows userRows(bool add, const QString &call);
    void storeSessionKey(CallbookService service, const QString &key);

    std::shared_ptr<Token> m_token;
    mutable std::recursive_mutex m_lock;  // the lookup state below
    bool m_flags[5] = {false, false, false, false, false};
    bool m_isForContest = false;
    QString m_callsignToQuerry;
    QDateTime m_dxDate;
    bool m_addClJsonData = false;
    QStringList m_usefulElements;
    QString m_userName;
    QString m_passWord;
    QString m_sessionId;
    bool m_sessionKeyIsValid = false;
    bool m_callIsMatching = false;
    bool m_errorParsing = false;
    QString m_lastQuerriedCall;
    int m_logins = 0;  // new logins asked for by session errors in this lookup
    int m_timeoutMs = 30000;

    std::mutex m_dxLock;
    std::unique_ptr<reference::DXCCModel> m_dx;
    std::shared_ptr<CallbookUserLists> m_lists;
    std::unique_ptr<platform::SerialQueue> m_lookupQueue;  // xmlQueue
    std::unique_ptr<platform::SerialQueue> m_parseQueue;   // reentrantAvoidanceQueue
};

} // namespace tvk::services
