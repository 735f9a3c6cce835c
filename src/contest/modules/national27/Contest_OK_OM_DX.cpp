/*
 * Sets up the older log for stations outside OK and OM on top of Contest_OK_OM, whose district
 * lists, help and lookups it reuses. The two multipliers sit the other way round than in the base
 * class: the district is m1 and the country m2. That is why the typing and exchange checks are
 * overridden with other column names. The mode steers points, country credit, banners and the
 * statistics layout.
 */
#include "contest/modules/national27/Contest_OK_OM_DX.h"

#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetNational27.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QString &okOmOnlyText()
{
    static const QString text = QStringLiteral("*** QSOs to OK and OM stations only ***");
    return text;
}

} // namespace

// Passing this class's rules through the protected constructor replaces the base rules while the
// lists are still loaded.
Contest_OK_OM_DX::Contest_OK_OM_DX(const ModuleContext &ctx) : Contest_OK_OM(ctx, &rules) {}

ContestRules Contest_OK_OM_DX::rules(const Settings &s)
{
    ContestRules r = presets::national27();
    okom::frame(r, QStringLiteral("OK-OM DX Contest dx-side"), QStringLiteral("LogTable_OKDX_dx_Autosave"),
                QStringLiteral("Countries"), QStringLiteral("DXCC"));
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    // A Czech or Slovak station in CW is worth 1 from Europe, 3 from elsewhere.
    const qint64 cwOkOm = s.integer(QStringLiteral("MyContinentX")) == 1 ? 1 : 3;
    // First match wins, so OK and OM stand ahead of the continent rows: from Europe in SSB they
    // give 10, not 3. In CW no row fits any other station.
    r.points.rows = {{.match = {.modes = {"SSB"}, .entities = okom::kOkOm}, .p1 = 10},
                     {.match = {.sameEntity = true, .sameContinent = true, .modes = {"SSB"}}, .p1 = 1},
                     {.match = {.sameContinent = true, .modes = {"SSB"}}, .p1 = 3},
                     {.match = {.modes = {"SSB"}}, .p1 = 5},
                     {.match = {.modes = {"CW"}, .entities = okom::kOkOm}, .p1 = cwOkOm}};
    Cand district = Cand::field(ExchangeColumn::Num1Rx);
    // No modes are set here, so a district credited in CW is used up for SSB on that band as well;
    // the country below is limited to SSB.
    district.entities = okom::kOkOm;
    district.entityFilter = EntityFilter::Only;
    r.mult[0] = MultRule{.cand = district, .scope = Scope::perBand()};
    Cand country = okom::countryCand();
    country.modes = {"SSB"};
    r.mult[1] = MultRule{.cand = country, .scope = Scope::perBand()};
    // Both rules, 0 and 1, are counted together under "state".
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("OK-OM-DX"),
                                  .multiNames = {QStringLiteral("state"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0, 1}, std::vector<int>{}, std::nullopt}};
    using C = StatCell;
    C points = C::points1();
    points.source = StatSource::Log;
    // Adds columns 3 and 4, with Band as column 0: QSOs and Dupes. 40 and 2 make 42. Both layouts
    // below must keep these two columns in place.
    const C total = C::sumOf({{-1, 3}, {-1, 4}});
    // CW: districts and the band's points; any other title: districts and countries.
    r.statistics.byModeTitle = {
        {QStringLiteral("CW"),
         okom::bandLayout({{"Band", 60}, {"Prefix", 50}, {"Points", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}},
                          {presets::creditedAny(0), points, C::count(), C::count(DupeFilter::Dupe), total},
                          {C::distinctCredits(0), C{}, C{}, C{}, C{}})}};
    r.statistics.layout =
        okom::bandLayout({{"Band", 60}, {"Country", 50}, {"DXCC", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}},
                         {presets::creditedAny(0), presets::creditedAny(1), C::count(), C::count(DupeFilter::Dupe), total},
                         {C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists[size_t(CabHeader::Category)] = okom::combinedCategories();
    return r;
}

Banner Contest_OK_OM_DX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (qso.callsign.size() < 2)
        return {};
    if (!okom::bands().contains(qso.band)) {
        qso.pm1 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    // CW gives no country credit, so the entity alone decides and the log is not asked.
    if (qso.mode == QLatin1String("CW"))
        return okom::isOkOm(qso) ? Banner{} : Banner{okOmOnlyText(), Colour::Red};
    if (qso.mode != QLatin1String("SSB"))
        return {};
    // The country belongs in pm2 because r.mult[1] credits it; the lookup in m2 leaves the mode
    // out, as the credit is per band.
    qso.pm2 = typingCountry(qso);
    const std::optional<bool> held = holds(QStringLiteral("m2"), qso.pm2, qso, false);
    if (held && !*held)
        return {QStringLiteral("*** New country %1 ***").arg(qso.pm2), Colour::Green};
    return {};
}

BannerReply Contest_OK_OM_DX::checkAfterNumRx(C_QsoClass &qso)
{
    // Where the base check returns no reply, this one answers with an empty banner.
    return newDistrict(qso, QStringLiteral("m1")).value_or(Banner{});
}

BannerReply Contest_OK_OM_DX::checkForCallsign(C_QsoClass &qso)
{
    // Refused in CW even before a call is typed.
    if (qso.mode == QLatin1String("CW") && !okom::isOkOm(qso))
        return Banner{okOmOnlyText(), Colour::Red};
    // The base check handles band and dupes, for SSB and for OK and OM in CW alike.
    return Contest_OK_OM::checkForCallsign(qso);
}

} // namespace tvk::contest
