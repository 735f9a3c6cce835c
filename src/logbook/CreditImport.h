#pragma once
// Award credits brought into the logbook: the DXCC credit file LoTW delivers
// as ADIF, and the QSO list of the IOTA programme as CSV. The windows only
// show the report lines these produce; the matching and writing is done by
// the logbook store through the CreditStore interface.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "logbook/QsoClass.h"
#include "logbook/WriteTally.h"

namespace tvk::logbook {

// The logbook's credit writes.
class CreditStore {
public:
    virtual ~CreditStore() = default;
    // Writes each record's credit text into its matching QSOs; sets `checked`
    // on the records that matched nothing and answers how many were written.
    virtual qint64 updateDxccCredits(QsoList &records) = 0;
    // Of the last updateDxccCredits: the matched records to be written, those
    // written, and why the others were not.
    virtual WriteTally lastCreditWrites() const { return {}; }
    // Marks the matching QSO as IOTA-credited. The record's note carries the
    // correction made or, on failure, why it failed.
    virtual bool updateIotaCredit(QsoClass &record) = 0;
    // A wait for a logbook another program holds ends when moot answers true
    // (the program quits).
    virtual void giveUpWaitingWhen(std::function<bool()> moot) { (void)moot; }
};

struct ReportLine {
    enum class Kind { Plain, Good, Bad };  // label, blue, red
    Kind kind = Kind::Plain;
    QString text;
    bool operator==(const ReportLine &o) const = default;
};
using Report = QList<ReportLine>;

// Reads a text file whatever its encoding (BOM, UTF-8, else Latin-1).
// Answers false with the system's reason when it cannot be read.
bool readTextFile(const QString &path, QString *text, QString *error);

// The value of an ADIF field in text, found in any letter case; null when absent.
QString adifFieldValue(const QString &text, const QString &field);

class DxccCreditImport {
public:
    // Examines the file; true when Import may be pressed.
    bool checkFileText(const QString &text, Report &report);
    bool checkFile(const QString &path, Report &report);
    // The credit records of the examined file.
    QsoList creditRecords() const;
    // Hands the records to the store and reports the result.
    void import(CreditStore &store, Report &report);
    bool canImport() const { return !m_qsoData.isNull(); }

private:
    QString m_qsoData;
};

class IotaCreditImport {
public:
    bool checkFileText(const QString &text, Report &report);
    bool checkFile(const QString &path, Report &report);
    void import(CreditStore &store, Report &report);
    bool canImport() const { return m_qsoLines.size() >= 2; }
    // A used line: exactly 8 fields, the last "Accepted".
    static bool isConfirmedLine(const QString &line);

private:
    QStringList m_qsoLines;
};

} // namespace tvk::logbook
