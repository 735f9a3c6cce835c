#pragma once
// USKA Helvetia: Swiss stations send their canton and are worth 10 points,
// other continents 3, the own continent 1; countries and Swiss cantons
// count once per band each. Only what the operator sends depends on the
// own station's location.
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Helvetia : public RuleDrivenModule {
public:
    explicit Contest_Helvetia(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m2IsValidForQso(C_QsoClass &qso) override;

    static engine::ListSpec cantonList();

private:
    engine::CodeList m_cantons;
};

} // namespace tvk::contest
