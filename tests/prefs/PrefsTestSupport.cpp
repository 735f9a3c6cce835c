/*
 * Stands in for a logbook with one string map, while passwords go to the credential store given to
 * it. Tables of keys drive one shared reader and one shared writer, so the service accounts differ
 * only in data. The rig builds its stores first, then hands out an environment made largely of
 * plain pointers to them, so it must outlive any working set it makes. The recorder hangs its
 * observers on an owner object and takes them off again when it goes.
 */
#include "prefs/PrefsTestSupport.h"

#include <QDir>

#include "platform/AppFolder.h"

namespace tvk::test {

namespace {
// One account field: key is its name in the map exchanged with the caller, entry its name in
// storage. A flag is kept as the text True or False; a password row is tested before flag, so it
// goes to the credential store whatever flag says.
struct AccountKey {
    const char *key, *entry;
    bool flag, password;
};
const AccountKey kLotwKeys[] = {{"lotwuser", "lotwuser", false, false},       {"lotwpassword", "lotwpassword", false, true},
                                {"LoTWSigningPW", "LoTWSigningPW", false, true}, {"lotwmycall", "lotwmycall", false, false},
                                {"lotwlastqsl", "lotwlastqsl", false, false}, {"lotwlocation", "lotwlocation", false, false},
                                {"lotwqsodetails", "lotwqsodetails", true, false}, {"lotwowncallonly", "lotwowncallonly", true, false}};
const AccountKey kEqslKeys[] = {{"eqsluser", "eqsluser", false, false},   {"eqslpassword", "eqslpassword", false, true},
                                {"eqsllastqsl", "eqsllastqsl", false, false}, {"eqslqth", "eqslqth", false, false},
                                {"eqslcomment", "eqslcomment", false, false}, {"eQSLuseNote", "eQSLuseNote", true, false}};
// Here the two names differ: a Callsign in the map is stored as ClublogCallsign.
const AccountKey kClubKeys[] = {{"Username", "ClublogUser", false, false}, {"Password", "ClublogPassword", false, true},
                                {"Callsign", "ClublogCallsign", false, false}, {"RealTime", "ClublogRealTime", true, false}};

// Puts every key of the table into the result, even when nothing is stored: text comes back empty
// and a flag false. The flag test is exact, so only True counts, not true or 1.
template <size_t N>
QVariantMap readAccount(MemoryPrefsLogbook &log, platform::CredentialStore &store, const AccountKey (&keys)[N])
{
    QVariantMap m;
    for (const auto &k : keys) {
        const QString entry = QLatin1String(k.entry);
        // A password that cannot be read becomes an empty string, so the caller cannot tell a
        // refusal from a missing entry.
        if (k.password)
            m.insert(QLatin1String(k.key), store.readPassword(entry, QStringLiteral("test-log")).value_or(QString()));
        else if (k.flag)
            m.insert(QLatin1String(k.key), log.entries.value(entry) == QLatin1String("True"));
        else
            m.insert(QLatin1String(k.key), log.entries.value(entry));
    }
    return m;
}

// Takes over just the fields present in m, so a partial map leaves the other entries as they were.
// Rows run in table order: with lotwuser and lotwpassword both given, the user is already stored
// when the password row returns false.
template <size_t N>
bool writeAccount(MemoryPrefsLogbook &log, const AccountKey (&keys)[N], const QVariantMap &m)
{
    for (const auto &k : keys) {
        const QString key = QLatin1String(k.key);
        // Tests for presence, not for content: an empty value that is present overwrites the
        // stored one.
        if (!m.contains(key))
            continue;
        // The window hands the account over without its passwords.
        if (k.password)
            return false;
        log.entries.insert(QLatin1String(k.entry), k.flag ? (m.value(key).toBool() ? QStringLiteral("True")
                                                                                     : QStringLiteral("False"))
                                                          : m.value(key).toString());
    }
    return true;
}
} // namespace

// An unset or empty label falls back to a numbered name, so field 3 reads as User_3.
QString MemoryPrefsLogbook::getUserFieldNameForNumber(int n)
{
    const QString v = entries.value(QStringLiteral("UserFieldName_%1").arg(n));
    return v.isEmpty() ? QStringLiteral("User_%1").arg(n) : v;
}
bool MemoryPrefsLogbook::updateUserFieldName(const QString &label, int n)
{
    return updatePrefs(QStringLiteral("UserFieldName_%1").arg(n), label);
}
qint64 MemoryPrefsLogbook::getUserFieldAdifIdxForNumber(int n)
{
    // A missing entry converts to 0, the same answer as a stored 0.
    return entries.value(QStringLiteral("UserFieldAdifIdx_%1").arg(n)).toLongLong();
}
bool MemoryPrefsLogbook::updateUserFieldAdifIdx(qint64 index, int n)
{
    return updatePrefs(QStringLiteral("UserFieldAdifIdx_%1").arg(n), QString::number(index));
}
bool MemoryPrefsLogbook::getUserFieldRememberForNumber(int n)
{
    // These flags are kept as 1 and 0, unlike the True and False of the account tables.
    return entries.value(QStringLiteral("UserFieldRemember_%1").arg(n)) == QLatin1String("1");
}
bool MemoryPrefsLogbook::updateUserFieldRemember(bool remember, int n)
{
    return updatePrefs(QStringLiteral("UserFieldRemember_%1").arg(n), remember ? QStringLiteral("1") : QStringLiteral("0"));
}
QVariantMap MemoryPrefsLogbook::getLotwPrefs() { return readAccount(*this, m_store, kLotwKeys); }
bool MemoryPrefsLogbook::saveLotwPrefs(const QVariantMap &p) { return writeAccount(*this, kLotwKeys, p); }
QVariantMap MemoryPrefsLogbook::getEqslPrefs() { return readAccount(*this, m_store, kEqslKeys); }
bool MemoryPrefsLogbook::saveEqslPrefs(const QVariantMap &p) { return writeAccount(*this, kEqslKeys, p); }
QVariantMap MemoryPrefsLogbook::getClublogPrefs() { return readAccount(*this, m_store, kClubKeys); }
bool MemoryPrefsLogbook::saveClublogPrefs(const QVariantMap &p) { return writeAccount(*this, kClubKeys, p); }
bool MemoryPrefsLogbook::savePassword(const QString &entry, const QString &secret)
{
    // Must use the same service name as readAccount, or a saved password would not be found again.
    // The entry is the storage name, such as ClublogPassword, not the map key Password.
    return m_store.writePassword(entry, QStringLiteral("test-log"), secret);
}
QString MemoryPrefsLogbook::getLastLotwQslForMyCall(const QString &call)
{
    // A date stored for the call wins; one shorter than two characters counts as missing and the
    // common entry answers instead. For DL1ABC the first lookup is LastLotwQsl_DL1ABC.
    const QString v = entries.value(QStringLiteral("LastLotwQsl_") + call);
    return v.size() >= 2 ? v : entries.value(QStringLiteral("LastLotwQsl"));
}
bool MemoryPrefsLogbook::updateLastLotwQslDate(const QString &date, const QString &call)
{
    return updatePrefs(call.isEmpty() ? QStringLiteral("LastLotwQsl") : QStringLiteral("LastLotwQsl_") + call, date);
}

// Returns no value rather than an empty password, and fills in the reason only if the caller
// passed a place for it.
std::optional<QString> RefusingCredentialStore::readPassword(const QString &, const QString &, QString *error)
{
    if (error)
        *error = QStringLiteral("no credential service");
    return std::nullopt;
}
bool RefusingCredentialStore::writePassword(const QString &, const QString &, const QString &, QString *error)
{
    if (error)
        *error = QStringLiteral("no credential service");
    return false;
}
bool RefusingCredentialStore::deletePassword(const QString &, const QString &, QString *error)
{
    if (error)
        *error = QStringLiteral("no credential service");
    return false;
}

const QStringList &saveNotificationNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList names = {
        notif::QRGsInPrefsHaveChanged, notif::MinorPrefsHaveChanged,    notif::SatellitesHaveChanged,
        notif::DxPrefsForTerminalChanged, notif::DxClusterForMyFucsChanged, notif::DxColorsChanged,
        notif::DxVoiceChanged,         notif::dxccPrefsChanged,         notif::ClublogPrefsChanged,
        notif::FldigiHasChanged,       notif::TrxHasChanged,            notif::TrxAuxDataHasChanged,
        notif::TrxHasChanged_2,        notif::TrxAuxDataHasChanged_2,   notif::CwHasChanged,
        notif::Cw2HasChanged,          notif::UdpHasChanged,            notif::TablePrefsHaveChanged};
    return names;
}

