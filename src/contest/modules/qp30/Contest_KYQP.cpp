/*
 * Rates QSOs in three mode classes on top of the Arkansas module and adds a station bonus that
 * stays outside the multiplied points. rulesFor() holds what a derived party can reuse, while
 * rules() adds the Kentucky names, the power multiplier and the score lines. rate() puts the bonus
 * into p2, from where the score rules sum it. The hooks bonusPerQso() and dxCandidate() let a
 * derived class change the bonus or the DX candidate without repeating rate() or candidates().
 */
#include "contest/modules/qp30/Contest_KYQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ScoreEngine.h"

namespace tvk::contest {

using namespace engine;

Contest_KYQP::Contest_KYQP(const ModuleContext &ctx) : Contest_KYQP(ctx, &rules, params()) {}

// For derived parties, which pass their own rules builder and parameters through to the Arkansas
// base.
Contest_KYQP::Contest_KYQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params)
    : Contest_ARQP(ctx, std::move(builder), params)
{
}

const presets::QsoPartyParams &Contest_KYQP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_ARQP::params();
        q.area = QStringLiteral("KY");
        q.refusal = QStringLiteral("*** QSOs to W4 only ***");
        q.bands = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
        q.grouping = ModeGrouping::PhoneCwRttyElseRefused;
        q.modeRefusal = QStringLiteral("*** Mode is not allowed ***");
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 2;
        q.counties = ListSpec{.name = QStringLiteral("KY_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("W51_VE13_2"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

namespace {

// Band rows with CW, RTTY (that mode alone) and SSB (with FM), then the
// credited counties and, in state, states.
StatsSpec classStatistics(const QStringList &bands, bool inState)
{
    // Each count names its modes, so a QSO in another mode, such as MFSK, appears in none of the
    // three columns and is missing from the total as well.
    StatCell cw = StatCell::count(), rtty = StatCell::count(), phone = StatCell::count();
    cw.modes = {QStringLiteral("CW")};
    rtty.modes = {QStringLiteral("RTTY")};
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    // Total adds columns 1 to 4, dupes included: 20 CW, 5 RTTY, 30 SSB and 2 dupes show 57.
    return presets::qsoPartyCountStatistics(
        bands,
        {{"Band", 64}, {"CW", 48}, {"RTTY", 48}, {"SSB", 48}, {"Dupe", 48}, {"Total", 48}},
        {cw, rtty, phone, StatCell::count(DupeFilter::Dupe), StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}})},
        inState ? QStringList{"Counties:", "States:"} : QStringList{"Counties:"});
}

} // namespace

ContestRules Contest_KYQP::rulesFor(const presets::QsoPartyParams &p, const Settings &settings)
{
    const bool in = presets::qsoPartyInState(settings, p.area);
    // The Arkansas rules come first, because the assignments below overwrite parts of them.
    ContestRules r = Contest_ARQP::rulesFor(p, settings);
    // A mode outside the classes scores nothing and is never a dupe; its
    // county is still credited.
    r.gate.refusedBy = p.grouping;
    r.statistics = classStatistics(p.bands, in);
    // p2 is a per-QSO value: a dupe holds none, on every road.
    r.points.setsP2 = true;
    // Only p1 is multiplied and the p2 sum is added afterwards: 300 points, 20 multipliers and two
    // bonus QSOs give 300 x 20 + 200 = 6200 before any power multiplier.
    r.score.points = PointsForm::P1;
    r.score.bonus = BonusForm::SumP2;
    r.score.claimOperation = true;
    CabrilloSpec cab = presets::qsoPartyL44Cabrillo();
    cab.modes.push_back({QStringLiteral("RTTY"), QStringLiteral(" RY ")});
    // RTTY has its own entry above; a mode without an entry is written with this text.
    cab.otherMode = QStringLiteral(" DG ");
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    // This assignment replaces the inherited list, so entries of a single party have to be
    // appended after rulesFor() returns.
    r.divergences = {
        {QStringLiteral("QP-RECOUNT-LIVE-KEY"),
         QStringLiteral("the recount groups by call, band and exchanges and takes the mode class of one QSO of the "
                        "group: with CW, CW and SSB the second CW QSO can stay counted"),
         QStringLiteral("the recount replays the live key: call, band, mode class and both exchanges")},
        {QStringLiteral("QP-AR-EMPTYRX"),
         QStringLiteral("a QSO without received exchange is compared with the exchange to send as the settings hold it"),
         QStringLiteral("it is compared with the exchange the QSO itself was sent (the same text the window fills in), "
                        "so every road rates it alike")},
        {QStringLiteral("QP-CLAIM-FROM-LOG"), QStringLiteral("the claimed score is a product of totals read one by one"),
         QStringLiteral("the claimed score is computed whenever asked from the log")},
        {QStringLiteral("QP-LONG-OWN-CALL"), QStringLiteral("an own call of 14 characters runs into the sent report"),
         QStringLiteral("one blank always separates the two")},
    };
    return r;
}

