/*
 * Turns the log's display name into a SubContest and fills the VHF preset from it. The same band
 * list goes to the gate, the statistics rows and the square table, so a band added to a
 * sub-contest appears in the three together. An object keeps the sub-contest its constructor
 * looked up, while the static rules() looks the name up anew on each call.
 */
#include "contest/modules/vhf35/Contest_DARC_VHF.h"

#include "contest/modules/core/PresetVhf.h"

namespace tvk::contest {

using namespace engine;

Contest_DARC_VHF::Contest_DARC_VHF(const ModuleContext &ctx)
    // The sub-contest is fixed by the name the log had when the module was
    // made; reading the settings again keeps it.
    : RuleDrivenModule(ctx, [sub = subContestOf(ctx.settings.displayName())](const Settings &s) {
          // The settings still supply the ADIF name here: a log renamed later gets the new name
          // there, but keeps its bands and frame name.
          return rulesFor(s, sub);
      })
{
}

Contest_DARC_VHF::SubContest Contest_DARC_VHF::subContestOf(const QString &displayName)
{
    const QStringList fieldDayBands{"2m", "70cm", "23cm", "13cm", "9cm", "6cm"};
    if (displayName == QLatin1String("DARC UKW-Winter-Fieldday") || displayName == QLatin1String("DARC UKW-Sommer-Fieldday"))
        return {fieldDayBands, QStringLiteral("DARC_VHF_6_bands_2")};
    if (displayName == QLatin1String("DARC VHF-, UHF-, MW Juni"))
        return {{"23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm"}, QStringLiteral("DARC_VHF_6_bands")};
    if (displayName == QLatin1String("IARU-Region-1 145 MHz September"))
        return {{"2m"}, QStringLiteral("IARU_R1_VHF")};
    if (displayName == QLatin1String("IARU-Region-1 6m/4m Contest"))
        return {{"6m", "4m"}, QStringLiteral("IARU_R1_6M")};
    if (displayName == QLatin1String("IARU-Region-1 UHF/Microwaves October"))
        return {{"70cm", "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm"}, QStringLiteral("IARU_R1_UHF")};
    // An empty name or one that differs in case or spelling also ends here, without an error.
    return {{"2m", "70cm", "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm"}, QStringLiteral("DARC_VHF_8_bands")};
}

ContestRules Contest_DARC_VHF::rules(const Settings &settings)
{
    return rulesFor(settings, subContestOf(settings.displayName()));
}

ContestRules Contest_DARC_VHF::rulesFor(const Settings &settings, const SubContest &sub)
{
    ContestRules r = presets::vhf(QStringLiteral("Contest_DARC_VHF"));
    r.id.contestName = sub.contestName;
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_VHF_Autosave");
    // The settings sheet changes the sent locator while the log is open.
    r.id.ops.insert(Op::NumberToSend);
    const QString name = settings.displayName();
    r.id.adifName = name.isEmpty() ? QStringLiteral("Unknown Contestname") : name;

    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = sub.bands;
    // The mode is not part of the key: a call worked on 2 m in CW and again in SSB is a dupe, on
    // 70 cm it is new.
    r.dupeKey = Key::callBand();
    r.stats = StatsSources{.qsos = StatSource::List, .points = StatSource::Log, .multipliers = StatSource::Log};
    r.statistics.layout = presets::vhfStatistics(sub.bands, {55, 45, 45, 45, 56, 60});
    // The last argument follows the band count: 7 for a six-band field day, 2 for the 2 m contest.
    r.tables[0] = presets::vhfSquareTable(QsoColumn::Num2Rx, sub.bands, double(sub.bands.size() + 1));
    r.cabrillo = std::optional<CabrilloSpec>();
    r.divergences = {
        {QStringLiteral("valid-locators"), QStringLiteral("any 6-character received text is measured; equal locators may give 0"),
         QStringLiteral("only valid locators are measured; equal ones give 1")},
        {QStringLiteral("clear-unproduced-parts"), QStringLiteral("the locator of an earlier split stays"),
         QStringLiteral("it is cleared when the split gives none")},
    };
    return r;
}

} // namespace tvk::contest
