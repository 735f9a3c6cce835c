/*
 * Answers the small questions contest rules ask about continents, entities, call suffixes, modes,
 * zones, locators and distances. The functions take plain values and store nothing, apart from
 * constant tables, one of which is built on first use. Text that fails a test comes back as 0,
 * false, an empty string or nullopt, so callers must know which of these means "no answer" for the
 * function they use. The distance functions turn locators into kilometres or points, and
 * stepPoints turns kilometres into a score. Zones are read with integerOfText from the exchange
 * kit.
 */
#include "contest/engine/Predicates.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "common/Geodesic.h"
#include "common/MyCommonFucs.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/framework/CountryResolver.h"

namespace tvk::contest::engine {

int cont2xCont(const QString &cnt)
{
    // The position in the array is the result minus 1, so "Eu" gives 1 and "An" gives 7. The order
    // must stay equal to that in cont2xContUpper, or the two would number a continent differently.
    // Case counts here: "EU" gives 0.
    static const std::array<const char *, 7> names{"Eu", "NA", "SA", "Af", "As", "Oc", "An"};
    for (size_t i = 0; i < names.size(); ++i) {
        if (cnt == QLatin1String(names[i]))
            return int(i) + 1;
    }
    return 0;
}

int cont2xContUpper(const QString &cnt)
{
    static const std::array<const char *, 7> names{"EU", "NA", "SA", "AF", "AS", "OC", "AN"};
    // Upper-casing the input first lets "Eu", "eu" and "EU" all give 1; text outside the table
    // gives 0.
    const QString upper = cnt.toUpper();
    for (size_t i = 0; i < names.size(); ++i) {
        if (upper == QLatin1String(names[i]))
            return int(i) + 1;
    }
    return 0;
}

// Both numbers must be at least 1, so two stations with an unresolved entity of 0 don't count as
// the same one.
bool isOwnEntity(qint64 adif, qint64 ownAdif) { return adif >= 1 && ownAdif >= 1 && adif == ownAdif; }

namespace {

constexpr std::array<qint64, 20> kWVeEntities{291, 105, 166, 20, 103, 123, 174, 197, 134, 110,
                                              138, 9,   515, 297, 6,   182, 285, 202, 43,  1};
constexpr std::array<qint64, 14> kNordicEntities{5, 52, 118, 145, 146, 167, 221, 222, 224, 237, 242, 259, 266, 284};
constexpr std::array<qint64, 1> kUsaEntities{291};
constexpr std::array<qint64, 3> kUsaAkHiEntities{291, 6, 110};

} // namespace

// The spans point into constant arrays with static lifetime, so a caller may keep them. A value
// outside the enum gives an empty span, which inEntitySet answers with false.
std::span<const qint64> entitiesOf(EntitySet set)
{
    switch (set) {
    case EntitySet::WVe: return kWVeEntities;
    case EntitySet::Nordic: return kNordicEntities;
    case EntitySet::UsaOnly: return kUsaEntities;
    case EntitySet::UsaAlaskaHawaii: return kUsaAkHiEntities;
    }
    return {};
}

bool inEntitySet(qint64 adif, EntitySet set)
{
    const std::span<const qint64> all = entitiesOf(set);
    return std::find(all.begin(), all.end(), adif) != all.end();
}

bool inEntities(qint64 adif, std::initializer_list<qint64> entities)
{
    return std::find(entities.begin(), entities.end(), adif) != entities.end();
}

bool endsWithSuffix(const QString &call, SuffixSet set)
{
    auto any = [&call](std::initializer_list<const char *> suffixes) {
        for (const char *s : suffixes) {
            // The slash is part of each suffix, which keeps them apart: a call ending in "/MM"
            // does not end in "/M". That is why PortableOrMobile refuses "/MM" while
            // MobileOrPortable3 lists it. Only the very end counts, so "/P/QRP" is not portable.
            if (call.endsWith(QLatin1String(s), Qt::CaseSensitive))
                return true;
        }
        return false;
    };
    switch (set) {
    case SuffixSet::Portable: return any({"/P", "/M", "/AM", "/MM"});
    case SuffixSet::PortableOrMobile: return any({"/P", "/M"});
    case SuffixSet::MobileOrPortable3: return any({"/M", "/MM", "/P"});
    case SuffixSet::Maritime: return any({"/MM", "/AM"});
    case SuffixSet::SlashP: return any({"/P"});
    case SuffixSet::SlashQrp: return any({"/QRP"});
    }
    return false;
}

namespace {

// One row of a grouping table: these modes form this group.
struct ModeGroupRow {
    QStringList modes;
    QString group;
};
// What a mode outside every row becomes.
enum class ModeGroupRest : quint8 { Exact, Refused, Group };
// rows are tried first, and rest decides about a mode that none of them lists. restGroup has a
// meaning only when rest is Group.
struct ModeGroupTable {
    std::vector<ModeGroupRow> rows;
    ModeGroupRest rest = ModeGroupRest::Exact;
    QString restGroup;
};

// Each result reads as rows, then the rest rule, then the rest group. Under CwPhoneData, CW stays
// "CW", SSB and FM become "PH", and a mode such as RTTY falls to the rest group "DG". Under
// CwPhoneElseRefused the same RTTY gets no group.
ModeGroupTable makeModeGroupTable(ModeGrouping policy)
{
    const QString cw = QStringLiteral("CW"), ph = QStringLiteral("PH"), rtty = QStringLiteral("RTTY");
    const QString ssb = QStringLiteral("SSB"), fm = QStringLiteral("FM"), psk = QStringLiteral("PSK");
    switch (policy) {
    case ModeGrouping::Exact: return {{}, ModeGroupRest::Exact, {}};
    case ModeGrouping::CwPhoneData: return {{{{cw}, cw}, {{ssb, fm}, ph}}, ModeGroupRest::Group, QStringLiteral("DG")};
    case ModeGrouping::RttyPskPhoneElseExact: return {{{{rtty, psk}, rtty}, {{ssb, fm}, ssb}}, ModeGroupRest::Exact, {}};
    case ModeGrouping::RttyPskElseExact: return {{{{rtty, psk}, rtty}}, ModeGroupRest::Exact, {}};
    case ModeGrouping::CwPhoneElseRefused: return {{{{cw}, cw}, {{ssb, fm}, ph}}, ModeGroupRest::Refused, {}};
    case ModeGrouping::PhoneCwRttyElseRefused:
        return {{{{ssb, fm}, ph}, {{cw}, cw}, {{rtty}, rtty}}, ModeGroupRest::Refused, {}};
    case ModeGrouping::PhoneVsCwRttyPskElseRefused:
        return {{{{ssb, fm}, ph}, {{cw, rtty, psk}, cw}}, ModeGroupRest::Refused, {}};
    case ModeGrouping::PhoneVsNonPhone: return {{{{ssb, fm}, ph}}, ModeGroupRest::Group, QStringLiteral("NONPH")};
    case ModeGrouping::SsbCwOther: return {{{{ssb}, ssb}, {{cw}, cw}}, ModeGroupRest::Group, QStringLiteral("OTHER")};
    case ModeGrouping::SsbCwElseRtty: return {{{{ssb}, ssb}, {{cw}, cw}}, ModeGroupRest::Group, rtty};
    case ModeGrouping::CwRttyVsPhoneElseNone:
        return {{{{cw, rtty}, cw}, {{ssb, fm, QStringLiteral("AM")}, ph}}, ModeGroupRest::Refused, {}};
    case ModeGrouping::CwSsbElseRefused: return {{{{cw}, cw}, {{ssb}, ssb}}, ModeGroupRest::Refused, {}};
    case ModeGrouping::Ft4Ft8ElseNone:
        return {{{{QStringLiteral("FT4"), QStringLiteral("FT8")}, QStringLiteral("FT")}}, ModeGroupRest::Refused, {}};
    }
    return {};
}

// Counts on Ft4Ft8ElseNone being the last enumerator and on values without gaps from 0. A grouping
// added after it would index past the end of the table array.
constexpr int kModeGroupingCount = int(ModeGrouping::Ft4Ft8ElseNone) + 1;

const ModeGroupTable &modeGroupTable(ModeGrouping policy)
{
    // Built once, on the first call, and kept until the program ends; this is what makes the
    // returned reference valid for callers. C++ guarantees that concurrent first calls build it
    // just once.
    static const std::array<ModeGroupTable, kModeGroupingCount> tables = [] {
        std::array<ModeGroupTable, kModeGroupingCount> all;
        for (int i = 0; i < kModeGroupingCount; ++i)
            all[size_t(i)] = makeModeGroupTable(ModeGrouping(i));
        return all;
    }();
    return tables[size_t(policy)];
}

} // namespace

std::optional<QString> modeGroup(ModeGrouping policy, const QString &mode)
{
    const ModeGroupTable &table = modeGroupTable(policy);
    // The mode must match a row's text exactly, case included. "ssb" would miss a row for SSB and
    // be handled by the rest rule.
    for (const ModeGroupRow &row : table.rows) {
        if (row.modes.contains(mode))
            return row.group;
    }
    switch (table.rest) {
    case ModeGroupRest::Exact: return mode;
    // nullopt means the mode has no place under this grouping. It differs from an empty string,
    // which the Exact rule gives back for an empty mode.
    case ModeGroupRest::Refused: return std::nullopt;
    case ModeGroupRest::Group: return table.restGroup;
    }
    return std::nullopt;
}

std::optional<QString> normalisedZone(const QString &text, ZoneKind kind)
{
    // Going through the integer gives one spelling per zone: "05" and "5" both become "5", and
    // "14A" becomes "14". Text without leading digits reads as 0 and is refused by the range test.
    const qint64 value = integerOfText(text);
    // The upper limit is 40 for the Cq kind and 90 for the other; both limits are themselves
    // valid.
    const qint64 highest = kind == ZoneKind::Cq ? 40 : 90;
    if (value < 1 || value > highest)
        return std::nullopt;
    return QString::number(value);
}

bool locatorHasForm(const QString &locator, LocatorForm form)
{
    if (locator.isEmpty())
        return false;
    switch (form) {
    case LocatorForm::FourOrSix: return common::MyCommonFucs::locatorIsValid(locator);
    // The validity check accepts more than one length, so the exact length is tested separately.
    case LocatorForm::Four: return locator.size() == 4 && common::MyCommonFucs::locatorIsValid(locator);
    case LocatorForm::Six: return locator.size() == 6 && common::MyCommonFucs::locatorIsValid(locator);
    case LocatorForm::AtLeastFour:
        // Only the first four characters are checked. What follows them may be anything, so a
        // longer text passes as soon as its square is valid.
        return locator.size() >= 4 && common::MyCommonFucs::locatorIsValid(locator.left(4));
    }
    return false;
}

QString squareOf(const QString &locator)
{
    // The whole locator has to be valid, not just its first four characters. The square keeps the
    // case in which it was typed.
    if (locator.size() >= 4 && common::MyCommonFucs::locatorIsValid8(locator))
        return locator.left(4);
    return QLatin1String("");
}

qint64 sphericalKm(const QString &loc0, const QString &loc1)
{
    // The points are one higher than the kilometres wanted here, so 251 points give 250. The lower
    // bound turns 0 points into 0 and not -1.
    return std::max<qint64>(0, common::MyCommonFucs::getDistanceInPointsFromLoc0(loc0, loc1) - 1);
}

double sphericalKmBetweenValid(const QString &loc0, const QString &loc1)
{
    const auto valid = [](const QString &l) { return !l.isEmpty() && common::MyCommonFucs::locatorIsValid8(l); };
    // 0.0 stands for an invalid locator as well as for equal positions, so a caller that must tell
    // them apart has to check the locators itself.
    if (!valid(loc0) || !valid(loc1))
        return 0.0;
    const double rad = std::numbers::pi / 180.0;
    const double lat0 = common::MyCommonFucs::getLatFrom8(loc0) * rad, lon0 = common::MyCommonFucs::getLonFrom8(loc0) * rad;
    const double lat1 = common::MyCommonFucs::getLatFrom8(loc1) * rad, lon1 = common::MyCommonFucs::getLonFrom8(loc1) * rad;
    // One position is 0 km away, not the rounding error of the cosine sum.
    if (lat0 == lat1 && lon0 == lon1)
        return 0.0;
    // Rounding can push the cosine just past 1 (equal positions) or -1 (antipodes).
    const double c = std::sin(lat0) * std::sin(lat1) + std::cos(lon1 - lon0) * std::cos(lat0) * std::cos(lat1);
    // acos gives the angle in radians; it is turned into degrees and multiplied by 111.2 km per
    // degree. A quarter circle of 90 degrees comes to 10008 km. The clamp matters because acos
    // outside -1 to 1 gives NaN.
    const double km = std::acos(std::clamp(c, -1.0, 1.0)) * 111.2 * 180.0 / std::numbers::pi;
    return std::isfinite(km) ? km : 0.0;
}

qint64 distancePoints(const QString &loc0, const QString &loc1)
{
    return common::MyCommonFucs::getDistanceInPointsFromLoc0(loc0, loc1);
}

double geodesicKm(const QString &loc0, const QString &loc1)
{
    // Accepts the FourOrSix form, a different test from the one in sphericalKmBetweenValid, so the
    // two functions may disagree on which locators count.
    if (!locatorHasForm(loc0, LocatorForm::FourOrSix) || !locatorHasForm(loc1, LocatorForm::FourOrSix))
        return 0.0;
    const common::geodesic::InverseResult r =
        common::geodesic::inverse(common::MyCommonFucs::getCLLocationFromLocator(loc0),
                                  common::MyCommonFucs::getCLLocationFromLocator(loc1));
    // The distance arrives in metres. A result that is not finite becomes 0.0, so NaN can't spread
    // into the scores.
    return std::isfinite(r.distance) ? r.distance / 1000.0 : 0.0;
}

qint64 stepPoints(double km, const DistanceSteps &steps)
{
    if (!std::isfinite(km) || km < 0 || steps.stepKm <= 0)
        km = 0;
    const double q = km / steps.stepKm;
    // The quotient is rounded before add comes in. For 250 km in steps of 100 with add 1, rounding
    // down gives 2 + 1 = 3 and rounding up 3 + 1 = 4.
    qint64 points = qint64(steps.roundUp ? std::ceil(q) : std::floor(q)) + steps.add;
    // The cap applies to the sum, add included; a cap of 0 or less means no limit.
    if (steps.cap > 0)
        points = std::min(points, steps.cap);
    return points;
}

QString wpxPrefix(const QString &call, int minLength)
{
    const QString prefix = common::MyCommonFucs::getPrefix(call);
    // A prefix shorter than minLength is refused whole and comes back as an empty string.
    return prefix.size() >= minLength ? prefix : QString(QLatin1String(""));
}

int callAreaOf(const CountryResolver &resolver, const QString &call)
{
    return resolver.getCallArea(call);
}

QString waeOrEntity(const CountryResolver &resolver, const QString &call, const QString &entityPrefix, bool withIg9,
                    bool isFullCall)
{
    const QString wae = resolver.getWaeCountry(call, withIg9, isFullCall);
    // The WAE answer wins when there is one; an empty answer means the call is in no separate WAE
    // country, and the caller's entityPrefix is used.
    return wae.isEmpty() ? entityPrefix : wae;
}

} // namespace tvk::contest::engine
