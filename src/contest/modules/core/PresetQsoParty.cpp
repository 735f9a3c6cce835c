/*
 * Turns one set of QSO party parameters into a complete contest: the rules, statistics, multiplier
 * windows and Cabrillo shapes come from the preset functions, the behaviour during logging from
 * the functions in the qsoparty namespace. Whether the station is inside the party's area runs
 * through both halves and decides which multipliers, windows and exchanges count. QsoPartyModule
 * bundles parameters, code lists, context and two log probes into a Party and hands it to those
 * free functions. They write multiplier candidates into pm1 to pm3, and the banners ask the probes
 * whether such a candidate would still earn credit.
 */
#include "contest/modules/core/PresetQsoParty.h"

#include <cmath>

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/engine/CreditEngine.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/framework/CallHistory.h"
#include "contest/framework/Resources.h"
#include "platform/UserDefaults.h"

namespace tvk::contest::presets {

using engine::StatCell;

// The setting's key is built from the area, so parties with different areas keep separate answers.
// Anything but exactly "1" means out of state.
bool qsoPartyInState(const Settings &settings, const QString &area)
{
    return settings.value(area + QStringLiteral("-Station")) == QLatin1String("1");
}

// Lays down the part the parties share. Dupe key, multiplier rules and Cabrillo line are not set
// here; a caller such as qsoPartyWholeLog adds them and may replace the statistics and tables
// again.
ContestRules qsoParty(const QsoPartyParams &p, bool inState)
{
    ContestRules r = base();
    r.caps.numTxRequired = true;
    r.caps.canExportCabrillo = true;
    r.caps.supportsShowAllMulti1 = true;
    r.numRxRequired = true;
    r.cabrilloVersion = QStringLiteral("3.0");
    r.banners.dupe = QStringLiteral("*** DUPE station ***");
    r.gate.bands = p.bands;
    // A mode the grouping leaves out scores nothing and is never a dupe.
    if (p.refuses(QStringLiteral("RTTY")))
        r.gate.refusedBy = p.grouping;
    r.statistics = qsoPartyStatistics(p, inState);
    r.tables[0] = qsoPartyGroupTable(QStringLiteral("County"), engine::QsoColumn::M1, p.dataColumn);
    // The state and entity windows are offered only to an in-state station,
    // fixed when the module is made.
    r.tables[1] = qsoPartyGroupTable(QStringLiteral("State"), engine::QsoColumn::M2, p.dataColumn);
    r.tables[2] = qsoPartyGroupTable(QStringLiteral("DXCC"), engine::QsoColumn::M3, p.dataColumn);
    // The flags go by position with r.tables: County for both kinds of station, State and DXCC for
    // an in-state one.
    r.offerTable = {true, inState, inState};
    return r;
}

// The key of the saved QSO. With keyOnExchange both the received and the sent location join
// callsign, band and mode group, so a mobile station that has moved to another county is a new
// QSO, and so is the same station worked after the operator's own move.
engine::Key qsoPartyKey(const QsoPartyParams &p)
{
    engine::Key k = engine::Key::callBandGroup(p.grouping);
    if (p.keyOnExchange)
        k.exchange = p.locationInNum2
                         ? std::vector<engine::ExchangeColumn>{engine::ExchangeColumn::Num2Rx, engine::ExchangeColumn::Num2Tx}
                         : std::vector<engine::ExchangeColumn>{engine::ExchangeColumn::Num1Rx, engine::ExchangeColumn::Num1Tx};
    k.emptyRxMatchesAny = p.emptyRxMatchesAny;
    // With an empty received exchange there is nothing on that side to compare, so the key names
    // the sent column alone for this case.
    if (p.emptyRxComparesSent)
        k.emptyRxExchange = {p.locationInNum2 ? engine::ExchangeColumn::Num2Tx : engine::ExchangeColumn::Num1Tx};
    return k;
}

// Where the party refuses RTTY, credit is limited to the three modes listed, so a digital QSO in
// the log cannot take a multiplier away from a later CW or phone QSO.
engine::Credit qsoPartyCredit(const QsoPartyParams &p)
{
    engine::Credit c;
    if (p.refuses(QStringLiteral("RTTY")))
        c.modes = {QStringLiteral("CW"), QStringLiteral("SSB"), QStringLiteral("FM")};
    return c;
}

// For the check made while the call is entered, when the received exchange is not known yet. The
// sent location is part of this key whatever p.keyOnExchange says, unlike in qsoPartyKey.
engine::Key qsoPartySentKey(const QsoPartyParams &p)
{
    engine::Key k = engine::Key::callBandGroup(p.grouping);
    k.exchange = {p.locationInNum2 ? engine::ExchangeColumn::Num2Tx : engine::ExchangeColumn::Num1Tx};
    return k;
}

// Splits one cell into three that differ in their mode filter alone; kind and dupe filter carry
// over from base. Data is defined by exclusion, so a mode such as FT8 or RTTY lands there without
// being listed, and a QSO falls into exactly one of the three.
QsoPartyModeCells qsoPartyModeCells(StatCell base)
{
    QsoPartyModeCells c{base, base, base};
    c.cw.modes = {QStringLiteral("CW")};
    c.data.excludedModes = {QStringLiteral("CW"), QStringLiteral("SSB"), QStringLiteral("FM")};
    c.phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    return c;
}

// Builds band rows, a blank row, "Sum:" and one row per multiplier. The layout's columns include
// the band label while the cells do not, so a row has one cell fewer than there are columns.
engine::StatsSpec qsoPartyStatistics(const QsoPartyParams &p, bool inState)
{
    engine::StatsSpec rule;
    engine::StatLayout &l = rule.layout;
    const QsoPartyModeCells counts = qsoPartyModeCells(StatCell::count());
    const StatCell dupes = StatCell::count(engine::DupeFilter::Dupe);
    std::vector<StatCell> cells;
    if (p.dataColumn) {
        l.columns = {{QStringLiteral("Band"), p.bandWidth}, {QStringLiteral("CW"), p.cellWidth},
                     {QStringLiteral("Data"), p.cellWidth}, {QStringLiteral("Phone"), p.cellWidth},
                     {QStringLiteral("Dupe"), p.cellWidth}, {QStringLiteral("Total"), p.cellWidth}};
        // The sum refers to columns by layout position, where 0 is the band label: 1 to 4 are CW,
        // Data, Phone and Dupe. Dupes are therefore part of Total. Adding a column means extending
        // this list as well.
        cells = {counts.cw, counts.data, counts.phone, dupes, StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}})};
    } else {
        l.columns = {{QStringLiteral("Band"), p.bandWidth}, {QStringLiteral("CW"), p.cellWidth},
                     {QStringLiteral("SSB"), p.cellWidth}, {QStringLiteral("Dupe"), p.cellWidth},
                     {QStringLiteral("Total"), p.cellWidth}};
        cells = {counts.cw, counts.phone, dupes, StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}})};
    }
    const size_t n = cells.size();
    for (const QString &band : p.bands)
        l.rows.push_back({.label = band + u':', .bands = {band}, .cells = cells, .summed = true});
    l.rows.push_back({.cells = std::vector<StatCell>(n)});
    l.rows.push_back({.label = QStringLiteral("Sum:"), .cells = std::vector<StatCell>(n, StatCell::columnSum())});
    // Label k is paired with multiplier k below, so the order has to stay county, state, DXCC.
    const QStringList labels = inState ? QStringList{p.countyRow, "State:", "DXCC:"} : QStringList{p.countyRow};
    for (int k = 0; k < labels.size(); ++k) {
        StatCell credited = StatCell::credited(k);
        // A QSO can hold a multiplier credit and still be a dupe, so the dupe filter is opened for
        // these rows.
        credited.dupes = engine::DupeFilter::Any;
        const QsoPartyModeCells m = qsoPartyModeCells(credited);
        std::vector<StatCell> row = p.dataColumn ? std::vector<StatCell>{m.cw, m.data, m.phone} : std::vector<StatCell>{m.cw, m.phone};
        // Pads with blank cells under Dupe and Total: three cells grow to five with a data column,
        // two grow to four without.
        row.resize(n);
        l.rows.push_back({.label = labels.at(k), .cells = row});
    }
    return rule;
}

