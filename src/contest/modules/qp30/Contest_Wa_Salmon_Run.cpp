/*
 * Builds the Salmon Run rules on top of Contest_TXQP and supplies the decisions that a rule table
 * cannot hold. Two mode lists, digital and phone, drive the repeat test, the call check, the
 * statistics and the club bonus, so they all agree on what a mode group is. candidates() puts a
 * QSO's multiplier into pm1 (county), pm2 (state or province) or pm3 (entity), and rate() reads
 * pm1 afterwards, so that order must be kept. The club calls are loaded at construction and again
 * by loadPrefs(), and bonus() uses them.
 */
#include "contest/modules/qp30/Contest_Wa_Salmon_Run.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QString kClubList = QStringLiteral("WSSR_Club_Call.txt");
// A mode in neither list, such as CW, forms a group of its own. Adding a mode here changes dupes,
// statistics and bonus together.
const QStringList kSalmonDigital{"RTTY", "PSK", "FT8", "FT4"};
const QStringList kSalmonPhone{"SSB", "FM"};

// The three ways a QSO repeats an earlier one on the band: the same mode
// and exchanges, or both in the digital group, or both on phone.
bool salmonRepeats(const C_QsoClass &counted, const C_QsoClass &qso)
{
    // Call and band are not compared because the callBand() key in rules() has already grouped the
    // QSOs by them. Two CW QSOs with different received counties are both kept, while RTTY
    // followed by FT8 is a repeat even if the county changed.
    if (counted.mode == qso.mode && counted.num1Rx == qso.num1Rx && counted.num1Tx == qso.num1Tx)
        return true;
    if (kSalmonDigital.contains(counted.mode) && kSalmonDigital.contains(qso.mode))
        return true;
    return kSalmonPhone.contains(counted.mode) && kSalmonPhone.contains(qso.mode);
}

// The call check compares the groups and, in any other mode, the mode alone.
bool salmonSameGroup(const QString &a, const QString &b)
{
    // Exchanges play no part here, so two CW QSOs match even where salmonRepeats() would keep them
    // apart by their counties.
    return a == b || (kSalmonDigital.contains(a) && kSalmonDigital.contains(b)) ||
           (kSalmonPhone.contains(a) && kSalmonPhone.contains(b));
}

} // namespace

Contest_Wa_Salmon_Run::Contest_Wa_Salmon_Run(const ModuleContext &ctx) : Contest_TXQP(ctx, &rules, params())
{
    // Loaded here as well as in loadPrefs(), so that bonus() has the club call as soon as the
    // module exists.
    m_clubCalls = qsoparty::bonusCallsFromList(ctx.resources.get(), kClubList);
}

