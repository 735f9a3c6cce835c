/*
 * Stores the sheet's locator, passes the exchange and the check box on only where the module
 * implements the operation, and reports write success with a refreshed number to send.
 */
#include "contestwindow/ContestPrefsHook.h"

#include "contest/framework/Contests.h"
#include "contestwindow/NumberToSend.h"

namespace tvk::contest {

ContestPrefsSheetOutcome applyContestPrefsSheet(Contests &module, C_LogModel &store,
                                                const ContestPrefsSheetValues &values, const C_QsoClass &activeQso,
                                                const platform::UserDefaults &defaults)
{
    ContestPrefsSheetOutcome out;
    out.stored = store.updatePrefs(QStringLiteral("MyLocator"), values.myLocator);
    if (module.implements(Op::NumberToSend)) {
        module.setNumberToSend(values.exchangeToSend);
        // The write stands left of && so that it still runs after a failed locator write.
        out.stored = store.updatePrefs(QStringLiteral("ExchangeToSend"), values.exchangeToSend) && out.stored;
        out.numberToSend = numberToSendFor(module, activeQso, defaults);
    }
    if (module.implements(Op::UseCheatDb))
        module.setUseCheatDb(values.useCheatDb);
    return out;
}

} // namespace tvk::contest