// One column per mode group instead of per band. The keys "m160", "m80" and "m40" serve here as
// plain column slots and say nothing about bands; the mode filters decide what is counted.
engine::TableSpec qsoPartyGroupTable(const QString &title, engine::QsoColumn column, bool dataColumn)
{
    engine::TableSpec t;
    t.title = title;
    t.column = column;
    const engine::TableValueColumn cw{.key = QStringLiteral("m160"), .title = QStringLiteral("CW"),
                                      .modes = {QStringLiteral("CW")}};
    if (dataColumn) {
        // The table width is shared by the entry column and the value columns: 1 + 3 here, 1 + 2
        // in the other branch.
        t.divisor = 4;
        t.columns = {cw,
                     {.key = QStringLiteral("m80"), .title = QStringLiteral("Data"),
                      .excludedModes = {QStringLiteral("CW"), QStringLiteral("SSB"), QStringLiteral("FM")}},
                     {.key = QStringLiteral("m40"), .title = QStringLiteral("SSB"),
                      .modes = {QStringLiteral("SSB"), QStringLiteral("FM")}}};
    } else {
        t.divisor = 3;
        t.columns = {cw, {.key = QStringLiteral("m80"), .title = QStringLiteral("SSB"),
                          .modes = {QStringLiteral("SSB"), QStringLiteral("FM")}}};
    }
    return t;
}

