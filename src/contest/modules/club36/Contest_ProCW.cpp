/*
 * Scores a CW contest with WPX prefixes as multipliers and a bonus for club members. rules() reads
 * the own entity and the membership from the settings and builds the point rows, the prefix
 * candidate and the sent exchange from them. rate() lets those rows set the entity points and then
 * adds the member bonus in p2. checkForDxccWhileTyping() repeats the prefix rule on a call still
 * being typed, so its entity exclusion must stay in step with the candidate in rules().
 */
#include "contest/modules/club36/Contest_ProCW.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetClubSprint.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Any value other than exactly "1", a missing one included, means not a member.
bool proCwMember(const Settings &s) { return s.value(QStringLiteral("ClubMember")) == QLatin1String("1"); }

} // namespace

Contest_ProCW::Contest_ProCW(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_ProCW::rules(const Settings &s)
{
    const qint64 ownEntity = s.integer(QStringLiteral("MyDxccAdif"));
    ContestRules r = presets::clubSprint();
    r.id = {.contestName = QStringLiteral("ProCW"),
            .logTableAutoSaveName = QStringLiteral("AutoSave_ProCW"),
            .adifName = QStringLiteral("PRO-CW"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::SbName, Op::SbName2,
                    Op::SbMultiNames, Op::SbMultiCounts}};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = presets::fiveContestBands();
    r.gate.modes = {"CW"};
    r.dupeKey = Key::callBand();
    // The serial goes out alone, or with the suffix for a member: QSO 12 sends "012" or "012/M".
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    if (proCwMember(s))
        r.exchange.sent.pieces.push_back({SentPieceKind::Literal, QStringLiteral("/M")});
    // The row for the own entity stands before the one without a condition, which takes the
    // remaining stations. Swapped, the general row would cover own-entity stations too.
    r.points = PointRule{.rows = {{.match = {.sameEntity = true}, .p1 = 1}, {.p1 = 2}}, .setsP2 = true};
    // Stations of the own entity give no prefix.
    Cand prefix = Cand::wpxPrefix(2);
    prefix.setsPrefix = true;
    prefix.modes = {"CW"};
    prefix.entities = {ownEntity};
    // Except turns the entity list into an exclusion; without it the own entity would be the one
    // that counts.
    prefix.entityFilter = EntityFilter::Except;
    r.mult[0] = MultRule{.cand = prefix, .scope = Scope::perBand()};
    r.banners.refusals = RefusalBanners{.enabled = true, .mode = QStringLiteral("*** CW QSOs only ***"), .minTypingCall = 2};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("TAC"),
                                  .multiNames = {QStringLiteral("wpxprefix"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};
    r.stats = StatsSources{};
    using C = StatCell;
    C points{.kind = StatCellKind::SumPoints, .dupes = DupeFilter::Any};
    // The sum cell names columns 3 and 4, counted with "Band" as 0: QSOs plus dupes make "Total".
    // Moving a column means changing these numbers.
    presets::clubSprintStatistics(
        r, {{"Band", 60}, {"WPX", 50}, {"Points", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}}, presets::fiveContestBands(),
        {presets::creditedAny(0), points, C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 3}, {-1, 4}})},
        std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("Prefix"), QsoColumn::M1, presets::fiveContestBands(), 6);
    // The reference stops with the sent exchange whole and no transmitter.
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo(0, false));
    r.cabLists = presets::clubSprintCabLists(QStringLiteral("PRO_CW"));
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.cabLocationHint = QString();
    r.divergences = {{QStringLiteral("own-entity-by-number"),
                      QStringLiteral("the own entity is a station whose entity prefix is the own DXCC or WAE prefix text"),
                      QStringLiteral("the own entity is a station of the own entity number (an own \"GM/S\" operator "
                                     "working a GM station scores 1 and gets no prefix)")}};
    return r;
}

// The base call fills p1 from the point rows, so it has to come first; only p2 is replaced here. A
// member of another entity sending "012/M" gives 2 + 6 to a member's log and 2 + 2 to any other.
Points Contest_ProCW::rate(const C_QsoClass &qso) const
{
    Points p = RuleDrivenModule::rate(qso);
    // A member's exchange ends in a capital "M".
    if (qso.num1Rx.endsWith(QLatin1Char('M')))
        p.p2 = proCwMember(settings()) ? 6 : 2;
    return p;
}

Banner Contest_ProCW::checkForDxccWhileTyping(C_QsoClass &qso)
{
    const Banner refusal = RuleDrivenModule::checkForDxccWhileTyping(qso);
    // A refusal takes precedence over the multiplier banner. Below two characters the result is
    // the empty refusal.
    if (!refusal.text.isEmpty() || qso.callsign.size() < 2)
        return refusal;
    if (isOwnEntity(qso.adif, settings().integer(QStringLiteral("MyDxccAdif"))))
        return {};
    const QString p = wpxPrefix(qso.callsign);
    if (p.size() < 2)
        return {};
    qso.prefix = p;
    // The candidate is set on a copy: the QSO being typed keeps its own pm1 and receives just the
    // prefix. The copy carries the band, which the per-band check needs.
    C_QsoClass probe = qso.copy();
    probe.pm1 = p;
    return newMultiplierBanner(0, probe, QStringLiteral("*** New Prefix ***")).value_or(Banner{});
}

} // namespace tvk::contest
