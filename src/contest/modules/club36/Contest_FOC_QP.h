#pragma once
// FOC QSO Party: a name, and a member number from members; each station
// once per band in any mode, one point on the seven bands 160 to 6 m, no
// multiplier. Its own two score lines (points and members worked); no
// Cabrillo, no multiplier windows.
#include <atomic>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_FOC_QP final : public RuleDrivenModule {
public:
    explicit Contest_FOC_QP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &) override { return {}; }
    BannerReply checkAfterNumRx(C_QsoClass &) override { return Banner{}; }
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    QStringList getScroreLines() override;
    void loadPrefs() override;
    bool useCheatDb() const override { return m_useCheatDb.load(); }
    void setUseCheatDb(bool use) override { m_useCheatDb.store(use); }

private:
    std::atomic<bool> m_useCheatDb{false};
};

} // namespace tvk::contest
