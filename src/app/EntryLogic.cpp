/*
 * Turns what stands in the logging entry into answers: tune request or call, save or refuse, which
 * states to offer, how a line reads, which records a search keeps. The functions hold no state
 * between calls; the statics are constant lists built on first use. buildQsoRecord checks nothing
 * itself, so saveRefusal has to come first. A negative entity number marks an invalid operation:
 * buildQsoRecord writes it and the "##" search in qsoMatches finds it. Likewise a bearing of -1
 * runs from bearingFromOwnLocator into the information lines, where it suppresses the distance as
 * well.
 */
#include "app/EntryLogic.h"

#include "logbook/QsoChecks.h"

#include "common/MyCommonFucs.h"
#include "logbook/DateTVK.h"

#include <QLocale>

namespace tvk::app {

// Stops at the first character that is no digit: "14025abc" gives 14025, "14.025" gives 14, and an
// empty text gives 0.
qint64 leadingIntValue(const QString &text)
{
    qint64 value = 0;
    for (QChar c : text) {
        // isDigit() also accepts digits of other scripts; the limit of 127 keeps to ASCII, so that
        // subtracting '0' yields 0 to 9.
        if (!c.isDigit() || c.unicode() > 127)
            break;
        value = value * 10 + (c.unicode() - u'0');
        if (value > 1'000'000'000'000LL)  // far beyond any frequency; stop before overflow
            break;
    }
    return value;
}

// Compares whole kHz only, so "1800.5" is not a frequency here although tuneRequestFrequency
// accepts it.
bool callFieldHoldsFrequency(const QString &text)
{
    return leadingIntValue(text) >= 1801;
}

std::optional<double> tuneRequestFrequency(const QString &text)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    // The number at the start of the text, as strtod would read it.
    int end = 0;
    bool dot = false;
    // A second dot ends the number: "14.025.3" reads as 14.025 and fails the limit below.
    while (end < t.size() && (t[end].isDigit() || (t[end] == u'.' && !dot))) {
        if (t[end] == u'.')
            dot = true;
        ++end;
    }
    bool ok = false;
    const double kHz = t.left(end).toDouble(&ok);
    // A text that starts with a letter leaves nothing to convert, so ok is false and an ordinary
    // call ends here.
    if (!ok || kHz <= 1800.0)
        return std::nullopt;
    if (text.size() >= 3 && text[1] == u'E')
        return std::nullopt;
    return kHz;
}

std::optional<QString> saveRefusal(const EntryValues &v)
{
    return logbook::qsoSaveRefusal(v.logDate, v.callsign, v.qrgKHz, v.mode);
}

// Any other index never asks. An empty letter counts as different from "W" and "-", so it does
// ask.
bool needsRealTimeQslQuestion(int realTimeIndex, const QString &qsl, const QString &lotw, const QString &eqsl)
{
    if (realTimeIndex != 0 && realTimeIndex != 1)
        return false;
    for (const QString &l : {qsl, lotw, eqsl})
        if (l != QLatin1String("W") && l != QLatin1String("-"))
            return true;
    return false;
}

// The untranslated text is compared too, so the English placeholder counts as "none" under any
// interface language.
bool isNoCountyText(const QString &county)
{
    return county == QLatin1String("??") || county == QObject::tr("Select County") ||
           county == QLatin1String("Select County");
}

