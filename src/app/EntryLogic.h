#pragma once
// The rules of the logging window's entry, without widgets: what a text in
// the call field means, whether a QSO may be saved, how the record is built,
// which state choices an entity offers, how the information lines read and
// how spots and programs fill the entry. The window applies the answers.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include "common/OneDxSpotClass.h"
#include "logbook/QsoClass.h"
#include "reference/CountryClass.h"

namespace tvk::app {

// ---- call field as frequency

// Integer value of the digits at the start of the text (0 when it starts with
// anything else). While typing, 1801 or more means "a frequency, not a call".
qint64 leadingIntValue(const QString &text);
bool callFieldHoldsFrequency(const QString &text);

// On save: a text whose leading number is above 1800 kHz is a tune request,
// unless its second character is "E" (looked at in texts of 3 or more
// characters). Answers the frequency in kHz ("," read as ".").
std::optional<double> tuneRequestFrequency(const QString &text);

// ---- save checks

// What the save reads from the entry, as texts and numbers.
struct EntryValues {
    std::optional<QDateTime> logDate;
    QString callsign;
    double qrgKHz = 0.0;       // 0 when empty or unreadable
    QString qrgString;
    QString band;
    QString mode;
    QString rsttx, rstrx;
    QString qsl, lotwqsl, eqsl;
    QString cq, itu;
    QString note, locator, manager, iota, power, name, qth, state, county;
    QString satName;           // empty when "No Satellite" is chosen
    QString satRxBand, satMode;
    QString user[4];
    qint64 colorCode = 0;
};

// The refusal text of the first failed check, in the order date, call,
// frequency (below 100 kHz or unreadable), mode; nothing when the entry may
// be saved. A frequency outside the band plan is saved with band "??".
std::optional<QString> saveRefusal(const EntryValues &v);

// In real-time modes (0 and 1) a QSL letter other than "W" or "-" needs the
// operator's confirmation first.
bool needsRealTimeQslQuestion(int realTimeIndex, const QString &qsl, const QString &lotw, const QString &eqsl);

// County texts that mean "none chosen".
bool isNoCountyText(const QString &county);

// The new logbook record. An invalid operation gets the negated entity number.
logbook::QsoClass buildQsoRecord(const EntryValues &v, const reference::CountryClass &entity, bool opIsValid);

// ---- reports, modes, thresholds

// "59" for phone modes, else "599".
QString rstForMode(const QString &mode);
// Clear-on-QSY threshold in kHz for the mode text.
double clearOnQsyThreshold(const QString &mode);
bool qsyClearsEntry(const QString &mode, double lastQrgForCallInput, double newQrg);

// Mode summary of a 14-group summary string: one character per mode class.
QString makeModeInfoText(const QString &summary);

// ---- state choices by entity

enum class StateList { None, UsStates, Canary, CeutaMelilla, Spain, Sardinia, Italy, JccStates };

struct StateChoices {
    bool hasRow = false;          // entities without a row empty the state field
    QString stateText;            // fixed state text ("AK", "HI", "IB", "10")
    StateList list = StateList::None;
    QString placeholder = QStringLiteral("State");
    QString provincePrefix;       // prefix of the province menu; empty: none
    bool countyMenu = false;      // fill the county menu for the state
    bool jccTen = false;          // the prefecture-10 county list
};
StateChoices stateChoicesForEntity(qint64 adif);
QStringList fixedStateList(StateList list);  // Canary, Ceuta/Melilla, Spain, Sardinia, Italy
const QStringList &spanishProvinceCodes();
const QStringList &italianProvinceCodes();

// County menu owners: US entities and Japanese ones.
bool isUsCountyEntity(qint64 adif);
bool isJaCountyEntity(qint64 adif);

// ---- information lines

// Distance text by unit index (0 km, 1 nm, 2 mi.), with the leading blanks.
QString distanceText(double km, int unitsIndex);
// Bearing in whole degrees from the own locator to another, or -1 while the
// own locator is not set (or not a locator): a place of its own is needed
// before a distance or a heading means anything.
qint64 bearingFromOwnLocator(const QString &myLocator, const QString &locator);
// "CQ: %li  ITU: %li  Sunrise: ...  Sunset: ...  <distance>  <bearing>º";
// a bearing of -1 (no own place) leaves distance and bearing out.
QString entityInfoLine(const reference::CountryClass &c, const QString &sunrise, const QString &sunset, double km,
                       qint64 bearing, int unitsIndex);
// "  Sunrise: ...  Sunset: ...  <distance>  <bearing>º", the same way.
QString stationGeoLine(const QString &sunrise, const QString &sunset, double km, qint64 bearing, int unitsIndex);
// "1 QSO", "%li QSOs" or "No QSOs".
QString qsoCountText(qint64 n);
// "%lu / %lu selected QSOs" or "%lu QSOs are shown".
QString countLine(int selected, int rows);

// The long-path bearing the needle's right click turns the rotator to.
int longPathBearing(int needlePosition);

// ---- preferences

double twiLightHeightForIndex(qint64 index);
QString twiLightName(qint64 index);
double dxSpotTimeLimitForIndex(qint64 index);  // seconds, <= 0; 0 = no limit
const QStringList &propagationModes();
constexpr qint64 kAdifIdxTimeOn = 8;
constexpr qint64 kAdifIdxPropMode = 15;

// ---- filling from outside

// What a spot puts into the entry; fields left empty are not touched.
struct SpotFill {
    QString callsign;              // trimmed of ".", "," and ";"
    std::optional<double> qrg;     // above 0
    QString band;
    QString mode;                  // empty: the mode stays
    QString iota;
    QString manager;
    QString note;                  // only with "DxTransferNote"
    bool opIsValid = true;
    qint64 adif = 0;
};
SpotFill fillFromSpot(const common::OneDxSpotClass &spot, bool transferNote);

// ---- log table

// Running number of row r: from the total down with a descending date order,
// else from 1.
qint64 runningNumber(int row, int rows, bool sortedByDateDescending);

// The search fields; empty texts and -1 indexes are inactive.
struct QsoFilter {
    bool invalidOnly = false;
    QString year;       // "2024"
    int month = 0;      // 1..12, 0 = all
    QString callsign;
    QString band;       // band title or "Satellite"
    QString mode;
    QString continent;
    QString dxcc;       // prefix or "##"
    QString note;
    QString manager;
    QString locator;
    int colorCode = -1;  // -1 = all
    bool active() const;
};
bool qsoMatches(const logbook::QsoClass &q, const QsoFilter &f);
logbook::QsoList applyFilter(const logbook::QsoList &qsos, const QsoFilter &f);

} // namespace tvk::app
