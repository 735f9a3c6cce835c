/*
 * Describes the band-matrix windows and does the table work behind them and the DXCC, WPX, grid
 * and IOTA lists. A window takes its fixed settings from a static table, asks AwardDatasets for
 * rows by kind, and can then total, name, filter and sort those rows with the helpers here. DXCC
 * status strings are first counted into a grid of rows and columns, which the summary then adds up
 * by column number, so both must agree on that layout. Apart from the settings table nothing is
 * kept between calls.
 */
#include "awards/AwardTables.h"

#include <QDebug>

#include <algorithm>

#include "awards/AwardDatasets.h"

namespace tvk::logbook {

using reference::BandData;

namespace {

QStringList bandKeys()
{
    return {QStringLiteral("m160"), QStringLiteral("m80"), QStringLiteral("m40"), QStringLiteral("m30"),
            QStringLiteral("m20"),  QStringLiteral("m17"), QStringLiteral("m15"), QStringLiteral("m12"),
            QStringLiteral("m10"),  QStringLiteral("m6"),  QStringLiteral("m2"),  QStringLiteral("m07")};
}

// Builds one settings entry. The summed keys are the twelve band keys plus one extra, which the
// table sets to either "all" or "m4", so each window totals thirteen columns.
BandMatrixSettings make(const char *cls, const char *title, const char *queue, const char *extraKey,
                        const char *status, const char *tooltip, bool mark, bool name, int qslItems,
                        ShowQsosKind show, QList<qint64> adifs)
{
    BandMatrixSettings s;
    s.className = QString::fromLatin1(cls);
    s.title = QString::fromUtf8(title);
    s.queueLabel = QString::fromLatin1(queue);
    s.summedKeys = bandKeys() << QString::fromLatin1(extraKey);
    s.statusFormat = QString::fromLatin1(status);
    s.tooltipFormat = QString::fromLatin1(tooltip);
    s.markNotWorked = mark;
    s.hasNameColumn = name;
    s.qslItems = qslItems;
    s.show = show;
    s.adifs = std::move(adifs);
    return s;
}

} // namespace

// The table is built once, on the first call, and the returned reference stays valid for the rest
// of the program. The kind serves directly as array index with no range check, so the entries must
// stand in the order of the BandMatrixKind values; a new kind needs its entry at the matching
// place.
const BandMatrixSettings &bandMatrixSettings(BandMatrixKind kind)
{
    using S = ShowQsosKind;
    static const BandMatrixSettings table[] = {
        make("WinCq_Controller", "CQ Zones", "", "all", "", "%1: %2", false, false, 4, S::Cq, {}),
        make("WinItu_Controller", "ITU Zones", "statisticQueue", "all", "", "%1: %2", false, false, 4, S::Itu, {}),
        make("WinUsStates_Controller", "US States", "statisticQueue", "all", "", "%1: %2", true, false, 4,
             S::State, {291, 110, 6}),
        make("WinCounties_Controller", "US Counties", "statisticQueue", "m4", "Total: %1 Counties", "%1: %2",
             false, false, 4, S::County, {}),
        make("WinDok_Controller", "DOK", "dokStatisticQueue", "m4", "Total: %1 DOKs", "%1: %2 DOKs", false, true, 4,
             S::State, {230, 81}),
        make("WinWAIP_Controller", "WAIP", "statisticQueue", "m4", "Total: %1 Provinces", "%1: %2 Provinces", true,
             true, 4, S::State, {248, 225}),
        make("WinTPEA_Conroller", "TPEA", "statisticQueue", "m4", "Total: %1 Provinces", "%1: %2 Provinces", true,
             true, 5, S::State, {21, 29, 281}),
        make("WinJccState_Controller", "JCC Prefectures", "jcc1StatisticQueue", "m4", "Total: %1 States",
             "%1: %2 States", false, true, 4, S::State, {339, 177, 192}),
        make("WinJccCounty_Controller", "JCC Cities", "jcc2StatisticQueue", "m4", "Total: %1 Counties",
             "%1: %2 Counties", false, true, 4, S::Gun, {}),
    };
    return table[static_cast<int>(kind)];
}

// Starts the request that fits the window and returns without rows; they arrive later through the
// delegate set on the datasets.
void requestBandMatrix(AwardDatasets &datasets, BandMatrixKind kind, int mode, int qsl)
{
    switch (kind) {
    case BandMatrixKind::Cq:
        return datasets.makeCqBoolArrayForMode(mode, qsl);
    case BandMatrixKind::Itu:
        return datasets.makeItuBoolArrayForMode(mode, qsl);
    case BandMatrixKind::UsStates:
        return datasets.makeUsStatesBoolArrayForMode(mode, qsl);
    case BandMatrixKind::Counties:
        // County rows come from a synchronous call that returns them directly and belongs on a
        // background queue, so nothing is requested here and the caller has to fetch them itself.
        return;
    case BandMatrixKind::Dok:
        return datasets.makeDokBoolArrayForMode(mode, qsl);
    case BandMatrixKind::Waip:
        return datasets.makeIBoolArrayForMode(mode, qsl);
    case BandMatrixKind::Tpea:
        return datasets.makeEABoolArrayForMode(mode, qsl);
    case BandMatrixKind::JccState:
        // Both JCC windows use the same builder; only the last argument separates prefectures from
        // cities.
        return datasets.makeJccBoolArrayForMode(mode, qsl, true);
    case BandMatrixKind::JccCounty:
        return datasets.makeJccBoolArrayForMode(mode, qsl, false);
    }
}

// Yields a single row holding, under each key, the sum of that column over all rows. Its entry
// texts are left unset.
BandData columnTotals(const QVector<BandData> &rows, const QStringList &keys)
{
    BandData totals;
    for (const QString &k : keys)
        totals.setValue(k, BandData::sum(rows, k));
    return totals;
}

// A row with no value under "all" counts as zero and is therefore marked too.
bool isMarkedNotWorked(const BandData &row) { return row.value(QStringLiteral("all")).value_or(0) == 0; }

QString showKeyForRow(BandMatrixKind kind, const BandData &row)
{
    if (kind == BandMatrixKind::UsStates) {
        // Searching from the end keeps a name that itself contains a comma intact: "Texas, TX"
        // gives "TX". An entry without the separator is used whole.
        const qsizetype i = row.entry.lastIndexOf(QStringLiteral(", "));
        return i < 0 ? row.entry : row.entry.mid(i + 2);
    }
    return row.entry;
}

// Tells the groups apart purely by the length of the entry code: index 1 keeps five characters, 2
// keeps four, 4 keeps six, and 3 keeps both four and six. Any other index keeps every row.
QVector<BandData> filterJccCounties(const QVector<BandData> &rows, int index)
{
    QVector<BandData> out;
    for (const BandData &r : rows) {
        const qsizetype n = r.entry.size();
        bool keep = true;
        switch (index) {
        case 1:
            keep = n == 5;
            break;
        case 2:
            keep = n == 4;
            break;
        case 3:
            keep = n == 4 || n == 6;
            break;
        case 4:
            keep = n == 6;
            break;
        default:
            break;
        }
        if (keep)
            out.append(r);
    }
    return out;
}

// Names are matched to rows by position, so call this while the rows are still in the order of the
// name list, before any sorting. Both sizes are checked first, so a false result leaves the rows
// untouched.
bool fillZoneNames(QVector<BandData> &rows, const QStringList &names, int needed)
{
    if (names.size() < needed || rows.size() < needed)
        return false;
    for (int i = 0; i < needed; ++i)
        rows[i].entry_2 = names[i];
    return true;
}

void sortBandRows(QVector<BandData> &rows, const QString &key, bool ascending)
{
    auto less = [&](const BandData &a, const BandData &b) {
        if (key == u"entry" || key == u"entry_2") {
            const QString &x = key == u"entry" ? a.entry : a.entry_2;
            const QString &y = key == u"entry" ? b.entry : b.entry_2;
            // Zone numbers sort as numbers.
            bool okX = false, okY = false;
            const int nx = x.toInt(&okX), ny = y.toInt(&okY);
            // Comparing as numbers puts 9 before 10, which a text comparison would reverse.
            if (okX && okY)
                return nx < ny;
            return x.localeAwareCompare(y) < 0;
        }
        // A missing value sorts like zero.
        return a.value(key).value_or(0) < b.value(key).value_or(0);
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const BandData &a, const BandData &b) {
        // Descending order swaps the arguments instead of negating the result. Negation would make
        // equal rows compare as less than each other, which std::stable_sort does not allow;
        // swapped, equal rows keep their previous order.
        return ascending ? less(a, b) : less(b, a);
    });
}

