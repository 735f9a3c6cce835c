/*
 * Covers both sides of one contest in a single class: entrants in Japan work everyone, the others
 * work Japan only. The side is read from MyDxccAdif on construction and selects points,
 * multipliers, statistics and the offered tables in rulesForSide(). Slot 0 is the prefecture or
 * district received from Japan, slot 1 the continent received from elsewhere, used on the Japan
 * side only. The callbacks use m_meIsJA for the same choice, so rules and banners have to be built
 * from the same side.
 */
#include "contest/modules/national26/Contest_KCJ.h"

#include <array>
#include <utility>

#include "contest/engine/RatingEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kKcjJapan = 339;

const QStringList &kcjBands()
{
    static const QStringList bands{"160m", "80m", "40m", "20m", "15m", "10m", "6m"};
    return bands;
}

bool kcjInJapan(const C_QsoClass &qso) { return qso.adif == kKcjJapan; }

} // namespace

bool Contest_KCJ::sideIsJapan(const Settings &settings)
{
    return settings.integer(QStringLiteral("MyDxccAdif")) == kKcjJapan;
}

// The side is taken from one source and fixed twice, in the lambda's capture and in m_meIsJA. The
// lambda ignores the settings it is given later, so rules and banners cannot come to disagree when
// MyDxccAdif changes.
Contest_KCJ::Contest_KCJ(const ModuleContext &ctx)
    : RuleDrivenModule(ctx, [side = sideIsJapan(ctx.settings)](const Settings &) { return rulesForSide(side); }),
      m_meIsJA(sideIsJapan(ctx.settings))
{
    if (ctx.resources)
        m_prefectures = loadCodeList(*ctx.resources, prefectureList());
}

ListSpec Contest_KCJ::prefectureList()
{
    return ListSpec{.name = QStringLiteral("JA_Prefectures"),
                    .separator = ListSeparator::Colon,
                    .help = HelpFormat::RawFile,
                    .failure = ListFailureAnswer::Error};
}

// Upper case only; m2IsValidForQso compares exactly, so "eu" is refused.
const QStringList &Contest_KCJ::continentCodes()
{
    static const QStringList codes{"AF", "AS", "EU", "NA", "OC", "SA"};
    return codes;
}

ContestRules Contest_KCJ::rules(const Settings &settings) { return rulesForSide(sideIsJapan(settings)); }

ContestRules Contest_KCJ::rulesForSide(bool meIsJA)
{
    ContestRules r = presets::national26();
    r.id.contestName = QStringLiteral("KCJ");
    r.id.logTableAutoSaveName =
        meIsJA ? QStringLiteral("LogTable_KCJ_JA_Autosave") : QStringLiteral("LogTable_KCJ_dx_Autosave");
    r.id.adifName = QStringLiteral("KCJ");
    r.id.ops.insert(Op::Multi1Columns).insert(Op::Multi2Columns);
    r.caps.supportsShowAllMulti1 = true;
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kcjBands();
    // The same call on a band is a dupe in any mode.
    r.dupeKey = Key::callBand();
    // The open row worth 5 has to stay behind the Japan row, or a station in Japan would match it
    // first. For an entrant outside Japan there is no open row.
    if (meIsJA)
        r.points = PointRule{.rows = {{.match = {.entities = {kKcjJapan}}, .p1 = 1}, {.p1 = 5}}};
    else
        r.points = PointRule{.rows = {{.match = {.entities = {kKcjJapan}}, .p1 = 1}}};
    // The prefecture or district as typed (validity only shows red).
    Cand prefecture = Cand::field(ExchangeColumn::Num1Rx);
    // Both multipliers read the same received text. The entity filters send it to slot 0 for Japan
    // and to slot 1 for the rest, so one QSO never feeds both.
    prefecture.entities = {kKcjJapan};
    prefecture.entityFilter = EntityFilter::Only;
    r.mult[0] = MultRule{.cand = prefecture, .scope = Scope::perBand()};
    if (meIsJA) {
        Cand continent = Cand::field(ExchangeColumn::Num1Rx);
        continent.entities = {kKcjJapan};
        continent.entityFilter = EntityFilter::Except;
        r.mult[1] = MultRule{.cand = continent, .scope = Scope::perBand()};
    }
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst};
    r.stats = StatsSources{};
    using C = StatCell;
    const C qsos = C::count();
    const C dupes = C::count(DupeFilter::Dupe);
    if (meIsJA) {
        presets::nationalStatistics(
            r, {{"Band", 60}, {"Distr.", 50}, {"Cont.", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}},
            presets::bandRows(kcjBands()),
            {presets::creditedAny(0), presets::creditedAny(1), qsos, dupes, C::sumOf({{-1, 3}, {-1, 4}})},
            std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    } else {
        // Without the continent column QSOs and Dupes move one place left, so Total adds columns 2
        // and 3 here instead of 3 and 4, with Band as column 0.
        presets::nationalStatistics(r, {{"Band", 70}, {"Distr.", 60}, {"QSOs", 60}, {"Dupes", 60}, {"Total", 57}},
                                    presets::bandRows(kcjBands()),
                                    {presets::creditedAny(0), qsos, dupes, C::sumOf({{-1, 2}, {-1, 3}})},
                                    std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}});
    }
    // An entry column and seven bands: each an eighth of the width.
    r.tables[0] = TableSpec::perBand(QStringLiteral("Distr."), QsoColumn::M1, kcjBands(), 8);
    r.tables[1] = TableSpec::perBand(QStringLiteral("Cont."), QsoColumn::M2, kcjBands(), 8);
    // The continent table is offered only to the side that has a rule in slot 1.
    r.offerTable[1] = meIsJA;
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo());
    r.cabrilloVersion = QStringLiteral("3.0");
    r.cabLists[size_t(CabHeader::Contest)] = {"KCJ"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6M"};
    r.divergences = {{QStringLiteral("store-from-constructor"),
                      QStringLiteral("the side is read from a store the module opens itself and again on every reload"),
                      QStringLiteral("the side comes from the settings the module is made with and stays for its life")}};
    return r;
}

