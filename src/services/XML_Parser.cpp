/*
 * Runs callbook lookups as short steps that move between two serial queues, a detached download
 * job and the main thread. For an XML service, startStep on the lookup queue sends a login or a
 * request, a detached job fetches it, and the parse queue reads the answer, which may put a
 * further request on the lookup queue. HamCall is fetched and read entirely on the lookup queue.
 * Both queues share the lookup state under m_lock, so steps copy what they need and release it
 * before a download or a delegate call. A shared Token stops tasks once the object is gone or the
 * program quits.
 */
#include "services/XML_Parser.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringDecoder>
#include <QVariantMap>

#include "common/MyCommonFucs.h"
#include "platform/AppFolder.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"

namespace tvk::services {

using platform::CredentialStore;
using platform::UserDefaults;

namespace {

QString localized(const char *text) { return QCoreApplication::translate("XML_Parser", text); }

// A secret from the credential store, or one an older version left in the
// settings (see readCallbookSecret); *tellUser is set the first time a secret
// can be kept for this run only.
QString readSecret(const QString &name, bool base64Legacy, bool *tellUser)
{
    return readCallbookSecret(name, base64Legacy, UserDefaults::standard(), CredentialStore::shared(), tellUser);
}

// Packs the position as a map so that it can travel as one element of the notification's
// QVariantList.
QVariantMap locationValue(const common::GeoLocation &l)
{
    return QVariantMap{{QStringLiteral("latitude"), l.latitude}, {QStringLiteral("longitude"), l.longitude}};
}

} // namespace

// Queued tasks and download jobs hold this through a shared_ptr, so they can ask whether the
// parser still exists without touching the parser itself. The two flags are atomic for quick
// checks without the lock. The lock is for work that must not overlap the destructor marking the
// parser as gone.
struct XML_Parser::Token {
    std::atomic<bool> alive{true};
    std::atomic<bool> cancel{false};
    std::mutex lock;
    XML_parserDelegate *delegate = nullptr;

    // Gives null once the parser is gone, which callers treat as nobody to tell. The lock is not
    // recursive and is released on return, so a delegate may call setDelegate from inside its
    // callback, but code that already holds the lock must not call this.
    XML_parserDelegate *currentDelegate()
    {
        std::lock_guard l(lock);
        return alive ? delegate : nullptr;
    }
};

XML_Parser::XML_Parser()
    : m_token(std::make_shared<Token>()),
      m_lists(std::make_shared<CallbookUserLists>(platform::getApplicationDirectory())),
      m_lookupQueue(std::make_unique<platform::SerialQueue>(QStringLiteral("xmlQueue"))),
      m_parseQueue(std::make_unique<platform::SerialQueue>(QStringLiteral("reentrantAvoidanceQueue")))
{
    // The callback uses this object directly, so the destructor removes the observer before it
    // takes anything down.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, notif::downloadableDataChanged, [this](const QVariant &) { downloadableDataChanged(); });
    // The quit waits for background jobs; a lookup under way is of no use
    // any more and ends at once instead of holding the quit.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [token = m_token] { token->cancel = true; });
}

XML_Parser::~XML_Parser()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    {
        std::lock_guard l(m_token->lock);
        m_token->alive = false;
        m_token->delegate = nullptr;
    }
    // Set before the queues are drained, because a HamCall download runs on the lookup queue
    // itself and the first sync would otherwise wait for it until its time limit. The flag is
    // never cleared again.
    m_token->cancel = true;
    // Tasks started before this point may still queue one follow-up on the
    // other queue; tasks started after it do nothing, and a download still
    // under way ends without touching this object. Three rounds drain both.
    m_lookupQueue->sync([] {});
    m_parseQueue->sync([] {});
    m_lookupQueue->sync([] {});
    m_parseQueue.reset();
    m_lookupQueue.reset();
}

// ---------------------------------------------------------------- properties

void XML_Parser::setDelegate(XML_parserDelegate *delegate)
{
    std::lock_guard l(m_token->lock);
    m_token->delegate = delegate;
}

XML_parserDelegate *XML_Parser::delegate() const
{
    std::lock_guard l(m_token->lock);
    return m_token->delegate;
}

