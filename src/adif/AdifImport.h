#pragma once
// The logic of the import windows: checking a chosen file, the import run
// with its options, the QSL marking and the report of what is new. The
// windows only show the messages, the progress and the alerts.
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <pugixml.hpp>

#include "adif/Adif.h"
#include "adif/ImportLogStore.h"
#include "adif/ImportMarker.h"

namespace tvk::adif {

// Colour roles of the message log.
enum class MessageRole { Label, Secondary, Error, Warning, Info, Success };

// Where a run reports to. Every member may be left empty.
struct ImportSink {
    std::function<void(const QString &text, MessageRole role)> message;
    // value, maximum; a maximum of 0 means "busy" (indeterminate).
    std::function<void(qint64 value, qint64 maximum)> progress;
    // Lets the window redraw when the run is on the window's own thread.
    std::function<void()> pump;
    // Set by the window's Stop button (a run on a thread of its own).
    const std::atomic<bool> *stop = nullptr;

    void say(const QString &t, MessageRole r) const { if (message) message(t, r); }
    void step(qint64 v, qint64 m) const { if (progress) progress(v, m); }
    void breathe() const { if (pump) pump(); }
    bool stopRequested() const { return stop && stop->load(std::memory_order_relaxed); }
};

// Record text for the message log: one line, not endless.
QString shownRecordText(QString text);

// The choices of the import window, as stored in the user defaults.
struct ImportOptions {
    bool checkForDupes = true;
    bool updateFromDupes = false;
    std::array<bool, 23> overwrite{};  // 1 to 22
    bool showNewOnes = false;
    int qslHandling = 0;               // 0 to 3; -1 none selected
    QString defaultPower;
    qint64 colorCode = 0;
    QString addToNote;
    bool importNumTx = false;
    bool importNumRx = false;
    bool sendToLan = false;

    // Any of "UdbFldigiEnable", "UdbN1mmInfoEnable", "UdbN1mmContactEnable": ask before distributing.
    static bool networkDistributionPossible();
};

// Copies the chosen overwrite properties (1 to 22) of `from` into `into`.
void applyOverwrite(const std::array<bool, 23> &flags, const QsoClass &from, QsoClass &into);

struct ImportResult {
    int records = 0;        // found in the file
    int failed = 0;         // records that could not be read
    int dupes = 0;
    int updated = 0;
    int updateFailed = 0;   // duplicates whose stored QSO could not be found or written
    int toSave = 0;
    int saved = 0;          // actually stored
    int entities = 0;
    bool completed = false; // false: refused before it started (see error)
    bool stopped = false;   // the Stop button ended it; nothing of the list was stored
    QString error;
    bool fullySuccessful() const { return completed && !stopped && failed == 0 && updateFailed == 0 && saved == toSave; }
};

// The QSL marking and new-ones report before a list is saved; keeps the
// last 20 report lines so that repeats are shown only now and then.
class QslMarker {
public:
    QslMarker(ImportLogStore &store, const ImportSink &sink) : m_store(store), m_sink(sink) {}
    // Changes qsl of some QSOs in place.
    void makeQslAndNewOnes(QsoList &qsos, int qslHandling, bool showNewOnes);
    bool checkIfNewMsg(const QString &line) const { return !m_messages.contains(line); }
    // Shows the line (colour role) when new, then remembers it.
    void report(const QString &line, MessageRole role);
    void clear() { m_messages.clear(); }

private:
    ImportLogStore &m_store;
    const ImportSink &m_sink;
    QStringList m_messages;
};

// One opening of the ADIF import window.
class AdifImportSession {
public:
    enum class Kind { None, Adif, Adx, ContestFile };

    AdifImportSession(ImportLogStore &store, bool importContestFile);
    ~AdifImportSession();

    bool importContestFile() const { return m_contestFile; }
    // Reads and splits the chosen file; answers the number of QSOs found.
    // For an ADX file that does not parse, xmlError holds the parser's description.
    qsizetype checkFileWithUrl(const QString &path, const ImportSink &sink, QString *xmlError = nullptr);
    qsizetype foundCount() const;
    Kind kind() const { return m_kind; }

    // The import run. `adif` reads the records (the caller makes it, so the
    // user-field targets and date preference are those of this moment).
    // Safe to run on a thread of its own; the sink's stop ends it early.
    ImportResult run(const ImportOptions &options, Adif &adif, const ImportSink &sink);
    // Where the note of an import being stored is left (see ImportMarker); none when empty.
    void setMarkerFolder(const QString &folder) { m_markerFolder = folder; }

private:
    ImportLogStore &m_store;
    bool m_contestFile;
    QString m_markerFolder;
    QString m_sourcePath;
    Kind m_kind = Kind::None;
    std::unique_ptr<AdifScan> m_scan;
    std::unique_ptr<pugi::xml_document> m_adx;
    std::vector<pugi::xml_node> m_adxRecords;
    QsoList m_contestQsos;
};

// One opening of the window that copies another logbook file.
class TavlImportSession {
public:
    explicit TavlImportSession(ImportLogStore &store) : m_store(store) {}
    qsizetype checkFileWithUrl(const QString &path, const ImportSink &sink);
    ImportResult run(bool showNewOnes, bool sendToLan, const ImportSink &sink);
    void setMarkerFolder(const QString &folder) { m_markerFolder = folder; }

private:
    ImportLogStore &m_store;
    QString m_markerFolder;
    QsoList m_allQsos;
    QString m_logUrl;
};

// Reading a whole file into QSOs without importing (tools, tests, benchmarks).
struct AdifFileRead {
    QsoList qsos;          // usable records
    QList<QPair<QString, QString>> failures;  // (reason, record text)
    QString encoding;
    int characterCountedFields = 0;
};
AdifFileRead readAdifFile(const QByteArray &bytes, Adif &adif);

// Stores an import's list in one transaction with the crash note around it
// (see ImportMarker; the run's own note when given); answers how many were stored.
int storeImport(ImportLogStore &store, QsoList &qsos, bool sendToLan, const ImportSink &sink,
                const QString &markerFolder, const QString &sourcePath,
                ImportMarker::ReadingNote *runNote = nullptr);

} // namespace tvk::adif
