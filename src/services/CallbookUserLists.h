#pragma once
// The downloaded Club Log activity list ("clublog_users.json") and eQSL user
// list ("eQSLallUsers.data") as the callbook client reads them: answer rows,
// a station's locator and the yes/no questions. Each object loads its own
// copy at first use; every call takes one lock, so a list is never read
// while it is replaced.
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <mutex>
#include <optional>

#include "services/CallbookServices.h"

namespace tvk::services {

class CallbookUserLists {
public:
    static inline const QString kClublogFile = QStringLiteral("clublog_users.json");
    static inline const QString kEqslFile = QStringLiteral("eQSLallUsers.data");

    // The folder is fetched beforehand (on the main thread) and kept.
    explicit CallbookUserLists(QString folder);

    // Club Log rows of the call, then its eQSL rows; `queriedCall` is shown
    // in the "Club Log:" row.
    CallbookRows getDataFromJson(const QString &call, const QString &queriedCall);
    CallbookRows getDataFromEqsl(const QString &call);
    QString getLocatorFromClublog(const QString &call);
    QString getLocatorFromEqsl(const QString &call);
    bool stnUsesOqrs(const QString &call);
    bool stnUsesCl(const QString &call);
    // The Club Log list was replaced: read it again at its next use.
    void downloadableDataChanged();

private:
    enum class ClLoad { Unreadable, Damaged, Loaded };
    ClLoad loadClublog();  // under m_lock
    bool loadEqslData();   // under m_lock
    CallbookRows eqslRows(const QString &call);
    QString eqslLocator(const QString &call);

    QString m_folder;
    std::recursive_mutex m_lock;
    std::optional<QJsonObject> m_dicJson;
    std::optional<QVariantMap> m_eQslDic;
};

} // namespace tvk::services
