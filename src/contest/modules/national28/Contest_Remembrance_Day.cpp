/*
 * Defines a contest restricted by partner entity and band, in which a call may be worked again
 * after a time window. The two static tests decide what is refused, and inContest(), the check
 * while typing and the check of the finished call all go through them, so scoring and banners
 * agree. Repeats are left to the key and window set in rules(), while rate() computes points from
 * band, mode and local time. The local hour depends on the zone in the module context, so the same
 * log can score differently under another zone.
 */
#include "contest/modules/national28/Contest_Remembrance_Day.h"

#include <QTimeZone>

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetContestFrame.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Papua New Guinea, Australia and New Zealand with their islands.
const QList<qint64> kWiaEntities{163, 150, 111, 153, 38, 147, 171, 189, 303, 35, 170, 34, 133, 16};
// Looked up by exact band name. These bands also have no row in kWiaStatBands, so a band allowed
// here later needs a row there too.
const QStringList kWiaRefusedBands{"30m", "17m", "12m"};
const QStringList kWiaDoubleBands{"160m", "23cm", "13cm", "9cm", "6cm", "3cm"};
const QStringList kWiaStatBands{"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "1.25m",
                                "70cm", "33cm", "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm"};
// Both banner texts are shared by the typing check and the call check, which keeps their wording
// the same.
const QString kWiaPartnerRefused = QStringLiteral("*** QSOs to P2/VK/ZL only ***");
const QString kWiaBandRefused = QStringLiteral("*** Band is not allowed ***");

} // namespace

Contest_Remembrance_Day::Contest_Remembrance_Day(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

// An adif below 1 means no entity is known yet, and such a call is let through rather than
// refused.
bool Contest_Remembrance_Day::dxIsValid(const C_QsoClass &qso) { return qso.adif < 1 || kWiaEntities.contains(qso.adif); }

bool Contest_Remembrance_Day::bandIsRefused(const QString &band) { return kWiaRefusedBands.contains(band); }

ContestRules Contest_Remembrance_Day::rules(const Settings &)
{
    ContestRules r = presets::frame28();
    r.id.contestName = QStringLiteral("WIA Remembrance Day Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_WIA_Autosave");
    r.id.adifName = QStringLiteral("WIA-REMEMBRANCE");

    // A refused band or partner is out before the repeat test: never a dupe.
    r.gateOrder = GateOrder::GateFirst;
    // One key and one window for every road: a stored QSO of the group less
    // than three hours earlier, dupe or not, makes a repeat; a mode outside
    // both groups is never one.
    r.dupeKey = Key::callBandGroup(ModeGrouping::CwRttyVsPhoneElseNone);
    // 10800 s is three hours. After a contact at 01:00:00, one at 03:59:59 is a repeat and one at
    // 04:00:00 counts. Dupes restart the wait: with contacts at 01:00, 03:00 and 05:00, the last
    // is a dupe because the one at 03:00 is two hours old.
    r.window = TimeWindow{.kind = WindowKind::Repeat, .seconds = 10800, .dupesBlock = true};
    r.banners.afterRx = BannerTexts::AfterRx::EmptyText;
    // No serial counter runs here; the sent exchange is the single Ets piece.
    r.exchange.sent = SentSpec{.counter = SerialCounter::None, .pieces = {{SentPieceKind::Ets, {}}}};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst};

    r.score.lines = {ScoreLine{QStringLiteral("%lu QSO points"), {{ScoreValue::Points}}}, ScoreLine{}};
    r.stats = StatsSources{};
    using C = StatCell;
    // Takes a plain count cell and narrows it to the given modes, so RTTY falls in the CW column,
    // and FM and AM in the SSB column.
    auto inModes = [](QStringList modes) {
        C c = C::count();
        c.modes = std::move(modes);
        return c;
    };
    // Total adds columns 2, 3 and 4, that is CW, SSB and Dupe; Points in column 1 stays out of it.
    presets::nationalStatistics(r,
                                {{"Band", 64}, {"Points", 50}, {"CW", 50}, {"SSB", 50}, {"Dupe", 50}, {"Total", 50}},
                                presets::bandRows(kWiaStatBands),
                                {C::points1(), inModes({"CW", "RTTY"}), inModes({"SSB", "FM", "AM"}),
                                 C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})});

    CabrilloSpec line = referenceCabrillo();
    line.frequency.bandTexts = CabBandTexts::Full;
    // RTTY and PSK share one code, and a mode missing from this list, such as FM, is written with
    // otherMode. The blanks around each code are part of the text.
    line.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                  {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
                  {QStringLiteral("PSK"), QStringLiteral(" RY ")}};
    line.otherMode = QStringLiteral(" PH ");
    line.fields = {cabField(CabSource::OwnCall, 44),  cabField(CabSource::RstTx, 48, 3, 4),
                   cabField(CabSource::NumAllTx, 55, 6, 7), cabField(CabSource::Callsign, 69),
                   cabField(CabSource::RstRx, 73, 3, 4), cabField(CabSource::NumAllRx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Contest)] = {"Remembrance Day"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "UNLIMITED"};
    r.cabLocationHint = QString();

    r.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("re-scoring walks measure from the last counted QSO and group every other mode with CW"),
         QStringLiteral("every road replays the live repeat test: a QSO less than three hours after any QSO of "
                        "its group, dupe or not, is a dupe; a mode outside both groups is never one")},
        {QStringLiteral("qso-own-time"), QStringLiteral("the repeat window differs between logging and re-scoring"),
         QStringLiteral("one window on every road: strictly less than 10800 s after an earlier QSO")},
    };
    return r;
}

