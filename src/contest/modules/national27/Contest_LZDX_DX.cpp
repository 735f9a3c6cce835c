/*
 * Runs the LZ DX contest for operators outside Bulgaria and holds the static helpers that the
 * Bulgarian side calls as well. The received exchange is read in two ways, chosen by
 * isLzStation(): as a district in m1 for Bulgarian stations, as an ITU zone in m2 for all others.
 * rules() lays this down for scoring, while the banner checks ask the store whether the value is
 * already held on the band. A change to lzFrame(), zoneOf(), lzCallBanner() or lzSuggestion()
 * affects both sides.
 */
#include "contest/modules/national27/Contest_LZDX_DX.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetNational27.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

Contest_LZDX_DX::Contest_LZDX_DX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without the list every district reads as unknown, yet still counts.
    if (ctx.resources)
        m_districts = loadCodeList(*ctx.resources, districtList());
}

ListSpec Contest_LZDX_DX::districtList() { return ListSpec{.name = QStringLiteral("LZ-District")}; }

std::optional<QString> Contest_LZDX_DX::zoneOf(const QString &text) { return normalisedZone(text, ZoneKind::Itu); }

// Sets what does not depend on the side: names, gate, dupe key, statistics, tables and Cabrillo
// lists. It sets neither points nor multipliers, which each rules() adds afterwards. `firstTitle`
// heads both the first multiplier's statistics column and its table, for example "District" or
// "DXCC".
void Contest_LZDX_DX::lzFrame(ContestRules &r, const QString &firstTitle)
{
    const QStringList bands = presets::fiveContestBands();
    r.id.contestName = QStringLiteral("LZ DX");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_LZDX_Autosave");
    r.id.adifName = QStringLiteral("LZ DX");
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands;
    r.dupeKey = Key::callBandMode();
    r.stats = StatsSources{};
    using C = StatCell;
    // Six titles go with five cells because the Band column is filled from bandRows(). The closing
    // list also has five entries, with a blank C{} under CW, SSB and Total, so a new column needs
    // an entry in all three lists.
    presets::nationalStatistics(
        r, {{"Band", 60}, {firstTitle, 50}, {"ITU", 50}, {"CW", 50}, {"SSB", 50}, {"Total", 48}},
        presets::bandRows(bands),
        {presets::creditedAny(0), presets::creditedAny(1), presets::modeCount(QStringLiteral("CW")),
         presets::modeCount(QStringLiteral("SSB")), C::count(DupeFilter::Any)},
        std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = presets::national27Table(firstTitle, QsoColumn::M1, bands);
    // Zones in numeric order ("5" before "12"), letters after them.
    r.tables[1] = presets::national27Table(QStringLiteral("ITU"), QsoColumn::M2, bands, TableOrder::Numeric);
    r.cabrillo = presets::nationalCabrillo();
    presets::national27CabLists(r, {QStringLiteral("LZ DX")});
}

ContestRules Contest_LZDX_DX::rules(const Settings &)
{
    ContestRules r = presets::national27();
    lzFrame(r, QStringLiteral("District"));
    // A district as typed (the list serves validity and help only).
    Cand district = Cand::field(ExchangeColumn::Num1Rx);
    // This filter and the Except filter on the zone below exclude each other, so one QSO never
    // brings both a district and a zone. A Bulgarian station sending a number is still credited
    // under districts. The entity number is the one isLzStation() tests.
    district.entities = {212};
    district.entityFilter = EntityFilter::Only;
    r.mult[0] = MultRule{.cand = district, .scope = Scope::perBand()};
    Cand zone = Cand::zoneFrom(ExchangeColumn::Num1Rx, ZoneKind::Itu);
    zone.entities = {212};
    zone.entityFilter = EntityFilter::Except;
    r.mult[1] = MultRule{.cand = zone, .scope = Scope::perBand()};
    // The rows go from special to general, and the last has no condition. For a European operator
    // a Bulgarian station fits the first two rows, and its place at the top gives it 10 points
    // instead of 1.
    r.points.rows = {{.match = {.entities = {212}}, .p1 = 10},
                     {.match = {.sameContinent = true}, .p1 = 1},
                     {.p1 = 3}};
    // The board calls the districts "zone" and the zones "state".
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("LZ-DX"),
                                  .multiNames = {QStringLiteral("zone"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    r.divergences = {{QStringLiteral("candidate-normalisation"), QStringLiteral("\"05\" and \"5\" are two zones; \"91\" or \"0\" is a zone"),
                      QStringLiteral("a zone is its integer value 1 to 90; any other text gives none")}};
    return r;
}

BannerReply Contest_LZDX_DX::lzCallBanner(C_LogModel &store, const C_QsoClass &qso)
{
    return national::callBanner(store, qso, presets::fiveContestBands().contains(qso.band),
                                {QStringLiteral("band"), QStringLiteral("mode")});
}

// Warns while the call is still being typed. A wrong band also clears both pending multipliers, so
// none stays behind from an earlier check. Bulgarian stations get no banner here, because their
// district is not known before it is received.
Banner Contest_LZDX_DX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!presets::fiveContestBands().contains(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (isLzStation(qso))
        return {};
    // The typed zone, else the call's; the banner names the call's (kept).
    const std::optional<QString> zone = zoneOf(qso.numAllRx.isEmpty() ? qso.itu : qso.numAllRx);
    // Neither the typed text nor the call's zone needs to be usable: "91", for instance, gives no
    // zone and so no banner.
    if (!zone)
        return {};
    // The lookup takes the normalised zone, so a typed "05" is compared as "5". An empty answer
    // from the store counts as "not known to be new" and shows nothing.
    const std::optional<bool> known = national27::held(*context().store, QStringLiteral("m2"), *zone, qso.band);
    if (known && !*known)
        return {QStringLiteral("*** New zone %1 ***").arg(qso.itu), Colour::Green};
    return {};
}

// Nothing is looked up before two characters are there, so "5" alone stays silent while "05" is
// checked as zone 5. Districts are looked up as typed, zones in their normalised form.
BannerReply Contest_LZDX_DX::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.numAllRx.size() < 2)
        return Banner{};
    if (isLzStation(qso))
        return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.numAllRx, qso, true,
                                       QStringLiteral("*** New District ***"));
    const std::optional<QString> zone = zoneOf(qso.numAllRx);
    if (!zone)
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), *zone, qso, true,
                                   QStringLiteral("*** New ITU zone ***"));
}

