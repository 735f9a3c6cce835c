/*
 * Lets a credit import write to the open log through the CreditStore interface, with each override
 * forwarding to one AwardCredits object built on that log.
 */
#pragma once
// The credit imports' store over the open logbook file.
#include <memory>

#include "logbook/CreditImport.h"
#include "awards/AwardCredits.h"

namespace tvk::logbook {

class LogCreditStore : public CreditStore {
public:
    explicit LogCreditStore(std::shared_ptr<LogModel> log) : m_credits(std::move(log)) {}
    qint64 updateDxccCredits(QsoList &records) override { return m_credits.updateDxccCredits(records); }
    WriteTally lastCreditWrites() const override { return m_credits.lastCreditWrites(); }
    bool updateIotaCredit(QsoClass &record) override { return m_credits.updateIotaCredit(record); }
    void giveUpWaitingWhen(std::function<bool()> moot) override { m_credits.giveUpWaitingWhen(std::move(moot)); }

private:
    // One object serves every call, so lastCreditWrites reports on the same AwardCredits that made
    // the updates.
    AwardCredits m_credits;
};

} // namespace tvk::logbook
