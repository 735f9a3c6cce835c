/*
 * Keeps settings in memory and writes them to INI files in the background. The constructor reads
 * the whole file into m_values; the typed getters go through objectForKey, which falls back to the
 * registered defaults. Each set or removal changes m_values and, through changed(), adds to the
 * list of the file's Writer, which writeChanges empties on one serial queue shared by all files.
 * m_lock guards the values and is taken before the Writer's lock. The counters asked and done tell
 * waiters, and a constructor opening the same file again, when the earlier changes have been
 * written.
 */
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QCoreApplication>
#include <QEvent>

#include <condition_variable>
#include <utility>
#include <vector>

#include "platform/Queues.h"

namespace tvk::platform {

namespace {

// INI keeps scalars as readable text but loses their type and drops empty
// lists; lists are therefore wrapped in a map, which is stored with its types.
const QString kListWrapper = QStringLiteral("@list");

// Only the outermost list is wrapped: ["a", "b"] becomes {"@list": ["a", "b"]}, and an empty list
// becomes a map with one entry, which the file keeps.
QVariant wrapForStore(const QVariant &v)
{
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList)
        return QVariantMap{{kListWrapper, v.toList()}};
    return v;
}

QVariant unwrapFromStore(const QVariant &v)
{
    if (v.typeId() == QMetaType::QVariantMap) {
        const auto m = v.toMap();
        // Both tests are needed: a map with other entries beside "@list" is a real dictionary and
        // stays one.
        if (m.size() == 1 && m.contains(kListWrapper))
            return m.value(kListWrapper).toList();
    }
    return v;
}

// A stored text read back as the type of its registered default.
QVariant asTypeOf(const QVariant &stored, const QVariant &like)
{
    // Only text is converted. A value set in this run still has its type, and without a registered
    // default there is no type to aim for.
    if (stored.typeId() != QMetaType::QString || !like.isValid())
        return stored;
    const QString s = stored.toString();
    bool ok = false;
    switch (like.typeId()) {
    case QMetaType::Bool:
        if (s == u"true" || s == u"1")
            return true;
        if (s == u"false" || s == u"0")
            return false;
        return stored;
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qlonglong n = s.toLongLong(&ok);
        // With an integer default "12" becomes 12, while "12.5" does not parse and stays text for
        // the getter to interpret.
        return ok ? QVariant(n) : stored;
    }
    case QMetaType::Double: {
        const double d = s.toDouble(&ok);
        return ok ? QVariant(d) : stored;
    }
    default:
        return stored;
    }
}

// The key as QSettings keeps it: "/" between groups, none at the ends.
QString normalisedKey(const QString &key)
{
    QString k = key;
    // Backslashes go first, so that the slashes they turn into are collapsed too: "\a//b/" becomes
    // "/a//b/", then "/a/b/", and at last "a/b".
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (k.contains(QLatin1String("//")))
        k.replace(QLatin1String("//"), QLatin1String("/"));
    while (k.startsWith(QLatin1Char('/')))
        k.remove(0, 1);
    while (k.endsWith(QLatin1Char('/')))
        k.chop(1);
    return k;
}

// A key goes with the keys of its group, as QSettings removes them; the empty key takes all.
void removeStored(QHash<QString, QVariant> &values, const QString &key)
{
    if (key.isEmpty()) {
        values.clear();
        return;
    }
    values.remove(key);
    // The added slash limits the match to the group: removing "a" takes "a/b" along but leaves
    // "ab".
    const QString group = key + QLatin1Char('/');
    for (auto it = values.begin(); it != values.end();)
        it = it.key().startsWith(group) ? values.erase(it) : std::next(it);
}

} // namespace

QString settingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tavrikon");
}