// The general form of the party statistics, with columns and cells supplied by the caller. A
// multiplier row shows one figure in its first cell rather than a split by mode, so cells must not
// be empty when multLabels has entries.
engine::StatsSpec qsoPartyCountStatistics(const QStringList &bands, std::vector<engine::StatColumnSpec> columns,
                                          const std::vector<StatCell> &cells, const QStringList &multLabels,
                                          int emptySumCells)
{
    engine::StatsSpec rule;
    engine::StatLayout &l = rule.layout;
    l.columns = std::move(columns);
    const size_t n = cells.size();
    for (const QString &band : bands)
        l.rows.push_back({.label = band + u':', .bands = {band}, .cells = cells, .summed = true});
    l.rows.push_back({.cells = std::vector<StatCell>(n)});
    std::vector<StatCell> sums(n, StatCell::columnSum());
    // Blanks the first emptySumCells sums, for columns whose total would mean nothing. The second
    // bound keeps a number larger than the row from writing past its end.
    for (int i = 0; i < emptySumCells && i < int(n); ++i)
        sums[size_t(i)] = StatCell::empty();
    l.rows.push_back({.label = QStringLiteral("Sum:"), .cells = sums});
    for (int k = 0; k < multLabels.size(); ++k) {
        StatCell credited = StatCell::credited(k);
        credited.dupes = engine::DupeFilter::Any;
        std::vector<StatCell> row(n);
        row[0] = credited;
        l.rows.push_back({.label = multLabels.at(k), .cells = row});
    }
    return rule;
}

engine::TableSpec qsoPartyWorkedTable(const QString &title, engine::QsoColumn column)
{
    engine::TableSpec t = engine::TableSpec::singleCount(title, column);
    t.entryCentred = false;
    return t;
}

// The QSO line for parties that exchange no signal report. The pad values rise along the line
// because they are end positions, not widths: the own call is padded to 44 and the sent location
// to 52, which leaves the location eight characters. The last field has 0 and is not padded.
engine::CabrilloSpec qsoPartyNoReportCabrillo()
{
    using engine::CabSource;
    engine::CabrilloSpec shape;
    shape.frequency.bandTexts = engine::CabBandTexts::Full;
    shape.frequency.bandTextsAbove30MHzOnly = true;
    shape.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                   {QStringLiteral("SSB"), QStringLiteral(" PH ")},
                   {QStringLiteral("FM"), QStringLiteral(" PH ")}};
    // Modes missing from the table above, RTTY and the other digital ones, are written as DG.
    shape.otherMode = QStringLiteral(" DG ");
    auto field = [](CabSource source, int padTo) {
        engine::CabField f = engine::cabField(source, padTo);
        // The blank keeps a text that fills its field from running into the next one; the own call
        // goes without it.
        f.trailingBlank = source != CabSource::OwnCall;
        return f;
    };
    shape.fields = {field(CabSource::OwnCall, 44), field(CabSource::Num1Tx, 52), field(CabSource::Callsign, 66),
                    field(CabSource::Num1Rx, 0)};
    return shape;
}

// The same line with both reports added. Here the trailing blank is chosen field by field, since
// own call, sent report and the final exchange go without one.
engine::CabrilloSpec qsoPartyReportCabrillo()
{
    using engine::CabSource;
    engine::CabrilloSpec shape;
    shape.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                   {QStringLiteral("SSB"), QStringLiteral(" PH ")},
                   {QStringLiteral("FM"), QStringLiteral(" PH ")}};
    shape.otherMode = QStringLiteral(" DG ");
    auto field = [](CabSource source, int padTo, bool trailing) {
        engine::CabField f = engine::cabField(source, padTo);
        f.trailingBlank = trailing;
        return f;
    };
    shape.fields = {field(CabSource::OwnCall, 43, false), field(CabSource::RstTx, 48, false),
                    field(CabSource::Num1Tx, 55, true),   field(CabSource::Callsign, 69, true),
                    field(CabSource::RstRx, 72, true),    field(CabSource::Num1Rx, 0, false)};
    return shape;
}

// With fmIsPhone off, an FM QSO is counted under Data, because that cell takes whatever its
// exclusion list does not name. FM has to enter both lists together: in one alone it would be
// counted twice or not at all.
engine::StatsSpec qsoPartyModeStatistics(const QStringList &bands, double cellWidth, const QStringList &multLabels,
                                         bool fmIsPhone)
{
    StatCell cw = StatCell::count(), data = StatCell::count(), phone = StatCell::count();
    cw.modes = {QStringLiteral("CW")};
    data.excludedModes = {QStringLiteral("CW"), QStringLiteral("SSB")};
    phone.modes = {QStringLiteral("SSB")};
    if (fmIsPhone) {
        data.excludedModes << QStringLiteral("FM");
        phone.modes << QStringLiteral("FM");
    }
    return qsoPartyCountStatistics(
        bands,
        {{"Band", 64}, {"CW", cellWidth}, {"Data", cellWidth}, {"SSB", cellWidth}, {"Dupe", cellWidth},
         {"Total", cellWidth}},
        {cw, data, phone, StatCell::count(engine::DupeFilter::Dupe),
         StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}})},
        multLabels);
}

