/*
 * Builds the Wisconsin rules on top of Contest_IOQP and judges single QSOs and the final score.
 * params() alters a copy of the base parameters, rules() turns them into the rule table, and both
 * go to the base constructor. candidates() then writes a QSO's possible multipliers into pm1
 * (county) and pm2 (state), and checkAfterNumRx() tests the same two slots while the exchange is
 * being entered. score() adds the figure that bonus() counts in the logbook before the inherited
 * calculation runs.
 */
#include "contest/modules/qp30/Contest_WI_QP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/store/C_LogModel.h"

#include <cmath>

namespace tvk::contest {

using namespace engine;

// Both names resolve to the statics of this class, which hide those of Contest_IOQP; the base
// class would otherwise have no way to know the Wisconsin values.
Contest_WI_QP::Contest_WI_QP(const ModuleContext &ctx) : Contest_IOQP(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_WI_QP::params()
{
    // Filled once, on the first call, and the returned reference stays valid until the program
    // ends. Fields not set below keep the value from Contest_IOQP::params(), so a change there
    // reaches this contest too.
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_IOQP::params();
        q.area = QStringLiteral("WI");
        q.refusal = QStringLiteral("*** QSOs to W9 only ***");
        q.grouping = ModeGrouping::PhoneVsNonPhone;
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 2;
        q.counties = ListSpec{.name = QStringLiteral("WI_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("W50_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

ContestRules Contest_WI_QP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = rulesNamed(p, settings, QStringLiteral("WI-QSO-PARTY"), QStringLiteral("WIQP"));
    r.id.ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo};
    // Points, then the non-phone and phone QSOs, dupes and all of them.
    StatCell points = StatCell::points1(), other = StatCell::count(), phone = StatCell::count();
    // The column captioned "CW" takes every mode except SSB and FM, so RTTY and PSK QSOs are
    // counted there.
    other.excludedModes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    // The cells follow the captions after "Band". The sum names columns 2, 3 and 4, with Band as
    // 0: CW, SSB and Dupe but not Points. A column put in before them shifts these numbers.
    r.statistics = presets::qsoPartyCountStatistics(
        {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "1.25m", "70cm", "33cm", "23cm", "13cm", "9cm", "6cm"},
        {{"Band", 64}, {"Points", 50}, {"CW", 50}, {"SSB", 50}, {"Dupe", 50}, {"Total", 50}},
        {points, other, phone, StatCell::count(DupeFilter::Dupe), StatCell::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})},
        in ? QStringList{"Counties:", "States:"} : QStringList{"Counties:"});
    r.score.points = PointsForm::P1;
    r.score.claimOperation = true;
    // "Power_Multi" 1.0 to 3.0 as read, in the lines and the claim alike.
    r.score.power = PowerSpec{.entry = QStringLiteral("Power_Multi"), .minimum = 1, .maximum = 3, .outside = 1,
                              .leadingInteger = false, .inClaim = true};
    const ScoreLine total{.text = QStringLiteral("= %@ total points  (Power multi: %1.1f)"),
                          .args = {{ScoreValue::Total, NumberStyle::Grouped}, {ScoreValue::Power, NumberStyle::OneDecimal}}};
    if (in)
        r.score.lines = {ScoreLine{.text = QStringLiteral("(%lu points x %lu multi) + %lu bonus"),
                                   .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}, {ScoreValue::Bonus}}},
                         total};
    else
        // The translation key keeps its stray parenthesis.
        r.score.lines = {ScoreLine{.text = QStringLiteral("%lu QSO points x %lu multipliers)"),
                                   .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}}},
                         total};
    // No reports: own call to 48, sent exchange to 55, call to 73, received
    // exchange to 77, the transmitter "0".
    CabrilloSpec cab = **r.cabrillo;
    // Modes missing from this table, SSB and FM among them, are written with otherMode.
    cab.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                 {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
                 {QStringLiteral("PSK"), QStringLiteral(" RY ")}};
    cab.otherMode = QStringLiteral(" PH ");
    cab.fields = {cabField(CabSource::OwnCall, 48), cabField(CabSource::Num1Tx, 55),
                  cabField(CabSource::Callsign, 73), cabField(CabSource::Num1Rx, 0)};
    presets::qsoPartyTransmitterZero(cab);
    // cab is a copy, so the changes above take effect only when it is stored back here.
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    const QStringList na{QStringLiteral("Not applicable")};
    // The lists are told apart by position alone. "Not applicable" and the empty list hold their
    // places, so none may be dropped without moving those behind it.
    r.cabLists = {QStringList{"WIQP"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  na,
                  na,
                  na,
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO", "UNLIMITED"},
                  {"FIXED", "MOBILE", "ROOKIE"},
                  {},
                  na,
                  na,
                  na};
    std::erase_if(r.divergences, [](const KnownDivergence &d) { return d.label == QLatin1String("QP-W0-REFUSAL"); });
    r.divergences.push_back({QStringLiteral("QP-CLAIM-FROM-LOG"),
                             QStringLiteral("the claimed score is a product of totals read one by one"),
                             QStringLiteral("the claimed score is computed whenever asked from the log")});
    return r;
}

