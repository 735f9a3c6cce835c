/*
 * Scores a party with three multipliers credited per band: county in pm1, state or province in
 * pm2, DX entity in pm3. Which of them a QSO can earn depends on the side the operator is on and
 * on the entity of the station worked, and candidates() sets at most one. The banner methods ask
 * for the same slots, 0 to 2, while the QSO is being entered. rate() needs the list of bonus
 * calls, which is loaded on construction and again by loadPrefs(). bonus() counts sent counties in
 * the log, and its result is multiplied along with the QSO points.
 */
#include "contest/modules/qp30/Contest_Ontario_QP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QString kBonusList = QStringLiteral("Ontario_Bonus_Calls.txt");

// The dupe rule and rate() both go by this test. The statistics and the Cabrillo modes name the
// same two modes themselves, so a change here has to be repeated there.
bool ontarioPhone(const QString &mode) { return mode == QLatin1String("SSB") || mode == QLatin1String("FM"); }

// A US or Canadian station (Hawaii and Alaska are DX here).
bool ontarioNorthAmerican(qint64 adif) { return adif == 291 || adif == 1; }

// A county: three characters from a Canadian station, but never "PEI".
bool ontarioCounty(const C_QsoClass &qso, const QString &code)
{
    // The code is a parameter of its own because callers pass either the received exchange or the
    // result of stateCode() for it.
    return qso.adif == 1 && code.size() == 3 && code != QLatin1String("PEI");
}

StatsSpec ontarioStatistics(const QStringList &bands, bool inState)
{
    StatsSpec rule;
    StatLayout &l = rule.layout;
    // The phone cell counts SSB and FM together, although its column heading names only SSB.
    StatCell cw = StatCell::count(), phone = StatCell::count();
    cw.modes = {QStringLiteral("CW")};
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    // Credited cells accept dupes as well; the CW and phone cells keep the filter that count()
    // gives them.
    auto credited = [](int k) {
        StatCell c = StatCell::credited(k);
        c.dupes = DupeFilter::Any;
        return c;
    };
    std::vector<StatCell> cells;
    // Five cells match the five columns after "Band" in both layouts. The cells not assigned below
    // stay default, so the "Total:" row shows distinct credits but no QSO counts.
    std::vector<StatCell> totals(5);
    if (inState) {
        l.columns = {{"Band", 64}, {"Cnty", 50}, {"State", 50}, {"DXCC", 50}, {"CW Qs", 50}, {"SSB Qs", 50}};
        cells = {credited(0), credited(1), credited(2), cw, phone};
        for (int k = 0; k < 3; ++k)
            totals[size_t(k)] = StatCell::distinctCredits(k, StatSource::Log);
    } else {
        l.columns = {{"Band", 64}, {"Cnty", 50}, {"CW", 50}, {"SSB", 50}, {"Dupe", 50}, {"Total", 50}};
        // With "Band" counted as column 0, the numbers 2, 3 and 4 point at CW, SSB and Dupe, the
        // columns that make up "Total". They have to follow any change of the column order.
        cells = {credited(0), cw, phone, StatCell::count(DupeFilter::Dupe),
                 StatCell::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})};
        totals[0] = StatCell::distinctCredits(0, StatSource::Log);
    }
    // Only the band rows are marked as summed; the blank row and the "Total:" row are not.
    for (const QString &band : bands)
        l.rows.push_back({.label = band + u':', .bands = {band}, .modes = {}, .cells = cells, .summed = true});
    l.rows.push_back({.cells = std::vector<StatCell>(5)});
    l.rows.push_back({.label = QStringLiteral("Total:"), .cells = totals});
    l.rows.push_back({.label = QStringLiteral("Sum:"), .cells = std::vector<StatCell>(5, StatCell::columnSum())});
    return rule;
}

} // namespace

Contest_Ontario_QP::Contest_Ontario_QP(const ModuleContext &ctx) : Contest_TXQP(ctx, &rules, params())
{
    // Loaded here as well as in loadPrefs(), so that rate() has the list even if loadPrefs() has
    // not been called yet.
    m_bonusCalls = qsoparty::bonusCallsFromList(ctx.resources.get(), kBonusList);
}

