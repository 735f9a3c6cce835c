/*
 * Passes each call straight on to an AwardCredits object built on the logbook's shared pointer, so
 * that import code can work against the CreditStore interface alone.
 */
#pragma once
// The open logbook's award-credit writes behind the import windows.
#include <memory>

#include "logbook/CreditImport.h"
#include "awards/AwardCredits.h"

namespace tvk::downloads {

class LogCreditStore : public logbook::CreditStore {
public:
    explicit LogCreditStore(std::shared_ptr<logbook::LogModel> log) : m_credits(std::move(log)) {}
    qint64 updateDxccCredits(logbook::QsoList &records) override { return m_credits.updateDxccCredits(records); }
    logbook::WriteTally lastCreditWrites() const override { return m_credits.lastCreditWrites(); }
    bool updateIotaCredit(logbook::QsoClass &record) override { return m_credits.updateIotaCredit(record); }
    void giveUpWaitingWhen(std::function<bool()> moot) override { m_credits.giveUpWaitingWhen(std::move(moot)); }

private:
    // One object serves all calls, because lastCreditWrites asks about an update made earlier.
    logbook::AwardCredits m_credits;
};

} // namespace tvk::downloads
