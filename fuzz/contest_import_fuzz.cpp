// Fuzz target for the contest import: ADIF text from another program read by
// the contest reader, then completed and scored by the WPX module as the
// import does (exchange split, sent exchange, points), against a contest log
// of its own. Input: any bytes, as a file to import. Every record comes back
// read (row id 0) or refused with a reason (row id -1); nothing crashes.
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "adif_fuzz_common.h"
#include "contest/modules/dx9/Contest_WPX.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestImport.h"

using namespace tvk::contest;

namespace {

void checkContestImport(bool ok)
{
    if (!ok)
        std::abort();
}

// Made once and never destroyed: the store's own statics may be gone at exit.
Contests &contestImportModule()
{
    static std::shared_ptr<Contests> *module = nullptr;
    if (module)
        return **module;
    adif_fuzz::setUp("contest_import_fuzz");
    auto *dir = new QTemporaryDir;
    const QString path = QDir(dir->path()).filePath(QStringLiteral("import.vexl"));
    C_LogModel::createNewContestLog(path);
    ModuleContext ctx;
    ctx.store = std::make_shared<C_LogModel>(path);
    ctx.settings = Settings({{QStringLiteral("MyContinentX"), QStringLiteral("1")}}, {});
    ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC); };
    module = new std::shared_ptr<Contests>(std::make_shared<Contest_WPX>(ctx));
    return **module;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Contests &module = contestImportModule();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    ContestImportSession session;
    const qsizetype found = session.checkData(input, false, tvk::adif::ImportSink());
    const C_QsoList read = readContestAdifRecords(input);
    checkContestImport(read.size() == found);
    for (C_QsoClass q : read) {
        checkContestImport(q.rowid == 0 || q.rowid == -1);
        if (q.rowid == -1) {
            checkContestImport(!q.note.isEmpty());
            continue;
        }
        module.makePossMultiInfos(q);
        module.makeNumTxInfos(q);
        q.rowid = -1;
        module.makePoints(q);
    }
    return 0;
}
