/*
 * Supplies the rule set of a CW contest and the live banners for it. The static rules() starts
 * from the shared frame and overrides its scoring, multiplier, statistics and Cabrillo parts,
 * while two methods answer as a call is entered. Both put the candidate country of the QSO into
 * pm1 before they judge it, so a banner depends on what that step left there. Typing feedback
 * announces a new country; the check of the call reports a dupe or a needed station. The two share
 * one refusal text for a band outside the contest.
 */
#include "contest/modules/dx24/Contest_Croatian_CW.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/CountryResolver.h"
#include "contest/modules/core/PresetFrame9.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Entity number of the partners that the first two point rows single out.
constexpr qint64 kCroatia = 497;

const QString &croatianBandRefused()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const QString text = QStringLiteral("*** Band is not allowed ***");
    return text;
}

} // namespace

ContestRules Contest_Croatian_CW::rules(const Settings &)
{
    ContestRules r = presets::frame9();
    r.id = {.contestName = QStringLiteral("Croatian CW Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_Croatian_CW_Autosave"),
            .adifName = QStringLiteral("Croatian CW Contest"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.modes = {"CW"};
    // The same call on the same band in any mode is a dupe, on every road:
    // the rules' repairs looked at CW QSOs only, so an SSB QSO saved first
    // left the later CW QSO a dupe that no recount could mend.
    r.dupeKey = Key::callBand();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};

    const QStringList low{"160m", "80m", "40m"};
    const QStringList high{"20m", "15m", "10m"};
    const QList<qint64> croatia{kCroatia};
    // The rows overlap, so keep the narrow ones ahead of the wide ones: a Croatian partner on 40 m
    // fits the first row (10 points) but also the fifth (6), and on 15 m the second (6) but also
    // the last (3). The last two rows have no condition besides the band and take partners on
    // other continents.
    r.points.rows = {
        {.match = {.bands = low, .entities = croatia}, .p1 = 10},
        {.match = {.bands = high, .entities = croatia}, .p1 = 6},
        {.match = {.sameContinent = true, .bands = low}, .p1 = 2},
        {.match = {.sameContinent = true, .bands = high}, .p1 = 1},
        {.match = {.bands = low}, .p1 = 6},
        {.match = {.bands = high}, .p1 = 3},
    };
    // At save both WAE switches are on, and a maritime-mobile call keeps its country.
    Cand country{.kind = CandKind::WaeOrEntity, .modes = {"CW"}, .withIg9 = true, .fullCallWhileTyping = true};
    r.mult[0] = MultRule{.cand = country, .scope = Scope::perBand()};
    r.suggest = SuggestRule{.fallback = SuggestRule::Fallback::Empty};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("9A-CW"),
                                  .multiNames = {QStringLiteral("country"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};

    // Reset ahead of the frame9Statistics call below, which works on r; a reset after it would
    // throw away whatever that call stores here.
    r.stats = StatsSources{};
    using C = StatCell;
    // The band's points come from the whole log, whatever the window's filter.
    C points = C::points1();
    points.source = StatSource::Log;
    points.dupes = DupeFilter::Any;
    // The Total cell names its summands by column number, 3 and 4. Adding or moving a column means
    // changing these numbers as well.
    presets::frame9Statistics(r, {"DXCC", "Points", "QSOs", "Dupes", "Total"},
                              {presets::creditedAny(0), points, C::count(), C::count(DupeFilter::Dupe),
                               C::sumOf({{-1, 3}, {-1, 4}})},
                              QStringLiteral("Total:"), {C::distinctCredits(0), C{}, C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, presets::sixContestBands(), 7.0);

    r.cabrillo = std::optional<CabrilloSpec>(presets::frame9Cabrillo());
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLocationHint = QStringLiteral("Not applicable");
    // Every header gets the placeholder first, then single lists are replaced. The loop has to
    // stay ahead of those assignments or it would overwrite them.
    for (QStringList &list : r.cabLists)
        list = QStringList{"Not applicable"};
    r.cabLists[size_t(CabHeader::Location)] = {};
    r.cabLists[size_t(CabHeader::Contest)] = {"CROATIAN-CW"};
    r.cabLists[size_t(CabHeader::Category)] = {
        QStringLiteral("Single operator, all bands \u2013 High power"),
        QStringLiteral("Single operator, all bands \u2013 Low power"),
        QStringLiteral("Single operator, single band \u2013 High power"),
        QStringLiteral("Single operator, single band \u2013 Low power"),
        QStringLiteral("Single operator, all bands \u2013 QRP"),
        QStringLiteral("Multi operator, all bands, one TX"),
        QStringLiteral("Checklog")};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.divergences = {{QStringLiteral("live-key-recount"),
                      QStringLiteral("the repairs and the recount look at CW QSOs only"),
                      QStringLiteral("call and band in any mode on every road, as at save")}};
    return r;
}

Banner Contest_Croatian_CW::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // Cleared first, so nothing of the call typed before stays as candidate.
    qso.pm1 = noValue();
    const std::shared_ptr<const CountryResolver> &countries = context().countries;
    const QString wae = countries ? countries->getWaeCountry(qso.callsign, false, false) : QString();
    // The WAE country wins; the entity prefix serves only when the WAE lookup gives nothing and
    // the entity is known (adif of 1 or more). A null prefix is turned into noValue().
    if (!wae.isEmpty())
        qso.pm1 = wae;
    else if (qso.adif >= 1)
        qso.pm1 = qso.dxcc.isNull() ? noValue() : qso.dxcc;
    // Tested after the lookup so that it overrides any country found. This holds for the live
    // candidate only; the rule set keeps the country at save.
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    // A refused band also drops the country just found, so no candidate remains beside the red
    // banner.
    if (!onContestBand(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {croatianBandRefused(), Colour::Red};
    }
    return newMultiplierBanner(0, qso, QStringLiteral("*** New country %1 ***")).value_or(Banner{});
}

BannerReply Contest_Croatian_CW::checkForCallsign(C_QsoClass &qso)
{
    // Without a call there is no reply at all, which differs from replying with an empty banner.
    if (qso.callsign.isEmpty())
        return std::nullopt;
    qso.pm1 = noValue();
    const std::shared_ptr<const CountryResolver> &countries = context().countries;
    // Unlike the typing check, this one has no fallback to the entity prefix: a call without a WAE
    // country leaves pm1 at noValue().
    const QString wae = countries ? countries->getWaeCountry(qso.callsign, false, true) : QString();
    if (!wae.isEmpty())
        qso.pm1 = wae;
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    if (!onContestBand(qso.band))
        return Banner{croatianBandRefused(), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

} // namespace tvk::contest