const presets::QsoPartyParams &Contest_Wa_Salmon_Run::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_TXQP::params();
        q.area = QStringLiteral("WA");
        q.refusal = QStringLiteral("*** QSOs to W7 only ***");
        q.bands = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
        q.emptyRxMatchesAny = false;
        q.emptyRxComparesSent = false;
        q.phonePoints = 2;
        q.cwPoints = 3;
        q.dataPoints = 3;
        // candidates() and rate() test for three characters with literals of their own; a change
        // of this value has to be made there too.
        q.countyMinLength = 3;
        q.countyLengths.clear();
        q.newEntityText = QStringLiteral("*** New DXCC %1 ***");
        q.newStateText = QStringLiteral("*** New State/Prov. ***");
        q.counties = ListSpec{.name = QStringLiteral("WA_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("W50_VE8_WSSR"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

ContestRules Contest_Wa_Salmon_Run::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = rulesFor(p, settings);
    // The whole id is replaced, so a member not named here falls back to its default and not to
    // the value from rulesFor().
    r.id = {.contestName = QStringLiteral("WSSR"), .logTableAutoSaveName = QStringLiteral("LogTable_WSSR_Autosave"),
            .adifName = QStringLiteral("WA-QSO-PARTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::SbName,
                    Op::SbName2, Op::SbMultiNames, Op::SbMultiCounts}};
    // One group per call and band; the repeat test decides within it, on every road.
    r.dupeKey = Key::callBand();
    r.dupeRepeats = salmonRepeats;
    StatCell cw = StatCell::count(), data = StatCell::count(), phone = StatCell::count();
    cw.modes = {QStringLiteral("CW")};
    data.modes = kSalmonDigital;
    phone.modes = kSalmonPhone;
    // There is no points column here, so the total adds columns 1 to 4: CW, Data, SSB and Dupe.
    // The rows come from p.bands, the same list that candidates() and checkForCallsign() test.
    r.statistics = presets::qsoPartyCountStatistics(
        p.bands, {{"Band", 64}, {"CW", 50}, {"Data", 50}, {"SSB", 50}, {"Dupe", 50}, {"Total", 50}},
        {cw, data, phone, StatCell::count(DupeFilter::Dupe), StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}})},
        in ? QStringList{"Counties:", "States:", "DXCCs:"} : QStringList{"Counties:"});
    r.score.points = PointsForm::P1PlusP2;
    r.score.claimOperation = true;
    r.score.lines = {ScoreLine{.text = QStringLiteral("%lu QSO pts x %lu multipliers + %lu bonus pts"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}, {ScoreValue::Bonus}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    // The numbers are multiplier slots: 0 county, 1 state, 2 entity. An outside station reports
    // slot 0 alone, since candidates() fills nothing else for it.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("WA-QSO-PARTY"),
                                  .multiNames = {QStringLiteral("state"), std::nullopt, std::nullopt},
                                  .counts = {in ? std::vector<int>{0, 1, 2} : std::vector<int>{0},
                                             std::vector<int>{}, std::nullopt}};
    r.cabLocationHint = QStringLiteral("State, County or DX");
    CabrilloSpec cab = presets::qsoPartyL44Cabrillo();
    cab.frequency.bandTexts = CabBandTexts::SixAndTwo;
    cab.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")}, {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
                 {QStringLiteral("PSK"), QStringLiteral(" PS ")}, {QStringLiteral("FT8"), QStringLiteral(" DG ")},
                 {QStringLiteral("FT4"), QStringLiteral(" DG ")}};
    cab.otherMode = QStringLiteral(" PH ");
    // A QSO without received exchange is written with "DX".
    cab.fields.back().filler = QStringLiteral("DX");
    // back() has to be the received exchange; a field appended behind it would get the filler
    // instead.
    cab.fields.back().fillWhen = CabFillWhen::Empty;
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    const QStringList na{QStringLiteral("Not applicable")};
    r.cabLists = {QStringList{"WA-SALMON-RUN"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "SCHOOL-CLUB", "CHECKLOG"},
                  na,
                  {"MIXED", "CW", "DIGITAL", "SSB"},
                  {"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6M", "2M"},
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO", "UNLIMITED"},
                  na,
                  {},
                  na,
                  na,
                  {"FIXED", "MOBILE", "EXPEDITION"}};
    // The list is assigned whole, so no entry inherited from the base rules remains.
    r.divergences = {
        {QStringLiteral("QP-RECOUNT-LIVE-KEY"),
         QStringLiteral("a QSO is judged by three keys when logged, while delete, edit and the recount group by the "
                        "exact mode (edit by the mode group) with the exchanges: after an import RTTY then FT8 are "
                        "both counted"),
         QStringLiteral("every road uses the three keys: the same mode and exchanges, or the same band in the digital "
                        "group, or on phone")},
        {QStringLiteral("QP-CLAIM-FROM-LOG"), QStringLiteral("the claimed score is a product of totals read one by one"),
         QStringLiteral("the claimed score is computed whenever asked from the log")},
    };
    return r;
}

void Contest_Wa_Salmon_Run::loadPrefs()
{
    Contest_TXQP::loadPrefs();
    // The list is replaced and not extended, so repeated calls pick up a changed file without
    // doubling its entries.
    m_clubCalls = qsoparty::bonusCallsFromList(context().resources.get(), kClubList);
}

// Fills at most one slot per QSO. An outside station can only get a county. In state the entity is
// tested first, then the county, then state or province; an exchange of three or more characters
// from the home entity therefore goes to pm1, while the same length from another isWve() entity
// goes to pm2.
void Contest_Wa_Salmon_Run::candidates(C_QsoClass &qso, Site) const
{
    const presets::QsoPartyParams &p = partyParams();
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!p.bands.contains(qso.band))
        return;
    const QString &rx = qso.num1Rx;
    const bool county = qso.adif == p.homeEntity && rx.size() >= 3;
    if (!inState()) {
        if (county)
            qso.pm1 = rx;
        return;
    }
    // The test for 1 or more keeps a QSO without a valid entity number from being credited as a DX
    // entity.
    if (qso.adif >= 1 && !qsoparty::isWve(qso.adif))
        qso.pm3 = qso.dxcc;
    else if (county)
        qso.pm1 = rx;
    else if (qsoparty::isWve(qso.adif))
        qso.pm2 = rx;
}