// Generates a locked setter and getter for one slot of m_flags. A setter leaves the other slots
// alone, so several services can be on at once and lookupService and answerService then choose by
// their order. A lookup started with service 0 to 4 overwrites all five slots.
#define TVK_FLAG(setter, getter, idx)                                                                                  \
    void XML_Parser::setter(bool on)                                                                                   \
    {                                                                                                                  \
        std::lock_guard l(m_lock);                                                                                     \
        m_flags[idx] = on;                                                                                             \
    }                                                                                                                  \
    bool XML_Parser::getter() const                                                                                    \
    {                                                                                                                  \
        std::lock_guard l(m_lock);                                                                                     \
        return m_flags[idx];                                                                                           \
    }
TVK_FLAG(setUseHam, useHam, 0)
TVK_FLAG(setUseQRZ, useQRZ, 1)
TVK_FLAG(setUseCq, useCq, 2)
TVK_FLAG(setUseRu, useRu, 3)
TVK_FLAG(setUseHamCall, useHamCall, 4)
#undef TVK_FLAG

void XML_Parser::setIsForContest(bool contest)
{
    std::lock_guard l(m_lock);
    m_isForContest = contest;
}

bool XML_Parser::isForContest() const
{
    std::lock_guard l(m_lock);
    return m_isForContest;
}

QString XML_Parser::callsignToQuerry() const
{
    std::lock_guard l(m_lock);
    return m_callsignToQuerry;
}

bool XML_Parser::callIsMatching() const
{
    std::lock_guard l(m_lock);
    return m_callIsMatching;
}

bool XML_Parser::sessionKeyIsValid() const
{
    std::lock_guard l(m_lock);
    return m_sessionKeyIsValid;
}

QString XML_Parser::lastQuerriedCall() const
{
    std::lock_guard l(m_lock);
    return m_lastQuerriedCall;
}

void XML_Parser::setTransferTimeoutMs(int ms)
{
    std::lock_guard l(m_lock);
    m_timeoutMs = ms;
}

// The caller must hold m_lock, since the flags are read here without taking it. The service's enum
// value is the index into m_flags, so the numbers given to TVK_FLAG have to stay in step with the
// enum. With QRZ and QRZCQ both on, QRZ is returned; with no flag set there is no service and
// startStep ends the lookup.
std::optional<CallbookService> XML_Parser::lookupService() const
{
    static const CallbookService order[] = {CallbookService::HamQTH, CallbookService::QRZ, CallbookService::QRZCQ,
                                            CallbookService::Russian, CallbookService::HamCall};
    for (CallbookService s : order)
        if (m_flags[int(s)])
            return s;
    return std::nullopt;
}

// Needs m_lock held, like lookupService. HamCall is absent because its plain-text answers are read
// in makeHamCallQuerry and do not pass through readXmlAnswer.
std::optional<CallbookService> XML_Parser::answerService() const
{
    static const CallbookService order[] = {CallbookService::QRZ, CallbookService::HamQTH, CallbookService::QRZCQ,
                                            CallbookService::Russian};
    for (CallbookService s : order)
        if (m_flags[int(s)])
            return s;
    return std::nullopt;
}

// ---------------------------------------------------------------- queues and delivery

void XML_Parser::onLookupQueue(std::function<void()> task)
{
    if (!m_token->alive)
        return;
    auto token = m_token;
    m_lookupQueue->async([token, task = std::move(task)] {
        if (token->alive)
            task();
    });
}

void XML_Parser::onParseQueue(std::function<void()> task)
{
    if (!m_token->alive)
        return;
    auto token = m_token;
    m_parseQueue->async([token, task = std::move(task)] {
        if (token->alive)
            task();
    });
}

// The delegate is looked up when the main thread runs the task, not when it is queued. A delegate
// cleared in between therefore gets no message.
void XML_Parser::alertOnMain(const QString &message, const QString &informative, bool notice)
{
    auto token = m_token;
    platform::runOnMain([token, message, informative, notice] {
        if (XML_parserDelegate *d = token->currentDelegate())
            d->qrzParserError(CallbookAlert{message, informative, notice});
    });
}

void XML_Parser::deliverOnMain(const CallbookRows &rows, bool callMatches)
{
    auto token = m_token;
    platform::runOnMain([token, rows, callMatches] {
        if (XML_parserDelegate *d = token->currentDelegate())
            d->newQrzXmlDataAvailable(rows, callMatches);
    });
}

