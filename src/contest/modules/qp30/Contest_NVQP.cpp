/*
 * Adapts the Texas party to Nevada with multipliers credited once per band. candidates() proposes
 * a county, a section or an entity for each QSO, while the banner methods look the same values up
 * in the stored credits of the whole log. A value already credited on one band can therefore earn
 * a credit on another without being announced as new.
 */
#include "contest/modules/qp30/Contest_NVQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The credit rule and the per-band shape both take the limit from here, so the two cannot drift
// apart.
constexpr qint64 kNevadaEntityCap = 20;

} // namespace

Contest_NVQP::Contest_NVQP(const ModuleContext &ctx) : Contest_TXQP(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_NVQP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_TXQP::params();
        q.area = QStringLiteral("NV");
        q.refusal = QStringLiteral("*** QSOs to W7 only ***");
        q.bands = presets::sixContestBands();
        q.inStateScope = Scope::perBand();
        q.outOfStateScope = Scope::perBand();
        q.countyLengths = {5};
        q.newStateText = QStringLiteral("*** New Section ***");
        q.counties = ListSpec{.name = QStringLiteral("NV_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("ARRL_RAC-Sections"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

ContestRules Contest_NVQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = rulesFor(p, settings);
    r.id.contestName = QStringLiteral("NVQP");
    r.id.adifName = QStringLiteral("NV-QSO-PARTY");
    // Every entity is credited; the score counts twenty at most.
    if (r.mult[2])
        r.mult[2]->credit.cap = kNevadaEntityCap;
    presets::qsoPartyPerBandShape(r, p.bands, in, kNevadaEntityCap);
    // These settings follow the call that reshapes the rules, so they have the last word.
    r.score.claimOperation = false;
    r.score.lines = ScoreSpec::standardLines();
    r.cabLists = presets::qsoPartyCabLists({"NV-QSO-Party"}, {"MIXED", "CW", "DIGI", "SSB"}, {"ALL"},
                                           {"FIXED", "MOBILE", "PORTABLE", "ROVER"});
    return r;
}

void Contest_NVQP::candidates(C_QsoClass &qso, Site) const
{
    // A true result means the candidates are settled already; the rest of the method deals with
    // the in-state case and sets one field at most.
    if (startCandidates(qso))
        return;
    const presets::QsoPartyParams &p = partyParams();
    const QString &rx = qso.num1Rx;
    // In state: an entity, a county, or a section of two to four characters.
    if (!qsoparty::isWve(qso.adif) && qso.adif >= 1) {
        qso.pm3 = qso.dxcc;
        return;
    }
    if (qso.adif == p.homeEntity && p.countyShaped(rx)) {
        qso.pm1 = rx;
        return;
    }
    if (rx.size() >= 2 && rx.size() <= 4)
        qso.pm2 = stateCode(rx);
}

Banner Contest_NVQP::newInWholeLog(int k, const QString &value, const QString &text) const
{
    // k must be 0, 1 or 2, matching pm1, pm2 and pm3. The column name is inserted as text because
    // a placeholder can only stand for a value; the value itself is bound.
    static const char *const columns[] = {"m1", "m2", "m3"};
    const std::optional<qint64> held = context().store->countFromQuery(
        QStringLiteral("SELECT count(*) FROM logbook WHERE %1 = ?").arg(QLatin1String(columns[k])), {value});
    if (!held || *held > 0)
        return {};
    return {text, Colour::Green};
}

Banner Contest_NVQP::checkForDxccWhileTyping(C_QsoClass &qso)
{
    const presets::QsoPartyParams &p = partyParams();
    // The base method runs in every case, and its banner stands unless an in-state station types a
    // DX call on a contest band.
    const Banner b = Contest_TXQP::checkForDxccWhileTyping(qso);
    // A new entity is judged over the whole log, not the band alone.
    if (!inState() || !p.bands.contains(qso.band) || qsoparty::isWve(qso.adif) || qso.adif < 1)
        return b;
    return newInWholeLog(2, qso.dxcc, p.newEntityText);
}

BannerReply Contest_NVQP::checkAfterNumRx(C_QsoClass &qso)
{
    const presets::QsoPartyParams &p = partyParams();
    const bool in = inState();
    const QString &rx = qso.numAllRx;
    // nullopt is no reply at all, whereas the empty Banner at the end is a reply without text.
    if (in && !qsoparty::isWve(qso.adif))
        return std::nullopt;
    // Length alone picks the column: five characters are looked up as a county, two to four as a
    // section, and the latter only in the state.
    if (rx.size() == 5)
        return newInWholeLog(0, rx, p.newCountyText);
    if (in && rx.size() >= 2 && rx.size() <= 4)
        return newInWholeLog(1, stateCode(rx), p.newStateText);
    return Banner{};
}

std::optional<QString> Contest_NVQP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return qsoparty::dxFirstSuggestion(context(), qso);
}

bool Contest_NVQP::m1IsValidForQso(C_QsoClass &qso)
{
    // In the state a DX station must have sent exactly "DX"; the comparison is case-sensitive.
    if (inState() && !qsoparty::isWve(qso.adif))
        return qso.numAllRx == QLatin1String("DX");
    return Contest_TXQP::m1IsValidForQso(qso);
}

} // namespace tvk::contest
