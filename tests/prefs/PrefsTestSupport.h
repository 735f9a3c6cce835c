#pragma once
// Shared pieces of the preferences tests: a logbook-settings fake, a
// credential store that refuses, a notification recorder, and a working set
// wired to throw-away stores.
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "prefs/PrefsLogbook.h"
#include "prefs/PrefsWorkingSet.h"

namespace tvk::test {

// Logbook settings in memory; passwords into the given credential store.
class MemoryPrefsLogbook : public prefs::PrefsLogbook {
public:
    explicit MemoryPrefsLogbook(platform::CredentialStore &store) : m_store(store) {}
    QMap<QString, QString> entries;
    QList<logbook::FormerCallsign> exCalls;
    int exCallSaves = 0;

    bool open = true;  // false: no logbook is open, nothing is kept
    bool refuseWrites = false;  // open, but a setting row is not written
    bool isOpen() override { return open; }
    QString readPrefsForEntry(const QString &e) override { return entries.value(e, QLatin1String("")); }
    bool updatePrefs(const QString &e, const QString &v) override
    {
        if (!open || refuseWrites)
            return false;
        entries.insert(e, v);
        return true;
    }
    QString getUserFieldNameForNumber(int n) override;
    bool updateUserFieldName(const QString &label, int n) override;
    qint64 getUserFieldAdifIdxForNumber(int n) override;
    bool updateUserFieldAdifIdx(qint64 index, int n) override;
    bool getUserFieldRememberForNumber(int n) override;
    bool updateUserFieldRemember(bool remember, int n) override;
    QList<logbook::FormerCallsign> getExCallsigns() override { return exCalls; }
    void saveExCalls(const QList<logbook::FormerCallsign> &calls) override
    {
        exCalls = calls;
        ++exCallSaves;
    }
    QVariantMap getLotwPrefs() override;
    bool saveLotwPrefs(const QVariantMap &prefs) override;
    QVariantMap getEqslPrefs() override;
    bool saveEqslPrefs(const QVariantMap &prefs) override;
    QVariantMap getClublogPrefs() override;
    bool saveClublogPrefs(const QVariantMap &prefs) override;
    bool savePassword(const QString &entry, const QString &secret) override;
    QString getLastLotwQslForMyCall(const QString &call) override;
    bool updateLastLotwQslDate(const QString &date, const QString &call) override;

private:
    platform::CredentialStore &m_store;
};

// A desktop without a credential service.
class RefusingCredentialStore : public platform::CredentialStore {
public:
    std::optional<QString> readPassword(const QString &, const QString &, QString *error) override;
    bool writePassword(const QString &, const QString &, const QString &, QString *error) override;
    bool deletePassword(const QString &, const QString &, QString *error) override;
    bool isAvailable() const override { return false; }
};

// Records the notifications of one centre, with what a check saw at that moment.
struct SaveRecorder {
    SaveRecorder(platform::NotificationCenter &center, const QStringList &names);
    ~SaveRecorder();
    QStringList seen;
    QList<QVariant> objects;
    // Runs at each notification; its answer is recorded as "name:ok" / "name:missing".
    std::function<bool(const QString &name)> checkAtPost;
    QStringList checks;
    QObject owner;
    platform::NotificationCenter &center;
};

// The notifications Save may post.
const QStringList &saveNotificationNames();

// A working set on throw-away stores.
struct WorkingSetRig {
    explicit WorkingSetRig(bool programDataFolder = false);
    ~WorkingSetRig();
    QTemporaryDir dir;
    std::unique_ptr<platform::UserDefaults> defaults;
    platform::InMemoryCredentialStore credentials;
    platform::NotificationCenter center;
    std::shared_ptr<MemoryPrefsLogbook> log;
    QList<logbook::SatelliteInfo> satellites;
    QString appFolder;
    prefs::PrefsEnvironment environment();
    std::unique_ptr<prefs::PrefsWorkingSet> make();
};

} // namespace tvk::test
