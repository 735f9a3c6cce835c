#pragma once
// YO DX HF Contest from either side, decided by the own entity (Romania is
// the home side) when the module is made: home stations may not work each
// other and count countries per band; foreign stations count countries
// other than Romania and the Romanian counties per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_YODX : public RuleDrivenModule {
public:
    explicit Contest_YODX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static ContestRules sideRules(const Settings &settings, bool homeSide);
    static bool isHomeSide(const Settings &settings);
    // The 42 county codes, in the contest's order.
    static const QStringList &counties();

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;

private:
    bool m_home = false;
};

} // namespace tvk::contest