// Band and partner are judged here, not by a band list in rules(). With GateFirst this answer
// comes before the repeat test.
bool Contest_Remembrance_Day::inContest(const C_QsoClass &qso) const
{
    return !bandIsRefused(qso.band) && dxIsValid(qso);
}

Points Contest_Remembrance_Day::rate(const C_QsoClass &qso) const
{
    // The factors multiply: 160m in CW at 01:30 local time gives 2 x 2 x 3 = 12, while 40m in SSB
    // at noon gives 1.
    qint64 points = kWiaDoubleBands.contains(qso.band) ? 2 : 1;
    if (qso.mode == QLatin1String("CW") || qso.mode == QLatin1String("RTTY"))
        points *= 2;
    // The night hours are the operator's local ones (the machine's zone);
    // every other time of the log is UTC.
    const QTimeZone zone = context().localZone.isValid() ? context().localZone : QTimeZone::systemTimeZone();
    // Converts a copy, so the logged time stays as it was. An invalid time converts to an invalid
    // one and skips the night factor.
    const QDateTime local = qso.dateTime.toTimeZone(zone);
    if (local.isValid()) {
        // Hour and minute form one number, so 01:00 is 100 and 05:45 is 545. Both ends belong to
        // the night: 06:00 still triples, 00:59 and 06:01 do not.
        const int hhmm = local.time().hour() * 100 + local.time().minute();
        if (hhmm >= 100 && hhmm <= 600)
            points *= 3;
    }
    return {points, 0};
}

Banner Contest_Remembrance_Day::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // The band is tested before the partner, so a contact failing both shows the band text.
    // Multiplier candidates are cleared along with it.
    if (bandIsRefused(qso.band)) {
        qso.pm1.clear();
        qso.pm2.clear();
        return {kWiaBandRefused, Colour::Red};
    }
    if (!dxIsValid(qso))
        return {kWiaPartnerRefused, Colour::Red};
    return {};
}

BannerReply Contest_Remembrance_Day::checkForCallsign(C_QsoClass &qso)
{
    // An empty call gets no reply at all, which differs from the empty banner for an accepted one
    // while typing.
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (bandIsRefused(qso.band))
        return Banner{kWiaBandRefused, Colour::Red};
    if (!dxIsValid(qso))
        return Banner{kWiaPartnerRefused, Colour::Red};
    // The repeat test is reached only when band and partner have both passed.
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

} // namespace tvk::contest
