// A logbook or contest log from someone else: arbitrary bytes as the file
// (SQLite reads damaged files without harm), checked as a logbook and as a
// contest log. A file that passes must satisfy what the check promises: no
// triggers or views, the columns read by position, no over-long field.
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sqlite3.h>

#include "adif/ImportLogStore.h"
#include "logbook/ForeignFileCheck.h"
#include "logbook/LogbookFile.h"

namespace {

bool foreignFileFuzzHoldsAny(const QString &path, const char *query)
{
    tvk::logbook::sql::Connection db;
    if (!db.open(path, tvk::logbook::sql::Connection::Mode::ReadOnly))
        return false;
    tvk::logbook::sql::Statement st(db.handle(), QString::fromLatin1(query));
    return st.isValid() && st.step() == SQLITE_ROW && st.int64(0) > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("foreign.tavl"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    QString refusal;
    const bool logbook = tvk::logbook::LogbookFile::checkIfLogFile(path, &refusal);
    if (logbook && !refusal.isEmpty())
        std::abort();
    refusal.clear();
    const bool contest = tvk::adif::ForeignLogFiles::checkIfContestLogFile(path, &refusal);
    if (contest && !refusal.isEmpty())
        std::abort();
    if ((logbook || contest)
        && foreignFileFuzzHoldsAny(path, "SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')"))
        std::abort();
    // A file is never written by the checks.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() != static_cast<qint64>(size))
        std::abort();
    return 0;
}
