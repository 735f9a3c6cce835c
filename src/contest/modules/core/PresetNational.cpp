/*
 * Builds the rules that national contests start from and answers their checks against the log. The
 * `presets` half works on a ContestRules value: national() gives the base, and the other functions
 * replace its multipliers, statistics layout or Cabrillo line. Multiplier slot k, the cells made
 * by creditedAny(k) and the window columns M1 and M2 must keep the same order, since nothing here
 * ties them together. The `national` half keeps no state; its log checks go through logHolds,
 * where a store error is a third answer beside yes and no, and callers turn it into an empty
 * banner.
 */
#include "contest/modules/core/PresetNational.h"

#include "contest/engine/CabrilloWriter.h"

#include <optional>
#include <vector>
#include "contest/engine/CreditEngine.h"
#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/CountryResolver.h"
#include "contest/store/C_LogModel.h"
#include "platform/UserDefaults.h"

namespace tvk::contest::presets {

using namespace engine;

ContestRules national()
{
    ContestRules r = base();
    r.caps.canExportCabrillo = true;
    r.caps.numTxRequired = true;
    r.numRxRequired = true;
    r.banners.dupe = QStringLiteral("*** DUPE station ***");
    r.exchange.sent = SentSpec{};  // "ExchangeToSend" as it stands
    r.exchange.splitRx = SplitSpec{.form = SplitForm::Whole};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::Whole};
    r.id.ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo};
    r.cabrilloVersion = QStringLiteral("3.0");
    r.cabLocationHint = QStringLiteral("Not applicable");
    // Every header list starts as "not used"; the module names the ones it offers.
    const QStringList unused{QStringLiteral("Not applicable")};
    for (QStringList &list : r.cabLists)
        list = unused;
    // Has to follow the loop, which would otherwise fill this list too. The empty list leaves the
    // location without fixed choices, and `cabLocationHint` supplies its text.
    r.cabLists[size_t(CabHeader::Location)] = {};
    return r;
}

// A change made to national() reaches these contests as well.
ContestRules national26()
{
    // The differences are the engines' single behaviour; the module still
    // names its statistics sources, gates, keys and scopes.
    return national();
}

void prefixDokMultipliers(ContestRules &rules, const Scope &scope, const QStringList &modes)
{
    constexpr qint64 germany = 230;
    // Slot 0 is the prefix and slot 1 the DOK; prefixDokTables and modeCreditStatistics read the
    // credits by these numbers.
    Cand prefix = Cand::wpxPrefix(2);
    prefix.setsPrefix = true;
    prefix.modes = modes;
    rules.mult[0] = MultRule{.cand = prefix, .scope = scope};
    // The DOK as sent, unchecked.
    Cand dok = Cand::field(ExchangeColumn::Num1Rx);
    dok.modes = modes;
    // Without the entity filter, the received text of a station outside Germany would be credited
    // as a DOK.
    dok.entities = {germany};
    dok.entityFilter = EntityFilter::Only;
    dok.noneForValues = {QStringLiteral("NM")};
    rules.mult[1] = MultRule{.cand = dok, .scope = scope};
    rules.banners.refusals.enabled = true;
    rules.banners.refusals.minTypingCall = 2;
    rules.banners.newMulti[0] = QStringLiteral("*** New Prefix ***");
    rules.suggest = frameSuggestion({germany}, CheatTable::Dl);
}

void prefixDokTables(ContestRules &rules, const QStringList &bands, double tableDivisor)
{
    StatCell cw = StatCell::count();
    cw.modes = {QStringLiteral("CW")};
    StatCell ssb = StatCell::count();
    ssb.modes = {QStringLiteral("SSB")};
    rules.stats = StatsSources{};
    // "Total:" and "Sum:" differ on purpose: a prefix credited on three bands adds 3 to "Sum:" but
    // 1 to "Total:", which counts distinct values over the whole log. The empty cells leave the
    // QSO columns of "Total:" blank.
    nationalStatistics(rules, {{"Band", 60}, {"Prefix", 50}, {"DOK", 50}, {"CW", 50}, {"SSB", 50}, {"Total", 48}},
                       bandRows(bands), {creditedAny(0), creditedAny(1), cw, ssb, StatCell::count(DupeFilter::Any)},
                       std::vector<StatCell>{StatCell::distinctCredits(0), StatCell::distinctCredits(1), {}, {}, {}});
    rules.tables[0] = TableSpec::perBand(QStringLiteral("Prefix"), QsoColumn::M1, bands, tableDivisor);
    rules.tables[1] = TableSpec::perBand(QStringLiteral("DOK"), QsoColumn::M2, bands, tableDivisor);
}