// Takes dxcc, cnt and adif from the entity, but cq and itu from the entry, where they may differ.
// A missing date gives an invalid QDateTime, not a failure.
logbook::QsoClass buildQsoRecord(const EntryValues &v, const reference::CountryClass &entity, bool opIsValid)
{
    logbook::QsoClass q;
    q.qsl = v.qsl;
    q.lotwqsl = v.lotwqsl;
    q.eqsl = v.eqsl;
    const QDateTime date = v.logDate.value_or(QDateTime());
    q.dateTime = date;
    q.dateString = logbook::myUsedDateString(date);
    // The named locale keeps the text independent of the system's settings; 14:30 becomes "1430".
    q.timeString = QLocale(QStringLiteral("de_DE")).toString(date, QStringLiteral("HHmm"));
    q.callsign = v.callsign;
    q.band = v.band;
    q.qrg = v.qrgKHz;
    q.qrgString = v.qrgString;
    q.mode = v.mode;
    q.rstrx = v.rstrx;
    q.rsttx = v.rsttx;
    q.dxcc = entity.dxcc;
    q.cnt = entity.cnt;
    q.cq = v.cq;
    q.itu = v.itu;
    q.note = v.note;
    q.locator = v.locator;
    q.manager = v.manager;
    q.iota = v.iota;
    q.power = v.power;
    q.name = v.name;
    q.qth = v.qth;
    q.state = v.state;
    q.sqlDateTime = logbook::sqlDateTime(date);
    q.adif = entity.adif;
    // For an invalid operation 281 is stored as -281; code that looks up the entity must drop the
    // sign first.
    q.opIsValid = true;
    if (!opIsValid) {
        // -999 already says "invalid"; negating it would look like an entity.
        if (q.adif > 0)
            q.adif = -q.adif;
        q.opIsValid = false;
    }
    q.prefix = common::MyCommonFucs::getPrefix(v.callsign);
    // Placeholder texts of the county menu must not reach the log as county names.
    q.county = isNoCountyText(v.county) ? QString() : v.county;
    // Keeps the name up to the first comma. Without a satellite, band and mode of the satellite
    // are not copied even when the entry holds them.
    if (!v.satName.isEmpty()) {
        q.satName = v.satName.section(u',', 0, 0);
        q.satRxBand = v.satRxBand;
        q.satMode = v.satMode;
    }
    q.user_1 = v.user[0];
    q.user_2 = v.user[1];
    q.user_3 = v.user[2];
    q.user_4 = v.user[3];
    q.colorCode = v.colorCode;
    return q;
}

// The comparison is exact and case-sensitive, so an empty or unlisted mode gets "599".
QString rstForMode(const QString &mode)
{
    static const QStringList phone = {QStringLiteral("SSB"), QStringLiteral("LSB"), QStringLiteral("USB"),
                                      QStringLiteral("FM"), QStringLiteral("AM")};
    return phone.contains(mode) ? QStringLiteral("59") : QStringLiteral("599");
}

double clearOnQsyThreshold(const QString &mode)
{
    if (mode == QLatin1String("CW") || mode == QLatin1String("PCW"))
        return 0.2;
    if (mode == QLatin1String("SSB") || mode == QLatin1String("LSB") || mode == QLatin1String("USB"))
        return 1.5;
    // The prefix covers "PSK31", "PSK63" and the like; modes named in no branch, such as FM, get
    // 1.0.
    if (mode == QLatin1String("RTTY") || mode.startsWith(QLatin1String("PSK")))
        return 0.4;
    return 1.0;
}

bool qsyClearsEntry(const QString &mode, double lastQrgForCallInput, double newQrg)
{
    if (lastQrgForCallInput <= 0)
        return false;
    // Round to a hundredth of a Hz so 14025.2 - 14025.0 is not 0.2000001.
    const double moved = std::round(std::abs(newQrg - lastQrgForCallInput) * 1e5) / 1e5;
    return moved > clearOnQsyThreshold(mode);
}

// Reads the summary as 14 groups, 4 characters apart, and merges the same column p of each group
// into one output character. Too short a text gives an empty answer.
QString makeModeInfoText(const QString &summary)
{
    if (summary.size() < 54)
        return QString();
    QString out;
    for (int p = 0; p < 3; ++p) {
        bool x = false, pp = false, l = false, w = false;
        // The size check is needed: for p = 2 the last index is 54, one past the end of a
        // 54-character summary.
        for (int i = p; i <= p + 52 && i < summary.size(); i += 4) {
            const QChar c = summary[i];
            x |= c == u'X';
            pp |= c == u'P';
            l |= c == u'L';
            w |= c == u'W';
        }
        // X wins, and P in one group with L in another also counts as X. After that P goes before
        // L, L before W, and "." means none was found.
        out += (x || (pp && l)) ? u'X' : pp ? u'P' : l ? u'L' : w ? u'W' : u'.';
    }
    return out;
}

