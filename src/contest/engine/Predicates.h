#pragma once
// The predicates kit: continents, entity sets, call suffixes, mode groups,
// zones, locators and distances, and the thin adaptors over the country
// resolver and the WPX prefix rules. Pure; nothing here reads the store.
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>

namespace tvk::contest {
class CountryResolver;
}

namespace tvk::contest::engine {

// ---- Continents ----------------------------------------------------------

// "Eu" 1, "NA" 2, "SA" 3, "Af" 4, "As" 5, "Oc" 6, "An" 7, anything else 0;
// exact and case-sensitive, as the modules compare the lookup's texts.
int cont2xCont(const QString &cnt);
// The same after upper-casing ("EU" and "eu" are Europe too).
int cont2xContUpper(const QString &cnt);

// ---- Own entity ---------------------------------------------------------

// The worked station is of the own entity: both entity numbers are known and
// equal (an unresolved call is nobody's own country, and no station is of
// an own entity that is not set).
bool isOwnEntity(qint64 adif, qint64 ownAdif);

// ---- Entity sets ---------------------------------------------------------

enum class EntitySet : quint8 {
    WVe,       // the 20 entities of the USA, its possessions and Canada
    Nordic,    // the 14 Nordic entities
    UsaOnly,   // 291
    UsaAlaskaHawaii,  // 291, 6, 110
};
std::span<const qint64> entitiesOf(EntitySet set);
bool inEntitySet(qint64 adif, EntitySet set);
bool inEntities(qint64 adif, std::initializer_list<qint64> entities);

// ---- Call suffixes --------------------------------------------------------

enum class SuffixSet : quint8 {
    Portable,          // "/P", "/M", "/AM", "/MM" (field days)
    PortableOrMobile,  // "/P", "/M"
    MobileOrPortable3, // "/M", "/MM", "/P"
    Maritime,          // "/MM", "/AM"
    SlashP,            // "/P"
    SlashQrp,          // "/QRP"
};
// An exact, case-sensitive test of the end of the call.
bool endsWithSuffix(const QString &call, SuffixSet set);

// ---- Mode groups ----------------------------------------------------------

enum class ModeGrouping : quint8 {
    Exact,                     // every mode its own group
    CwPhoneData,               // CW / {SSB, FM} / every other mode
    RttyPskPhoneElseExact,     // {RTTY, PSK} / {SSB, FM} / each other mode exact
    RttyPskElseExact,          // RTTY ≡ PSK, every other mode exact
    CwPhoneElseRefused,        // CW / {SSB, FM}; others not in the contest
    PhoneCwRttyElseRefused,    // {SSB, FM} / CW / RTTY; others not in the contest
    PhoneVsCwRttyPskElseRefused, // {SSB, FM} / {CW, RTTY, PSK}; others not in the contest
    PhoneVsNonPhone,           // {SSB, FM} / every other mode
    SsbCwOther,                // SSB / CW / every other mode (FM too)
    SsbCwElseRtty,             // SSB, CW exact; every other mode counts as RTTY
    CwRttyVsPhoneElseNone,     // {CW, RTTY} / {SSB, FM, AM}; others have no group
    CwSsbElseRefused,          // CW / SSB; others (FM too) not in the contest
    Ft4Ft8ElseNone,            // FT4 ≡ FT8; every other mode has no group
};
// The group of a mode; nullopt when the policy refuses it.
std::optional<QString> modeGroup(ModeGrouping policy, const QString &mode);

// ---- Zones ----------------------------------------------------------------

enum class ZoneKind : quint8 { Cq, Itu };
// The zone candidate of a received text: its leading integer as decimal
// text without leading zeros, 1–40 (CQ) or 1–90 (ITU); else none.
std::optional<QString> normalisedZone(const QString &text, ZoneKind kind);

// ---- Locators -------------------------------------------------------------

enum class LocatorForm : quint8 {
    FourOrSix,  // a valid 4- or 6-character locator
    Four,       // exactly 4 characters, valid
    Six,        // exactly 6 characters, valid
    AtLeastFour,// the first 4 characters form a valid square
};
bool locatorHasForm(const QString &locator, LocatorForm form);
// The 4-character square of a valid locator, else "".
QString squareOf(const QString &locator);

// ---- Distances ------------------------------------------------------------

// Great-circle kilometres on a sphere of 111.2 km per degree; equal
// locators give 0; garbage gives 0. The contest point value of a distance
// is this plus 1 (MyCommonFucs::getDistanceInPointsFromLoc0).
qint64 sphericalKm(const QString &loc0, const QString &loc1);
// The same great circle unrounded, measured only between two valid
// locators (4, 6, 8 or 10 characters, upper case); anything else, and a
// result that is not finite, gives 0.
double sphericalKmBetweenValid(const QString &loc0, const QString &loc1);
qint64 distancePoints(const QString &loc0, const QString &loc1);
// Kilometres on the WGS84 ellipsoid (a distance contest's geodesic); 0 for
// an invalid locator.
double geodesicKm(const QString &loc0, const QString &loc1);

// Points that grow in steps of a distance: add + floor (or ceil) of km/step,
// capped where a cap is given.
struct DistanceSteps {
    double stepKm = 500.0;
    bool roundUp = false;
    qint64 add = 1;
    qint64 cap = 0;  // 0: none
};
qint64 stepPoints(double km, const DistanceSteps &steps);

// ---- Adaptors -------------------------------------------------------------

// The WPX prefix of a call when it has at least `minLength` characters, else "".
QString wpxPrefix(const QString &call, int minLength = 0);
// The call area digit as the resolver derives it from the call (never the
// stored callArea).
int callAreaOf(const CountryResolver &resolver, const QString &call);
// The WAE country of the call, else the entity prefix given.
QString waeOrEntity(const CountryResolver &resolver, const QString &call, const QString &entityPrefix, bool withIg9,
                    bool isFullCall);

} // namespace tvk::contest::engine
