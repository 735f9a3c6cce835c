#include "contest/modules/dx9/Contest_Tellvarin_CW.h"

#include "contest/modules/core/PresetFrame9.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_Tellvarin_CW::rules(const Settings &)
{
    ContestRules r = presets::frame9();
    // The window keys are those of the Croatian CW module: both share their saved frames.
    r.id = {.contestName = QStringLiteral("Croatian CW Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_Croatian_CW_Autosave"),
            .adifName = QStringLiteral("TELLVARIN-MEMORIAL-CW"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.points = PointRule{.rows = {{.match = {.modes = {"CW"}}, .p1 = 1}}};
    // Only CW QSOs carry a country, so only they hold one; maritime mobiles count for none.
    Cand country{.kind = CandKind::WaeOrEntity, .modes = {"CW"}, .maritimeNone = true, .withIg9 = true};
    r.mult[0] = MultRule{.cand = country, .scope = Scope::perBand()};
    // While typing the mode is not looked at, nor the maritime suffix.
    r.banners.typingCands[0] = Cand{.kind = CandKind::WaeOrEntity, .withIg9 = true};
    r.banners.refusals.enabled = true;
    r.banners.newMulti[0] = QStringLiteral("*** New country %1 ***");
    r.banners.afterRx = BannerTexts::AfterRx::LikeTyping;
    r.suggest.fallback = SuggestRule::Fallback::Empty;

    r.stats = StatsSources{};
    using C = StatCell;
    C country1 = C::credited(0);
    country1.dupes = DupeFilter::Any;
    C points = C::points1();
    points.source = StatSource::Log;  // the band's points of the whole log
    presets::frame9Statistics(r, {"DXCC", "Points", "QSOs", "Dupes", "Total"},
                              {country1, points, C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 3}, {-1, 4}})},
                              QStringLiteral("Total:"), {C::distinctCredits(0), C{}, C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, presets::sixContestBands(), 7.0);

    r.cabrillo = std::optional<CabrilloSpec>(presets::frame9Cabrillo());
    const QStringList na{"Not applicable"};
    r.cabLists[size_t(CabHeader::Contest)] = {"TELLVARIN-MEMORIAL-CW"};
    for (CabHeader h : {CabHeader::Category, CabHeader::Assisted, CabHeader::Mode, CabHeader::Transmitter,
                        CabHeader::Overlay, CabHeader::Certificate, CabHeader::Time, CabHeader::Station})
        r.cabLists[size_t(h)] = na;
    r.cabLocationHint = QStringLiteral("Not applicable");
    return r;
}

} // namespace tvk::contest
