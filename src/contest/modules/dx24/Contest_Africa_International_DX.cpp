/*
 * Scores the contest band by band: the points of a band are multiplied by its credited African
 * entities, and the products are added up. candidates() and rate() supply the entity and the
 * points of one QSO, while score() reads the results back from the logbook columns p1 and m1 with
 * two queries per band. The final figure therefore depends on what the store holds, not only on
 * the inputs passed in. The two banner methods query the same store while a call is being entered.
 */
#include "contest/modules/dx24/Contest_Africa_International_DX.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/RatingEngine.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kAfricaBands = presets::sixContestBands();

// Needs a resolved entity as well as the continent, so a QSO with adif 0 gives no multiplier even
// when cnt says Af.
bool africaIsAfrican(const C_QsoClass &qso) { return qso.adif >= 1 && qso.cnt == QLatin1String("Af"); }

} // namespace

ContestRules Contest_Africa_International_DX::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("AFRICA_DX");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_AFRICA_DX_Autosave");
    r.id.adifName = QStringLiteral("AFRICA-ALL-MODE-DX");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kAfricaBands;
    // Call, band and mode together: the same station may be worked on 20 m in CW and again in SSB
    // without being a dupe. checkForCallsign() passes the matching columns, so change both
    // together.
    r.dupeKey = Key::callBandMode();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    // The candidate is left empty because candidates() fills pm1 itself. The scope credits an
    // entity once for each band and mode, so one entity can count several times on a band.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::bandMode()};
    r.stats = StatsSources{};
    // Each band's points times its multipliers, summed; the plain totals
    // answer -1 (the claimed score is the figure that counts).
    r.score.points = PointsForm::MinusOne;
    r.score.multipliers = MultForm::MinusOne;
    r.score.claimOperation = true;
    r.score.lines = {ScoreLine{QStringLiteral("%@ total points"), {{ScoreValue::Total, NumberStyle::Grouped}}},
                     ScoreLine{QString(QLatin1String("")), {}}};
    using C = StatCell;
    C multi = presets::creditedAny(0);
    // Each call builds a fresh count cell limited to one mode, which gives the CW, RTTY and SSB
    // columns their own figures.
    auto byMode = [](const char *mode) {
        C c = C::count();
        c.modes = {QString::fromLatin1(mode)};
        return c;
    };
    presets::nationalStatistics(
        r, {{"Band", 52}, {"DXCC", 43}, {"CW", 43}, {"RTTY", 43}, {"SSB", 43}, {"Dupes", 43}, {"Total", 46}},
        presets::bandRows(kAfricaBands),
        {multi, byMode("CW"), byMode("RTTY"), byMode("SSB"), C::count(DupeFilter::Dupe),
         C::sumOf({{-1, 2}, {-1, 3}, {-1, 4}, {-1, 5}})},
        std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}, C{}, C{}});
    // Each band cell shows the modes an entity was worked in: "C", "R", "S".
    TableSpec table;
    table.title = QStringLiteral("DXCC");
    table.column = QsoColumn::M1;
    table.divisor = 7;
    // The bits must stay distinct powers of two, since their sum picks the text in markTexts. An
    // entity worked in CW and SSB gives 1 + 4 = 5, shown as CS; a fourth mode would need bit 8 and
    // texts for the new sums.
    const std::pair<const char *, qint64> modes[] = {{"CW", 1}, {"RTTY", 2}, {"SSB", 4}};
    for (const QString &band : kAfricaBands)
        for (const auto &[mode, bit] : modes)
            table.columns.push_back({.key = reference::BandData::keyForBand(band), .title = band, .bands = {band},
                                     .modes = {QString::fromLatin1(mode)}, .markBit = bit});
    table.markTexts = {{1, "C"}, {2, "R"}, {3, "CR"}, {4, "S"}, {5, "CS"}, {6, "RS"}, {7, "CRS"}};
    r.tables[0] = table;
    // The sent serial is written whole with one blank after it.
    CabrilloSpec cab = presets::nationalCabrillo(0);
    for (CabField &f : cab.fields)
        if (f.source == CabSource::NumAllTx)
            f.trailingBlank = true;
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists[size_t(CabHeader::Contest)] = {"AFRICA-ALL-MODE-DX"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "RTTY", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "ROOKIE"};
    r.divergences = {{QStringLiteral("live-key-recount"), QStringLiteral("the full recount credits only CW, RTTY and SSB"),
                      QStringLiteral("every road credits per band and exact mode, so PSK and FM credits survive a recount")}};
    return r;
}

