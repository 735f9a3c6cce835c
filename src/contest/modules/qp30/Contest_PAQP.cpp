/*
 * Runs a party in which the location received as the second word decides everything: candidates()
 * accepts it into pm1, and rate() gives points only when pm1 is filled, so candidates() has to run
 * first. Unlike a module derived from another party, it fills its parameters from an empty set.
 * rules() describes the two-word exchange, a single multiplier for the whole log and a bonus kept
 * outside the multiplication. The banner methods ask for slot 0, which is pm1.
 */
#include "contest/modules/qp30/Contest_PAQP.h"

#include "contest/engine/CabrilloWriter.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QString &paScoreBoardName()
{
    // One string serves both the score board rule and sbContestNameForMode_2(), so the two cannot
    // drift apart.
    static const QString name = QStringLiteral("PA-QSO-PARTY");
    return name;
}

bool paIsPhone(const QString &mode)
{
    return mode == QLatin1String("SSB") || mode == QLatin1String("FM") || mode == QLatin1String("AM");
}

} // namespace

Contest_PAQP::Contest_PAQP(const ModuleContext &ctx) : QsoPartyModule(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_PAQP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q;
        q.area = QStringLiteral("PA");
        // Canadian stations are refused by this text too.
        q.refusal = QStringLiteral("*** QSOs to W only ***");
        q.bands = presets::qsoPartyBandsButWarc();
        q.grouping = ModeGrouping::Exact;
        q.locationInNum2 = true;
        q.inStateScope = Scope::wholeLog();
        q.outOfStateScope = Scope::wholeLog();
        q.counties = ListSpec{.name = QStringLiteral("PA_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("ARRL_VE_14_Sections"), .help = HelpFormat::CodeTwoBlanksName,
                            .padCodeTo = 3};
        q.newEntityText.clear();
        return q;
    }();
    return p;
}

