/*
 * Counts the log for the continent, country and calls windows and formats the cells of their rows.
 * Each count reads the log with one query, adds the result up in arrays indexed by band position,
 * and then writes it into BandData rows under the column keys that the cell functions read back.
 * The order of statWindowBands ties the array positions to the keys, so both must follow it.
 * Continents and countries are counted per mode group with group 0 as the sum, while calls keep a
 * bit mask of modes per band. A failed query gives nullopt instead of empty counts.
 */
#include "contestwindow/ContestStatsWindowsCounts.h"

#include <QHash>
#include <QSet>

#include <map>

#include "contest/store/C_LogModel.h"

namespace tvk::contest {

namespace {
// The group of a mode in SQL: 1 CW, 2 RTTY, 3 data (every other mode), 4 phone.
const char kStatWindowGroupSql[] =
    "CASE WHEN mode = 'CW' THEN 1 WHEN mode = 'RTTY' THEN 2 WHEN mode IN ('SSB', 'FM') THEN 4 ELSE 3 END";

// Sets the order of the continent rows. The log's text is compared exactly, including case.
const char *const kStatWindowContinents[] = {"Eu", "NA", "SA", "Af", "As", "Oc", "An"};

// Gives -1 for a band that is not in the list. Callers must test for it before indexing, and still
// include such QSOs in their overall totals.
int statWindowBandIndex(const QString &band)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < statWindowBands().size(); ++i)
            h.insert(statWindowBands().at(i), i);
        return h;
    }();
    return index.value(band, -1);
}

// The index must lie within statWindowBands; the keys are built once, in the same order.
const QString &statWindowBandKey(int bandIndex)
{
    static const QStringList keys = [] {
        QStringList k;
        for (const QString &band : statWindowBands())
            k.append(reference::BandData::keyForBand(band));
        return k;
    }();
    return keys.at(bandIndex);
}

// Counts per band index of one row of one group.
using StatWindowBandCounts = std::array<qint64, 15>;

// The "all" column is the sum of the 15 band columns, so a QSO on an unlisted band is not in it
// even though the tab's QSO number includes it.
reference::BandData statWindowRow(const QString &entry, const StatWindowBandCounts &counts)
{
    reference::BandData row;
    row.entry = entry + u':';
    qint64 all = 0;
    for (int b = 0; b < int(counts.size()); ++b) {
        row.setValue(statWindowBandKey(b), counts[size_t(b)]);
        all += counts[size_t(b)];
    }
    row.setValue(QStringLiteral("all"), all);
    return row;
}

// Zero, negative and missing numbers all give an empty cell.
QString statWindowNumber(const reference::BandData &row, const QString &identifier)
{
    if (identifier == QLatin1String("entry"))
        return row.entry;
    const std::optional<qint64> v = row.value(identifier);
    return v && *v >= 1 ? QString::number(*v) : QString();
}

QString statWindowRatio(double numerator, qint64 denominator, const QLocale &locale)
{
    if (denominator <= 0)
        return QStringLiteral("–");
    return locale.toString(numerator / double(denominator), 'f', 2);
}
} // namespace

// The number of bands must match the 15 places of StatWindowBandCounts, since positions in this
// list index those arrays.
const QStringList &statWindowBands()
{
    static const QStringList bands = {"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m",
                                      "12m",  "10m", "6m",  "2m",  "70cm", "23cm", "13cm"};
    return bands;
}

const QStringList &statWindowGroupTitles()
{
    static const QStringList titles = {"All", "CW", "RTTY", "Data", "Phone"};
    return titles;
}

std::optional<StatWindowTabs> countContinents(C_LogModel &store)
{
    // The numbers after GROUP BY refer to the result columns, so the computed mode group need not
    // be written twice.
    const auto rows = store.query(QStringLiteral("SELECT cnt, band, %1, COUNT(*) FROM logbook GROUP BY 1, 2, 3")
                                      .arg(QLatin1String(kStatWindowGroupSql)));
    if (!rows)
        return std::nullopt;
    // [group][continent] band counts; group 0 is every QSO.
    std::array<std::array<StatWindowBandCounts, 7>, kStatWindowGroups> counts{};
    StatWindowTabs tabs;
    for (const QVariantList &r : *rows) {
        const QString cnt = r.value(0).toString();
        const int band = statWindowBandIndex(r.value(1).toString());
        const int group = r.value(2).toInt();
        const qint64 n = r.value(3).toLongLong();
        // Every result row is added to the sum and to its own group. A row of 7 RTTY QSOs on 20m
        // adds 7 to tabs 0 and 2, at band position 5.
        for (int g : {0, group}) {
            // Added before the band and continent are tested, so QSOs with an unknown one still
            // count here.
            tabs[size_t(g)].qsos += n;
            for (int c = 0; c < 7; ++c)
                if (band >= 0 && cnt == QLatin1String(kStatWindowContinents[c]))
                    counts[size_t(g)][size_t(c)][size_t(band)] += n;
        }
    }
    // All seven continents get a row in every tab, also those without QSOs.
    for (int g = 0; g < kStatWindowGroups; ++g)
        for (int c = 0; c < 7; ++c)
            tabs[size_t(g)].rows.append(statWindowRow(QLatin1String(kStatWindowContinents[c]), counts[size_t(g)][size_t(c)]));
    return tabs;
}

