/*
 * Runs a two-band sprint with one point a QSO, where entities and South American prefixes
 * multiply. Scoring is left to the rule table; the one thing computed here is the summary sheet.
 * That sheet mixes two sources: its counts come from the QSOs passed in, its points and
 * multipliers from the module's current score. They agree only when the list is the whole log.
 */
#include "contest/modules/dx9/Contest_SA_Sprint.h"

#include <array>

#include "contest/modules/core/PresetFrame9.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The order matters: getSummary() uses the position in this list as its row number, 0 for 40 m and
// 1 for 20 m. A third band would land in row 2, which holds the sum, so the array and the printed
// lines must grow with the list.
const QStringList kSprintBands{"40m", "20m"};

} // namespace

ContestRules Contest_SA_Sprint::rules(const Settings &)
{
    ContestRules r = presets::frame9();
    // The log-table key is shared with another module on purpose.
    r.id = {.contestName = QStringLiteral("South America Sprint Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_UADX_Autosave"), .adifName = QStringLiteral("SA-SPRINT"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::Summary}};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kSprintBands;
    r.dupeKey = Key::callBandMode();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.points = PointRule::constant(1);
    r.mult[0] = MultRule{.cand = Cand::entity(), .scope = Scope::perBand()};
    Cand prefix = Cand::wpxPrefix(2);
    prefix.setsPrefix = true;
    prefix.continents = {"SA"};
    // Slot 1 is filled by South American stations only, while slot 0 takes an entity from
    // anywhere, so one QSO can bring two multipliers.
    r.mult[1] = MultRule{.cand = prefix, .scope = Scope::perBand()};
    r.banners.refusals.enabled = true;
    // The texts stand in slot order: entity, prefix, and an empty one for the third slot, which
    // has no rule here.
    r.banners.newMulti = {QStringLiteral("*** New country %1 ***"), QStringLiteral("*** New Prefix ***"), QString()};

    r.stats = StatsSources{};
    using C = StatCell;
    C entities = C::credited(0), prefixes = C::credited(1);
    entities.dupes = prefixes.dupes = DupeFilter::Any;
    C cw = C::count(), ssb = C::count();
    cw.modes = {"CW"};
    ssb.modes = {"SSB"};
    presets::frame9BandRows(r, kSprintBands);
    presets::frame9Statistics(r, {"DXCC", "Pfx", "CW", "SSB", "Total"},
                              {entities, prefixes, cw, ssb, C::count(DupeFilter::Any)}, QStringLiteral("Total:"),
                              {C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, kSprintBands, 3.0);
    r.tables[1] = TableSpec::perBand(QStringLiteral("Pfx"), QsoColumn::M2, kSprintBands, 3.0);

    // The line ends with the received exchange: no filling, no transmitter.
    CabrilloSpec cab = presets::frame9Cabrillo();
    // Dropping the transmitter first makes the received exchange the last field, which the next
    // line then changes. Both steps go by position and rely on the preset ending with these two
    // fields.
    cab.fields.pop_back();
    cab.fields.back().padTo = 0;
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    const QStringList na{"Not applicable"};
    r.cabLists[size_t(CabHeader::Contest)] = {"SA-SPRINT"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "40M", "20M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "Novice", "YL", "Radio-Club"};
    for (CabHeader h : {CabHeader::Category, CabHeader::Certificate, CabHeader::Time, CabHeader::Station})
        r.cabLists[size_t(h)] = na;
    r.cabLocationHint = QStringLiteral("Not applicable");
    r.divergences = presets::frame9SkeletonDivergences();
    r.divergences.push_back({QStringLiteral("summary-from-given-list"),
                             QStringLiteral("the summary's counts come from the last finished statistics job"),
                             QStringLiteral("the summary counts the QSOs it is given")});
    return r;
}

// Makes one pass over the list, adding each QSO to its band's row and to the sum row, then prints
// the claims followed by the band table.
QString Contest_SA_Sprint::getSummary(const C_QsoList &qsos) const
{
    // An empty list gives an empty text, not a sheet of zeros.
    if (qsos.isEmpty())
        return {};
    // Per band: entities, prefixes, CW and SSB QSOs that are no dupes, all QSOs.
    std::array<std::array<qint64, 5>, 3> rows{};  // 40 m, 20 m, the sum
    for (const C_QsoClass &q : qsos) {
        // A QSO on another band has no row and is left out of the sum too.
        const qsizetype b = kSprintBands.indexOf(q.band);
        if (b < 0)
            continue;
        // A first CW QSO with a new entity but no prefix adds 1, 0, 1, 0, 1; a dupe without
        // multipliers adds 0, 0, 0, 0, 1. The total can therefore exceed CW plus SSB.
        const std::array<qint64, 5> add{!q.m1.isEmpty(), !q.m2.isEmpty(), !q.dupe && q.mode == QLatin1String("CW"),
                                        !q.dupe && q.mode == QLatin1String("SSB"), 1};
        for (size_t c = 0; c < add.size(); ++c) {
            rows[size_t(b)][c] += add[c];
            // The sum adds up bands: an entity credited on both 40 m and 20 m counts 2 here.
            rows[2][c] += add[c];
        }
    }
    const ScoreFigures score = scoreFigures();
    const std::array<qint64, 5> &sum = rows[2];
    QString out = QStringLiteral("***   Contest Summary Sheet   ***\n\n");
    out += QStringLiteral("Callsign: %1\n").arg(settings().value(QStringLiteral("MyCallsign")));
    out += QStringLiteral("Contest: SA Sprint Contest\n");
    out += QStringLiteral("Claimed CW QSOs: %1\n").arg(sum[2]);
    out += QStringLiteral("Claimed SSB QSOs: %1\n").arg(sum[3]);
    out += QStringLiteral("Claimed QSO points: %1\n").arg(score.points);
    out += QStringLiteral("Claimed DXCCs: %1\n").arg(sum[0]);
    out += QStringLiteral("Claimed Prefixes: %1\n").arg(sum[1]);
    // For example, 120 points and 35 multipliers give 4200.
    out += QStringLiteral("Claimed final score: %1\n").arg(score.points * score.multipliers);
    out += u'\n';
    out += QStringLiteral(" Band       DXCC      Pfx   CW QSOs SSB QSOs    Total\n");
    out += QStringLiteral(" ====================================================\n\n");
    auto line = [](const QString &label, const std::array<qint64, 5> &cells) {
        // Six characters for the label and nine for each of five cells make 51. A longer number is
        // not cut but pushes the rest of its line to the right.
        QString l = label.rightJustified(6, u' ');
        for (qint64 v : cells)
            l += QString::number(v).rightJustified(9, u' ');
        return l + u'\n';
    };
    out += line(QStringLiteral("40m:"), rows[0]);
    out += line(QStringLiteral("20m:"), rows[1]);
    out += QString(36, u' ') + u'\n';  // the blank row: six empty cells
    out += line(QStringLiteral("Sum:"), rows[2]);
    return out;
}

} // namespace tvk::contest
