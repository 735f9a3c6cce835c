#pragma once
// What the preferences window reads and writes of the open logbook: its
// settings entries, the three service accounts, the former own calls and the
// account passwords (credential store, one item per logbook and entry). The
// program hands in the logbook store; tests hand in a fake.
#include <QList>
#include <QMap>
#include <QStringList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "logbook/LogbookServices.h"

class QObject;

namespace tvk::logbook {
class LogModel;
}

namespace tvk::prefs {

// What the window shows of the logbook, read in one go.
struct PrefsLogbookValues {
    bool open = false;
    QString myCall, myLocator, myName;
    QList<logbook::FormerCallsign> exCalls;
    QString userFieldName[4];
    qint64 userFieldAdifIdx[4] = {0, 0, 0, 0};
    bool userFieldRemember[4] = {false, false, false, false};
    QString userPresets[4];  // "TextUserPreset_1".."_4" as the logbook keeps them
    QVariantMap lotw, eqsl, clublog;
    // The last LoTW confirmation of each own call asked for.
    QMap<QString, QString> lastLotwQsl;
};

class PrefsLogbook {
public:
    virtual ~PrefsLogbook() = default;

    // A logbook is open: its settings can be read and written.
    virtual bool isOpen() { return true; }
    virtual QString readPrefsForEntry(const QString &entry) = 0;
    virtual bool updatePrefs(const QString &entry, const QString &value) = 0;

    virtual QString getUserFieldNameForNumber(int n) = 0;
    virtual bool updateUserFieldName(const QString &label, int n) = 0;
    virtual qint64 getUserFieldAdifIdxForNumber(int n) = 0;
    virtual bool updateUserFieldAdifIdx(qint64 index, int n) = 0;
    virtual bool getUserFieldRememberForNumber(int n) = 0;
    virtual bool updateUserFieldRemember(bool remember, int n) = 0;

    virtual QList<logbook::FormerCallsign> getExCallsigns() = 0;
    virtual void saveExCalls(const QList<logbook::FormerCallsign> &calls) = 0;

    // The account dictionaries; the password entries come from the
    // credential store. Save hands them over without password entries.
    virtual QVariantMap getLotwPrefs() = 0;
    virtual bool saveLotwPrefs(const QVariantMap &prefs) = 0;
    virtual QVariantMap getEqslPrefs() = 0;
    virtual bool saveEqslPrefs(const QVariantMap &prefs) = 0;
    virtual QVariantMap getClublogPrefs() = 0;
    virtual bool saveClublogPrefs(const QVariantMap &prefs) = 0;
    // One account password ("lotwpassword", "LoTWSigningPW", "eqslpassword",
    // "ClublogPassword"); false when the credential store did not take it.
    virtual bool savePassword(const QString &entry, const QString &secret) = 0;

    virtual QString getLastLotwQslForMyCall(const QString &call) = 0;
    virtual bool updateLastLotwQslDate(const QString &date, const QString &call) = 0;

    // A read now would wait: the logbook is still being opened, or another
    // program holds it.
    virtual bool readWouldWait() { return false; }
    // Another program holds the logbook: a write now would wait for it.
    virtual bool heldByAnotherProgram() { return false; }
    // The values, read where no window waits for them: done runs on the
    // main thread while receiver lives, held once when another program
    // holds the file meanwhile.
    virtual void readValuesLater(QObject *receiver, const QStringList &lotwCalls,
                                 std::function<void(const PrefsLogbookValues &)> done, std::function<void()> held);
    // The last LoTW confirmation of one own call, read the same way.
    virtual void readLastLotwQslLater(QObject *receiver, const QString &call, std::function<void(const QString &)> done,
                                      std::function<void()> held);
};

// Every value the window shows, read at once; lotwCalls: the own calls
// whose last LoTW confirmation is wanted.
PrefsLogbookValues readPrefsLogbookValues(PrefsLogbook &log, const QStringList &lotwCalls);

// The program's logbook store behind the interface.
std::unique_ptr<PrefsLogbook> makeLogModelPrefsLogbook(std::shared_ptr<logbook::LogModel> log);

} // namespace tvk::prefs