// Needs the pm1 that candidates() has set: for an outside station a QSO with fewer than three
// characters there scores nothing. Otherwise SSB and FM give 2 points, and every other mode takes
// cwPoints, 3, which equals dataPoints.
Points Contest_Wa_Salmon_Run::rate(const C_QsoClass &qso) const
{
    if (!inState() && qso.pm1.size() < 3)
        return {};
    return {kSalmonPhone.contains(qso.mode) ? partyParams().phonePoints : partyParams().cwPoints, 0};
}

// The sent exchange is prepared first, even while the call is still empty. The band and entity
// refusals come before the dupe search, so a QSO that cannot count never reaches the store.
BannerReply Contest_Wa_Salmon_Run::checkForCallsign(C_QsoClass &qso)
{
    makeNumTxInfos(qso);
    if (qso.callsign.isEmpty())
        return std::nullopt;
    const presets::QsoPartyParams &p = partyParams();
    if (!p.bands.contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (!inState() && qso.adif != p.homeEntity)
        return Banner{p.refusal, Colour::Red};
    // The query fetches every mode on the band and leaves the grouping to salmonSameGroup(). With
    // FT8 in the log, RTTY is reported as a dupe and CW as needed.
    const std::optional<C_QsoList> rows = context().store->getQSOsFromQueryString(
        QStringLiteral("SELECT * FROM logbook WHERE callsign = ? AND band = ?"), {qso.callsign, qso.band});
    // A store error gives no banner at all, as "Needed" would be a claim the log has not
    // confirmed.
    if (!rows)
        return std::nullopt;
    for (const C_QsoClass &r : *rows)
        if (salmonSameGroup(r.mode, qso.mode))
            return Banner{QStringLiteral("*** DUPE station ***"), Colour::Red};
    return Banner{QStringLiteral("*** Needed station ***"), Colour::Green};
}

BannerReply Contest_Wa_Salmon_Run::checkAfterNumRx(C_QsoClass &qso)
{
    // The multiplier slots are worked out on a copy, so this preview does not write them into the
    // QSO being entered.
    C_QsoClass split = qso.copy();
    makePossMultiInfos(split);
    const qsoparty::Party pa = party();
    // A county banner is returned only if it has text; otherwise the state slot gets its turn.
    // Entities in pm3 are not announced here.
    if (split.pm1.size() >= 2)
        if (const Banner b = qsoparty::newIfUncredited(pa, 0, split, split.pm1, partyParams().newCountyText);
            !b.text.isEmpty())
            return b;
    if (split.pm2.size() >= 2)
        return qsoparty::newIfUncredited(pa, 1, split, split.pm2, partyParams().newStateText);
    return Banner{};
}

std::optional<QString> Contest_Wa_Salmon_Run::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return qsoparty::dxFirstSuggestion(context(), qso);
}

// What is valid depends on both sides: an outside station accepts counties only, an in-state
// station exactly "DX" from entities outside isWve(), and a county or a listed state from the
// rest.
bool Contest_Wa_Salmon_Run::m1IsValidForQso(C_QsoClass &qso)
{
    const QString &rx = qso.numAllRx;
    if (rx.isEmpty())
        return false;
    if (!inState())
        return lists().counties.admits(rx);
    if (!qsoparty::isWve(qso.adif))
        return rx == QLatin1String("DX");
    return lists().counties.admits(rx) || lists().states.admits(rx);
}

std::optional<QString> Contest_Wa_Salmon_Run::sbContestNameForMode_2(const QString &) const
{
    return QStringLiteral("SALMON RUN");
}

std::optional<qint64> Contest_Wa_Salmon_Run::bonus() const
{
    // This also guards first() below, which must not be called on an empty list.
    if (m_clubCalls.isEmpty())
        return 0;
    // 500 for each mode group the club station was worked in, dupes included.
    const std::optional<C_QsoList> rows = context().store->getQSOsFromQueryString(
        QStringLiteral("SELECT * FROM logbook WHERE callsign = ?"), {m_clubCalls.first()});
    if (!rows)
        return std::nullopt;
    // The flags only record that a group occurs, so the number of QSOs does not matter. A club
    // station worked on CW, SSB, FM and FT8 sets all three and gives 1500, the highest possible
    // bonus.
    bool cw = false, phone = false, digital = false;
    for (const C_QsoClass &r : *rows) {
        cw = cw || r.mode == QLatin1String("CW");
        phone = phone || kSalmonPhone.contains(r.mode);
        digital = digital || kSalmonDigital.contains(r.mode);
    }
    return 500 * (qint64(cw) + qint64(phone) + qint64(digital));
}

} // namespace tvk::contest