void Contest_Africa_International_DX::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    // The mode is not tested here; the band and mode scope of the multiplier rule keeps the modes
    // apart.
    if (kAfricaBands.contains(qso.band) && africaIsAfrican(qso) && !qso.dxcc.isEmpty())
        qso.pm1 = qso.dxcc;
}

Points Contest_Africa_International_DX::rate(const C_QsoClass &qso) const
{
    // Looks at the continent alone: 10 points for Af, 1 for everything else, including an unknown
    // continent.
    return {qso.cnt == QLatin1String("Af") ? 10 : 1, 0};
}

qint64 Contest_Africa_International_DX::getQsoPointsForBand(const QString &band) const
{
    // SQL sum() over no rows is NULL, which IFNULL turns into 0; value_or covers a query that
    // returned no value.
    return context().store->countFromQuery(QStringLiteral("SELECT IFNULL(sum(p1), 0) FROM logbook WHERE band = ?"), {band})
        .value_or(0);
}

qint64 Contest_Africa_International_DX::getMultipliersForBand(const QString &band) const
{
    // Counts rows, not distinct entities, so an entity credited in CW and in SSB on one band
    // counts as 2. That is right only while m1 is filled just in credited rows. A NULL m1 drops
    // out too, as its length is NULL.
    return context()
        .store
        ->countFromQuery(QStringLiteral("SELECT count(*) FROM logbook WHERE band = ? AND length(m1) > 0 AND m1 <> '(null)'"),
                         {band})
        .value_or(0);
}

ScoreFigures Contest_Africa_International_DX::score(const ScoreInputs &in) const
{
    // The base class fills the remaining figures first; total and claimed are then replaced.
    ScoreFigures f = RuleDrivenModule::score(in);
    qint64 sum = 0;
    for (const QString &band : kAfricaBands)
        sum += getQsoPointsForBand(band) * getMultipliersForBand(band);
    f.total = double(sum);
    f.claimed = double(sum);
    return f;
}

Banner Contest_Africa_International_DX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (africaIsAfrican(qso))
        qso.pm1 = qso.dxcc;
    // Comes after the assignment above so that it can undo it: a maritime mobile call raises no
    // new country banner.
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    if (!kAfricaBands.contains(qso.band)) {
        qso.pm1 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (qso.pm1.isEmpty())
        return {};
    const std::optional<bool> held = national::logHolds(*context().store, {QStringLiteral("m1"), QStringLiteral("band"), QStringLiteral("mode")},
                                                        {qso.pm1, qso.band, qso.mode});
    // Announced only when the store clearly answered that the entity is absent for this band and
    // mode; an empty optional stays silent.
    if (held && !*held)
        return {QStringLiteral("*** New country %1 ***").arg(qso.pm1), Colour::Green};
    return {};
}

BannerReply Contest_Africa_International_DX::checkForCallsign(C_QsoClass &qso)
{
    return national::callBanner(*context().store, qso, kAfricaBands.contains(qso.band),
                                {QStringLiteral("band"), QStringLiteral("mode")});
}

std::optional<qint64> Contest_Africa_International_DX::sbMulti_1(const C_QsoList &qsos) const
{
    // Works on the QSOs handed in, not on the whole log.
    return national::creditedIn(qsos, 0);
}

} // namespace tvk::contest
