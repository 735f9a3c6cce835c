#include "contest/modules/core/PresetQsoParty.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/framework/CallHistory.h"
#include "contest/framework/Resources.h"
#include "platform/UserDefaults.h"

namespace tvk::contest::presets {

using engine::StatCell;

bool qsoPartyInState(const Settings &settings, const QString &area)
{
    return settings.value(area + QStringLiteral("-Station")) == QLatin1String("1");
}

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
    r.statistics = qsoPartyStatistics(p, inState);
    r.tables[0] = qsoPartyGroupTable(QStringLiteral("County"), engine::QsoColumn::M1);
    // The state and entity windows are offered only to an in-state station,
    // fixed when the module is made.
    r.tables[1] = qsoPartyGroupTable(QStringLiteral("State"), engine::QsoColumn::M2);
    r.tables[2] = qsoPartyGroupTable(QStringLiteral("DXCC"), engine::QsoColumn::M3);
    r.offerTable = {true, inState, inState};
    return r;
}

engine::Key qsoPartyKey(const QsoPartyParams &p)
{
    engine::Key k = engine::Key::callBandGroup(p.grouping);
    if (p.keyOnExchange)
        k.exchange = {engine::ExchangeColumn::Num1Rx, engine::ExchangeColumn::Num1Tx};
    k.emptyRxMatchesAny = p.emptyRxMatchesAny;
    return k;
}

engine::Key qsoPartySentKey(const QsoPartyParams &p)
{
    engine::Key k = engine::Key::callBandGroup(p.grouping);
    k.exchange = {engine::ExchangeColumn::Num1Tx};
    return k;
}

namespace {

struct QsoPartyModeCells {
    StatCell cw, data, phone;
};

QsoPartyModeCells qsoPartyModeCells(StatCell base)
{
    QsoPartyModeCells c{base, base, base};
    c.cw.modes = {QStringLiteral("CW")};
    c.data.excludedModes = {QStringLiteral("CW"), QStringLiteral("SSB"), QStringLiteral("FM")};
    c.phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    return c;
}

} // namespace

engine::StatsSpec qsoPartyStatistics(const QsoPartyParams &p, bool inState)
{
    engine::StatsSpec rule;
    engine::StatLayout &l = rule.layout;
    l.columns = {{QStringLiteral("Band"), p.bandWidth}, {QStringLiteral("CW"), p.cellWidth},
                 {QStringLiteral("Data"), p.cellWidth}, {QStringLiteral("Phone"), p.cellWidth},
                 {QStringLiteral("Dupe"), p.cellWidth}, {QStringLiteral("Total"), p.cellWidth}};
    const QsoPartyModeCells counts = qsoPartyModeCells(StatCell::count());
    const std::vector<StatCell> cells{counts.cw, counts.data, counts.phone, StatCell::count(engine::DupeFilter::Dupe),
                                      StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}})};
    for (const QString &band : p.bands)
        l.rows.push_back({.label = band + u':', .bands = {band}, .cells = cells, .summed = true});
    l.rows.push_back({.cells = std::vector<StatCell>(5)});
    l.rows.push_back({.label = QStringLiteral("Sum:"), .cells = std::vector<StatCell>(5, StatCell::columnSum())});
    const QStringList labels = inState ? QStringList{"Cnty:", "State:", "DXCC:"} : QStringList{"Cnty:"};
    for (int k = 0; k < labels.size(); ++k) {
        StatCell credited = StatCell::credited(k);
        credited.dupes = engine::DupeFilter::Any;
        const QsoPartyModeCells m = qsoPartyModeCells(credited);
        l.rows.push_back({.label = labels.at(k), .cells = {m.cw, m.data, m.phone, StatCell::empty(), StatCell::empty()}});
    }
    return rule;
}

engine::TableSpec qsoPartyGroupTable(const QString &title, engine::QsoColumn column)
{
    engine::TableSpec t;
    t.title = title;
    t.column = column;
    t.divisor = 4;
    t.columns = {{.key = QStringLiteral("m160"), .title = QStringLiteral("CW"), .modes = {QStringLiteral("CW")}},
                 {.key = QStringLiteral("m80"), .title = QStringLiteral("Data"),
                  .excludedModes = {QStringLiteral("CW"), QStringLiteral("SSB"), QStringLiteral("FM")}},
                 {.key = QStringLiteral("m40"), .title = QStringLiteral("SSB"),
                  .modes = {QStringLiteral("SSB"), QStringLiteral("FM")}}};
    return t;
}

engine::CabrilloSpec qsoPartyNoReportCabrillo()
{
    using engine::CabSource;
    engine::CabrilloSpec shape;
    shape.frequency.bandTexts = engine::CabBandTexts::Full;
    shape.frequency.bandTextsAbove30MHzOnly = true;
    shape.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                   {QStringLiteral("SSB"), QStringLiteral(" PH ")},
                   {QStringLiteral("FM"), QStringLiteral(" PH ")}};
    shape.otherMode = QStringLiteral(" DG ");
    auto field = [](CabSource source, int padTo) {
        engine::CabField f = engine::cabField(source, padTo);
        f.trailingBlank = source != CabSource::OwnCall;
        return f;
    };
    shape.fields = {field(CabSource::OwnCall, 44), field(CabSource::Num1Tx, 52), field(CabSource::Callsign, 66),
                    field(CabSource::Num1Rx, 0)};
    return shape;
}

} // namespace tvk::contest::presets

namespace tvk::contest::qsoparty {

bool isWve(qint64 adif) { return adif == 291 || adif == 6 || adif == 110 || adif == 1; }

void PartyLists::load(const Resources *resources, const presets::QsoPartyParams &p, bool inState)
{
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

std::optional<QString> cheatSuggestion(const ModuleContext &ctx, const C_QsoClass &qso)
{
    if (!ctx.defaults || !ctx.defaults->boolForKey(QStringLiteral("UseCheatDb")) || !ctx.cheat)
        return std::nullopt;
    const std::optional<QString> value =
        ctx.cheat->suggestion(qso.adif == 1 ? CheatTable::Ve : CheatTable::W, qso.callsign);
    return value && value->size() >= 2 ? value : std::nullopt;
}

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
