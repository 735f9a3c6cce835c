#pragma once
// ARRL International Digital Contest: 160 to 6 m in the digital modes (CW,
// SSB, FM and RTTY do not count), the 4-character grid exchanged and kept
// as the QSO's locator for the grid map, 1 point plus 1 for every started
// 500 km, a call once per band, no multipliers.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_ARRL_Digital : public RuleDrivenModule {
public:
    explicit Contest_ARRL_Digital(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    void makeNumTxInfos(C_QsoClass &qso) const override;
    std::optional<QString> sbContestNameForMode(const QString &) const override { return QStringLiteral("ARRL-DIGI"); }

protected:
    bool preRate(C_QsoClass &working) const override;
    void keepFromRating(const C_QsoClass &working, C_QsoClass &record) const override;
    bool inContest(const C_QsoClass &qso) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