namespace {
const QFileDevice::Permissions kOthersMayTouch = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                 | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                 | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The settings may name accounts and hold keys: only the user reads them.
// QSettings keeps the permissions of a file it rewrites, so setting them on
// the folder and the file is enough.
void keepSettingsFolderPrivate()
{
    const QString folder = settingsFolder();
    QDir().mkpath(folder);
    if (QFileInfo(folder).permissions() & kOthersMayTouch)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void keepSettingsFilePrivate(const QString &file)
{
    QFile f(file);
    // The file is made empty before any setting is in it, so its permissions are already narrowed
    // when the first value is written.
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.close();
    if (f.exists() && (f.permissions() & kOthersMayTouch))
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
} // namespace

UserDefaults &UserDefaults::standard()
{
    // Runs once, and the folder and file are made private before the constructor reads them. The
    // object is not destroyed at exit, so whoever needs the last changes on disk has to wait for
    // them with waitUntilWritten or waitForAllWrites.
    static UserDefaults *instance = [] {
        const QString path = settingsFolder() + QStringLiteral("/Tavrikon.conf");
        keepSettingsFolderPrivate();
        keepSettingsFilePrivate(path);
        return new UserDefaults(path);
    }();
    return *instance;
}

std::unique_ptr<UserDefaults> UserDefaults::suite(const QString &suiteName)
{
    // Suite names are fixed patterns ("TRX#1_Setup_3"); anything that could
    // leave the folder is replaced.
    QString file = suiteName;
    // "A/B" becomes "A_B" and "..x" becomes "_..x", so the name stays a single visible file in the
    // suites folder.
    file.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (file.startsWith(QLatin1Char('.')))
        file.prepend(QLatin1Char('_'));
    keepSettingsFolderPrivate();
    const QString folder = settingsFolder() + QStringLiteral("/suites");
    QDir().mkpath(folder);
    return atPath(folder + QLatin1Char('/') + file + QStringLiteral(".conf"));
}

std::unique_ptr<UserDefaults> UserDefaults::atPath(const QString &iniPath)
{
    return std::unique_ptr<UserDefaults>(new UserDefaults(iniPath));
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    std::lock_guard g(m_lock);
    // Adds to what is registered already: a key given again takes the new value, the others stay.
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        m_registered.insert(it.key(), it.value());
}

bool UserDefaults::registerDefaultsFromJson(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    QJsonParseError pe;
    const auto doc = QJsonDocument::fromJson(f.readAll(), &pe);
    // Valid JSON whose top level is not an object is refused too. On failure nothing has been
    // registered, and the earlier defaults remain.
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = QStringLiteral("Damaged defaults in %1: %2").arg(path, pe.errorString());
        return false;
    }
    registerDefaults(doc.object().toVariantMap());
    return true;
}

bool UserDefaults::registerShippedDefaults(QString *error)
{
    return registerDefaultsFromJson(QStringLiteral(":/defaults.json"), error);
}

QVariant UserDefaults::storedValue(const QString &key) const { return m_values.value(normalisedKey(key)); }

QVariant UserDefaults::objectForKey(const QString &key) const
{
    std::lock_guard g(m_lock);
    // Defaults are looked up by the key exactly as given, stored values by its normalised form.
    const QVariant reg = m_registered.value(key);
    const auto it = m_values.constFind(normalisedKey(key));
    if (it != m_values.constEnd())
        return asTypeOf(*it, reg);
    return reg;
}

bool UserDefaults::hasStoredValue(const QString &key) const
{
    std::lock_guard g(m_lock);
    return m_values.contains(normalisedKey(key));
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    // Numbers and booleans are given as text; lists, dictionaries, bytes and missing values give
    // an empty string.
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return v.toString();
    default:
        return QString();
    }
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s == u"true")
            return 1;
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        if (ok)
            return n;
        // Text with a fraction is cut toward zero: "12.7" fails as an integer, reads as 12.7 and
        // gives 12. Text that is no number gives 0.
        const double d = s.toDouble(&ok);
        return ok ? static_cast<qint64>(d) : 0;
    }
    if (v.typeId() == QMetaType::Double)
        return static_cast<qint64>(v.toDouble());
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : 0;
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == u"true" || s == u"yes")
            return true;
        // Text that is no number converts to 0, so "no", "false" and an empty text are false,
        // while "2" is true.
        return s.toDouble() != 0.0;
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return v.toDouble() != 0.0;
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    // Stored lists are lists of values by now, but a registered default may still be a string
    // list.
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList)
        return v.toList();
    return {};
}

