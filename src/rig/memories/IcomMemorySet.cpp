/*
 * Packs lists of memory channels into archive bytes and reads them back, and checks a channel's
 * frequencies before a write. Both loaders go through recordsFromData and differ in the record
 * counts they allow and in what they do afterwards: memoryListFromData returns the records as
 * read, while memorySetFromData fills up and renumbers them. The functions keep no state, and a
 * failed load comes back as an empty optional.
 */
#include "rig/memories/IcomMemorySet.h"

#include <QObject>

#include "rig/memories/IcomMemoryCodec.h"

#include <vector>

namespace tvk::rig::memories {

template <class M>
QByteArray memorySetData(const QList<M> &list)
{
    // The pointers refer to the caller's list, so the archive has to be built before that list
    // changes or goes away.
    std::vector<const platform::Archivable *> roots;
    roots.reserve(size_t(list.size()));
    for (const M &m : list)
        roots.push_back(&m);
    return platform::archivedDataWithList(roots);
}

namespace {
template <class M>
std::optional<QList<M>> recordsFromData(const QByteArray &data, const QList<int> &counts)
{
    const auto root = platform::unarchive(data, {QStringLiteral("NSArray"), M::archiveClass()});
    if (!root)
        return std::nullopt;
    bool ok = false;
    const std::vector<platform::ArchiveDecoder> entries = root->listEntries({M::archiveClass()}, &ok);
    // The count must equal one of the allowed values, not lie between them: with {99, 101}, a file
    // of 100 records is refused.
    if (!ok || !counts.contains(int(entries.size())))
        return std::nullopt;
    QList<M> out;
    out.reserve(qsizetype(entries.size()));
    for (const platform::ArchiveDecoder &d : entries) {
        if (d.className() != M::archiveClass())
            return std::nullopt;
        std::optional<M> m = M::initWithCoder(d);
        if (!m)
            return std::nullopt;
        out.append(*m);
    }
    return out;
}
} // namespace

template <class M>
std::optional<QList<M>> memoryListFromData(const QByteArray &data, int count)
{
    return recordsFromData<M>(data, {count});
}

template <class M>
std::optional<QList<M>> memorySetFromData(const QByteArray &data)
{
    std::optional<QList<M>> read = recordsFromData<M>(data, {99, 101});
    if (!read)
        return std::nullopt;
    QList<M> out = std::move(*read);
    // A set of the ordinary channels gets P1 and P2 empty: the next write
    // clears them on the radio too.
    while (out.size() < 101) {
        M empty;
        empty.isClear = true;
        out.append(empty);
    }
    // The place in the list overrides any channel number in the file: index 0 becomes channel 1
    // and index 100 becomes channel 101.
    for (qsizetype i = 0; i < out.size(); ++i) {
        out[i].channel = i + 1;
        out[i].hasChanged = true;
    }
    return out;
}

template <class M>
QString memoryFrequencyProblem(const M &m, double upperKHz, bool checkB)
{
    if (m.isClear)
        return {};
    // The lower limit is included and the upper one is not: 30.0 passes, a frequency equal to
    // upperKHz is refused.
    const auto bad = [upperKHz](double f) { return f < 30.0 || f >= upperKHz; };
    if (bad(m.frequencyA))
        return QObject::tr("Check Frequency 1 for memory %1").arg(m.channel);
    if (checkB && m.split && bad(m.frequencyB))
        return QObject::tr("Check Frequency 2 for memory %1").arg(m.channel);
    return {};
}

IcomRun readMemoriesRunHf(quint8 address, const QString &title)
{
    IcomRun run;
    run.kind = IcomRun::Read;
    run.title = title;
    run.paceMs = 20;
    for (int n = 1; n <= 101; ++n)
        run.frames << readMemoryFrameHf(address, n);
    return run;
}

// The template bodies are visible only in this source file, so a further record type needs its own
// line here or its callers fail to link.
template QByteArray memorySetData<Memory7k3>(const QList<Memory7k3> &);
template QByteArray memorySetData<Memory7k6>(const QList<Memory7k6> &);
template std::optional<QList<Memory7k3>> memorySetFromData<Memory7k3>(const QByteArray &);
template std::optional<QList<Memory7k6>> memorySetFromData<Memory7k6>(const QByteArray &);
template QString memoryFrequencyProblem<Memory7k3>(const Memory7k3 &, double, bool);
template QString memoryFrequencyProblem<Memory7k6>(const Memory7k6 &, double, bool);
template QByteArray memorySetData<Memory9k7>(const QList<Memory9k7> &);
template std::optional<QList<Memory9k7>> memoryListFromData<Memory9k7>(const QByteArray &, int);

} // namespace tvk::rig::memories
