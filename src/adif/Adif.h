#pragma once
// ADIF 3.1.5 for the logbook and the contest log: ADI text and ADX (XML)
// writers and readers, the single-record forms of the QSL services and the
// parsers of what those services send back.
//
// Class operations build and parse whole texts and keep no state. An Adif
// object turns single records back into QSOs; it owns a band-plan object, a
// call-sign resolver and the user-field targets captured when it was made.
//
// Text written: UTF-8, field lengths in UTF-8 bytes (ADIF 3.1.5). Readers
// also take files whose writers counted characters (see AdifScanner.h).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

#include <pugixml.hpp>


#include "adif/AdifScanner.h"
#include "adif/ContestAdifQso.h"
#include "logbook/QsoClass.h"
#include "logbook/SqliteDb.h"

namespace tvk::common {
class MyFunctions;
}
namespace tvk::logbook {
class LogModel;
}
namespace tvk::reference {
class DXCCModel;
struct CountryClass;
} // namespace tvk::reference

namespace tvk::adif {

using logbook::QsoClass;
using logbook::QsoList;
using ContestQsoList = QList<ContestAdifQso>;
// Extra fields of a special export: (field name, value), in this order.
using AdifTagList = QList<QPair<QString, QString>>;

// What the writers take from the logbook and the settings, read once per document.
struct WriteSettings {
    QStringList mapArray;      // the four user-field targets
    qint64 popRealTime = 0;    // 1: the stored time is the QSO start
    // From the open logbook ("UserFieldAdifIdx_n") and the user defaults ("PopRealTime").
    static WriteSettings current();
};

// Fields longer than a logbook field may hold refuse their record; these
// name the first such field (upper case) or answer an empty text.
QString overlongAdifField(const AdifScan &scan, const ScannedRecord &record);
QString overlongAdxField(pugi::xml_node record);
// The reader's message for a record refused for that field.
QString overlongFieldMessage(const QString &field);

class Adif {
public:
    // User-field targets from the open logbook; "AdifPreferQsoDate" from the settings.
    Adif();
    // Given targets (four names, or fewer for the plain application fields);
    // vuccField is the logbook column ("user_n") of the field sent as vucc_grids.
    Adif(const QStringList &mapArray, const QString &vuccField);
    ~Adif();
    Adif(const Adif &) = delete;
    Adif &operator=(const Adif &) = delete;

    // ----- field mapping -----
    static QString makeAdifHead();
    static QByteArray makeAdifHeadUtf8();
    // The four user-field targets of the open logbook (or of log, which a job may read).
    static QStringList makeMappingInfo();
    static QStringList makeMappingInfo(logbook::LogModel &log);
    // Target name of a stored index for user field n (1 to 4). Indexes outside
    // the list keep the field's own application name, which is valid ADIF.
    static QString targetNameForIndex(qint64 index, int userField);

    const QStringList &mapArray() const { return m_mapArray; }

    // ----- ADI writer -----
    static QString makeAdifFromQsos(const QsoList &qsos);
    static QByteArray makeAdifFromQsosUtf8(const QsoList &qsos, const WriteSettings &settings);
    // The same document a page at a time: the head once, then the records of
    // each page (a whole logbook is written without holding it).
    static QByteArray makeAdifRecordsUtf8(const QsoList &qsos, const WriteSettings &settings);
    static QString makeAdifFromContestQsos(const ContestQsoList &qsos, const QString &contest, const QString &myLocator);
    // Appends "len>value " (length in UTF-8 bytes) to text that already holds "<name:".
    static void appendAdifPart(const QString &value, QString &text);
    // Puts the fields before every "<eor>" of the text.
    static QString addTags(const AdifTagList &tags, const QString &adifText);

    // ----- ADI reader -----
    // Value of the first field named by the tag ("<call:"; case-insensitive),
    // found only where a field can start. A tag without "<" also matches the
    // end of a longer name. Empty when absent or malformed.
    static QString getTag(const QString &tag, const QString &record);
    QsoClass makeQsoFromOneAdifRecord(const QString &record);
    ContestAdifQso makeContestQsoFromOneAdifRecord(const QString &record);
    // The same for a record of a scanned file (the fast path of imports).
    QsoClass makeQsoFromScan(const AdifScan &scan, const ScannedRecord &record);
    // The same into a record just made with QsoClass() (in place in a list).
    void fillQsoFromScan(const AdifScan &scan, const ScannedRecord &record, QsoClass &q);
    ContestAdifQso makeContestQsoFromScan(const AdifScan &scan, const ScannedRecord &record);
    // Every record of a scan, in file order (big files are read on several
    // threads, each with a reader made like this one).
    QsoList makeQsosFromScan(const AdifScan &scan);
    // A reader with the same targets and settings and services of its own.
    std::unique_ptr<Adif> cloneReader() const;

