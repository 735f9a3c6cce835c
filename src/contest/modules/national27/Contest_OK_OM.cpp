/*
 * Holds the rules and entry checks for the OK-OM contest, and in okom the building blocks that the
 * two side modules reuse. rules() reads the operator's own entity from the settings and picks sent
 * exchange and points by it, while multipliers and statistics are the same for both sides. Here m1
 * is the country and m2 the district; the checks look these columns up in the log by name, so the
 * order of r.mult, the table titles and the column strings must agree. A failed log lookup gives
 * no "new" banner.
 */
#include "contest/modules/national27/Contest_OK_OM.h"

#include "contest/engine/CreditEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetNational27.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace okom {

bool isOkOm(const C_QsoClass &qso) { return kOkOm.contains(qso.adif); }

const QStringList &bands()
{
    static const QStringList list = presets::sixContestBands();
    return list;
}

// With resolvedOnly set, a call without a resolved country yields no multiplier. typingCountry()
// lifts this for its own copy.
Cand countryCand()
{
    Cand c{.kind = CandKind::WaeOrEntity};
    c.resolvedOnly = true;
    return c;
}

// Call it right after the preset and before a module's own settings, since it assigns whole
// members such as suggest and would wipe earlier values. Points, multipliers, sent exchange and
// allowed modes are left to the caller. table1 titles the m1 table and table2 the m2 table, so
// pass them in the order of the caller's r.mult.
void frame(ContestRules &r, const QString &contestName, const QString &autoSaveName, const QString &table1,
           const QString &table2)
{
    r.id.contestName = contestName;
    r.id.logTableAutoSaveName = autoSaveName;
    r.id.adifName = QStringLiteral("OK-OM-DX");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
    r.caps.supportsShowAllMulti1 = true;
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands();
    // The same station on a band is a dupe in any mode.
    r.dupeKey = Key::callBand();
    // Suggestions are limited to Czech and Slovak stations because their exchange is a district
    // that stays the same; a serial from the log would be wrong for the next QSO.
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst,
                            .fallback = SuggestRule::Fallback::Empty,
                            .onlyEntities = kOkOm};
    r.stats = StatsSources{};
    r.tables[0] = presets::national27Table(table1, QsoColumn::M1, bands());
    r.tables[1] = presets::national27Table(table2, QsoColumn::M2, bands());
    r.cabrillo = presets::nationalCabrillo();
    r.cabLists[size_t(CabHeader::Contest)] = {"OK-OM-DX"};
}

// nationalStatistics() writes into a ContestRules, so a throwaway one is filled and just its
// layout is returned. That lets a module build several layouts, one per mode title. Give one
// column more than cells: the first column is the band label.
StatLayout bandLayout(const std::vector<StatColumnSpec> &columns, const std::vector<StatCell> &cells,
                      const std::vector<StatCell> &totals)
{
    ContestRules scratch;
    presets::nationalStatistics(scratch, columns, presets::bandRows(bands()), cells, totals);
    return scratch.statistics.layout;
}

