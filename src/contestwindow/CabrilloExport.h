#pragma once
// The Cabrillo entry file as the Cabrillo window writes it: the header from
// the operator's form, the off-times, the soapbox and the module's QSO lines.
// Pure, so the file can be checked without the window. Times are UTC.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "contest/engine/RuleParts.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::contest {

class Contests;

// One header value as it may go into the file: a line break becomes a blank
// (it would start a line of its own) and trailing blanks go (robots compare
// the token exactly).
QString cabrilloHeaderValue(const QString &value);

// The thirteen lists of the module, indexed by engine::CabHeader. A module
// without a location list offers "Not applicable" alone.
std::array<QStringList, engine::kCabHeaderCount> cabrilloHeaderLists(const Contests &module);

// The operator's stored form fields ("CabrilloForm_Club" ...), in form order.
QStringList cabrilloFormKeys();

// ---- off-times

struct CabrilloOffTime {
    QDateTime start;
    QDateTime end;
};
struct CabrilloOffTimeFigures {
    QStringList durations;   // "h:mm" per row, "Error" for a reversed one
    qint64 totalMinutes = 0; // reversed rows add nothing
    QString totalText;       // "h:mm"
};
// Both the first and the last minute count: 10:00 to 10:29 is 0:30.
CabrilloOffTimeFigures cabrilloOffTimeFigures(const QList<CabrilloOffTime> &offTimes);
// The first row that ends before it starts; such a file would be refused.
std::optional<int> firstReversedOffTime(const QList<CabrilloOffTime> &offTimes);
// Why the file cannot be written yet when the module offers several
// CONTEST: choices and none is chosen ("" when it can).
QString missingContestChoice(int offered, int chosenIndex);
// "h:mm" of a whole number of minutes.
QString cabrilloHoursMinutes(qint64 minutes);
// The span from the first to the last QSO, first minute counted; empty
// without QSOs.
QString cabrilloTotalTime(const C_QsoList &qsos);

// ---- filters

struct CabrilloFilter {
    std::optional<QString> band, station, op;  // nullopt: no filter
    bool isActive() const { return band || station || op; }
};
C_QsoList cabrilloFilteredQsos(const C_QsoList &all, const CabrilloFilter &filter);
// Distinct values for the filter pop-ups: stations case-insensitively,
// bands and operators numeric-aware.
QStringList cabrilloDistinctBands(const C_QsoList &qsos);
QStringList cabrilloDistinctStations(const C_QsoList &qsos);
QStringList cabrilloDistinctOperators(const C_QsoList &qsos);

// ---- score and soapbox

// getClaimedScore where the module has it, else QSO points times multipliers.
qint64 cabrilloClaimedScore(Contests &module);
// The soapbox text in pieces of at most 75 characters; CR is dropped, LF
// starts a new line, empty lines give nothing.
QStringList cabrilloSoapboxPieces(const QString &text);

// ---- the file

struct CabrilloHeader {
    QString cabrilloVersion;
    QString myCall;
    std::optional<QString> contest;  // the selected contest title
    // The selected title of each category list (nullopt: nothing selected),
    // indexed by engine::CabHeader; the Contest entry is not used here.
    std::array<std::optional<QString>, engine::kCabHeaderCount> categories;
    QString claimedScore;
    QString club;
    QString location;
    std::optional<QString> myLocator;
    QList<CabrilloOffTime> offTimes;
    QString createdByVersion;
    QString email;
    QString name;
    std::array<QString, 6> address;
    QString operators;
    QString soapbox;
};
// The whole file, every line ended CR LF; `qsoLines` are the module's lines
// as they come (already CR LF ended).
QString makeCabrilloFile(const CabrilloHeader &header, const QString &qsoLines);

// The header tags that a file written now would leave out because their
// pop-up offers titles and none is chosen ("CATEGORY-OPERATOR", ...), in
// file order. `offered` holds the titles of each pop-up (engine::CabHeader
// order); a choice the operator made ("Do not use" too) is no omission, nor
// is a list of "Not applicable" alone.
QStringList cabrilloLinesLeftOut(const CabrilloHeader &header,
                                 const std::array<QStringList, engine::kCabHeaderCount> &offered);

} // namespace tvk::contest