bool Contest_KCJ::m1IsValidForQso(C_QsoClass &qso)
{
    // Case-sensitive, the whole text.
    return !kcjInJapan(qso) || m_prefectures.admits(qso.numAllRx);
}

// Stations in Japan pass because m1IsValidForQso judges them, and that one passes all others. Each
// received text is thus tested against one list only.
bool Contest_KCJ::m2IsValidForQso(C_QsoClass &qso)
{
    return kcjInJapan(qso) || continentCodes().contains(qso.numAllRx);
}

std::optional<QString> Contest_KCJ::help_AllMultis_1() const { return listHelpText(prefectureList(), m_prefectures); }

Banner Contest_KCJ::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!onContestBand(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (m_meIsJA) {
        // The continent of the lookup, whatever the station's entity.
        if (qso.cnt.size() != 2)
            return {};
        // The copy carries the continent alone, so the caller's candidates stay untouched. A
        // lookup value "eu" is tested and shown as "EU"; the text "x" is a dummy, as only the
        // presence of a banner counts.
        C_QsoClass probe = qso.copy();
        probe.pm1 = noValue();
        probe.pm2 = qso.cnt.toUpper();
        if (newMultiplierBanner(1, probe, QStringLiteral("x")))
            return {QStringLiteral("*** New continent: %1 ***").arg(probe.pm2), Colour::Green};
        return {};
    }
    if (!kcjInJapan(qso))
        return {QStringLiteral("*** QSOs to Japan only ***"), Colour::Red};
    return {};
}

BannerReply Contest_KCJ::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // An entrant in Japan may work any entity, so this limit holds for the other side only.
    if (!m_meIsJA && !kcjInJapan(qso))
        return Banner{QStringLiteral("*** QSOs to Japan only ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

BannerReply Contest_KCJ::checkAfterNumRx(C_QsoClass &qso)
{
    // The copy is filled by the multiplier rules and only slot 0 is asked, so a received continent
    // raises no banner here; the typing check announces continents from the lookup.
    C_QsoClass probe = qso.copy();
    makePossMultiInfos(probe);
    return newMultiplierBanner(0, probe, QStringLiteral("*** Needed Prefecture ***"));
}

// The base class's suggestion wins if it has any text. Otherwise a station in Japan gets none,
// since cnt holds a continent and not a prefecture. Any other station gets its continent in upper
// case, the form m2IsValidForQso accepts; an empty cnt comes back as an empty text.
std::optional<QString> Contest_KCJ::getSuggestedRxNumber(const C_QsoClass &qso)
{
    const std::optional<QString> logged = RuleDrivenModule::getSuggestedRxNumber(qso);
    if (logged && !logged->isEmpty())
        return logged;
    if (kcjInJapan(qso))
        return std::nullopt;
    return qso.cnt.toUpper();
}

// The mode plays no part. Both ends of a window belong to it: 7010 and 7030 kHz are in, 7031 is
// out, and so is everything between the windows.
bool Contest_KCJ::frequencyOutOfContest(double kHz, const QString &) const
{
    static constexpr std::array<std::pair<double, double>, 7> windows{
        {{1810, 1825}, {3510, 3525}, {7010, 7030}, {14050, 14080}, {21050, 21080}, {28050, 28080}, {50250, 50300}}};
    for (const auto &[from, to] : windows)
        if (kHz >= from && kHz <= to)
            return false;
    return true;
}

} // namespace tvk::contest