const QStringList &spanishProvinceCodes()
{
    static const QStringList codes = QStringLiteral(
        "A AB AL AV B BA BI BU C CA CC CO CR CS CU GI GR GU H HU J L LE LO LU M MA MU NA O OU P PO S SA SE SG SO SS T "
        "TE TO V VA VI Z ZA").split(u' ');
    return codes;
}

// The codes listed under StateList::Sardinia in fixedStateList are not in this list, as that
// entity has its own menu.
const QStringList &italianProvinceCodes()
{
    static const QStringList codes = QStringLiteral(
        "AG AL AN AO AP AQ AR AT AV BA BG BI BL BN BO BR BS BT BZ CB CE CH CL CN CO CR CS CT CZ EN FC FE FG FI FM FR "
        "GE GO GR IM IS KR LC LE LI LO LT LU MB MC ME MI MN MO MS MT NA NO PA PC PD PE PG PI PN PO PR PT PU PV PZ RA "
        "RC RE RG RI RM RN RO SA SI SO SP SR SV TA TE TN TO TP TR TS TV UD VA VB VC VE VI VR VT VV").split(u' ');
    return codes;
}

// UsStates and JccStates also end in the default, so an empty answer does not mean the entity has
// no states.
QStringList fixedStateList(StateList list)
{
    switch (list) {
    case StateList::Canary: return {QStringLiteral("GC"), QStringLiteral("TF")};
    case StateList::CeutaMelilla: return {QStringLiteral("CE"), QStringLiteral("ML")};
    case StateList::Spain: return spanishProvinceCodes();
    case StateList::Sardinia:
        return QStringLiteral("CA CI NU OG OR OT SS VS").split(u' ');
    case StateList::Italy: return italianProvinceCodes();
    default: return {};
    }
}

// Expects the positive entity number; the negated number of an invalid operation matches no case
// and gets no row.
StateChoices stateChoicesForEntity(qint64 adif)
{
    StateChoices s;
    s.hasRow = true;
    // For entities where the operator must choose: stateText stays empty and the placeholder
    // changes to "Select".
    auto select = [&](StateList l, const char *prefix) {
        s.list = l;
        s.placeholder = QStringLiteral("Select");
        s.provincePrefix = QLatin1String(prefix);
    };
    switch (adif) {
    case 6: s.stateText = QStringLiteral("AK"); s.provincePrefix = QStringLiteral("KL7"); s.countyMenu = true; break;
    case 110: s.stateText = QStringLiteral("HI"); s.provincePrefix = QStringLiteral("KH6"); s.countyMenu = true; break;
    case 291: select(StateList::UsStates, "K"); break;
    case 21: s.stateText = QStringLiteral("IB"); s.provincePrefix = QStringLiteral("EA6"); break;
    case 29: select(StateList::Canary, "EA8"); break;
    case 32: select(StateList::CeutaMelilla, "EA9"); break;
    case 281: select(StateList::Spain, "EA"); break;
    case 225: select(StateList::Sardinia, "IS"); break;
    case 248: select(StateList::Italy, "I"); break;
    case 339: select(StateList::JccStates, "JA"); break;
    // Both a preset state and a list: "10" is filled in, yet the menu is still offered. The
    // province prefix stays empty.
    case 177:
    case 192:
        s.stateText = QStringLiteral("10");
        s.list = StateList::JccStates;
        s.placeholder = QStringLiteral("Select");
        s.jccTen = true;
        break;
    // Resets the whole object, which takes back the hasRow set at the top.
    default: s = StateChoices{}; break;
    }
    return s;
}

bool isUsCountyEntity(qint64 adif) { return adif == 6 || adif == 110 || adif == 291; }
bool isJaCountyEntity(qint64 adif) { return adif == 339 || adif == 177 || adif == 192; }

// Unknown indexes fall back to km. 100 km reads "  54 nm" or "  62 mi.".
QString distanceText(double km, int unitsIndex)
{
    switch (unitsIndex) {
    case 1: return QString::asprintf("  %0.0f nm", km / 1.852);
    case 2: return QString::asprintf("  %0.0f mi.", km / 1.609);
    default: return QString::asprintf("  %0.0f km", km);
    }
}

