/*
 * Builds the rules of a party in which in-state and out-of-state stations have different
 * multipliers, statistics and tables, and adds a single bonus of 100 for one call. rules() picks
 * the side from the settings and takes the common values from params(). The bonus call comes from
 * a resource, is kept in m_bonusCall by the constructor and by loadPrefs(), and is looked up in
 * the log by score(). Candidates and QSO points are left to the base class; checkAfterNumRx()
 * tells from the typed exchange whether it brings a new multiplier.
 */
#include "contest/modules/qp30/Contest_AZQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/CreditEngine.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/qp30/Contest_ALQP.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Feeds the parameters, the statistics rows and the county table, which therefore agree on the
// bands. It is filled at program start, so params() must not be called from a static initialiser
// in another file, which could find it empty.
const QStringList kAzqpBands = presets::sixContestBands();

// Works on a copy of the cell, so one prototype can be narrowed to CW and again to phone. FM
// counts as phone.
StatCell azqpModeCell(StatCell c, bool cw)
{
    if (cw)
        c.modes = {QStringLiteral("CW")};
    else
        c.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    return c;
}

// In-state: the bands by CW, SSB, dupes and total, then the credited
// states and entities by mode group.
StatsSpec azqpInStateStatistics(const presets::QsoPartyParams &p)
{
    StatsSpec rule = presets::qsoPartyStatistics(p, false);
    StatCell dx = StatCell::credited(1);
    // A credited QSO is counted here even when it is a dupe, since a dupe may carry a credit.
    dx.dupes = DupeFilter::Any;
    // The cells follow the columns CW, SSB, dupes and total; the two empty ones keep the row as
    // wide as the band rows.
    rule.layout.rows.push_back({.label = QStringLiteral("DXCCs:"),
                                .cells = {azqpModeCell(dx, true), azqpModeCell(dx, false), StatCell::empty(),
                                          StatCell::empty()}});
    return rule;
}

// Out-of-state: the bands by CW and SSB QSOs, the credited counties of each
// and every QSO of the band, dupes included.
StatsSpec azqpOutOfStateStatistics()
{
    StatsSpec rule;
    StatLayout &l = rule.layout;
    l.columns = {{QStringLiteral("Band"), 52}, {QStringLiteral("CW"), 50},   {QStringLiteral("SSB"), 50},
                 {QStringLiteral("M CW"), 50}, {QStringLiteral("M SSB"), 50}, {QStringLiteral("Total"), 50}};
    StatCell county = StatCell::credited(0);
    county.dupes = DupeFilter::Any;
    // Five cells for the five columns after "Band", in the same order; the spacer and the sum row
    // below have to keep that number too.
    const std::vector<StatCell> cells{azqpModeCell(StatCell::count(), true), azqpModeCell(StatCell::count(), false),
                                      azqpModeCell(county, true), azqpModeCell(county, false),
                                      StatCell::count(DupeFilter::Any)};
    // The band rows are marked as summed, the spacer and "Sum:" are not, so the sum does not take
    // itself in.
    for (const QString &band : kAzqpBands)
        l.rows.push_back({.label = band + u':', .bands = {band}, .cells = cells, .summed = true});
    l.rows.push_back({.cells = std::vector<StatCell>(5)});
    l.rows.push_back({.label = QStringLiteral("Sum:"), .cells = std::vector<StatCell>(5, StatCell::columnSum())});
    return rule;
}

// The out-of-state county table: a column per band marked "CW", "SSB" or "C+S".
TableSpec azqpCountyTable()
{
    TableSpec t;
    t.title = QStringLiteral("County");
    t.column = QsoColumn::M1;
    t.divisor = 7;
    for (const QString &band : kAzqpBands) {
        // The band "20m" gives the key "m20". The CW and the phone column of a band share this key
        // and so fall into one visible column.
        const QString key = u'm' + band.chopped(1);
        t.columns.push_back({.key = key, .title = band, .bands = {band}, .modes = {QStringLiteral("CW")}, .markBit = 1});
        t.columns.push_back({.key = key, .title = band, .bands = {band},
                             .modes = {QStringLiteral("SSB"), QStringLiteral("FM")}, .markBit = 2});
    }
    // The marks are bits: CW sets 1 and phone 2, so a county worked in both has 1 + 2 = 3 and
    // shows "C+S".
    t.markTexts = {{1, QStringLiteral("CW")}, {2, QStringLiteral("SSB")}, {3, QStringLiteral("C+S")}};
    return t;
}

} // namespace

