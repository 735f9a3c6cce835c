/*
 * Adapts the Contest_TXQP module to a party with two multipliers, where county, state and province
 * share one and DX entities take the other. params() and rules() prepare the data the base is
 * constructed with; candidates() then proposes the multipliers of a QSO and rate() gives its
 * points. The banner code and candidates() have to agree on the slots: 0 stands for pm1. bonus()
 * counts sent counties in the log by SQL, and score() adjusts the total for stations outside the
 * area.
 */
#include "contest/modules/qp30/Contest_OK_QP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/store/C_LogModel.h"

#include <vector>

namespace tvk::contest {

using namespace engine;

Contest_OK_QP::Contest_OK_QP(const ModuleContext &ctx) : Contest_TXQP(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_OK_QP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_TXQP::params();
        q.area = QStringLiteral("OK");
        q.bands = {"80m", "40m", "20m", "15m", "10m", "6m"};
        q.grouping = ModeGrouping::SsbCwOther;
        q.countyLengths = {3};
        // An empty received exchange is compared like any other.
        q.emptyRxMatchesAny = false;
        q.emptyRxComparesSent = false;
        q.counties = ListSpec{.name = QStringLiteral("OK_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        // Counties, states and provinces share the first multiplier; entities the second.
        q.stateMult = 0;
        q.dxMult = 1;
        return q;
    }();
    return p;
}

ContestRules Contest_OK_QP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    // The side is worked out from the settings because this function is static and has no module
    // whose inState() it could ask.
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = rulesFor(p, settings);
    r.id.contestName = QStringLiteral("7QP");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_ARI_Autosave");
    r.id.adifName = QStringLiteral("OK-QSO-PARTY");
    // candidates() fills pm1 and pm2 only, so the third multiplier is dropped, and the third table
    // below stays empty to match.
    r.mult[2].reset();
    r.tables = {presets::qsoPartyWorkedTable(QStringLiteral("Multi"), QsoColumn::M1),
                presets::qsoPartyWorkedTable(QStringLiteral("DXCC"), QsoColumn::M2), std::nullopt};
    r.offerTable = {true, in, false};
    // FM counts with the data modes.
    r.statistics = presets::qsoPartyModeStatistics(
        p.bands, 50, in ? QStringList{"Cnty/Sts:", "DXCC:"} : QStringList{"Counties:"}, false);
    if (in)
        r.score.lines = {ScoreLine{.text = QStringLiteral("(%lu points x %lu multi) + %lu bonus"),
                                   .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}, {ScoreValue::Bonus}}},
                         ScoreLine{.text = QStringLiteral("= %@ total points"),
                                   .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    else
        r.score.lines = ScoreSpec::standardLines();
    // Dereferenced twice, so rulesFor() has to leave a Cabrillo spec here. The changes are made on
    // a copy, which takes effect only when it is stored back below.
    CabrilloSpec cab = **r.cabrillo;
    cab.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                 {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
                 {QStringLiteral("PSK"), QStringLiteral(" RY ")}};
    cab.otherMode = QStringLiteral(" PH ");
    presets::qsoPartyTransmitterZero(cab);
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    const QStringList na{QStringLiteral("Not applicable")};
    // The lists go by position, one for each Cabrillo header. A header that does not apply keeps
    // its place with "Not applicable"; leaving one out would shift the later lists to the wrong
    // headers.
    r.cabLists = {QStringList{"OK-QSO-Party"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  {"ASSISTED", "NON-ASSISTED"},
                  na,
                  na,
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO", "UNLIMITED"},
                  {"FIXED", "MOBILE"},
                  {},
                  na,
                  na,
                  na};
    // Replaces the first inherited entry in place, so this depends on the order in which
    // rulesFor() fills the list. The removal below goes by label and does not, but it has to come
    // second because it can move entries.
    r.divergences[0] = {QStringLiteral("QP-RECOUNT-LIVE-KEY"),
                        QStringLiteral("the recount groups by the exact mode and re-rates the mode class of the group's "
                                       "reported mode: an FT8 QSO before two RTTY QSOs can be missed"),
                        QStringLiteral("the recount replays the live key with the mode class")};
    std::erase_if(r.divergences, [](const KnownDivergence &d) { return d.label == QLatin1String("QP-AR-EMPTYRX"); });
    r.divergences.push_back({QStringLiteral("QP-TX-ZERO"),
                             QStringLiteral("a received exchange reaching column 77 runs into the transmitter \"0\""),
                             QStringLiteral("one blank always separates the two")});
    return r;
}

void Contest_OK_QP::candidates(C_QsoClass &qso, Site) const
{
    const presets::QsoPartyParams &p = partyParams();
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    // On a band outside the contest the QSO leaves with all three candidates cleared, so no value
    // of an earlier call survives.
    if (!p.bands.contains(qso.band))
        return;
    const bool in = inState();
    const QString &rx = qso.num1Rx;
    // A DX entity, and still a county when such a station sends three characters.
    if (in && !qsoparty::isWve(qso.adif) && qso.adif >= 1)
        qso.pm2 = qso.dxcc;
    // Has to come before the length tests: "DX" has two characters and would otherwise be credited
    // as a state. The entity set in pm2 stays.
    if (rx == QLatin1String("DX"))
        return;
    // The length alone makes a county here, on both sides; the county list is not consulted.
    if (rx.size() == 3) {
        qso.pm1 = rx;
        return;
    }
    if (in && rx.size() == 2)
        qso.pm1 = stateCode(rx);
}

Points Contest_OK_QP::rate(const C_QsoClass &qso) const
{
    // Out of state a QSO without a three-character exchange earns nothing. Otherwise SSB gives 2
    // points and every other mode 3, FM included.
    if (!inState() && qso.num1Rx.size() != 3)
        return {};
    return {qso.mode == QLatin1String("SSB") ? 2 : 3, 0};
}

BannerReply Contest_OK_QP::checkAfterNumRx(C_QsoClass &qso)
{
    const qsoparty::Party pa = party();
    const QString &rx = qso.numAllRx;
    // County and state both ask for slot 0, since they share the first multiplier. The test reads
    // the exchange itself, not pm1, so it does not need candidates() to have run.
    if (rx.size() == 3)
        return qsoparty::newIfUncredited(pa, 0, qso, rx, partyParams().newCountyText);
    if (rx.size() == 2 && pa.inState && rx != QLatin1String("DX"))
        return qsoparty::newIfUncredited(pa, 0, qso, stateCode(rx), partyParams().newStateText);
    return Banner{};
}

std::optional<QString> Contest_OK_QP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return qsoparty::dxFirstSuggestion(context(), qso);
}

bool Contest_OK_QP::m1IsValidForQso(C_QsoClass &qso) { return qsoparty::dxWordValid(party(), qso); }

std::optional<qint64> Contest_OK_QP::bonus() const
{
    // 500 for every sent county beyond the first with more than four scoring
    // QSOs on 80 m and 40 m.
    const std::optional<qint64> n = context().store->countFromQuery(
        QStringLiteral("SELECT count(*) FROM (SELECT num1tx FROM logbook WHERE p1 > 0 AND num1tx IS NOT NULL AND num1tx <> '' AND num1tx <> '(null)' AND band IN (?, ?) "
                       "GROUP BY num1tx HAVING count(*) > 4)"),
        {QStringLiteral("80m"), QStringLiteral("40m")});
    // A query without an answer is passed on as no value, which keeps a failure apart from a bonus
    // of 0.
    if (!n)
        return std::nullopt;
    // A county needs five scoring QSOs to be counted. Three such counties give 500 * (3 - 1) =
    // 1000 and one gives 0; the test also keeps a count of 0 from turning into -500.
    return *n >= 2 ? 500 * (*n - 1) : 0;
}

ScoreFigures Contest_OK_QP::score(const ScoreInputs &in) const
{
    // Both base calls are qualified, so neither comes back to this override. In state the figures
    // pass through unchanged; out of state only the total is exchanged.
    ScoreFigures f = Contest_TXQP::score(in);
    // An out-of-state station's lines show points times multipliers; its
    // claim still adds the bonus.
    if (!inState())
        f.total = RuleDrivenModule::score(in).total;
    return f;
}

} // namespace tvk::contest
