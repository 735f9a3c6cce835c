/*
 * Turns transceiver snapshots into stored bytes and back, and keeps a list of them and a set of
 * macro texts in the user defaults. Writing produces the keyed archive; reading tries that form
 * first and falls back to a plain CBOR map. A record is taken whole or refused, and a refused one
 * costs the list just that entry. Adding and removing rows change the list in memory, so a caller
 * who wants the change kept must call save afterwards. The macro texts travel as one flat list of
 * fixed length in which position alone tells titles, commands and mode commands apart.
 */
#include "rig/elecraft/K3Memories.h"

#include <QCborMap>
#include <QDebug>
#include <QCborValue>
#include <QVariant>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/KeyedArchive.h"
#include "platform/UserDefaults.h"

namespace tvk::rig::elecraft {

using platform::UserDefaults;

namespace {

// The record as the keyed archiver sees it: the class "TrxMemory", its
// fields under their names.
class ArchivedTrxMemory : public platform::Archivable {
public:
    explicit ArchivedTrxMemory(const TrxMemory &m) : m_m(m) {}
    QString archiveClassName() const override { return QStringLiteral("TrxMemory"); }
    void encodeWithCoder(platform::ArchiveEncoder &c) const override
    {
        // These keys must match the ones fromArchive asks for, letter by letter: a text key
        // renamed on one side would come back as an empty text, without an error.
        c.encodeString(QStringLiteral("subModeA"), m_m.subModeA);
        c.encodeString(QStringLiteral("modeA"), m_m.modeA);
        c.encodeString(QStringLiteral("modeB"), m_m.modeB);
        c.encodeBool(QStringLiteral("splitIsOn"), m_m.splitIsOn);
        c.encodeBool(QStringLiteral("ritIsOn"), m_m.ritIsOn);
        c.encodeBool(QStringLiteral("xitIsOn"), m_m.xitIsOn);
        c.encodeDouble(QStringLiteral("qrgVfoA"), m_m.qrgVfoA);
        c.encodeDouble(QStringLiteral("qrgVfoB"), m_m.qrgVfoB);
        c.encodeInt(QStringLiteral("offset"), m_m.offset);
        c.encodeInt(QStringLiteral("bandWidthA"), m_m.bandWidthA);
        c.encodeInt(QStringLiteral("bandWidthB"), m_m.bandWidthB);
    }

private:
    // Held by reference, so the wrapper must not outlive the record; archive() uses it as a
    // temporary within one call.
    const TrxMemory &m_m;
};

// Common exit for a record whose fields are bad: it logs the reason, passes it on if a pointer was
// given, and returns the empty result so that callers can return it directly.
std::optional<TrxMemory> refusedTrxMemory(const QString &why, QString *error)
{
    qWarning().noquote() << QStringLiteral("Got exception in TrxMemory: %1    Reason: %2")
                                .arg(QStringLiteral("ArchiveError"), why);
    if (error)
        *error = why;
    return std::nullopt;
}

// Clamps before narrowing, so that a stored 3000000000 becomes 2147483647 and does not wrap to a
// negative number.
int trxMemoryInt(qint64 v) { return int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); }

} // namespace

QByteArray TrxMemory::archive() const { return platform::archivedData(ArchivedTrxMemory(*this)); }

