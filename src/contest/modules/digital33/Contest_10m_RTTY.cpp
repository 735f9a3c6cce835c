#include "contest/modules/digital33/Contest_10m_RTTY.h"

#include "contest/modules/core/PresetDigital.h"

namespace tvk::contest {

using namespace engine;

Contest_10m_RTTY::Contest_10m_RTTY(const ModuleContext &ctx)
    : Contest_RTTY_Roundup(ctx, &rules,
                           Refusals{{QStringLiteral("10m")}, presets::digitalRttyOnly(),
                                    QStringLiteral("*** Only 10m RTTY is allowed ***"),
                                    QStringLiteral("*** Only 10m is allowed ***"), Key::callMode()})
{
}

ContestRules Contest_10m_RTTY::rules(const Settings &s)
{
    ContestRules r = sharedRules(s);
    r.id = {.contestName = QStringLiteral("Ten-Meter RTTY Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_Ten_m_RTTY_Autosave"),
            .adifName = QStringLiteral("10-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::UseCheatDb}};
    const QStringList tenMetres{QStringLiteral("10m")};
    r.gate.bands = tenMetres;
    r.gate.modes = presets::digitalRttyOnly();
    // A call counts once in the contest; edits, deletes and recounts group
    // by the same key as the save. Only a QSO that can score (10 m RTTY)
    // makes a later one a dupe: a PSK or 15 m QSO with the station must not
    // cost the valid QSO its point.
    r.dupeKey = Key::callOnly();
    r.dupeRepeats = [](const C_QsoClass &counted, const C_QsoClass &) {
        return counted.band == QLatin1String("10m") && presets::digitalRttyOnly().contains(counted.mode);
    };
    for (std::optional<MultRule> &m : r.mult)
        if (m)
            m->cand.modes = presets::digitalRttyOnly();

    // One row over the 10 m RTTY QSOs of the list.
    using C = StatCell;
    std::vector<C> cells{presets::digitalCredited(0), presets::digitalCredited(1), C::count(), C::count(DupeFilter::Dupe),
                         C::sumOf({{-1, 3}, {-1, 4}})};
    for (size_t i = 0; i < 4; ++i)
        cells[i].modes = presets::digitalRttyOnly();
    r.statistics.layout = {};
    r.statistics.layout.columns = {{QStringLiteral("Band"), 60}, {QStringLiteral("DXCC"), 50},
                                   {QStringLiteral("State"), 50}, {QStringLiteral("QSOs"), 50},
                                   {QStringLiteral("Dupes"), 50}, {QStringLiteral("Total"), 48}};
    r.statistics.layout.rows = {{.label = QStringLiteral("RTTY:"), .bands = tenMetres, .cells = cells}};

    r.cabrillo = std::optional<CabrilloSpec>(presets::digitalCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"TEN-RTTY"};
    r.cabLists[size_t(CabHeader::Band)] = {"10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"LOW"};
    r.divergences.push_back({QStringLiteral("call-only-key"),
                             QStringLiteral("edits, deletes and recounts group by call and mode (or call, band and mode)"),
                             QStringLiteral("every road groups by the call alone, as the save does")});
    r.divergences.push_back({QStringLiteral("scoring-qsos-only"),
                             QStringLiteral("at save any QSO with the call, whatever its band and mode, makes a dupe"),
                             QStringLiteral("on every road only an earlier 10 m RTTY QSO with the call makes a dupe")});
    return r;
}

} // namespace tvk::contest
