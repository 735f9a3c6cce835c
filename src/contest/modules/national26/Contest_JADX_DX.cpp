/*
 * Defines the contest as entered from outside Japan and, in namespace jidx, the bands, band
 * factors and common rule set that the entry from inside Japan uses too. rules() starts from
 * commonRules() and adds points, the prefecture multiplier and the Points column. The prefecture
 * is not a declared field: candidates() writes it into pm1, and checkAfterNumRx runs the same hook
 * on a copy, so banner and credit start from the same value.
 */
#include "contest/modules/national26/Contest_JADX_DX.h"

#include "contest/engine/ExchangeKit.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace jidx {

const QStringList &bands()
{
    static const QStringList list = presets::sixContestBands();
    return list;
}

// A band outside the contest gives 0 rather than 1, so it cannot earn points through the factor.
qint64 bandFactor(const QString &band)
{
    if (band == QLatin1String("160m"))
        return 4;
    if (band == QLatin1String("80m") || band == QLatin1String("10m"))
        return 2;
    return bands().contains(band) ? 1 : 0;
}

bool inJapan(const C_QsoClass &qso) { return kJapan.contains(qso.adif); }

ContestRules commonRules(const QString &autoSaveName, const QString &multTitle, const QString &secondTitle)
{
    ContestRules r = presets::national();
    // Both sides share the saved frames of their multiplier windows.
    r.id.contestName = QStringLiteral("Japan International DX Contest");
    r.id.logTableAutoSaveName = autoSaveName;
    r.id.adifName = QStringLiteral("JIDX");
    r.id.ops.insert(Op::Multi1Columns).insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands();
    r.dupeKey = Key::callBand();
    r.stats = StatsSources{};
    using C = StatCell;
    // Total adds columns 3 and 4, QSOs and Dupes, where Band is column 0. The cell lists leave
    // Band out, so the column of secondTitle is cells[1].
    presets::nationalStatistics(r, {{"Band", 60}, {multTitle, 50}, {secondTitle, 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}},
                                presets::bandRows(bands()),
                                {presets::creditedAny(0), presets::creditedAny(1), C::count(), C::count(DupeFilter::Dupe),
                                 C::sumOf({{-1, 3}, {-1, 4}})},
                                std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo());
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists[size_t(CabHeader::Contest)] = {"JIDX-CW", "JIDX-SSB"};
    r.cabLists[size_t(CabHeader::Category)] = {"AB", "28", "21", "14", "7", "3,5", "1.8", "ABL", "28L", "21L",
                                               "14L", "7L", "3,5L", "1.8L", "MOP", "MM", "Checklog"};
    return r;
}

} // namespace jidx

Contest_JADX_DX::Contest_JADX_DX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

// Fills with zeros to at least two digits: "7" gives "07", "123" stays "123" and "0" gives
// noValue(). The upper limit of 50 is applied by m1IsValidForQso, not here.
QString Contest_JADX_DX::prefectureOf(const QString &received)
{
    const qint64 n = integerOfText(received);
    return n >= 1 ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : noValue();
}

ContestRules Contest_JADX_DX::rules(const Settings &)
{
    ContestRules r = jidx::commonRules(QStringLiteral("LogTable_JADX_dx_Autosave"), QStringLiteral("Multi"),
                                       QStringLiteral("Points"));
    std::vector<PointRow> rows;
    // Each row is limited to Japan, so no row matches a station elsewhere.
    for (const QString &band : jidx::bands())
        rows.push_back({.match = {.bands = {band}, .entities = jidx::kJapan}, .p1 = jidx::bandFactor(band)});
    r.points = PointRule{.rows = rows};
    // The prefecture from the hook; every road credits the same canonical text.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("JIDX"),
                                  .multiNames = {QStringLiteral("country"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};
    // Points per band: the band's QSOs (any station) times its factor.
    StatLayout &layout = r.statistics.layout;
    // Relies on commonRules() having built one statistics row per band in the order of
    // jidx::bands(). It replaces the cell set there for a second multiplier, which this side does
    // not have; ten QSOs on 160m show 40.
    for (size_t i = 0; i < size_t(jidx::bands().size()); ++i) {
        StatCell points = StatCell::count();
        points.factor = jidx::bandFactor(jidx::bands().at(qsizetype(i)));
        layout.rows[i].cells[1] = points;
    }
    r.tables[0] = TableSpec::perBand(QStringLiteral("Prefecture"), QsoColumn::M1, jidx::bands(), 7);
    r.tables[0]->order = TableOrder::Numeric;
    r.divergences = {
        {QStringLiteral("candidate-normalisation"),
         QStringLiteral("edits and deletes credit the prefecture as typed, a text without a number is a candidate"),
         QStringLiteral("every road credits the whole number padded to two digits; a value not above 0 is none")}};
    return r;
}

// All three candidates are cleared first, so an earlier value does not survive once the station or
// band no longer qualifies. The site is ignored, which gives typing and saving the same result.
void Contest_JADX_DX::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (jidx::inJapan(qso) && onContestBand(qso.band))
        qso.pm1 = prefectureOf(qso.numAllRx);
}

// The answer is the entrant's own zone setting whatever the QSO; no serial counter is involved.
std::optional<QString> Contest_JADX_DX::nextNumberToSendFor(const C_QsoClass &)
{
    return settings().value(QStringLiteral("MyCqZone"));
}

// Judges the number alone, without asking for the station's entity.
bool Contest_JADX_DX::m1IsValidForQso(C_QsoClass &qso)
{
    const qint64 n = integerOfText(qso.numAllRx);
    return n >= 1 && n <= 50;
}

Banner Contest_JADX_DX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (qso.callsign.size() < 2)
        return {};
    // A call ending in /MM loses its prefecture candidate in the caller's QSO before any of the
    // checks below can return.
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    if (!onContestBand(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (!jidx::inJapan(qso))
        return {QStringLiteral("*** QSOs with JA/JD only! ***"), Colour::Red};
    return {};
}

BannerReply Contest_JADX_DX::checkAfterNumRx(C_QsoClass &qso)
{
    // The hook overwrites the candidates, so it works on a copy and the caller's QSO stays as it
    // was.
    C_QsoClass probe = qso.copy();
    candidates(probe, Site::Save);
    return newMultiplierBanner(0, probe, QStringLiteral("*** Needed Prefecture ***"));
}

BannerReply Contest_JADX_DX::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    // A wrong band is reported before a wrong entity; the dupe test comes last, for a QSO that
    // passed both.
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (!jidx::inJapan(qso))
        return Banner{QStringLiteral("*** QSOs with JA/JD only! ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

} // namespace tvk::contest
