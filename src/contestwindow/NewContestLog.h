#pragma once
// What the new-contest dialog does when the operator saves: the checks of
// the own station, the exchange pre-fills of the CQ WW contests, the rows
// of the new log in their order, and the making of the file. Widget-free so
// that the rules are tested on their own; C_WinSelect applies them.
#include <QString>

#include <functional>
#include <cstdint>
#include <optional>

#include "contest/framework/Contests.h"
#include "contestwindow/ContestQuestions.h"

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest {

class C_LogModel;

inline const QString kLastContestCallKey = QStringLiteral("LastContestCall");
inline const QString kLastContestLocatorKey = QStringLiteral("LastContestLocator");

// The dialog's fields and pop-ups at the moment the rows are made.
struct NewContestForm {
    QString contest;          // the contest pop-up's title
    QString call;
    QString entityTitle;      // empty: no entity selected
    qint64 dxccAdif = 0;      // of the last call look-up
    int continentIndex = -1;  // 0..6, -1: none selected
    QString cqTitle;
    QString ituTitle;
    QString locator;
    QString exchangeText;
    bool exchangeShown = false;      // the field is shown at save
    bool exchangePrefilled = false;  // the save step filled it (CQ WW)
    bool serialShown = false;
    bool addSerial = false;
};

// The save button's checks, in their order.
enum class NewContestCheck : std::uint8_t { Ok, CallTooShort, LocatorInvalid };
NewContestCheck checkNewContestStation(const QString &call, const QString &locator);

// Leading and trailing blanks dropped, then every run of three blanks and
// then every run of two made one (only the blank character counts).
QString normaliseExchangeToSend(const QString &text);

// The contests whose sent exchange is the own locator.
bool isLocatorExchangeContest(const QString &contest);
QStringList locatorExchangeContests();

// The exchange the save step puts into the field: the CQ zone for the CQ WW
// DX contests, the locator's first four characters for CQ WW VHF (when it
// has that many); nullopt for every other contest.
std::optional<QString> exchangePrefillFor(const QString &contest, const QString &cqTitle, const QString &locator);

// Whether the new log gets the QTC table (the two WAE contests).
bool newContestHasQtcTable(const QString &contest);

// The settings rows of the new log in writing order: the common rows,
// "ExchangeToSend", the answers, and "AddSerial" for the generic contest.
// The exchange is taken from the field only when the operator can see it or
// the save step filled it; a text left over from another contest's layout
// is not stored.
SettingsRows newContestRows(const NewContestForm &form, const SettingsRows &answers);

struct NewContestResult {
    bool created = false;
    std::optional<Alert> alert;  // "Can't create new logfile:" with the reason
};

// Test hook: how one row is written (the store's updatePrefs by default).
using NewContestRowWriter = std::function<bool(C_LogModel &store, const QString &row, const QString &value)>;

// Makes the log at `path` from the template (never over an existing file),
// writes the rows and tables in one transaction and opens it as the
// current contest log ("ContestLogFileUrlStringSecured", the recent list,
// "NewContestSelected"). Any failure leaves no file behind, changes no
// setting, posts nothing and answers the alert.
NewContestResult createNewContestLogFile(platform::UserDefaults &defaults, const QString &path,
                                         const QString &contest, const SettingsRows &rows,
                                         const NewContestRowWriter &writeRow = {});

} // namespace tvk::contest
