/*
 * Defines a contest with a two-word exchange and works out its score directly from the log.
 * params() holds the fixed values, rules() turns them and the settings into the rule set, and the
 * constructor hands both to the base class. During entry the last word of the received exchange
 * drives the new-multiplier banner and the validity check, and rate() gives the points. The score
 * getters all go through groupScore(), which queries the log on each call, so nothing is cached
 * and no order of calls matters.
 */
#include "contest/modules/qp30/Contest_COQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The bands with a statistics row.
const QStringList &coloradoStatisticsBands()
{
    // rules() puts this list into a copy of the parameters for the statistics alone; the bands in
    // params() stay as they are.
    static const QStringList b{"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "1.25m", "70cm", "33cm", "23cm"};
    return b;
}

// One spec serves both directions, so sent and received exchanges are cut alike. m1IsValidForQso()
// relies on the same count of two words.
const SplitSpec &coloradoSplit()
{
    static const SplitSpec s{.form = SplitForm::TidiedWords, .words = 2, .tidyWriteBack = true};
    return s;
}

// Used by the rule set and by groupScore(), so both read the power factor the same way. A
// "Power_Multi" of 3 multiplies by 3, while 5 lies outside 1 to 3 and counts as 1.
PowerSpec coloradoPower()
{
    return PowerSpec{.entry = QStringLiteral("Power_Multi"), .minimum = 1, .maximum = 3, .outside = 1,
                     .leadingInteger = true};
}

} // namespace

