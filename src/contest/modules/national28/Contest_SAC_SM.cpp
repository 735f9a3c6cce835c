/*
 * Holds the rules for the Scandinavian side and the parts that the opposite side borrows.
 * sacFrame() writes the common settings into a rule set that already holds the preset, and each
 * side's rules() then adds its own points, multipliers, statistics and remaining header lists. The
 * entity list drives both sides in opposite senses: stations refused here are the ones wanted
 * there. Points are pure table data, so this class overrides only the two banner checks.
 */
#include "contest/modules/national28/Contest_SAC_SM.h"

#include "contest/modules/core/PresetContestFrame.h"

namespace tvk::contest {

using namespace engine;

namespace {
const QString kSacRefusedScandinavian = QStringLiteral("*** Scandinavian QSOs are not allowed ***");
}

Contest_SAC_SM::Contest_SAC_SM(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

// One list feeds the refusal banners, the zero-point row and the multiplier exclusion, so these
// cannot drift apart. It is built on the first call, and callers get a reference to that single
// copy.
const QList<qint64> &Contest_SAC_SM::scandinavianEntities()
{
    static const QList<qint64> entities{5, 118, 167, 221, 222, 224, 237, 242, 259, 266, 284};
    return entities;
}

bool Contest_SAC_SM::isScandinavianStation(qint64 adif) { return scandinavianEntities().contains(adif); }

const QStringList &Contest_SAC_SM::bands()
{
    static const QStringList b = presets::fiveContestBands();
    return b;
}

// The match is exact: any used mode other than "CW" makes the log an SSB one.
bool Contest_SAC_SM::cwContest(const Settings &s) { return s.start().usedMode == QLatin1String("CW"); }

void Contest_SAC_SM::sacFrame(ContestRules &r, const Settings &s, const QString &side, const QString &layoutName)
{
    const bool cw = cwContest(s);
    // With mode CW and side "dx-side" the name becomes "SAC CW dx-side".
    r.id.contestName = (cw ? QStringLiteral("SAC CW ") : QStringLiteral("SAC SSB ")) + side;
    r.id.logTableAutoSaveName = layoutName;
    // Must be set before the score board and the Contest header below, since both copy it from r.
    r.id.adifName = cw ? QStringLiteral("SAC-CW") : QStringLiteral("SAC-SSB");
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands();
    // One key on every road: a call counts once per band, whatever the mode.
    r.dupeKey = Key::callBand();
    r.suggest.fallback = SuggestRule::Fallback::Empty;
    r.stats = presets::frame28Sources();
    r.cabrillo = std::optional<CabrilloSpec>(presets::frame28Cabrillo());
    r.cabLocationHint = QString();
    // Of the three multiplier slots only the first is named, and its count comes from multiplier
    // 0.
    r.scoreBoard = ScoreBoardRule{.contestName = r.id.adifName,
                                  .multiNames = {QStringLiteral("country"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};
    r.cabLists[size_t(CabHeader::Contest)] = {r.id.adifName};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {cw ? QStringLiteral("CW") : QStringLiteral("SSB")};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.divergences = {{QStringLiteral("live-key-recount"),
                      QStringLiteral("an edit re-rates by call, band and mode, the recount groups by mode too"),
                      QStringLiteral("every road uses call and band, so an edited cross-mode repeat stays a dupe")},
                     {QStringLiteral("cabrillo-fields-apart"), QStringLiteral("a received exchange reaching column 80 runs into the "
                                                             "transmitter id"),
                      QStringLiteral("one blank keeps them apart")}};
}

ContestRules Contest_SAC_SM::rules(const Settings &s)
{
    ContestRules r = presets::frame28();
    sacFrame(r, s, QStringLiteral("Scandinavia-side"), QStringLiteral("LogTable_SAC_SM_Autosave"));
    // The rows go from narrow to broad and the order matters, because the Scandinavian entities
    // lie in Europe too. Sweden stops at the first row with 0, Germany takes 2 from the second,
    // and Japan falls to the last, which has no condition, with 3.
    r.points.rows = {PointRow{.match = {.entities = scandinavianEntities()}, .p1 = 0},
                     PointRow{.match = {.continents = {"Eu"}}, .p1 = 2}, PointRow{.p1 = 3}};
    // Except turns the list round: an entity is a candidate when it is not in it.
    presets::frame28Mult(r, 0,
                         MultRule{.cand = Cand{.kind = CandKind::Entity, .entities = scandinavianEntities(),
                                               .entityFilter = EntityFilter::Except},
                                  .scope = Scope::perBand()});
    using C = StatCell;
    // The two cells split contacts by continent: one takes Europe, the other everything but
    // Europe, so no contact is counted in both.
    C eu = C::count();
    eu.continents = {"Eu"};
    C dx = C::count();
    dx.excludedContinents = {"Eu"};
    // Total adds Eu, DX and Dupes (columns 2 to 4): 30, 12 and 3 give 45. The DXCCs column is not
    // part of it.
    presets::frame28Statistics(r, {"Band", "DXCCs", "Eu", "DX", "Dupes", "Total"}, presets::bandRows(bands()),
                               {presets::creditedAny(0), eu, dx, C::count(DupeFilter::Dupe),
                                C::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})},
                               std::vector<C>{C::distinctCredits(0), C::empty(), C::empty(), C::empty(), C::empty()});
    presets::frame28Table(r, 0, QStringLiteral("DXCC"), QsoColumn::M1, bands());
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "ROOKIE", "TB-SINGLE", "WIRE-ONLY"};
    return r;
}

Banner Contest_SAC_SM::checkForDxccWhileTyping(C_QsoClass &qso)
{
    Banner b;
    if (qso.adif >= 1) {
        // A refused partner gets the banner and no new candidate; for the rest, the entity prefix
        // itself is the multiplier.
        if (isScandinavianStation(qso.adif))
            b = {kSacRefusedScandinavian, Colour::Red};
        else
            qso.pm1 = qso.dxcc;
    }
    // Runs after pm1 is filled, since a "/MM" call must lose the candidate it was just given.
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    // Returns at once, so a wrong band hides both the partner refusal and any multiplier banner.
    if (!bands().contains(qso.band)) {
        qso.pm1 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    return newMultiplierBanner(0, qso, QStringLiteral("*** New country %1 ***")).value_or(b);
}

BannerReply Contest_SAC_SM::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    if (!bands().contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // Band comes first, then partner, and only a contact passing both is tested as a repeat.
    if (qso.adif >= 1 && isScandinavianStation(qso.adif))
        return Banner{kSacRefusedScandinavian, Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}


} // namespace tvk::contest
