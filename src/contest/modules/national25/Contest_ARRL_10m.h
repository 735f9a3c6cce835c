#pragma once
// ARRL 10-Meter Contest from either side (W/VE/XE or DX): 10 m only, 4
// points in CW and 2 in SSB, each call once per mode, DXCC entities and
// W/VE/XE states once per mode; the side changes only the sent exchange.
#include <atomic>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_ARRL_10m : public RuleDrivenModule {
public:
    explicit Contest_ARRL_10m(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;
    bool m2IsValidForQso(C_QsoClass &qso) override;
    void loadPrefs() override;
    bool useCheatDb() const override { return m_useCheatDb.load(); }
    void setUseCheatDb(bool use) override { m_useCheatDb.store(use); }
    std::optional<QString> sbContestNameForMode(const QString &) const override { return QStringLiteral("ARRL-10"); }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("country"); }
    std::optional<QString> sbMultiName_2() const override { return QStringLiteral("state"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &qsos) const override;

    // A station of the United States, Hawaii, Alaska, Canada or Mexico.
    static bool isWveXe(const C_QsoClass &qso);

protected:
    void candidates(C_QsoClass &qso, Site site) const override;

private:
    QString stateCode(const QString &received) const;

    engine::CodeList m_states;
    std::atomic<bool> m_useCheatDb{false};
};

} // namespace tvk::contest