// Calls the delegate on the calling thread, which is the parse queue when readXmlAnswer uses it.
// The results of HamCall and of lost connections go through deliverOnMain instead.
void XML_Parser::deliver(const CallbookRows &rows, bool callMatches)
{
    if (XML_parserDelegate *d = m_token->currentDelegate())
        d->newQrzXmlDataAvailable(rows, callMatches);
}

// Passes the call in both places, while the public getDataFromJson passes the call of the current
// lookup second. An answer that arrives after a newer lookup began thus still gets the rows of its
// own call.
CallbookRows XML_Parser::userRows(bool add, const QString &call)
{
    return add ? m_lists->getDataFromJson(call, call) : CallbookRows();
}

// Writes m_sessionId without locking, so the caller must hold m_lock. The member is set first,
// which lets the running lookup go on with the new key even when the store refuses it.
void XML_Parser::storeSessionKey(CallbookService service, const QString &key)
{
    m_sessionId = key;
    const QString name = callbookServiceInfo(service).sessionKeyName;
    QString error;
    if (!CredentialStore::shared().writePassword(name, kCallbookCredentialAccount, key, &error)) {
        // Without a store the key serves this run; the next start logs in again.
        keepCallbookSessionSecret(name, key);
        qWarning("The callbook session key was not stored: %s", qPrintable(error));
    }
}

// ---------------------------------------------------------------- lookups

void XML_Parser::parseNowWithCall(const QString &call, int service, const QDateTime &date, bool addClData)
{
    onLookupQueue([this, call, service, date, addClData] { startStep(call, service, date, addClData); });
}

void XML_Parser::startStep(const QString &call, int service, const QDateTime &date, bool addClData)
{
    // A call of one or two characters is dropped silently and before any state changes, so the
    // fields of the lookup before it stay as they were.
    if (call.size() < 3)
        return;
    std::unique_lock l(m_lock);
    m_addClJsonData = addClData;
    m_dxDate = date;
    m_callsignToQuerry = call;
    // The limit on repeated logins counts per lookup, so it starts afresh here.
    m_logins = 0;
    // Turns the number into exactly one active service: 2 leaves only m_flags[2] set. A value
    // outside the range, such as -1, keeps the flags chosen through the setters.
    if (service >= 0 && service <= 4)
        for (int i = 0; i < 5; ++i)
            m_flags[i] = i == service;
    const auto svc = lookupService();
    if (!svc)
        return;
    const CallbookServiceInfo &info = callbookServiceInfo(*svc);
    bool tellSessionOnly = false;
    // Only XML services work with a session key. For HamCall the old m_sessionId stays in place
    // and is not used.
    if (info.xml)
        m_sessionId = readSecret(info.sessionKeyName, false, &tellSessionOnly);
    m_userName = UserDefaults::standard().stringForKey(info.userNameKey);
    m_passWord = readSecret(info.passwordName, true, &tellSessionOnly);
    if (tellSessionOnly)
        alertOnMain(localized("The callbook password is kept for this session only"),
                    localized("No credential service (Secret Service) is running. The password found in the old "
                              "settings file was removed from that file and is used until Tavrikon quits. Enter it "
                              "in the preferences again once a credential service is available."),
                    true);
    if (m_userName.isEmpty() || m_passWord.isEmpty()) {
        l.unlock();
        alertOnMain(localized("Can't query ") + callbookDisplayName(*svc) + QLatin1Char(':'),
                    localized("Please enter user name and password into the preferences!"));
        return;
    }
    // The lock must be released before this call, because makeHamCallQuerry downloads on this very
    // thread and a held lock would block the parse queue and all the locked getters for that time.
    if (!info.xml) {
        l.unlock();
        makeHamCallQuerry(call);
        return;
    }
    m_usefulElements = usefulElementsFor(*svc);
    // The key is taken as valid until an answer says otherwise; getSessionId sets this back to
    // false when a login is needed first.
    m_sessionKeyIsValid = true;
    // A key of four characters or fewer counts as no key. An empty one leads to a login, while one
    // of five characters is tried at once, and if the service rejects it the answer brings the
    // login.
    const bool login = m_sessionId.size() <= 4;
    l.unlock();
    if (login)
        getSessionId();
    else
        makeCallQuerry(call);
}

