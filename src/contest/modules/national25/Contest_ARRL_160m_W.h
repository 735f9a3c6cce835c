#pragma once
// ARRL 160-Meter Contest for a station in the US, its possessions or
// Canada: 160 m only, 2 points with a W/VE station and 5 with any other,
// DXCC entities and ARRL/RAC sections each once in the contest.
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_ARRL_160m_W : public RuleDrivenModule {
public:
    explicit Contest_ARRL_160m_W(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // The Cabrillo layout and header lists both sides share.
    static void arrl160Cabrillo(ContestRules &r);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool numRxRequired(const C_QsoClass &qso) const override;
    bool m2IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> sbContestNameForMode(const QString &) const override { return QStringLiteral("ARRL-160"); }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("country"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    engine::CodeList m_sections;
};

} // namespace tvk::contest
