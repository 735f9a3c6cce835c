/*
 * Runs a contest in which the received number itself is the score of the QSO and prefixes are
 * added on top. candidates() stores the prefix in pm1 for QSOs on a contest band, and rate() turns
 * the received exchange into points through pointsOf(). score() then counts the distinct pm1
 * values in the stored log and passes them to the base as if they were credited multipliers. The
 * prefix total therefore depends on pm1 having been written to the log before.
 */
#include "contest/modules/national25/Contest_DARC_Feb_QP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The order here is also the order of the rows in the statistics; the same list serves as the band
// gate.
const QStringList kFebQpBands{QStringLiteral("80m"), QStringLiteral("40m"), QStringLiteral("20m"),
                              QStringLiteral("15m"), QStringLiteral("10m"), QStringLiteral("2m"),
                              QStringLiteral("70cm")};

// Counts all listed modes in one cell, so that RTTY and PSK share the Digital column and SSB and
// FM share Phone.
StatCell febQpModes(const QStringList &modes)
{
    StatCell c = StatCell::count();
    c.modes = modes;
    return c;
}

CabrilloSpec febQpCabrillo()
{
    CabrilloSpec shape;
    shape.frequency.bandTexts = CabBandTexts::Vhf3;
    shape.modes = standardCabrilloModes();
    CabField sent = cabField(CabSource::NumAllTx, 55);
    sent.trailingBlank = true;
    shape.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4), sent,
                    cabField(CabSource::Callsign, 69), cabField(CabSource::RstRx, 73, 3, 4),
                    cabField(CabSource::NumAllRx, 0)};
    return shape;
}

} // namespace

Contest_DARC_Feb_QP::Contest_DARC_Feb_QP(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

// The order of the tests matters: a "DN" call is worth 100 whatever it sends, even "XX". For other
// calls "00" gives 100, "XX" gives 20 and "35" gives 35.
qint64 Contest_DARC_Feb_QP::pointsOf(const QString &call, const QString &received)
{
    if (received == QLatin1String("00") || call.startsWith(QLatin1String("DN")))
        return 100;
    if (received == QLatin1String("XX"))
        return 20;
    // Taken as sent, a sign and any size included.
    return integerOfText(received);
}

ContestRules Contest_DARC_Feb_QP::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("DARC Februar QSO Party");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_Feb_QP_Autosave");
    r.id.adifName = QStringLiteral("Februar-QSO-Party");
    // Off the bands a QSO scores nothing and is never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = kFebQpBands;
    r.dupeKey = Key::callBandGroup(ModeGrouping::RttyPskPhoneElseExact);
    r.banners.refusals.enabled = true;
    // Sum makes the claim points plus multipliers instead of a product. With 1250 points and 40
    // prefixes the total is 1290.
    r.banners.afterRx = BannerTexts::AfterRx::EmptyText;
    // No multiplier is credited: the prefixes count from the candidates.
    r.score.claim = ClaimForm::Sum;
    r.score.claimOperation = true;
    // The second figure is labelled Prefixes but reads the multiplier count, which holds the
    // number of prefixes because score() puts it there.
    r.score.lines = {{.text = QStringLiteral("%lu QSO points + %lu Prefixes"),
                      .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}}},
                     {.text = QStringLiteral("= %@ total points"), .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    r.stats = StatsSources{};
    StatCell cw = febQpModes({QStringLiteral("CW")});
    // Total adds columns 1 to 4, counting Band as 0. There is no multiplier column here, so the
    // positions start one lower than in a table that has one.
    presets::nationalStatistics(r, {{"Band", 64}, {"CW", 50}, {"Digital", 50}, {"Phone", 50}, {"Dupe", 50}, {"Total", 50}},
                                presets::bandRows(kFebQpBands),
                                {cw, febQpModes({QStringLiteral("RTTY"), QStringLiteral("PSK")}),
                                 febQpModes({QStringLiteral("SSB"), QStringLiteral("FM")}), StatCell::count(DupeFilter::Dupe),
                                 StatCell::sumOf({{-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}})});
    r.cabrillo = std::optional<CabrilloSpec>(febQpCabrillo());
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists[size_t(CabHeader::Contest)] = {"DARC-Februar-QSO-Party"};
    r.cabLists[size_t(CabHeader::Category)] = {"A: Sendeamateure Allband", "B: Sendeamateure UKW",
                                               "C: Sendeamateure Digital", "E: Checklog"};
    r.cabLocationHint = QStringLiteral("DOK");
    r.divergences = {
        {QStringLiteral("live-key-recount"), QStringLiteral("the recount groups by exact mode and misses an SSB and FM pair"),
         QStringLiteral("every road groups by mode class: an FM QSO after an SSB one stays a dupe")},
        {QStringLiteral("pinned-oddities"), QStringLiteral("the received number is the points, a sign or any size included"),
         QStringLiteral("kept: \"-50\" scores -50 and \"9999\" scores 9999")}};
    return r;
}

// The three candidates are cleared first, so a QSO moved to a band outside the contest loses its
// old prefix and drops out of the count in score(). If no prefix can be formed, pm1 stays empty
// and qso.prefix keeps its earlier value.
void Contest_DARC_Feb_QP::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!onContestBand(qso.band))
        return;
    const QString prefix = wpxPrefix(qso.callsign, 2);
    if (!prefix.isEmpty()) {
        qso.prefix = prefix;
        qso.pm1 = prefix;
    }
}

// Call and whole received exchange go in unsplit; the second figure of the result stays 0.
Points Contest_DARC_Feb_QP::rate(const C_QsoClass &qso) const { return {pointsOf(qso.callsign, qso.numAllRx), 0}; }

// The prefix count comes from the store and replaces whatever credits the caller passed in; points
// and the rest of the input go through unchanged. DISTINCT makes a prefix count once however many
// bands it was worked on, and rows with no value in pm1 are filtered out.
ScoreFigures Contest_DARC_Feb_QP::score(const ScoreInputs &in) const
{
    // The distinct prefixes of the whole log, dupes included; a store error
    // counts none rather than a made-up figure.
    ScoreInputs withPrefixes = in;
    const QString sql = QStringLiteral("SELECT count(DISTINCT pm1) FROM logbook WHERE ") + C_LogModel::hasValue(QStringLiteral("pm1"));
    withPrefixes.credited = {context().store->countFromQuery(sql, {}).value_or(0), 0, 0};
    return RuleDrivenModule::score(withPrefixes);
}

// Proposes a number from an earlier QSO with the same call in this log. It is a suggestion to be
// checked by ear, because the number received decides the points.
std::optional<QString> Contest_DARC_Feb_QP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    return national::firstReceivedInLog(*context().store, qso.callsign, true);
}

} // namespace tvk::contest