std::optional<StatWindowTabs> countCountries(C_LogModel &store)
{
    // A missing entity is read as empty text, so both fall into one row. The call is part of the
    // grouping because the distinct calls of each entity are needed as well.
    const auto rows = store.query(
        QStringLiteral("SELECT IFNULL(dxcc, ''), band, %1, callsign, COUNT(*) FROM logbook GROUP BY 1, 2, 3, 4")
            .arg(QLatin1String(kStatWindowGroupSql)));
    if (!rows)
        return std::nullopt;
    struct EntityCounts {
        StatWindowBandCounts bands{};
        QSet<QString> calls;
    };
    // Ordered by entity, so the rows come out ascending.
    std::array<std::map<QString, EntityCounts>, kStatWindowGroups> perGroup;
    StatWindowTabs tabs;
    for (const QVariantList &r : *rows) {
        const QString entity = r.value(0).toString();
        const int band = statWindowBandIndex(r.value(1).toString());
        const int group = r.value(2).toInt();
        const QString call = r.value(3).toString();
        const qint64 n = r.value(4).toLongLong();
        for (int g : {0, group}) {
            tabs[size_t(g)].qsos += n;
            // The access creates the entry, so an entity worked just on unlisted bands still gets
            // a row, with zero band counts.
            EntityCounts &e = perGroup[size_t(g)][entity];
            if (band >= 0)
                e.bands[size_t(band)] += n;
            // A call worked on 20m and 40m arrives in two result rows, and the set counts it once.
            e.calls.insert(call);
        }
    }
    for (int g = 0; g < kStatWindowGroups; ++g) {
        for (const auto &[entity, e] : perGroup[size_t(g)]) {
            reference::BandData row = statWindowRow(entity, e.bands);
            row.setValue(QStringLiteral("aux1"), qint64(e.calls.size()));
            tabs[size_t(g)].rows.append(row);
        }
    }
    return tabs;
}

QString continentCellText(const reference::BandData &row, const QString &identifier, qint64 groupQsos,
                          const QLocale &locale)
{
    if (identifier == QLatin1String("m4")) {
        // Avoids dividing by zero for a group without QSOs.
        if (groupQsos < 1)
            return QString();
        // The share of the group's QSOs: 30 of 120 gives 25.0%, with the decimal sign of the
        // locale.
        const double share = double(row.value(QStringLiteral("all")).value_or(0)) / double(groupQsos);
        return locale.toString(share * 100.0, 'f', 1) + u'%';
    }
    return statWindowNumber(row, identifier);
}

QString countryCellText(const reference::BandData &row, const QString &identifier)
{
    return statWindowNumber(row, identifier);
}

