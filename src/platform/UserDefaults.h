#pragma once
// Application settings: typed values by key over QSettings (INI files under
// the XDG config folder), with registered defaults read from the shipped
// "defaults.json". A suite (a saved setting bank such as "TRX#1_Setup_3") is
// a separate file beside the standard one. Secrets never go here; they live
// in the credential store.
//
// The values live in memory: a change is seen by every reader at once, and a
// writer on a thread of its own takes it to the file (a sync and a rename)
// right after, so a crash loses at most the last moment's changes.

#include <QByteArray>
#include <QHash>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>


namespace tvk::platform {

class UserDefaults {
public:
    // The standard settings of the program.
    static UserDefaults &standard();
    // A named suite; its file lives in the "suites" folder beside the standard file.
    static std::unique_ptr<UserDefaults> suite(const QString &suiteName);
    // For tests and tools: settings in the given INI file.
    static std::unique_ptr<UserDefaults> atPath(const QString &iniPath);

    ~UserDefaults();

    // Registered defaults answer when nothing is stored under a key.
    void registerDefaults(const QVariantMap &defaults);
    // Reads a JSON object of defaults; false with a message on a damaged file.
    bool registerDefaultsFromJson(const QString &path, QString *error = nullptr);
    // The shipped defaults (":/defaults.json" in the resources).
    bool registerShippedDefaults(QString *error = nullptr);

    QVariant objectForKey(const QString &key) const;
    bool hasStoredValue(const QString &key) const;
    QString stringForKey(const QString &key) const;  // null when absent
    qint64 integerForKey(const QString &key) const;  // 0 when absent or not a number
    bool boolForKey(const QString &key) const;       // NO when absent
    double doubleForKey(const QString &key) const;   // 0.0 when absent
    QByteArray dataForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;  // empty when absent or not a list
    QStringList stringArrayForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;

    void setObject(const QString &key, const QVariant &value);
    void setString(const QString &key, const QString &value) { setObject(key, value); }
    void setInteger(const QString &key, qint64 value) { setObject(key, value); }
    void setBool(const QString &key, bool value) { setObject(key, value); }
    void setDouble(const QString &key, double value) { setObject(key, value); }
    void setData(const QString &key, const QByteArray &value) { setObject(key, value); }
    void removeObject(const QString &key);

    QStringList storedKeys() const;
    // Asks for the changes to go to the file; a writer of its own does it, so
    // no caller waits for the disk. False when the last write failed or the
    // file cannot be written.
    bool synchronize();
    // Waits until every change asked for so far is in the file (at quit).
    bool waitUntilWritten();
    // The same for every settings file of the program.
    static void waitForAllWrites();
    QString filePath() const;

    // The changes of one file on their way to it (internal).
    struct Writer;

private:
    explicit UserDefaults(const QString &iniPath);
    QVariant storedValue(const QString &key) const;
    void changed(const QString &key, const QVariant &value);

    mutable std::recursive_mutex m_lock;
    QString m_path;
    // What is stored, as it reads back; the file follows behind.
    QHash<QString, QVariant> m_values;
    QVariantMap m_registered;
    std::shared_ptr<Writer> m_writer;
};

// Folder of the settings files (standard and suites).
QString settingsFolder();

} // namespace tvk::platform