SaveRecorder::SaveRecorder(platform::NotificationCenter &c, const QStringList &names) : center(c)
{
    for (const QString &name : names)
        center.addObserver(&owner, name, [this, name](const QVariant &object) {
            // seen and objects grow together, so the same index in both belongs to one
            // notification.
            seen << name;
            objects << object;
            // Asked while the post is still running, which shows whether a value was stored before
            // its announcement. It is looked up at each post, so a test may set it after
            // construction.
            if (checkAtPost)
                checks << name + (checkAtPost(name) ? QStringLiteral(":ok") : QStringLiteral(":missing"));
        });
}

// The observers hold a pointer to this recorder, so they must go with it; the centre has to live
// longer than the recorder.
SaveRecorder::~SaveRecorder() { center.removeObserver(&owner); }

WorkingSetRig::WorkingSetRig(bool programDataFolder)
{
    defaults = platform::UserDefaults::atPath(dir.filePath(QStringLiteral("settings.conf")));
    defaults->registerShippedDefaults();
    log = std::make_shared<MemoryPrefsLogbook>(credentials);
    // By default the data folder lies in the temporary directory and is deleted along with it.
    appFolder = programDataFolder ? platform::getApplicationDirectory() : dir.filePath(QStringLiteral("data"));
    QDir().mkpath(appFolder);
}

// Members are destroyed in reverse order of declaration: the rig lets go of log before the
// credentials it refers to, and dir goes last, after the defaults kept in it.
WorkingSetRig::~WorkingSetRig() = default;

prefs::PrefsEnvironment WorkingSetRig::environment()
{
    prefs::PrefsEnvironment env;
    env.defaults = defaults.get();
    env.credentials = &credentials;
    // The rig's own centre, not the default one, so tests must observe this one to see what a save
    // posts.
    env.center = &center;
    env.logbook = log;
    env.satellites = &satellites;
    env.appFolder = appFolder;
    return env;
}

std::unique_ptr<prefs::PrefsWorkingSet> WorkingSetRig::make()
{
    auto ws = std::make_unique<prefs::PrefsWorkingSet>(environment());
    // A working set is handed out only after setup has run on it.
    ws->setup();
    return ws;
}

} // namespace tvk::test
