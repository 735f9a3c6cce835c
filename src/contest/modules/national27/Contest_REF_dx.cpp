/*
 * Sets up the side outside France, where a QSO needs a French station to count. It borrows the
 * frame, the call banner and the department banner from Contest_REF_F and differs in points, sent
 * exchange and multiplier slot. With no country multiplier, the department moves up to the first
 * slot: candidates() writes it to pm1, and checkAfterNumRx() looks it up in column m1. The banners
 * refuse other stations both during typing and once the call is complete.
 */
#include "contest/modules/national27/Contest_REF_dx.h"

#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetNational27.h"
#include "contest/modules/national27/Contest_REF_F.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const char *const kRefDxOnlyF = "*** Only QSOs with F stations! ***";

} // namespace

Contest_REF_dx::Contest_REF_dx(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_REF_dx::rules(const Settings &)
{
    ContestRules r = presets::national27();
    const QStringList bands = presets::fiveContestBands();
    // The shared frame comes before the settings below, so that this side's header lists and names
    // are laid over it and not the reverse.
    Contest_REF_F::refFrame(r);
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_REF_dx_Autosave");
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .pieces = {{SentPieceKind::Serial, {}}}};
    // The value is supplied by candidates(); the rule contributes the scope, so "05" can count
    // again on another band.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    const QList<qint64> &french = national27::frenchEntities();
    // There is no catch-all row: a station outside the French entities matches nothing and earns
    // no points.
    r.points.rows = {{.match = {.sameContinent = true, .entities = french}, .p1 = 1},
                     {.match = {.entities = french}, .p1 = 3}};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("REF-"),
                                  .multiNames = {QStringLiteral("state"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};
    r.stats = StatsSources{};
    using C = StatCell;
    presets::nationalStatistics(
        r, {{"Band", 60}, {"Multi", 50}, {"Points", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}},
        presets::bandRows(bands),
        {presets::creditedAny(0), C::points1(), C::count(), C::count(DupeFilter::Dupe), C::count(DupeFilter::Any)},
        std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}, C{}});
    r.tables[0] = presets::national27Table(QStringLiteral("Departement"), QsoColumn::M1, bands);
    r.cabLists[size_t(CabHeader::Category)] = {
        QStringLiteral("Single operator all bands"), QStringLiteral("Single operator single band"),
        QStringLiteral("Multi operator single transmitter all bands"), QStringLiteral("Checklog")};
    r.cabLists[size_t(CabHeader::Transmitter)] = {QStringLiteral("ONE"), QStringLiteral("TWO")};
    r.cabLists[size_t(CabHeader::Power)] = {QStringLiteral("Not applicable")};
    return r;
}

void Contest_REF_dx::candidates(C_QsoClass &qso, Site) const
{
    // The base step is not called, so all three slots are cleared here. Otherwise a QSO whose call
    // or band was edited would keep its former department.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (national27::isFrench(qso.adif) && presets::fiveContestBands().contains(qso.band))
        qso.pm1 = national27::departmentOf(qso.adif, qso.num1Rx);
}

Banner Contest_REF_dx::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (qso.callsign.size() < 2)
        return {};
    // The entity is tested before the band, so a station that is not French gets the "Only QSOs
    // with F" text even on a wrong band.
    if (!national27::isFrench(qso.adif))
        return {QString::fromLatin1(kRefDxOnlyF), Colour::Red};
    if (!presets::fiveContestBands().contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // No news of a new multiplier at this stage: the call does not tell the department, which
    // checkAfterNumRx() handles.
    return {};
}

BannerReply Contest_REF_dx::checkAfterNumRx(C_QsoClass &qso)
{
    // candidates() leaves pm1 empty for other entities and other bands, so this one test covers
    // both.
    if (qso.pm1.isEmpty())
        return std::nullopt;
    return Contest_REF_F::neededDepartment(*context().store, QStringLiteral("m1"), qso,
                                           national27::departmentOf(qso.adif, qso.pm1));
}

BannerReply Contest_REF_dx::checkForCallsign(C_QsoClass &qso)
{
    // An empty call or a band outside the contest skips this refusal and goes on to
    // refCallBanner(), which is told whether the band is allowed.
    if (!qso.callsign.isEmpty() && presets::fiveContestBands().contains(qso.band) && !national27::isFrench(qso.adif))
        return Banner{QString::fromLatin1(kRefDxOnlyF), Colour::Red};
    return Contest_REF_F::refCallBanner(*context().store, qso);
}

} // namespace tvk::contest
