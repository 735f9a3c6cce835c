/*
 * Scores a club contest whose credit depends on the received exchange, the call and the mode
 * class. rules() sets up the fixed part: bands, dupe key, sent exchange, statistics, tables and
 * Cabrillo. What depends on a QSO is worked out in the overrides below it. candidates() and the
 * banner in checkAfterNumRx() both go through modeColumn() and candidateOf(), so the credit that
 * is stored and the one that is announced agree. The bonus calls, loaded in the constructor, feed
 * both the candidate and the points.
 */
#include "contest/modules/club36/Contest_NDC.h"

#include "contest/engine/CreditEngine.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/engine/ListFiles.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetClubSprint.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QString kNdcBonusFile = QStringLiteral("NDC_Bonus_Call.txt");
const QString kNavalClubsFile = QStringLiteral("Naval_Clubs.txt");

} // namespace

Contest_NDC::Contest_NDC(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Shipped empty: until the sponsor's call is added nobody scores 5.
    m_bonusCalls = callLines(ctx.resources ? ctx.resources->bytes(kNdcBonusFile) : std::nullopt);
}

const QStringList &Contest_NDC::clubPrefixes()
{
    // Built on the first call and shared afterwards. "PN" is in the list as well, so rate() has to
    // test for it before it walks these prefixes.
    static const QStringList prefixes{"MI", "BM", "FN", "IN", "MA", "MF", "CA", "PN", "RN", "YO"};
    return prefixes;
}

// The result selects a multiplier field, a log column and a table together: "PSK" gives 1, which
// means pm2, column m2 and the "Data" table. Matching is exact and case-sensitive. A caller must
// check for -1 before using the result as an index.
int Contest_NDC::modeColumn(const QString &mode)
{
    if (mode == QLatin1String("CW"))
        return 0;
    if (mode == QLatin1String("RTTY") || mode == QLatin1String("PSK"))
        return 1;
    if (mode == QLatin1String("SSB"))
        return 2;
    return -1;
}