Contest_AZQP::Contest_AZQP(const ModuleContext &ctx) : QsoPartyModule(ctx, &rules, params())
{
    m_bonusCall = bonusCall(ctx.resources.get());
}

const presets::QsoPartyParams &Contest_AZQP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q;
        q.area = QStringLiteral("AZ");
        q.refusal = QStringLiteral("*** QSOs to W7 only ***");
        q.bands = kAzqpBands;
        // Only CW and phone are in the contest: other modes score nothing,
        // give no candidate and are never a dupe.
        q.grouping = ModeGrouping::CwPhoneElseRefused;
        // In state, one state worked on CW and phone counts twice, however many bands are used.
        // Out of state, one county on two bands in both groups counts 2 x 2 = 4 times.
        q.inStateScope = Scope::modeGroup(ModeGrouping::CwPhoneElseRefused);
        q.outOfStateScope = Scope::bandModeGroup(ModeGrouping::CwPhoneElseRefused);
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 0;
        q.counties = ListSpec{.name = QStringLiteral("AZ_Counties"), .separator = ListSeparator::Comma,
                              .help = HelpFormat::CodeTwoBlanksName, .headingsInHelp = false};
        q.states = ListSpec{.name = QStringLiteral("W50_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        // Indexes into r.mult: states at 0, entities at 1. They have to match the order in rules()
        // and the credited(0) and credited(1) cells of the statistics.
        q.stateMult = 0;
        q.dxMult = 1;
        q.inStateCounties = false;
        q.typingEntityZeroIsDx = false;
        q.candidatesInEveryMode = false;
        q.dataColumn = false;
        q.bandWidth = 71;
        q.cellWidth = 56;
        q.countyRow = QStringLiteral("States:");
        return q;
    }();
    return p;
}

QString Contest_AZQP::bonusCall(const Resources *resources)
{
    // A null pointer and a missing resource end alike in an empty call, which score() takes as no
    // bonus station.
    const std::optional<QByteArray> bytes =
        resources ? resources->bytes(QStringLiteral("AZQP_Bonus_Call.txt")) : std::nullopt;
    if (!bytes)
        return {};
    for (const QByteArray &line : bytes->split('\n')) {
        const QString call = QString::fromUtf8(line).trimmed().toUpper();
        // Lines with a blank inside, such as a heading of several words, are passed over.
        // trimmed() has already removed a carriage return, so " w7xx \r" gives "W7XX".
        if (!call.isEmpty() && !call.contains(u' '))
            return call;
    }
    return {};
}