// Asks for a new session key; the wanted call is not sent yet. The answer comes back through
// readXmlAnswer, which stores the key and queues makeCallQuerry. Runs on the lookup queue, either
// straight from startStep or queued after a session error.
void XML_Parser::getSessionId()
{
    QUrl url;
    QString call;
    {
        std::lock_guard l(m_lock);
        m_sessionKeyIsValid = false;
        call = m_callsignToQuerry;
        if (const auto svc = lookupService())
            url = callbookLoginUrl(*svc, m_userName, m_passWord);
    }
    // No usable endpoint ends like a failed connection.
    parseXMLFileAtURL(url, call);
}

void XML_Parser::makeCallQuerry(const QString &call)
{
    QUrl url;
    QString served;  // the lookup this request is for (a shorter call may be asked for it)
    {
        std::lock_guard l(m_lock);
        m_lastQuerriedCall = call;
        // The call sent and the call the user wants can differ. The answer is tied to the wanted
        // one, so that the rows and the check for a late answer refer to the lookup and not to the
        // shortened request.
        served = m_callsignToQuerry;
        if (const auto svc = lookupService())
            url = callbookLookupUrl(*svc, m_sessionId, call);
    }
    // No usable endpoint ends like a failed connection.
    parseXMLFileAtURL(url, served);
}

void XML_Parser::parseXMLFileAtURL(const QUrl &url, const QString &askedFor)
{
    int timeout;
    {
        std::lock_guard l(m_lock);
        timeout = m_timeoutMs;
    }
    // The download runs on a job of its own: the lookup queue is free for
    // the next call as soon as this request is under way, so a slow or
    // silent service never holds the lookups asked after it.
    auto token = m_token;
    platform::detachJob(QStringLiteral("callbookTransfer"), [this, token, url, timeout, askedFor] {
        const CallbookFetch f = fetchCallbook(url, timeout, &token->cancel);
        // Alive is checked and the answer queued under the token's lock: the
        // owner marks itself gone under that lock before it drains its queues.
        std::lock_guard l(token->lock);
        if (!token->alive || token->cancel)  // gone, or ended by the quit: no "Lost Connection"
            return;
        onParseQueue([this, f, askedFor] { takeXmlTransfer(f, askedFor); });
    });
}

// First step on the parse queue. Cancel is tested again because the answer may have waited in the
// queue while the quit began.
void XML_Parser::takeXmlTransfer(const CallbookFetch &f, const QString &askedFor)
{
    if (m_token->cancel)
        return;
    if (f.tooLarge) {
        reportCallbookAnswerTooLarge();
        return;
    }
    // A failed transfer is shown as an ordinary answer: a row with the call, a Lost / Connection
    // row, then the user-list rows if they were asked for. Call matches is false, and no position
    // is posted.
    if (!f.ok) {
        CallbookRows rows;
        {
            std::lock_guard l(m_lock);
            const QString call = askedFor.isEmpty() ? m_callsignToQuerry : askedFor;
            rows << CallbookRow{QStringLiteral("call"), call}
                 << CallbookRow{QStringLiteral("Lost"), QStringLiteral("Connection")};
            rows << userRows(m_addClJsonData, call);
        }
        deliverOnMain(rows, false);
        return;
    }
    readXmlAnswer(f.body, askedFor);
}

void XML_Parser::reportCallbookAnswerTooLarge()
{
    QString name;
    {
        std::lock_guard l(m_lock);
        if (const auto svc = lookupService())
            name = callbookDisplayName(*svc);
    }
    alertOnMain(localized("Can't read the answer of ") + name + QLatin1Char(':'),
                localized("The answer is larger than 1 MB and was not read."));
}

