#pragma once
// An immutable snapshot of what a contest module may know of its log's
// settings: every row of the log's prefs table and the start parameter the
// factory chose for the display name. A module reads settings only from a
// snapshot, and re-reading makes a new one that replaces the old whole.
#include <QHash>
#include <QString>

#include <optional>

namespace tvk::contest {

class C_LogModel;

// What the factory hands a module for one display name: the mode of a
// CW/SSB pair ("CW", "SSB"; null for none) and the side of a two-sided
// contest (fromDx NO/YES; nullopt for none).
struct StartParameter {
    QString usedMode;
    std::optional<bool> fromDx;
    bool operator==(const StartParameter &o) const = default;
};

class Settings {
public:
    Settings() = default;
    Settings(QHash<QString, QString> rows, StartParameter start);

    // Every settings row of the log; nullopt when the log cannot be read
    // (logged by the store). A NULL value reads as the empty text.
    static std::optional<Settings> fromStore(C_LogModel &store, const StartParameter &start = {});

    // The row's text; empty when there is no such row.
    QString value(const QString &entry) const;
    bool contains(const QString &entry) const { return m_rows.contains(entry); }
    // The leading integer of the row, as the settings store it; 0 when none.
    qint64 integer(const QString &entry) const;
    // The contest's display name ("ContestName").
    QString displayName() const { return value(QStringLiteral("ContestName")); }
    const StartParameter &start() const { return m_start; }
    const QHash<QString, QString> &rows() const { return m_rows; }

private:
    QHash<QString, QString> m_rows;
    StartParameter m_start;
};

} // namespace tvk::contest