namespace {

// Makes a credit cell for one mode, either distinct values or every credited QSO. `hiddenCell`
// names a cell of the same row whose value is added; 0 means none, as number 0 is the label
// column.
StatCell creditsInMode(int k, const QString &mode, bool distinct, int hiddenCell)
{
    StatCell c = distinct ? StatCell::distinctCredits(k) : creditedAny(k);
    c.modes = {mode};
    if (hiddenCell > 0)
        c.refs = {{-1, hiddenCell}};
    return c;
}

} // namespace

void modeCreditStatistics(ContestRules &rules, const QStringList &bands, bool totals)
{
    const QString cw = QStringLiteral("CW");
    const QString ssb = QStringLiteral("SSB");
    StatCell qCw = StatCell::count();
    qCw.modes = {cw};
    StatCell qSsb = StatCell::count();
    qSsb.modes = {ssb};
    rules.stats = StatsSources{};
    // The cell numbers 6 and 7 are the places of the two hidden columns, so they must move along
    // when a column is inserted before them. With 30 prefix and 12 DOK credits in CW, hidden cell
    // 6 holds 12 and "M CW" shows 42.
    nationalStatistics(rules,
                       {{"Band", 60}, {"M CW", 50}, {"M SSB", 50}, {"Q CW", 50}, {"Q SSB", 50}, {"Total", 48},
                        {.title = "DOK CW", .hidden = true}, {.title = "DOK SSB", .hidden = true}},
                       bandRows(bands),
                       {creditsInMode(0, cw, false, 6), creditsInMode(0, ssb, false, 7), qCw, qSsb,
                        StatCell::count(DupeFilter::Any), creditsInMode(1, cw, false, 0), creditsInMode(1, ssb, false, 0)},
                       std::vector<StatCell>{creditsInMode(0, cw, true, 6), creditsInMode(0, ssb, true, 7), {}, {}, {},
                                             creditsInMode(1, cw, true, 0), creditsInMode(1, ssb, true, 0)},
                       !totals);
}

std::vector<ScoreLine> totalPointsLines()
{
    return {{.text = QStringLiteral("%lu total QSO points "), .args = {{}}, .translated = false}, {}};
}

SentSpec serialSent()
{
    return SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
}

// `entitiesForEverySource` extends the entity limit to the call-history table; it would otherwise
// not be stated for that source.
SuggestRule frameSuggestion(const QList<qint64> &entities, std::optional<CheatTable> cheat)
{
    return SuggestRule{.source = SuggestRule::Source::LogFirst,
                       .cheat = cheat,
                       .onlyEntities = entities,
                       .entitiesForEverySource = true};
}

CabrilloSpec nationalCabrillo(int sentCut, bool transmitter)
{
    // A copy of the reference line, so the changes below touch this contest alone.
    CabrilloSpec shape = referenceCabrillo();
    for (CabField &f : shape.fields)
        if (f.source == CabSource::NumAllTx) {
            // The default 6 gives a cut to 6 starting at 7 characters, so a text of exactly six
            // stays whole. A `sentCut` of 0 sets both to 0, which means no cut.
            f.cutTo = sentCut;
            f.cutFrom = sentCut > 0 ? sentCut + 1 : 0;
        }
    if (!transmitter) {
        // Relies on the transmitter being the last field of the reference line. The field before
        // it was padded to reach the transmitter's column, and that padding would now leave blanks
        // at the end of the line.
        shape.fields.pop_back();
        shape.fields.back().padTo = 0;
    }
    return shape;
}

