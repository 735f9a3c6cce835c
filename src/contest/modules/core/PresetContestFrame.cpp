/*
 * Fills a base rule set with constant answers and offers helpers that a module applies to it
 * afterwards. frame28() hands back a fresh object, so it has to run first; a change made before it
 * would be lost with the old object. Helpers taking the rules by reference alter them in place,
 * while the others return a value that the caller must store.
 */
#include "contest/modules/core/PresetContestFrame.h"

#include "contest/engine/CabrilloWriter.h"

namespace tvk::contest::presets {

using namespace engine;

ContestRules frame28()
{
    ContestRules r = base();
    r.caps.canExportCabrillo = true;
    r.caps.numTxRequired = true;
    r.numRxRequired = true;
    r.id.ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo};
    r.cabrilloVersion = QStringLiteral("3.0");
    r.cabLocationHint = QStringLiteral("Not applicable");
    const QStringList unused{QStringLiteral("Not applicable")};
    for (QStringList &list : r.cabLists)
        list = unused;
    // The loop has just put "Not applicable" into this list too, so emptying it only works after
    // the loop.
    r.cabLists[size_t(CabHeader::Location)] = {};
    // The frame's call check: nothing for an empty call, the band refusal,
    // then dupe or needed; the typing check names nothing unless a module says.
    r.banners.refusals.enabled = true;
    r.banners.dupe = QStringLiteral("*** DUPE station ***");
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::Whole};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::Whole};
    r.score.multipliers = MultForm::One;
    return r;
}

void frame28Mult(ContestRules &rules, int k, MultRule mult)
{
    // The score form is set again on each call with the same value, so several multipliers can be
    // added in any order.
    rules.mult[size_t(k)] = std::move(mult);
    rules.score.multipliers = MultForm::Credited;
}

StatsSources frame28Sources()
{
    return StatsSources{.qsos = StatSource::List, .points = StatSource::Log, .multipliers = StatSource::List};
}

void frame28Statistics(ContestRules &rules, const QStringList &titles, const std::vector<NationalRow> &rows,
                       const std::vector<StatCell> &rowCells, const std::optional<std::vector<StatCell>> &totalCells)
{
    std::vector<double> widths;
    // The loop below reads one width per title, so each case must supply as many widths as it
    // matches titles. Seven titles give 60, five times 50, then 48; a single title ends at 48
    // because first and last are the same element.
    switch (titles.size()) {
    case 4: widths = {80, 75, 75, 78}; break;
    case 5: widths = {70, 60, 60, 60, 57}; break;
    default:
        widths.assign(size_t(titles.size()), 50);
        if (!widths.empty()) {
            widths.front() = 60;
            widths.back() = 48;
        }
        break;
    }
    std::vector<StatColumnSpec> columns;
    for (qsizetype i = 0; i < titles.size(); ++i)
        columns.push_back({titles[i], widths[size_t(i)]});
    nationalStatistics(rules, columns, rows, rowCells, totalCells);
}

void frame28Table(ContestRules &rules, int k, const QString &title, QsoColumn column, const QStringList &bands)
{
    rules.tables[size_t(k)] = TableSpec::perBand(title, column, bands, double(bands.size() + 1));
}

SplitSpec frame28TwoFieldRx() { return SplitSpec{.form = SplitForm::TwoParts, .trimWriteBack = true}; }

SplitSpec frame28TwoFieldTx() { return SplitSpec{.form = SplitForm::TwoParts}; }

CabrilloSpec frame28Cabrillo()
{
    CabrilloSpec shape = referenceCabrillo();
    shape.frequency.bandTexts = CabBandTexts::Vhf3;
    return shape;
}

int frame28Continent(const QString &continent)
{
    static const QStringList order{"Eu", "NA", "SA", "Af", "As", "Oc", "An"};
    // indexOf gives -1 for a missing text, which the added 1 turns into 0; "SA" at index 2 becomes
    // 3. The comparison is case-sensitive, so "EU" yields 0.
    return int(order.indexOf(continent)) + 1;
}

bool insideAnyRange(double kHz, const std::vector<KHzRange> &ranges)
{
    // Each range is tested by itself, so the list may be unsorted or overlapping, and an empty
    // list gives false.
    for (const KHzRange &r : ranges)
        if (kHz >= r.from && kHz <= r.to)
            return true;
    return false;
}

} // namespace tvk::contest::presets
