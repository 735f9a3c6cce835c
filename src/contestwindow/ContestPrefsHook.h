#pragma once
// What the contest window does when its preferences sheet ends, for the
// settings a module and the log keep: the own locator, the fixed exchange
// and the call-history switch. The module is told through its setters; its
// settings are never loaded a second time.
#include <QString>

#include <optional>

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest {

class C_LogModel;
class C_QsoClass;
class Contests;

struct ContestPrefsSheetValues {
    QString myLocator;        // the sheet's locator field
    QString exchangeToSend;   // the sheet's exchange field
    bool useCheatDb = false;  // the sheet's call-history check box
};

struct ContestPrefsSheetOutcome {
    // False when a settings row could not be written (the store logged why).
    bool stored = true;
    // The refreshed number to send (leading-zero rule applied), for a module
    // with a fixed exchange; nullopt leaves the field as it was.
    std::optional<QString> numberToSend;
};

// Writes "MyLocator"; for a module with a fixed exchange sends
// setNumberToSend, writes "ExchangeToSend" and asks the number to send for
// the active QSO again; for a module that reads the call history sends
// setUseCheatDb.
ContestPrefsSheetOutcome applyContestPrefsSheet(Contests &module, C_LogModel &store,
                                                const ContestPrefsSheetValues &values, const C_QsoClass &activeQso,
                                                const platform::UserDefaults &defaults);

} // namespace tvk::contest
