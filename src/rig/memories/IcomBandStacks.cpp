/*
 * Prepares band-stacking registers and scope fixed edges for editing: blank lists, read and write
 * frames, checks on typed values, and saving and loading of sets. The IC-7300 and IC-7610 share
 * templates over three lists, one per register, of eleven bands each; the IC-9700 has one flat
 * list of nine, three registers per band. A record's place stands for its band or range, so the
 * order of these lists must not change. Frequencies are in kHz, and a register below 30 counts as
 * empty and is not written.
 */
#include "rig/memories/IcomBandStacks.h"

#include <QObject>

#include "platform/KeyedArchiveLists.h"
#include "rig/memories/ArchivedRecords.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "rig/icom/IcomStatus.h"

namespace tvk::rig::memories {

namespace {

// The IC-7300 uses all 13 entries, the IC-7610 the first 12. The dashes are not ASCII, so the
// texts must be read as UTF-8.
const char *const kHfEdgeLabels[] = {
    "300 – 1.600:",     "1.600 – 2.000:",   "2.000 – 6.000:",   "6.000 – 8.000:",   "8.000 – 11.000:",
    "11.000 – 15.000:", "15.000 – 20.000:", "20.000 – 22.000:", "22.000 – 26.000:", "26.000 – 30.000:",
    "30.000 – 45.000:", "45.000 – 60.000:", "60.000 – 74.800:"};
// The index is 3 * (band - 1) + register - 1: "70cm 2:" is band 2, register 2, at index 4.
const char *const kRegisterNames9700[] = {"2m 1:",   "2m 2:",   "2m 3:",   "70cm 1:", "70cm 2:",
                                          "70cm 3:", "23cm 1:", "23cm 2:", "23cm 3:"};

constexpr double kEmptyBelowKHz = 30.0;

// Surplus rows are ignored, and a short or empty list, as a partly failed load leaves it, is
// passed by. `frame` is given no band, so the record must carry its own. One refused record
// empties the result, which keeps the caller from sending half a set.
template <class R>
IcomWriteFrames hfRegisterWrites(const QList<QList<R>> &registers,
                                 const std::function<std::optional<QByteArray>(int, const R &)> &frame)
{
    IcomWriteFrames out;
    for (int reg = 1; reg <= 3 && reg <= registers.size(); ++reg) {
        const QList<R> &list = registers[reg - 1];
        for (int band = 1; band <= 11 && band <= list.size(); ++band) {
            const R &r = list[band - 1];
            if (r.frequency < kEmptyBelowKHz)
                continue;
            const auto f = frame(reg, r);
            if (!f) {
                out.problem = QObject::tr("Register %1 of %2 holds a value the radio has no code for")
                                  .arg(reg)
                                  .arg(bsrBandLabel(band));
                out.frames.clear();
                return out;
            }
            out.frames << *f;
        }
    }
    return out;
}

// The pointers refer to the elements of `list`, so the list must stay alive and unchanged until
// the archive is built.
template <class T>
std::vector<const platform::Archivable *> setRoots(const QList<T> &list)
{
    std::vector<const platform::Archivable *> roots;
    roots.reserve(size_t(list.size()));
    for (const T &t : list)
        roots.push_back(&t);
    return roots;
}

template <class R>
QByteArray hfSetData(const QList<QList<R>> &registers)
{
    std::vector<std::vector<const platform::Archivable *>> lists;
    for (const QList<R> &l : registers)
        lists.push_back(setRoots(l));
    return platform::archivedDataWithLists(lists);
}

// The set is an array of three arrays, one per register. Without exactly three, nothing is loaded;
// with three, `value` is set even when some are bad and `alert` names those, so the caller has to
// look at both.
template <class R>
IcomSetLoad<QList<QList<R>>> hfSetFromData(const QByteArray &data)
{
    IcomSetLoad<QList<QList<R>>> load;
    const QString notFound = QObject::tr("Data for band stacking registers not found!");
    const auto root = platform::unarchive(data, {QStringLiteral("NSArray"), R::archiveClass()});
    bool ok = false;
    const std::vector<platform::ArchiveDecoder> lists =
        root ? root->listEntries({QStringLiteral("NSArray")}, &ok) : std::vector<platform::ArchiveDecoder>{};
    if (!ok || lists.size() != 3) {
        load.alert = notFound;
        return load;
    }
    QList<QList<R>> out;
    QStringList alerts;
    for (int reg = 1; reg <= 3; ++reg) {
        auto records = exactRecords<R>(lists[size_t(reg - 1)], 11);
        if (!records) {
            // A bad register is reported and left as it is; the good ones still load.
            alerts << QObject::tr("Data for band stacking register %1 not found!").arg(reg);
            // The empty list holds the place, so that the registers after a bad one keep their
            // index.
            out << QList<R>();
            continue;
        }
        // A record's band is its row: a file cannot send a register to another band.
        for (int b = 0; b < 11; ++b) {
            (*records)[b].xBand = b + 1;
            (*records)[b].band = bsrBandLabel(b + 1);
            // NaN is not less than 30, so it would get past the empty check in hfRegisterWrites; 0
            // is skipped there.
            if (!std::isfinite((*records)[b].frequency))
                (*records)[b].frequency = 0.0;
        }
        out << *records;
    }
    load.value = out;
    load.alert = alerts.join(QLatin1Char('\n'));
    return load;
}

} // namespace

QStringList edgeRangeLabels(IcomModel model)
{
    QStringList out;
    if (model == IcomModel::IC9700)
        return {QStringLiteral("2m:"), QStringLiteral("70cm:"), QStringLiteral("23cm:")};
    const int n = model == IcomModel::IC7300 ? 13 : model == IcomModel::IC7610 ? 12 : 0;
    for (int i = 0; i < n; ++i)
        out << QString::fromUtf8(kHfEdgeLabels[i]);
    return out;
}

QList<ScopeFixedEdges> blankEdgeList(IcomModel model)
{
    QList<ScopeFixedEdges> out;
    for (const QString &label : edgeRangeLabels(model)) {
        ScopeFixedEdges e;
        e.band = label;
        out << e;
    }
    return out;
}

template <class R>
QList<R> blankRegisterList()
{
    QList<R> list;
    for (int b = 1; b <= 11; ++b) {
        R r;
        r.xBand = b;
        r.band = bsrBandLabel(b);
        list.append(r);
    }
    return list;
}
// The template body is in this .cpp, so the types that other files use are instantiated here; a
// further record type needs its own line or it will not link.
template QList<MemoryBSR> blankRegisterList<MemoryBSR>();
template QList<MemoryBSR_2> blankRegisterList<MemoryBSR_2>();

QList<Memory9k7> blankRegisters9700()
{
    QList<Memory9k7> out;
    for (int i = 0; i < 9; ++i) {
        Memory9k7 r;
        r.name = QString::fromLatin1(kRegisterNames9700[i]);
        r.bandIndex = i / 3 + 1;
        out << r;
    }
    return out;
}

QList<QByteArray> bandStackReadFrames(IcomModel model, quint8 address)
{
    QList<QByteArray> out;
    // The order follows the lists: band by band gives the flat nine of the IC-9700, register by
    // register the three lists of eleven, 33 frames in all.
    if (model == IcomModel::IC9700) {
        for (int band = 1; band <= 3; ++band)
            for (int reg = 1; reg <= 3; ++reg)
                out << readBandRegisterFrame(model, address, band, reg);
    } else {
        for (int reg = 1; reg <= 3; ++reg)
            for (int band = 1; band <= 11; ++band)
                out << readBandRegisterFrame(model, address, band, reg);
    }
    return out;
}

QList<QByteArray> edgeReadFrames(IcomModel model, quint8 address)
{
    QList<QByteArray> out;
    const int ranges = edgeRangeCount(model);
    if (model == IcomModel::IC9700) {
        for (int range = 1; range <= ranges; ++range)
            for (int edge = 1; edge <= 4; ++edge)
                out << readEdgeFrame(address, range, edge);
    } else {
        for (int edge = 1; edge <= 4; ++edge)
            for (int range = 1; range <= ranges; ++range)
                out << readEdgeFrame(address, range, edge);
    }
    return out;
}

IcomWriteFrames bandStackWriteFrames7300(quint8 address, const QList<QList<MemoryBSR>> &registers)
{
    return hfRegisterWrites<MemoryBSR>(
        registers, [address](int reg, const MemoryBSR &r) { return bandRegisterFrame7300(address, reg, r); });
}

IcomWriteFrames bandStackWriteFrames7610(quint8 address, const QList<QList<MemoryBSR_2>> &registers)
{
    return hfRegisterWrites<MemoryBSR_2>(
        registers, [address](int reg, const MemoryBSR_2 &r) { return bandRegisterFrame7610(address, reg, r); });
}

IcomWriteFrames bandStackWriteFrames9700(quint8 address, const QList<Memory9k7> &registers)
{
    IcomWriteFrames out;
    for (int i = 0; i < registers.size() && i < 9; ++i) {
        // A register never read or loaded would set the radio's to nothing.
        if (registers[i].frequencyA < kEmptyBelowKHz)
            continue;
        // Band and register come from the place alone, not from bandIndex: index 5 is band 2,
        // register 3.
        const auto f = bandRegisterFrame9700(address, i / 3 + 1, i % 3 + 1, registers[i]);
        if (!f) {
            out.problem = QObject::tr("Register %1 holds a value the radio has no code for").arg(registers[i].name);
            out.frames.clear();
            return out;
        }
        out.frames << *f;
    }
    return out;
}

// The range is the place in the list, and edge n sits in slots 2n - 2 and 2n - 1, so edge 3 uses
// slots 4 and 5. A pair that edgeFrame gives nothing for is left out without a problem text,
// unlike a refused register.
IcomWriteFrames edgeWriteFrames(quint8 address, const QList<ScopeFixedEdges> &edges)
{
    IcomWriteFrames out;
    for (int range = 1; range <= edges.size(); ++range) {
        const QList<double> &f = edges[range - 1].frequencyArray;
        for (int edge = 1; edge <= 4 && 2 * edge <= f.size(); ++edge)
            if (const auto frame = edgeFrame(address, range, edge, f[2 * edge - 2], f[2 * edge - 1]))
                out.frames << *frame;
    }
    return out;
}

std::optional<double> typedKHz(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Commas are grouping marks here, so "145,500.5" is 145500.5 kHz.
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// `row` and `slot` count from 0, with lower bounds in even slots and upper ones in odd slots. The
// array is filled up to eight before the range check, so even a refused value can leave it longer.
// Clearing touches the one slot and not its partner.
EdgeEdit editEdge(IcomModel model, ScopeFixedEdges &edges, int row, int slot, const QString &text)
{
    const auto v = typedKHz(text);
    if (!v || slot < 0 || slot > 7)
        return EdgeEdit::Refused;
    while (edges.frequencyArray.size() < 8)
        edges.frequencyArray.append(0.0);
    // Zero or less marks an edge unused; the write skips it (30 kHz or below).
    if (*v <= 0.0) {
        edges.frequencyArray[slot] = *v < 0.0 ? *v : 0.0;  // "-0" is kept as plain 0
        return EdgeEdit::Cleared;
    }
    if (icom::scopeEdgeBand(model, *v) != row + 1)
        return EdgeEdit::Refused;
    edges.frequencyArray[slot] = *v;
    if (model == IcomModel::IC9700) {
        // The radio's pair is at most 1 MHz wide, upper above lower.
        const bool lower = slot % 2 == 0;
        const int partner = lower ? slot + 1 : slot - 1;
        const double lo = lower ? *v : edges.frequencyArray[partner];
        const double hi = lower ? edges.frequencyArray[partner] : *v;
        // The typed value wins and its partner moves: lower 145000 with upper 147000 is 2000 wide,
        // so the upper becomes 146000. A partner still at 0 lies below the lower bound and is
        // filled in the same way.
        if (hi - lo > 1000.0 || hi < lo)
            edges.frequencyArray[partner] = lower ? *v + 1000.0 : *v - 1000.0;
    }
    return EdgeEdit::Stored;
}

QString edgeCellText(double kHz)
{
    // Every value under 30 floors to 29 or less, so 29.9 reads "No Data" while 30 is shown.
    if (std::floor(kHz) <= 29.0)
        return QObject::tr("No Data");
    return QString::number(kHz, 'f', kHz == std::floor(kHz) ? 0 : 3);
}

// No value means the text is refused, while 0.0 accepts it as a cleared register, which the writes
// then skip. Clearing is open to registers 2 and 3 of the eleven-band radios; in register 1 a zero
// goes to the band check like any other value.
std::optional<double> acceptedRegisterKHz(IcomModel model, int reg, int row, const QString &text)
{
    const auto v = typedKHz(text);
    if (!v)
        return std::nullopt;
    if (model == IcomModel::IC9700)
        return icom::checkFrequencyForBand(model, *v, row) ? v : std::nullopt;
    if (reg >= 2 && *v <= 0.0)
        return 0.0;
    return icom::checkFrequencyForBand(model, *v, row + 1) ? v : std::nullopt;
}

QByteArray bandStackSetData(const QList<QList<MemoryBSR>> &registers) { return hfSetData(registers); }
QByteArray bandStackSetData(const QList<QList<MemoryBSR_2>> &registers) { return hfSetData(registers); }

QByteArray bandStackSetData9700(const QList<Memory9k7> &registers)
{
    return platform::archivedDataWithList(setRoots(registers));
}

QByteArray edgeSetData(const QList<ScopeFixedEdges> &edges) { return platform::archivedDataWithList(setRoots(edges)); }

IcomSetLoad<QList<QList<MemoryBSR>>> bandStackSet7300FromData(const QByteArray &data)
{
    return hfSetFromData<MemoryBSR>(data);
}

IcomSetLoad<QList<QList<MemoryBSR_2>>> bandStackSet7610FromData(const QByteArray &data)
{
    return hfSetFromData<MemoryBSR_2>(data);
}

IcomSetLoad<QList<Memory9k7>> bandStackSet9700FromData(const QByteArray &data)
{
    IcomSetLoad<QList<Memory9k7>> load;
    const auto root = platform::unarchive(data, {QStringLiteral("NSArray"), Memory9k7::archiveClass()});
    auto list = root ? exactRecords<Memory9k7>(*root, 9) : std::nullopt;
    if (!list) {
        load.alert = QObject::tr("Band stacking register not found!");
        return load;
    }
    const QList<Memory9k7> blank = blankRegisters9700();
    // Names and bands are set from the place, so those in the file have no effect.
    for (int i = 0; i < 9; ++i) {
        (*list)[i].name = blank[i].name;
        (*list)[i].bandIndex = i / 3 + 1;
    }
    load.value = *list;
    return load;
}

IcomSetLoad<QList<ScopeFixedEdges>> edgeSetFromData(IcomModel model, const QByteArray &data)
{
    IcomSetLoad<QList<ScopeFixedEdges>> load;
    const int n = edgeRangeCount(model);
    const auto root = platform::unarchive(data, {QStringLiteral("NSArray"), ScopeFixedEdges::archiveClass()});
    auto list = root && n > 0 ? exactRecords<ScopeFixedEdges>(*root, n) : std::nullopt;
    // `fits` is tested before each access, so an empty `list` is never dereferenced. A single
    // array that is not eight finite values refuses the whole set; there is no partial load here.
    bool fits = bool(list);
    for (int i = 0; fits && i < n; ++i) {
        const QList<double> &f = (*list)[i].frequencyArray;
        fits = f.size() == 8 && std::all_of(f.begin(), f.end(), [](double v) { return std::isfinite(v); });
    }
    if (!fits) {
        load.alert = QObject::tr("Scope band edge data not found!");
        return load;
    }
    // edgeRangeCount and edgeRangeLabels must agree for a model, since labels[i] is read without a
    // check.
    const QStringList labels = edgeRangeLabels(model);
    for (int i = 0; i < n; ++i)
        (*list)[i].band = labels[i];
    load.value = *list;
    return load;
}

} // namespace tvk::rig::memories