// A locator of fewer than 2 characters also gives -1, so callers must test for a negative value
// before using the angle.
qint64 bearingFromOwnLocator(const QString &myLocator, const QString &locator)
{
    if (myLocator.isEmpty() || !common::MyCommonFucs::locatorIsValid8(myLocator) || locator.size() < 2)
        return -1;
    return common::MyCommonFucs::getBearingFrom8WithLoc1(myLocator, locator);
}

namespace {
// Leaves out the distance too, since km means nothing without an own place.
QString distanceAndBearing(double km, qint64 bearing, int unitsIndex)
{
    if (bearing < 0)
        return {};
    return distanceText(km, unitsIndex) + QStringLiteral("  %1\u00BA").arg(bearing);
}
} // namespace

QString entityInfoLine(const reference::CountryClass &c, const QString &sunrise, const QString &sunset, double km,
                       qint64 bearing, int unitsIndex)
{
    return QStringLiteral("CQ: ") + QString::asprintf("%lli  ITU: %lli  ", static_cast<long long>(c.cq),
                                                      static_cast<long long>(c.itu)) +
           QStringLiteral("Sunrise: %1").arg(sunrise) + QStringLiteral("  Sunset: %1").arg(sunset) +
           distanceAndBearing(km, bearing, unitsIndex);
}

QString stationGeoLine(const QString &sunrise, const QString &sunset, double km, qint64 bearing, int unitsIndex)
{
    return QStringLiteral("  Sunrise: %1").arg(sunrise) + QStringLiteral("  Sunset: %1").arg(sunset) +
           distanceAndBearing(km, bearing, unitsIndex);
}

QString qsoCountText(qint64 n)
{
    if (n == 1)
        return QStringLiteral("1 QSO");
    if (n > 1)
        return QStringLiteral("%1 QSOs").arg(n);
    return QObject::tr("No QSOs");
}

QString countLine(int selected, int rows)
{
    if (selected > 0)
        return QObject::tr("%1 / %2 selected QSOs").arg(selected).arg(rows);
    return QObject::tr("%1 QSOs are shown").arg(rows);
}

// For 0 to 360 the result lies in 1 to 360: 270 gives 90, 181 gives 1, and 180 gives 360, not 0.
int longPathBearing(int needlePosition)
{
    return needlePosition <= 180 ? needlePosition + 180 : needlePosition - 180;
}

// An unknown index counts as civil here, while twiLightName returns an empty text for it.
double twiLightHeightForIndex(qint64 index)
{
    return index == 1 ? -12.0 : index == 2 ? -18.0 : -6.0;
}

QString twiLightName(qint64 index)
{
    switch (index) {
    case 0: return QObject::tr("(Civil)");
    case 1: return QObject::tr("(Nautical)");
    case 2: return QObject::tr("(Astronomical)");
    default: return QString();
    }
}

// The limits are 7, 14, 28 and 84 days; an unknown index gets 14 days, not "no limit".
double dxSpotTimeLimitForIndex(qint64 index)
{
    switch (index) {
    case 0: return -604800.0;
    case 1: return -1209600.0;
    case 2: return -2419200.0;
    case 3: return -7257600.0;
    case 4: return 0.0;
    default: return -1209600.0;
    }
}

const QStringList &propagationModes()
{
    static const QStringList modes = QStringLiteral(
        "AS AUE AUR BS ECH EME ES F2 FAI GWAVE INTERNET ION IRL LOS MS RPT RS SAT TEP TR").split(u' ');
    return modes;
}

