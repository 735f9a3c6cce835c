#pragma once
// The program's reader of the call-history database: the file at the path
// the loader computed, opened read-only (never created), one bound query per
// look-up. A missing or damaged file, a missing table or row gives no
// suggestion and one log line. The connection is kept while the file stays
// the same one, so a look-up costs a query, not an open.
#include <QString>

#include <memory>
#include <mutex>

#include "contest/framework/CallHistory.h"

namespace tvk::contest::engine {

class CallHistoryFile final : public CallHistory {
public:
    explicit CallHistoryFile(QString path);
    ~CallHistoryFile() override;

    std::optional<QString> suggestion(CheatTable table, const QString &call,
                                      const QStringList &rejects = {}) const override;

    const QString &path() const { return m_path; }

    // The table's rules applied to a stored value (cut, case, length).
    static std::optional<QString> valueByRules(CheatTable table, const QString &stored);
    static QString tableName(CheatTable table);

private:
    struct Open;
    QString m_path;
    mutable std::mutex m_lock;
    mutable std::unique_ptr<Open> m_open;
};

} // namespace tvk::contest::engine
