/*
 * Scores a DARC district contest in which stations sending the operator's own DOK share a single
 * point per band and mode. rules() and dokSpec() configure the base module, and rate() prices one
 * QSO by counting earlier own-DOK rows in the log. Since a change or deletion can make another row
 * the first, the overrides call the base class and then walkOwnDok(), which rewrites p1 in the
 * logbook table. rate() and the walk have to agree on what "first" means: counted rows only,
 * ordered by time and then by id.
 */
#include "contest/modules/national26/Contest_Koeln_Aachen.h"

#include <limits>

#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"
#include "reference/RefHelpers.h"

namespace tvk::contest {

using namespace engine;

namespace {

// One list feeds the DOK traits, the band gate, the statistics rows and the DOK table. The
// Cabrillo band names in rules() are written out separately, so a new band has to be added there
// too.
const QStringList &koelnBands()
{
    static const QStringList bands{"80m", "10m", "2m", "70cm"};
    return bands;
}

} // namespace

Contest_Koeln_Aachen::Contest_Koeln_Aachen(const ModuleContext &ctx) : DokContestModule(ctx, &rules, dokSpec()) {}

dok::DokTable Contest_Koeln_Aachen::koelnClasses()
{
    return {
        {.codes = {"DVG", "KA", "YLG", "Z12", "Z32", "Z37"}, .mult = 0},
        {.pattern = QStringLiteral("G##"), .mult = 0},
    };
}

dok::DokTraits Contest_Koeln_Aachen::dokSpec()
{
    dok::DokTraits s;
    s.bands = koelnBands();
    s.classes = koelnClasses();
    s.field = dok::DokField::Num2Rx;
    // Every mode alike.
    s.flagged = {{"", 3500, 3520}, {"", 3560, 3700}, {"", 3770, 3800}};
    s.suggest = {.nonGerman = QString(""), .fromLog = true, .logDokPart = true};
    return s;
}

ContestRules Contest_Koeln_Aachen::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("Köln-Aachen-Herbstcontest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_Koeln_Autosave");
    r.id.adifName = QStringLiteral("KOELN-AACHEN_HERBST");
    r.caps.allowSpacesRx = r.caps.allowSpacesTx = true;
    dok::serialAndDokExchange(r);
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = koelnBands();
    // The mode is part of the key, so the same station may be worked in CW and again in SSB on one
    // band.
    r.dupeKey = Key::callBandMode();
    r.points = PointRule::constant(1);
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.suggest.cheat = CheatTable::Dl;
    r.stats = StatsSources{};
    using C = StatCell;
    // The last cell adds columns 2 and 3, with Band as column 0: a row showing 12 QSOs and 3 dupes
    // has a Total of 15. Moving a column means changing these indexes.
    presets::nationalStatistics(r, {{"Band", 70}, {"DOKs", 60}, {"QSOs", 60}, {"Dupes", 60}, {"Total", 57}},
                                presets::bandRows(koelnBands()),
                                {presets::creditedAny(0), C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 3}})},
                                std::nullopt, true);
    r.tables[0] = TableSpec::perBand(QStringLiteral("DOK"), QsoColumn::M1, koelnBands(), 5);
    CabrilloSpec cab = dok::dokCabrillo();
    // A received DOK of fewer than two characters is written as "--", so the column is not left
    // empty in the log line.
    CabField rxDok = cabField(CabSource::Num2Rx, 0);
    rxDok.filler = QStringLiteral("--");
    rxDok.fillWhen = CabFillWhen::ShorterThan2;
    cab.fields = {cabField(CabSource::OwnCall, 44),  cabField(CabSource::RstTx, 48, 3, 4), cabField(CabSource::Num1Tx, 53),
                  cabField(CabSource::Num2Tx, 60),   cabField(CabSource::Callsign, 74),   cabField(CabSource::RstRx, 78, 3, 4),
                  cabField(CabSource::Num1Rx, 83),   rxDok};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists[size_t(CabHeader::Contest)] = {"KOELN-AACHEN-HERBST"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"80M", "10M", "2m", "70cm"};
    r.divergences = {
        {QStringLiteral("live-key-recount"), QStringLiteral("the recount leaves the own-DOK rule out"),
         QStringLiteral("every road, recounts included, scores only the first own-DOK station per band and mode")},
        {QStringLiteral("consistent-rerating"), QStringLiteral("the edit step rates every own-DOK row again, dupes included"),
         QStringLiteral("only counted rows are rated; a dupe keeps 0 points")}};
    return r;
}

// The setting is read on each call, so nothing has to be refreshed here when it changes. An empty
// result switches the own-DOK rule off in both rate() and walkOwnDok().
QString Contest_Koeln_Aachen::ownDok() const
{
    const QString sent = settings().value(QStringLiteral("ExchangeToSend"));
    return sent.size() >= 2 ? sent : QString();
}

