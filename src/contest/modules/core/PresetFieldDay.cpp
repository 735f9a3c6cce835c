/*
 * Supplies a starting rule set, two station tests, and ready-made statistics, Cabrillo and header
 * values for field days. fieldDay() installs none of those values, so a module has to store the
 * ones it wants in its own rules. The functions share no state and can be called in any order.
 */
#include "contest/modules/core/PresetFieldDay.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/Predicates.h"

namespace tvk::contest::presets {

ContestRules fieldDay()
{
    ContestRules r = base();
    r.caps.numTxRequired = true;
    r.caps.canExportCabrillo = true;
    r.numRxRequired = true;
    r.cabrilloVersion = QStringLiteral("3.0");
    r.banners.dupe = QStringLiteral("*** DUPE station ***");
    return r;
}

bool fieldDayPortable(const QString &call) { return engine::endsWithSuffix(call, engine::SuffixSet::Portable); }

bool fieldDayEurope(const QString &cnt) { return engine::cont2xCont(cnt) == 1; }

engine::StatsSpec fieldDayClassStatistics(const QStringList &bands, double bandWidth, double cellWidth,
                                          const QString &dupeTitle)
{
    using engine::StatCell;
    engine::StatsSpec rule;
    engine::StatLayout &l = rule.layout;
    l.columns = {{QStringLiteral("Band"), bandWidth}, {QStringLiteral("CW"), cellWidth},
                 {QStringLiteral("Data"), cellWidth}, {QStringLiteral("Phone"), cellWidth},
                 {dupeTitle, cellWidth},             {QStringLiteral("Total"), cellWidth}};
    StatCell cw = StatCell::count();
    cw.modes = {QStringLiteral("CW")};
    StatCell data = StatCell::count();
    // Data is defined by exclusion, so RTTY or any unlisted mode lands here. The list must stay
    // the union of the CW and phone modes: a mode added to phone alone would be counted in both
    // columns and twice in the total.
    data.excludedModes = {QStringLiteral("CW"), QStringLiteral("SSB"), QStringLiteral("FM")};
    StatCell phone = StatCell::count();
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    // The total adds columns 1 to 4 of its own row: 5 CW, 2 data, 3 phone and 1 dupe give 11. The
    // dupe cell has no mode list, so it covers all modes.
    const std::vector<StatCell> cells{cw, data, phone, StatCell::count(engine::DupeFilter::Dupe),
                                      StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}})};
    for (const QString &band : bands)
        l.rows.push_back({.label = band + u':', .bands = {band}, .cells = cells, .summed = true});
    // Both closing rows need one cell per figure column, without the band label; another column
    // means raising the 5 in each of them.
    l.rows.push_back({.cells = std::vector<StatCell>(5)});
    l.rows.push_back({.label = QStringLiteral("Sum:"), .cells = std::vector<StatCell>(5, StatCell::columnSum())});
    return rule;
}

engine::CabrilloSpec fieldDayReportCabrillo()
{
    using engine::CabField;
    using engine::CabSource;
    engine::CabrilloSpec shape;
    shape.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                   {QStringLiteral("SSB"), QStringLiteral(" PH ")},
                   {QStringLiteral("FM"), QStringLiteral(" PH ")}};
    // Taken by a mode missing from the table above, RTTY for example.
    shape.otherMode = QStringLiteral(" DG ");
    // The own call is padded to 43 and this one-character literal brings the line to 44, so the
    // report begins at 45.
    CabField blank;
    blank.source = CabSource::Literal;
    blank.filler = QStringLiteral(" ");
    // `trailing` asks for a blank after the text itself, so a sent exchange or call that fills its
    // space still stays apart from the next field.
    auto field = [](CabSource source, int padTo, bool trailing) {
        CabField f;
        f.source = source;
        f.padTo = padTo;
        f.trailingBlank = trailing;
        return f;
    };
    shape.fields = {field(CabSource::OwnCall, 43, false), blank,
                    field(CabSource::RstTx, 48, false),   field(CabSource::NumAllTx, 60, true),
                    field(CabSource::Callsign, 75, true), field(CabSource::RstRx, 79, false),
                    field(CabSource::NumAllRx, 0, false)};
    return shape;
}

std::array<QStringList, engine::kCabHeaderCount> fieldDayReportCabLists(const QString &contest)
{
    const QStringList na{QStringLiteral("Not applicable")};
    // Entries are matched to headers by position alone, so their order must follow the header
    // numbering; a swapped pair still compiles. Dropping one shifts the rest and leaves the last
    // list empty.
    return {QStringList{contest},
            na,
            {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
            na,
            {"MIXED", "CW", "DIGI", "SSB"},
            {"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6M", "2M", "432"},
            {"HIGH", "LOW", "QRP"},
            {"ONE", "TWO"},
            na,
            {},
            na,
            na,
            na};
}

} // namespace tvk::contest::presets
