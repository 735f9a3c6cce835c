#pragma once
// The EDI log of one band (REG1TEST version 1) as the locator-contest
// modules write it: the header block, which ends with "[Remarks]" and holds
// the operator's placeholders ("<PAdr1>" ...) for the export window to fill,
// and the QSO block, which ends with the file's end line.
//
// Pure except for the counts of squares and countries, which come from the
// stored log through EdiCounts (StoreEdiCounts in the program, a stand-in in
// tests). Every line ends CR LF; dates and times are UTC.
#include <QString>

#include <memory>

#include "contest/modules/edi/EdiProfile.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::contest {
class C_LogModel;
}

namespace tvk::contest::edi {

// Counts over the stored rows of one band (dupes included).
class EdiCounts {
public:
    virtual ~EdiCounts() = default;
    virtual qint64 squares(const EdiProfile &profile, const QString &band) const = 0;
    virtual qint64 countries(const EdiProfile &profile, const QString &band) const = 0;
};

// The counts by bound SELECT DISTINCT queries on the contest log; 0 when the
// store cannot be read.
class StoreEdiCounts : public EdiCounts {
public:
    explicit StoreEdiCounts(std::shared_ptr<C_LogModel> store);
    qint64 squares(const EdiProfile &profile, const QString &band) const override;
    qint64 countries(const EdiProfile &profile, const QString &band) const override;

private:
    std::shared_ptr<C_LogModel> m_store;
};

// What the module knows of its own station (its settings).
struct EdiStation {
    QString myCallsign;    // "MyCallsign" row
    QString myLocator;     // "MyLocator" row
    QString sentExchange;  // "ExchangeToSend" row
    QString contestName;   // "ContestName" row (the display name)
};

class EdiWriter {
public:
    EdiWriter(EdiProfile profile, EdiStation station, const EdiCounts &counts);

    // The 38 header lines, the last one "[Remarks]".
    QString header(const C_QsoList &qsos, const QString &band) const;
    // "[QSORecords;n]", one record per QSO of the band, the end line.
    QString qsoRecords(const C_QsoList &qsos, const QString &band) const;

    const EdiProfile &profile() const { return m_profile; }

private:
    EdiProfile m_profile;
    EdiStation m_station;
    const EdiCounts &m_counts;
};

// REG1TEST mode codes: SSB/USB/LSB 1, CW 2, AM 5, FM 6, RTTY 7, others 0.
QString ediModeCode(const QString &mode);
// A typed text on one line: CR LF, CR and LF each become a blank.
QString withoutLineBreaks(const QString &text);
// A text as one field: ";" would end the field and becomes ","; a line break
// would end the record and becomes a blank.
QString ediField(const QString &text);
// A QSO number: the leading integer of the text, at least three digits.
QString ediNumber(const QString &text);
// The QSOs of a band in time order (equal times keep their list order).
C_QsoList ediBandList(const C_QsoList &qsos, const QString &band);
// The received locator of a QSO by the profile's field.
QString ediLocatorOf(const EdiProfile &profile, const C_QsoClass &qso);

} // namespace tvk::contest::edi