// Keeps the mode texts of the report shape but replaces its fields: the blank settings of that
// shape are dropped and the received report is padded to 73 instead of 72.
engine::CabrilloSpec qsoPartyL44Cabrillo()
{
    using engine::CabSource;
    engine::CabrilloSpec cab = qsoPartyReportCabrillo();
    cab.frequency.bandTexts = engine::CabBandTexts::UpTo6cm;
    cab.fields = {engine::cabField(CabSource::OwnCall, 44), engine::cabField(CabSource::RstTx, 48),
                  engine::cabField(CabSource::Num1Tx, 55),  engine::cabField(CabSource::Callsign, 69),
                  engine::cabField(CabSource::RstRx, 73),   engine::cabField(CabSource::Num1Rx, 0)};
    return cab;
}

// A ready-made rule set on top of qsoParty. multipliers is expected to be 2 or 3 and matters for
// an in-state station, where 3 adds the DXCC multiplier with its row and window. Statistics,
// tables and window offers set by qsoParty are overwritten here.
ContestRules qsoPartyWholeLog(const QsoPartyParams &p, bool inState, int multipliers)
{
    using engine::QsoColumn;
    ContestRules r = qsoParty(p, inState);
    r.gateOrder = engine::GateOrder::GateFirst;
    r.dupeKey = qsoPartyKey(p);
    r.bannerKey = qsoPartySentKey(p);
    r.mult[0] = MultRule{.cand = engine::Cand{}, .scope = p.outOfStateScope, .credit = qsoPartyCredit(p)};
    if (inState) {
        r.mult[1] = MultRule{.cand = engine::Cand{}, .scope = p.inStateScope, .credit = qsoPartyCredit(p)};
        if (multipliers == 3)
            r.mult[2] = MultRule{.cand = engine::Cand{}, .scope = p.inStateScope, .credit = qsoPartyCredit(p)};
    }
    r.stats = engine::StatsSources{};
    const QStringList labels{QStringLiteral("Counties:"), QStringLiteral("States:"), QStringLiteral("DXCC:")};
    // mid takes the leading labels, so 2 gives "Counties:" and "States:", and 3 adds "DXCC:". An
    // out-of-state station gets "Counties:" whatever the number.
    r.statistics = qsoPartyModeStatistics(p.bands, 48, inState ? labels.mid(0, multipliers) : labels.mid(0, 1));
    r.tables = {qsoPartyWorkedTable(QStringLiteral("County"), QsoColumn::M1),
                qsoPartyWorkedTable(QStringLiteral("State"), QsoColumn::M2),
                multipliers == 3 ? std::optional(qsoPartyWorkedTable(QStringLiteral("DXCC"), QsoColumn::M3))
                                 : std::nullopt};
    r.offerTable = {true, inState, inState && multipliers == 3};
    r.cabLocationHint = QStringLiteral("State, Province or 'DX'");
    r.cabrillo = std::optional<engine::CabrilloSpec>(qsoPartyL44Cabrillo());
    return r;
}

// Replaces the statistics and windows of a finished rule set by per-band ones and leaves the rest
// of the rules untouched, so it has to run after whatever else sets them.
void qsoPartyPerBandShape(ContestRules &r, const QStringList &bands, bool inState, qint64 entityCap)
{
    using engine::QsoColumn;
    using engine::TableSpec;
    StatCell cw = StatCell::count(), data = StatCell::count(), phone = StatCell::count();
    // Counts credited multipliers of whichever kind, dupes included, so one column stands in for
    // the separate multiplier rows; that is why the label list passed below is empty.
    StatCell multi{.kind = engine::StatCellKind::AnyCredit, .dupes = engine::DupeFilter::Any, .m3Cap = entityCap};
    cw.modes = {QStringLiteral("CW")};
    data.excludedModes = {QStringLiteral("CW"), QStringLiteral("SSB"), QStringLiteral("FM")};
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    r.statistics = qsoPartyCountStatistics(
        bands, {{"Band", 64}, {"Multi", 48}, {"CW", 48}, {"Data", 48}, {"SSB", 48}, {"Total", 48}},
        {multi, cw, data, phone, StatCell::count(engine::DupeFilter::Any)}, {});
    // One share for the entry column and one per band: five bands give a divisor of 6.
    const double divisor = double(bands.size() + 1);
    r.tables = {TableSpec::perBand(QStringLiteral("County"), QsoColumn::M1, bands, divisor),
                TableSpec::perBand(QStringLiteral("State"), QsoColumn::M2, bands, divisor),
                TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M3, bands, divisor)};
    r.offerTable = {true, inState, inState};
}

// Appends the transmitter digit. The shape's last field must be the received exchange, since it is
// replaced by a copy padded to 77 so that the "0" lands in a fixed column. Call it once per shape:
// a second call would put the exchange in the place of the first digit and add another.
void qsoPartyTransmitterZero(engine::CabrilloSpec &cab)
{
    engine::CabField rx = engine::cabField(engine::CabSource::Num1Rx, 77);
    rx.trailingBlank = true;
    engine::CabField transmitter = engine::cabField(engine::CabSource::Literal, 0);
    transmitter.filler = QStringLiteral("0");
    cab.fields.back() = rx;
    cab.fields.push_back(transmitter);
}

