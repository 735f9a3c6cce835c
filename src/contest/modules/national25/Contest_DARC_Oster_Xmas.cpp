/*
 * Serves two contest names with one set of rules, in which credits count per band and mode.
 * rules() reads two things from the settings: the log's name, which picks the contest identifier,
 * and the own entity, which decides between the preset's sent exchange and a serial. The overrides
 * adapt the banners to the same band and mode scope and flag frequencies outside the contest
 * segments. Loading the preferences also writes one to the log's store.
 */
#include "contest/modules/national25/Contest_DARC_Oster_Xmas.h"

#include <vector>

#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// These lists are built during static initialisation, so rules() must not be called from a static
// initialiser in another source file.
const QStringList kOsterBands{QStringLiteral("80m"), QStringLiteral("40m")};
const QStringList kOsterModes{QStringLiteral("CW"), QStringLiteral("SSB")};
constexpr qint64 kOsterGermany = 230;

// The first-group XMAS log; every other name is the Easter contest.
bool osterIsXmasLog(const Settings &s) { return s.displayName() == QLatin1String("DARC XMAS Contest"); }

TableSpec osterTable(const QString &title, QsoColumn column)
{
    TableSpec t;
    t.title = title;
    t.column = column;
    t.divisor = 5;
    // The keys do not tell the content: m160 holds 80m CW and m30 holds 40m SSB. The bands and
    // modes of a column decide what it shows.
    t.columns = {{.key = QStringLiteral("m160"), .title = QStringLiteral("80m CW"), .bands = {"80m"}, .modes = {"CW"}},
                 {.key = QStringLiteral("m80"), .title = QStringLiteral("80m SSB"), .bands = {"80m"}, .modes = {"SSB"}},
                 {.key = QStringLiteral("m40"), .title = QStringLiteral("40m CW"), .bands = {"40m"}, .modes = {"CW"}},
                 {.key = QStringLiteral("m30"), .title = QStringLiteral("40m SSB"), .bands = {"40m"}, .modes = {"SSB"}}};
    return t;
}

} // namespace

Contest_DARC_Oster_Xmas::Contest_DARC_Oster_Xmas(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_DARC_Oster_Xmas::rules(const Settings &s)
{
    const bool fromDx = s.integer(QStringLiteral("MyDxccAdif")) != kOsterGermany;
    const QString contestId = osterIsXmasLog(s) ? QStringLiteral("DARC-XMAS") : QStringLiteral("DARC-EASTER");
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("DARC Oster Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_XMAS_Autosave");
    r.id.adifName = contestId;
    // A German station keeps the sent exchange of the national preset.
    if (fromDx)
        r.exchange.sent = presets::serialSent();
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kOsterBands;
    r.dupeKey = Key::callBandMode();
    r.points = PointRule::constant(1);
    presets::prefixDokMultipliers(r, Scope::bandMode());
    presets::modeCreditStatistics(r, kOsterBands, true);
    r.tables[0] = osterTable(QStringLiteral("Prefix"), QsoColumn::M1);
    r.tables[1] = osterTable(QStringLiteral("DOK"), QsoColumn::M2);
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo(0, false));
    r.cabLists[size_t(CabHeader::Contest)] = {contestId};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Power)] = {"LOW", "QRP"};
    r.cabLocationHint = fromDx ? QStringLiteral("DX") : QStringLiteral("DOK or NM");
    r.divergences = {{QStringLiteral("live-key-recount"), QStringLiteral("the full recount gives no credit to QSOs outside CW and SSB"),
                      QStringLiteral("an RTTY credit stays on every road")}};
    return r;
}

void Contest_DARC_Oster_Xmas::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    // The logbook's import of this log then takes a German station's DOK
    // from the first received field.
    context().store->updatePrefs(QStringLiteral("DokIsInField"), QStringLiteral("1"));
}

Banner Contest_DARC_Oster_Xmas::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // Outside CW and SSB no prefix is announced (the band refusal still is).
    if (qso.callsign.size() >= 2 && onContestBand(qso.band) && !kOsterModes.contains(qso.mode)) {
        // qso keeps its values between checks, so a prefix found while the mode was CW would
        // otherwise remain after a change to RTTY.
        qso.pm1 = noValue();
        qso.pm2 = noValue();
        return {};
    }
    return RuleDrivenModule::checkForDxccWhileTyping(qso);
}

BannerReply Contest_DARC_Oster_Xmas::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.numAllRx.size() < 2 || qso.adif != kOsterGermany || qso.numAllRx == QLatin1String("NM"))
        return Banner{};
    // Columns and values pair up by position. Band and mode belong to the test because the credit
    // does: B05 held on 40m CW is still new on 40m SSB.
    const std::optional<bool> held = national::logHolds(*context().store,
                                                        {QStringLiteral("m2"), QStringLiteral("band"), QStringLiteral("mode")},
                                                        {qso.numAllRx, qso.band, qso.mode});
    // The lookup can also come back without an answer; then no banner is shown, just as for a DOK
    // already held.
    if (held && !*held)
        return Banner{QStringLiteral("*** New DOK ***"), Colour::Green};
    return Banner{};
}

bool Contest_DARC_Oster_Xmas::frequencyOutOfContest(double kHz, const QString &mode) const
{
    // These lists hold the segments in use, the reverse of DokTraits::flagged, which holds the
    // spans to flag. The ! applies to the result of value_or, so a mode for which inModeSegments
    // has no answer counts as out of contest.
    return !national::inModeSegments(kHz, mode, {{3510, 3560}, {7010, 7040}},
                                     {{3610, 3650}, {3700, 3775}, {7060, 7100}, {7130, 7200}})
                .value_or(false);
}

} // namespace tvk::contest
