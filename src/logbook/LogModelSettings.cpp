// Settings of one logbook: rows of its prefs table (or the synced store's
// key-value settings). Passwords live only in the credential store.
#include <algorithm>

#include <QDebug>
#include <QRegularExpression>
#include <QUuid>

#include <sqlite3.h>

#include "common/Base64Text.h"
#include "common/MyCommonFucs.h"
#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/CredentialStore.h"

namespace tvk::logbook {

namespace {
// Flags are stored as these exact texts. readDict compares with kTrue case-sensitively, so a
// stored "true" or "1" reads as false, and a changed kTrue would make flags already saved read as
// false.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// Where each account dictionary keeps its keys.
struct DictKey {
    // The name callers use in the QVariantMap.
    const char *key;
    // The name the value is stored under, which may differ from the key.
    const char *entry;
    // Picks both conversion and store: Text and Flag go through the prefs calls, Password through
    // readPassword and savePassword. A password listed as Text would end up among the ordinary
    // settings.
    enum Kind { Text, Flag, Password } kind;
};
const DictKey kLotw[] = {
    {"lotwuser", "lotwuser", DictKey::Text},           {"lotwpassword", "lotwpassword", DictKey::Password},
    {"LoTWSigningPW", "LoTWSigningPW", DictKey::Password}, {"lotwmycall", "lotwmycall", DictKey::Text},
    {"lotwlastqsl", "lotwlastqsl", DictKey::Text},     {"lotwlocation", "lotwlocation", DictKey::Text},
    {"lotwqsodetails", "lotwqsodetails", DictKey::Flag}, {"lotwowncallonly", "lotwowncallonly", DictKey::Flag},
};
const DictKey kEqsl[] = {
    {"eqsluser", "eqsluser", DictKey::Text},       {"eqslpassword", "eqslpassword", DictKey::Password},
    {"eqsllastqsl", "eqsllastqsl", DictKey::Text}, {"eqslqth", "eqslqth", DictKey::Text},
    {"eqslcomment", "eqslcomment", DictKey::Text}, {"eQSLuseNote", "eQSLuseNote", DictKey::Flag},
};
// The one table whose keys and entries differ: a map with "Username" is written to the entry
// "ClublogUser" and read back from there as "Username".
const DictKey kClublog[] = {
    {"Username", "ClublogUser", DictKey::Text},
    {"Password", "ClublogPassword", DictKey::Password},
    {"Callsign", "ClublogCallsign", DictKey::Text},
    {"RealTime", "ClublogRealTime", DictKey::Flag},
};

} // namespace

// The result has a value for each key of the table, stored or not, so callers need not test for
// presence. A Flag is true only for the text "True"; whatever else is stored reads as false.
template <size_t N>
static QVariantMap readDict(LogModel &log, const DictKey (&keys)[N])
{
    QVariantMap map;
    for (const auto &k : keys) {
        const QString entry = QLatin1String(k.entry);
        switch (k.kind) {
        case DictKey::Text: map.insert(QLatin1String(k.key), log.readPrefsForEntry(entry)); break;
        case DictKey::Flag: map.insert(QLatin1String(k.key), log.readPrefsForEntry(entry) == kTrue); break;
        case DictKey::Password: map.insert(QLatin1String(k.key), log.readPassword(entry)); break;
        }
    }
    return map;
}

// Takes partial maps: a key missing from the map leaves its stored value alone, while a key
// present with an empty text is written as empty. The result is true only if each write attempted
// succeeded; an empty map therefore gives true.
template <size_t N>
static bool writeDict(LogModel &log, const DictKey (&keys)[N], const QVariantMap &map)
{
    bool ok = true;
    for (const auto &k : keys) {
        const QString key = QLatin1String(k.key);
        if (!map.contains(key))
            continue;
        const QString entry = QLatin1String(k.entry);
        switch (k.kind) {
        // The write stands left of "&& ok" on purpose. With the operands swapped, the first
        // failure would short-circuit the writes of the keys after it.
        case DictKey::Text: ok = log.updatePrefs(entry, map.value(key).toString()) && ok; break;
        case DictKey::Flag: ok = log.updatePrefs(entry, map.value(key).toBool() ? kTrue : kFalse) && ok; break;
        case DictKey::Password: ok = log.savePassword(entry, map.value(key).toString()) && ok; break;
        }
    }
    return ok;
}

QString LogModel::getMyLocator()
{
    return common::MyCommonFucs::normalizedLocator(readPrefsForEntry(QStringLiteral("mylocator")));
}

// An unnamed field gets a default label from its number, so n = 3 without a stored name gives
// "User_3". Storing an empty label therefore brings the default back.
QString LogModel::getUserFieldNameForNumber(int n)
{
    const QString v = readPrefsForEntry(QStringLiteral("UserFieldName_%1").arg(n));
    return v.isEmpty() ? QStringLiteral("User_%1").arg(n) : v;
}

bool LogModel::updateUserFieldName(const QString &label, int n)
{
    return updatePrefs(QStringLiteral("UserFieldName_%1").arg(n), label);
}

// Each asked entry is in the result, with an empty text when its row is missing, NULL or
// unreadable, because the hash is filled before the first lookup. A caller cannot tell these cases
// from a stored empty text.
QHash<QString, QString> LogModel::readPrefsForEntries(const QStringList &entries)
{
    QHash<QString, QString> values;
    for (const QString &e : entries)
        values.insert(e, QLatin1String(""));
    if (m_isSyncLog) {
        for (const QString &e : entries)
            values[e] = readPrefsForEntry(e);
        return values;
    }
    // The settings held by openingSettings answer without a database read, but only when none of
    // the asked entries is among longOnes. One such entry sends the whole list to the database.
    if (const auto rows = openingSettings();
        rows && std::none_of(entries.begin(), entries.end(), [&](const QString &e) { return rows->longOnes.contains(e); })) {
        for (const QString &e : entries)
            values[e] = rows->values.value(e, QLatin1String(""));
        return values;
    }
    // One connection for all of them: each connection checks the file's schema.
    readJob([&](sql::Connection &db) {
        sql::Statement st(db.handle(), QStringLiteral("select value from prefs where entry=?"));
        for (const QString &e : entries) {
            // SQLite refuses to bind to a statement that has been stepped and not reset, so the
            // reset comes before each bind.
            st.reset();
            if (st.isValid() && st.bindText(1, e) && st.step() == SQLITE_ROW && !st.isNull(0))
                values[e] = st.text(0);
        }
    });
    return values;
}

// Negative numbers become 0, as does a text without leading digits: "-5" and "abc" give 0, "12"
// gives 12.
qint64 LogModel::userFieldAdifIdxOf(const QString &stored)
{
    const qint64 v = LogbookFile::integerValue(stored);
    return v < 0 ? 0 : v;
}

bool LogModel::userFieldRememberOf(const QString &stored)
{
    const QString v = stored.trimmed();
    if (v.isEmpty())
        return false;
    // A text's boolean value: Y, y, T, t or a non-zero digit at the start.
    const QChar c = v.at(0);
    if (c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t'))
        return true;
    // Reached when the text starts with none of the four letters: "1" gives true, while "0" and
    // "No" both read as 0 and give false.
    return LogbookFile::integerValue(v) != 0;
}

qint64 LogModel::getUserFieldAdifIdxForNumber(int n)
{
    return userFieldAdifIdxOf(readPrefsForEntry(QStringLiteral("UserFieldAdifIdx_%1").arg(n)));
}

bool LogModel::updateUserFieldAdifIdx(qint64 index, int n)
{
    return updatePrefs(QStringLiteral("UserFieldAdifIdx_%1").arg(n), QString::number(index));
}

bool LogModel::getUserFieldRememberForNumber(int n)
{
    return userFieldRememberOf(readPrefsForEntry(QStringLiteral("UserFieldRemember_%1").arg(n)));
}

bool LogModel::updateUserFieldRemember(bool remember, int n)
{
    return updatePrefs(QStringLiteral("UserFieldRemember_%1").arg(n), remember ? QStringLiteral("1") : QStringLiteral("0"));
}

// Asks the four user fields in order, so the lowest number wins when two share an index. The
// result is the logbook column name in lower case, such as "user_2", not the label from
// getUserFieldNameForNumber. No match gives a null string.
QString LogModel::findFieldNameForAdifIdx(qint64 index)
{
    for (int n = 1; n <= 4; ++n)
        if (getUserFieldAdifIdxForNumber(n) == index)
            return QStringLiteral("user_%1").arg(n);
    return QString();
}

// One former call is spread over three rows, excall-N, excallfrom-N and excallto-N. They are read
// as three lists and paired by position, so the lists must stay aligned.
QList<FormerCallsign> LogModel::getExCallsigns()
{
    if (m_isSyncLog) {
        auto backend = LogbookServices::syncedBackend();
        return backend ? backend->getExCallsigns() : QList<FormerCallsign>();
    }
    QStringList calls;
    QList<QDateTime> starts, ends;
    readJob([&](sql::Connection &db) {
        auto list = [&](const char *pattern, auto &&each) {
            // The order is by text, so excall-10 comes before excall-2. The pairs still fit,
            // because the suffixes sort the same way in all three lists. The dash in the patterns
            // keeps "excall-%" from matching the excallfrom and excallto rows.
            sql::Statement st(db.handle(), QStringLiteral("select * from prefs where entry like ? order by entry"));
            if (!st.isValid() || !st.bindText(1, QLatin1String(pattern)))
                return;
            // Column 1 is the value, so this relies on prefs having entry first and value second.
            while (st.step() == SQLITE_ROW)
                each(st.text(1));
        };
        // A NULL still adds an item. Skipping it would shift the later calls against their dates.
        list("excall-%", [&](const QString &v) { calls << (v.isNull() ? QLatin1String("") : v); });
        auto toDate = [](const QString &v) {
            return dateFromSqlDate(v.isNull() ? QStringLiteral("2020-01-01") : v);
        };
        list("excallfrom-%", [&](const QString &v) { starts << toDate(v); });
        list("excallto-%", [&](const QString &v) { ends << toDate(v); });
    });
    QList<FormerCallsign> out;
    // Rows without a partner at the end are dropped: three calls with three starts and two ends
    // give two results.
    const qsizetype n = std::min({calls.size(), starts.size(), ends.size()});
    for (qsizetype i = 0; i < n; ++i)
        out.append({calls[i], starts[i], ends[i]});
    return out;
}

void LogModel::saveExCalls(const QList<FormerCallsign> &calls)
{
    if (m_isSyncLog) {
        if (auto backend = LogbookServices::syncedBackend())
            backend->saveExCalls(calls);
        return;
    }
    // The list is captured by value, so the job does not depend on the caller's reference.
    writeJobAsync([calls](sql::Connection &db) {
        // All or nothing: a half-written list would pair calls with wrong dates.
        sql::inTransaction(db, [&] {
            // The pattern has no dash here, so one delete clears the calls and both kinds of
            // dates. Without it, a shorter new list would leave old rows with higher numbers
            // behind.
            if (!db.exec(QStringLiteral("delete from prefs where entry LIKE 'excall%'"))) {
                qWarning("Error deleting excall: %s", qPrintable(db.errorMessage()));
                qWarning("Error: %s", qPrintable(db.errorMessage()));
                return false;
            }
            const QString insert = QStringLiteral("INSERT INTO prefs (entry,value) VALUES (?,?)");
            // The shared index i ties the three rows of one call together, which getExCallsigns
            // relies on when pairing them.
            for (qsizetype i = 0; i < calls.size(); ++i) {
                const auto &c = calls[i];
                if (!db.exec(insert, {QStringLiteral("excall-%1").arg(i), c.callsign})) {
                    qWarning("Error saving excall callsign: %s", qPrintable(db.errorMessage()));
                    return false;
                }
                if (!db.exec(insert, {QStringLiteral("excallfrom-%1").arg(i), sqlDate(c.start)})) {
                    qWarning("Error saving excall start-date: %s", qPrintable(db.errorMessage()));
                    return false;
                }
                if (!db.exec(insert, {QStringLiteral("excallto-%1").arg(i), sqlDate(c.end)})) {
                    qWarning("Error saving excall end-date: %s", qPrintable(db.errorMessage()));
                    return false;
                }
            }
            return true;
        });
    });
}

// Each getter and its saver pass the same table, so a key added to the table is read and written
// without further changes here.
QVariantMap LogModel::getLotwPrefs() { return readDict(*this, kLotw); }
bool LogModel::saveLotwPrefs(const QVariantMap &prefs) { return writeDict(*this, kLotw, prefs); }
QVariantMap LogModel::getEqslPrefs() { return readDict(*this, kEqsl); }
bool LogModel::saveEqslPrefs(const QVariantMap &prefs) { return writeDict(*this, kEqsl, prefs); }
QVariantMap LogModel::getClublogPrefs() { return readDict(*this, kClublog); }
bool LogModel::saveClublogPrefs(const QVariantMap &prefs) { return writeDict(*this, kClublog, prefs); }

// A date kept for the call itself comes first. A stored text shorter than two characters counts as
// none, and the general entry answers instead, as it does for an empty call.
QString LogModel::getLastLotwQslForMyCall(const QString &call)
{
    if (!call.isEmpty()) {
        const QString v = readPrefsForEntry(QStringLiteral("LastLotwQsl_") + call);
        if (v.size() >= 2)
            return v;
    }
    return readPrefsForEntry(QStringLiteral("LastLotwQsl"));
}

// With a call, only that call's entry changes; the general entry that serves as fallback for other
// calls stays as it was.
bool LogModel::updateLastLotwQslDate(const QString &date, const QString &call)
{
    return updatePrefs(call.isEmpty() ? QStringLiteral("LastLotwQsl") : QStringLiteral("LastLotwQsl_") + call, date);
}

} // namespace tvk::logbook
