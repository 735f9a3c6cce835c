#pragma once
// Which program-wide menu items are enabled, and their titles, from the state
// of the radios, the keyer, the preferences window and the eQSL image queue.
// Pure logic; the menu bar applies the verdicts.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tvk::app {

struct RadioState {
    bool exists = false;
    bool active = false;
    QString name;  // the controller's model name
    bool fullK3 = false, fullK4 = false, fullIC705 = false, fullIC7300 = false, fullIC7610 = false,
         fullIC9700 = false;
    bool icomControlPortConnected = false;
};

struct MenuContext {
    // Whether the part of the program behind an action is there at all; an
    // action whose part is missing is disabled whatever else holds.
    std::function<bool(const QString &action)> featureExists;
    bool allEqslUsersDownloadRunning = false;
    RadioState trx1, trx2;
    bool cwKeyerExists = false;
    int eqslImagesQueued = 0;
    int eqslImageWindows = 0;
    QString trxManufacturer, trxManufacturer2;
    bool prefsWindowVisible = false;
    bool trxUseCat = false, trxUseCat2 = false;
    // The contest window's multi-station switch: -1 no contest open, 0 not
    // for the open contest, 1 offered.
    int contestMultiStation = -1;
    // The stored name of a bank, by its name key ("TRX#1_MemName_3" ...).
    std::function<QString(const QString &nameKey)> storedText;
};

struct MenuVerdict {
    bool enabled = true;
    std::optional<QString> title;
    std::optional<QString> toolTip;  // why a disabled item cannot be chosen
    bool switchOff = false;  // the item is also switched off (not stored)
};

MenuVerdict validateMenuItem(const QString &action, quint64 tag, const MenuContext &ctx);

// The models whose internal memories the editor can edit (compared exactly).
const QStringList &memoryEditorModels();

// The bank-name key format of a bank action; empty for other actions.
QString bankNameKeyFormat(const QString &action);

} // namespace tvk::app
