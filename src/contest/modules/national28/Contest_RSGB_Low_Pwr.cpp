/*
 * Sets up a three-band CW contest and scores each contact by the power text received from the
 * other station. The constructor hands rules() to the base class, which holds the duplicate key,
 * exchange layout, statistics and Cabrillo line as data. Points cannot be put in that table, so
 * rate() works them out from num2Rx by way of reportedPower(). The suggested number comes from the
 * same field of an earlier contact, so a power logged once can be offered again. No state is kept
 * in the class itself.
 */
#include "contest/modules/national28/Contest_RSGB_Low_Pwr.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetContestFrame.h"

namespace tvk::contest {

using namespace engine;

Contest_RSGB_Low_Pwr::Contest_RSGB_Low_Pwr(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_RSGB_Low_Pwr::rules(const Settings &)
{
    // The preset comes first because it assigns the whole structure; everything below overrides
    // single parts of it.
    ContestRules r = presets::frame28();
    r.id.contestName = QStringLiteral("RSGB-LOW-PWR");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_RSGB_LP_Autosave");
    r.id.adifName = QStringLiteral("RSGB-LOW-POWER");
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;

    const QStringList bands{"80m", "40m", "20m"};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands;
    r.dupeKey = Key::callBand();
    r.banners.afterRx = BannerTexts::AfterRx::EmptyText;
    // "#000 " then the fixed exchange: an empty setting still leaves the blank.
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .serialWidth = 3,
                               .pieces = {{SentPieceKind::Serial, {}},
                                          {SentPieceKind::Literal, QStringLiteral(" ")},
                                          {SentPieceKind::Ets, {}}}};
    // Both exchanges are split in two because the Cabrillo line below writes Num1 and Num2 as
    // separate fields.
    r.exchange.splitRx = presets::frame28TwoFieldRx();
    r.exchange.splitTx = presets::frame28TwoFieldTx();

    r.score.lines = {ScoreLine{QStringLiteral("%@ total points"), {{ScoreValue::Points, NumberStyle::Grouped}}},
                     ScoreLine{}};
    r.stats = presets::frame28Sources();
    using C = StatCell;
    // The pairs in sumOf name columns, with Band as 0, so Total adds QSOs and Dupes: 40 and 2 give
    // 42.
    presets::frame28Statistics(r, {"Band", "QSOs", "Dupes", "Total"}, presets::bandRows(bands),
                               {C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 1}, {-1, 2}})});

    CabrilloSpec line = presets::frame28Cabrillo();
    line.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4),
                   cabField(CabSource::Num1Tx, 53),  cabField(CabSource::Num2Tx, 60),
                   cabField(CabSource::Callsign, 74), cabField(CabSource::RstRx, 78, 3, 4),
                   cabField(CabSource::Num1Rx, 83),  cabField(CabSource::Num2Rx, 90),
                   cabField(CabSource::Transmitter, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Contest)] = {"RSGB-LOW-POWER"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"10W FIXED", "10W PORTABLE", "3W FIXED", "3W PORTABLE"};
    r.cabLists[size_t(CabHeader::Station)] = {"FIXED", "MOBILE", "PORTABLE"};
    r.divergences = {{QStringLiteral("clear-unproduced-parts"),
                      QStringLiteral("a sent exchange that is not two fields leaves the earlier second field"),
                      QStringLiteral("the second field is cleared, so a stale fixed exchange is never exported")},
                     {QStringLiteral("look-only-slips"),
                      QStringLiteral("a lower-case \"w\" is not a decimal point; a negative power counts as low power"),
                      QStringLiteral("kept as written")}};
    return r;
}

// Turns W into a point, measures the leading number and converts only that part. "2W5" becomes
// "2.5" and gives 2.5, "10W" becomes "10." and gives 10, and "LP" has no leading number and gives
// 0.
double Contest_RSGB_Low_Pwr::reportedPower(const QString &text)
{
    QString t = text;
    t.replace(u'W', u'.');
    // The longest leading decimal number ("-3", "0.5", "10.", ".5").
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    bool digits = false;
    bool point = false;
    for (; end < t.size(); ++end) {
        const QChar c = t[end];
        if (c.isDigit() && c.unicode() < 128) {
            digits = true;
        } else if (c == u'.' && !point) {
            // A point alone does not count as a digit, so "W" by itself still ends as 0. A second
            // point stops the scan: "1W5W" gives 1.5.
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    bool ok = false;
    const double p = t.left(end).toDouble(&ok);
    return ok ? p : 0;
}

Points Contest_RSGB_Low_Pwr::rate(const C_QsoClass &qso) const
{
    // Zero means no readable power and is rated like high power, 5 points. The limit of 10 is
    // inclusive: "10W" earns 10 points, "10W1" reads as 10.1 and earns 5.
    const double p = reportedPower(qso.num2Rx);
    if (p == 0 || p > 10)
        return {5, 0};
    // "/MM" needs its own test, since a call ending in it does not end in "/M". With "3W"
    // received, a "/P" call earns 15 and a plain call 10.
    const bool moving = qso.callsign.endsWith(QLatin1String("/M")) || qso.callsign.endsWith(QLatin1String("/MM"))
                        || qso.callsign.endsWith(QLatin1String("/P"));
    return {moving ? 15 : 10, 0};
}

std::optional<QString> Contest_RSGB_Low_Pwr::getSuggestedRxNumber(const C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    const std::optional<C_QsoList> first = firstQsoOfCall(qso.callsign);
    if (!first || first->isEmpty())
        return std::nullopt;
    // Just the second received field is offered, not the serial before it.
    return first->first().num2Rx;
}

bool Contest_RSGB_Low_Pwr::frequencyOutOfContest(double kHz, const QString &) const
{
    // True means outside: 7020 kHz gives false, 7050 kHz gives true. The mode plays no part.
    return !presets::insideAnyRange(kHz, {{3510, 3580}, {7000, 7040}, {14000, 14060}});
}

} // namespace tvk::contest
