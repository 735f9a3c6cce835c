/*
 * Answers one look-up at a time from an SQLite file that may be replaced while the program runs.
 * Each look-up checks the file with stat, drops the kept connection if the file is now another
 * one, and reopens when needed. It then runs a statement prepared on a table's first use, and the
 * stored text passes through the table's rules and the caller's rejects. One mutex guards the
 * connection and its statements throughout.
 */
#include "contest/engine/CallHistoryFile.h"

#include <QtDebug>

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>

#include "logbook/SqliteDb.h"

namespace tvk::contest::engine {

namespace {

// Sizes the statement array, which is indexed by the enum value, so Hadxc must stay the last
// enumerator or be replaced here; otherwise the index runs past the end.
constexpr int kCheatTableCount = int(CheatTable::Hadxc) + 1;

} // namespace

// Which file the open connection belongs to: a new download replaces it.
struct CheatFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 mtimeNs = 0;
    bool operator==(const CheatFileIdentity &) const = default;
};

namespace {

std::optional<CheatFileIdentity> cheatFileIdentity(const QString &path)
{
    struct stat st {};
    if (::stat(path.toUtf8().constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // Seconds and nanoseconds are joined so that a file rewritten in place with the same size
    // within one second can still be told apart.
    return CheatFileIdentity{st.st_dev, st.st_ino, st.st_size,
                             qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

} // namespace

// Members are destroyed in reverse order, so the statements go before the connection they were
// prepared on. Keep them declared after it.
struct CallHistoryFile::Open {
    CheatFileIdentity identity;
    logbook::sql::Connection db;
    std::array<std::unique_ptr<logbook::sql::Statement>, kCheatTableCount> statements;
};

CallHistoryFile::CallHistoryFile(QString path) : m_path(std::move(path)) {}

CallHistoryFile::~CallHistoryFile() = default;

QString CallHistoryFile::tableName(CheatTable table)
{
    switch (table) {
    case CheatTable::W: return QStringLiteral("w");
    case CheatTable::Ve: return QStringLiteral("ve");
    case CheatTable::Dl: return QStringLiteral("dl");
    case CheatTable::Grids: return QStringLiteral("grids");
    case CheatTable::Agcw: return QStringLiteral("agcw");
    case CheatTable::Cwops: return QStringLiteral("cwops");
    case CheatTable::Foc: return QStringLiteral("foc");
    case CheatTable::Hsc: return QStringLiteral("hsc");
    case CheatTable::Hadxc: return QStringLiteral("hadxc");
    }
    return {};
}

// The length is checked after the cut: for Dl, "AB #x" becomes "AB" and passes, while "A #x"
// becomes "A" and gives nothing. Under Hsc one character is enough.
std::optional<QString> CallHistoryFile::valueByRules(CheatTable table, const QString &stored)
{
    QString value = stored;
    if (table == CheatTable::Dl || table == CheatTable::Hsc || table == CheatTable::Hadxc) {
        const qsizetype comment = value.indexOf(QStringLiteral(" #"));
        if (comment >= 0)
            value.truncate(comment);
    }
    if (table == CheatTable::Agcw || table == CheatTable::Cwops || table == CheatTable::Foc)
        value = value.toUpper();
    const qsizetype minimum = table == CheatTable::Hsc ? 1 : 2;
    if (value.size() < minimum)
        return std::nullopt;
    return value;
}

std::optional<QString> CallHistoryFile::suggestion(CheatTable table, const QString &call,
                                                   const QStringList &rejects) const
{
    // Held for the whole look-up, because reset, bind, step and read on a shared statement must
    // not mix with another thread's.
    const std::lock_guard guard(m_lock);
    const std::optional<CheatFileIdentity> identity = m_path.isEmpty() ? std::nullopt : cheatFileIdentity(m_path);
    if (!identity) {
        m_open.reset();
        qWarning().noquote() << QStringLiteral("Call history: no file at '%1'").arg(m_path);
        return std::nullopt;
    }
    if (m_open && !(m_open->identity == *identity))
        m_open.reset();
    if (!m_open) {
        auto open = std::make_unique<Open>();
        // This identity was read before the open. If the file is replaced in between, the next
        // look-up sees a different one and reopens.
        open->identity = *identity;
        if (!open->db.open(m_path, logbook::sql::Connection::Mode::ReadOnly)) {
            qWarning().noquote() << QStringLiteral("Call history: cannot open '%1'").arg(m_path);
            return std::nullopt;
        }
        m_open = std::move(open);
    }
    // A reference to the slot, which stays empty when preparing fails, so the next look-up of that
    // table tries again.
    std::unique_ptr<logbook::sql::Statement> &st = m_open->statements[size_t(table)];
    if (!st) {
        // The table name comes from the fixed list above, never from input.
        const QString text = table == CheatTable::Dl
                                 ? QStringLiteral("select value from dl where entry=? order by rowid desc limit 1")
                                 : QStringLiteral("select value from %1 where entry=? limit 1").arg(tableName(table));
        auto prepared = std::make_unique<logbook::sql::Statement>();
        if (!prepared->prepare(m_open->db.handle(), text)) {
            qWarning().noquote() << QStringLiteral("Call history: no table '%1' (%2)")
                                        .arg(tableName(table), m_open->db.errorMessage());
            return std::nullopt;
        }
        st = std::move(prepared);
    }
    st->reset();
    st->bindText(1, call.isNull() ? QString(QLatin1String("")) : call);
    const int rc = st->step();
    std::optional<QString> stored;
    // A NULL column becomes an empty string, which the length rule later refuses. An unset
    // optional means that there was no row, and only that case is logged as not found.
    if (rc == SQLITE_ROW)
        stored = st->isNull(0) ? QString() : st->text(0);
    st->reset();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        qWarning().noquote() << QStringLiteral("Call history: reading '%1' failed (%2)")
                                    .arg(tableName(table), m_open->db.errorMessage());
        // Dropping the connection makes the next look-up open the file afresh even if its identity
        // is unchanged. It also destroys the statement behind st, so nothing may use st after
        // this.
        m_open.reset();
        return std::nullopt;
    }
    if (!stored) {
        qInfo().noquote() << QStringLiteral("Call history: '%1' not in '%2'").arg(call, tableName(table));
        return std::nullopt;
    }
    std::optional<QString> value = valueByRules(table, *stored);
    // Rejects are compared with the value after cutting and upper-casing, so they must be given in
    // that form.
    if (value && rejects.contains(*value))
        return std::nullopt;
    return value;
}

} // namespace tvk::contest::engine
