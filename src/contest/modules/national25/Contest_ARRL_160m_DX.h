#pragma once
// ARRL 160-Meter Contest for a station outside the US and Canada: only
// W/VE stations on 160 m count, each once in the contest for 2 points;
// ARRL/RAC sections once each.
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_ARRL_160m_DX : public RuleDrivenModule {
public:
    explicit Contest_ARRL_160m_DX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // A W/VE station (the 20 entities) on 160 m.
    static bool qsoIsAllowed(const C_QsoClass &qso);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> sbContestNameForMode(const QString &) const override { return QStringLiteral("ARRL-160"); }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("state"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    bool inContest(const C_QsoClass &qso) const override;

private:
    engine::CodeList m_sections;
};

} // namespace tvk::contest
