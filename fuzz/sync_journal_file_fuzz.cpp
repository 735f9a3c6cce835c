// Another computer's journal of the synced logbook, as a file-sync service
// delivers it: arbitrary bytes are read by the journal's reader (pieces,
// sequence numbers, clocks, purges, half-copied ends) into a store of its
// own. Each input is read from its start; a purge is followed for an even
// sequence number and turned down for an odd one (answered once asked, so a
// later input meets the answer).
#include "logbook/SqliteDb.h"
#include "logbook/SyncJournal.h"
#include "logbook/SyncedStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace tvk::logbook;

namespace {

struct JournalFileFuzzPlace {
    QTemporaryDir dir;
    QString shared;
    std::shared_ptr<MyCoreData> store;
    std::shared_ptr<SyncJournal> journal;
    JournalFileFuzzPlace()
    {
        shared = dir.filePath(QStringLiteral("shared"));
        QDir().mkpath(shared);
        store = std::make_shared<MyCoreData>(dir.filePath(QStringLiteral("SyncedLogbook.sqlite")));
        // A throw-away store: no waiting for the disk.
        store->setWriteConnectionHookForTesting(
            [](sql::Connection &db) { db.exec(QStringLiteral("pragma synchronous = OFF")); });
        journal = std::make_shared<SyncJournal>(store, shared, QStringLiteral("fuzz-here"));
        journal->setOnPurgeRequest([this](const JournalPurgeRequest &r) { journal->answerPurge(r, r.seq % 2 == 0); });
    }
};

// Kept to the end of the process: the store's queues outlive main.
JournalFileFuzzPlace &journalFileFuzzPlace()
{
    static auto *place = new JournalFileFuzzPlace;
    return *place;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    JournalFileFuzzPlace &p = journalFileFuzzPlace();
    QFile f(QDir(p.shared).filePath(QStringLiteral("journal-fuzz-other.tvkj")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char *>(data), qint64(size));
    f.close();
    p.store->maintain([](sql::Connection &db) { db.exec(QStringLiteral("delete from sync_peer where computer <> 'fuzz-here'")); });
    p.journal->replayNow();
    return 0;
}
