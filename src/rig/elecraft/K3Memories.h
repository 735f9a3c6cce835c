#pragma once
// The quick memories of the K3, KX3 and KX2 window (a snapshot of both VFOs
// with mode, width, RIT/XIT and split, newest first, at most 11, kept under
// "TrxMemoriesData" for all three models) and the operator's macros (16
// titles and commands and 4 mode macros, 36 texts under the model's key).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvk::rig::elecraft {

struct TrxMemory {
    bool splitIsOn = false;
    double qrgVfoA = 0.0, qrgVfoB = 0.0;  // kHz
    int bandWidthA = 0, bandWidthB = 0;   // Hz
    QString modeA, subModeA, modeB;
    bool ritIsOn = false, xitIsOn = false;
    int offset = 0;  // Hz

    // One record as a secure keyed archive of the class "TrxMemory" (field
    // names as keys), and back; a record with a text of the wrong kind is
    // refused whole. The CBOR maps of earlier versions are still read
    // (`olderForm` tells so), so that the list can be written anew.
    QByteArray archive() const;
    static std::optional<TrxMemory> fromArchive(const QByteArray &bytes, QString *error = nullptr,
                                                bool *olderForm = nullptr);
    static std::optional<TrxMemory> fromOlderForm(const QByteArray &bytes, QString *error = nullptr);
    // What the table's mode column shows.
    QString modeText() const { return subModeA.size() > 1 ? subModeA : modeA; }
    bool operator==(const TrxMemory &) const = default;
};

class K3MemoryList {
public:
    static constexpr int kMaxEntries = 11;
    static QString settingsKey() { return QStringLiteral("TrxMemoriesData"); }
    const QList<TrxMemory> &items() const { return m_items; }
    int size() const { return int(m_items.size()); }
    // Newest first; the oldest falls off past 11.
    void add(const TrxMemory &m);
    void removeRows(QList<int> rows);
    void load();  // undecodable items are logged and skipped; an older list is stored anew
    void save() const;

private:
    QList<TrxMemory> m_items;
};

struct K3MacroSet {
    static constexpr int kMacros = 16;
    static constexpr int kModeMacros = 4;  // CW, Data, SSB, AM/FM
    static constexpr int kStored = 2 * kMacros + kModeMacros;
    QStringList titles = QStringList(kMacros, QString());
    QStringList commands = QStringList(kMacros, QString());
    QStringList modeCommands = QStringList(kModeMacros, QString());
    // The texts are the operator's (taken from the settings or the editor):
    // the buttons then show the titles as they stand, an empty one empty.
    // Until then they keep the window's own titles.
    bool operatorTexts = false;

    // A stored list of another length is not taken: false, nothing changed.
    bool takeStored(const QStringList &stored);
    QStringList toStored() const;
    bool load(const QString &key);
    void save(const QString &key) const;
    // The mode macro a VFO A mode label runs.
    static int modeMacroIndex(const QString &label);
};

} // namespace tvk::rig::elecraft