// Besides the WARC bands 30m, 17m and 12m, 60m is left out too. The list is built on first use and
// lives until the program ends, so callers may keep the reference.
const QStringList &qsoPartyBandsButWarc()
{
    static const QStringList b{"160m", "80m",  "40m",  "20m", "15m", "10m",    "6m",  "2m",    "1.25m", "70cm",  "33cm",
                               "23cm", "13cm", "9cm",  "6cm", "3cm", "1.25cm", "4m",  "8m",    "2.2km", "630m"};
    return b;
}

// The line for parties whose exchange has two parts, taken from the Num1 and Num2 columns.
engine::CabrilloSpec qsoPartyTwoWordCabrillo()
{
    using engine::CabSource;
    engine::CabrilloSpec cab;
    cab.frequency.bandTexts = engine::CabBandTexts::SixAndTwo;
    cab.modes = engine::standardCabrilloModes();
    engine::CabField tx2 = engine::cabField(CabSource::Num2Tx, 61);
    tx2.filler = QStringLiteral("DX");
    // The two sides fill in "DX" on different terms: a sent text of one character is replaced,
    // while a received one is written as logged and gives way to "DX" when empty.
    tx2.fillWhen = engine::CabFillWhen::ShorterThan2;
    engine::CabField rx2 = engine::cabField(CabSource::Num2Rx, 92);
    rx2.filler = QStringLiteral("DX");
    rx2.fillWhen = engine::CabFillWhen::Empty;
    engine::CabField transmitter = engine::cabField(CabSource::Literal, 0);
    transmitter.filler = QStringLiteral("0");
    cab.fields = {engine::cabField(CabSource::OwnCall, 41), engine::cabField(CabSource::Num1Tx, 57), tx2,
                  engine::cabField(CabSource::Callsign, 72), engine::cabField(CabSource::Num1Rx, 88), rx2, transmitter};
    return cab;
}

// The position is the meaning: entry k belongs to Cabrillo header k, so inserting or dropping an
// entry shifts every list after it to the wrong header.
std::array<QStringList, engine::kCabHeaderCount> qsoPartyCabLists(const QStringList &contest, const QStringList &modes,
                                                                  const QStringList &bands,
                                                                  const QStringList &stations)
{
    const QStringList na{QStringLiteral("Not applicable")};
    return {contest,
            na,
            {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
            na,
            modes,
            bands.isEmpty() ? na : bands,
            {"HIGH", "LOW", "QRP"},
            {"ONE", "TWO", "UNLIMITED"},
            na,
            {},
            na,
            na,
            stations};
}

} // namespace tvk::contest::presets

namespace tvk::contest::qsoparty {

// The ADIF entity codes of the United States, Alaska, Hawaii and Canada, whose stations are
// matched against the state and province list; other entities are treated as DX. An unresolved
// call with code 0 is not among them, so callers that care test for it separately.
bool isWve(qint64 adif) { return adif == 291 || adif == 6 || adif == 110 || adif == 1; }

void PartyLists::load(const Resources *resources, const presets::QsoPartyParams &p, bool inState)
{
    // Cleared before the resources are tested, so a reload without resources leaves empty lists
    // instead of the old ones.
    counties = {};
    states = {};
    if (!resources)
        return;
    counties = engine::loadCodeList(*resources, p.counties);
    if (inState)
        states = engine::loadCodeList(*resources, p.states);
}

QString canonicalState(const PartyLists &lists, const presets::QsoPartyParams &p, const QString &text)
{
    return engine::canonicalCode(lists.states, text, p.states);
}

// Looks the call up in the Canadian table for entity 1 and in the W table for everything else, so
// callers sort out DX stations first. The preference has to be on, and a stored value shorter than
// two characters is treated as no suggestion.
std::optional<QString> cheatSuggestion(const ModuleContext &ctx, const C_QsoClass &qso)
{
    if (!ctx.defaults || !ctx.defaults->boolForKey(QStringLiteral("UseCheatDb")) || !ctx.cheat)
        return std::nullopt;
    const std::optional<QString> value =
        ctx.cheat->suggestion(qso.adif == 1 ? CheatTable::Ve : CheatTable::W, qso.callsign);
    return value && value->size() >= 2 ? value : std::nullopt;
}

// Loads the lists itself instead of using PartyLists, so it works without a Party. A list that
// yields no help text contributes an empty string.
QString helpText(const presets::QsoPartyParams &p, const Resources *resources, bool inState)
{
    if (!resources)
        return {};
    QString out = engine::listHelpText(p.counties, engine::loadCodeList(*resources, p.counties)).value_or(QString());
    if (inState) {
        out += QStringLiteral("\n\n");
        out += engine::listHelpText(p.states, engine::loadCodeList(*resources, p.states)).value_or(QString());
    }
    return out;
}

} // namespace tvk::contest::qsoparty