// ----- DXCC counter -----

DxccCounter getNumbersOfDXCCs(const QStringList &infoStrings, int qslIndex)
{
    // Any of these letters counts as worked. The confirming sets below are all drawn from it, so a
    // confirmed position is always a worked one as well.
    static const QString status = QStringLiteral("WPLXEV");
    QString confirming;
    switch (qslIndex) {
    case 0:
        confirming = QStringLiteral("PLX");
        break;
    case 1:
        confirming = QStringLiteral("PX");
        break;
    case 2:
        confirming = QStringLiteral("LX");
        break;
    case 3:
        confirming = QStringLiteral("E");
        break;
    case 4:
        confirming = QStringLiteral("V");
        break;
    // An unknown index leaves the set empty, so all confirmed counts stay zero.
    default:
        break;
    }
    auto isStatus = [&](QChar c) { return status.contains(c); };
    auto isCfd = [&](QChar c) { return confirming.contains(c); };

    DxccCounter out;
    auto &r = out.rows;
    for (const QString &info : infoStrings) {
        if (info.size() < 6)
            continue;
        const QString rem = info.mid(4);
        // The loop below reads 14 groups of three characters, four apart. The last starts at 4 *
        // 13 = 52 and ends before 55, so shorter strings are skipped to keep group[p] in range.
        // With the four leading characters an entry needs at least 59.
        if (rem.size() < 55)
            continue;
        if (std::any_of(rem.begin(), rem.end(), isStatus))
            ++r[9][0];
        if (std::any_of(rem.begin(), rem.end(), isCfd))
            ++r[10][0];
        bool modeWkd[3] = {false, false, false};
        bool modeCfd[3] = {false, false, false};
        for (int g = 0; g < 14; ++g) {
            const QStringView group = QStringView(rem).mid(4 * g, 3);
            if (!std::any_of(group.begin(), group.end(), isStatus))
                continue;
            // Rows 9 and 10 count an entity once per group whatever the number of modes. Group g
            // goes to column g + 1, because column 0 holds the totals.
            ++r[9][g + 1];
            if (std::any_of(group.begin(), group.end(), isCfd))
                ++r[10][g + 1];
            for (int p = 0; p < 3; ++p) {
                if (isStatus(group[p])) {
                    // Position p picks the mode: worked goes to rows 0, 3 and 6, confirmed to the
                    // row after each. With qslIndex 0, "W.P" in group 1 adds one in column 2 to
                    // rows 0, 6, 7, 9 and 10.
                    ++r[3 * p][g + 1];
                    modeWkd[p] = true;
                }
                if (isCfd(group[p])) {
                    ++r[3 * p + 1][g + 1];
                    modeCfd[p] = true;
                }
            }
        }
        // Column 0 is raised after all groups are read, so an entity worked on several bands in
        // one mode counts once in that mode's total.
        for (int p = 0; p < 3; ++p) {
            if (modeWkd[p])
                ++r[3 * p][0];
            if (modeCfd[p])
                ++r[3 * p + 1][0];
        }
    }
    return out;
}