QString Contest_WI_QP::listedState(const QString &rx) const
{
    // The lookup uses the mapped code and not rx itself, so an alternative code is accepted when
    // the first code of its group is listed.
    const QString code = qsoparty::canonicalState(lists(), partyParams(), rx);
    // An unlisted code gives no state at all.
    return lists().states.contains(code) ? code : QString();
}

// The length of the exchange decides: three characters are taken as a county without a look at the
// county list, two as a state, which must be listed. For an in-state station "DAN" gives pm1 "DAN"
// and pm2 "WI"; for an outside station it gives pm1 alone.
void Contest_WI_QP::candidates(C_QsoClass &qso, Site) const
{
    const presets::QsoPartyParams &p = partyParams();
    // All three slots are cleared first, so a QSO judged again after an edit keeps nothing from
    // its earlier exchange.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    const QString &rx = qso.num1Rx;
    if (!p.bands.contains(qso.band) || !qsoparty::isWve(qso.adif) || rx == QLatin1String("DX"))
        return;
    const bool in = inState();
    if (rx.size() == 3) {
        qso.pm1 = rx;
        // A county also stands for the home state, which an in-state station can credit as a
        // state.
        if (in)
            qso.pm2 = p.area;
        return;
    }
    if (in && rx.size() == 2)
        if (const QString code = listedState(rx); !code.isEmpty())
            qso.pm2 = code;
}

// Reads the whole received text, numAllRx, and sorts it by length as candidates() does. The
// numbers 0 and 1 select the county and the state credits; other lengths, and "DX", give an empty
// banner.
BannerReply Contest_WI_QP::checkAfterNumRx(C_QsoClass &qso)
{
    const qsoparty::Party pa = party();
    const QString &rx = qso.numAllRx;
    if (rx.size() == 3)
        return qsoparty::newIfUncredited(pa, 0, qso, rx, partyParams().newCountyText);
    if (rx.size() == 2 && pa.inState && rx != QLatin1String("DX")) {
        // Credit is looked up under the mapped code, so a second code of a group already worked is
        // not announced as new.
        const QString code = qsoparty::canonicalState(lists(), partyParams(), rx);
        if (code != rx)
            qso.pm2 = code;
        return qsoparty::newIfUncredited(pa, 1, qso, code, partyParams().newStateText);
    }
    return Banner{};
}

std::optional<qint64> Contest_WI_QP::bonus() const
{
    // 500 for every sent county beyond the first with more than eleven scoring QSOs.
    const std::optional<qint64> n = context().store->countFromQuery(
        QStringLiteral("SELECT count(*) FROM (SELECT num1tx FROM logbook WHERE p1 > 0 AND num1tx IS NOT NULL AND num1tx <> '' AND num1tx <> '(null)' "
                       "GROUP BY num1tx "
                       "HAVING count(*) > 11)"));
    if (!n)
        return std::nullopt;
    // With sent counties of 12, 15 and 11 scoring QSOs two qualify, which gives 500 × (2 - 1) =
    // 500. The test for two keeps a count of zero from yielding -500.
    return *n >= 2 ? 500 * (*n - 1) : 0;
}

ScoreFigures Contest_WI_QP::score(const ScoreInputs &in) const
{
    // The bonus goes into a copy because the untouched input is needed again below for the total
    // without it.
    ScoreInputs withBonus = in;
    if (const std::optional<qint64> b = bonus())
        withBonus.extraBonus = *b;  // a store error grants no bonus
    ScoreFigures f = RuleDrivenModule::score(withBonus);
    // The claim is cut towards zero.
    f.claimed = std::trunc(f.claimed);
    // An out-of-state station's lines leave the bonus out; its claim holds it.
    if (!inState())
        f.total = RuleDrivenModule::score(in).total;
    return f;
}

} // namespace tvk::contest
