// Journals of the synced logbook arrive from other computers through a file
// sync service: parse every line of arbitrary bytes and apply what parses to
// an in-memory store. A line whose CRC does not match is tried once more with
// a correct CRC, so that damaged JSON reaches the store too.
#include "logbook/SqliteDb.h"
#include "logbook/SyncJournal.h"
#include "logbook/SyncedStore.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <map>

using namespace tvk::logbook;

namespace {

sql::Connection &fuzzJournalStore()
{
    static sql::Connection db = [] {
        sql::Connection c;
        c.open(QStringLiteral(":memory:"), sql::Connection::Mode::ReadWriteCreate);
        c.exec(MyCoreData::storeSchema(QStringLiteral("fuzz")));
        c.exec(QStringLiteral("update sync_clock set replaying = 1"));
        return c;
    }();
    return db;
}

void applyFuzzLine(QByteArrayView text)
{
    static QTemporaryDir media;
    JournalLine line;
    if (parseJournalLine(text, &line) != JournalLineStatus::Ok)
        return;
    std::map<qint64, QString> entities;
    applyJournalLine(fuzzJournalStore(), line, media.path(), entities);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &raw : bytes.split('\n')) {
        applyFuzzLine(raw);
        const qsizetype tab = raw.lastIndexOf('\t');
        const QByteArray json = tab < 0 ? raw : raw.left(tab);
        applyFuzzLine(json + '\t' + QByteArray::number(journalCrc32(json), 16).rightJustified(8, '0'));
    }
    return 0;
}