// rules goes in as a function because its result depends on the settings; params() is the same for
// every station.
Contest_COQP::Contest_COQP(const ModuleContext &ctx) : QsoPartyModule(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_COQP::params()
{
    // Built once, on the first call, and then shared as a const object; whoever needs other values
    // must copy it first, as rules() does.
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q;
        q.area = QStringLiteral("CO");
        q.refusal = QStringLiteral("*** QSOs to W0 only ***");
        q.bands = presets::qsoPartyBandsButWarc();
        q.grouping = ModeGrouping::CwPhoneData;
        q.locationInNum2 = true;
        q.inStateScope = Scope::modeGroup(ModeGrouping::CwPhoneData);
        // Both sides share one scope, which is why rules() can give mult[0] the in-state scope
        // without asking for the side.
        q.outOfStateScope = q.inStateScope;
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 2;
        q.counties = ListSpec{.name = QStringLiteral("CO_Counties"), .separator = ListSeparator::Comma,
                              .codeField = ListCodeField::Last, .help = HelpFormat::CodeTwoBlanksName,
                              .headingsInHelp = false};
        q.states = ListSpec{.name = QStringLiteral("W51_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

ContestRules Contest_COQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    // The preset has to come first, because the lines below overwrite parts of its result.
    ContestRules r = presets::qsoParty(p, in);
    r.id = {.contestName = QStringLiteral("COQP"), .logTableAutoSaveName = QStringLiteral("LogTable_COQP_Autosave"),
            .adifName = QStringLiteral("CO-QSO-PARTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo,
                    Op::ShowAlertAfterStart}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    // Both exchanges are tidied and cut into the first word and the location.
    r.exchange.splitRx = coloradoSplit();
    r.exchange.splitTx = coloradoSplit();

    presets::QsoPartyParams rows = p;
    rows.bands = coloradoStatisticsBands();
    r.statistics = presets::qsoPartyStatistics(rows, in);

    // A QSO on a refused band is never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.dupeKey = presets::qsoPartyKey(p);
    r.bannerKey = presets::qsoPartySentKey(p);
    // The county slot exists for both sides, the state and entity slots only in-state.
    // groupScore() chooses its columns m1 to m3 by the same test, so a change here needs one
    // there.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = p.inStateScope};
    if (in) {
        r.mult[1] = MultRule{.cand = Cand{}, .scope = p.inStateScope};
        r.mult[2] = MultRule{.cand = Cand{}, .scope = p.inStateScope};
    }
    r.stats = StatsSources{};
    r.score.claimOperation = true;
    r.score.power = coloradoPower();

    CabrilloSpec cab = presets::qsoPartyNoReportCabrillo();
    // Adds the trailing-blank flag to what cabField() sets. The pad positions rise along the line,
    // 43, 47, 59 and so on, and the last field has 0 because nothing follows it.
    auto field = [](CabSource source, int padTo, bool trailing) {
        CabField f = cabField(source, padTo);
        f.trailingBlank = trailing;
        return f;
    };
    cab.fields = {field(CabSource::OwnCall, 43, false), field(CabSource::RstTx, 47, false),
                  field(CabSource::Num1Tx, 59, true),   field(CabSource::Num2Tx, 63, true),
                  field(CabSource::Callsign, 76, true), field(CabSource::RstRx, 80, true),
                  field(CabSource::Num1Rx, 92, true),   field(CabSource::Num2Rx, 0, false)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLocationHint = QStringLiteral("Section, County or DX");
    const QStringList na{QStringLiteral("Not applicable")};
    // The lists are told apart by position, so an entry without choices still needs its
    // placeholder; dropping one would shift all that follow.
    r.cabLists = {QStringList{"COQP"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  {"ASSISTED", "NON-ASSISTED"},
                  {"MIXED", "CW", "DIGI", "SSB"},
                  {"ALL"},
                  {"HIGH", "LOW", "QRP"},
                  {"ONE"},
                  na,
                  {},
                  na,
                  na,
                  {"Do not use", "FIXED", "MOBILE", "PORTABLE", "ROVER", "SCHOOL"}};
    r.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("the recount compares exact modes: an FM QSO after the same SSB QSO stops being a dupe"),
         QStringLiteral("the recount replays the mode group: the FM QSO stays a dupe")},
        {QStringLiteral("QP-CO-TOTALS"), QStringLiteral("the QSO points and multipliers of the log answer 0"),
         QStringLiteral("the QSO points are the sum of p1 and the multipliers the sum over the mode groups of their "
                        "distinct values; the claim keeps the per-group formula")},
        {QStringLiteral("claim-from-log"), QStringLiteral("the claimed score is 0 until the score lines were asked for"),
         QStringLiteral("the claimed score is computed whenever asked and equals the score lines' total")},
        {QStringLiteral("QP-CO-SPLIT"),
         QStringLiteral("an exchange that is not two words leaves the words of the last one in place"),
         QStringLiteral("the words are cleared, so no stale location is ever rated")},
    };
    return r;
}

Points Contest_COQP::rate(const C_QsoClass &qso) const
{
    // The false leaves out the QRP rate, for which params() sets no value. A phone QSO gives 1
    // point and a CW QSO 2, or 2 and 4 after the doubling below, which depends on the own entity
    // and not on the station worked.
    Points pts = qsoparty::points(party(), qso, false);
    // A station outside W/VE (an unknown own entity too) scores double.
    if (!qsoparty::isWve(settings().value(QStringLiteral("MyDxccAdif")).toLongLong()))
        pts.p1 *= 2;
    return pts;
}

BannerReply Contest_COQP::checkAfterNumRx(C_QsoClass &qso)
{
    // The tidied text is written back into the QSO, so the caller sees the change too.
    qso.numAllRx = tidyExchange(qso.numAllRx);
    const QString word = qso.numAllRx.section(u' ', -1);
    const QString text = QStringLiteral("*** New Multiplier ***");
    const qsoparty::Party pa = party();
    // The length alone selects the multiplier: with "001 ABC" the word ABC is looked up in slot 0,
    // with "001 AB" the word AB in slot 1, and that only in-state. Any other length, an empty
    // exchange included, gives an empty banner.
    if (word.size() == 3)
        return qsoparty::newIfUncredited(pa, 0, qso, word, text);
    if (word.size() == 2 && pa.inState)
        return qsoparty::newIfUncredited(pa, 1, qso, word, text);
    return Banner{};
}

bool Contest_COQP::m1IsValidForQso(C_QsoClass &qso)
{
    qso.numAllRx = tidyExchange(qso.numAllRx);
    const QStringList words = qso.numAllRx.split(u' ');
    // Stricter than the banner, which takes the last word whatever the count: a location without a
    // first word is rejected here. An empty exchange splits into one empty word and fails as well.
    if (words.size() != 2)
        return false;
    return qsoparty::locationValid(party(), qso, words.at(1));
}

Contest_COQP::Score Contest_COQP::groupScore() const
{
    Score s;
    // Set before the query, so after a store error the power is still right while all groups stay
    // 0.
    s.power = qint64(powerFactor(coloradoPower(), settings().value(QStringLiteral("Power_Multi"))));
    // One pass over the log: per mode group the points and the distinct
    // credited values of each multiplier the side has.
    const QStringList mults = inState() ? QStringList{"m1", "m2", "m3"} : QStringList{"m1"};
    // Group 0 is CW, 2 is SSB and FM, and 1 takes every other mode, also a missing one. The three
    // placeholders are filled in this order by the values passed to query().
    QString sql = QStringLiteral("SELECT CASE WHEN mode = ? THEN 0 WHEN mode IN (?, ?) THEN 2 ELSE 1 END AS grp, "
                                 "IFNULL(SUM(p1), 0)");
    // The CASE has no ELSE, so a QSO without a value yields NULL, which count() ignores. As the
    // rows are grouped, a county worked on three bands in CW counts once, but worked in CW and in
    // SSB it counts twice.
    for (const QString &m : mults)
        sql += QStringLiteral(", count(DISTINCT CASE WHEN %1 THEN %2 END)").arg(C_LogModel::hasValue(m), m);
    sql += QStringLiteral(" FROM logbook GROUP BY grp");
    const std::optional<QList<QVariantList>> rows = context().store->query(sql, {"CW", "SSB", "FM"});
    if (!rows)
        return s;  // a store error grants nothing
    // A mode group without QSOs returns no row and keeps its zeros. Column 0 is the group, 1 the
    // points, and from 2 on come the multiplier counts in the order of mults.
    for (const QVariantList &row : *rows) {
        const int grp = row.value(0).toInt();
        GroupScore &g = grp == 0 ? s.cw : (grp == 2 ? s.phone : s.data);
        g.points = row.value(1).toLongLong();
        for (int k = 0; k < mults.size(); ++k)
            g.multipliers += row.value(2 + k).toLongLong();
    }
    return s;
}

// The plain sum over the groups, without the power factor.
qint64 Contest_COQP::getQsoPoints()
{
    const Score s = groupScore();
    return s.cw.points + s.data.points + s.phone.points;
}

qint64 Contest_COQP::getMultipliers()
{
    const Score s = groupScore();
    return s.cw.multipliers + s.data.multipliers + s.phone.multipliers;
}

// Not the product of the two getters above. With power 2, CW 10 x 3 and phone 4 x 2 the claim is 2
// x (30 + 8) = 76, whereas the sums 14 and 5 would give 140.
qint64 Contest_COQP::getClaimedScore() { return groupScore().claimed(); }

QStringList Contest_COQP::getScroreLines()
{
    // Read once, so that both lines show the same state of the log.
    const Score s = groupScore();
    ScoreSpec total;
    total.lines = {ScoreLine{.text = QStringLiteral("= %@ total points"), .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    ScoreFigures figures;
    // The total is handed over ready made, because the per-group formula lives in
    // Score::claimed().
    figures.total = double(s.claimed());
    // The first line is not translated.
    return {QStringLiteral("%1 x (CW: %2 x %3 + Data: %4 x %5 + SSB: %6 x %7)")
                .arg(s.power)
                .arg(s.cw.points)
                .arg(s.cw.multipliers)
                .arg(s.data.points)
                .arg(s.data.multipliers)
                .arg(s.phone.points)
                .arg(s.phone.multipliers),
            scoreLines(total, figures).value(0)};
}

} // namespace tvk::contest
