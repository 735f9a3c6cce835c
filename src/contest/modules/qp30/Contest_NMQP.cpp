/*
 * Adapts the Texas party to New Mexico and adds a bonus that is counted from the log. For a QSO,
 * candidates() fills up to three multiplier fields and rate() gives the points; score() then asks
 * bonus() for the county bonus and hands both to the rule engine. Whether the station is in the
 * state decides the multipliers, the statistics, the help text and the bonus, so these branches
 * have to stay in step. The Cabrillo export rewrites digital reports before the general writer
 * sees them.
 */
#include "contest/modules/qp30/Contest_NMQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ListFiles.h"
#include "contest/engine/RatingEngine.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

Contest_NMQP::Contest_NMQP(const ModuleContext &ctx) : Contest_TXQP(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_NMQP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_TXQP::params();
        q.area = QStringLiteral("NM");
        q.bands = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 2;
        q.countyLengths = {3};
        // The county code is taken from the last field of a list entry.
        q.counties = ListSpec{.name = QStringLiteral("NM_Counties"), .codeField = ListCodeField::Last,
                              .help = HelpFormat::CodeTwoBlanksName};
        // No banner for a new entity while typing.
        q.newEntityText.clear();
        return q;
    }();
    return p;
}

ContestRules Contest_NMQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = rulesFor(p, settings);
    r.id.contestName = QStringLiteral("NM_QP");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_NMQP_Autosave");
    r.id.adifName = QStringLiteral("NM-QSO-PARTY");
    r.id.ops.insert(Op::ShowAlertAfterStart);
    // The headings follow candidates(): in the state it fills county, state and entity, outside it
    // the county alone.
    r.statistics = presets::qsoPartyModeStatistics(
        p.bands, 48, in ? QStringList{"Counties:", "States:", "DXCCs:"} : QStringList{"Counties:"});
    r.score.points = PointsForm::P1;
    // "Power_Multi" 1.0 to 5.0 as read; anything else counts 1.
    r.score.power = PowerSpec{.entry = QStringLiteral("Power_Multi"), .minimum = 1, .maximum = 5, .outside = 1,
                              .leadingInteger = false, .inClaim = true};
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu points x %lu multi x %lu power + %lu bonus"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers},
                                        {ScoreValue::Power, NumberStyle::Truncated}, {ScoreValue::Bonus}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    // The spec sits two levels deep. It is copied, changed and stored back whole, so every field
    // not touched here keeps the value from rulesFor(), which must have supplied a spec.
    CabrilloSpec cab = **r.cabrillo;
    cab.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                 {QStringLiteral("SSB"), QStringLiteral(" PH ")},
                 {QStringLiteral("FM"), QStringLiteral(" PH ")}};
    // Any mode missing from the table above, such as RTTY, is written with this text.
    cab.otherMode = QStringLiteral(" RY ");
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists = presets::qsoPartyCabLists({"NM-QSO-PARTY"}, {"MIXED"}, {"ALL"},
                                           {"Do not use", "FIXED", "MOBILE", "PORTABLE"});
    // Replaces by position: the list from rulesFor() must not be empty, and its first entry is the
    // one this text supersedes.
    r.divergences[0] = {QStringLiteral("QP-RECOUNT-LIVE-KEY"),
                        QStringLiteral("the recount groups by call, band and exchanges and re-rates the mode class of "
                                       "one QSO of the group: with CW, CW and SSB the second CW QSO can stay counted"),
                        QStringLiteral("the recount replays the live key: call, band, mode class and both exchanges")};
    r.divergences.push_back({QStringLiteral("QP-STATE-GROUP-FIRST"),
                             QStringLiteral("the exchange banner follows chained state groups while the candidate "
                                            "takes the first group"),
                             QStringLiteral("both take the first group that holds the code")});
    return r;
}