// With no own DOK, or with another DOK received, the QSO gets its plain point without a query.
// Otherwise it scores only if no counted row with the same DOK, band and mode is older: after a
// QSO at 10:00, one at 10:05 finds a count of 1 and gets 0.
Points Contest_Koeln_Aachen::rate(const C_QsoClass &qso) const
{
    const QString own = ownDok();
    if (own.isEmpty() || qso.num2Rx != own)
        return {1, 0};
    // Ties of time fall to the older row, as in the walk.
    const QString when = reference::sqlDateTimeUtc(qso.dateTime);
    // A QSO without a row id yet takes the largest possible id. Stored rows with the same time
    // therefore count as older, and the new QSO loses the tie.
    const qint64 id = qso.rowid >= 0 ? qso.rowid : std::numeric_limits<qint64>::max();
    const std::optional<qint64> earlier = context().store->countFromQuery(
        QStringLiteral("SELECT count(*) FROM logbook WHERE num2rx = ? AND band = ? AND mode = ? AND dupe = 0 "
                       "AND id <> ? AND (datetime < ? OR (datetime = ? AND id < ?))"),
        {own, qso.band, qso.mode, id, when, when, id});
    // A store error grants nothing.
    if (!earlier)
        return {0, 0};
    return {*earlier > 0 ? 0 : 1, 0};
}

// Recomputes p1 from the log instead of adjusting it, so repeating a walk without other changes
// writes nothing. A failed query or update makes the callback return false and ends the walk at
// once.
void Contest_Koeln_Aachen::walkOwnDok(const QList<std::pair<QString, QString>> &bandModes)
{
    const QString own = ownDok();
    if (own.isEmpty())
        return;
    C_LogModel &store = *context().store;
    // Walks on this module run one at a time. The mutex is not recursive, so nothing called from
    // inside the walk may start another one on the same thread.
    std::lock_guard lock(m_walkLock);
    store.inTransaction([&] {
        QList<std::pair<QString, QString>> pairs = bandModes;
        // An empty argument means every band and mode in which the own DOK was received, not
        // "nothing to do".
        if (pairs.isEmpty()) {
            const auto all = store.query(
                QStringLiteral("SELECT DISTINCT band, mode FROM logbook WHERE num2rx = ?"), {own});
            if (!all)
                return false;
            for (const QVariantList &row : *all)
                pairs.append({row.value(0).toString(), row.value(1).toString()});
        }
        for (const auto &[band, mode] : pairs) {
            // Rows on bands outside the contest keep the points they have.
            if (!onContestBand(band))
                continue;
            // Time, then id, is the same order that rate() uses in its comparison. With a
            // different order here the two would give the point to different rows.
            const auto rows = store.query(QStringLiteral("SELECT id, dupe, p1 FROM logbook WHERE num2rx = ? AND band = ? "
                                                         "AND mode = ? ORDER BY datetime, id"),
                                          {own, band, mode});
            if (!rows)
                return false;
            // Three rows with dupe 0, 1, 0 and p1 0, 0, 1 end as 1, 0, 0: the first is raised, the
            // dupe is skipped without using up the point, and the third drops to 0.
            bool first = true;
            for (const QVariantList &row : *rows) {
                if (row.value(1).toInt() != 0)
                    continue;  // a dupe keeps its 0
                const qint64 want = first ? 1 : 0;
                first = false;
                // The update runs only when the stored value differs, which spares a write for
                // each row that is already right.
                if (row.value(2).toLongLong() != want &&
                    !store.exec(QStringLiteral("UPDATE logbook SET p1 = ? WHERE id = ?"), {want, row.value(0)}))
                    return false;
            }
        }
        return true;
    });
}

void Contest_Koeln_Aachen::walkAllOwnDok() { walkOwnDok({}); }

void Contest_Koeln_Aachen::qsoHasChanged(const C_QsoClass &qso)
{
    DokContestModule::qsoHasChanged(qso);
    walkOwnDok({{qso.band, qso.mode}});
}

// Deleting the row that held the point leaves its band and mode without one until the walk passes
// it to the next counted row. Each pair is collected once, however many of its QSOs were deleted.
void Contest_Koeln_Aachen::qsosWereDeleted(const C_QsoList &qsos)
{
    DokContestModule::qsosWereDeleted(qsos);
    QList<std::pair<QString, QString>> pairs;
    for (const C_QsoClass &q : qsos)
        if (!pairs.contains(std::pair{q.band, q.mode}))
            pairs.append({q.band, q.mode});
    // Without this test an empty deletion would hand walkOwnDok() an empty list and start a walk
    // over the whole log.
    if (!pairs.isEmpty())
        walkOwnDok(pairs);
}

// The walk comes last because it relies on the dupe flags, which have to be settled before the
// first counted row can be picked.
void Contest_Koeln_Aachen::recalcAllPointsAndDupes()
{
    DokContestModule::recalcAllPointsAndDupes();
    walkAllOwnDok();
}

} // namespace tvk::contest