ContestRules Contest_PAQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = presets::qsoPartyWholeLog(p, in, 1);
    r.id = {.contestName = QStringLiteral("7QP"), .logTableAutoSaveName = QStringLiteral("LogTable_7QP_dx_Autosave"),
            .adifName = QStringLiteral("PA-QSO-PARTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::ShowAlertAfterStart,
                    Op::SbName, Op::SbName2, Op::SbMultiNames, Op::SbMultiCounts}};
    // Serial and location are separated by a blank, so both exchange fields have to accept one.
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    // candidates() fills pm1 only, so there is no second multiplier to credit.
    r.mult[1].reset();
    // The pieces are joined in this order, as in "12 DX" for serial 12. The blank has to be a
    // piece of its own, because the exchange is split into two parts again below.
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .pieces = {{SentPieceKind::Serial, {}}, {SentPieceKind::Literal, QStringLiteral(" ")},
                                          {SentPieceKind::Ets, {}}},
                               .serialWhenEtsShorterThan = 2};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::TwoParts};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::TwoParts, .trimWriteBack = true};
    // rate() returns the 200 bonus points as its second figure, and the SumP2 form below adds them
    // up from there.
    r.points.setsP2 = true;

    StatCell cw = StatCell::count(), phone = StatCell::count();
    cw.modes = {QStringLiteral("CW")};
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM"), QStringLiteral("AM")};
    // With "Band" as column 0, the numbers 1, 2 and 3 in the last cell are CW, Phone and Dupe,
    // which together make "Total".
    r.statistics = presets::qsoPartyCountStatistics(
        {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"}, {{"Band", 70}, {"CW", 60}, {"Phone", 60}, {"Dupe", 60}, {"Total", 60}},
        {cw, phone, StatCell::count(DupeFilter::Dupe), StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}})}, {"Multies:"});
    r.tables = {presets::qsoPartyWorkedTable(QStringLiteral("Multi"), QsoColumn::M1), std::nullopt, std::nullopt};
    r.offerTable = {true, false, false};

    // QSO points times multipliers, plus the bonus stations' p2 outside it.
    r.score.points = PointsForm::P1;
    // 150 QSO points, 40 multipliers and one QSO with a bonus station give 150 x 40 + 200 = 6200.
    r.score.bonus = BonusForm::SumP2;
    r.score.claimOperation = true;
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu QSO points x %lu multipliers"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}}},
                     ScoreLine{.text = QStringLiteral("+ %lu Bonus points = %@ total points"),
                               .args = {{ScoreValue::Bonus}, {ScoreValue::Total, NumberStyle::Grouped}}}};
    r.scoreBoard = ScoreBoardRule{.contestName = paScoreBoardName(),
                                  .multiNames = {QStringLiteral("state"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::nullopt, std::nullopt}};
    r.cabrillo = std::optional<CabrilloSpec>(presets::qsoPartyTwoWordCabrillo());
    r.cabLocationHint = QStringLiteral("Section, County or DX");
    const QStringList na{QStringLiteral("Not applicable")};
    r.cabLists = {QStringList{"PA-QSO-PARTY"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  {"ASSISTED", "NON-ASSISTED"},
                  {"MIXED", "CW", "SSB"},
                  {"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6M", "2M"},
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO", "UNLIMITED"},
                  na,
                  {},
                  na,
                  na,
                  {"FIXED", "PORTABLE", "MOBILE", "ROVER", "COUNTY-LINE"}};
    r.divergences = {
        {QStringLiteral("QP-CLAIM-FROM-LOG"), QStringLiteral("the claimed score is a product of totals read one by one"),
         QStringLiteral("the claimed score is computed whenever asked and equals the score lines' total")},
    };
    return r;
}

bool Contest_PAQP::listed(const QString &code) const
{
    // Counties are valid on both sides, the entries of the states list only in state, so the same
    // code can score for one operator and not for another.
    return lists().counties.contains(code) || (inState() && lists().states.contains(code));
}

void Contest_PAQP::candidates(C_QsoClass &qso, Site) const
{
    // Clearing first matters for the points too: on a band outside the contest pm1 stays empty and
    // rate() gives nothing.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!partyParams().bands.contains(qso.band))
        return;
    const QString &rx = qso.num2Rx;
    // Only a location of the lists (or "DX") is a multiplier, and only it scores.
    if (rx == QLatin1String("DX") || (rx.size() >= 2 && listed(rx)))
        qso.pm1 = rx;
}

Points Contest_PAQP::rate(const C_QsoClass &qso) const
{
    if (qso.pm1.isEmpty())
        return {};
    const Settings s = settings();
    qint64 p1 = paIsPhone(qso.mode) ? 1 : 2;
    // The QRP setting doubles the QSO points but not the bonus: a phone QSO with a bonus station
    // gives {2, 200}, a CW QSO {4, 200}.
    if (s.value(QStringLiteral("QRP-Station")) == QLatin1String("1"))
        p1 *= 2;
    return {p1, qsoparty::bonusStations(s).contains(qso.callsign) ? 200 : 0};
}

Banner Contest_PAQP::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // The base's own banner goes first and is returned as it is, so a refusal is never covered by
    // the multiplier text.
    const Banner refused = QsoPartyModule::checkForDxccWhileTyping(qso);
    if (!refused.text.isEmpty() || !inState() || qsoparty::isWve(qso.adif))
        return refused;
    // The question is asked with a copy, so the QSO being typed does not get "DX" as its candidate
    // before an exchange is there.
    C_QsoClass probe = qso.copy();
    probe.pm1 = QStringLiteral("DX");
    const std::optional<bool> fresh = wouldCredit(0, probe);
    // No answer from wouldCredit() is treated like "already credited": the banner stays empty.
    return fresh && *fresh ? Banner{QStringLiteral("*** New Multi: DX ***"), Colour::Green} : Banner{};
}

BannerReply Contest_PAQP::checkAfterNumRx(C_QsoClass &qso)
{
    // Works from pm1, not from the typed text, so candidates() must have run on this QSO. An
    // unlisted location leaves pm1 empty and gives no banner.
    if (qso.pm1.size() < 2)
        return Banner{};
    return qsoparty::newIfUncredited(party(), 0, qso, qso.pm1, QStringLiteral("*** New Multiplier ***"));
}

std::optional<QString> Contest_PAQP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    if (qsoparty::isWve(qso.adif))
        return std::nullopt;
    return QStringLiteral("DX");
}

bool Contest_PAQP::m1IsValidForQso(C_QsoClass &qso)
{
    const QString &rx = qso.numAllRx;
    if (rx.size() < 2)
        return false;
    const QStringList parts = rx.split(u' ');
    // "12 DX" yields "DX", and a lone "DX" is taken whole. Three parts, which a doubled blank also
    // produces, leave the full text as the location, and that is looked up as it stands.
    const QString location = parts.size() == 2 ? parts.at(1) : rx;
    // In state a station outside isWve() has to send exactly "DX"; the lists are not asked for it.
    if (inState() && !qsoparty::isWve(qso.adif))
        return location == QLatin1String("DX");
    // Without county entries the check can tell no county from a typo.
    return listed(location) || (lists().counties.read && lists().counties.entries.empty());
}

// The mode is ignored: each one reports under the same contest name.
std::optional<QString> Contest_PAQP::sbContestNameForMode_2(const QString &) const { return paScoreBoardName(); }

} // namespace tvk::contest
