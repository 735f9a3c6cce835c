/*
 * Searches the open log and the SCP database for calls resembling the typed text and returns them
 * as styled pieces for display. check() queues the work, partialCalls does it on the worker, and
 * the result travels back to the main thread. Typed text is escaped before it becomes a LIKE
 * pattern, and openPartialScp opens the database anew for each search. The static functions can
 * also be called directly and then block the caller while they read.
 */
#include "contestwindow/ContestPartialCheck.h"

#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <thread>

#include "contest/framework/Contests.h"
#include "contest/store/C_LogModel.h"
#include "platform/Queues.h"
#include "reference/ReferenceFiles.h"

namespace tvk::contest {

namespace {

// A LIKE pattern that matches the text literally ("%" and "_" typed or
// scripted into the call field are characters, not wildcards).
QString partialLikeEscaped(const QString &text)
{
    // The backslash is escaped too, since it is the escape character named in the queries: "A_1"
    // becomes "A\_1".
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Runs one LIKE query over SCP.db's data table and hands each call on.
bool scpCallsLike(reference::SqliteReader &db, const QString &pattern, const std::function<void(const QString &)> &each)
{
    // False means that the statement could not be prepared, for example because the table is
    // missing; a search without hits returns true.
    reference::Statement st(db.handle(), "SELECT callsign FROM data WHERE callsign LIKE ? ESCAPE '\\'");
    if (!st.ok())
        return false;
    st.bind(1, pattern);
    while (st.next())
        each(st.text(0));
    return true;
}

// Returns null for an empty path, a missing file or a file that is no database, so callers need a
// single test.
std::unique_ptr<reference::SqliteReader> openPartialScp(const QString &scpPath)
{
    if (scpPath.isEmpty() || !QFileInfo::exists(scpPath))
        return nullptr;
    auto db = std::make_unique<reference::SqliteReader>(scpPath);
    if (!db->isOpen()) {
        qWarning("Failed to open SCP.db: %i", db->openResult());
        return nullptr;
    }
    // SQLite reads the file only when asked: one that is no database fails
    // here, once, instead of at every pattern.
    sqlite3_stmt *probe = nullptr;
    int rc = sqlite3_prepare_v2(db->handle(), "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    // Stepping forces the first real read. The error code is fetched before sqlite3_finalize,
    // which also accepts the null statement left by a failed prepare.
    if (rc == SQLITE_OK)
        rc = sqlite3_step(probe) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db->handle());
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) {
        qWarning("Failed to open SCP.db: %i", rc);
        return nullptr;
    }
    return db;
}

} // namespace

// Counter and queue are shared because queued jobs may outlive this object; each job holds its own
// reference to the counter.
ContestPartialCheck::ContestPartialCheck(QString scpPath)
    : m_scpPath(std::move(scpPath)),
      m_generation(std::make_shared<std::atomic<quint64>>(0)),
      m_queue(std::make_shared<platform::SerialQueue>(QStringLiteral("partialCallQueue")))
{
}

ContestPartialCheck::~ContestPartialCheck()
{
    // Comes before the queue is retired: jobs still waiting then see an outdated number and return
    // at once, and a result on its way is not delivered.
    cancel();
    // The worker may still be inside a check; closing the window does not wait for it.
    platform::retireQueue(std::move(m_queue));
}

QString ContestPartialCheck::programScpPath() { return reference::referencePath(reference::kScpDbName); }

void ContestPartialCheck::check(const C_QsoClass &qso, std::shared_ptr<Contests> module, QString logPath,
                                std::function<void(const ScpText &)> done)
{
    // The number is taken before queueing, which makes all earlier requests outdated immediately,
    // even the one being worked on.
    const quint64 mine = ++*m_generation;
    auto generation = m_generation;
    // Captures copies and shared pointers but not this, so the job stays valid after the window is
    // gone.
    m_queue->async([qso, module = std::move(module), logPath = std::move(logPath), done = std::move(done),
                    generation, mine, scp = m_scpPath] {
        if (generation->load() != mine)
            return;  // a newer keystroke is already waiting
        std::unique_ptr<C_LogModel> log;
        // Opened inside the job, so the model is created and destroyed on the worker; without a
        // path, the SCP calls alone are listed.
        if (!logPath.isEmpty())
            log = std::make_unique<C_LogModel>(logPath);
        ScpText text = partialCalls(qso, module.get(), log.get(), scp);
        platform::runOnMain([text = std::move(text), done, generation, mine] {
            // Checked again because a newer request or cancel() may have come while the search ran
            // or the result waited for the main thread.
            if (generation->load() == mine && done)
                done(text);
        });
    });
}

// Log calls come first, in alphabetical order, followed by the database calls. Either source may
// be missing, and an empty call field gives an empty list without any query.
ScpText ContestPartialCheck::partialCalls(const C_QsoClass &qso, const Contests *module, C_LogModel *log,
                                          const QString &scpPath)
{
    ScpText out;
    const QString typed = qso.callsign;
    if (typed.isEmpty())
        return out;
    const QString pattern = QLatin1Char('%') + partialLikeEscaped(typed) + QLatin1Char('%');
    QStringList shown;
    if (log) {
        const std::optional<QStringList> calls = log->getOneFieldFromQueryString(
            QStringLiteral("SELECT DISTINCT callsign FROM logbook WHERE callsign LIKE ? ESCAPE '\\' ORDER BY callsign"),
            {pattern});
        // One read connection for all the ratings instead of one per call.
        log->readSession([&] {
            // One copy serves all calls, so dupe must be reset each time or a flag set for one
            // call could colour the next. Without a module the flag stays false and every log call
            // appears as Needed.
            C_QsoClass rated = qso.copy();
            for (const QString &call : calls.value_or(QStringList())) {
                rated.callsign = call;
                rated.dupe = false;
                if (module)
                    module->makePoints(rated);
                const ScpStyle style = rated.dupe ? ScpStyle::Dupe : ScpStyle::Needed;
                out.append({call, style});
                out.append({QStringLiteral("  "), style});
                shown.append(call);
            }
            return true;
        });
    }
    if (std::unique_ptr<reference::SqliteReader> db = openPartialScp(scpPath)) {
        scpCallsLike(*db, pattern, [&](const QString &call) {
            // A call already listed from the log keeps its rated style and is not repeated as a
            // database entry.
            if (shown.contains(call))
                return;
            out.append({call, ScpStyle::Database});
            out.append({QStringLiteral("  "), ScpStyle::Database});
        });
    }
    return out;
}

// Tries one character added in front, each character replaced in turn, and one added at the end.
// "DL1A" gives "_DL1A", "_L1A", "D_1A", "DL_A", "DL1_" and "DL1A_", so n characters make n + 2
// queries. Calls that lack a character or have one inserted in the middle are not looked for.
ScpText ContestPartialCheck::similarCalls(const QString &call, const QString &scpPath)
{
    ScpText out;
    std::unique_ptr<reference::SqliteReader> db = openPartialScp(scpPath);
    if (!db || call.isEmpty())
        return out;
    const QString literal = partialLikeEscaped(call);
    QStringList patterns{QLatin1Char('_') + literal};
    // Both sides are escaped separately, after cutting, so the cut cannot split an escape pair and
    // the "_" between them stays a wildcard.
    for (int i = 0; i < call.size(); ++i)
        patterns.append(partialLikeEscaped(call.left(i)) + QLatin1Char('_') + partialLikeEscaped(call.mid(i + 1)));
    patterns.append(literal + QLatin1Char('_'));
    for (const QString &p : std::as_const(patterns))
        scpCallsLike(*db, p, [&](const QString &found) {
            // The replacement patterns match the call itself as well, which is not a neighbour.
            if (found == call)
                return;
            out.append({found, ScpStyle::Similar});
            out.append({QStringLiteral(" "), ScpStyle::Similar});
        });
    return out;
}

// Compares the whole call exactly, without wildcards. False can also mean that the database is
// missing or unreadable, so it does not prove that a call is unknown.
bool ContestPartialCheck::callIsInScp(const QString &call, const QString &scpPath)
{
    std::unique_ptr<reference::SqliteReader> db = openPartialScp(scpPath);
    if (!db)
        return false;
    reference::Statement st(db->handle(), "SELECT count(*) FROM data WHERE callsign = ?");
    if (!st.ok())
        return false;
    st.bind(1, call);
    return st.next() && st.integer(0) > 0;
}

} // namespace tvk::contest