ContestRules Contest_NDC::rules(const Settings &)
{
    ContestRules r = presets::clubSprint();
    r.id = {.contestName = QStringLiteral("Naval Day Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_NDC_Autosave"),
            .adifName = QStringLiteral("Naval-Day-Contest"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.caps.supportsShowAllMulti1 = true;
    // Off the bands a QSO is neither scored nor a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = presets::fiveContestBands();
    // RTTY and PSK are one mode; every other mode its own.
    r.dupeKey = Key::callBandGroup(ModeGrouping::RttyPskElseExact);
    // The club exchange, or a serial while none is set.
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .serialWhenEtsShorterThan = 1};
    // The candidates are the module's own, in the column of the mode class.
    for (size_t k = 0; k < 3; ++k)
        r.mult[k] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.banners.refusals.enabled = true;
    r.stats = StatsSources{};
    using C = StatCell;
    // RTTY and PSK share one cell, in line with the dupe key, which also treats them as one mode.
    C data = C::count();
    data.modes = {"RTTY", "PSK"};
    C cw = C::count();
    cw.modes = {"CW"};
    C ssb = C::count();
    ssb.modes = {"SSB"};
    r.statistics.layout.columns = {{QStringLiteral("Band"), 64}, {QStringLiteral("Multi"), 50}, {QStringLiteral("CW"), 50},
                                   {QStringLiteral("Data"), 50}, {QStringLiteral("SSB"), 50}, {QStringLiteral("Total"), 50}};
    // The cells follow the column headings after "Band": multipliers, CW, data, SSB, total. A new
    // column needs a cell here and one more in the blank and sum rows, which hold five each.
    for (const QString &band : presets::fiveContestBands())
        r.statistics.layout.rows.push_back({.label = band + u':', .bands = {band},
                                            .cells = {C{.kind = StatCellKind::AnyCredit, .dupes = DupeFilter::Any}, cw, data,
                                                      ssb, C::count(DupeFilter::Any)},
                                            .summed = true});
    r.statistics.layout.rows.push_back({.cells = std::vector<C>(5)});
    r.statistics.layout.rows.push_back(
        {.label = QStringLiteral("Sum:"), .cells = std::vector<C>(5, C::columnSum())});
    const QStringList titles{QStringLiteral("CW"), QStringLiteral("Data"), QStringLiteral("SSB")};
    // The titles stand in the order of modeColumn(), and the cast relies on the three multiplier
    // columns being consecutive enumerators: k = 2 gives the "SSB" table on M1 + 2.
    for (size_t k = 0; k < 3; ++k)
        r.tables[k] = TableSpec::perBand(titles.at(qsizetype(k)), QsoColumn(int(QsoColumn::M1) + int(k)), presets::fiveContestBands(), 6);
    CabrilloSpec line = presets::nationalCabrillo(0, false);
    line.fields.at(2).trailingBlank = true;
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists = presets::clubSprintCabLists(QStringLiteral("NAVAL-DAY-CONTEST"));
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "DATA", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLocationHint = QString();
    r.divergences = {
        {QStringLiteral("live-key-recount"), QStringLiteral("the recount groups repeats by the exact mode"),
         QStringLiteral("every road groups by the live classes: a PSK QSO after RTTY stays a dupe after a bulk import")},
        {QStringLiteral("order-and-ties"), QStringLiteral("the data and SSB windows sort by an integer value their entries lack"),
         QStringLiteral("both sort as text")}};
    return r;
}

// The bonus call is tested first, so a bonus station that sends "PN123" is credited by its call
// and not by its exchange. Otherwise the whole exchange is the multiplier: "PN123" and "PN124" are
// two. The check for an empty call keeps a blank list entry from matching a QSO without one.
QString Contest_NDC::candidateOf(const C_QsoClass &qso) const
{
    if (!qso.callsign.isEmpty() && m_bonusCalls.contains(qso.callsign))
        return qso.callsign;
    return qso.numAllRx.startsWith(QLatin1String("PN")) ? qso.numAllRx : noValue();
}

void Contest_NDC::candidates(C_QsoClass &qso, Site) const
{
    // Clear the three fields first: a QSO changed from CW to SSB would otherwise keep its old
    // value in pm1 beside the new one in pm3.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    const int k = modeColumn(qso.mode);
    if (k >= 0 && presets::fiveContestBands().contains(qso.band))
        candidateField(qso, k) = candidateOf(qso);
}

// The tests run from the highest value down and the first match decides. "PN123" gives 3, "MA045"
// 2 and "045" 1, while a bonus call gives 5 whatever it sent. Band and mode are not looked at
// here.
Points Contest_NDC::rate(const C_QsoClass &qso) const
{
    if (!qso.callsign.isEmpty() && m_bonusCalls.contains(qso.callsign))
        return {5, 0};
    if (qso.numAllRx.startsWith(QLatin1String("PN")))
        return {3, 0};
    for (const QString &prefix : clubPrefixes())
        if (qso.numAllRx.startsWith(prefix))
            return {2, 0};
    return {1, 0};
}

// Accepts a nonzero serial or an exchange that begins with a club prefix. "017" passes by its
// number and "MF12" by its prefix, while "0" meets neither test.
bool Contest_NDC::m1IsValidForQso(C_QsoClass &qso)
{
    if (integerOfText(qso.numAllRx) != 0)
        return true;
    for (const QString &prefix : clubPrefixes())
        if (qso.numAllRx.startsWith(prefix))
            return true;
    return false;
}

BannerReply Contest_NDC::checkAfterNumRx(C_QsoClass &qso)
{
    // The band is not looked at here (kept).
    const int k = modeColumn(qso.mode);
    const QString candidate = candidateOf(qso);
    if (k < 0 || candidate.isEmpty())
        return Banner{};
    // Column names count from 1 and k from 0, so a PSK QSO is looked up in "m2" together with its
    // band.
    const std::optional<bool> held = national::logHolds(
        *context().store, {QStringLiteral("m%1").arg(k + 1), QStringLiteral("band")}, {candidate, qso.band});
    // An empty result means the lookup gave no answer. It shows no banner, so a multiplier is
    // announced as new only when the log has said it is not held.
    return held && !*held ? Banner{QStringLiteral("*** New multiplier ***"), Colour::Green} : Banner{};
}

std::optional<QString> Contest_NDC::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // Member exchanges only: a serial is never suggested.
    const std::optional<QString> last = national::firstReceivedInLog(*context().store, qso.callsign, true);
    if (!last)
        return std::nullopt;
    // A station last logged with "017" yields an empty string, since its next serial will differ;
    // "PN123" is returned unchanged.
    return integerOfText(*last) >= 1 ? QString() : *last;
}

std::optional<QString> Contest_NDC::help_AllMultis_1() const
{
    // Read again at each call. A missing file or resource object gives an empty text, not an empty
    // optional.
    const std::optional<QByteArray> text = context().resources ? context().resources->bytes(kNavalClubsFile) : std::nullopt;
    return text ? QString::fromUtf8(*text) : QString();
}

} // namespace tvk::contest