    // ----- ADX -----
    // Appends HEADER to parent.
    static void makeXmlAdifHead(pugi::xml_node parent, bool withoutDeclarations);
    // Appends RECORDS to parent and answers it.
    static pugi::xml_node makeAdxFromQsos(pugi::xml_node parent, const QsoList &qsos, const WriteSettings &settings);
    static pugi::xml_node makeAdxFromContestQsos(pugi::xml_node parent, const ContestQsoList &qsos,
                                                 const QString &contest, const QString &myLocator);
    // Adds one element per tag to every RECORD of records.
    static void addTagsToAdx(const AdifTagList &tags, pugi::xml_node records);
    // Whole documents, UTF-8.
    static QByteArray makeAdxDocument(const QsoList &qsos, const AdifTagList &tags = {});
    static QByteArray makeAdxDocument(const QsoList &qsos, const WriteSettings &settings, const AdifTagList &tags = {});
    static QByteArray makeAdxContestDocument(const ContestQsoList &qsos, const QString &contest,
                                             const QString &myLocator, const AdifTagList &tags = {});
    // makeAdxDocument (without tags) a page at a time: the opening (up to and
    // with the RECORDS tag), the RECORD elements of each page, the closing.
    static QByteArray makeAdxOpening();
    static QByteArray makeAdxRecords(const QsoList &qsos, const WriteSettings &settings);
    static QByteArray makeAdxClosing();
    QsoClass makeQsoFromAdxNode(pugi::xml_node record);
    ContestAdifQso makeContestQsoFromAdxNode(pugi::xml_node record);

    // ----- QSL-service record forms -----
    QString makeOneClublogRecord(const QsoClass *qso);
    QString makeOneClublogRecordFromContest(const ContestAdifQso *qso);
    QString makeOneClublogRecordToDelete(const QsoClass *qso, const QString &myCall);
    static QString makeOneLotwRecord(const QsoClass &qso);
    // The same with the user-field targets already read.
    static QString makeOneLotwRecord(const QsoClass &qso, const QStringList &mapping);
    static QString makeOneLotwRecordFromContest(const ContestAdifQso &qso);
    // targetIndexes: the stored target index of user fields 1 to 4, read
    // with the QSOs (off the main thread: another program may hold the logbook).
    static QString makeADIF4eQSLfromQSO(const QsoClass &qso, const QString &note, const QList<qint64> &targetIndexes);
    static QString makeGlobalQslAdifFile(const QsoList &qsos);

    // ----- QSL-service downloads -----
    static QsoList makeQsosFromLotwFile(const QString &text);
    static QString getLastQslFromLotw(const QString &text);
    static qint64 getNumberOfLotwRecords(const QString &text);
    static QsoList makeQsosFromOqrs(const QString &text);
    static QsoList makeQsosFromEqslFile(const QString &text);

private:
    const reference::CountryClass &entity(qint64 adif);
    void completeEntity(QString &call, const QDateTime &at, qint64 &adif, QString &dxcc, QString &cnt, QString &cq,
                        QString &itu, QString &iota);
    QString dateStringFor(const QDateTime &dt, int ymd);
    double readBandAndQrg(const RecordFields &r, QString &band, double &qrg);

    void prepareTargets();

    QStringList m_mapArray;
    QString m_vuccField;
    int m_userIds[4] = {-1, -1, -1, -1};
    QByteArray m_userNames[4];
    qint64 m_preferQsoDate = 0;
    std::unique_ptr<common::MyFunctions> m_myFucs;
    std::unique_ptr<reference::DXCCModel> m_myDX;
    // Entity records looked up during this object's life (the database does not change under an import).
    QHash<qint64, std::shared_ptr<reference::CountryClass>> m_entities;
    QHash<int, QString> m_dateStrings;
    // Short values repeat from record to record (bands, modes, reports, zones).
    struct ValueCache;
    std::unique_ptr<ValueCache> m_values;
    QString cached(int kind, std::string_view raw, QString (*make)(std::string_view));
};

// ADI records written straight from rows of the logbook table (every column,
// in table order), the same bytes as makeAdifRecordsUtf8 gives for the
// records read from those rows, without making a record per row: a whole
// logbook's export costs little more than reading it. One writer per thread.
class LogbookRowWriter {
public:
    // synced: the synced store's rows (texts as stored, no percent coding).
    LogbookRowWriter(const WriteSettings &settings, bool synced);
    ~LogbookRowWriter();
    LogbookRowWriter(const LogbookRowWriter &) = delete;
    LogbookRowWriter &operator=(const LogbookRowWriter &) = delete;
    void append(QByteArray &out, const logbook::sql::Statement &row);

private:
    struct State;
    std::unique_ptr<State> d;
};

// Shared value rules (also used by the import and by tests).
namespace rules {
QString normaliseContinentAnyCase(const QString &cont);  // "eu" -> "Eu" (ADI, downloads)
QString normaliseContinentExact(const QString &cont);    // only "EU" -> "Eu" (ADX)
QString dropOneLeadingZero(const QString &zone);
// Locale-independent "%f" of kHz / 1000 and "%.1f" of kHz.
QByteArray mhzText(double kHz);
QString qrgText(double kHz);
} // namespace rules

} // namespace tvk::adif
