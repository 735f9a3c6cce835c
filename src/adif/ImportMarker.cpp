/*
 * Keeps a small JSON note on disk while an import runs, so that an import cut off by the end of
 * the program can be reported later. A ReadingNote covers the time the file is read, then swaps
 * its note for one with the QSO count and the last row id before storing. Notes that are still
 * there are turned into messages by takeCutImports, which compares the logbook with those two
 * numbers. It takes every matching note in the folder, so it has to run before a new import starts
 * there.
 */
#include "adif/ImportMarker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <atomic>
#include <sqlite3.h>
#include <unistd.h>

#include "logbook/SqliteDb.h"

namespace tvk::adif::ImportMarker {

namespace {

// begin builds names from these and takeCutImports searches by them, so both must keep using the
// same pair.
const QString kPrefix = QStringLiteral("ImportInProgress-");
const QString kSuffix = QStringLiteral(".json");
// A note is a few hundred bytes; anything larger is not ours.
constexpr qint64 kMaxNoteBytes = 64 * 1024;

QString tr(const char *text) { return QCoreApplication::translate("ImportMarker", text); }

// QSOs of the logbook above the row id the import started from; -1 when it cannot be read.
qint64 rowsAfter(const QString &logbook, qint64 lastId)
{
    // A missing file gives -1 and not 0, because 0 would be reported as "nothing was stored".
    if (logbook.isEmpty() || !QFileInfo(logbook).isFile())
        return -1;
    logbook::sql::Connection db;
    if (!db.open(logbook, logbook::sql::Connection::Mode::ReadOnly))
        return -1;
    // Waits up to five seconds for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(db.handle(), 5000);
    // Counts by id, so it relies on imported rows getting ids above lastId.
    logbook::sql::Statement st(db.handle(), QStringLiteral("select count(*) from logbook where id > ?"));
    if (!st.isValid() || !st.bindInt(1, lastId) || st.step() != SQLITE_ROW)
        return -1;
    return st.int64(0);
}

} // namespace

QString begin(const Note &note, const QString &folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    // The process id and the counter keep names apart between running programs and within one, as
    // in ImportInProgress-4711-2.json. ReadingNote::storing needs this, as its old and new notes
    // exist side by side for a moment.
    static std::atomic<int> counter{0};
    const QString path = QDir(folder).filePath(
        QStringLiteral("%1%2-%3%4").arg(kPrefix).arg(::getpid()).arg(++counter).arg(kSuffix));
    QJsonObject o;
    o.insert(QStringLiteral("source"), note.source);
    o.insert(QStringLiteral("logbook"), note.logbook);
    o.insert(QStringLiteral("count"), note.count);
    o.insert(QStringLiteral("lastIdBefore"), note.lastIdBefore);
    if (note.reading)
        o.insert(QStringLiteral("reading"), true);
    // QSaveFile puts the file in place only at commit, so a half-written note never appears under
    // this name.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson(QJsonDocument::Compact)) < 0 || !f.commit()) {
        qWarning("The import note %s could not be written", qPrintable(path));
        return QString();
    }
    return path;
}

void end(const QString &notePath)
{
    if (!notePath.isEmpty())
        QFile::remove(notePath);
}

ReadingNote::ReadingNote(const QString &source, const QString &logbook, const QString &folder)
{
    // m_path then stays empty, which turns storing and the destructor into no-ops.
    if (source.isEmpty() || logbook.isEmpty() || folder.isEmpty())
        return;
    Note n;
    n.source = source;
    n.logbook = logbook;
    n.reading = true;
    m_folder = folder;
    m_path = begin(n, folder);
}

// Runs on a normal return and on an exception alike, so a note stays behind only if the process
// ends without unwinding.
ReadingNote::~ReadingNote() { end(m_path); }

void ReadingNote::storing(const Note &note)
{
    // The same file, replaced whole: never a moment without a note.
    if (m_path.isEmpty())
        return;
    // The new note is written before the old one goes. If that fails, the reading note stays and
    // m_path still names it.
    const QString replaced = begin(note, m_folder);
    if (replaced.isEmpty())
        return;
    QFile::remove(m_path);
    m_path = replaced;
}

QStringList takeCutImports(const QString &folder)
{
    QStringList out;
    if (folder.isEmpty())
        return out;
    const QFileInfoList notes = QDir(folder).entryInfoList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files,
                                                           QDir::Name);
    for (const QFileInfo &info : notes) {
        QFile f(info.absoluteFilePath());
        QJsonObject o;
        if (info.size() <= kMaxNoteBytes && f.open(QIODevice::ReadOnly))
            o = QJsonDocument::fromJson(f.readAll()).object();
        f.close();
        // Removed whatever it holds, so that a note is not reported twice and a damaged one does
        // not come back. An oversized or unreadable note leaves o empty and is skipped below.
        QFile::remove(info.absoluteFilePath());
        const QString source = o.value(QStringLiteral("source")).toString();
        const QString logbook = o.value(QStringLiteral("logbook")).toString();
        const qint64 count = o.value(QStringLiteral("count")).toInteger(-1);
        const qint64 lastId = o.value(QStringLiteral("lastIdBefore")).toInteger(-1);
        // Must come before the number checks: a ReadingNote sets neither count nor lastIdBefore.
        if (o.value(QStringLiteral("reading")).toBool() && !source.isEmpty() && !logbook.isEmpty()) {
            out << tr("The import of %1 into the logbook %2 was cut while the file was being read, before "
                      "anything was stored; import the file again.")
                       .arg(source, logbook);
            continue;
        }
        // A lastId of 0 is accepted; only negative or absent numbers make the note useless.
        if (source.isEmpty() || logbook.isEmpty() || count < 0 || lastId < 0)
            continue;
        const QString head = tr("The import of %1 into the logbook %2 was cut off when the program ended.")
                                 .arg(source, logbook);
        // With a count of 500 and 120 rows above lastId the message says that 120 of its 500 QSOs
        // were stored.
        const qint64 stored = rowsAfter(logbook, lastId);
        QString what;
        if (stored < 0)
            what = tr("The logbook could not be read to tell what was stored.");
        else if (stored == 0)
            what = tr("Nothing of it was stored; import the file again.");
        else if (stored >= count)
            what = tr("All %1 QSO(s) of it were stored.").arg(count);
        else
            what = tr("%1 of its %2 QSOs were stored.").arg(stored).arg(count);
        out << head + QLatin1Char(' ') + what;
    }
    return out;
}

} // namespace tvk::adif::ImportMarker