std::optional<TrxMemory> TrxMemory::fromArchive(const QByteArray &bytes, QString *error, bool *olderForm)
{
    // Cleared before anything can return, so the caller's flag is valid on each path, failures
    // included.
    if (olderForm)
        *olderForm = false;
    QString why;
    const std::optional<platform::ArchiveDecoder> d = platform::unarchive(bytes, {QStringLiteral("TrxMemory")}, &why);
    if (!d) {
        // Lists kept before the keyed archive are read once more.
        if (std::optional<TrxMemory> older = fromOlderForm(bytes, nullptr)) {
            if (olderForm)
                *olderForm = true;
            return older;
        }
        // The reason of the keyed attempt is the one reported, because the second try was given no
        // error pointer.
        if (error)
            *error = why.isEmpty() ? QStringLiteral("not an archive") : why;
        return std::nullopt;
    }
    TrxMemory r;
    // The texts are read as texts only: a value of another kind refuses the record.
    for (const auto &[key, out] : {std::pair{"subModeA", &r.subModeA}, std::pair{"modeA", &r.modeA},
                                   std::pair{"modeB", &r.modeB}}) {
        const QString k = QLatin1String(key);
        const std::optional<QString> text = d->decodeString(k);
        // A missing or null text is accepted and stays empty.
        if (!text && d->hasNonNullValueForKey(k))
            return refusedTrxMemory(QStringLiteral("%1 is not a text").arg(k), error);
        *out = text.value_or(QString());
    }
    r.splitIsOn = d->decodeBool(QStringLiteral("splitIsOn"));
    r.ritIsOn = d->decodeBool(QStringLiteral("ritIsOn"));
    r.xitIsOn = d->decodeBool(QStringLiteral("xitIsOn"));
    r.qrgVfoA = d->decodeDouble(QStringLiteral("qrgVfoA"));
    r.qrgVfoB = d->decodeDouble(QStringLiteral("qrgVfoB"));
    r.offset = trxMemoryInt(d->decodeInt(QStringLiteral("offset")));
    r.bandWidthA = trxMemoryInt(d->decodeInt(QStringLiteral("bandWidthA")));
    r.bandWidthB = trxMemoryInt(d->decodeInt(QStringLiteral("bandWidthB")));
    // Asked after the last decode, because the calls for switches and numbers return plain values
    // that show no failure of their own.
    if (!d->error().isEmpty())
        return refusedTrxMemory(d->error(), error);
    // A NaN would also make the record unequal to itself under the defaulted comparison.
    if (!std::isfinite(r.qrgVfoA) || !std::isfinite(r.qrgVfoB))
        return refusedTrxMemory(QStringLiteral("a frequency is not a number"), error);
    return r;
}

// Reads a CBOR map that names its class and uses the field names as keys. An absent field keeps
// its default, so a map with just the class and qrgVfoA is a valid record with split off and
// widths of 0.
std::optional<TrxMemory> TrxMemory::fromOlderForm(const QByteArray &bytes, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<TrxMemory> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QCborParserError pe;
    const QCborValue v = QCborValue::fromCbor(bytes, &pe);
    if (pe.error != QCborError::NoError || !v.isMap())
        return fail(QStringLiteral("not an archive"));
    const QCborMap m = v.toMap();
    if (m.value(QStringLiteral("class")).toString() != u"TrxMemory")
        return fail(QStringLiteral("not a TrxMemory"));
    // A field of the wrong kind fails the record the way a throwing decoder does.
    const auto refuse = [error](const QString &why) { return refusedTrxMemory(why, error); };
    TrxMemory r;
    // This reader and the three after it share one contract: an absent key returns true and leaves
    // the target alone, a value of the wrong kind returns false.
    const auto text = [&](const char *k, QString &out) {
        const QCborValue f = m.value(QLatin1String(k));
        if (f.isUndefined())
            return true;
        if (!f.isString())
            return false;
        out = f.toString();
        return true;
    };
    const auto flag = [&](const char *k, bool &out) {
        const QCborValue f = m.value(QLatin1String(k));
        if (f.isUndefined())
            return true;
        if (!f.isBool())
            return false;
        out = f.toBool();
        return true;
    };
    const auto number = [&](const char *k, double &out) {
        const QCborValue f = m.value(QLatin1String(k));
        if (f.isUndefined())
            return true;
        // CBOR keeps whole numbers as integers, so a frequency stored as 14025 must be accepted
        // next to 14025.5.
        if (!f.isDouble() && !f.isInteger())
            return false;
        out = f.toDouble();
        return std::isfinite(out);
    };
    const auto integer = [&](const char *k, int &out) {
        const QCborValue f = m.value(QLatin1String(k));
        if (f.isUndefined())
            return true;
        // The range is tested on the 64-bit value before the cast; 2147483648 is refused here,
        // where the keyed form would clamp it.
        if (!f.isInteger() || f.toInteger() < INT_MIN || f.toInteger() > INT_MAX)
            return false;
        out = int(f.toInteger());
        return true;
    };
    if (!text("subModeA", r.subModeA) || !text("modeA", r.modeA) || !text("modeB", r.modeB))
        return refuse(QStringLiteral("a mode is not a text"));
    if (!flag("splitIsOn", r.splitIsOn) || !flag("ritIsOn", r.ritIsOn) || !flag("xitIsOn", r.xitIsOn))
        return refuse(QStringLiteral("a switch is not a boolean"));
    if (!number("qrgVfoA", r.qrgVfoA) || !number("qrgVfoB", r.qrgVfoB))
        return refuse(QStringLiteral("a frequency is not a number"));
    if (!integer("offset", r.offset) || !integer("bandWidthA", r.bandWidthA) || !integer("bandWidthB", r.bandWidthB))
        return refuse(QStringLiteral("a width or offset is not an integer"));
    return r;
}

