/*
 * Sets up a rule-driven contest and adds two checks of its own, for a new DOK and for the
 * frequency. The start settings decide only the sent exchange and the Cabrillo location hint;
 * gate, dupes, points and multipliers are the same for every entrant. Presets fill the multiplier
 * rules and their tables, with the prefix in slot 0 and the DOK in slot 1; the score board and the
 * DOK banner rely on that numbering.
 */
#include "contest/modules/national26/Contest_DARC_XMAS.h"

#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kXmasBands{QStringLiteral("80m"), QStringLiteral("40m")};
constexpr qint64 kXmasGermany = 230;

} // namespace

Contest_DARC_XMAS::Contest_DARC_XMAS(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_DARC_XMAS::rules(const Settings &s)
{
    // An unset start value counts as taking part from Germany.
    const bool fromDx = s.start().fromDx.value_or(false);
    ContestRules r = presets::national26();
    r.id.contestName = QStringLiteral("DARC XMAS Contest");
    // Shared with the Funk.Tag and other German contests (their saved table layout too).
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_XMAS_Autosave");
    r.id.adifName = QStringLiteral("DARC-XMAS");
    if (fromDx)
        r.exchange.sent = presets::serialSent();
    // A repeat off the contest bands is still a dupe of the earlier one.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kXmasBands;
    r.dupeKey = Key::callBand();
    r.points = PointRule::constant(1);
    presets::prefixDokMultipliers(r, Scope::perBand());
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("XMAS"),
                                  .multiNames = {QStringLiteral("prefix"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    presets::prefixDokTables(r, kXmasBands, 3);
    // The sent exchange is written whole.
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo(0));
    r.cabLists[size_t(CabHeader::Contest)] = {"DARC-XMAS"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Power)] = {"QRP", "LOW"};
    r.cabLocationHint = fromDx ? QStringLiteral("DX") : QStringLiteral("DOK or NM");
    r.divergences = {{QStringLiteral("cabrillo-fields-apart"),
                      QStringLiteral("an overlong sent exchange runs into the worked call without a blank"),
                      QStringLiteral("one blank is kept between the two")}};
    return r;
}

BannerReply Contest_DARC_XMAS::checkAfterNumRx(C_QsoClass &qso)
{
    // An exchange under two characters, a station outside Germany and the text NM all end in an
    // empty banner, before the store is searched for the DOK in column m2.
    if (qso.numAllRx.size() < 2 || qso.adif != kXmasGermany || qso.numAllRx == QLatin1String("NM"))
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), qso.numAllRx, qso, true,
                                   QStringLiteral("*** New DOK ***"));
}

// CW and SSB have separate segments: 3530 kHz is inside for CW and outside for SSB. For another
// mode the helper gives no value, which value_or(false) turns into not inside, and the negation
// into outside.
bool Contest_DARC_XMAS::frequencyOutOfContest(double kHz, const QString &mode) const
{
    // Other modes are always outside.
    return !national::inModeSegments(kHz, mode, {{3510, 3560}, {7010, 7040}},
                                     {{3610, 3650}, {3700, 3775}, {7060, 7100}, {7130, 7200}})
                .value_or(false);
}

} // namespace tvk::contest
