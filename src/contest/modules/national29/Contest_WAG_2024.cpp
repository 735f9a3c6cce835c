/*
 * Runs a contest in CW and SSB whose points and multipliers depend on whether the operator's own
 * entity is Germany. CW multipliers go through pm1 and the m1 column, SSB multipliers through pm2
 * and m2, so the mode picks the field and the credit column together. candidates() fills those
 * fields, because the two multiplier rules name no source of their own; the typing check calls it
 * as well before it looks up a credit. German operators get their multiplier from the call, the
 * others from the received number, so the two sides announce it in different checks.
 */
#include "contest/modules/national29/Contest_WAG_2024.h"

#include "contest/modules/core/PresetFrame29.h"
#include "contest/modules/core/PresetNational.h"
#include "reference/BandData.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Compared as exact text, case included: RTTY is refused, and so is "cw".
const QStringList kWag24Modes{"CW", "SSB"};

const Banner kWag24Refused{QStringLiteral("*** Band/Mode not allowed ***"), Colour::Red};

// The candidate column of a mode: CW the first, every other mode the second.
QString &wag24FieldOf(C_QsoClass &qso) { return qso.mode == QLatin1String("CW") ? qso.pm1 : qso.pm2; }

} // namespace

Contest_WAG_2024::Contest_WAG_2024(const ModuleContext &ctx) : WagContestModule(ctx, &rules, true) {}

bool Contest_WAG_2024::allowed(const C_QsoClass &qso)
{
    return wag::bands().contains(qso.band) && kWag24Modes.contains(qso.mode);
}

// rules() is static and repeats this test on the settings it is given. The two must stay alike, or
// points and candidates would follow different sides.
bool Contest_WAG_2024::meIsDL() const { return settings().integer(QStringLiteral("MyDxccAdif")) == wag::kGermany; }