const presets::QsoPartyParams &Contest_Ontario_QP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_TXQP::params();
        q.area = QStringLiteral("Ontario");
        q.refusal = QStringLiteral("*** QSOs to VE3 only ***");
        q.homeEntity = 1;
        q.bands = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
        // Phone and the rest; within the rest only a CW QSO blocks (see the rules).
        q.grouping = ModeGrouping::PhoneVsNonPhone;
        q.emptyRxMatchesAny = false;
        q.emptyRxComparesSent = false;
        q.inStateScope = Scope::perBand();
        q.outOfStateScope = Scope::perBand();
        // rate() reads phonePoints and cwPoints only and gives data modes the CW value, so
        // changing dataPoints alone would not change what it returns.
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 2;
        q.countyLengths = {3};
        q.newEntityText = QStringLiteral("*** New DXCC %1 ***");
        q.counties = ListSpec{.name = QStringLiteral("Ontario_Provinces"), .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("W48_VE14"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

ContestRules Contest_Ontario_QP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = rulesFor(p, settings);
    r.id = {.contestName = QStringLiteral("OQP"), .logTableAutoSaveName = QStringLiteral("LogTable_OQP_Autosave"),
            .adifName = QStringLiteral("ON-QSO-PARTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo,
                    Op::ShowAlertAfterStart}};
    // A phone QSO repeats an earlier phone QSO; any other repeats only an
    // earlier CW QSO, on every road.
    r.dupeRepeats = [](const C_QsoClass &counted, const C_QsoClass &qso) {
        // For a phone QSO the earlier one is not looked at, because the PhoneVsNonPhone grouping
        // already keeps phone apart from the rest. For others its mode decides: RTTY after CW is a
        // repeat, RTTY after RTTY is not, and CW after RTTY is not either.
        return ontarioPhone(qso.mode) || counted.mode == QLatin1String("CW");
    };
    presets::qsoPartyPerBandShape(r, p.bands, in);
    r.statistics = ontarioStatistics(p.bands, in);
    r.score.points = PointsForm::P1PlusP2;
    // The bonus is added before multiplying: 100 QSO points, 600 bonus points and 20 multipliers
    // give (100 + 600) x 20 = 14000. Out of state bonus() is 0, so the standard lines chosen below
    // lose nothing.
    r.score.claim = ClaimForm::BonusInPoints;
    r.score.claimOperation = true;
    if (in)
        r.score.lines = {ScoreLine{.text = QStringLiteral("(%lu Q pts + %lu bonus pts) x %lu multipliers"),
                                   .args = {{ScoreValue::Points}, {ScoreValue::Bonus}, {ScoreValue::Multipliers}}},
                         ScoreLine{.text = QStringLiteral("= %@ total points"),
                                   .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    else
        r.score.lines = ScoreSpec::standardLines();
    r.cabLocationHint = in ? QStringLiteral("County") : QStringLiteral("State, Province or 'DX'");
    CabrilloSpec cab = presets::qsoPartyL44Cabrillo();
    cab.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                 {QStringLiteral("SSB"), QStringLiteral(" PH ")},
                 {QStringLiteral("FM"), QStringLiteral(" PH ")}};
    cab.otherMode = QStringLiteral(" RY ");
    presets::qsoPartyTransmitterZero(cab);
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    const QStringList na{QStringLiteral("Not applicable")};
    r.cabLists = {QStringList{"ON-QSO-PARTY"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  na,
                  {"CW", "PHONE", "MIXED"},
                  na,
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO", "UNLIMITED"},
                  {"NONE", "YOUTH-PLUS"},
                  {},
                  na,
                  na,
                  na};
    // The whole list is assigned, so entries that rulesFor() put there are gone.
    r.divergences = {
        {QStringLiteral("QP-RECOUNT-LIVE-KEY"),
         QStringLiteral("the recount groups phone and every other mode and lets the first of each block the rest: "
                        "after a recount an RTTY QSO after the same RTTY QSO is a dupe, while it is none when logged"),
         QStringLiteral("the recount replays the live test: any QSO but phone is compared with CW QSOs only, so the "
                        "second RTTY QSO is no dupe on any road")},
        {QStringLiteral("QP-CLAIM-FROM-LOG"),
         QStringLiteral("no claimed score of its own: the Cabrillo claim is points times multipliers without the bonus"),
         QStringLiteral("the claim is computed from the log and equals the score lines' total: (points + bonus) x "
                        "multipliers")},
        {QStringLiteral("QP-TX-ZERO"),
         QStringLiteral("a received exchange reaching column 77 runs into the transmitter \"0\""),
         QStringLiteral("one blank always separates the two")},
    };
    return r;
}

void Contest_Ontario_QP::loadPrefs()
{
    Contest_TXQP::loadPrefs();
    // Replaces the list rather than adding to it, so repeated calls leave no duplicates.
    m_bonusCalls = qsoparty::bonusCallsFromList(context().resources.get(), kBonusList);
}

void Contest_Ontario_QP::candidates(C_QsoClass &qso, Site) const
{
    const presets::QsoPartyParams &p = partyParams();
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!p.bands.contains(qso.band))
        return;
    const QString &rx = qso.num1Rx;
    // Outside the area only counties count; a Canadian station sending anything else, or a station
    // from another entity, leaves all three candidates empty.
    if (!inState()) {
        if (ontarioCounty(qso, rx))
            qso.pm1 = rx;
        return;
    }
    // For a DX station the entity is credited and the received exchange is ignored. An adif below
    // 1 means there is no entity to credit.
    if (!ontarioNorthAmerican(qso.adif)) {
        if (qso.adif >= 1)
            qso.pm3 = qso.dxcc;
        return;
    }
    const QString code = stateCode(rx);
    // A US station always lands in pm2, even with three characters, because a county needs adif 1.
    // A Canadian code goes there when it is "PEI" or has another length than three.
    if (ontarioCounty(qso, code))
        qso.pm1 = code;
    else
        qso.pm2 = code;
}

Points Contest_Ontario_QP::rate(const C_QsoClass &qso) const
{
    // This comes before the bonus list, so out of state even a bonus station earns nothing with
    // fewer than three characters.
    if (!inState() && qso.numAllRx.size() < 3)
        return {};
    // The 10 points replace the mode's points and are the same in every mode. They are returned as
    // the first figure, so they are multiplied like other QSO points.
    if (m_bonusCalls.contains(qso.callsign))
        return {10, 0};
    return {ontarioPhone(qso.mode) ? partyParams().phonePoints : partyParams().cwPoints, 0};
}

Banner Contest_Ontario_QP::checkForDxccWhileTyping(C_QsoClass &qso)
{
    const presets::QsoPartyParams &p = partyParams();
    if (!p.bands.contains(qso.band)) {
        // Clears what an earlier band or call may have left, so the refused QSO carries no
        // multiplier.
        qso.pm1 = qso.pm2 = qso.pm3 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    // Out of state any entity but the home one is refused, and the home entity gets no banner yet,
    // since its county is known only from the exchange.
    if (!inState())
        return qso.adif == p.homeEntity ? Banner{} : Banner{p.refusal, Colour::Red};
    if (qso.adif < 1 || ontarioNorthAmerican(qso.adif))
        return {};
    // Set before an exchange is received, with the value candidates() would choose for this
    // station in state.
    qso.pm3 = qso.dxcc;
    return qsoparty::newIfUncredited(party(), 2, qso, qso.dxcc, p.newEntityText.arg(qso.dxcc));
}

BannerReply Contest_Ontario_QP::checkAfterNumRx(C_QsoClass &qso)
{
    const qsoparty::Party pa = party();
    const QString code = stateCode(qso.numAllRx);
    if (ontarioCounty(qso, qso.numAllRx))
        return qsoparty::newIfUncredited(pa, 0, qso, code, partyParams().newCountyText);
    // Slot 1 belongs to pm2. A DX station gets an empty banner here, because its entity was
    // already reported by checkForDxccWhileTyping().
    if (pa.inState && ontarioNorthAmerican(qso.adif))
        return qsoparty::newIfUncredited(pa, 1, qso, code, partyParams().newStateText);
    return Banner{};
}

std::optional<QString> Contest_Ontario_QP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // Hawaii and Alaska get "DX" too, as they are not among the two entities tested.
    if (!ontarioNorthAmerican(qso.adif))
        return QStringLiteral("DX");
    return qsoparty::dxFirstSuggestion(context(), qso);
}

bool Contest_Ontario_QP::m1IsValidForQso(C_QsoClass &qso)
{
    const QString &rx = qso.numAllRx;
    if (rx.size() < 2)
        return false;
    if (rx == QLatin1String("DX"))
        return true;
    if (!inState())
        return lists().counties.admits(rx);
    // In state a DX station may send anything of two or more characters, which fits candidates()
    // ignoring its exchange. Only after this do the lists decide.
    if (!ontarioNorthAmerican(qso.adif))
        return true;
    return lists().counties.admits(rx) || lists().states.admits(rx);
}

std::optional<qint64> Contest_Ontario_QP::bonus() const
{
    // Out of state the answer is a known 0. No value is returned only when a query fails.
    if (!inState())
        return 0;
    C_LogModel &store = *context().store;
    const std::optional<qint64> sent = store.countFromQuery(QStringLiteral(
        "SELECT count(DISTINCT num1tx) FROM logbook WHERE num1tx IS NOT NULL AND num1tx <> '' AND num1tx <> '(null)'"));
    if (!sent)
        return std::nullopt;
    // The first count takes every sent county, with or without scoring QSOs, while the second
    // wants three scoring QSOs. A station with 100 QSOs from a single county gets 0; one with
    // three scoring QSOs from one county and a single QSO from another gets 300.
    if (*sent < 2)
        return 0;
    // 300 for each sent county with more than two scoring QSOs.
    const std::optional<qint64> n = store.countFromQuery(
        QStringLiteral("SELECT count(*) FROM (SELECT num1tx FROM logbook WHERE p1 > 0 AND num1tx IS NOT NULL AND num1tx <> '' AND num1tx <> '(null)' "
                       "GROUP BY num1tx HAVING count(*) > 2)"));
    if (!n)
        return std::nullopt;
    return 300 * *n;
}

} // namespace tvk::contest
