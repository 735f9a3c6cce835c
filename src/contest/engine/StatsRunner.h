#pragma once
// The statistics and multiplier-table jobs of one contest module, one at a
// time in the order asked, on the module's own serial queue
// ("statisticQueue"). Each job opens a store of its own, builds a complete
// new table and posts it; nothing a window holds is ever changed, so no
// reader sees a half-filled table. A job queued just before its module is
// dropped still runs and posts (it holds what it needs, not the module), and
// dropping the module never waits for its jobs.
#include <QLocale>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

#include "contest/engine/RuleParts.h"
#include "contest/framework/Contests.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::contest {
class C_LogModel;
class ModuleSignals;
} // namespace tvk::contest

namespace tvk::contest::engine {

class StatsRunner {
public:
    using StoreFactory = std::function<std::shared_ptr<C_LogModel>()>;

    StatsRunner(StoreFactory freshStore, std::shared_ptr<const ModuleSignals> poster);
    ~StatsRunner();
    StatsRunner(const StatsRunner &) = delete;
    StatsRunner &operator=(const StatsRunner &) = delete;

    // The table of the last finished statistics job (null before the first).
    StatTableSnapshot table() const;

    // Queues a statistics job; it posts "StatCountFinished".
    void statistics(const StatLayout &layout, const StatsSources &sources, C_QsoList qsos,
                    const QLocale &locale = QLocale());
    // Queues the job of multiplier window n (1 to 3); it posts
    // "Multi<n>CountFinished". `codes` are the rows of a table whose rows
    // come from a list.
    void table(int n, const TableSpec &rule, C_QsoList qsos, QStringList codes = {});

    // Waits until every job queued so far has run (tests and benchmarks).
    void waitForIdle();

private:
    struct Shared {
        mutable std::mutex lock;
        StatTableSnapshot table;
    };
    StoreFactory m_freshStore;
    std::shared_ptr<const ModuleSignals> m_signals;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<platform::SerialQueue> m_queue;
};

// The distinct values the log holds in a column, or nullopt on a store error.
std::optional<QStringList> distinctLogValues(C_LogModel &store, QsoColumn column);
// The distinct squares of a Squares table's rows, in the column's order; nullopt on a store error.
std::optional<QStringList> distinctLogSquares(C_LogModel &store, const TableSpec &rule);

} // namespace tvk::contest::engine