namespace tvk::contest::qsoparty {

namespace {

bool partyIsPhone(const QString &mode) { return mode == QLatin1String("SSB") || mode == QLatin1String("FM"); }

const Banner &partyBandRefused()
{
    static const Banner b{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return b;
}

} // namespace

// Asks whether this QSO would bring multiplier k if it were saved with the given value. The
// question is put with a copy, so the QSO being typed keeps its own candidates.
Banner newIfUncredited(const Party &party, int k, const C_QsoClass &qso, const QString &value, const QString &text)
{
    if (party.p.refuses(qso.mode))
        return {text, Colour::Green};
    C_QsoClass probe = qso.copy();
    // The copy is asked about as a new QSO, not as the stored row it may have been loaded from.
    probe.rowid = -1;
    engine::candidateField(probe, k) = value;
    const std::optional<bool> fresh = party.probe.wouldCredit(k, probe);
    // An answer of "no" and a missing answer both end in the empty banner, so a failed lookup does
    // not announce a multiplier.
    if (fresh && *fresh)
        return {text, Colour::Green};
    return {};
}

// Reads a comma list from the settings: "aa, bb" becomes "AA" and "BB". A text shorter than two
// characters yields one placeholder entry, so the result is not empty.
QStringList bonusStations(const Settings &settings)
{
    QString row = settings.value(QStringLiteral("BonusStation"));
    if (row.size() < 2)
        return {QStringLiteral("XXX")};
    row.remove(u' ');
    return row.toUpper().split(u',');
}

// One call per line. Trimming also removes the carriage return of Windows line ends, lines with a
// blank inside are skipped as not being a call, and a repeated call is kept once at its first
// place. Without resources or file the list is empty.
QStringList bonusCallsFromList(const Resources *resources, const QString &fileName)
{
    const std::optional<QByteArray> bytes = resources ? resources->bytes(fileName) : std::nullopt;
    QStringList calls;
    if (!bytes)
        return calls;
    for (const QByteArray &line : bytes->split('\n')) {
        const QString call = QString::fromUtf8(line).trimmed().toUpper();
        if (!call.isEmpty() && !call.contains(u' ') && !calls.contains(call))
            calls << call;
    }
    return calls;
}

Alert countyLineAlert()
{
    return Alert{QStringLiteral("Please note:"),
                 QStringLiteral("County line stations are not supported. You have to log the QSO twice!")};
}

// Fills pm1 to pm3 for the credit rules. They are cleared first, so a QSO whose band, mode or
// exchange was edited does not keep a multiplier from before. The early returns below rely on that
// and simply leave the fields empty.
void candidates(const Party &party, C_QsoClass &qso)
{
    const presets::QsoPartyParams &p = party.p;
    qso.pm1 = qso.pm2 = qso.pm3 = engine::noValue();
    if (!p.bands.contains(qso.band))
        return;
    if (!p.candidatesInEveryMode && p.refuses(qso.mode))
        return;
    const QString &rx = p.location(qso);
    const bool county = qso.adif == p.homeEntity && p.countyShaped(rx);
    // An out-of-state station collects counties in any party; an in-state one does so where
    // inStateCounties is set.
    if (county && (!party.inState || p.inStateCounties))
        qso.pm1 = rx;
    if (!party.inState)
        return;
    if (!isWve(qso.adif)) {
        // An entity below 1 is an unresolved call and must not become a DXCC multiplier.
        if (qso.adif >= 1)
            engine::candidateField(qso, p.dxMult) = qso.dxcc;
        return;
    }
    // A county of the party's own area also stands for its state: an in-state station that
    // receives a county code gets the area as state candidate, while a two-letter state goes
    // through the list's spelling.
    engine::candidateField(qso, p.stateMult) = county ? p.area : canonicalState(party.lists, p, rx);
}

// The tests run from exclusion to value. An out-of-state station scores for county-shaped
// locations alone, a refused mode gives nothing even with QRP, and a positive qrpPoints then
// replaces the points by mode. What is neither phone nor CW counts as data.
engine::Points points(const Party &party, const C_QsoClass &qso, bool qrp)
{
    const presets::QsoPartyParams &p = party.p;
    if (!party.inState && !p.countyShaped(p.location(qso)))
        return {};
    if (p.refuses(qso.mode))
        return {};
    if (qrp && p.qrpPoints > 0)
        return {p.qrpPoints, 0};
    if (partyIsPhone(qso.mode))
        return {p.phonePoints, 0};
    return {qso.mode == QLatin1String("CW") ? p.cwPoints : p.dataPoints, 0};
}

// Runs before an exchange exists, so it can judge the entity but not a county or state. It changes
// the QSO: off the contest bands candidates are cleared, and for a DX station the entity is stored
// as one.
Banner typingBanner(const Party &party, C_QsoClass &qso)
{
    const presets::QsoPartyParams &p = party.p;
    if (!p.bands.contains(qso.band)) {
        qso.pm1 = qso.pm2 = engine::noValue();
        // Some parties leave the third candidate standing off the bands, so it is cleared under
        // its own condition.
        if (!p.offBandKeepsPm3)
            qso.pm3 = engine::noValue();
        return partyBandRefused();
    }
    if (!party.inState)
        return qso.adif == p.homeEntity ? Banner{} : Banner{p.refusal, Colour::Red};
    if (isWve(qso.adif) || (qso.adif < 1 && !p.typingEntityZeroIsDx))
        return {};
    // The typing check takes the prefix as the lookup gives it.
    if (p.newEntityText.isEmpty())
        return {};
    engine::candidateField(qso, p.dxMult) = qso.dxcc;
    // The entity text may or may not carry a "%1" for the prefix. Calling arg on a text without it
    // would make Qt log a warning, hence the test.
    const QString text = p.newEntityText.contains(QLatin1String("%1")) ? p.newEntityText.arg(qso.dxcc) : p.newEntityText;
    return newIfUncredited(party, p.dxMult, qso, qso.dxcc, text);
}

// Judges by shape as soon as the exchange is in, without consulting the code lists. County comes
// first; a county-shaped text from another entity can still fall through to the state test, which
// takes two characters from an in-state station's QSO.
BannerReply afterExchangeBanner(const Party &party, C_QsoClass &qso)
{
    const presets::QsoPartyParams &p = party.p;
    const QString &rx = qso.numAllRx;
    if (p.countyShaped(rx) && (!p.countyBannerNeedsHomeEntity || qso.adif == p.homeEntity))
        return newIfUncredited(party, 0, qso, rx, p.newCountyText);
    if (rx.size() == 2 && party.inState)
        return newIfUncredited(party, p.stateMult, qso, rx, p.newStateText);
    return Banner{};
}

// The first reason to reject wins: band, then entity, then mode, and the log is searched for a
// dupe after that. An empty call returns nullopt, which is distinct from an empty banner. A party
// without a modeRefusal text goes on to the dupe check even in a refused mode.
BannerReply callBanner(const Party &party, C_QsoClass &qso)
{
    const presets::QsoPartyParams &p = party.p;
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!p.bands.contains(qso.band))
        return partyBandRefused();
    if (!party.inState && qso.adif != p.homeEntity)
        return Banner{p.refusal, Colour::Red};
    if (!p.modeRefusal.isEmpty() && p.refuses(qso.mode))
        return Banner{p.modeRefusal, Colour::Red};
    // Only the sent exchange is compared here; the save compares the received one too.
    return party.probe.dupeOrNeeded(qso, presets::qsoPartySentKey(p));
}

// What the station sent before outranks the guesses. After that a DX station gets the party's
// fixed word or, if there is none, its prefix, and a W or VE station the lookup table's entry.
std::optional<QString> suggestion(const Party &party, const C_QsoClass &qso)
{
    if (const std::optional<QString> logged = national::firstReceivedInLog(*party.ctx.store, qso.callsign, true))
        return logged;
    if (!party.inState && !party.p.outOfStateSuggests)
        return std::nullopt;
    if (!isWve(qso.adif))
        return party.p.dxSuggestion.isEmpty() ? qso.dxcc : party.p.dxSuggestion;
    return cheatSuggestion(party.ctx, qso);
}

// For parties in which DX stations send the word "DX". The word passes for whatever entity, in
// capitals as compared here. For an in-state station another text from a DX entity is refused, so
// a prefix such as "ON" does not pass.
bool dxWordValid(const Party &party, const C_QsoClass &qso)
{
    const QString &rx = qso.numAllRx;
    if (rx.size() < 2)
        return false;
    if (rx == QLatin1String("DX"))
        return true;
    if (party.inState && !isWve(qso.adif))
        return false;
    return exchangeValid(party, qso);
}

// Reverses the order of suggestion: a DX station gets "DX" even if the log holds something else
// from it, and the log is asked for W and VE stations.
std::optional<QString> dxFirstSuggestion(const ModuleContext &ctx, const C_QsoClass &qso)
{
    if (!isWve(qso.adif))
        return QStringLiteral("DX");
    if (const std::optional<QString> logged = national::firstReceivedInLog(*ctx.store, qso.callsign, false))
        return logged;
    return cheatSuggestion(ctx, qso);
}

bool exchangeValid(const Party &party, const C_QsoClass &qso) { return locationValid(party, qso, qso.numAllRx); }

// Unlike afterExchangeBanner it also accepts entity 0, so an unresolved call still gets its
// banner, and it looks up the list's spelling of the code. The shape is tested on the text as
// typed.
BannerReply countyOrStateBanner(const Party &party, C_QsoClass &qso)
{
    const presets::QsoPartyParams &p = party.p;
    const QString code = canonicalState(party.lists, p, qso.numAllRx);
    if ((qso.adif == p.homeEntity || qso.adif == 0) && p.countyShaped(qso.numAllRx))
        return newIfUncredited(party, 0, qso, code, p.newCountyText);
    if (party.inState && (isWve(qso.adif) || qso.adif == 0))
        return newIfUncredited(party, 1, qso, code, p.newStateText);
    return Banner{};
}

// For a power factor with a fraction: the score lines are worked out with the whole part, the
// claimed score with the full factor. With 101 points, 3 multipliers, factor 1.5 and bonus 10,
// scoreOf sees factor 1, while the claim is 454.5 + 10, cut to 464.
engine::ScoreFigures wholePowerInLines(const engine::ScoreInputs &in,
                                       const std::function<engine::ScoreFigures(const engine::ScoreInputs &)> &scoreOf)
{
    engine::ScoreInputs whole = in;
    whole.power = std::trunc(in.power);
    engine::ScoreFigures f = scoreOf(whole);
    // scoreOf was given the shortened factor, so the real one is put back for display.
    f.power = in.power;
    const double product =
        f.points > 0 && f.multipliers > 0 ? double(f.points) * double(f.multipliers) * in.power : 0.0;
    // The bonus is added after the multiplication, so power does not raise it, and the fraction is
    // cut once at the end. Without points or multipliers the claim is the bonus alone.
    f.claimed = std::trunc(product + double(f.bonus));
    return f;
}

// An out-of-state station must receive a county from the list. An in-state one accepts whatever a
// DX station sends, even an empty text, and wants a listed county or state from W and VE.
bool locationValid(const Party &party, const C_QsoClass &qso, const QString &rx)
{
    if (!party.inState)
        return party.lists.counties.admits(rx);
    if (!isWve(qso.adif))
        return true;
    return party.lists.counties.admits(rx) || party.lists.states.admits(rx);
}

} // namespace tvk::contest::qsoparty

