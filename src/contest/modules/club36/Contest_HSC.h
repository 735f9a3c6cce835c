#pragma once
// HSC Contest: CW on 80 to 10 m; the received exchange is a member number
// or "NM". Everything is measured in an open two-hour window around the
// QSO's own time: a repeat of call and band inside it is a dupe (a repeat
// keeps the window going), a member QSO is worth 5 points and any other CW
// QSO 1, and a member's entity is credited on a band once per window.
#include <atomic>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_HSC final : public RuleDrivenModule {
public:
    explicit Contest_HSC(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override { return checkForDxccWhileTyping(qso); }
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    void loadPrefs() override;
    bool useCheatDb() const override { return m_useCheatDb.load(); }
    void setUseCheatDb(bool use) override { m_useCheatDb.store(use); }

    // A member sends a number of at least 1 ("NM", "0" and "-3" are not).
    static bool memberExchange(const QString &rx);

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    std::atomic<bool> m_useCheatDb{false};
};

} // namespace tvk::contest
