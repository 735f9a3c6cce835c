#pragma once
// ARRL International DX Contest for a station outside the US and Canada: it
// works W/VE stations only, 3 points each, states and provinces once per
// band; suggestions from the call history.
#include <atomic>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_ARRL_DX_dx : public RuleDrivenModule {
public:
    explicit Contest_ARRL_DX_dx(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    QString adifNameForMode(const QString &mode) const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    void makePossMultiInfos(C_QsoClass &qso) const override;
    void loadPrefs() override;
    // The window's reload marks the state from the exchange as received.
    void updateStates(C_QsoList &qsos) override;
    bool useCheatDb() const override { return m_useCheatDb.load(); }
    void setUseCheatDb(bool use) override { m_useCheatDb.store(use); }
    std::optional<QString> sbContestNameForMode(const QString &mode) const override
    {
        return QStringLiteral("ARRL-DX-") + mode;
    }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("state"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

    // The canonical state or province of a received text (an alias → the
    // first code of its group; anything else as typed).
    QString stateCode(const QString &received) const;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    engine::CodeList m_states;
    std::atomic<bool> m_useCheatDb{false};
};

} // namespace tvk::contest