namespace tvk::contest {

QsoPartyModule::QsoPartyModule(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params)
    : RuleDrivenModule(ctx, std::move(builder)), m_params(params)
{
    // Both lists are read once; the state list serves only an in-state station.
    m_lists.load(ctx.resources.get(), m_params, true);
}

// The lists are read again after the base has loaded its preferences. Both are asked for
// regardless of the station setting, so a later change to in-state finds the states already there.
void QsoPartyModule::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    m_lists.load(context().resources.get(), m_params, true);
}

// Read from the settings at each call, so the checks follow a changed setting at once, whereas the
// offered windows keep what was decided at construction.
bool QsoPartyModule::inState() const { return presets::qsoPartyInState(settings(), m_params.area); }

// Put together anew for each check, so it carries the current in-state answer. The two probes
// capture this module, so a Party must not outlive it.
qsoparty::Party QsoPartyModule::party() const
{
    return {m_params, inState(), m_lists, context(),
            {[this](int k, const C_QsoClass &q) { return wouldCredit(k, q); },
             [this](const C_QsoClass &q, const engine::Key &key) {
                 return dupeOrNeeded(q, QStringLiteral("*** DUPE station ***"), key);
             }}};
}

void QsoPartyModule::candidates(C_QsoClass &qso, Site) const { qsoparty::candidates(party(), qso); }