QStringList UserDefaults::stringArrayForKey(const QString &key) const
{
    QStringList out;
    // Elements that are not strings are skipped, so the result can be shorter than the stored
    // list.
    for (const auto &e : arrayForKey(key))
        if (e.typeId() == QMetaType::QString)
            out << e.toString();
    return out;
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

void UserDefaults::setObject(const QString &key, const QVariant &value)
{
    // Held until changed() has noted the change, so that two threads setting one key leave memory
    // and file with the same last value.
    std::lock_guard g(m_lock);
    const QString k = normalisedKey(key);
    // Setting an invalid value is a removal and takes the keys of the group with it.
    if (!value.isValid()) {
        removeStored(m_values, k);
        changed(k, QVariant());
        return;
    }
    // As it reads back from the file (lists of any kind become lists of values).
    const QVariant stored = unwrapFromStore(wrapForStore(value));
    m_values.insert(k, stored);
    changed(k, stored);
}

void UserDefaults::removeObject(const QString &key)
{
    std::lock_guard g(m_lock);
    const QString k = normalisedKey(key);
    removeStored(m_values, k);
    changed(k, QVariant());
}

QStringList UserDefaults::storedKeys() const
{
    std::lock_guard g(m_lock);
    // The hash has no fixed order; sorting makes the result repeatable.
    QStringList keys = m_values.keys();
    keys.sort();
    return keys;
}

// ----- the writer -----

// The changes of one file on their way to it, in the order they were made.
// Its QSettings lives on the writer's thread only.
struct UserDefaults::Writer {
    QString path;
    std::mutex lock;
    std::condition_variable written;
    std::vector<std::pair<QString, QVariant>> changes;  // an invalid value removes
    // asked counts the changes made, done how many of them the finished writes covered. With three
    // being written and a fourth just made, asked is 4 and done becomes 3, so waiters go on
    // waiting.
    quint64 asked = 0, done = 0;
    // True from when a job is asked for until it takes the changes; changes made in between join
    // that job.
    bool queued = false;
    // The outcome of the last finished write, true before the first.
    bool lastOk = true;
    std::unique_ptr<QSettings> settings;
};

namespace {

SerialQueue &writerQueue()
{
    static SerialQueue queue(QStringLiteral("settingsWriter"));
    return queue;
}

// Every file's writer, so that a file opened again first waits for what is
// still on its way to it.
std::mutex g_writersLock;
// Weak pointers, so this table does not keep the writers of closed files alive.
QHash<QString, std::weak_ptr<UserDefaults::Writer>> &writers()
{
    static QHash<QString, std::weak_ptr<UserDefaults::Writer>> w;
    return w;
}

} // namespace

void writeChanges(const std::shared_ptr<UserDefaults::Writer> &w)
{
    std::vector<std::pair<QString, QVariant>> changes;
    quint64 upTo = 0;
    {
        std::lock_guard g(w->lock);
        // The list is taken under the lock and written without it, so callers can note new changes
        // during the slow file work. Clearing queued in the same step lets such a change ask for a
        // job of its own, and upTo counts exactly what has been taken so far.
        changes.swap(w->changes);
        w->queued = false;
        upTo = w->asked;
    }
    if (!w->settings)
        w->settings = std::make_unique<QSettings>(w->path, QSettings::IniFormat);
    for (const auto &[key, value] : changes) {
        if (value.isValid())
            w->settings->setValue(key, wrapForStore(value));
        else
            w->settings->remove(key);
    }
    w->settings->sync();
    // QSettings asks its own thread to sync later; this thread has no event loop.
    QCoreApplication::removePostedEvents(w->settings.get(), QEvent::UpdateRequest);
    const bool ok = w->settings->status() == QSettings::NoError;
    {
        std::lock_guard g(w->lock);
        w->lastOk = ok;
        // Moves on after a failed write too, or the waiters would never wake; lastOk carries the
        // failure.
        w->done = upTo;
    }
    w->written.notify_all();
}

void UserDefaults::changed(const QString &key, const QVariant &value)
{
    bool queue = false;
    {
        std::lock_guard g(m_writer->lock);
        m_writer->changes.emplace_back(key, value);
        ++m_writer->asked;
        // Only the change that finds queued false asks for a job: five changes made before the job
        // starts are written by one job.
        queue = !std::exchange(m_writer->queued, true);
    }
    if (queue)
        writerQueue().async([w = m_writer] { writeChanges(w); });
}

UserDefaults::UserDefaults(const QString &iniPath) : m_path(iniPath)
{
    std::shared_ptr<Writer> earlier;
    {
        std::lock_guard g(g_writersLock);
        // The strong pointer keeps the earlier writer alive during the wait, which happens after
        // g_writersLock is released so that other files can be opened meanwhile.
        earlier = writers().value(iniPath).lock();
    }
    if (earlier) {
        // What another object wrote to this file is read back, not missed.
        std::unique_lock g(earlier->lock);
        earlier->written.wait(g, [&] { return earlier->done >= earlier->asked; });
    }
    {
        // The file is read only here; from then on the getters answer from memory.
        const QSettings file(iniPath, QSettings::IniFormat);
        for (const QString &key : file.allKeys())
            m_values.insert(key, unwrapFromStore(file.value(key)));
    }
    m_writer = std::make_shared<Writer>();
    m_writer->path = iniPath;
    std::lock_guard g(g_writersLock);
    writers().insert(iniPath, m_writer);
}

// Does not wait. A queued job shares ownership of the writer, so the remaining changes are still
// written after this object is gone.
UserDefaults::~UserDefaults() { synchronize(); }

bool UserDefaults::synchronize()
{
    bool queue = false, ok = true;
    {
        std::lock_guard g(m_writer->lock);
        // This is the result of an earlier write, since the one asked for below has not run yet;
        // waitUntilWritten gives the result that includes the latest changes.
        ok = m_writer->lastOk;
        queue = !m_writer->queued && m_writer->done < m_writer->asked;
        m_writer->queued = m_writer->queued || queue;
    }
    if (queue)
        writerQueue().async([w = m_writer] { writeChanges(w); });
    if (!ok)
        return false;
    const QFileInfo file(m_path);
    // A file that does not exist yet counts as writable when its folder is.
    return file.exists() ? file.isWritable() : QFileInfo(file.absolutePath()).isWritable();
}

bool UserDefaults::waitUntilWritten()
{
    synchronize();
    std::unique_lock g(m_writer->lock);
    m_writer->written.wait(g, [this] { return m_writer->done >= m_writer->asked; });
    return m_writer->lastOk;
}

void UserDefaults::waitForAllWrites()
{
    QList<std::shared_ptr<Writer>> all;
    {
        // Held only while the writers are collected. One whose object is already gone is still
        // found while its job is pending, because the job owns it too.
        std::lock_guard g(g_writersLock);
        for (const auto &weak : std::as_const(writers()))
            if (auto w = weak.lock())
                all << w;
    }
    for (const auto &w : all) {
        std::unique_lock g(w->lock);
        w->written.wait(g, [&] { return w->done >= w->asked; });
    }
}

QString UserDefaults::filePath() const { return m_path; }

} // namespace tvk::platform
