#pragma once
// CQ World Wide 160-Meter Contest: 160 m only, WAE-else-DXCC countries and
// W/VE states and provinces once each, 2/5/10 points by own country, own
// continent or elsewhere (5 for maritime mobile), Cabrillo 2.0.
#include <atomic>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_CQWW_160m : public RuleDrivenModule {
public:
    explicit Contest_CQWW_160m(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    QString adifNameForMode(const QString &mode) const override { return QStringLiteral("CQ-160-") + mode; }
    bool m2IsValidForQso(C_QsoClass &qso) override;
    void loadPrefs() override;
    bool useCheatDb() const override { return m_useCheatDb.load(); }
    void setUseCheatDb(bool use) override { m_useCheatDb.store(use); }
    std::optional<QString> sbContestNameForMode(const QString &mode) const override { return QStringLiteral("CQ-160-") + mode; }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("country"); }
    std::optional<QString> sbMultiName_2() const override { return QStringLiteral("state"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &qsos) const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    // The country of the call: its WAE country, else the entity prefix; none for "/MM".
    QString countryOf(const C_QsoClass &qso, bool isFullCall) const;

    engine::CodeList m_states;
    std::atomic<bool> m_useCheatDb{false};
};

} // namespace tvk::contest
