/*
 * Holds the rules of an RTTY contest in which the received text is itself the multiplier, and the
 * checks and points that the rule table does not express. The constructor hands rules() to the
 * base class and then loads the territory list, which validation and the help text both read. The
 * list takes no part in the points: rate() works from the length of the received text, the call,
 * the band and the continent. The two entry checks split the work, the band while the call is
 * typed and the multiplier once a received text is there.
 */
#include "contest/modules/digital34/Contest_URC_DX_RTTY.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetDigital.h"
#include "contest/modules/digital34/Contest_UAWW_RTTY.h"
#include "contest/modules/national28/Contest_UADX.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kUrcBands = presets::sixContestBands();

} // namespace

// Loading and help both take their layout from here, so a change to the code column or to the
// field count reaches both together.
ListSpec Contest_URC_DX_RTTY::territoryList()
{
    return ListSpec{.name = QStringLiteral("URC_Territories"), .codeField = ListCodeField::Third, .minFields = 3,
                    .help = HelpFormat::ThreeFields, .headingsInHelp = false};
}

Contest_URC_DX_RTTY::Contest_URC_DX_RTTY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // A context without resources is allowed; m_territories then stays as it was
    // default-constructed.
    if (ctx.resources)
        m_territories = loadCodeList(*ctx.resources, territoryList());
}

ContestRules Contest_URC_DX_RTTY::rules(const Settings &)
{
    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("URC DX RTTY Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_WAG_DX_Autosave"),
            .adifName = QStringLiteral("URC_DX_RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.caps.supportsShowAllMulti1 = true;
    r.gate.bands = kUrcBands;
    r.gateOrder = GateOrder::DupeFirst;
    // A station may be logged again on another band, but a second QSO on the same band and mode is
    // a dupe.
    r.dupeKey = Key::callBandMode();
    presets::digitalScoreRttyOnly(r, QStringLiteral("*** RTTY only ***"));
    r.exchange.sent = SentSpec{.pieces = {{SentPieceKind::Ets, {}}}};

    // The received text of any length; a maritime mobile station has none.
    Cand territory = Cand::field(ExchangeColumn::Num1Rx);
    territory.modes = presets::digitalRttyOnly();
    // These stations bring points only: rate() gives them a flat 3.
    territory.noneForCallSuffixes = {QStringLiteral("/MM")};
    r.mult[0] = MultRule{.cand = territory, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst};

    // Multipliers, QSOs, dupes, the log's points per listed QSO ("-" for
    // none; the points sit in a hidden last column), total.
    using C = StatCell;
    C points = C::points1();
    points.source = StatSource::Log;
    // Columns count from Band as 0, so this is column 6, the hidden points, over column 2, the
    // RTTY count: 30 points from 10 QSOs give 3. The Total cell adds columns 2 and 3 the same way.
    // Adding or moving a column means changing these numbers too.
    C perQso = C::ratio({-1, 6}, {-1, 2}, 1);
    perQso.zeroIsRatio = true;
    perQso.text = QStringLiteral("-");
    r.stats = StatsSources{};
    StatColumnSpec hiddenPoints{QStringLiteral("Points"), 0};
    hiddenPoints.hidden = true;
    presets::digitalStatistics(
        r,
        {{QStringLiteral("Band"), 57}, {QStringLiteral("Multi"), 50}, {QStringLiteral("RTTY"), 50},
         {QStringLiteral("Dupes"), 50}, {QStringLiteral("P/Q"), 50}, {QStringLiteral("Total"), 48}, hiddenPoints},
        {presets::digitalCredited(0), C::count(), C::count(DupeFilter::Dupe), perQso, C::sumOf({{-1, 2}, {-1, 3}}),
         points},
        {presets::digitalRow(QStringLiteral("Total:"), {C::distinctCredits(0, StatSource::Log), C{}, C{}, C{}, C{}, C{}}),
         presets::digitalRow(QStringLiteral("Sum:"),
                             {C::columnSum(), C::columnSum(), C::columnSum(), C{}, C::columnSum(), C{}})});
    r.tables[0] = presets::digitalTable(QStringLiteral("Multi"), QsoColumn::M1, true, kUrcBands);

    r.cabrillo = std::optional<CabrilloSpec>(Contest_UAWW_RTTY::cabrilloLine(standardCabrilloModes()));
    r.cabLists[size_t(CabHeader::Contest)] = {"URC-DX-RTTY"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160m", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.divergences = {{QStringLiteral("list-line-ends"), QStringLiteral("the list splits at CR LF only"),
                      QStringLiteral("the list splits at LF and CR LF alike")}};
    return r;
}

// The order of the tests decides the points. A received text that is not three characters long
// scores 0 before anything else is looked at, so even a maritime mobile station needs a full code
// for its 3 points. Own territory comes before the continent and band values, so it stays at 1 on
// every band.
Points Contest_URC_DX_RTTY::rate(const C_QsoClass &qso) const
{
    if (qso.numAllRx.size() != 3)
        return {0, 0};
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        return {3, 0};
    const Settings s = settings();
    if (qso.numAllRx == s.value(QStringLiteral("ExchangeToSend")))
        return {1, 0};
    // From here only band and continent count. Another continent gives 10 on 160 m, 6 on 80 m, 5
    // on 10 m and 4 on the remaining bands; the own continent gives 5, 3, 3 and 2.
    const bool same = Contest_UADX::cont2xCont(qso.cnt) == int(s.integer(QStringLiteral("MyContinentX")));
    if (qso.band == QLatin1String("160m"))
        return {same ? 5 : 10, 0};
    if (qso.band == QLatin1String("80m"))
        return {same ? 3 : 6, 0};
    if (qso.band == QLatin1String("10m"))
        return {same ? 3 : 5, 0};
    return {same ? 2 : 4, 0};
}

// All three candidates are cleared first, so none of an earlier call stays on the QSO. No
// multiplier can be announced yet, because it depends on the received text.
Banner Contest_URC_DX_RTTY::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // Only the band is tested while typing.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!kUrcBands.contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return {};
}

BannerReply Contest_URC_DX_RTTY::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.numAllRx.size() < 2)
        return Banner{};
    // The question is put with a copy, so the candidate and the cleared dupe flag never reach the
    // QSO being entered. A missing answer becomes an empty banner.
    C_QsoClass probe = qso.copy();
    probe.pm1 = qso.numAllRx;
    probe.dupe = false;
    return newMultiplierBanner(0, probe, QStringLiteral("*** New multiplier ***")).value_or(Banner{});
}

std::optional<QString> Contest_URC_DX_RTTY::help_AllMultis_1() const
{
    return listHelpText(territoryList(), m_territories);
}

bool Contest_URC_DX_RTTY::m1IsValidForQso(C_QsoClass &qso)
{
    // The length test is the one rate() makes, so a text refused here for its length has no points
    // either.
    return qso.numAllRx.size() == 3 && m_territories.admits(qso.numAllRx);
}

} // namespace tvk::contest
