#include "contest/modules/qp30/Contest_FLQP.h"

#include "contest/modules/qp30/Contest_ALQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/framework/Resources.h"

namespace tvk::contest {

using namespace engine;

Contest_FLQP::Contest_FLQP(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    m_lists.load(ctx.resources.get(), params(), true);
}

const presets::QsoPartyParams &Contest_FLQP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_ALQP::params();
        q.area = QStringLiteral("FL");
        q.bands = {"40m", "20m", "15m", "10m"};
        // An empty received exchange is compared like any other.
        q.emptyRxMatchesAny = false;
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.counties = ListSpec{.name = QStringLiteral("FL_Counties"), .codeField = ListCodeField::Last,
                              .help = HelpFormat::CodeTwoBlanksName, .headingsInHelp = false};
        q.states = ListSpec{.name = QStringLiteral("W51_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        q.countyLengths = {3};
        q.countyWords = {};
        q.countyBannerNeedsHomeEntity = false;
        q.candidatesInEveryMode = true;
        q.offBandKeepsPm3 = true;
        q.outOfStateSuggests = false;
        q.countyRow = QStringLiteral("Cnty:");
        return q;
    }();
    return p;
}

ContestRules Contest_FLQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoParty(p, in);
    r.id = {.contestName = QStringLiteral("FLQP"), .logTableAutoSaveName = QStringLiteral("LogTable_FLQP_Autosave"),
            .adifName = QStringLiteral("FL-QSO-PARTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo,
                    Op::ShowAlertAfterStart}};

    // Off the bands and outside CW and phone: no points, never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.dupeKey = presets::qsoPartyKey(p);
    r.bannerKey = presets::qsoPartySentKey(p);
    // Counties, states and entities once per mode group (CW, phone) over all bands.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = in ? p.inStateScope : p.outOfStateScope,
                         .credit = presets::qsoPartyCredit(p)};
    if (in) {
        r.mult[1] = MultRule{.cand = Cand{}, .scope = p.inStateScope, .credit = presets::qsoPartyCredit(p)};
        r.mult[2] = MultRule{.cand = Cand{}, .scope = p.inStateScope, .credit = presets::qsoPartyCredit(p)};
    }
    r.stats = StatsSources{};
    r.score.claimOperation = true;
    // "Power_Multi" 1, 2 or 3 (its integer value), else 1, in the claim and the first line.
    r.score.power = PowerSpec{.entry = QStringLiteral("Power_Multi"), .minimum = 1, .maximum = 3, .outside = 1,
                              .leadingInteger = true, .inClaim = true};
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu x (%lu QSO points x %lu multipliers)"),
                               .args = {{ScoreValue::Power}, {ScoreValue::Points}, {ScoreValue::Multipliers}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};

    r.cabrillo = std::optional<CabrilloSpec>(presets::qsoPartyReportCabrillo());
    r.cabLocationHint = QStringLiteral("Section, County or DX");
    r.cabLists = Contest_ALQP::cabListsFor(QStringLiteral("FCG-FQP"),
                                           {QStringLiteral("ASSISTED"), QStringLiteral("NON-ASSISTED")});
    r.divergences = {
        {QStringLiteral("K-R1"),
         QStringLiteral("the recount compares exact modes and flags repeated QSOs in other modes"),
         QStringLiteral("the recount replays the live rule: other modes are never dupes")},
        {QStringLiteral("K-F10"), QStringLiteral("the claimed score is 0 until the score lines were asked for"),
         QStringLiteral("the claimed score is computed whenever asked and equals the score lines' total")},
        {QStringLiteral("K-F7"), QStringLiteral("an own call of 13 characters runs into the sent report"),
         QStringLiteral("one blank always separates the two")},
    };
    return r;
}

void Contest_FLQP::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    m_lists.load(context().resources.get(), params(), true);
}

qsoparty::Party Contest_FLQP::party() const
{
    return {params(), presets::qsoPartyInState(settings(), params().area), m_lists, context(),
            {[this](int k, const C_QsoClass &q) { return wouldCredit(k, q); },
             [this](const C_QsoClass &q, const Key &key) {
                 return dupeOrNeeded(q, QStringLiteral("*** DUPE station ***"), key);
             }}};
}

void Contest_FLQP::candidates(C_QsoClass &qso, Site) const { qsoparty::candidates(party(), qso); }
Points Contest_FLQP::rate(const C_QsoClass &qso) const { return qsoparty::points(party(), qso, false); }
Banner Contest_FLQP::checkForDxccWhileTyping(C_QsoClass &qso) { return qsoparty::typingBanner(party(), qso); }
BannerReply Contest_FLQP::checkAfterNumRx(C_QsoClass &qso) { return qsoparty::afterExchangeBanner(party(), qso); }

BannerReply Contest_FLQP::checkForCallsign(C_QsoClass &qso)
{
    makeNumTxInfos(qso);
    return qsoparty::callBanner(party(), qso);
}

std::optional<QString> Contest_FLQP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return qsoparty::suggestion(party(), qso);
}

bool Contest_FLQP::m1IsValidForQso(C_QsoClass &qso) { return qsoparty::exchangeValid(party(), qso); }

std::optional<QString> Contest_FLQP::help_AllMultis_1() const
{
    return qsoparty::helpText(params(), context().resources.get(), presets::qsoPartyInState(settings(), params().area));
}

std::optional<Alert> Contest_FLQP::showAlertAfterStart()
{
    return Alert{QStringLiteral("Please note:"),
                 QStringLiteral("County line stations are not supported. You have to log the QSO twice!")};
}

} // namespace tvk::contest
