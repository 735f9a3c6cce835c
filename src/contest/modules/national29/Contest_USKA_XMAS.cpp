/*
 * Sets up a contest on 80 and 40 m for QSOs with Swiss stations, as one table of rules with live
 * checks on top. The rules cover points, credits, statistics and the Cabrillo header; the checks
 * answer with banners while a QSO is entered, and clear pm1 and pm2 when they refuse the partner's
 * country. The canton list loaded by the constructor serves both the validity test and the help
 * text. The canton and segment tests are borrowed from the Helvetia module, here with this
 * contest's own segments.
 */
#include "contest/modules/national29/Contest_USKA_XMAS.h"

#include "contest/engine/Predicates.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetFrame29.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/national29/Contest_USKA_Helvetia_HB9.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kXmasSwitzerland = 287;
const QStringList kXmasBands{"80m", "40m"};
// Both edges are inside, so SSB on 3650 passes and on 3651 does not. 3610 lies in an SSB and a
// digital range, so the mode decides which list applies.
const Contest_USKA_Helvetia_HB9::Segments kXmasSegments{
    .cw = {{3510, 3560}, {7000, 7035}},
    .ssb = {{3600, 3650}, {3700, 3775}, {7060, 7100}, {7130, 7200}},
    .digital = {{3580, 3620}, {7040, 7050}}};

bool xmasSwiss(const C_QsoClass &qso) { return qso.adif == kXmasSwitzerland; }

} // namespace

Contest_USKA_XMAS::Contest_USKA_XMAS(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without resources the list stays empty, and m1IsValidForQso then accepts no canton.
    if (ctx.resources)
        m_cantons = loadCodeList(*ctx.resources, Contest_USKA_Helvetia_HB9::cantonList());
}

ContestRules Contest_USKA_XMAS::rules(const Settings &)
{
    ContestRules r = presets::frame29();
    r.id.contestName = QStringLiteral("USKA XMAS Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_USKA_XMAS_Autosave");
    r.id.adifName = QStringLiteral("USKA-XMAS-");
    r.caps.supportsShowAllMulti1 = true;
    // Swiss stations only, then the dupe test, then the band.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = kXmasBands;
    // The mode is not part of the key: a call worked on 80m in CW is a dupe there in SSB, but not
    // on 40m.
    r.dupeKey = Key::callBand();
    // The row tests the band alone; the partner's country is the business of inContest.
    r.points.rows = {{.match = {.bands = kXmasBands}, .p1 = 1}};
    // The candidate is the received text, taken only from Swiss partners, so an exchange from
    // anyone else cannot become a canton.
    Cand canton = Cand::field(ExchangeColumn::Num1Rx);
    canton.entities = {kXmasSwitzerland};
    canton.entityFilter = EntityFilter::Only;
    r.mult[0] = MultRule{.cand = canton, .scope = Scope::perBand()};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst};
    r.stats = StatsSources{};
    using C = StatCell;
    // The 2 and 3 in the sum are the QSOs and Dupes columns, counted with Band as 0; a column put
    // in front of them shifts both numbers.
    presets::frame29Statistics(r, {{"Band", 70}, {"Canton", 60}, {"QSOs", 60}, {"Dupes", 60}, {"Total", 57}}, kXmasBands,
                               {presets::creditedAny(0), C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 3}})},
                               std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}});
    r.tables[0] = presets::frame29Table(QStringLiteral("Canton"), QsoColumn::M1, kXmasBands, 3);
    r.cabrillo = std::optional<CabrilloSpec>(presets::frame29Cabrillo(presets::Frame29Layout::D));
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists[size_t(CabHeader::Contest)] = {"USKA-XMAS"};
    r.cabLists[size_t(CabHeader::Category)] = {"Einmannstationen SSB", "Einmannstationen CW", "Einmannstationen Digital",
                                               "Einmannstationen QRP SSB 10 Watt", "Einmannstationen QRP CW 5 Watt",
                                               "Checklog"};
    r.cabLists[size_t(CabHeader::Operator)] = {"Not applicable"};
    r.divergences = {{QStringLiteral("live-key-recount"),
                      QStringLiteral("re-rating and recounts group a non-Swiss QSO by call and band like any other"),
                      QStringLiteral("a non-Swiss QSO is never a dupe, on every road")}};
    return r;
}

bool Contest_USKA_XMAS::inContest(const C_QsoClass &qso) const { return xmasSwiss(qso); }

QString Contest_USKA_XMAS::adifNameForMode(const QString &mode) const { return QStringLiteral("USKA-XMAS-") + mode; }

bool Contest_USKA_XMAS::frequencyOutOfContest(double kHz, const QString &mode) const
{
    // A mode without segments is never inside, so it is reported as out of the contest on every
    // frequency.
    return !Contest_USKA_Helvetia_HB9::insideSegments(kXmasSegments, kHz, mode);
}

bool Contest_USKA_XMAS::m1IsValidForQso(C_QsoClass &qso)
{
    return Contest_USKA_Helvetia_HB9::cantonIsValid(m_cantons, qso.numAllRx);
}

Banner Contest_USKA_XMAS::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // One character is too little to judge; pm1 and pm2 stay as they are.
    if (qso.callsign.size() < 2)
        return {};
    // The band is tested before the country, so a Swiss call on 20m gets the band banner.
    if (!kXmasBands.contains(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (xmasSwiss(qso))
        return {};
    qso.pm1 = qso.pm2 = noValue();
    return {QStringLiteral("*** HB9 QSOs only ***"), Colour::Red};
}

BannerReply Contest_USKA_XMAS::checkAfterNumRx(C_QsoClass &qso)
{
    // Looks at the text alone, whoever sent it.
    if (qso.numAllRx.size() < 2)
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.numAllRx, qso, true,
                                   QStringLiteral("*** New Canton ***"));
}

BannerReply Contest_USKA_XMAS::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!kXmasBands.contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (!xmasSwiss(qso)) {
        qso.pm1 = qso.pm2 = noValue();
        return Banner{QStringLiteral("*** HB9 QSOs only ***"), Colour::Red};
    }
    // The field list has to agree with the dupe key in rules(): band, without mode.
    return national::callBanner(*context().store, qso, true, {QStringLiteral("band")});
}

std::optional<QString> Contest_USKA_XMAS::help_AllMultis_1() const
{
    return listHelpText(Contest_USKA_Helvetia_HB9::cantonList(), m_cantons);
}

} // namespace tvk::contest
