#include "prefs/PrefsLogbook.h"

#include "logbook/LogModel.h"

namespace tvk::prefs {

namespace {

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

private:
    std::shared_ptr<logbook::LogModel> m_log;
};

} // namespace

std::unique_ptr<PrefsLogbook> makeLogModelPrefsLogbook(std::shared_ptr<logbook::LogModel> log)
{
    return std::make_unique<LogModelPrefsLogbook>(std::move(log));
}

} // namespace tvk::prefs
