/*
 * Scores a CW contest in which the category at the end of the received exchange decides
 * everything. rules() sets bands, dupe key, sent exchange, entity multiplier and displays.
 * qrpCategoryPoints() is the one place that reads the category, and both candidates() and rate()
 * use it, so a QSO without a category earns neither points nor a multiplier.
 * frequencyOutOfContest() stands apart and depends on the frequency alone.
 */
#include "contest/modules/club36/Contest_QRP_QRP.h"

#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetClubSprint.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The points of the category a received exchange ends with (upper case only).
qint64 qrpCategoryPoints(const QString &received)
{
    // "012/A" gives 2 and "012/B" 1; "012", "012/a" or an empty exchange gives 0. Zero also serves
    // candidates() as the sign that no category was sent, so a new category worth 0 points would
    // lose its multiplier.
    if (received.endsWith(QLatin1String("/A")))
        return 2;
    if (received.endsWith(QLatin1String("/B")))
        return 1;
    return 0;
}

} // namespace

Contest_QRP_QRP::Contest_QRP_QRP(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_QRP_QRP::rules(const Settings &)
{
    ContestRules r = presets::clubSprint();
    r.id = {.contestName = QStringLiteral("AGCW QRP-QRP Contest"),
            // One saved layout with the Croatian CW and HSC logs.
            .logTableAutoSaveName = QStringLiteral("LogTable_Croatian_CW_Autosave"),
            .adifName = QStringLiteral("AGCW-QRP-QRP-CONTEST"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::ShowAlertAfterStart}};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = presets::fiveContestBands();
    r.gate.modes = {"CW"};
    // A station once per band in any mode, on every road.
    r.dupeKey = Key::callBand();
    // Serial, slash and own category are joined in the form that qrpCategoryPoints() expects from
    // the other side: serial 12 with "A" set goes out as "012/A".
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .serialWidth = 3,
                               .pieces = {{SentPieceKind::Serial, {}}, {SentPieceKind::Literal, QStringLiteral("/")},
                                          {SentPieceKind::Ets, {}}}};
    Cand entity = Cand::entity();
    // The multiplier is limited to CW, unlike the typing candidate below, which carries no mode
    // limit.
    entity.modes = {"CW"};
    r.mult[0] = MultRule{.cand = entity, .scope = Scope::perBand()};
    r.banners.refusals = RefusalBanners{.enabled = true};
    r.banners.newMulti[0] = QStringLiteral("*** New country %1 ***");
    // The typing banner names the entity whatever the mode and exchange.
    r.banners.typingCands[0] = Cand::entity();
    r.banners.afterRx = BannerTexts::AfterRx::LikeTyping;
    r.suggest = SuggestRule{.fallback = SuggestRule::Fallback::Empty};
    // The slash matters for scoring: a category logged without it, as in "012A", is worth 0.
    r.startAlert = Alert{QStringLiteral("For logging please note:"),
                         QStringLiteral("Separate the serial number from the category by a '/'")};
    r.stats = StatsSources{};
    using C = StatCell;
    C points = C::points1();
    points.source = StatSource::Log;
    points.dupes = DupeFilter::Any;
    // Cells follow the headings after "Band". The last one adds columns 3 and 4, QSOs and dupes,
    // with "Band" counted as 0.
    presets::clubSprintStatistics(
        r, {{"Band", 60}, {"DXCC", 50}, {"Points", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}}, presets::fiveContestBands(),
        {presets::creditedAny(0), points, C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 3}, {-1, 4}})},
        std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, presets::fiveContestBands(), 6);
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo(6, false));
    r.cabLists = presets::clubSprintCabLists(QStringLiteral("AGCW QRP"));
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.divergences = {{QStringLiteral("live-key-recount"),
                      QStringLiteral("saving keys a station by call and band in any mode, re-rating only among its CW QSOs"),
                      QStringLiteral("every road keys a station by call and band in any mode: a CW QSO after a phone QSO "
                                     "stays a dupe after re-rating and recounts")}};
    return r;
}

void Contest_QRP_QRP::candidates(C_QsoClass &qso, Site site) const
{
    // The base must run first, since it sets pm1 from the entity rule; clearing the field before
    // that call would have no effect.
    RuleDrivenModule::candidates(qso, site);
    // Only a station that sent its category counts.
    if (qrpCategoryPoints(qso.num1Rx) == 0)
        qso.pm1 = noValue();
}

Points Contest_QRP_QRP::rate(const C_QsoClass &qso) const
{
    // Only CW QSOs on the contest bands are rated at all.
    return Points{.p1 = qrpCategoryPoints(qso.num1Rx)};
}

// True means outside the contest segments. On 80 m the range from 3510 up to but not including
// 3560 kHz is inside: 3510 passes and 3560 does not. On 20 m 14060 to 14350 is outside, both ends
// included. Other frequencies, such as 7030, are not objected to, and the mode is ignored.
bool Contest_QRP_QRP::frequencyOutOfContest(double kHz, const QString &) const
{
    return (kHz >= 3500 && kHz < 3510) || (kHz >= 3560 && kHz <= 3800) || (kHz >= 14060 && kHz <= 14350);
}

} // namespace tvk::contest
