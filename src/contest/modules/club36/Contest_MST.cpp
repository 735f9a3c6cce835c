/*
 * Defines a CW sprint in which each different call with a scoring QSO is a multiplier, whatever
 * the band. That does not fit a per-QSO candidate, so no multiplier rule or candidates override is
 * set; score and sbMulti_1 take the number of calls from the log instead. The sent exchange is a
 * fixed text and a running serial, and the next serial is worked out from the highest one stored.
 * Band tests are borrowed from the Slow Speed Test module, whose six bands are the same.
 */
#include "contest/modules/club36/Contest_MST.h"

#include "contest/engine/ExchangeKit.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/club36/Contest_K1USN_SST.h"
#include "contest/modules/core/PresetClubSprint.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

using namespace engine;

Contest_MST::Contest_MST(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_MST::rules(const Settings &)
{
    ContestRules r = presets::clubSprint();
    r.id = {.contestName = QStringLiteral("ICWC-MST"),
            .logTableAutoSaveName = QStringLiteral("LogTable_MST_Autosave"),
            .adifName = QStringLiteral("ICWC-MST"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::SbName,
                    Op::SbMultiNames, Op::SbMultiCounts}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;

    // Band and CW first; the key looks at no mode, so an earlier SSB QSO
    // makes a CW QSO of its band a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = presets::sixContestBands();
    r.gate.modes = {QStringLiteral("CW")};
    r.dupeKey = Key::callBand();
    r.exchange.splitTx = SplitSpec{.form = SplitForm::TwoParts};
    // The two words land in num1 and num2. The other methods rely on that order: the suggestion
    // reads num1Rx as the name, and the next serial is taken from num2tx.
    r.exchange.splitRx = SplitSpec{.form = SplitForm::TwoParts, .trimWriteBack = true};
    r.points = PointRule::constant(1);

    r.stats = StatsSources{};
    using C = StatCell;
    // Total adds columns 1 and 2 counted from Band as 0, which are QSOs and Dupes.
    presets::clubSprintStatistics(r, {{"Band", 85}, {"QSOs", 73}, {"Dupes", 73}, {"Total", 73}}, r.gate.bands,
                                  {C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 1}, {-1, 2}})});
    // Starts from a cell that counts distinct credits and points it at the callsign column, so it
    // counts different calls. scoringOnly limits it to QSOs that score, as in the claimed score.
    C uniques = C::distinctCredits(0);
    uniques.column = QsoColumn::Callsign;
    uniques.scoringOnly = true;
    // Appended after the preset has laid out its rows, so it comes last. The first cell stands
    // under QSOs; the other two stay blank.
    r.statistics.layout.rows.push_back({.label = QStringLiteral("Uniques:"), .cells = {uniques, C{}, C{}}});
    r.cabrillo = std::optional<CabrilloSpec>(presets::clubSprintCabrillo());
    r.cabLists = presets::clubSprintCabLists(QStringLiteral("ICWC-MST"));
    r.cabLocationHint = QString();
    r.divergences = {
        {QStringLiteral("clear-unproduced-parts"), QStringLiteral("the serial of an earlier split stays when the text has not two words"),
         QStringLiteral("it is cleared")},
        {QStringLiteral("cabrillo-fields-apart"), QStringLiteral("an own call of 14 characters runs into the sent report"),
         QStringLiteral("one blank stays between them")},
        {QStringLiteral("live-key-recount"), QStringLiteral("the recount touches only calls with two QSOs in one mode"),
         QStringLiteral("every road walks call and band over every mode")},
    };
    return r;
}

// The band is all there is to judge while typing, since the entity plays no part in the multiplier
// here.
Banner Contest_MST::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (Contest_K1USN_SST::sprintBand(qso.band))
        return {};
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
}

BannerReply Contest_MST::checkForCallsign(C_QsoClass &qso)
{
    // Done before any refusal, so the sent exchange is prepared even when the mode, call or band
    // is then turned down.
    makeNumTxInfos(qso);
    // The mode comes first, before even an empty call.
    if (qso.mode != QLatin1String("CW"))
        return Banner{QStringLiteral("*** CW only! ***"), Colour::Red};
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!Contest_K1USN_SST::sprintBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // A call new to the log is named a new multiplier, whether or not it will count.
    const std::optional<bool> known = national::logHolds(*context().store, {QStringLiteral("callsign")}, {qso.callsign});
    // No answer from the log is not the same as an unknown call, so nothing is claimed as new.
    if (!known)
        return Banner{};
    if (!*known)
        return Banner{QStringLiteral("*** New Multiplier ***"), Colour::Green};
    // Reached for calls already in the log, where what matters is whether this band has been used.
    // The band was checked above, hence the fixed true.
    return national::callBanner(*context().store, qso, true, {QStringLiteral("band")});
}

// The cast makes the comparison numeric; compared as text, "99" would rank above "100". Without a
// result no number is proposed.
std::optional<QString> Contest_MST::nextNumberToSendFor(const C_QsoClass &)
{
    // The serial follows the highest one sent, whatever band, mode or dupe.
    const std::optional<qint64> highest =
        context().store->countFromQuery(QStringLiteral("SELECT max(CAST(num2tx AS INTEGER)) FROM logbook"));
    if (!highest)
        return std::nullopt;
    QString serial = nextSerialText(*highest);
    // This setting replaces the formatted serial with a plain number: after 7 comes "8", with no
    // leading zeros. Without a defaults object the formatted text stays.
    if (context().defaults && context().defaults->boolForKey(QStringLiteral("C_Cut_Zero")))
        serial = QString::number(*highest + 1);
    // The single blank lets the sent text split into two parts again, which puts the serial in
    // num2tx, where the query above finds it next time.
    return settings().value(QStringLiteral("ExchangeToSend")) + u' ' + serial;
}

std::optional<QString> Contest_MST::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // The name alone, from the first QSO stored with the call.
    if (qso.callsign.isEmpty())
        return std::nullopt;
    const std::optional<C_QsoList> first = context().store->getQSOsFromQueryString(
        QStringLiteral("SELECT * FROM logbook WHERE callsign = ? ORDER BY id LIMIT 1"), {qso.callsign});
    // A failed query and a call not yet worked both end without a suggestion. The stored serial is
    // left out, since the station sends a new one each time.
    if (!first || first->isEmpty())
        return std::nullopt;
    return first->first().num1Rx;
}

ScoreFigures Contest_MST::score(const ScoreInputs &in) const
{
    // Every different call with a scoring QSO.
    return RuleDrivenModule::score(presets::clubSprintCallMultipliers(context(), in, true));
}

std::optional<qint64> Contest_MST::sbMulti_1(const C_QsoList &) const
{
    // Passes the same flag as score does, so both count the same calls. The list handed in is not
    // used.
    return presets::clubSprintDistinctCalls(context(), true);
}

} // namespace tvk::contest
