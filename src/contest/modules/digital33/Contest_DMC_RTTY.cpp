/*
 * Lays a one-point, serial-number contest over the digital preset, with the WPX prefix as its
 * single multiplier. The RTTY restriction is set in two places, once for the scoring and once on
 * the prefix candidate, and the two must agree.
 */
#include "contest/modules/digital33/Contest_DMC_RTTY.h"

#include "contest/modules/core/PresetDigital.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_DMC_RTTY::rules(const Settings &)
{
    ContestRules r = presets::digital();
    // The names are those of the WPX logs on purpose: the table layout is shared.
    r.id = {.contestName = QStringLiteral("CQ WPX RTTY"), .logTableAutoSaveName = QStringLiteral("LogTable_WPX_Autosave"),
            .adifName = QStringLiteral("DMC-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    presets::digitalScoreRttyOnly(r, QStringLiteral("*** RTTY QSOs only ***"));
    r.banners.refusals.minTypingCall = 2;
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.points = PointRule::constant(1);
    Cand prefix = Cand::wpxPrefix(2);
    prefix.modes = presets::digitalRttyOnly();
    prefix.setsPrefix = true;
    // A prefix credited on 80 m brings nothing more on 40 m, as the scope ignores the band.
    r.mult[0] = MultRule{.cand = prefix, .scope = Scope::wholeLog(), .credit = presets::digitalCredit()};
    r.banners.newMulti[0] = QStringLiteral("*** New Prefix ***");
    r.stats = StatsSources{};
    // The last argument is false to fit the whole-log scope; a multiplier counted per band takes
    // true here.
    r.tables[0] = presets::digitalTable(QStringLiteral("Prefix"), QsoColumn::M1, false);
    r.cabrillo = std::optional<CabrilloSpec>(presets::digitalCabrillo());

    // Headers without an assignment below keep the lists of the preset.
    r.cabLists[size_t(CabHeader::Contest)] = {"DMC RTTY CONTEST"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.cabLists[size_t(CabHeader::Time)] = {"12-HOURS", "24-HOURS"};
    r.cabLocationHint = QStringLiteral("ARRL/RAC Section or 'DX'");
    return r;
}

} // namespace tvk::contest
