/*
 * Turns the key and text rows of a callbook answer into values for the entry. callbookKeyFamily
 * sorts keys into families by exact, case-sensitive match; callbookEntryFill walks the rows in
 * order and lets the families that have a field set it. callbookAnswerCall and callbookAnswerIsFor
 * work out whose answer it is. Nothing is kept between calls, and only callbookStationPage reads
 * the user defaults.
 */
#include "app/CallbookEntry.h"
#include "common/MyCommonFucs.h"

#include "platform/WebAddress.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>

#include <algorithm>

namespace tvk::app {

namespace {

bool oneOf(const QString &key, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (key == QLatin1String(n))
            return true;
    return false;
}

// Managers that are a way of confirming, not a person.
bool isServiceManager(const QString &value)
{
    // A lower-cased substring test, so "via LoTW" counts too. "buro" and "bureau" are both listed
    // because neither contains the other.
    const QString v = value.toLower();
    for (const char *word : {"lotw", "eqsl", "manager", "buro", "bureau"})
        if (v.contains(QLatin1String(word)))
            return true;
    return false;
}

} // namespace

bool isCallbookWebKey(const QString &key)
{
    return oneOf(key, {"web", "url", "picture", "image", "facebook", "twitter", "youtube", "qslpic", "website", "file"});
}

CallbookKey callbookKeyFamily(const QString &key, bool nameCounts, bool managerCounts)
{
    // Must come before the Web test at the end: these four keys are also in isCallbookWebKey's
    // list and would otherwise come out as Web.
    if (oneOf(key, {"picture", "image", "qslpic", "file"}))
        return CallbookKey::Picture;
    if (oneOf(key, {"grid", "locator", "qthloc"}) || key == QObject::tr("Grid square"))
        return CallbookKey::Locator;
    if (oneOf(key, {"fname", "nick", "nickname"}) || (nameCounts && key == QLatin1String("name")))
        return CallbookKey::Name;
    if (oneOf(key, {"addr2", "qth", "city"}))
        return CallbookKey::Qth;
    if (oneOf(key, {"ituzone", "itu", "itu_zone"}))
        return CallbookKey::Itu;
    if (oneOf(key, {"cqzone", "cq", "cq_zone"}))
        return CallbookKey::Cq;
    if (key == QLatin1String("iota"))
        return CallbookKey::Iota;
    if (oneOf(key, {"qslmgr", "qsl_via", "bmanager"}) || (managerCounts && key == QLatin1String("manager")))
        return CallbookKey::Manager;
    if (oneOf(key, {"state", "us_state", "dok"}))
        return CallbookKey::State;
    if (oneOf(key, {"county", "us_county"}))
        return CallbookKey::County;
    if (key == QLatin1String("email"))
        return CallbookKey::Email;
    if (oneOf(key, {"call", "callsign"}))
        return CallbookKey::Call;
    if (oneOf(key, {"lat", "latitude", "lon", "longitude"}))
        return CallbookKey::Position;
    if (isCallbookWebKey(key))
        return CallbookKey::Web;
    return CallbookKey::None;
}

CallbookEntryFill callbookEntryFill(const services::CallbookRows &rows, int service)
{
    CallbookEntryFill f;
    // The "name" line counts only for the two services whose "name" is the first name.
    const bool nameCounts = service == 2 || service == 3;
    QString stateLine;
    // Finds the state first, since a county row may come before it. The last state row wins; "dok"
    // is left out although its family is State, so it never becomes a county's prefix.
    for (const auto &row : rows)
        if (oneOf(row.key, {"state", "us_state"}))
            stateLine = row.text();
    for (const auto &row : rows) {
        const QString value = row.text();
        // With managerCounts false, a plain "manager" row falls to None and is skipped.
        switch (callbookKeyFamily(row.key, nameCounts, false)) {
        case CallbookKey::Picture: {
            // A value that is not a strict http or https URL still sets picture, to an empty URL,
            // even after a usable one from an earlier row.
            const QUrl url(value, QUrl::StrictMode);
            const bool usable = url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
            f.picture = usable ? url : QUrl();
            break;
        }
        case CallbookKey::Locator:
            // The locator is replaced until the stored, normalized one has six characters: a
            // four-character one gives way to a later row, a six-character one stays whatever
            // follows.
            if (!(f.locatorFound && f.locator.size() >= 6)) {
                f.locator = common::MyCommonFucs::normalizedLocator(value);
                f.locatorFound = true;
            }
            break;
        case CallbookKey::Name: f.name = value; break;
        case CallbookKey::Qth: f.qth = value; break;
        case CallbookKey::Itu: f.itu = value; break;
        case CallbookKey::Cq: f.cq = value; break;
        case CallbookKey::Iota: f.iota = value; break;
        case CallbookKey::Manager:
            if (!isServiceManager(value))
                f.manager = value;
            break;
        case CallbookKey::State: f.state = value; break;
        case CallbookKey::County:
            // State "ca" with county "Orange" gives "CA,ORANGE"; without a state row the county
            // stays null.
            if (!stateLine.isNull())
                f.county = stateLine.toUpper() + QLatin1Char(',') + value.toUpper();
            break;
        case CallbookKey::Email: f.email = value; break;
        default: break;
        }
    }
    return f;
}

QString callbookStationPage(int service, const QString &call)
{
    struct Site {
        const char *key;
        const char *path;
    };
    // Indexed by the service number, so the order must follow it: 1 picks WebPageQrzBase with
    // "/db/%1". The range check below has to grow with the table.
    static const Site sites[] = {
        {"WebPageHamQthBase", "/%1"},   {"WebPageQrzBase", "/db/%1"},      {"WebPageQrzCqBase", "/call/%1"},
        {"WebPageQrzRuBase", "/db/%1"}, {"WebPageHamCallBase", "/call/%1"},
    };
    if (service < 0 || service > 4)
        return QString();
    const QString base = platform::UserDefaults::standard().stringForKey(QLatin1String(sites[service].key));
    return platform::webPageWithCall(base, QString::fromLatin1(sites[service].path), call, "/");
}

QString callbookAnswerCall(const services::CallbookRows &rows)
{
    for (const auto &row : rows)
        if (row.key == QLatin1String("call") || row.key == QLatin1String("callsign"))
            return row.text().trimmed();
    // A not-found row carries the call in its key and this translated text as its value, so the
    // comparison needs the same translation the row was made with.
    const QString notFound = QCoreApplication::translate("XML_Parser", "Not Found");
    for (const auto &row : rows)
        if (row.text() == notFound)
            return row.key.trimmed();
    return QString();
}

bool callbookAnswerIsFor(const QString &answerCall, const QString &entryCall)
{
    const QString answer = answerCall.trimmed();
    if (answer.isEmpty())
        return false;
    const QString entry = entryCall.trimmed();
    if (entry.compare(answer, Qt::CaseInsensitive) == 0)
        return true;
    // An answer with a slash of its own must match the whole entry. A plain one may match a part:
    // entry "F/XX1XX/P" splits into F, XX1XX and P, so "xx1xx" fits.
    if (answer.contains(QLatin1Char('/')))
        return false;
    for (const QString &part : entry.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part.compare(answer, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool callbookAnswerLostConnection(const services::CallbookRows &rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const auto &row) { return row.key == QLatin1String("Lost"); });
}

} // namespace tvk::app