void pointsPerQsoStatistics(ContestRules &rules, const QString &band)
{
    // Divides cell 2 (points) by cell 1 (QSOs) of the same row: 1200 points in 4 QSOs give 300.
    // The "-" stands in when there is no QSO to divide by.
    StatCell perQso = StatCell::ratio({-1, 2}, {-1, 1}, 1);
    perQso.zeroIsRatio = true;
    perQso.text = QStringLiteral("-");
    rules.stats = StatsSources{};
    rules.statistics.layout.columns = {{QStringLiteral("Band"), 60}, {QStringLiteral("QSOs"), 50},
                                       {QStringLiteral("Points"), 50}, {QStringLiteral("Dupes"), 50},
                                       {QStringLiteral("Pts/Q"), 50}, {QStringLiteral("Total"), 48}};
    // "Total" adds cells 1 and 3, so 4 QSOs and 1 dupe show 5. The row is not marked as summed,
    // since no "Sum:" row follows it.
    rules.statistics.layout.rows = {{.label = band + u':', .bands = {band},
                                     .cells = {StatCell::count(), StatCell::points1(), StatCell::count(DupeFilter::Dupe),
                                               perQso, StatCell::sumOf({{-1, 1}, {-1, 3}})}}};
}

std::vector<NationalRow> bandRows(const QStringList &bands)
{
    std::vector<NationalRow> rows;
    for (const QString &b : bands)
        rows.push_back({b, {b}, {}});
    return rows;
}

StatCell creditedAny(int k)
{
    // The filter is widened so that a dupe holding the credit is counted too.
    StatCell c = StatCell::credited(k);
    c.dupes = DupeFilter::Any;
    return c;
}

void nationalStatistics(ContestRules &rules, const std::vector<StatColumnSpec> &columns,
                        const std::vector<NationalRow> &rows, const std::vector<StatCell> &rowCells,
                        const std::optional<std::vector<StatCell>> &totalCells, bool single)
{
    StatLayout &layout = rules.statistics.layout;
    // Clears whatever layout the rules had, so a module's own changes to it must come after this
    // call.
    layout = {};
    layout.columns = columns;
    for (const NationalRow &row : rows)
        layout.rows.push_back({.label = row.label + u':',
                               .bands = row.bands.isEmpty() ? QStringList{row.label} : row.bands,
                               .modes = row.modes,
                               .cells = rowCells,
                               .summed = true});
    if (single)
        return;
    // One cell fewer than columns, because of the label; the test keeps an empty column list from
    // wrapping round to a huge unsigned size.
    const size_t cells = columns.empty() ? 0 : columns.size() - 1;
    layout.rows.push_back({.cells = std::vector<StatCell>(cells)});
    if (totalCells)
        layout.rows.push_back({.label = QStringLiteral("Total:"), .cells = *totalCells});
    std::vector<StatCell> sums;
    // Empty and text cells are repeated as they are, since they have no number to add. Only the
    // rows marked `summed` above are band rows, which keeps "Total:" out of the sums.
    for (const StatCell &c : rowCells)
        sums.push_back(c.kind == StatCellKind::Empty || c.kind == StatCellKind::Text ? c : StatCell::columnSum());
    layout.rows.push_back({.label = QStringLiteral("Sum:"), .cells = sums});
}

} // namespace tvk::contest::presets

namespace tvk::contest::national {

// Joins one condition per column, so {"callsign", "band"} becomes "callsign = ? AND band = ?". The
// values are bound in the same order and must match the columns in number; at least one column is
// needed, or the WHERE has no condition.
std::optional<bool> logHolds(C_LogModel &store, const QStringList &columns, const QVariantList &values)
{
    QStringList where;
    for (const QString &c : columns)
        where << c + QStringLiteral(" = ?");
    const std::optional<qint64> n =
        store.countFromQuery(QStringLiteral("SELECT count(*) FROM logbook WHERE ") + where.join(QStringLiteral(" AND ")),
                             values);
    if (!n)
        return std::nullopt;
    return *n > 0;
}

BannerReply callBanner(C_LogModel &store, const C_QsoClass &qso, bool bandAllowed, const QStringList &keyColumns)
{
    // No reply at all, unlike the empty banner returned after a store error.
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!bandAllowed)
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    QStringList columns{QStringLiteral("callsign")};
    QVariantList values{qso.callsign};
    for (const QString &c : keyColumns) {
        columns << c;
        // Each key column other than "band" is given the QSO's mode, so `keyColumns` may name only
        // "band" and "mode".
        values << (c == QLatin1String("band") ? qso.band : qso.mode);
    }
    const std::optional<bool> held = logHolds(store, columns, values);
    if (!held)
        return Banner{};
    if (*held)
        return Banner{QStringLiteral("*** DUPE station ***"), Colour::Red};
    return Banner{QStringLiteral("*** Needed station ***"), Colour::Green};
}