DxccSummary makeSummaryData(const DxccCounter &counter)
{
    auto sets = [](const DxccCounterRow &e, qint64 &five, qint64 &six, qint64 &warc, qint64 &nine, qint64 &ten) {
        // The sums build on each other, so an entity worked in columns 2 and 4 adds two to each of
        // five, six, nine and ten, but nothing to warc.
        five = e[2] + e[4] + e[6] + e[8] + e[10];
        six = five + e[1];
        warc = e[5] + e[7] + e[9];
        nine = six + warc;
        ten = nine + e[11];
    };
    // Adds nine columns over the three mode rows instead of using the mixed row, so one entity on
    // one band counts once for each mode.
    auto bandMode = [&](std::initializer_list<int> rows) {
        qint64 sum = 0;
        for (int row : rows)
            for (int k : {1, 2, 4, 5, 6, 7, 8, 9, 10})
                sum += counter.rows[size_t(row)][size_t(k)];
        return sum;
    };
    DxccSummary s;
    sets(counter.rows[9], s.wkd5, s.wkd6, s.wkdWarc, s.wkd9, s.wkd10);
    sets(counter.rows[10], s.cfd5, s.cfd6, s.cfdWarc, s.cfd9, s.cfd10);
    s.wkd26 = bandMode({0, 3, 6});
    s.cfd26 = bandMode({1, 4, 7});
    return s;
}

