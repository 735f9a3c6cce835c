#pragma once
// CWops Mini Contest: name and member number exchanged, each station once
// per band in any mode, one point on the six classic HF bands, and every
// different call of the log one multiplier. No Cabrillo, no multiplier
// windows.
#include <atomic>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_CWT final : public RuleDrivenModule {
public:
    explicit Contest_CWT(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &) override { return {}; }
    BannerReply checkAfterNumRx(C_QsoClass &) override { return Banner{}; }
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    void loadPrefs() override;
    bool useCheatDb() const override { return m_useCheatDb.load(); }
    void setUseCheatDb(bool use) override { m_useCheatDb.store(use); }
    std::optional<QString> sbContestNameForMode(const QString &) const override { return QStringLiteral("CW-Ops"); }
    // The board's name for a count of calls is "state".
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("state"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

protected:
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;

private:
    std::atomic<bool> m_useCheatDb{false};
};

} // namespace tvk::contest
