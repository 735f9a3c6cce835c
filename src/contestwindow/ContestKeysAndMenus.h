#pragma once
// The contest window's keyboard dispatch and menu gate as pure functions of
// the window's state, so both can be checked without widgets.
#include <QString>

#include <memory>
#include <optional>

namespace tvk::contest {

class Contests;

// ---- keyboard

enum class ContestKey { Escape, Return, KeypadEnter, Space, Up, Down, Other };
enum class ContestField { None, Callsign, NumRx, Other };

struct ContestKeyState {
    bool windowIsKey = false;  // the contest window or its RTTY panel is active
    ContestField editing = ContestField::None;
    QString mode;
    QString callText;
    QString numRxText;
    bool allowSpacesInNumRx = false;
    QString lastDetectedCwCall;
    bool esmIsOn = false;
    int esmStep = 0;
    bool isRunning = true;
    // The keyer and RTTY sending belong to their own parts; without them
    // the keys that would send pass on.
    bool hasCwInterface = false;
    int rttyInterface = 0;
};

enum class ContestKeyAction {
    Pass,            // the key goes on to the focused control
    Cancel,          // cancelOperation
    FocusNumRx,      // consumed
    FocusCallsign,   // consumed
    TakeCwCall,      // the decoded call into the call field (consumed)
    Save,            // saveQSO (consumed)
    SendCwMessage3,  // the key still passes on
    SendRttyMessage3,  // on the RTTY route; the key still passes on
    SendEsm,         // ESM step of the current mode
};
struct ContestKeyOutcome {
    ContestKeyAction action = ContestKeyAction::Pass;
    bool consumed = false;
};
ContestKeyOutcome contestKeyDispatch(ContestKey key, const ContestKeyState &state);

// ---- menu gate

enum class ContestMenuItem {
    QsoDelete,
    QsoEdit,
    EditNote,
    SaveQso,
    ExportCabrillo,
    ExportEdi,
    Multi1,
    Multi2,
    Multi3,
    ShowAllMultis,
    ExportSummary,
    UploadToSb,
    IsMultiStation,
    ResetDupeCheck,
    SendQtcs,
    ReceiveQtcs,
    ShowQtcs,
    AddQsoToMemPad,
    Other,
};

struct ContestMenuState {
    int selectedRows = 0;
    int tableRows = 0;
    int logQsos = 0;
    QString contestName;  // display name of the open contest
    QString callText;
    bool meIsEU = false;
    bool sbEnabled = false;
    bool hasLog = false;
};
// Whether the item is enabled. An item that asks an optional operation of
// the module is enabled only when the module implements it.
bool contestMenuItemEnabled(ContestMenuItem item, const ContestMenuState &state, const Contests *module);

// The title of the item that spots a QSO to the cluster, by what it would
// send: the call being typed, the one selected QSO, else the last one;
// nullopt (the item disabled) when there is none of them.
std::optional<QString> announceDxTitle(const ContestMenuState &state);

} // namespace tvk::contest