QString dxccCounterLabel(int row)
{
    static const char *labels[] = {"CW wkd:", "CW cfd:", "", "Data wkd:", "Data cfd:", "",
                                   "Phone wkd:", "Phone cfd:", "", "Mixed wkd:", "Mixed cfd:"};
    // Labels follow the row numbers of the counter; rows 2, 5 and 8 are blank spacers there, and a
    // row outside 0 to 10 gives a null string.
    return row >= 0 && row < 11 ? QString::fromLatin1(labels[row]) : QString();
}

QVector<DxccListEntry> filterDxccEntities(const QVector<DxccListEntry> &all, int shown, bool hideNotWorked,
                                          int *totalEntities)
{
    QVector<DxccListEntry> out;
    for (const DxccListEntry &e : all)
        if (shown == 0 || (shown == 1 && !e.deleted) || (shown == 2 && e.deleted) || shown > 2 || shown < 0)
            out.append(e);
    // Taken before unworked entities are hidden, so the total covers the whole current or deleted
    // selection even when the list returned is shorter.
    if (totalEntities)
        *totalEntities = int(out.size());
    if (hideNotWorked) {
        QVector<DxccListEntry> worked;
        // An entity is unworked when its string is empty or opens with three dots.
        for (const DxccListEntry &e : out)
            if (!e.infoString.isEmpty() && !e.infoString.startsWith(QLatin1String("...")))
                worked.append(e);
        out = worked;
    }
    return out;
}

// ----- list filters -----

bool wpxPasses(const reference::Wpx_Dataset &w, int qsl, int mode, int continent)
{
    bool ok = true;
    switch (qsl) {
    case 1: ok = w.cfd; break;
    case 2: ok = w.paper; break;
    case 3: ok = w.lotw; break;
    case 4: ok = w.eQsl; break;
    case 5: ok = w.eQsl || w.lotw; break;
    default: break;
    }
    switch (continent) {
    case 1: ok = ok && w.europe; break;
    case 2: ok = ok && w.northAmerica; break;
    case 3: ok = ok && w.southAmerica; break;
    case 4: ok = ok && w.africa; break;
    case 5: ok = ok && w.asia; break;
    case 6: ok = ok && w.oceania; break;
    default: break;
    }
    switch (mode) {
    case 1: ok = ok && w.cw; break;
    case 2: ok = ok && w.digital; break;
    case 3: ok = ok && w.ssb; break;
    default: break;
    }
    return ok;
}

bool gridPasses(const reference::Grid_Dataset &g, int qsl, int mode)
{
    bool ok = true;
    switch (qsl) {
    case 1: ok = g.cfd; break;
    case 2: ok = g.paper; break;
    case 3: ok = g.lotw; break;
    case 4: ok = g.eQsl; break;
    case 5: ok = g.eQsl || g.lotw; break;
    default: break;
    }
    switch (mode) {
    case 1: ok = ok && g.cw; break;
    case 2: ok = ok && g.digital; break;
    case 3: ok = ok && g.ssb; break;
    default: break;
    }
    return ok;
}

bool iotaPasses(const reference::IotaClass &i, int region, int qsl)
{
    static const char *continents[] = {"AF-", "AN-", "AS-", "EU-", "NA-", "OC-", "SA-"};
    bool ok = true;
    if (region == 2)
        ok = i.artic;
    else if (region == 3)
        ok = i.british;
    else if (region == 4)
        ok = i.westindies;
    else if (region >= 6 && region <= 12)
        ok = i.reference.contains(QLatin1String(continents[region - 6]), Qt::CaseInsensitive);
    // Here the numbering starts at 2, unlike the prefix and grid filters; lower values leave only
    // the region condition.
    switch (qsl) {
    case 2: return ok && i.worked;
    case 3: return ok && i.paperCfd;
    case 4: return ok && i.lotwCfd;
    case 5: return ok && i.credited;
    default: return ok;
    }
}

// Looks a flag up by its exact, case-sensitive name; an unknown name reads as false.
bool iotaFlag(const reference::IotaClass &i, const QString &name)
{
    if (name == u"worked") return i.worked;
    if (name == u"paperCfd") return i.paperCfd;
    if (name == u"lotwCfd") return i.lotwCfd;
    if (name == u"credited") return i.credited;
    if (name == u"artic") return i.artic;
    if (name == u"british") return i.british;
    if (name == u"westindies") return i.westindies;
    return false;
}

} // namespace tvk::logbook