// An equal record already in the list is not looked for, so duplicates are kept.
void K3MemoryList::add(const TrxMemory &m)
{
    m_items.prepend(m);
    while (m_items.size() > kMaxEntries)
        m_items.removeLast();
}

void K3MemoryList::removeRows(QList<int> rows)
{
    // Removing from the highest row down keeps the lower indexes valid. For rows 3, 1, 3 the order
    // is 3, then 1; without the step that drops repeats, the second 3 would delete the entry that
    // had moved up into its place.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows)
        if (r >= 0 && r < m_items.size())
            m_items.removeAt(r);
}

void K3MemoryList::load()
{
    m_items.clear();
    bool older = false;
    for (const QVariant &v : UserDefaults::standard().arrayForKey(settingsKey())) {
        QString error;
        bool olderForm = false;
        if (auto m = TrxMemory::fromArchive(v.toByteArray(), &error, &olderForm)) {
            m_items.append(*m);
            older = older || olderForm;
        } else {
            qWarning("Error: %s", qPrintable(error));
        }
    }
    // The stored order is newest first, so cutting at the end drops the oldest.
    while (m_items.size() > kMaxEntries)
        m_items.removeLast();
    // A list of the older form is kept in the keyed archive from now on.
    if (older)
        save();
}

void K3MemoryList::save() const
{
    QVariantList list;
    for (const TrxMemory &m : m_items)
        list.append(m.archive());
    UserDefaults::standard().setObject(settingsKey(), list);
}

bool K3MacroSet::takeStored(const QStringList &stored)
{
    if (stored.size() != kStored)
        return false;
    // Of the 36 texts, 0 to 15 are titles, 16 to 31 commands and 32 to 35 mode commands.
    titles = stored.mid(0, kMacros);
    commands = stored.mid(kMacros, kMacros);
    modeCommands = stored.mid(2 * kMacros, kModeMacros);
    operatorTexts = true;
    return true;
}

QStringList K3MacroSet::toStored() const
{
    QStringList out;
    // Pads a short list and cuts a long one to exactly n texts. Without this a missing title would
    // shift every command behind it, and takeStored would refuse the total length.
    const auto put = [&out](const QStringList &l, int n) {
        for (int i = 0; i < n; ++i)
            out.append(i < l.size() ? l.at(i) : QStringLiteral(""));
    };
    put(titles, kMacros);
    put(commands, kMacros);
    put(modeCommands, kModeMacros);
    return out;
}

bool K3MacroSet::load(const QString &key) { return takeStored(UserDefaults::standard().stringArrayForKey(key)); }

void K3MacroSet::save(const QString &key) const { UserDefaults::standard().setObject(key, toStored()); }

// Gives the index into modeCommands. Labels not named here, such as "Data-R" or an empty one, fall
// to 1.
int K3MacroSet::modeMacroIndex(const QString &label)
{
    if (label == u"FM" || label == u"AM")
        return 3;
    if (label == u"CW" || label == u"CW-R")
        return 0;
    if (label == u"LSB" || label == u"USB")
        return 2;
    return 1;
}

} // namespace tvk::rig::elecraft
