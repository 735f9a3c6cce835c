/*
 * Runs the counting jobs of a module on a serial queue and posts each finished table. A job
 * captures by value its rules, QSO list, store factory, poster and, for statistics, the shared
 * slot, and never the runner, so it can outlive it. It reads the log where its rows or cells need
 * it, hands the figures to statTable or tableRows and posts an immutable snapshot. When the log
 * can't be read, the job ends without posting.
 */
#include "contest/engine/StatsRunner.h"

#include <thread>

#include "contest/engine/StatsEngine.h"
#include "contest/engine/TablesEngine.h"
#include "contest/framework/ModuleSignals.h"
#include "contest/store/C_LogModel.h"
#include "platform/Queues.h"

namespace tvk::contest::engine {

StatsRunner::StatsRunner(StoreFactory freshStore, std::shared_ptr<const ModuleSignals> poster)
    : m_freshStore(std::move(freshStore)),
      m_signals(std::move(poster)),
      m_shared(std::make_shared<Shared>()),
      m_queue(std::make_shared<platform::SerialQueue>(QStringLiteral("statisticQueue")))
{
}

StatsRunner::~StatsRunner()
{
    // Jobs still queued hold m_shared and m_signals through their own shared pointers, so neither
    // goes away under them here.
    platform::retireQueue(std::move(m_queue));
}

StatTableSnapshot StatsRunner::table() const
{
    // The worker replaces this pointer while others copy it, so both sides need the lock. The
    // table behind it is const, and a caller may keep its copy for as long as it likes.
    std::lock_guard lock(m_shared->lock);
    return m_shared->table;
}

void StatsRunner::statistics(const StatLayout &layout, const StatsSources &sources, C_QsoList qsos,
                             const QLocale &locale)
{
    m_queue->async([layout, sources, qsos = std::move(qsos), locale, freshStore = m_freshStore,
                    poster = m_signals, shared = m_shared] {
        LogFigures log;
        // The store is opened only when some cell counts from the whole log; otherwise the QSO
        // list is enough and `log` stays empty.
        if (needsWholeLog(layout, sources)) {
            // One counting query per whole-log cell; reading every QSO would cost far more.
            const std::shared_ptr<C_LogModel> store = freshStore ? freshStore() : nullptr;
            // A missing factory or a null store ends up as nullopt, the same as a failed query.
            std::optional<LogFigures> figures = store ? logFiguresFromStore(layout, sources, *store) : std::nullopt;
            if (!figures) {
                // The window keeps the table it shows; a failed read is no zero.
                qWarning("Statistics: the log could not be read; the table stays as it was");
                return;
            }
            log = std::move(*figures);
        }
        auto table = std::make_shared<const StatTable>(statTable(layout, sources, qsos, log, locale));
        {
            // The table is built before the lock is taken, so readers wait only for a pointer
            // assignment. The lock is released before posting: a receiver may call table() at
            // once, and finds this result or a newer one.
            std::lock_guard lock(shared->lock);
            shared->table = table;
        }
        if (poster)
            poster->statCountFinished(table);
    });
}

std::optional<QStringList> distinctLogValues(C_LogModel &store, QsoColumn column)
{
    const QString name = columnName(column);
    return store.getOneFieldFromQueryString(
        QStringLiteral("SELECT DISTINCT %1 FROM logbook WHERE %2").arg(name, C_LogModel::hasValue(name)));
}

std::optional<QStringList> distinctLogSquares(C_LogModel &store, const TableSpec &rule)
{
    // Only six-character values give a row, cut to four: "JO62QM" gives "JO62", while a bare
    // "JO62" gives none.
    const QString name = columnName(rule.column);
    // An absent text is stored as "(null)", six characters too.
    QString sql = QStringLiteral("SELECT DISTINCT substr(%1, 1, 4) FROM logbook WHERE %2 AND length(%1) = 6")
                      .arg(name, C_LogModel::hasValue(name));
    // A QSO with no p1 counts as 0 and adds no square.
    if (rule.scoringOnly)
        sql += QStringLiteral(" AND IFNULL(p1, 0) > 0");
    return store.getOneFieldFromQueryString(sql + QStringLiteral(" ORDER BY %1").arg(name));
}

void StatsRunner::table(int n, const TableSpec &rule, C_QsoList qsos, QStringList codes)
{
    // Unlike statistics(), the result is only posted; table() const never returns it.
    m_queue->async([n, rule, qsos = std::move(qsos), codes = std::move(codes), freshStore = m_freshStore,
                    poster = m_signals] {
        QStringList values;
        switch (rule.rows) {
        case TableRows::Distinct: {
            const std::shared_ptr<C_LogModel> store = freshStore ? freshStore() : nullptr;
            std::optional<QStringList> read = store ? distinctLogValues(*store, rule.column) : std::nullopt;
            if (!read) {
                qWarning("Multiplier table %d: the log could not be read; the table stays as it was", n);
                return;
            }
            values = std::move(*read);
            if (rule.unionColumn) {
                // When the second read fails the whole job is dropped, since the first column's
                // rows alone would pass for a complete table.
                std::optional<QStringList> more = distinctLogValues(*store, *rule.unionColumn);
                if (!more) {
                    qWarning("Multiplier table %d: the log could not be read; the table stays as it was", n);
                    return;
                }
                // A value found in both columns appears twice here; tableRows keeps one of them.
                values += *more;
            }
            break;
        }
        case TableRows::Squares: {
            const std::shared_ptr<C_LogModel> store = freshStore ? freshStore() : nullptr;
            std::optional<QStringList> read = store ? distinctLogSquares(*store, rule) : std::nullopt;
            if (!read) {
                qWarning("Multiplier table %d: the log could not be read; the table stays as it was", n);
                return;
            }
            values = std::move(*read);
            break;
        }
        // Rows from a list or from fixed codes need no store, so these jobs can't fail on a log
        // read.
        case TableRows::ListEntries: values = codes; break;
        case TableRows::FixedCodes: values = rule.codes; break;
        }
        auto rows = std::make_shared<const MultiRows>(tableRows(rule, qsos, values));
        if (poster)
            poster->multiCountFinished(n, rows);
    });
}

void StatsRunner::waitForIdle()
{
    // The queue is serial, so this empty job runs only after those queued before it.
    m_queue->sync([] {});
}

} // namespace tvk::contest::engine
