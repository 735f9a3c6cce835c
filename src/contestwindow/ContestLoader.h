#pragma once
// Loading the open contest log for the contest window: reads the log's
// settings, creates the module its display name selects, starts it, and
// answers everything the window sets up from it as one value. The window
// applies that value to its widgets; nothing here touches a widget.
//
// The order is fixed, and is done here once:
//   1. settings rows ("MyCallsign" — "NOCALL" when empty —, "OP-Callsign",
//      "MyLocator", "ContestName", "MyContinentX");
//   2. no log to read: "No open contest file"; a name no module takes:
//      a NullContest and the alert "This logfile can not be used!";
//   3. the module is constructed with its context (store, settings with the
//      start parameter) — a module never gets a store later;
//   4. loadPrefs once, then showAlertAfterStart, setMultiStnDelegate,
//      logTableAutoSaveName, getTableColumnsForStats(6) and the number to
//      send for the active QSO;
//   5. loadQsos(), on the window's statistics queue: every QSO of the log,
//      updateStates, and adifNameForMode with the first QSO's mode ("" for an
//      empty log) stored as "ContestNameAdif";
//   6. the window's main-thread part gets the QSOs.
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>
#include <memory>
#include <optional>

#include "contest/framework/Contests.h"
#include "contest/framework/ModuleContext.h"
#include "contest/modules/ModuleRegistry.h"

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::contest {

class WindowState;

struct LoadedContest {
    enum class State {
        NoContestFile,   // no log, or its settings cannot be read: stop after the title
        UnknownContest,  // the log is shown without a module (the alert says why)
        Loaded,
    };
    State state = State::NoContestFile;
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<Contests> module;  // never null; a NullContest unless Loaded
    QString displayName;               // "ContestName"
    QString myCallsign;                // "NOCALL" when the log has none
    QString operatorCallsign;          // "OP-Callsign"
    QString myLocator;
    // "<path> - <display name>", or "No open contest file".
    QString title;
    WindowFlags flags;                 // by display name, also for a contest without module
    bool meIsEU = false;               // WAEDC CW/SSB: "MyContinentX" is 1
    // The band pop-ups' items; an empty text is a separator.
    QStringList bandList;
    // The band a log starts on when no radio tells another: the first band
    // of its contest, else the first of the list (never the band of the log
    // shown before).
    QString startBand;
    // The mode the contest is worked in ("" leaves the window's), and the
    // modes that score when the contest names them (empty: every mode).
    QString startMode;
    QStringList scoredModes;
    Qt::Alignment pointsAlignment = Qt::AlignRight;
    QString logTableAutoSaveName;
    QList<TableColumn> statsColumns;
    // For the sent-exchange field and the active QSO's numAllTx; nullopt
    // leaves both as they were.
    std::optional<QString> numberToSend;
    // To show as sheets, in this order.
    QList<Alert> alerts;
    // The list files the module read that hold no entries (their checks
    // check nothing), and the window's line about them ("" for none).
    QStringList emptyLists;
    QString emptyListsNotice;
};

// The line that says a mode scores nothing in a contest that scores only
// the modes given, or, in a contest worked in one mode whose module counts
// every mode, that the mode is not the contest's ("" when neither).
QString modeScoresNothingLine(const QString &mode, const QStringList &scoredModes,
                              const QString &contestMode = QString());

// The line that names the lists that check nothing and where to fill them.
QString emptyListsNoticeFor(const QStringList &files);

class ContestLoader {
public:
    // `program` holds the program-wide parts of every module's context;
    // load() adds the store, a fresh-store maker, the settings and the
    // call-history path.
    ContestLoader(const ModuleRegistry &registry, ModuleContext program);

    // The program-wide parts of the running program: the standard user
    // defaults, the UTC clock, the machine's zone, the program's resolver,
    // the notification centre's poster, and the window's published state.
    static ModuleContext programContext(std::shared_ptr<const WindowState> window);

    // Steps 1 to 4, on the main thread. `delegate` is the window's
    // serial-number coordinator.
    LoadedContest load(std::shared_ptr<C_LogModel> store, const C_QsoClass &activeQso,
                       std::weak_ptr<MultiStationDelegeate> delegate = {}) const;

    // Step 5 on `queue`, then `onMain` on the main thread with every QSO of
    // the log (nullopt when there is no log or it could not be read). The
    // job holds the module and the store, so it finishes even when another
    // log was opened meanwhile. "ContestNameAdif" is written only by a
    // module that was built: a log of a contest this program cannot score
    // is left as it is.
    static void loadQsos(const LoadedContest &loaded, platform::SerialQueue &queue,
                         std::function<void(std::optional<C_QsoList>)> onMain);

    // The band pop-up items of the long or the short list.
    static QStringList bandListFor(bool longBandList);
    // The first band of the list that the contest counts, else the list's first band.
    static QString startBandFor(const QStringList &bandList, const QStringList &contestBands);

private:
    const ModuleRegistry &m_registry;
    ModuleContext m_program;
};

} // namespace tvk::contest
