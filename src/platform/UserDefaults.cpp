#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>

namespace tvk::platform {

namespace {

// INI keeps scalars as readable text but loses their type and drops empty
// lists; lists are therefore wrapped in a map, which is stored with its types.
const QString kListWrapper = QStringLiteral("@list");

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
        if (m.size() == 1 && m.contains(kListWrapper))
            return m.value(kListWrapper).toList();
    }
    return v;
}

// A stored text read back as the type of its registered default.
QVariant asTypeOf(const QVariant &stored, const QVariant &like)
{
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

} // namespace

QString settingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tavrikon");
}

UserDefaults::UserDefaults(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}
UserDefaults::~UserDefaults() { m_settings->sync(); }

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
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.close();
    if (f.exists() && (f.permissions() & kOthersMayTouch))
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
} // namespace

UserDefaults &UserDefaults::standard()
{
    static UserDefaults *instance = [] {
        const QString path = settingsFolder() + QStringLiteral("/Tavrikon.conf");
        keepSettingsFolderPrivate();
        keepSettingsFilePrivate(path);
        auto s = std::make_unique<QSettings>(path, QSettings::IniFormat);
        return new UserDefaults(std::move(s));
    }();
    return *instance;
}

std::unique_ptr<UserDefaults> UserDefaults::suite(const QString &suiteName)
{
    // Suite names are fixed patterns ("TRX#1_Setup_3"); anything that could
    // leave the folder is replaced.
    QString file = suiteName;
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
    return std::unique_ptr<UserDefaults>(new UserDefaults(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)));
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    std::lock_guard g(m_lock);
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

QVariant UserDefaults::storedValue(const QString &key) const
{
    return unwrapFromStore(m_settings->value(key));
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    std::lock_guard g(m_lock);
    const QVariant reg = m_registered.value(key);
    if (m_settings->contains(key))
        return asTypeOf(storedValue(key), reg);
    return reg;
}

bool UserDefaults::hasStoredValue(const QString &key) const
{
    std::lock_guard g(m_lock);
    return m_settings->contains(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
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
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList)
        return v.toList();
    return {};
}

QStringList UserDefaults::stringArrayForKey(const QString &key) const
{
    QStringList out;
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
    std::lock_guard g(m_lock);
    if (!value.isValid()) {
        m_settings->remove(key);
        return;
    }
    m_settings->setValue(key, wrapForStore(value));
}

void UserDefaults::removeObject(const QString &key)
{
    std::lock_guard g(m_lock);
    m_settings->remove(key);
}

QStringList UserDefaults::storedKeys() const
{
    std::lock_guard g(m_lock);
    return m_settings->allKeys();
}

bool UserDefaults::synchronize()
{
    std::lock_guard g(m_lock);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString UserDefaults::filePath() const
{
    std::lock_guard g(m_lock);
    return m_settings->fileName();
}

} // namespace tvk::platform
