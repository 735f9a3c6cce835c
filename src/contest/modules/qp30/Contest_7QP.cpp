/*
 * Defines a QSO party in which in-state stations collect states and entities, while the others
 * collect counties. params() holds the fixed data of the party, and rules() turns it into the rule
 * set for the side that the settings select. During the contest candidates() puts the possible
 * multipliers into pm1 and pm2 and rate() gives the points. The banner, the validity check and the
 * help text take the same in-state decision, so a change to one side's exchange usually touches
 * several of these methods.
 */
#include "contest/modules/qp30/Contest_7QP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/framework/Resources.h"

namespace tvk::contest {

using namespace engine;

Contest_7QP::Contest_7QP(const ModuleContext &ctx) : QsoPartyModule(ctx, &rules, params()) {}

// The parameters are built once, on first use, and live until the program ends, so the reference
// may be kept, as the constructor's hand-over to the base class and rules() expect.
const presets::QsoPartyParams &Contest_7QP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q;
        q.area = QStringLiteral("W7");
        q.refusal = QStringLiteral("*** QSOs to W7 only ***");
        q.bands = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
        q.grouping = ModeGrouping::Exact;
        q.inStateScope = Scope::wholeLog();
        q.outOfStateScope = Scope::wholeLog();
        q.phonePoints = 2;
        q.cwPoints = 3;
        q.dataPoints = 3;
        q.counties = ListSpec{.name = QStringLiteral("7QP"), .help = HelpFormat::RawFile};
        q.states = ListSpec{.name = QStringLiteral("W50_VE13"), .help = HelpFormat::RawFile};
        // A county is five characters, of which stateOf() takes the first two as the state.
        q.countyLengths = {5};
        // In-state: the state is the first multiplier, the entity the second.
        q.stateMult = 0;
        q.dxMult = 1;
        q.newEntityText = QStringLiteral("*** New Country ***");
        q.dxSuggestion = QStringLiteral("DX");
        return q;
    }();
    return p;
}