SpotFill fillFromSpot(const common::OneDxSpotClass &spot, bool transferNote)
{
    SpotFill f;
    QString call = spot.dxCall;
    // The emptiness test guards front() and back(), because a call made only of these marks is
    // stripped to nothing.
    while (!call.isEmpty() && QStringLiteral(".,;").contains(call.front()))
        call.remove(0, 1);
    while (!call.isEmpty() && QStringLiteral(".,;").contains(call.back()))
        call.chop(1);
    f.callsign = call;
    // Frequency and band go together, so a spot without a frequency does not change the band
    // alone.
    if (spot.qrg > 0) {
        f.qrg = spot.qrg;
        f.band = spot.band;
    }
    // An xMode below 1 leaves the mode empty. 3 becomes "SSB" whatever the mode text says, and
    // "Data" becomes "RTTY".
    if (spot.xMode >= 1) {
        if (spot.xMode == 3)
            f.mode = QStringLiteral("SSB");
        else
            f.mode = spot.mode == QLatin1String("Data") ? QStringLiteral("RTTY") : spot.mode;
    }
    // A spotIota shorter than 5 characters is passed over for the spot's other iota.
    f.iota = spot.spotIota.size() >= 5 ? spot.spotIota : spot.iota;
    f.manager = spot.spotManager;
    if (transferNote && !spot.note.isEmpty())
        f.note = spot.note;
    f.opIsValid = spot.opIsValid;
    f.adif = spot.adif;
    return f;
}

// Rows count from 0: of 10 rows, row 0 is number 10 in descending order and number 1 otherwise.
qint64 runningNumber(int row, int rows, bool sortedByDateDescending)
{
    return sortedByDateDescending ? rows - row : row + 1;
}

// Has to name each field that qsoMatches tests; one missing here would filter while the search
// reports itself inactive.
bool QsoFilter::active() const
{
    return invalidOnly || !year.isEmpty() || month > 0 || !callsign.isEmpty() || !band.isEmpty() || !mode.isEmpty() ||
           !continent.isEmpty() || !dxcc.isEmpty() || !note.isEmpty() || !manager.isEmpty() || !locator.isEmpty() ||
           colorCode >= 0;
}

// All set fields must match. Year, call, note, manager and locator match as part of the text in
// any case; band, mode, continent and dxcc must be equal.
bool qsoMatches(const logbook::QsoClass &q, const QsoFilter &f)
{
    const auto has = [](const QString &hay, const QString &needle) {
        return hay.contains(needle, Qt::CaseInsensitive);
    };
    if (f.invalidOnly && q.opIsValid)
        return false;
    if (!f.year.isEmpty() && !has(q.sqlDateTime, f.year))
        return false;
    // The month sits between two hyphens of the date part: never a time of day.
    if (f.month > 0 && !q.sqlDateTime.contains(QStringLiteral("-%1-").arg(f.month, 2, 10, QLatin1Char('0'))))
        return false;
    if (!f.callsign.isEmpty() && !has(q.callsign, f.callsign))
        return false;
    if (!f.band.isEmpty()) {
        // Not a band title: it keeps records whose satellite name has at least 2 characters, on
        // any band.
        if (f.band == QLatin1String("Satellite")) {
            if (q.satName.size() <= 1)
                return false;
        } else if (q.band != f.band) {
            return false;
        }
    }
    if (!f.mode.isEmpty() && q.mode != f.mode)
        return false;
    if (!f.continent.isEmpty() && q.cnt != f.continent)
        return false;
    if (!f.dxcc.isEmpty()) {
        // Keeps records with a negative entity number, -999 included.
        if (f.dxcc == QLatin1String("##")) {
            if (q.adif >= 0)
                return false;
        } else if (q.dxcc != f.dxcc) {
            return false;
        }
    }
    if (!f.note.isEmpty() && !has(q.note, f.note))
        return false;
    if (!f.manager.isEmpty() && !has(q.manager, f.manager))
        return false;
    // The locator field searches the IOTA reference as well; one hit in either is enough.
    if (!f.locator.isEmpty() && !has(q.locator, f.locator) && !has(q.iota, f.locator))
        return false;
    // 0 is a colour code that can be searched for, hence the test against negative values.
    if (f.colorCode >= 0 && q.colorCode != f.colorCode)
        return false;
    return true;
}

// Copies the matches in their original order; with no field set, the whole list comes back.
logbook::QsoList applyFilter(const logbook::QsoList &qsos, const QsoFilter &f)
{
    logbook::QsoList out;
    for (const auto &q : qsos)
        if (qsoMatches(q, f))
            out.append(q);
    return out;
}

} // namespace tvk::app
