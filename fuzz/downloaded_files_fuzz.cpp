// Files that come from the services: the Club Log user archive (zip), the
// eQSL member list, the LoTW activity and eQSL AG lists, and the two
// award-credit files. The first byte picks the
// reader; the rest is its input.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "app/downloads/UserListDownloads.h"
#include "app/downloads/ZipMember.h"
#include "logbook/CreditImport.h"

using namespace tvk;

namespace {

struct NullStore : logbook::CreditStore {
    qint64 updateDxccCredits(logbook::QsoList &records) override { return records.size(); }
    bool updateIotaCredit(logbook::QsoClass &) override { return true; }
};

QTemporaryDir &workDir()
{
    static QTemporaryDir *dir = [] {
        static int argc = 1;
        static char name[] = "downloaded_files_fuzz";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        return new QTemporaryDir;
    }();
    return *dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    QTemporaryDir &dir = workDir();
    const QByteArray body(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 6) {
    case 0: {
        const QString zip = dir.filePath(QStringLiteral("in.zip"));
        QFile f(zip);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(body);
        f.close();
        const QString out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        const auto r = downloads::extractZipMember(zip, QStringLiteral("clublog_users.json"), out, 1 << 20);
        // Nothing but the named member may ever appear.
        const QStringList written = QDir(out).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        if (written.size() > 1 || (written.size() == 1 && written[0] != QLatin1String("clublog_users.json")))
            __builtin_trap();
        if (r.ok)
            QFile::remove(r.writtenPath);
        break;
    }
    case 1:
        (void)downloads::UserListDownloads::parseAllEqslData(body);
        break;
    case 4: {
        downloads::UserListDownloads::ListLines lines;
        const QStringList calls = downloads::UserListDownloads::lotwCallsOfActivity(body, &lines);
        // Every call taken is one good line, and every good line a call.
        if (lines.good != calls.size() || lines.good > lines.lines)
            __builtin_trap();
        break;
    }
    case 5: {
        const auto lines = downloads::UserListDownloads::eqslAgLines(body);
        if (lines.good > lines.lines)
            __builtin_trap();
        break;
    }
    case 2: {
        logbook::DxccCreditImport imp;
        logbook::Report report;
        if (imp.checkFileText(QString::fromUtf8(body), report)) {
            NullStore store;
            imp.import(store, report);
        }
        break;
    }
    default: {
        logbook::IotaCreditImport imp;
        logbook::Report report;
        if (imp.checkFileText(QString::fromUtf8(body), report)) {
            NullStore store;
            imp.import(store, report);
        }
        break;
    }
    }
    return 0;
}