// Acts on the outcome in a fixed order: store a new key, queue a follow-up request, log in again,
// show an error, and last deliver rows. The first two do not end the method, so one login answer
// can do both. m_lock is held throughout the decisions and released before the delegate is called.
void XML_Parser::readXmlAnswer(const QByteArray &data, const QString &askedFor)
{
    const CollectedAnswer collected = collectXmlAnswer(data);
    std::unique_lock l(m_lock);
    m_errorParsing = collected.errorParsing;
    const auto svc = answerService();
    if (collected.errorParsing) {
        const QString name = svc ? callbookDisplayName(*svc) : QString();
        if (svc == CallbookService::QRZ || svc == CallbookService::QRZCQ)
            qWarning("Error occurred during XML processing");
        l.unlock();
        // The number in the title tells the stage: 1 for a HamCall error, 2 for XML that could not
        // be parsed, 3 for an error found in a parsed XML answer.
        alertOnMain(name.isEmpty() ? QString() : localized("Error 2 parsing ") + name + QLatin1Char(':'),
                    collected.errorDescription);
        return;
    }
    if (!svc)
        return;
    AnswerState st;
    st.service = *svc;
    st.callsignToQuerry = m_callsignToQuerry;
    st.lastQuerriedCall = m_lastQuerriedCall;
    st.sessionKeyIsValid = m_sessionKeyIsValid;
    st.callIsMatching = m_callIsMatching;
    st.locatorDigitLimitIdx = UserDefaults::standard().integerForKey(QStringLiteral("LocatorDigitLimitIdx"));
    // The namespace is needed here, because the member function of the same name would hide the
    // free one. The free function gets copies in st and changes nothing itself; its results are
    // written back below while the lock is still held.
    const XmlAnswerOutcome out = services::readXmlAnswer(st, collected);
    m_sessionKeyIsValid = out.sessionKeyIsValid;
    m_callIsMatching = out.callIsMatching;
    const QString name = callbookDisplayName(*svc);
    // The queued makeCallQuerry has to take m_lock, which is held here, so it cannot build its URL
    // before the new key is in m_sessionId.
    if (out.storeKey)
        storeSessionKey(*svc, out.newKey);
    if (out.sendLookup) {
        const QString call = out.lookupCall;
        onLookupQueue([this, call] { makeCallQuerry(call); });
    }
    if (out.loginAgain) {
        // One new login per lookup: a service that keeps rejecting fresh
        // keys would otherwise be asked again and again.
        if (m_logins++ < 1) {
            onLookupQueue([this] { getSessionId(); });
        } else {
            l.unlock();
            alertOnMain(localized("Error 3 parsing ") + name + QLatin1Char(':'), out.errorText);
        }
        return;
    }
    if (out.showError) {
        l.unlock();
        alertOnMain(localized("Error 3 parsing ") + name + QLatin1Char(':'), out.errorText);
        return;
    }
    // An answer that comes after the next lookup started is the earlier
    // call's: it is shown, but the maps stay with the call asked now.
    const bool late = !askedFor.isEmpty() && askedFor != m_callsignToQuerry;
    // These are copied before the unlock because the lookup queue may start another lookup at once
    // and overwrite the members. A late answer is delivered with matches false, as
    // m_callIsMatching no longer speaks for its call.
    const QString call = late ? askedFor : m_callsignToQuerry;
    const QDateTime date = m_dxDate;
    const bool add = m_addClJsonData;
    const bool matches = m_callIsMatching && !late;
    l.unlock();

    if (out.rows == XmlAnswerOutcome::Rows::NotFound) {
        CallbookRows rows{CallbookRow{call, localized("Not Found")}};
        rows << userRows(add, call);
        deliver(rows, matches);
        if (!late)
            postPosition(StationPosition{}, call, date);
        return;
    }
    if (out.rows == XmlAnswerOutcome::Rows::Data) {
        if (!late)
            postPosition(out.position, call, date);
        CallbookRows rows = out.dataRows;
        rows << userRows(add, call);
        deliver(rows, matches);
    }
}

