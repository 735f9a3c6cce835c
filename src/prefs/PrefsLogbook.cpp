/*
 * Connects the preferences window's logbook interface to the real logbook store and gathers what
 * the window shows into one struct. The adapter passes plain calls straight on to the store. Its
 * two "later" reads hand a job to readThenInBg; the job works on the logbook object it is given
 * and returns a closure that delivers the result. The base class has simpler versions that read
 * and answer before they return. In both, the full set of values comes from
 * readPrefsLogbookValues, so a new value needs adding to the struct and there.
 */
#include "prefs/PrefsLogbook.h"

#include "logbook/LogModel.h"

#include <QObject>

namespace tvk::prefs {

namespace {

// Shares ownership of the store, so the store lives at least as long as this adapter. The pointer
// is used without a check and must not be null.
class LogModelPrefsLogbook : public PrefsLogbook {
public:
    explicit LogModelPrefsLogbook(std::shared_ptr<logbook::LogModel> log) : m_log(std::move(log)) {}

    bool isOpen() override { return m_log->checkIfLogAvailable(); }
    QString readPrefsForEntry(const QString &entry) override { return m_log->readPrefsForEntry(entry); }
    bool updatePrefs(const QString &entry, const QString &value) override { return m_log->updatePrefs(entry, value); }
    QString getUserFieldNameForNumber(int n) override { return m_log->getUserFieldNameForNumber(n); }
    bool updateUserFieldName(const QString &label, int n) override { return m_log->updateUserFieldName(label, n); }
    qint64 getUserFieldAdifIdxForNumber(int n) override { return m_log->getUserFieldAdifIdxForNumber(n); }
    bool updateUserFieldAdifIdx(qint64 index, int n) override { return m_log->updateUserFieldAdifIdx(index, n); }
    bool getUserFieldRememberForNumber(int n) override { return m_log->getUserFieldRememberForNumber(n); }
    bool updateUserFieldRemember(bool remember, int n) override { return m_log->updateUserFieldRemember(remember, n); }
    QList<logbook::FormerCallsign> getExCallsigns() override { return m_log->getExCallsigns(); }
    void saveExCalls(const QList<logbook::FormerCallsign> &calls) override { m_log->saveExCalls(calls); }
    QVariantMap getLotwPrefs() override { return m_log->getLotwPrefs(); }
    bool saveLotwPrefs(const QVariantMap &prefs) override { return m_log->saveLotwPrefs(prefs); }
    QVariantMap getEqslPrefs() override { return m_log->getEqslPrefs(); }
    bool saveEqslPrefs(const QVariantMap &prefs) override { return m_log->saveEqslPrefs(prefs); }
    QVariantMap getClublogPrefs() override { return m_log->getClublogPrefs(); }
    bool saveClublogPrefs(const QVariantMap &prefs) override { return m_log->saveClublogPrefs(prefs); }
    bool savePassword(const QString &entry, const QString &secret) override { return m_log->savePassword(entry, secret); }
    QString getLastLotwQslForMyCall(const QString &call) override { return m_log->getLastLotwQslForMyCall(call); }
    bool updateLastLotwQslDate(const QString &date, const QString &call) override
    {
        return m_log->updateLastLotwQslDate(date, call);
    }
    // Wider than heldByAnotherProgram: a logbook that is still opening also delays a read, though
    // no other program has it.
    bool readWouldWait() override { return m_log->openingUnderWay() || m_log->anotherProgramHolds(); }
    bool heldByAnotherProgram() override { return m_log->anotherProgramHolds(); }
    void readValuesLater(QObject *receiver, const QStringList &lotwCalls,
                         std::function<void(const PrefsLogbookValues &)> done, std::function<void()> held) override
    {
        // The job copies the call list because the caller's reference may be gone when it runs. It
        // must read through the log it receives, not through m_log. The wrapper around that log
        // uses a shared pointer with no owner, so destroying the wrapper does not delete the log.
        m_log->readThenInBg(
            receiver,
            [lotwCalls, done = std::move(done)](logbook::LogModel &log) -> std::function<void()> {
                // The job's own logbook object, not owned here.
                LogModelPrefsLogbook own(std::shared_ptr<logbook::LogModel>(std::shared_ptr<logbook::LogModel>(), &log));
                // The reading happens here, inside the job, and the closure carries the finished
                // values by copy. It must not refer to own, which ends with this scope.
                return [done, values = readPrefsLogbookValues(own, lotwCalls)] { done(values); };
            },
            std::move(held));
    }
    void readLastLotwQslLater(QObject *receiver, const QString &call, std::function<void(const QString &)> done,
                              std::function<void()> held) override
    {
        m_log->readThenInBg(
            receiver,
            [call, done = std::move(done)](logbook::LogModel &log) -> std::function<void()> {
                // As above, the lookup is done in the job, and the closure holds just the date and
                // the callback.
                return [done, date = log.getLastLotwQslForMyCall(call)] { done(date); };
            },
            std::move(held));
    }

private:
    std::shared_ptr<logbook::LogModel> m_log;
};

} // namespace

// Runs done in the caller's thread before returning, so receiver and held are not used. Without a
// done callback nothing is read.
void PrefsLogbook::readValuesLater(QObject *, const QStringList &lotwCalls,
                                   std::function<void(const PrefsLogbookValues &)> done, std::function<void()>)
{
    if (done)
        done(readPrefsLogbookValues(*this, lotwCalls));
}

void PrefsLogbook::readLastLotwQslLater(QObject *, const QString &call, std::function<void(const QString &)> done,
                                        std::function<void()>)
{
    if (done)
        done(getLastLotwQslForMyCall(call));
}

// The open state is one value among the others: the remaining reads follow even when it is false,
// so callers should look at open before relying on them.
PrefsLogbookValues readPrefsLogbookValues(PrefsLogbook &log, const QStringList &lotwCalls)
{
    PrefsLogbookValues v;
    v.open = log.isOpen();
    v.myCall = log.readPrefsForEntry(QStringLiteral("mycall"));
    v.myLocator = log.readPrefsForEntry(QStringLiteral("mylocator"));
    v.myName = log.readPrefsForEntry(QStringLiteral("myname"));
    v.exCalls = log.getExCallsigns();
    // The logbook counts user fields from 1, the arrays from 0: n = 3 fills index 2 and reads
    // "TextUserPreset_3".
    for (int n = 1; n <= 4; ++n) {
        v.userFieldName[n - 1] = log.getUserFieldNameForNumber(n);
        v.userFieldAdifIdx[n - 1] = log.getUserFieldAdifIdxForNumber(n);
        v.userFieldRemember[n - 1] = log.getUserFieldRememberForNumber(n);
        v.userPresets[n - 1] = log.readPrefsForEntry(QStringLiteral("TextUserPreset_%1").arg(n));
    }
    v.lotw = log.getLotwPrefs();
    v.eqsl = log.getEqslPrefs();
    v.clublog = log.getClublogPrefs();
    // The call stored in the LoTW account joins the list, so its last confirmation is there even
    // if the caller did not ask for it. This needs v.lotw to be read first.
    QStringList calls = lotwCalls;
    if (const QString stored = v.lotw.value(QStringLiteral("lotwmycall")).toString(); !stored.isEmpty())
        calls << stored;
    // Empty calls are skipped and repeated ones looked up once: A, empty, A plus a stored B makes
    // two lookups. The comparison is case-sensitive. A call gets an entry even when the answer is
    // an empty string.
    for (const QString &call : calls)
        if (!call.isEmpty() && !v.lastLotwQsl.contains(call))
            v.lastLotwQsl.insert(call, log.getLastLotwQslForMyCall(call));
    return v;
}

std::unique_ptr<PrefsLogbook> makeLogModelPrefsLogbook(std::shared_ptr<logbook::LogModel> log)
{
    return std::make_unique<LogModelPrefsLogbook>(std::move(log));
}

} // namespace tvk::prefs
