#include "rig/elecraft/K3Memories.h"

#include <QCborMap>
#include <QDebug>
#include <QCborValue>
#include <QVariant>

#include <algorithm>

#include "platform/UserDefaults.h"

namespace tvk::rig::elecraft {

using platform::UserDefaults;

QByteArray TrxMemory::archive() const
{
    QCborMap m;
    m.insert(QStringLiteral("class"), QStringLiteral("TrxMemory"));
    m.insert(QStringLiteral("subModeA"), subModeA);
    m.insert(QStringLiteral("modeA"), modeA);
    m.insert(QStringLiteral("modeB"), modeB);
    m.insert(QStringLiteral("splitIsOn"), splitIsOn);
    m.insert(QStringLiteral("ritIsOn"), ritIsOn);
    m.insert(QStringLiteral("xitIsOn"), xitIsOn);
    m.insert(QStringLiteral("qrgVfoA"), qrgVfoA);
    m.insert(QStringLiteral("qrgVfoB"), qrgVfoB);
    m.insert(QStringLiteral("offset"), offset);
    m.insert(QStringLiteral("bandWidthA"), bandWidthA);
    m.insert(QStringLiteral("bandWidthB"), bandWidthB);
    return m.toCborValue().toCbor();
}

std::optional<TrxMemory> TrxMemory::fromArchive(const QByteArray &bytes, QString *error)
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
    const auto refuse = [&fail](const QString &why) {
        qWarning().noquote() << QStringLiteral("Got exception in TrxMemory: %1    Reason: %2")
                                    .arg(QStringLiteral("ArchiveError"), why);
        return fail(why);
    };
    TrxMemory r;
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
        if (!f.isDouble() && !f.isInteger())
            return false;
        out = f.toDouble();
        return std::isfinite(out);
    };
    const auto integer = [&](const char *k, int &out) {
        const QCborValue f = m.value(QLatin1String(k));
        if (f.isUndefined())
            return true;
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

void K3MemoryList::add(const TrxMemory &m)
{
    m_items.prepend(m);
    while (m_items.size() > kMaxEntries)
        m_items.removeLast();
}

void K3MemoryList::removeRows(QList<int> rows)
{
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows)
        if (r >= 0 && r < m_items.size())
            m_items.removeAt(r);
}

void K3MemoryList::load()
{
    m_items.clear();
    for (const QVariant &v : UserDefaults::standard().arrayForKey(settingsKey())) {
        QString error;
        if (auto m = TrxMemory::fromArchive(v.toByteArray(), &error))
            m_items.append(*m);
        else
            qWarning("Error: %s", qPrintable(error));
    }
    while (m_items.size() > kMaxEntries)
        m_items.removeLast();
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
    titles = stored.mid(0, kMacros);
    commands = stored.mid(kMacros, kMacros);
    modeCommands = stored.mid(2 * kMacros, kModeMacros);
    return true;
}

QStringList K3MacroSet::toStored() const
{
    QStringList out;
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