// Outside the state a QSO can give a county only. Inside, one QSO can fill all three fields: a New
// Mexico station sending a county gives pm1 the county, pm2 "NM" and pm3 its entity.
void Contest_NMQP::candidates(C_QsoClass &qso, Site) const
{
    const presets::QsoPartyParams &p = partyParams();
    // Clearing comes before the band test, so a QSO edited onto a band outside the contest does
    // not keep its earlier multipliers.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!p.bands.contains(qso.band))
        return;
    const QString &rx = qso.num1Rx;
    if (!inState()) {
        if (qso.adif == p.homeEntity && p.countyShaped(rx))
            qso.pm1 = rx;
        return;
    }
    // Every in-state QSO counts its entity.
    if (!qso.dxcc.isEmpty())
        qso.pm3 = qso.dxcc;
    // The entity has to be set before this return, since it is all that a station outside the W/VE
    // group contributes.
    if (!qsoparty::isWve(qso.adif))
        return;
    if (qso.adif == p.homeEntity && p.countyShaped(rx)) {
        qso.pm1 = rx;
        qso.pm2 = p.area;
    } else {
        qso.pm2 = stateCode(rx);
    }
}

Points Contest_NMQP::rate(const C_QsoClass &qso) const { return qsoparty::points(party(), qso, false); }

BannerReply Contest_NMQP::checkAfterNumRx(C_QsoClass &qso) { return qsoparty::countyOrStateBanner(party(), qso); }

// Zero means no bonus is due, as for every out-of-state station; nullopt means the log could not
// be read.
std::optional<qint64> Contest_NMQP::bonus() const
{
    if (!inState())
        return 0;
    C_LogModel &store = *context().store;
    const std::optional<QStringList> sent =
        store.getOneFieldFromQueryString(QStringLiteral(
            "SELECT DISTINCT num1tx FROM logbook WHERE num1tx IS NOT NULL AND num1tx <> '' AND num1tx <> '(null)'"));
    if (!sent)
        return std::nullopt;
    // A station that sent from a single county gets nothing, however many QSOs it made there.
    if (sent->size() < 2)
        return 0;
    // 5000 for each county sent from with more than fourteen scoring QSOs.
    qint64 total = 0;
    for (const QString &county : *sent) {
        const std::optional<qint64> n = store.countFromQuery(
            QStringLiteral("SELECT count(*) FROM logbook WHERE num1tx = ? AND p1 > 0"), {county});
        if (!n)
            return std::nullopt;
        // Counties with 20, 15 and 14 scoring QSOs give 5000 + 5000 + 0 = 10000. QSOs with zero
        // points do not count towards the fifteen.
        if (*n > 14)
            total += 5000;
    }
    return total;
}

ScoreFigures Contest_NMQP::score(const ScoreInputs &in) const
{
    // The inputs arrive const, so the bonus goes into a copy before the engine computes the
    // figures.
    ScoreInputs withBonus = in;
    if (const std::optional<qint64> b = bonus())
        withBonus.extraBonus = *b;  // a store error grants no bonus
    return qsoparty::wholePowerInLines(withBonus, [this](const ScoreInputs &i) { return RuleDrivenModule::score(i); });
}

std::optional<QString> Contest_NMQP::help_AllMultis_1() const
{
    // The help lists fourteen Canadian areas, the check takes the thirteen of the state list.
    const Resources *resources = context().resources.get();
    // Without resources the answer is an empty text, not nullopt.
    if (!resources)
        return QString();
    const presets::QsoPartyParams &p = partyParams();
    QString out = listHelpText(p.counties, loadCodeList(*resources, p.counties)).value_or(QString());
    if (inState()) {
        // Only the list name changes in this copy, so the help format of the state list still
        // applies and the list used for checking is unaffected.
        ListSpec wide = p.states;
        wide.name = QStringLiteral("W50_VE14");
        out += QStringLiteral("\n\n");
        out += listHelpText(wide, loadCodeList(*resources, wide)).value_or(QString());
    }
    return out;
}

QString Contest_NMQP::makeCabrilloFromQsos(const C_QsoList &qsos, const QString &myCallsign) const
{
    // A report in dB from a digital mode ("+05", "-12") is written as 599.
    auto report = [](const QString &rst) {
        // Only the leading sign is tested: "-12" becomes 599, while "59", "579" or an empty report
        // passes through unchanged.
        return rst.startsWith(u'+') || rst.startsWith(u'-') ? QStringLiteral("599") : rst;
    };
    C_QsoList lines;
    lines.reserve(qsos.size());
    for (const C_QsoClass &q : qsos) {
        C_QsoClass c = q.copy();
        c.rstTx = report(c.rstTx);
        c.rstRx = report(c.rstRx);
        lines << c;
    }
    // The general writer is called by its qualified name; an unqualified call would come straight
    // back here.
    return RuleDrivenModule::makeCabrilloFromQsos(lines, myCallsign);
}

} // namespace tvk::contest
