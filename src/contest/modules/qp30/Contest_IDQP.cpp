#include "contest/modules/qp30/Contest_IDQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/CreditEngine.h"
#include "contest/engine/RatingEngine.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const presets::QsoPartyParams &idqpParams()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q;
        q.area = QStringLiteral("ID");
        q.refusal = QStringLiteral("*** QSOs to W7 only ***");
        q.bands = {"160m", "80m", "40m", "20m", "15m", "10m"};
        q.grouping = ModeGrouping::CwPhoneData;
        q.emptyRxMatchesAny = true;
        q.inStateScope = Scope::modeGroup(ModeGrouping::CwPhoneData);
        q.outOfStateScope = Scope::modeGroup(ModeGrouping::CwPhoneData);
        q.outOfStateRxLength = 3;
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 2;
        q.qrpPoints = 5;
        q.counties = ListSpec{.name = QStringLiteral("ID_Counties"), .help = HelpFormat::CodeTwoBlanksName,
                              .headingsInHelp = false};
        q.states = ListSpec{.name = QStringLiteral("W50_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

} // namespace

Contest_IDQP::Contest_IDQP(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Both lists are read once; the state list serves only an in-state station.
    m_lists.load(ctx.resources.get(), idqpParams(), true);
}

presets::QsoPartyParams Contest_IDQP::params() { return idqpParams(); }

ContestRules Contest_IDQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = idqpParams();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoParty(p, in);
    r.id = {.contestName = QStringLiteral("COQP"), .logTableAutoSaveName = QStringLiteral("LogTable_COQP_Autosave"),
            .adifName = QStringLiteral("ID-QSO-PARTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo,
                    Op::ShowAlertAfterStart}};

    // A QSO off the six bands is never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.dupeKey = presets::qsoPartyKey(p);
    r.bannerKey = presets::qsoPartySentKey(p);
    // Counties, states and entities once per mode group over all bands.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = in ? p.inStateScope : p.outOfStateScope};
    if (in) {
        r.mult[1] = MultRule{.cand = Cand{}, .scope = p.inStateScope};
        r.mult[2] = MultRule{.cand = Cand{}, .scope = p.inStateScope};
    }
    r.stats = StatsSources{};

    r.score.claimOperation = true;
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu QSO points x %lu multipliers"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}}},
                     ScoreLine{.text = QStringLiteral("+ %lu Bonus points = %@ total points"),
                               .args = {{ScoreValue::Bonus}, {ScoreValue::Total, NumberStyle::Grouped}}}};

    r.cabrillo = std::optional<CabrilloSpec>(presets::qsoPartyNoReportCabrillo());
    r.cabLocationHint = QStringLiteral("Section, County or DX");
    const QStringList na{QStringLiteral("Not applicable")};
    r.cabLists = {QStringList{"ID-QSO-Party"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  na,
                  {"MIXED", "CW", "DIGI", "SSB"},
                  na,
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO", "UNLIMITED"},
                  na,
                  {},
                  na,
                  na,
                  {"FIXED", "MOBILE", "PORTABLE", "ROVER"}};
    r.divergences = {
        {QStringLiteral("K-R1"),
         QStringLiteral("the recount compares exact modes: an FM QSO after the same SSB QSO stops being a dupe"),
         QStringLiteral("the recount replays the mode group: the FM QSO stays a dupe")},
        {QStringLiteral("K-F10"), QStringLiteral("the claimed score is 0 until the score lines were asked for"),
         QStringLiteral("the claimed score is computed whenever asked and equals the score lines' total")},
        {QStringLiteral("K-F7"), QStringLiteral("an own call of 14 characters runs into the sent exchange"),
         QStringLiteral("one blank always separates the two")},
    };
    return r;
}

bool Contest_IDQP::inState() const { return presets::qsoPartyInState(settings(), idqpParams().area); }

void Contest_IDQP::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    m_lists.load(context().resources.get(), idqpParams(), true);
}

void Contest_IDQP::candidates(C_QsoClass &qso, Site) const { qsoparty::candidates(party(), qso); }

Points Contest_IDQP::rate(const C_QsoClass &qso) const
{
    return qsoparty::points(party(), qso, settings().value(QStringLiteral("QRP-Station")) == QLatin1String("1"));
}

ScoreFigures Contest_IDQP::score(const ScoreInputs &in) const
{
    // 100 for each bonus station worked with points; all three together 400.
    ScoreInputs withBonus = in;
    qint64 bonus = 0;
    for (const QString &call : qsoparty::bonusStations(settings())) {
        const std::optional<qint64> n = context().store->countFromQuery(
            QStringLiteral("SELECT count(*) FROM logbook WHERE callsign = ? AND p1 > 0"), {call});
        if (!n)
            return RuleDrivenModule::score(in);  // a store error grants no bonus
        if (*n > 0)
            bonus += 100;
    }
    withBonus.extraBonus = bonus == 300 ? 400 : bonus;
    return RuleDrivenModule::score(withBonus);
}

qsoparty::Party Contest_IDQP::party() const
{
    return {idqpParams(), inState(), m_lists, context(),
            {[this](int k, const C_QsoClass &q) { return wouldCredit(k, q); },
             [this](const C_QsoClass &q, const Key &key) {
                 return dupeOrNeeded(q, QStringLiteral("*** DUPE station ***"), key);
             }}};
}

Banner Contest_IDQP::checkForDxccWhileTyping(C_QsoClass &qso) { return qsoparty::typingBanner(party(), qso); }
BannerReply Contest_IDQP::checkAfterNumRx(C_QsoClass &qso) { return qsoparty::afterExchangeBanner(party(), qso); }

BannerReply Contest_IDQP::checkForCallsign(C_QsoClass &qso)
{
    makeNumTxInfos(qso);
    return qsoparty::callBanner(party(), qso);
}

std::optional<QString> Contest_IDQP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return qsoparty::suggestion(party(), qso);
}

bool Contest_IDQP::m1IsValidForQso(C_QsoClass &qso) { return qsoparty::exchangeValid(party(), qso); }

std::optional<QString> Contest_IDQP::help_AllMultis_1() const
{
    return qsoparty::helpText(idqpParams(), context().resources.get(), inState());
}

std::optional<Alert> Contest_IDQP::showAlertAfterStart() { return qsoparty::countyLineAlert(); }

} // namespace tvk::contest