ContestRules Contest_AZQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoParty(p, in);
    r.id = {.contestName = QStringLiteral("AZQP"), .logTableAutoSaveName = QStringLiteral("LogTable_AZQP_Autosave"),
            .adifName = QStringLiteral("AZ-QSO-PARTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo,
                    Op::ShowAlertAfterStart}};

    r.gateOrder = GateOrder::GateFirst;
    r.dupeKey = presets::qsoPartyKey(p);
    r.bannerKey = presets::qsoPartySentKey(p);
    // In-state: the state and the entity once per mode group; out-of-state:
    // the county once per band and mode group.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = in ? p.inStateScope : p.outOfStateScope,
                         .credit = presets::qsoPartyCredit(p)};
    // The entity multiplier exists in state; out of state r.mult[1] stays as qsoParty() set it.
    if (in)
        r.mult[1] = MultRule{.cand = Cand{}, .scope = p.inStateScope, .credit = presets::qsoPartyCredit(p)};
    r.stats = StatsSources{};
    r.statistics = in ? azqpInStateStatistics(p) : azqpOutOfStateStatistics();
    r.tables[0] = in ? presets::qsoPartyGroupTable(QStringLiteral("State"), QsoColumn::M1, false) : azqpCountyTable();
    r.tables[1] = presets::qsoPartyGroupTable(QStringLiteral("DXCC"), QsoColumn::M2, false);
    r.tables[2] = std::nullopt;
    // The entity table is built for both sides above but offered in state, where entities count;
    // the third table is neither built nor offered.
    r.offerTable = {true, in, false};

    r.score.claimOperation = true;
    // With 150 points, 30 multipliers and the bonus the total is 150 x 30 + 100 = 4600. The args
    // fill the placeholders in their order.
    r.score.lines = {ScoreLine{.text = QStringLiteral("(%lu QSO pts x %lu multipliers) + %lu bonus pts"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}, {ScoreValue::Bonus}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};

    CabrilloSpec cab = presets::qsoPartyReportCabrillo();
    // The positions 0 and 4 refer to the field order of the preset; if that order changes, these
    // widths land on other fields.
    cab.fields[0].padTo = 44;
    cab.fields[4].padTo = 73;
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLocationHint = QString(QLatin1String(""));
    // Starts from the lists of another party and replaces Overlay and Station; a change in
    // cabListsFor() therefore shows here too.
    std::array<QStringList, kCabHeaderCount> lists =
        Contest_ALQP::cabListsFor(QStringLiteral("AZQP"), {QStringLiteral("Not applicable")});
    lists[size_t(CabHeader::Overlay)] = {QStringLiteral("Not applicable")};
    lists[size_t(CabHeader::Station)] = {"Do not use", "FIXED", "MOBILE", "EXPEDITION"};
    r.cabLists = lists;
    r.divergences = {
        {QStringLiteral("live-key-recount"), QStringLiteral("the recount credits only SSB in the phone pass: FM loses its county"),
         QStringLiteral("FM keeps its credit: the recount replays the live rule")},
        {QStringLiteral("FILL"), QStringLiteral("modes other than CW, SSB and FM form no group"),
         QStringLiteral("they are outside the contest: no points, no candidate, no credit, never a dupe")},
        {QStringLiteral("claim-from-log"), QStringLiteral("the claimed score is 0 until the score lines were asked for"),
         QStringLiteral("the claimed score is computed whenever asked and equals the score lines' total")},
        {QStringLiteral("cabrillo-fields-apart"), QStringLiteral("an own call of 14 characters runs into the sent report"),
         QStringLiteral("one blank always separates the two")},
    };
    return r;
}

void Contest_AZQP::loadPrefs()
{
    QsoPartyModule::loadPrefs();
    // Read again with the settings, so a changed resource takes effect without a new module
    // object.
    m_bonusCall = bonusCall(context().resources.get());
}

ScoreFigures Contest_AZQP::score(const ScoreInputs &in) const
{
    ScoreInputs withBonus = in;
    // Without a bonus call the caller's extraBonus is passed on untouched.
    if (!m_bonusCall.isEmpty()) {
        // The QSO must have earned points: working the station in a mode that scores nothing
        // brings no bonus. Three scoring QSOs still give 100, not 300, as the count is merely
        // tested for being above 0.
        const std::optional<qint64> n = context().store->countFromQuery(
            QStringLiteral("SELECT count(*) FROM logbook WHERE callsign = ? AND p1 > 0"), {m_bonusCall});
        // A store error grants no bonus.
        withBonus.extraBonus = n && *n > 0 ? 100 : 0;
    }
    return RuleDrivenModule::score(withBonus);
}

BannerReply Contest_AZQP::checkAfterNumRx(C_QsoClass &qso)
{
    const qsoparty::Party p = party();
    // Out of state the whole exchange is looked up as a county.
    if (!p.inState)
        return qsoparty::newIfUncredited(p, 0, qso, qso.numAllRx, QStringLiteral("*** New County ***"));
    // A three-character exchange from the home entity is taken as an own county and looked up as
    // "AZ", so a second county in the same mode group is not announced as new; "CA" is looked up
    // as typed.
    const QString value =
        qso.numAllRx.size() == 3 && qso.adif == params().homeEntity ? params().area : qso.numAllRx;
    return qsoparty::newIfUncredited(p, 0, qso, value, QStringLiteral("*** New Multiplier ***"));
}

} // namespace tvk::contest
