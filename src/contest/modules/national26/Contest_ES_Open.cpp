/*
 * Turns the contest into rules for the shared engine, with its own filter for multiplier
 * candidates and its own frequency check. CW and SSB run in parallel: slot 0 holds the CW prefixes
 * and slot 1 the SSB ones, through rules, statistics and tables alike. For a QSO the base class
 * proposes the prefixes, then candidates removes those that may not count, reading the entrant's
 * country and call from the settings each time. The rules themselves ignore the settings and are
 * the same for every entrant.
 */
#include "contest/modules/national26/Contest_ES_Open.h"

#include "contest/engine/CreditEngine.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kEstonia = 52;

// The WPX prefix of an Estonian station in the given mode.
Cand esOpenPrefixIn(const QString &mode)
{
    // EntityFilter::Only admits just the listed country, and the mode list keeps a QSO out of the
    // other mode's slot.
    Cand c = Cand::wpxPrefix();
    c.modes = {mode};
    c.entities = {kEstonia};
    c.entityFilter = EntityFilter::Only;
    return c;
}

// The own prefix an Estonian entrant does not count: the first three
// characters of its call ("" abroad).
QString esOpenOwnPrefix(const Settings &s)
{
    if (s.integer(QStringLiteral("MyDxccAdif")) != kEstonia)
        return {};
    const QString call = s.value(QStringLiteral("MyCallsign"));
    // A call starting with ES5 gives ES5. A call under three characters gives an empty string,
    // which candidates reads as nothing to leave out.
    return call.size() >= 3 ? call.left(3) : QString();
}

} // namespace

Contest_ES_Open::Contest_ES_Open(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_ES_Open::rules(const Settings &)
{
    ContestRules r = presets::national();
    const QStringList bands{"80m", "40m"};
    r.id.contestName = QStringLiteral("ES-OPEN HF Championship");
    // Shares the saved log-table layout with the PACC PA side.
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_PACC_PA_Autosave");
    r.id.adifName = QStringLiteral("ES-OPEN-HF");
    r.id.ops.insert(Op::Multi1Columns).insert(Op::Multi2Columns).insert(Op::SbName).insert(Op::SbName2).insert(
        Op::SbMultiNames).insert(Op::SbMultiCounts);
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands;
    // Together with the clock hour below, a station worked on 80 m CW at 14:58 counts again at
    // 15:01, while another contact at 15:40 is a dupe.
    r.dupeKey = Key::callBandMode();
    // Every road measures the hour from the QSO's own time.
    r.window = TimeWindow::clockHour();
    r.points = PointRule{.rows = {{.match = {.modes = {"CW"}}, .p1 = 2}, {.match = {.modes = {"SSB"}}, .p1 = 1}}};
    // Two rules instead of one let the same prefix count in CW and again in SSB on a band. The
    // score board adds both slots: 4 CW and 3 SSB credits show 7.
    r.mult[0] = MultRule{.cand = esOpenPrefixIn(QStringLiteral("CW")), .scope = Scope::perBand()};
    r.mult[1] = MultRule{.cand = esOpenPrefixIn(QStringLiteral("SSB")), .scope = Scope::perBand()};
    r.banners.refusals.enabled = true;
    r.banners.newMulti = {QStringLiteral("*** New multiplier %1 ***"), QStringLiteral("*** New multiplier %1 ***"), {}};
    r.banners.afterRx = BannerTexts::AfterRx::EmptyText;
    // The score board counts the credits of the QSOs it is given.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("ES-OPEN-HF"),
                                  .multiNames = {QStringLiteral("state"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0, 1}, std::vector<int>{}, std::nullopt}};
    r.stats = StatsSources{};
    using C = StatCell;
    // Each copy of the plain count is narrowed to one mode. Total uses DupeFilter::Any instead, so
    // it also takes in dupes and can exceed the sum of the two.
    C qCw = C::count();
    qCw.modes = {"CW"};
    C qSsb = C::count();
    qSsb.modes = {"SSB"};
    presets::nationalStatistics(r, {{"Band", 60}, {"M CW", 50}, {"M SSB", 50}, {"Q CW", 50}, {"Q SSB", 50}, {"Total", 48}},
                                presets::bandRows(bands),
                                {presets::creditedAny(0), presets::creditedAny(1), qCw, qSsb, C::count(DupeFilter::Any)},
                                std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("CW"), QsoColumn::M1, bands, 3);
    r.tables[1] = TableSpec::perBand(QStringLiteral("SSB"), QsoColumn::M2, bands, 3);
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo());
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists[size_t(CabHeader::Contest)] = {"ES-OPEN-HF"};
    r.cabLists[size_t(CabHeader::Category)] = {"A - SINGLE-OP, MIXED", "B - SINGLE-OP, SSB", "C - SINGLE-OP, CW",
                                               "D - SINGLE-OP, MIXED, LOW POWER", "E - SINGLE-OP, MIXED, QRP",
                                               "F - MULTI-OP, MIXED", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.divergences = {
        {QStringLiteral("qso-own-time"), QStringLiteral("the hour of a QSO without its own time comes from the clock on every road"),
         QStringLiteral("the hour is the QSO's own; the clock serves only a record without a time")},
        {QStringLiteral("live-key-recount"), QStringLiteral("the full recount does nothing and re-rating walks the store's order"),
         QStringLiteral("every road, the recount included, walks (datetime, id) inside the clock hour")},
        {QStringLiteral("score-board-names"), QStringLiteral("the score board's multiplier count is the whole log's"),
         QStringLiteral("it counts the credits of the QSOs it is given")},
    };
    return r;
}

void Contest_ES_Open::candidates(C_QsoClass &qso, Site site) const
{
    // The base fills pm1 and pm2 first; run later, it would bring back what the loop takes out.
    RuleDrivenModule::candidates(qso, site);
    const QString own = esOpenOwnPrefix(settings());
    for (QString *pm : {&qso.pm1, &qso.pm2}) {
        // A worked call under three characters gives no multiplier in either mode. For an ES5
        // entrant the prefix ES5 is dropped, but ES50 stays because it has four characters; an
        // entrant abroad has an empty own prefix and loses nothing by this test.
        if (qso.callsign.size() < 3 || (!own.isEmpty() && pm->size() == 3 && *pm == own))
            *pm = noValue();
    }
}

bool Contest_ES_Open::frequencyOutOfContest(double kHz, const QString &mode) const
{
    struct Segment {
        double from, to;
    };
    static const Segment cw[] = {{3510, 3560}, {7010, 7040}};
    static const Segment ssb[] = {{3600, 3650}, {3700, 3750}, {7050, 7150}};
    // The parameter is generic so that the arrays keep their lengths, two segments for CW and
    // three for SSB. Both edges of a segment are inside: 7040 kHz is allowed in CW, while 7045 is
    // outside in both modes.
    const auto inside = [kHz](const auto &segments) {
        for (const Segment &s : segments)
            if (kHz >= s.from && kHz <= s.to)
                return true;
        return false;
    };
    if (mode == QLatin1String("CW"))
        return !inside(cw);
    if (mode == QLatin1String("SSB"))
        return !inside(ssb);
    return true;
}

} // namespace tvk::contest