std::optional<CallsWindowCounts> countCalls(C_LogModel &store, const QString &dxcc, bool rttyExtra)
{
    QString sql = QStringLiteral("SELECT callsign, band, mode, dupe FROM logbook");
    QVariantList values;
    // A null entity means the whole log; an empty but non-null one is still bound as a filter
    // value.
    if (!dxcc.isNull()) {
        sql += QStringLiteral(" WHERE dxcc = ?");
        values.append(dxcc);
    }
    // The order of the rows decides the order of the stations in the window, by first appearance.
    sql += QStringLiteral(" ORDER BY id");
    const auto rows = store.query(sql, values);
    if (!rows)
        return std::nullopt;
    struct Station {
        qint64 dupes = 0;
        StatWindowBandCounts bits{};
        int slotCount = 0, bandCount = 0;
    };
    // Remembers the order of first appearance, which the hash does not keep.
    QStringList order;
    QHash<QString, Station> stations;
    CallsWindowCounts out;
    for (const QVariantList &r : *rows) {
        const QString call = r.value(0).toString();
        const int band = statWindowBandIndex(r.value(1).toString());
        const QString mode = r.value(2).toString();
        const bool dupe = r.value(3).toLongLong() == 1;
        ++out.total;
        out.dupes += dupe ? 1 : 0;
        auto it = stations.find(call);
        if (it == stations.end()) {
            order.append(call);
            it = stations.insert(call, Station{});
        }
        // The reference points into the hash and is valid until the next insertion, so it is taken
        // anew for every row.
        Station &s = *it;
        s.dupes += dupe ? 1 : 0;
        // A QSO on an unlisted band has already counted in the totals and the dupes, but fills no
        // slot.
        if (band < 0)
            continue;
        // Bits are 1 for CW, 2 for data, 4 for phone and 8 for RTTY. Without rttyExtra an RTTY QSO
        // keeps the data bit, so RTTY and data on one band then share a slot. callBitsText must
        // use the same values.
        qint64 bit = 2;
        if (mode == QLatin1String("CW"))
            bit = 1;
        else if (mode == QLatin1String("SSB") || mode == QLatin1String("FM"))
            bit = 4;
        else if (mode == QLatin1String("RTTY") && rttyExtra)
            bit = 8;
        qint64 &cell = s.bits[size_t(band)];
        // A slot is one band with one mode bit and counts once. CW twice and SSB once on 20m, then
        // CW on 40m, give 3 slots and 2 bands, with masks 5 and 1.
        if (cell & bit)
            continue;
        if (cell == 0)
            ++s.bandCount;
        cell |= bit;
        ++s.slotCount;
    }
    out.differentCalls = order.size();
    out.calls.reserve(order.size());
    std::array<qint64, 40> slotHistogram{};
    std::array<qint64, 16> bandHistogram{};
    for (const QString &call : std::as_const(order)) {
        const Station &s = stations.value(call);
        reference::BandData row;
        row.entry = call + u':';
        row.setValue(QStringLiteral("aux1"), s.dupes);
        for (int b = 0; b < int(s.bits.size()); ++b)
            row.setValue(statWindowBandKey(b), s.bits[size_t(b)]);
        row.setValue(QStringLiteral("cm6"), s.slotCount);
        row.setValue(QStringLiteral("cm3"), s.bandCount);
        out.calls.append(row);
        // With 15 bands and four bits a station can reach 60 slots, more than the array holds.
        // Stations with 40 or more appear in the call list but not in this histogram. The band
        // count cannot exceed 15, so its array of 16 needs no test.
        if (s.slotCount < int(slotHistogram.size()))
            ++slotHistogram[size_t(s.slotCount)];
        ++bandHistogram[size_t(s.bandCount)];
        out.bandsOfAll += s.bandCount;
    }
    const auto histogram = [](MultiRows &rows, const auto &counts) {
        // Starts at 1, so stations with no slot or band are left out, as are numbers that no
        // station reached.
        for (int n = 1; n < int(counts.size()); ++n) {
            if (counts[size_t(n)] < 1)
                continue;
            reference::BandData row;
            row.entry = QString::number(n) + u':';
            row.setValue(QStringLiteral("all"), counts[size_t(n)]);
            rows.append(row);
        }
    };
    histogram(out.slotRows, slotHistogram);
    histogram(out.bandRows, bandHistogram);
    return out;
}

std::optional<QStringList> callsWindowCountries(C_LogModel &store)
{
    return store.getOneFieldFromQueryString(
        QStringLiteral("SELECT DISTINCT dxcc FROM logbook WHERE %1 ORDER BY dxcc").arg(C_LogModel::hasValue("dxcc")));
}

// Slots per station are taken from the QSOs that are not dupes, not from the slot counts: 120 QSOs
// with 20 dupes and 40 calls give 2.50. A log without calls shows a dash for both ratios.
QStringList callsWindowLabels(const CallsWindowCounts &counts, const QLocale &locale)
{
    const auto whole = [&](qint64 n) { return locale.toString(n); };
    return {QStringLiteral("Total QSOs: %1").arg(whole(counts.total)),
            QStringLiteral("Dupe QSOs: %1").arg(whole(counts.dupes)),
            QStringLiteral("Different calls: %1").arg(whole(counts.differentCalls)),
            QStringLiteral("Slots/stn: %1")
                .arg(statWindowRatio(double(counts.total - counts.dupes), counts.differentCalls, locale)),
            QStringLiteral("Bands/stn: %1").arg(statWindowRatio(double(counts.bandsOfAll), counts.differentCalls, locale))};
}

// The letters follow a fixed order that is not the order of the bits: 5 gives "CP" and 15 gives
// "CRDP". A mask of 0 gives an empty text.
QString callBitsText(qint64 bits)
{
    QString out;
    if (bits & 1)
        out += u'C';
    if (bits & 8)
        out += u'R';
    if (bits & 2)
        out += u'D';
    if (bits & 4)
        out += u'P';
    return out;
}

QString callsCellText(const reference::BandData &row, const QString &identifier)
{
    // These columns hold the call or plain numbers. Other identifiers are read as mode masks, so a
    // new number column has to be added here, or its value would be shown as letters.
    if (identifier == QLatin1String("entry") || identifier == QLatin1String("aux1") ||
        identifier == QLatin1String("cm6") || identifier == QLatin1String("cm3"))
        return statWindowNumber(row, identifier);
    return callBitsText(row.value(identifier).value_or(0));
}

} // namespace tvk::contest