BannerReply Contest_LZDX_DX::checkForCallsign(C_QsoClass &qso) { return lzCallBanner(*context().store, qso); }

// The sent exchange is the same for each station, so the QSO is ignored and the operator's own
// zone is read from the settings.
std::optional<QString> Contest_LZDX_DX::nextNumberToSendFor(const C_QsoClass &)
{
    return settings().value(QStringLiteral("MyItuZone"));
}

std::optional<QString> Contest_LZDX_DX::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return lzSuggestion(*context().store, qso);
}

// What the station sent earlier wins over the zone derived from its call: if the log has "14" and
// the call suggests "15", "14" is offered. A Bulgarian station not yet in the log gets no
// suggestion, since its ITU zone would be the wrong kind of exchange.
std::optional<QString> Contest_LZDX_DX::lzSuggestion(C_LogModel &store, const C_QsoClass &qso)
{
    if (const std::optional<QString> logged = national::firstReceivedInLog(store, qso.callsign))
        return logged;
    if (!isLzStation(qso))
        return qso.itu;
    return std::nullopt;
}

std::optional<QString> Contest_LZDX_DX::help_AllMultis_1() const { return listHelpText(districtList(), m_districts); }

// Despite the m1 in its name this also judges zones, because both kinds arrive in the same field.
// Bulgarian stations are checked against the district list, others against the range 1 to 90,
// where both ends are valid.
bool Contest_LZDX_DX::m1IsValidForQso(C_QsoClass &qso)
{
    if (isLzStation(qso))
        return m_districts.admits(qso.numAllRx);
    const qint64 zone = integerOfText(qso.numAllRx);
    return zone >= 1 && zone <= 90;
}

} // namespace tvk::contest