ContestRules Contest_WAG_2024::rules(const Settings &s)
{
    const bool meIsDL = s.integer(QStringLiteral("MyDxccAdif")) == wag::kGermany;
    ContestRules r = presets::frame29();
    r.id.contestName = QStringLiteral("WAG DL-side");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_WAG_24_Autosave");
    r.id.adifName = QStringLiteral("DARC-WAG");
    r.id.ops.insert(Op::UpdateStates);
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("WAG"),
                                  .multiNames = {QStringLiteral("country"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0, 1}, std::vector<int>{}, std::nullopt}};
    // Only the side outside Germany replaces the sent exchange with a serial; the German side
    // keeps what frame29 set.
    if (!meIsDL)
        r.exchange.sent = presets::serialSent();
    // A QSO outside the bands and modes is never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = wag::bands();
    r.gate.modes = kWag24Modes;
    r.dupeKey = Key::callBandMode();
    // The rows run from narrow to wide. A German partner also fits the "Eu" row and the open last
    // row, so its 1 point depends on its row coming first; another European gives 3 and the rest
    // 5. The other side has a row for German partners only.
    if (meIsDL)
        r.points.rows = {{.match = {.entities = {wag::kGermany}}, .p1 = 1},
                         {.match = {.continents = {"Eu"}}, .p1 = 3},
                         {.p1 = 5}};
    else
        r.points.rows = {{.match = {.entities = {wag::kGermany}}, .p1 = 3}};
    // The candidates are the module's own (a country or a district, by mode).
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::bandMode()};
    // The second slot is for SSB and pairs with pm2, as the first pairs with pm1 for CW. The same
    // country or district can therefore count once in each mode on a band.
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::bandMode()};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst,
                            .fallback = SuggestRule::Fallback::Empty,
                            .cheat = CheatTable::Dl,
                            .onlyEntities = {wag::kGermany},
                            .entitiesForEverySource = true};
    r.stats = StatsSources{};
    using C = StatCell;
    // Total: the non-dupe CW and SSB QSOs and every dupe of the band.
    C total = C::count(DupeFilter::Dupe);
    // 3 and 4 are the Q CW and Q SSB columns, counted with Band as 0. With 50 CW and 30 SSB QSOs
    // and 2 dupes on a band the total is 82.
    total.refs = {{-1, 3}, {-1, 4}};
    presets::frame29Statistics(
        r, {{"Band", 60}, {"M CW", 50}, {"M SSB", 50}, {"Q CW", 50}, {"Q SSB", 50}, {"Total", 48}}, wag::bands(),
        {presets::creditedAny(0), presets::creditedAny(1), presets::frame29ModeCount("CW"),
         presets::frame29ModeCount("SSB"), total},
        std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = presets::frame29Table(QStringLiteral("CW"), QsoColumn::M1, wag::bands());
    r.tables[1] = presets::frame29Table(QStringLiteral("SSB"), QsoColumn::M2, wag::bands());
    // Both multipliers in one window: "C", "S" or "CS" per band, the values as text.
    TableSpec mixed;
    mixed.title = QStringLiteral("MIXED");
    mixed.column = QsoColumn::M1;
    mixed.unionColumn = QsoColumn::M2;
    mixed.divisor = 6;
    // The two columns of a band share key and title and differ in mode and bit. A value held in
    // both modes gives 1 + 2 = 3, which markTexts shows as "CS".
    for (const QString &band : wag::bands()) {
        const QString key = reference::BandData::keyForBand(band);
        mixed.columns.push_back({.key = key, .title = band, .bands = {band}, .modes = {"CW"}, .markBit = 1});
        mixed.columns.push_back({.key = key, .title = band, .bands = {band}, .modes = {"SSB"}, .markBit = 2});
    }
    mixed.markTexts = {{1, QStringLiteral("C")}, {2, QStringLiteral("S")}, {3, QStringLiteral("CS")}};
    r.tables[2] = mixed;
    r.cabrillo = std::optional<CabrilloSpec>(presets::frame29Cabrillo(presets::Frame29Layout::A));
    r.cabLocationHint = QStringLiteral("DOK");
    r.cabLists[size_t(CabHeader::Contest)] = {"WAG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "ROOKIE", "YL"};
    r.divergences = {{QStringLiteral("checks clear their fields"),
                      QStringLiteral("the call check writes the country into pm1 without clearing it first"),
                      QStringLiteral("the typing and call checks clear the candidates before they write")}};
    return r;
}

void Contest_WAG_2024::candidates(C_QsoClass &qso, Site site) const
{
    // Cleared before the band and mode test, so a refused QSO ends up with no candidate at all.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!allowed(qso))
        return;
    QString candidate;
    // The flag is false only while the call is being typed, when the text may not be a whole call
    // yet.
    if (meIsDL())
        candidate = countryOf(qso, site != Site::Typing);
    else if (wag::sendsDok(qso))
        candidate = wag::districtLetter(qso.numAllRx);
    // An empty result is not written, so the field keeps noValue().
    if (!candidate.isEmpty())
        wag24FieldOf(qso) = candidate;
}

Banner Contest_WAG_2024::checkForDxccWhileTyping(C_QsoClass &qso)
{
    qso.pm1 = qso.pm2 = noValue();
    if (!allowed(qso))
        return kWag24Refused;
    // For the side outside Germany only the country can be judged here; the district waits for the
    // received number in checkAfterNumRx.
    if (!meIsDL()) {
        if (qso.adif != wag::kGermany)
            return {QStringLiteral("*** QSOs to DL stations only ***"), Colour::Red};
        return {};
    }
    candidates(qso, Site::Typing);
    const QString &candidate = wag24FieldOf(qso);
    if (candidate.isEmpty())
        return {};
    // Has to name the column that belongs to the field wag24FieldOf picked: pm1 with m1, pm2 with
    // m2.
    const QString column = qso.mode == QLatin1String("CW") ? QStringLiteral("m1") : QStringLiteral("m2");
    const std::optional<bool> held = creditHeld(column, candidate, qso, true);
    // Announced only on a definite "not held"; when creditHeld returns no value, no banner is
    // shown.
    if (held && !*held)
        return {QStringLiteral("*** New country %1 ***").arg(candidate), Colour::Green};
    return {};
}

BannerReply Contest_WAG_2024::checkAfterNumRx(C_QsoClass &qso)
{
    // The German side collects countries, so the received number brings it no multiplier.
    if (meIsDL())
        return std::nullopt;
    // A single character may be the start of a longer text, and "NM" gives no district; neither is
    // looked up.
    if (qso.numAllRx.size() < 2 || qso.numAllRx == QLatin1String("NM"))
        return std::nullopt;
    const QString district = wag::districtLetter(qso.numAllRx);
    if (district.isEmpty())
        return std::nullopt;
    const QString column = qso.mode == QLatin1String("SSB") ? QStringLiteral("m2") : QStringLiteral("m1");
    const std::optional<bool> held = creditHeld(column, district, qso, true);
    if (held && !*held)
        return Banner{QStringLiteral("*** New multiplier ***"), Colour::Green};
    return std::nullopt;
}

BannerReply Contest_WAG_2024::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // The country the whole call gives; nothing of an earlier call stays.
    qso.pm1 = waeCountryOf(qso, true);
    if (!allowed(qso))
        return kWag24Refused;
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

} // namespace tvk::contest
