#pragma once
// What the imports need of the open logbook. LogModelImportStore answers it
// from the logbook store; tests may give their own.
#include <QHash>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

#include "logbook/QsoClass.h"

namespace tvk::logbook {
class LogModel;
}

namespace tvk::adif {

using logbook::QsoClass;
using logbook::QsoList;

class ImportLogStore {
public:
    virtual ~ImportLogStore() = default;

    // Called once before the dupe checks of a run with every QSO to check.
    virtual void prepareDupeCheck(const QsoList &candidates) { (void)candidates; }
    // Same call, band and mode at the same stored date-time text.
    virtual bool checkIfDupe(const QsoClass &qso) = 0;
    // The stored QSO a duplicate updates: the same call (exactly, any case),
    // the same band, within 60 s; the nearest one.
    virtual std::optional<QsoClass> findStoredQso(const QsoClass &qso) = 0;
    virtual bool updateQsoRecord(const QsoClass &stored, const QsoClass &newQso) = 0;
    // Answers how many QSOs were stored.
    virtual int saveAllQSOsToLog(QsoList &qsos, bool sendToLan) = 0;
    // The same for an import: one transaction, given up (nothing stored) when
    // stop is set on the way.
    virtual int saveImported(QsoList &qsos, bool sendToLan, const std::atomic<bool> *stop)
    {
        (void)stop;
        return saveAllQSOsToLog(qsos, sendToLan);
    }
    // The logbook file and its highest row id (for the note an import leaves
    // while it stores, see ImportMarker); empty and -1 where there is none.
    virtual QString logbookPath() { return QString(); }
    virtual qint64 lastRowId() { return -1; }

    // Confirmation state of the logbook before the import.
    virtual bool dxCfd(qint64 adif) = 0;
    virtual bool bandCfd(qint64 adif, qint64 xBand) = 0;
    virtual bool modeCfd(qint64 adif, qint64 xMode) = 0;
    virtual bool bandModeCfd(qint64 adif, qint64 xBand, qint64 xMode) = 0;
    virtual bool bandModeCfdPaper(qint64 adif, qint64 xBand, qint64 xMode) = 0;

    // Refreshes the stored worked/confirmed information of these entities.
    virtual void refreshDxInfo(const QsoList &entityQsos) = 0;

    // Other files; a file refused as unsafe gives nothing and says why in `refusal`.
    virtual QsoList getAllQsosFromContestFile(const QString &path, QString *refusal) = 0;
    virtual QsoList getAllQsosFromTavrikFile(const QString &path, QString *refusal) = 0;
};

// The store over a LogModel (the window's own).
class LogModelImportStore : public ImportLogStore {
public:
    explicit LogModelImportStore(logbook::LogModel &log);
    ~LogModelImportStore() override;

    void prepareDupeCheck(const QsoList &candidates) override;
    bool checkIfDupe(const QsoClass &qso) override;
    std::optional<QsoClass> findStoredQso(const QsoClass &qso) override;
    bool updateQsoRecord(const QsoClass &stored, const QsoClass &newQso) override;
    int saveAllQSOsToLog(QsoList &qsos, bool sendToLan) override;
    int saveImported(QsoList &qsos, bool sendToLan, const std::atomic<bool> *stop) override;
    QString logbookPath() override;
    qint64 lastRowId() override;
    bool dxCfd(qint64 adif) override;
    bool bandCfd(qint64 adif, qint64 xBand) override;
    bool modeCfd(qint64 adif, qint64 xMode) override;
    bool bandModeCfd(qint64 adif, qint64 xBand, qint64 xMode) override;
    bool bandModeCfdPaper(qint64 adif, qint64 xBand, qint64 xMode) override;
    void refreshDxInfo(const QsoList &entityQsos) override;
    QsoList getAllQsosFromContestFile(const QString &path, QString *refusal) override;
    QsoList getAllQsosFromTavrikFile(const QString &path, QString *refusal) override;

private:
    logbook::LogModel &m_log;
    struct DupeKeys;
    std::unique_ptr<DupeKeys> m_dupes;
};

// Readers of other files of this program (a logbook, a contest log).
namespace ForeignLogFiles {
// A file refused as unsafe (see logbook/ForeignFileCheck) sets `refusal` to why.
QsoList getAllQsosFromTavrikFile(const QString &path, QString *refusal = nullptr);
QsoList getAllQsosFromContestFile(const QString &path, logbook::LogModel &openLog, QString *refusal = nullptr);
bool checkIfContestLogFile(const QString &path, QString *refusal = nullptr);
} // namespace ForeignLogFiles

} // namespace tvk::adif
