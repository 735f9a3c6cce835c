#pragma once
// Tokenizer of ADIF text (ADI). It walks the text once, field by field: a tag
// is recognised only where one can start (between fields, never inside a
// value whose length was declared), so a comment holding "<call:4>" stays a
// comment. Lengths count UTF-8 bytes as ADIF 3.1.5 says; files written by
// programs that counted characters are still read where the character count
// ends on a field boundary and the byte count does not.
//
// A record whose field lengths make no sense (past the end of the file,
// swallowing the next fields) is refused on its own with a message; the
// scanner resumes at the next record end, so nothing else is lost.
#include <QByteArray>
#include <QString>

#include <string_view>
#include <vector>

namespace tvk::adif {

// Ids of the fields this program reads; names are matched without regard to case.
enum FieldId : int {
    F_CALL, F_PFX, F_QSO_DATE, F_QSO_DATE_OFF, F_TIME_ON, F_TIME_OFF, F_BAND, F_FREQ, F_FREQ_RX,
    F_MODE, F_SUBMODE, F_RST_SENT, F_RST_RCVD, F_GRIDSQUARE, F_GRIDSQUARE_EXT, F_STATE, F_DARC_DOK,
    F_QSL_VIA, F_IOTA, F_NAME, F_QTH, F_CNTY, F_APP_POWER, F_TX_PWR, F_COMMENT, F_NOTES, F_SAT_NAME,
    F_SAT_MODE, F_BAND_RX, F_SRX_STRING, F_STX_STRING, F_QSLSDATE, F_QSLRDATE, F_DXCC, F_CQZ, F_ITUZ,
    F_CONT, F_APP_QSL, F_QSL_RCVD, F_QSL_SENT, F_LOTW_QSL_RCVD, F_LOTW_QSL_SENT, F_LOTWRDATE,
    F_LOTWSDATE, F_EQSL_QSL_RCVD, F_EQSL_QSL_SENT, F_EQSLRDATE, F_EQSLSDATE, F_CLUBLOG_STATUS,
    F_APP_COLORCODE, F_CREDIT_GRANTED, F_OPERATOR,
    // The other user-field targets and fields of the service forms.
    F_MY_GRIDSQUARE, F_MY_GRIDSQUARE_EXT, F_SOTA_REF, F_MY_SOTA_REF, F_MY_STATE, F_CONTEST_ID,
    F_STATION_CALLSIGN, F_MY_SIG, F_MY_SIG_INFO, F_SIG, F_SIG_INFO, F_TEN_TEN, F_FISTS, F_PROP_MODE,
    F_SKCC, F_VUCC_GRIDS, F_WWFF_REF, F_MY_WWFF_REF, F_POTA_REF, F_MY_POTA_REF, F_EMAIL, F_QSLMSG,
    F_APP_USER_1, F_APP_USER_2, F_APP_USER_3, F_APP_USER_4,
    F_COUNT
};

// The id of a lower- or mixed-case field name, -1 for a name this program does not read.
int fieldIdForName(std::string_view name);

struct ScannedField {
    std::string_view name;   // as written in the file
    std::string_view value;  // UTF-8
    int id = -1;
};

struct ScannedRecord {
    qsizetype begin = 0;  // byte span of the record's text, without its "<eor>"
    qsizetype end = 0;
    QString error;        // non-empty: the record was refused while scanning
    // Where the scan kept this record's fields (piece -1: not kept).
    int piece = -1;
    quint32 firstField = 0;
    quint32 fieldCount = 0;
};

// A field found by the scan: its value's place in the text and its id.
struct FieldRef {
    qsizetype valueOffset;
    quint32 valueLength;
    int id;
};

struct AdifScan {
    QByteArray text;  // the UTF-8 text the records point into
    std::vector<ScannedRecord> records;
    std::vector<std::vector<FieldRef>> pieces;  // the fields, per piece of the text
    std::vector<ScannedField> header;  // fields before "<eoh>"
    bool hasHeader = false;
    int characterCountedFields = 0;  // values whose length counts characters, not bytes
    QString encoding;                // how the bytes were decoded
    // Decoded from a one-byte encoding: its lengths counted bytes of that
    // encoding, one a character, not bytes of the UTF-8 text.
    bool lengthsInCharacters = false;

    // The raw text of a record (for messages).
    QString recordText(const ScannedRecord &r) const;
    // The fields of a span of the text, in order (record ends and other bare tags skipped).
    std::vector<ScannedField> fieldsOf(qsizetype begin, qsizetype end) const;
    std::vector<ScannedField> fieldsOf(const ScannedRecord &r) const { return fieldsOf(r.begin, r.end); }
    // As fieldsOf, for picking single fields out of a service's answer: a
    // field whose length runs into the tags after it gives that many
    // characters, one running past the end gives nothing, and the scan goes
    // on inside it, so no later field of the span is lost.
    std::vector<ScannedField> fieldsPickedFrom(qsizetype begin, qsizetype end) const;
};

// Bytes of a file: a UTF-8 BOM is dropped; text that is not valid UTF-8 is
// taken as Windows-1252/Latin-1 and converted (that never fails).
QByteArray decodeAdifBytes(const QByteArray &raw, QString *encodingUsed = nullptr);

// Scans a whole ADI text (any encoding; decoded first).
AdifScan scanAdif(const QByteArray &raw);
// Scans UTF-8 text; with detectHeader, fields before a first "<eoh>" are the header.
AdifScan scanAdifRecords(const QByteArray &utf8, bool detectHeader, bool lengthsInCharacters = false);

// Fast access to the fields of one scanned record by id (first occurrence wins).
class RecordFields {
public:
    RecordFields(const AdifScan &scan, const ScannedRecord &record);
    RecordFields(const AdifScan &scan, qsizetype begin, qsizetype end);
    std::string_view raw(int id) const { return m_val[id]; }
    bool has(int id) const { return m_has[id]; }
    QString text(int id) const;
    // Any field by name (case-insensitive), for names without an id.
    std::string_view rawByName(std::string_view lowerName) const;

private:
    void fill();
    const AdifScan &m_scan;
    qsizetype m_begin, m_end;
    std::string_view m_val[F_COUNT];
    bool m_has[F_COUNT];
};

// Upper/lower-case helpers for ASCII names.
inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
bool equalsIgnoreCase(std::string_view a, std::string_view b);

} // namespace tvk::adif