// The preset result is the base and the assignments below replace parts of it, including the whole
// id. Anything set in r before the qsoParty() call would be lost.
ContestRules Contest_7QP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoParty(p, in);
    r.id = {.contestName = QStringLiteral("7QP"),
            .logTableAutoSaveName = in ? QStringLiteral("LogTable_7QP_W7_Autosave")
                                       : QStringLiteral("LogTable_7QP_dx_Autosave"),
            .adifName = QStringLiteral("7QP"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo,
                    Op::ShowAlertAfterStart}};
    // Off the bands: no points, never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.dupeKey = presets::qsoPartyKey(p);
    r.bannerKey = presets::qsoPartySentKey(p);
    // The candidate is left empty here because the candidates() override fills pm1 and pm2 itself.
    // Slot 1 exists only in-state; with the cap, twelve credited entities still count as ten.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = p.outOfStateScope};
    // In-state: the DX entities, all credited, ten of them counted.
    if (in)
        r.mult[1] = MultRule{.cand = Cand{}, .scope = p.inStateScope, .credit = Credit{.cap = 10}};
    r.stats = StatsSources{};
    // FM counts with SSB as phone, and PSK with RTTY as digital, although the dupe key keeps the
    // exact modes apart. The Total cell names columns 1 to 4 by number, so those numbers must
    // follow if a column is inserted.
    StatCell cw = StatCell::count(), digital = StatCell::count(), phone = StatCell::count();
    cw.modes = {QStringLiteral("CW")};
    digital.modes = {QStringLiteral("RTTY"), QStringLiteral("PSK")};
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    r.statistics = presets::qsoPartyCountStatistics(
        p.bands, {{"Band", 64}, {"CW", 50}, {"Digital", 50}, {"Phone", 50}, {"Dupe", 50}, {"Total", 50}},
        {cw, digital, phone, StatCell::count(DupeFilter::Dupe), StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}})},
        in ? QStringList{"States:", "DXCCs:"} : QStringList{"Counties:"});
    r.tables = {presets::qsoPartyWorkedTable(in ? QStringLiteral("State") : QStringLiteral("County"), QsoColumn::M1),
                presets::qsoPartyWorkedTable(QStringLiteral("DXCC"), QsoColumn::M2), std::nullopt};
    // The entity table is built for both sides but offered only in-state, where pm2 can be filled.
    r.offerTable = {true, in, false};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("7QP-QSO-PARTY"),
                                  .multiNames = {QStringLiteral("state"), QStringLiteral("country"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};

    CabrilloSpec cab;
    cab.frequency.bandTexts = CabBandTexts::SixAndTwo;
    cab.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                 {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
                 {QStringLiteral("PSK"), QStringLiteral(" DG ")},
                 {QStringLiteral("FT"), QStringLiteral(" DG "), true}};
    cab.otherMode = QStringLiteral(" PH ");
    cab.fields = {cabField(CabSource::OwnCall, 41), cabField(CabSource::RstTx, 45), cabField(CabSource::Num1Tx, 61),
                  cabField(CabSource::Callsign, 72), cabField(CabSource::RstRx, 76), cabField(CabSource::Num1Rx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLocationHint = QStringLiteral("State, County or DX");
    const QStringList na{QStringLiteral("Not applicable")};
    // "6m" and "2m" keep the lower case of the sponsor's list.
    r.cabLists = {QStringList{"7QP"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  {"ASSISTED", "NON-ASSISTED"},
                  {"MIXED", "CW", "RTTY", "SSB"},
                  {"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6m", "2m"},
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO", "UNLIMITED"},
                  na,
                  {},
                  na,
                  na,
                  {"FIXED", "MOBILE", "EXPEDITION"}};
    r.divergences = {
        {QStringLiteral("cabrillo-fields-apart"), QStringLiteral("an own call of 11 characters runs into the sent report"),
         QStringLiteral("one blank always separates the two")},
    };
    return r;
}

// A text of four or more characters is taken as a county and cut, so "ORDES" becomes "OR". Shorter
// texts go to canonicalState() whole, which lets "OR" and "ORDES" lead to the same multiplier.
QString Contest_7QP::stateOf(const QString &rx) const
{
    return qsoparty::canonicalState(lists(), params(), rx.size() >= 4 ? rx.left(2) : rx);
}

void Contest_7QP::candidates(C_QsoClass &qso, Site) const
{
    // All three are cleared first so that a changed call, band or exchange leaves no old candidate
    // behind. Off the contest bands they stay cleared.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!params().bands.contains(qso.band))
        return;
    // An out-of-state station gets a candidate only when both the entity and the shape of the text
    // fit; the county list itself is not consulted here.
    if (!inState()) {
        if (qso.adif == params().homeEntity && params().countyShaped(qso.num1Rx))
            qso.pm1 = qso.num1Rx;
        return;
    }
    // In-state, a QSO fills at most one slot: an entity outside W/VE goes to pm2, and a W/VE
    // station goes to pm1 as its state. An unresolved call, with adif below 1, gives none.
    if (!qsoparty::isWve(qso.adif)) {
        if (qso.adif >= 1)
            qso.pm2 = qso.dxcc;
        return;
    }
    qso.pm1 = stateOf(qso.num1Rx);
}

// The entity test applies to out-of-state stations alone; in-state, every entity goes on to the
// points by mode, 2 for phone and 3 for CW and digital.
Points Contest_7QP::rate(const C_QsoClass &qso) const
{
    if (!inState() && qso.adif != params().homeEntity)
        return {};
    return qsoparty::points(party(), qso, false);
}

// Both sides ask about multiplier slot 0, but in-state the typed county is first reduced by
// stateOf(). A county from a state already credited therefore brings no banner. Stations outside
// W/VE have no state to announce and get an empty one.
BannerReply Contest_7QP::checkAfterNumRx(C_QsoClass &qso)
{
    const qsoparty::Party pa = party();
    const QString &rx = qso.numAllRx;
    if (rx.size() < 2 || (pa.inState && !qsoparty::isWve(qso.adif)))
        return Banner{};
    if (pa.inState)
        return qsoparty::newIfUncredited(pa, 0, qso, stateOf(rx), QStringLiteral("*** New State/Province ***"));
    return qsoparty::newIfUncredited(pa, 0, qso, rx, QStringLiteral("*** New County ***"));
}

bool Contest_7QP::m1IsValidForQso(C_QsoClass &qso)
{
    const QString &rx = qso.numAllRx;
    if (!inState())
        return lists().counties.admits(rx);
    if (!qsoparty::isWve(qso.adif))
        return true;
    // This limit has to agree with stateOf(), which cuts from four characters on: "ORDES" is
    // looked up among the counties, "OR" among the states.
    if (rx.size() > 3)
        return lists().counties.admits(rx);
    return lists().states.admits(rx);
}

std::optional<QString> Contest_7QP::help_AllMultis_1() const
{
    // The raw files, the states directly after the counties.
    const Resources *resources = context().resources.get();
    // Without resources the help is an empty text, not nullopt. A list that gives no help text
    // adds nothing, so the other one is still shown.
    if (!resources)
        return QString();
    QString out = listHelpText(params().counties, loadCodeList(*resources, params().counties)).value_or(QString());
    if (inState())
        out += listHelpText(params().states, loadCodeList(*resources, params().states)).value_or(QString());
    return out;
}

} // namespace tvk::contest
