/*
 * Packs a table header's state together with the column list it belongs to and stores it in the
 * user defaults, one entry per autosave name. Saving goes through pack, loading through unpack, so
 * both must agree on the stream version and on the field order: magic, columns, state. A stored
 * value that fails a check loads as nullopt.
 */
#include "contestwindow/ContestLogTableLayout.h"

#include <QDataStream>
#include <QIODevice>

#include "platform/UserDefaults.h"

namespace tvk::contest {

namespace {

constexpr quint32 kLogTableLayoutMagic = 0x43544C31;  // "CTL1"

} // namespace

QString logTableLayoutKey(const QString &autoSaveName)
{
    return QStringLiteral("NSTableView Columns v3 %1").arg(autoSaveName);
}

QByteArray packLogTableLayout(const QStringList &columns, const QByteArray &headerState)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Pinned so that bytes written under one Qt release stay readable under another;
    // unpackLogTableLayout sets the same version.
    s.setVersion(QDataStream::Qt_6_0);
    s << kLogTableLayoutMagic << columns << headerState;
    return out;
}

std::optional<QByteArray> unpackLogTableLayout(const QByteArray &stored, const QStringList &columns)
{
    if (stored.isEmpty())
        return std::nullopt;
    QDataStream s(stored);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    s >> magic;
    if (s.status() != QDataStream::Ok || magic != kLogTableLayoutMagic)
        return std::nullopt;
    QStringList storedColumns;
    QByteArray state;
    s >> storedColumns >> state;
    // The column comparison covers order as well: a state saved for A, B, C is refused for A, C,
    // B. Leftover bytes after the state count as damage too.
    if (s.status() != QDataStream::Ok || !s.atEnd() || storedColumns != columns || state.isEmpty())
        return std::nullopt;
    return state;
}

void saveLogTableLayout(platform::UserDefaults &defaults, const QString &autoSaveName, const QStringList &columns,
                        const QByteArray &headerState)
{
    // Without a name, all unnamed tables would share one key, so nothing is stored.
    if (autoSaveName.isEmpty())
        return;
    defaults.setData(logTableLayoutKey(autoSaveName), packLogTableLayout(columns, headerState));
}

std::optional<QByteArray> loadLogTableLayout(const platform::UserDefaults &defaults, const QString &autoSaveName,
                                             const QStringList &columns)
{
    if (autoSaveName.isEmpty())
        return std::nullopt;
    return unpackLogTableLayout(defaults.dataForKey(logTableLayoutKey(autoSaveName)), columns);
}

} // namespace tvk::contest
