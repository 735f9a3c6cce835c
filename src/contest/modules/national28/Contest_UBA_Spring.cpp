/*
 * Adapts the UBA ON Contest to its Spring edition by layering a country multiplier for Belgian
 * stations on the shared rules. rules() takes commonRules() and adds the multiplier, its table,
 * the statistics and the Cabrillo fields. The typing check runs the base check first and announces
 * a country only when that refuses nothing. For a station outside Belgium the country window is
 * neither offered nor updated.
 */
#include "contest/modules/national28/Contest_UBA_Spring.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetContestFrame.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Drives the table and the statistics rows only; the bands that count come from the gate in
// commonRules(), so the two lists have to agree.
const QStringList kUbaSpringBands{"80m", "6m", "2m"};

} // namespace

Contest_UBA_Spring::Contest_UBA_Spring(const ModuleContext &ctx) : Contest_UBA_ON(ctx, &rules, true) {}

ContestRules Contest_UBA_Spring::rules(const Settings &s)
{
    const bool home = isHomeStation(s);
    ContestRules r = commonRules(s);
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_UBA_Local_Autosave");
    r.id.adifName = QStringLiteral("UBA-SPRING");
    // Countries abroad are a Belgian station's second multiplier, once per log.
    if (home)
        presets::frame28Mult(r, 1,
                             MultRule{.cand = Cand{.kind = CandKind::Entity,
                                                   .entities = {209},
                                                   .entityFilter = EntityFilter::Except},
                                      .scope = Scope::wholeLog()});
    presets::frame28Table(r, 1, QStringLiteral("DXCC"), QsoColumn::M2, kUbaSpringBands);
    // The table is defined for everybody but offered only where multiplier 1 exists, and that rule
    // is added for a Belgian station alone.
    r.offerTable[1] = home;

    using C = StatCell;
    auto inModes = [](QStringList modes) {
        C c = C::count();
        c.modes = std::move(modes);
        return c;
    };
    r.stats = presets::frame28Sources();
    presets::nationalStatistics(r, {{"Band", 60}, {"UBA", 50}, {"DXCC", 50}, {"CW", 50}, {"Phone", 50}, {"Total", 48}},
                                presets::bandRows(kUbaSpringBands),
                                {presets::creditedAny(0), presets::creditedAny(1), inModes({"CW"}),
                                 inModes({"SSB", "FM"}), C::count(DupeFilter::Any)},
                                std::nullopt, true);

    // Starts from the shared line so that its mode codes stay, and sets only the fields. Each
    // exchange goes out as one whole text, not as separate serial and section.
    CabrilloSpec line = **r.cabrillo;
    line.fields = {cabField(CabSource::OwnCall, 42),  cabField(CabSource::RstTx, 46, 3, 4),
                   cabField(CabSource::NumAllTx, 55), cabField(CabSource::Callsign, 67),
                   cabField(CabSource::RstRx, 71, 3, 4), cabField(CabSource::NumAllRx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Contest)] = {"UBA-SPRING"};
    return r;
}

// Ends with the base banner if that has text, for a station abroad, and for a partner that is
// Belgian or has no resolved entity.
Banner Contest_UBA_Spring::checkForDxccWhileTyping(C_QsoClass &qso)
{
    const Banner refused = Contest_UBA_ON::checkForDxccWhileTyping(qso);
    if (!refused.text.isEmpty() || !isHomeStation(settings()) || qso.adif == 209 || qso.adif < 1)
        return refused;
    // Announced per band, though credited once per log.
    qso.pm2 = qso.dxcc;
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), qso.pm2, qso, true,
                                   QStringLiteral("*** New country %1 ***").arg(qso.pm2));
}

// Keeps the country statistics idle for a station abroad, matching the window that rules() does
// not offer it.
void Contest_UBA_Spring::updateMulti2Stats(C_QsoList qsos)
{
    if (isHomeStation(settings()))
        Contest_UBA_ON::updateMulti2Stats(std::move(qsos));
}

} // namespace tvk::contest