// Returns false just for an in-state station on a contest band, whose candidates are cleared here
// but not filled. The out-of-state case is settled on the spot, with the county read from num1Rx
// and no test of the mode.
bool QsoPartyModule::startCandidates(C_QsoClass &qso) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = engine::noValue();
    if (!m_params.bands.contains(qso.band))
        return true;
    if (inState())
        return false;
    if (qso.adif == m_params.homeEntity && m_params.countyShaped(qso.num1Rx))
        qso.pm1 = qso.num1Rx;
    return true;
}
// Passes false for QRP, so a party's qrpPoints have no effect through this method.
engine::Points QsoPartyModule::rate(const C_QsoClass &qso) const { return qsoparty::points(party(), qso, false); }
Banner QsoPartyModule::checkForDxccWhileTyping(C_QsoClass &qso) { return qsoparty::typingBanner(party(), qso); }
BannerReply QsoPartyModule::checkAfterNumRx(C_QsoClass &qso) { return qsoparty::afterExchangeBanner(party(), qso); }

BannerReply QsoPartyModule::checkForCallsign(C_QsoClass &qso)
{
    // The sent exchange must be filled in first, because the dupe check in callBanner compares it.
    makeNumTxInfos(qso);
    return qsoparty::callBanner(party(), qso);
}

std::optional<QString> QsoPartyModule::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return qsoparty::suggestion(party(), qso);
}

bool QsoPartyModule::m1IsValidForQso(C_QsoClass &qso) { return qsoparty::exchangeValid(party(), qso); }

std::optional<QString> QsoPartyModule::help_AllMultis_1() const
{
    return qsoparty::helpText(m_params, context().resources.get(), inState());
}

std::optional<Alert> QsoPartyModule::showAlertAfterStart()
{
    // The warning about county line stations depends on the module declaring this operation; the
    // others start without it.
    if (!implements(Op::ShowAlertAfterStart))
        return std::nullopt;
    return qsoparty::countyLineAlert();
}

} // namespace tvk::contest
