/*
 * Scores a point for each counted QSO with no multiplier, and tracks members worked as a separate
 * figure that does not enter the score. A member is a QSO with a non-empty second part of the
 * received exchange; the statistics cell in rules() and the query in getScroreLines() each test
 * this for themselves, so a change to one needs the other.
 */
#include "contest/modules/club36/Contest_FOC_QP.h"

#include "contest/modules/core/PresetClubSprint.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The gate, the statistics and the call banner all read it.
const QStringList &focBands()
{
    static const QStringList bands{"160m", "80m", "40m", "20m", "15m", "10m", "6m"};
    return bands;
}

} // namespace

Contest_FOC_QP::Contest_FOC_QP(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    m_useCheatDb.store(national::useCheatDbDefault(context()));
}

ContestRules Contest_FOC_QP::rules(const Settings &)
{
    ContestRules r = presets::clubSprint();
    r.id = {.contestName = QStringLiteral("FOC"),
            .logTableAutoSaveName = QStringLiteral("LogTable_CWT_Autosave"),
            .adifName = QStringLiteral("FOC-QSO-Party"),
            .ops = {Op::UseCheatDb}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.canExportCabrillo = false;

    // The dupe test comes before the band test.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = focBands();
    r.dupeKey = Key::callBand();
    r.exchange.splitTx = SplitSpec{.form = SplitForm::TwoParts};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::TwoParts, .trimWriteBack = true};
    r.points = PointRule::constant(1);
    // Fixes the multiplier at one, so the score is the plain sum of points.
    r.score.multipliers = MultForm::One;

    r.stats = StatsSources{};
    using C = StatCell;
    // Starts as an ordinary QSO count and is then narrowed to rows where Num2Rx holds text,
    // keeping the other settings of count().
    C members = C::count();
    members.kind = StatCellKind::NonEmpty;
    members.column = QsoColumn::Num2Rx;
    // Total adds columns 1 and 3 and skips FOCs, because members are already among the QSOs: 50
    // QSOs, 20 of them members, and 2 dupes give 52.
    presets::clubSprintStatistics(r, {{"Band", 70}, {"QSOs", 60}, {"FOCs", 60}, {"Dupes", 60}, {"Total", 65}},
                                  focBands(), {C::count(), members, C::count(DupeFilter::Dupe), C::sumOf({{-1, 1}, {-1, 3}})});
    r.cabrillo = std::optional<CabrilloSpec>();
    r.divergences = {
        {QStringLiteral("clear-unproduced-parts"),
         QStringLiteral("an edit of \"JOE 123\" to \"JOE\" keeps the member number, and the member count with it"),
         QStringLiteral("the number is cleared and the member no longer counted")},
    };
    return r;
}

// The preference replaces whatever setUseCheatDb() stored before.
void Contest_FOC_QP::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    m_useCheatDb.store(national::useCheatDbDefault(context()));
}

BannerReply Contest_FOC_QP::checkForCallsign(C_QsoClass &qso)
{
    return national::callBanner(*context().store, qso, focBands().contains(qso.band), {QStringLiteral("band")});
}

std::optional<QString> Contest_FOC_QP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return presets::clubSprintSuggestion(context(), m_useCheatDb.load(), qso.callsign, CheatTable::Foc);
}

// The points stand in for the number of QSOs, which holds because rules() gives a constant 1 per
// QSO; another point value would make the first line wrong. In the query a NULL dupe flag counts
// as not a dupe, and a failed query shows 0 members.
QStringList Contest_FOC_QP::getScroreLines()
{
    // Members worked: counted QSOs that carry a member number (once per band).
    const std::optional<qint64> members = context().store->countFromQuery(
        QStringLiteral("SELECT count(*) FROM logbook WHERE IFNULL(dupe, 0) = 0 AND ") +
        C_LogModel::hasValue(QStringLiteral("num2rx")));
    // These two lines are not translated.
    return {QStringLiteral("%1 total QSOs ").arg(getQsoPoints()),
            QStringLiteral("%1 FOC member").arg(members ? *members : 0)};
}

} // namespace tvk::contest