ContestRules Contest_KYQP::rules(const Settings &settings)
{
    ContestRules r = rulesFor(params(), settings);
    r.id.adifName = QStringLiteral("KY-QSO-PARTY");
    // "Power_Multi" 1.0 to 3.0 as read; anything else counts 1.
    r.score.power = PowerSpec{.entry = QStringLiteral("Power_Multi"), .minimum = 1, .maximum = 3, .outside = 1,
                              .leadingInteger = false, .inClaim = true};
    r.score.lines = {ScoreLine{.text = QStringLiteral("(%lu points x %lu multi x %lu power) + %lu bonus"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers},
                                        {ScoreValue::Power, NumberStyle::Truncated}, {ScoreValue::Bonus}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    r.cabLists = presets::qsoPartyCabLists({"KYQP"}, {"MIXED"}, {}, {"Do not use", "FIXED", "MOBILE", "EXPEDITION"});
    r.divergences.push_back(
        {QStringLiteral("QP-DUPE-NO-BONUS"),
         QStringLiteral("the recount marks dupes and zeroes their QSO points but leaves their bonus points: three "
                        "imported QSOs with one bonus station on one band pay 300"),
         QStringLiteral("a dupe holds no bonus on any road: the same import pays 100")});
    return r;
}

void Contest_KYQP::candidates(C_QsoClass &qso, Site) const
{
    // True means that the shared start has already settled this QSO. What follows is the in-state
    // case.
    if (startCandidates(qso))
        return;
    const presets::QsoPartyParams &p = partyParams();
    const QString &rx = qso.num1Rx;
    if (!qsoparty::isWve(qso.adif)) {
        // An empty hook result, the default here, leaves pm2 as the shared start set it.
        if (const QString dx = dxCandidate(); !dx.isEmpty())
            qso.pm2 = dx;
        return;
    }
    // The length alone makes a county, from any W/VE station, as typed.
    if (p.countyShaped(rx)) {
        qso.pm1 = rx;
        // The county also stands for its state, so one QSO can bring both a new county and a new
        // state.
        qso.pm2 = p.area;
    } else {
        qso.pm2 = qsoparty::canonicalState(lists(), p, rx);
    }
}

Points Contest_KYQP::rate(const C_QsoClass &qso) const
{
    Points pts = qsoparty::points(party(), qso, false);
    // The bonus depends on QSO points, so a QSO that scores nothing earns none. A CW QSO with a
    // bonus station gives p1 = 2 and p2 = 100. A hook value of 0 turns the bonus off here, for a
    // class that grants it in another way.
    if (pts.p1 > 0 && bonusPerQso() > 0 && qsoparty::bonusStations(settings()).contains(qso.callsign))
        pts.p2 = bonusPerQso();
    return pts;
}

ScoreFigures Contest_KYQP::score(const ScoreInputs &in) const
{
    // The base method is named in full because a plain score(i) would call this override again
    // without end. The helper receives it as a function and works out the figures through it.
    return qsoparty::wholePowerInLines(in, [this](const ScoreInputs &i) { return RuleDrivenModule::score(i); });
}

} // namespace tvk::contest
