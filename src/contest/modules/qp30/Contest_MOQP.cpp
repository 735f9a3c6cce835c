/*
 * Turns the Arkansas parameters and rules into a variant that a further party can build on. The
 * rule building has two layers: a shared step that works from whatever parameters it is given, and
 * a last step that adds the names of this party. The live side is split the same way: the
 * candidates method settles the band and the out-of-state case, then hands an in-state QSO to a
 * virtual method that a derived party can replace.
 */
#include "contest/modules/qp30/Contest_MOQP.h"

#include "contest/engine/CabrilloWriter.h"

namespace tvk::contest {

using namespace engine;

// Delegates to the protected constructor, through which a derived party passes its own builder and
// parameters instead.
Contest_MOQP::Contest_MOQP(const ModuleContext &ctx) : Contest_MOQP(ctx, &rules, params()) {}

Contest_MOQP::Contest_MOQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params)
    : Contest_ARQP(ctx, std::move(builder), params)
{
}

const presets::QsoPartyParams &Contest_MOQP::params()
{
    static const presets::QsoPartyParams p = [] {
        // Starts from a copy, so any field not set below follows Arkansas, and a change made there
        // reaches this party too.
        presets::QsoPartyParams q = Contest_ARQP::params();
        q.area = QStringLiteral("MO");
        q.refusal = QStringLiteral("*** QSOs to W0 only ***");
        q.bands = {"160m", "80m", "40m",  "20m",  "15m",  "10m",  "6m",   "2m",  "1.25m", "70cm", "33cm",
                   "23cm", "13cm", "9cm", "6cm",  "3cm",  "1.25cm", "4m", "8m", "2.2km", "630m", "60m"};
        q.grouping = ModeGrouping::CwPhoneData;
        // An empty received exchange is compared like any other.
        q.emptyRxMatchesAny = false;
        q.emptyRxComparesSent = false;
        q.counties = ListSpec{.name = QStringLiteral("MO_Counties"), .separator = ListSeparator::Comma,
                              .codeField = ListCodeField::Last, .help = HelpFormat::CodeTwoBlanksName,
                              .headingsInHelp = false};
        return q;
    }();
    return p;
}

ContestRules Contest_MOQP::rulesFor(const presets::QsoPartyParams &p, const Settings &settings,
                                    const QStringList &statBands)
{
    // The area comes from the parameters passed in, not from params(), so a derived party is
    // judged by its own state.
    const bool in = presets::qsoPartyInState(settings, p.area);
    // The Arkansas rules must come first: the assignments below replace parts of them, and
    // everything else stays as it was built.
    ContestRules r = Contest_ARQP::rulesFor(p, settings);
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_ARI_Autosave");
    // The rows come from statBands rather than p.bands. Missouri admits 22 bands but lists ten
    // here, so a QSO on 33cm can hold a candidate and still has no row.
    r.statistics = presets::qsoPartyModeStatistics(statBands, 50,
                                                   in ? QStringList{"Counties:", "States:"} : QStringList{"Counties:"});
    r.score.points = PointsForm::P1;
    // The arguments fill the placeholders in order: 120 points and 35 multipliers read "120 QSO
    // points x 35 multipliers".
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu QSO points x %lu multipliers"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    CabrilloSpec cab = presets::qsoPartyL44Cabrillo();
    cab.otherMode = QStringLiteral(" RY ");
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    const QStringList na{QStringLiteral("Not applicable")};
    // The first slot, the contest name, stays empty here but must exist, because rules() fills it
    // by index.
    r.cabLists = {QStringList{},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  na,
                  {"MIXED", "CW", "RTTY", "SSB"},
                  na,
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO", "UNLIMITED"},
                  na,
                  {},
                  na,
                  na,
                  {"Do not use", "FIXED", "MOBILE", "PORTABLE", "ROVER", "SCHOOL"}};
    r.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("the recount groups by call, band and exchanges and re-rates the mode group of one QSO of "
                        "the group: with CW, CW and SSB the second CW QSO can stay counted"),
         QStringLiteral("the recount replays the live key: call, band, mode group and both exchanges")},
        {QStringLiteral("QP-W0-REFUSAL"), QStringLiteral("the wording of the out-of-state refusal is left open"),
         QStringLiteral("\"*** QSOs to W0 only ***\", the call area of Missouri and Iowa")},
        {QStringLiteral("cabrillo-fields-apart"), QStringLiteral("an own call of 14 characters runs into the sent report"),
         QStringLiteral("one blank always separates the two")},
    };
    return r;
}

ContestRules Contest_MOQP::rules(const Settings &settings)
{
    ContestRules r = rulesFor(params(), settings,
                              {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "1.25m", "70cm"});
    r.id.adifName = QStringLiteral("MO-QSO-PARTY");
    // The contest name ends in two blanks; it is kept exactly.
    r.cabLists[0] = QStringList{QStringLiteral("MO-QSO-PARTY  ")};
    return r;
}

void Contest_MOQP::candidates(C_QsoClass &qso, Site) const
{
    // Clearing comes first, so each early return below leaves the QSO without candidates.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    const presets::QsoPartyParams &p = partyParams();
    if (!p.bands.contains(qso.band))
        return;
    if (!inState()) {
        // Out of state only a county counts: a US station's three characters are taken as
        // received, while a two-letter state leaves pm1 without a value.
        if (qso.adif == p.homeEntity && qso.num1Rx.size() == 3)
            qso.pm1 = qso.num1Rx;
        return;
    }
    inStateCandidates(qso);
}

// Relies on candidates() having cleared the fields and checked the band, as it does neither
// itself.
void Contest_MOQP::inStateCandidates(C_QsoClass &qso) const
{
    const presets::QsoPartyParams &p = partyParams();
    if (!qsoparty::isWve(qso.adif)) {
        qso.pm2 = QStringLiteral("DX");
        return;
    }
    // The length is measured after the alias is resolved, so the canonical form decides. From a US
    // station a three-character code goes to pm1 and "TX" to pm2; from a Canadian any code goes to
    // pm2, even one of three characters.
    const QString code = qsoparty::canonicalState(lists(), p, qso.num1Rx);
    if (qso.adif == p.homeEntity && code.size() == 3)
        qso.pm1 = code;
    else
        qso.pm2 = code;
}

Points Contest_MOQP::rate(const C_QsoClass &qso) const { return qsoparty::points(party(), qso, false); }

} // namespace tvk::contest