// Does the whole HamCall lookup in one go on the lookup queue, so the next lookup waits until this
// one ends or reaches its time limit. As startStep runs on the same queue, m_callsignToQuerry
// cannot change meanwhile, and no check for a late answer is needed.
void XML_Parser::makeHamCallQuerry(const QString &call)
{
    QUrl url;
    int timeout;
    {
        std::lock_guard l(m_lock);
        url = hamCallLookupUrl(m_userName, m_passWord, call);
        timeout = m_timeoutMs;
    }
    const CallbookFetch f = fetchCallbook(url, timeout, &m_token->cancel);
    if (!m_token->alive || m_token->cancel)  // gone, or ended by the quit: no "Lost Connection"
        return;
    if (f.tooLarge) {
        reportCallbookAnswerTooLarge();
        return;
    }
    std::optional<QString> text;
    if (f.ok) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The decoder converts only when its result is turned into a QString. The explicit type
        // makes that happen here; with auto, hasError would be asked before anything was decoded.
        const QString t = utf8(f.body);
        if (!utf8.hasError())
            text = t;
    }
    // A failed download and a body that is not valid UTF-8 both arrive as an empty optional, so
    // readHamCallAnswer decides what they mean.
    const HamCallOutcome out = readHamCallAnswer(text);
    std::unique_lock l(m_lock);
    const QString asked = m_callsignToQuerry;
    const QDateTime date = m_dxDate;
    const bool add = m_addClJsonData;
    l.unlock();
    switch (out.kind) {
    case HamCallOutcome::Kind::Nothing:
        return;
    case HamCallOutcome::Kind::NotFound: {
        CallbookRows rows{CallbookRow{asked, localized("Not Found")}};
        rows << userRows(add, asked);
        deliverOnMain(rows, true);
        return;
    }
    case HamCallOutcome::Kind::Error:
        alertOnMain(localized("Error 1 parsing ") + callbookDisplayName(CallbookService::HamCall) + QLatin1Char(':'),
                    out.errorText);
        return;
    case HamCallOutcome::Kind::Data: {
        postPosition(out.position, asked, date);
        CallbookRows rows = out.rows;
        rows << userRows(add, asked);
        deliverOnMain(rows, true);
        return;
    }
    }
}

// ---------------------------------------------------------------- position

void XML_Parser::setNewDxLocation(const QVariantList &array)
{
    // The name is chosen now and not when the main thread posts, so a later setIsForContest does
    // not redirect a position already on its way.
    const QString name = isForContest() ? notif::C_NewDxLocationSet : notif::NewDxLocationSet;
    platform::runOnMain([name, array] { platform::NotificationCenter::defaultCenter().post(name, array); });
}

// Tries three sources from exact to rough: the position in the answer, the locator in the Club Log
// list, then the centre of the country. The first two post location, locator and call; the last
// posts just two elements, the location and c.cntry, so observers must check the length. If no
// source gives a locator of at least four characters, nothing is posted.
void XML_Parser::postPosition(const StationPosition &position, const QString &call, const QDateTime &date)
{
    if (position.known) {
        setNewDxLocation({locationValue(position.location), position.locator, call});
        return;
    }
    const QString loc = m_lists->getLocatorFromClublog(call);
    if (loc.size() >= 4) {
        setNewDxLocation({locationValue(common::MyCommonFucs::getCLLocationFromLocator8(loc)), loc, call});
        return;
    }
    // XML answers come here on the parse queue and HamCall answers on the lookup queue, so both
    // the creation on first use and the query need this lock.
    std::lock_guard l(m_dxLock);
    if (!m_dx)
        m_dx = std::make_unique<reference::DXCCModel>();
    const reference::CountryClass c = m_dx->getDXCC(call, date);
    if (c.locator.size() >= 4) {
        const common::GeoLocation centre{common::MyCommonFucs::getLatFrom8(c.locator),
                                         common::MyCommonFucs::getLonFrom8(c.locator)};
        setNewDxLocation({locationValue(centre), c.cntry});
    }
}

// ---------------------------------------------------------------- user lists

CallbookRows XML_Parser::getDataFromJson(const QString &call)
{
    return m_lists->getDataFromJson(call, callsignToQuerry());
}

CallbookRows XML_Parser::getDataFromEqsl(const QString &call) { return m_lists->getDataFromEqsl(call); }
QString XML_Parser::getLocatorFromClublog(const QString &call) { return m_lists->getLocatorFromClublog(call); }
QString XML_Parser::getLocatorFromEqsl(const QString &call) { return m_lists->getLocatorFromEqsl(call); }
bool XML_Parser::stnUsesOqrs(const QString &call) { return m_lists->stnUsesOqrs(call); }
bool XML_Parser::stnUsesCl(const QString &call) { return m_lists->stnUsesCl(call); }
void XML_Parser::downloadableDataChanged() { m_lists->downloadableDataChanged(); }

} // namespace tvk::services
