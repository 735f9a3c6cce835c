/*
 * Narrows the NCCC Sprint to three bands and credits each entity, state or province once in the
 * whole log instead of keeping the sprint's own multiplier rules. One band list drives both the
 * gate and the statistics, and one name prefix is completed with the mode wherever a contest name
 * is needed for a given mode.
 */
#include "contest/modules/qp30/Contest_NA_Sprint.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The gate and the statistics share this list, so a band that is admitted also has a row.
const QStringList &sprintBands()
{
    static const QStringList bands{"80m", "40m", "20m"};
    return bands;
}

// Ends in a hyphen because the mode is appended directly: "CW" makes "NA-SPRINT-CW".
const QString &sprintPrefix()
{
    static const QString prefix = QStringLiteral("NA-SPRINT-");
    return prefix;
}

} // namespace

Contest_NA_Sprint::Contest_NA_Sprint(const ModuleContext &ctx)
    : Contest_NCCC_Sprint(ctx, &rules, Shape{.sbPrefix = sprintPrefix(), .perBand = false, .locationInNum2 = false})
{
}

ContestRules Contest_NA_Sprint::rules(const Settings &settings)
{
    ContestRules r = Contest_NCCC_Sprint::rules(settings);
    // Both names are another module's too: the windows' frames and the
    // autosaved table are shared with them.
    r.id.contestName = QStringLiteral("LZ DX");
    r.id.adifName = sprintPrefix();
    r.gate.bands = sprintBands();
    // Both rules are replaced as a whole, so nothing of the sprint's carries over. With whole-log
    // scope, a state credited on 80m brings no second credit on 40m.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::wholeLog()};
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::wholeLog()};

    using C = StatCell;
    // The sum counts the band as column 0, so it adds QSOs and dupes: 50 and 4 give 54.
    r.statistics = presets::qsoPartyCountStatistics(sprintBands(), {{"Band", 85}, {"QSOs", 75}, {"Dupes", 75}, {"Total", 78}},
                                                    {C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 1}, {-1, 2}})},
                                                    {QStringLiteral("DX:"), QStringLiteral("States:")});
    r.tables[0] = presets::qsoPartyWorkedTable(QStringLiteral("DXCC"), QsoColumn::M1);
    r.tables[1] = presets::qsoPartyWorkedTable(QStringLiteral("State"), QsoColumn::M2);

    r.cabLists = presets::clubSprintCabLists(QStringLiteral("NA-SPRINT-CW"));
    // Set by index after the preset has built the full list. The band choices are written out by
    // hand and have to follow sprintBands() when that changes.
    r.cabLists[size_t(CabHeader::Contest)] = {"NA-SPRINT-CW", "NA-SPRINT-RTTY", "NA-SPRINT-SSB"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "RTTY", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M"};
    // Appended, so the entries that come with the sprint's rules are kept.
    r.divergences.push_back({QStringLiteral("QP-STATE-GROUP-FIRST"),
                             QStringLiteral("an alias becomes the main code of the last entry that lists it"),
                             QStringLiteral("the one canonical reading (the first entry); on a list the linter "
                                            "accepts both agree")});
    return r;
}

QString Contest_NA_Sprint::adifNameForMode(const QString &mode) const { return sprintPrefix() + mode; }

std::optional<QString> Contest_NA_Sprint::sbContestNameForMode_2(const QString &mode) const
{
    return sprintPrefix() + mode;
}

// The own entity plays no part: an operator in Hawaii outside continent 2
// works North America only.
bool Contest_NA_Sprint::mayWork(const C_QsoClass &qso) const
{
    return ownNorthAmerican() || qso.cnt == QLatin1String("NA") || qso.adif == 110;
}

bool Contest_NA_Sprint::northAmericanEntity(const C_QsoClass &qso) const { return qso.cnt == QLatin1String("NA"); }

} // namespace tvk::contest
