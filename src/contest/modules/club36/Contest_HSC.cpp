/*
 * Joins a rule table with two hooks that judge each QSO: candidates() supplies the multiplier text
 * and rate() the points, and both ask memberExchange(). Time windows of one shared length decide
 * dupes and multiplier credits alike. The typing banner asks the same credit logic through a probe
 * QSO, while the call banner checks the band first and then looks for a dupe.
 */
#include "contest/modules/club36/Contest_HSC.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetClubSprint.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Two hours in seconds, used for the dupe window and for the credit window; changing it moves
// both.
constexpr qint64 kHscWindowSeconds = 7200;

} // namespace

// Points and multiplier both depend on this test, so a QSO cannot earn the member points on an
// exchange that candidates() regards as a non-member's.
bool Contest_HSC::memberExchange(const QString &rx) { return integerOfText(rx) >= 1; }

Contest_HSC::Contest_HSC(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    m_useCheatDb.store(national::useCheatDbDefault(context()));
}

ContestRules Contest_HSC::rules(const Settings &)
{
    ContestRules r = presets::clubSprint();
    r.id = {.contestName = QStringLiteral("HSC Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_Croatian_CW_Autosave"),
            .adifName = QStringLiteral("HSC"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::UseCheatDb}};

    // Off the five bands nothing counts and nothing is a dupe; other modes
    // take part in the dupe test (any mode) and score 0 in rate.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = presets::fiveContestBands();
    // Call and band make a dupe only within the window set below. With the same station on one
    // band at 10:00, 11:30 and 13:00, the 13:00 QSO is a dupe as well: it lies three hours after
    // the first but only 90 minutes after the second.
    r.dupeKey = Key::callBand();
    // The QSO's own time decides on every road; a repeat inside the window
    // blocks the next one too.
    r.window = TimeWindow::slidingOverEveryQso(kHscWindowSeconds);
    // The exchange is not split into parts, which is why the hooks below read numAllRx.
    r.exchange.splitTx = SplitSpec{.form = SplitForm::Whole};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::Whole};
    // A member's entity, on CW only (the candidate says so), once per band
    // and window; a dupe may hold it.
    Scope windowed = Scope::perBand();
    windowed.window = TimeWindow::sliding(kHscWindowSeconds);
    // The empty Cand names no source column; the value comes from pm1, which candidates() fills.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = windowed};

    r.stats = StatsSources{};
    using C = StatCell;
    // Sums the points held in the log without a dupe filter, unlike the QSOs and Dupes cells next
    // to it.
    C points = C::points1();
    points.source = StatSource::Log;
    points.dupes = DupeFilter::Any;
    presets::clubSprintStatistics(
        r, {{"Band", 60}, {"DXCC", 50}, {"Points", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}}, presets::fiveContestBands(),
        {presets::creditedAny(0), points, C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 3}, {-1, 4}})},
        std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, presets::fiveContestBands(), 6);
    r.cabrillo = std::optional<CabrilloSpec>(referenceCabrillo());
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists = presets::clubSprintCabLists(QStringLiteral("HSC"));
    // These entries replace parts of the preset lists, so they must come after the line that
    // assigns the whole set.
    r.cabLists[size_t(CabHeader::Operator)] = {QStringLiteral("Not applicable")};
    r.cabLists[size_t(CabHeader::Power)] = {QStringLiteral("Not applicable")};
    r.cabLists[size_t(CabHeader::Category)] = {"HSC member", "Non HSC member", "QRP"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLocationHint = QStringLiteral("Not applicable");
    r.divergences = {
        {QStringLiteral("qso-own-time"), QStringLiteral("a new QSO is judged against the clock, so an import at 15:00 rates a 10:30 QSO at 15:00"),
         QStringLiteral("every road judges a QSO at its own time")},
        {QStringLiteral("live-key-recount"),
         QStringLiteral("re-rating regroups two hours around the changed QSO, CW only, and the recounts do nothing"),
         QStringLiteral("every road replays the window chain over the whole log in time order, any mode")},
    };
    return r;
}

void Contest_HSC::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    m_useCheatDb.store(national::useCheatDbDefault(context()));
}

void Contest_HSC::candidates(C_QsoClass &qso, Site) const
{
    // Cleared first, so that a QSO rated again after an edit, say from CW to SSB, does not keep
    // its earlier candidate.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    // A call without a resolved entity (adif below 1 or empty dxcc) gives no candidate. On 20m CW
    // an exchange of "1234" offers the entity, "NM" offers nothing.
    if (qso.mode == QLatin1String("CW") && presets::fiveContestBands().contains(qso.band) && qso.adif >= 1 && !qso.dxcc.isEmpty() &&
        memberExchange(qso.numAllRx))
        qso.pm1 = qso.dxcc;
}

// Looks at mode and exchange only; band and dupes are left to the gate and the window in rules().
// On CW "1234" gives 5 and "NM" gives 1.
Points Contest_HSC::rate(const C_QsoClass &qso) const
{
    if (qso.mode != QLatin1String("CW"))
        return {};
    return {memberExchange(qso.numAllRx) ? 5 : 1, 0};
}

Banner Contest_HSC::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!presets::fiveContestBands().contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (qso.adif < 1 || qso.dxcc.isEmpty())
        return {};
    // The entity is named whatever the exchange: a non-member sees it too.
    C_QsoClass probe = qso.copy();
    // Sets the candidate by hand instead of through candidates(), which would leave it empty for a
    // non-member or an exchange not typed yet.
    probe.pm1 = qso.dxcc;
    probe.rowid = -1;
    // Index 0 is the windowed rule r.mult[0], so an entity can be announced again on the same band
    // once its window has passed. No answer is treated like "not new".
    const std::optional<bool> fresh = wouldCredit(0, probe);
    if (!fresh || !*fresh)
        return {};
    return {QStringLiteral("*** New country %1 ***").arg(qso.dxcc), Colour::Green};
}

// An empty call gets no reply at all, not an empty banner. The band is refused before the dupe
// test, matching the GateFirst order of the rules.
BannerReply Contest_HSC::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!presets::fiveContestBands().contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

std::optional<QString> Contest_HSC::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return presets::clubSprintSuggestion(context(), m_useCheatDb.load(), qso.callsign, CheatTable::Hsc);
}

} // namespace tvk::contest