// Gives 3 x 7 = 21 single-operator entries and three others, 24 in all. Power is the outer loop
// but the band comes first in the text, so the list starts "SINGLE-OP ALL HIGH", "SINGLE-OP 160M
// HIGH".
QStringList combinedCategories()
{
    QStringList list;
    for (const char *power : {"HIGH", "LOW", "QRP"})
        for (const char *band : {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"})
            list << QStringLiteral("SINGLE-OP %1 %2").arg(QLatin1String(band), QLatin1String(power));
    list << QStringLiteral("MULTI-ONE") << QStringLiteral("MULTI-TWO") << QStringLiteral("CHECKLOG");
    return list;
}

} // namespace okom

Contest_OK_OM::Contest_OK_OM(const ModuleContext &ctx) : Contest_OK_OM(ctx, &rules) {}

// Derived modules come in here with their own rules builder and still get both district lists
// loaded.
Contest_OK_OM::Contest_OK_OM(const ModuleContext &ctx, Builder builder) : RuleDrivenModule(ctx, std::move(builder))
{
    // A missing list leaves its districts unknown (shown red), yet they count.
    if (ctx.resources) {
        m_ok = loadCodeList(*ctx.resources, okList());
        m_om = loadCodeList(*ctx.resources, omList());
    }
}

ListSpec Contest_OK_OM::okList() { return ListSpec{.name = QStringLiteral("OK-District")}; }

ListSpec Contest_OK_OM::omList() { return ListSpec{.name = QStringLiteral("OM-District")}; }

ContestRules Contest_OK_OM::rules(const Settings &s)
{
    // True when the operator's own entity is OK or OM. Sent exchange and points below hang on it.
    const bool home = okom::kOkOm.contains(s.integer(QStringLiteral("MyDxccAdif")));
    ContestRules r = presets::national27();
    okom::frame(r, QStringLiteral("OK-OM DX Contest"), QStringLiteral("LogTable_OK_OM_OK_Autosave"),
                QStringLiteral("DXCC"), QStringLiteral("County"));
    r.id.ops.insert(Op::Multi1Columns).insert(Op::Multi2Columns);
    // At home the preset's sent exchange stays as it is.
    if (!home)
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.gate.modes = {"CW", "SSB"};
    // The first matching row wins, hence the catch-all at the end. An OK station scores 2 with OK,
    // 3 with OM or another European, 5 with the rest.
    if (home)
        r.points.rows = {{.match = {.sameEntity = true}, .p1 = 2}, {.match = {.continents = {"Eu"}}, .p1 = 3}, {.p1 = 5}};
    else
        r.points.rows = {{.match = {.entities = okom::kOkOm}, .p1 = 10},
                         {.match = {.sameEntity = true}, .p1 = 1},
                         {.match = {.sameContinent = true}, .p1 = 3},
                         {.p1 = 5}};
    Cand country = okom::countryCand();
    country.modes = r.gate.modes;
    r.mult[0] = MultRule{.cand = country, .scope = Scope::perBand()};
    Cand district = Cand::field(ExchangeColumn::Num1Rx);
    district.modes = r.gate.modes;
    district.entities = okom::kOkOm;
    // Without this filter the serial sent by a station outside OK and OM would be credited as a
    // district.
    district.entityFilter = EntityFilter::Only;
    r.mult[1] = MultRule{.cand = district, .scope = Scope::perBand()};
    // The counts refer to r.mult by index: 0 is the country, 1 the district shown as "state".
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("OK-OM-DX"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    using C = StatCell;
    C points = C::points1();
    points.source = StatSource::Log;
    r.statistics.layout = okom::bandLayout(
        {{"Band", 60}, {"DXCC", 50}, {"County", 50}, {"Points", 50}, {"Dupes", 50}, {"Total", 48}},
        {presets::creditedAny(0), presets::creditedAny(1), points, C::count(DupeFilter::Dupe), C::count(DupeFilter::Any)},
        {C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO"};
    r.divergences = {{QStringLiteral("own-entity-by-number"),
                      QStringLiteral("from abroad, the own country is a station whose entity prefix is the own DXCC or "
                                     "WAE prefix text"),
                      QStringLiteral("the own country is a station of the own entity number (an own \"IT9\" working an I "
                                     "station scores 1)")}};
    return r;
}

QString Contest_OK_OM::typingCountry(const C_QsoClass &qso) const
{
    Cand typing = okom::countryCand();
    // Changed on a local copy, so the credit rule keeps asking for a resolved country while an
    // unfinished call can already show one.
    typing.resolvedOnly = false;
    return candidateOf(typing, qso, {}, CandidateLookup{context().countries.get(), true});
}

std::optional<bool> Contest_OK_OM::holds(const QString &column, const QString &value, const C_QsoClass &qso,
                                         bool inMode) const
{
    // Columns and values are matched by position, so whatever is added to one list must be added
    // to the other.
    QStringList columns{column, QStringLiteral("band")};
    QVariantList values{value, qso.band};
    if (inMode) {
        columns << QStringLiteral("mode");
        values << qso.mode;
    }
    return national::logHolds(*context().store, columns, values);
}

std::optional<Banner> Contest_OK_OM::newDistrict(const C_QsoClass &qso, const QString &column) const
{
    if (!okom::isOkOm(qso) || qso.numAllRx.size() < 2)
        return std::nullopt;
    // The mode is left out because a district counts once per band. The caller names the column,
    // as districts sit in m2 here but in m1 in the side module that reuses this.
    const std::optional<bool> held = holds(column, qso.numAllRx, qso, false);
    if (held && !*held)
        return Banner{QStringLiteral("*** New District ***"), Colour::Green};
    return std::nullopt;
}

Banner Contest_OK_OM::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (qso.callsign.size() < 2)
        return {};
    if (!okom::bands().contains(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (qso.mode != QLatin1String("SSB") && qso.mode != QLatin1String("CW")) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Mode is not allowed ***"), Colour::Red};
    }
    // No entity is known yet, so there is no country to look up.
    if (qso.adif < 1)
        return {};
    qso.pm1 = typingCountry(qso);
    // The banner looks at band and mode, while the credit is per band (kept).
    const std::optional<bool> held = holds(QStringLiteral("m1"), qso.pm1, qso, true);
    // The lookup includes the mode: a country held on 20m in CW still shows as new there in SSB. A
    // store error must not pass for "not held", so it gives no banner.
    if (held && !*held)
        return {QStringLiteral("*** New country %1 ***").arg(qso.pm1), Colour::Green};
    return {};
}

BannerReply Contest_OK_OM::checkAfterNumRx(C_QsoClass &qso) { return newDistrict(qso, QStringLiteral("m2")); }

BannerReply Contest_OK_OM::checkForCallsign(C_QsoClass &qso)
{
    // The column list mirrors the call-and-band dupe key set in frame(); change both together.
    return national::callBanner(*context().store, qso, okom::bands().contains(qso.band), {QStringLiteral("band")});
}

// The result always holds a string, an empty one when neither list gives any help.
std::optional<QString> Contest_OK_OM::help_AllMultis_1() const
{
    // Both lists, OK first; a list that cannot be read adds nothing.
    return listHelpText(okList(), m_ok).value_or(QString()) + listHelpText(omList(), m_om).value_or(QString());
}

// A station outside OK and OM sends a serial, so there is nothing to check. For the others a code
// found in either list will do.
bool Contest_OK_OM::m1IsValidForQso(C_QsoClass &qso)
{
    return !okom::isOkOm(qso) || m_ok.admits(qso.numAllRx) || m_om.admits(qso.numAllRx);
}

} // namespace tvk::contest
