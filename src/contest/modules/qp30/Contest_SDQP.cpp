/*
 * Sets up the South Dakota party by copying the Texas parameters and shared rules, then replacing
 * what differs: area, points, mode grouping, statistics and header lists. The two banner checks
 * run while a QSO is entered, first on the call and then on the received exchange. bonus() counts
 * bonus stations in the log, and the inherited score() adds its result to the total.
 */
#include "contest/modules/qp30/Contest_SDQP.h"

#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

Contest_SDQP::Contest_SDQP(const ModuleContext &ctx) : Contest_TXQP(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_SDQP::params()
{
    // Built on the first call from a copy of the Texas parameters; a field not set here, such as
    // the bands, keeps its Texas value.
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_TXQP::params();
        q.area = QStringLiteral("SD");
        q.refusal = QStringLiteral("*** QSOs to W0 only ***");
        q.grouping = ModeGrouping::CwPhoneElseRefused;
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 2;
        q.counties = ListSpec{.name = QStringLiteral("SD_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

ContestRules Contest_SDQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = rulesFor(p, settings);
    r.id.adifName = QStringLiteral("SD-QSO-PARTY");
    StatCell cw = StatCell::count(), phone = StatCell::count();
    cw.modes = {QStringLiteral("CW")};
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    // Column 0 is the band label, so Sum adds columns 1 and 2 and Total adds Sum and Dupe: 10 CW,
    // 5 SSB and 2 dupes show 15 and 17.
    r.statistics = presets::qsoPartyCountStatistics(
        {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"},
        {{"Band", 64}, {"CW", 48}, {"SSB", 48}, {"Sum", 48}, {"Dupe", 48}, {"Total", 48}},
        {cw, phone, StatCell::sumOf({{-1, 1}, {-1, 2}}), StatCell::count(DupeFilter::Dupe),
         StatCell::sumOf({{-1, 3}, {-1, 4}})},
        in ? QStringList{"Counties:", "States:", "DXCC:"} : QStringList{"Counties:"});
    r.cabLists = cabListsFor(QStringLiteral("SD-QSO-Party"));
    r.cabLists[size_t(CabHeader::Station)] = {"FIXED", "MOBILE", "PORTABLE", "ROVER"};
    r.divergences.push_back({QStringLiteral("QP-SD-REFUSAL"),
                             QStringLiteral("the out-of-state refusal reads \"*** QSOs to W7 only ***\""),
                             QStringLiteral("\"*** QSOs to W0 only ***\", the call area of South Dakota")});
    return r;
}

BannerReply Contest_SDQP::checkForCallsign(C_QsoClass &qso)
{
    makeNumTxInfos(qso);
    const presets::QsoPartyParams &p = partyParams();
    // The mode is looked at after the band and before the side.
    if (!qso.callsign.isEmpty() && p.bands.contains(qso.band) && p.refuses(qso.mode))
        return Banner{QStringLiteral("*** Mode is not allowed ***"), Colour::Red};
    // Reached also with an empty call or a band off the list: RTTY on 20m is refused above, but
    // RTTY on 30m is left to this call.
    return qsoparty::callBanner(party(), qso);
}

BannerReply Contest_SDQP::checkAfterNumRx(C_QsoClass &qso)
{
    const qsoparty::Party pa = party();
    const QString &rx = qso.numAllRx;
    if (pa.inState && !qsoparty::isWve(qso.adif))
        return Banner{};
    if (rx == QLatin1String("DAY") || rx.size() == 4)
        return qsoparty::newIfUncredited(pa, 0, qso, rx, partyParams().newCountyText);
    // The code is mapped by stateCode() first, so the lookup uses the same value that candidates()
    // puts in pm2.
    if (pa.inState && rx.size() == 2)
        return qsoparty::newIfUncredited(pa, 1, qso, stateCode(rx), partyParams().newStateText);
    return Banner{};
}

std::optional<qint64> Contest_SDQP::bonus() const
{
    // 100 for each entry of the bonus stations worked with points (an entry
    // listed twice counts twice).
    qint64 total = 0;
    for (const QString &call : qsoparty::bonusStations(settings())) {
        const std::optional<qint64> n = context().store->countFromQuery(
            QStringLiteral("SELECT count(*) FROM logbook WHERE callsign = ? AND p1 > 0"), {call});
        // One failed query discards the partial total, so a bonus is granted whole or not at all.
        if (!n)
            return std::nullopt;
        // The number of QSOs does not matter: three scoring QSOs with one station still add 100.
        if (*n > 0)
            total += 100;
    }
    return total;
}

} // namespace tvk::contest