Banner newUnlessHeld(C_LogModel &store, const QString &column, const QString &value, const C_QsoClass &qso,
                     bool onBand, const QString &text)
{
    const std::optional<bool> held = onBand ? logHolds(store, {column, QStringLiteral("band")}, {value, qso.band})
                                            : logHolds(store, {column}, {value});
    // An unanswered query is not taken as "not held", so a store error never announces a new
    // multiplier.
    if (held && !*held)
        return {text, Colour::Green};
    return {};
}

QString entityUnlessMaritime(const C_QsoClass &qso)
{
    // The comparison is case-sensitive, so the call is expected in capitals. An `adif` below 1
    // marks a call that was not resolved.
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        return engine::noValue();
    return qso.adif >= 1 && !qso.dxcc.isEmpty() ? qso.dxcc : engine::noValue();
}

std::optional<QString> firstReceivedInLog(C_LogModel &store, const QString &call, bool newest)
{
    // A whole received exchange sits in num1rx; the store writes an absent
    // text as "(null)".
    const std::optional<QList<QVariantList>> rows = store.query(
        newest ? QStringLiteral("SELECT num1rx FROM logbook WHERE callsign = ? ORDER BY id DESC LIMIT 1")
               : QStringLiteral("SELECT num1rx FROM logbook WHERE callsign = ? ORDER BY id LIMIT 1"),
        {call});
    if (!rows || rows->isEmpty())
        return std::nullopt;
    const QString stored = rows->first().value(0).toString();
    // A call found without an exchange returns the empty value, which callers can tell from
    // nullopt for a call that was not found.
    return stored == QLatin1String("(null)") ? engine::noValue() : stored;
}

engine::ListSpec arrlSections()
{
    return engine::ListSpec{.name = QStringLiteral("ARRL_RAC-Sections"), .padCodeTo = 3};
}

engine::TableSpec listTable(const QString &title, engine::QsoColumn column, const QStringList &bands, double divisor,
                            const engine::ListSpec &list)
{
    // Takes the band columns from the per-band table and swaps only the source of the rows.
    // Sorting is off so that the entries keep the order of the file.
    engine::TableSpec t = engine::TableSpec::perBand(title, column, bands, divisor);
    t.rows = engine::TableRows::ListEntries;
    t.listName = list.name;
    t.listShape = list;
    t.order = engine::TableOrder::Unordered;
    return t;
}

QString waeCountry(const ModuleContext &ctx, const C_QsoClass &qso, bool isFullCall)
{
    const QString entity = qso.adif >= 1 && !qso.dxcc.isEmpty() ? qso.dxcc : engine::noValue();
    if (!ctx.countries)
        return entity;
    // The entity goes in as the fallback, so a call without a WAE country still gets one.
    const QString country = engine::waeOrEntity(*ctx.countries, qso.callsign, entity, true, isFullCall);
    return country.isEmpty() ? engine::noValue() : country;
}

std::optional<bool> inModeSegments(double kHz, const QString &mode, const Segments &cw, const Segments &ssb)
{
    // The null pointer marks a mode that has no segments at all. A CW or SSB list that is empty
    // gives false instead. With a segment 3510–3560, both 3510 and 3560 are inside and 3560.1 is
    // not.
    const Segments *segments = mode == QLatin1String("CW") ? &cw : mode == QLatin1String("SSB") ? &ssb : nullptr;
    if (!segments)
        return std::nullopt;
    for (const auto &[low, high] : *segments)
        if (kHz >= low && kHz <= high)
            return true;
    return false;
}

bool useCheatDbDefault(const ModuleContext &ctx)
{
    return ctx.defaults && ctx.defaults->boolForKey(QStringLiteral("UseCheatDb"));
}

// Counts QSOs, not distinct values, and leaves dupes in: the same multiplier on two QSOs counts 2.
qint64 creditedIn(const C_QsoList &qsos, int k)
{
    qint64 n = 0;
    for (const C_QsoClass &q : qsos)
        if (!engine::creditField(q, k).isEmpty())
            ++n;
    return n;
}

} // namespace tvk::contest::national
