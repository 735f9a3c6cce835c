#pragma once
// The call-sign resolver and the reference queries. Every window, service and
// importer makes its own DXCCModel; one thread uses a resolver at a time.
// Lookups run on the shared in-memory index of the country database; the
// list queries read the databases directly (read-only, never creating them).

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "reference/CountryClass.h"

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::reference {

class CountryIndex;
class LookupTime;
struct RangeRow;

class DXCCModel {
public:
    DXCCModel();
    ~DXCCModel();
    // At start: the shipped reference files put in place (copied and synced)
    // and the country index loaded on a job of their own, `first` before
    // them on that job. Until it is done, resolvers made on the main thread
    // place no file, and the first resolve there waits for the job.
    static void prepareInBackground(std::function<void()> first = {});
    static void waitForPreparation();
    // True while the start's job is at work.
    static bool preparing();
    // Runs f on the main thread once the start's job is done (at once when
    // none is at work): a resolve there that can wait goes after it rather
    // than holding the window until the index is loaded.
    static void whenPrepared(std::function<void()> f);
    DXCCModel(const DXCCModel &) = delete;
    DXCCModel &operator=(const DXCCModel &) = delete;

    // ---- resolution ----
    // An invalid date means "now" and lets the cache answer.
    CountryClass getDXCC(const QString &call, const QDateTime &date = QDateTime());
    // Resolves on the resolver's own queue; the delegate gets the answer on the main thread.
    void getDXCCInBg(const QString &call, const QDateTime &date = QDateTime());
    void setDelegate(QObject *owner, ContestDxccDelegate *delegate);
    bool checkIfOperationIsValid(const QString &call, const QDateTime &date, const CountryClass *cntry);
    int getCallArea(const QString &call) const;
    qint64 searchForFullCallinOwnExceptionList(const QString &call, const QDateTime &date);
    static QString getFirstSuffix(const QString &call);
    void getVEallData(const QString &base, int area, CountryClass &c) const;
    void getWallData(const QString &base, int area, CountryClass &c) const;
    void getVKallData(const QString &base, int area, CountryClass &c) const;
    void getUA9allData(const QString &base, int area, CountryClass &c) const;
    void getUAallData(const QString &base, int area, CountryClass &c) const;
    void getBYallData(const QString &base, int area, CountryClass &c) const;
    // Handler of "dxccPrefsChanged": reload the own list and the validity setting.
    void dxccPrefsChanged();
    int cacheSize() const { return static_cast<int>(m_callDic.size()); }

    // ---- entity records ----
    CountryClass adifToCountry(qint64 adif);
    CountryClass dxccToCountry(const QString &prefix);
    QVector<CountryClass> getAllDXCCs();
    QVector<ClDb_Dataset> getAllDxccFromClDb();
    QVector<qint64> getAllDeletedDxccs();
    QVector<ClDb_Dataset> getAllPrefixes();
    QVector<ClDb_Dataset> getAllExceptions();
    QVector<ClDb_Dataset> getAllInvalids();
    QVector<ClDb_Dataset> getAllCqzData();

    // ---- zones ----
    qint64 getItuForDxccAdif(qint64 adif);
    QStringList getCqCountryArray();
    QStringList getItuCountryArray();

    // ---- islands database ----
    QString getIotaFromDxAdif(qint64 adif);
    QVector<IotaClass> getAllIotaArray();
    QStringList getProvincesForDxcc(const QString &dxcc);
    QStringList getAllStates();
    QStringList getAllCountiesForState(const QString &state);
    QStringList getAllJccStates();
    QStringList getAllJccCountiesForState(const QString &state);
    QStringList getAllJccCountiesForState_2(const QString &state);
    QString getNameForDok(const QString &dok);
    QString getNameForJaState(const QString &state);
    QString getNameForJaCounty(const QString &county);
    // Lists the islands database may hold without rows: they are published
    // only online and are not shipped.
    enum class OnlineOnlyList { IotaGroups, Doks, JccCities };
    bool listIsMissing(OnlineOnlyList list);
    // One line for a window whose list is missing: where the user gets it from.
    static QString whereToLoad(OnlineOnlyList list);

    static bool istKleinerGleich(const QString &a, const QString &b) { return QString::compare(a, b) <= 0; }
    static bool istGroesserGleich(const QString &a, const QString &b) { return QString::compare(a, b) >= 0; }

    // ---- the two database files ----
    void copyClDB();
    void copyIotaDB();
    bool checkCorrectClDbVersion(qint64 expected);
    bool deleteClDxDatabase();
    QString fullIotaDatabasePath() const { return m_iotaPath; }

    // How dates are shown in the viewer records (the log's date style). The
    // logbook layer installs its own; the default is "yyyy-MM-dd".
    static void setDateStringFormatter(std::function<QString(const QDateTime &)> f);

    // The pseudo-calls every resolver knows (call, ADIF number).
    static const QVector<QPair<QString, qint64>> &builtInExceptions();
    static bool isDesignator(const QString &part);

private:
    struct OwnRow {
        QString call;
        qint64 adif;
        QDateTime start;
        QDateTime end;
    };
    const CountryIndex &index();
    void loadOwnList();
    CountryClass entityFromIndex(const CountryIndex &idx, qint64 adif) const;
    static const RangeRow *fullCallRow(const CountryIndex &idx, QStringView call, const LookupTime &t);
    static CountryClass fullCallRecord(const CountryIndex &idx, QStringView call, const LookupTime &t);
    static const RangeRow *prefixRow(const CountryIndex &idx, QStringView prefix, const LookupTime &t);
    static CountryClass prefixRecord(const CountryIndex &idx, const RangeRow &r);
    void splitCall(const QString &c, QString &base, int &area) const;
    void applyCallAreaData(qint64 adif, const QString &base, int area, CountryClass &c) const;
    void storeInCache(const QString &key, const CountryClass &c);
    static QString dateString(const QDateTime &d);
    QVector<ClDb_Dataset> rowsOf(const char *sql, int kind);

    QString m_clPath;
    QString m_iotaPath;
    std::shared_ptr<const CountryIndex> m_index;
    quint64 m_indexGeneration = 0;
    std::chrono::steady_clock::time_point m_lastCheck;
    QVector<OwnRow> m_own;
    QHash<QString, QVector<int>> m_ownByCall;
    bool m_ownLoaded = false;
    std::atomic<bool> m_prefsDirty{false};
    // The own list changed: the answers kept for calls may no longer hold.
    std::atomic<bool> m_callDicDirty{false};
    bool m_checkAlwaysForInvalidOperation = false;
    QHash<QString, CountryClass> m_callDic;
    QStringList m_jccStates;
    bool m_jccLoaded = false;
    QPointer<QObject> m_delegateOwner;
    ContestDxccDelegate *m_delegate = nullptr;
    quint64 m_observerId = 0;
    std::unique_ptr<platform::SerialQueue> m_dxDbQueue;  // made on first background lookup; stopped first
};

} // namespace tvk::reference
