#pragma once
// CQ WW DX Contest RTTY: RTTY on 80 to 10 m, the CQ zone (and for W/VE the
// state or province) received; 1/2/3 points by own country and continent;
// countries (WAE countries apart), zones and W/VE states once per band.
#include <atomic>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_WWDX_RTTY : public RuleDrivenModule {
public:
    explicit Contest_WWDX_RTTY(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m2IsValidForQso(C_QsoClass &qso) override;
    bool useCheatDb() const override { return m_useCheatDb.load(); }
    void setUseCheatDb(bool use) override { m_useCheatDb.store(use); }

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    engine::CodeList m_states;
    std::atomic<bool> m_useCheatDb{false};
};

} // namespace tvk::contest
