#pragma once
// Bringing QSOs from an ADIF or ADX file into the open contest log. Each
// record is read by the adif area's contest readers, completed and scored by
// the module as a typed QSO would be, and all accepted QSOs are stored in one
// bulk insert; then the module re-rates what they touched, either with a
// recount of the whole log or QSO by QSO (the same figures either way).
//
// The import sheet shows the messages and the progress; the run itself may
// go on any thread (it only talks to the module and the store, and reports
// through the sink).
#include <QList>
#include <QString>

#include <memory>
#include <vector>

#include "adif/AdifImport.h"
#include "contest/store/C_QsoClass.h"

namespace pugi {
class xml_document;
class xml_node;
}
namespace tvk::adif {
struct AdifScan;
}

namespace tvk::contest {

class C_LogModel;
class Contests;

struct ContestImportResult {
    qsizetype records = 0;    // held when the run started
    qsizetype rejected = 0;   // refused by the reader
    qsizetype accepted = 0;   // handed to the store
    qsizetype stored = 0;     // actually written
    QStringList failedCalls;  // accepted, but the store refused them
    bool recounted = false;   // whole-log recount instead of QSO by QSO
};

class ContestImportSession {
public:
    // Files larger than this are refused before they are read.
    static constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

    ContestImportSession();
    ~ContestImportSession();
    ContestImportSession(const ContestImportSession &) = delete;
    ContestImportSession &operator=(const ContestImportSession &) = delete;

    // Reads and splits the chosen file: ".adx" as XML, anything else as ADIF
    // text. Answers the number of records now held. ADIF text that cannot
    // be read is tried three times, each failure said. An ADX file that
    // cannot be read or does not parse gives xmlError, keeps what an earlier read held and answers
    // -1: it is no read, so it must not arm another import of the old records.
    qsizetype checkFileWithUrl(const QString &path, const adif::ImportSink &sink, QString *xmlError = nullptr);
    // The same for bytes already in memory (tests, fuzzing, benchmarks).
    qsizetype checkData(const QByteArray &data, bool adx, const adif::ImportSink &sink, QString *xmlError = nullptr);
    qsizetype foundCount() const;
    bool holdsAdx() const { return !m_adxRecords.empty(); }

    // The import of what the last read held. ADIF records without a station
    // get `stationName`; ADX records keep what the reader gave.
    ContestImportResult run(Contests &module, C_LogModel &store, const QString &stationName,
                            const adif::ImportSink &sink) const;

private:
    void clearHeld();

    std::unique_ptr<adif::AdifScan> m_scan;
    std::unique_ptr<pugi::xml_document> m_adx;
    std::vector<pugi::xml_node> m_adxRecords;
};

// Reads one record of either kind as the import would (tests and fuzzing):
// a rejected record keeps row id -1 and its reason in `note`.
C_QsoList readContestAdifRecords(const QByteArray &adifText);

} // namespace tvk::contest
