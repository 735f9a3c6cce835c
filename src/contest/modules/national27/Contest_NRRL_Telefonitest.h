#pragma once
// NRRL Telefoni Contest: 80 m and 40 m, Norwegian stations only (Norway,
// Svalbard, Jan Mayen). Serial and district code both ways; 2 points a QSO.
// Time decides: a station is a dupe on a band only less than two hours
// before or after the QSO, and a district counts again on a band once two
// hours have passed since it last counted there. The mode plays no part.
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_NRRL_Telefonitest : public RuleDrivenModule {
public:
    explicit Contest_NRRL_Telefonitest(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    static bool isNorwegian(qint64 adif);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;

protected:
    bool inContest(const C_QsoClass &qso) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    engine::CodeList m_districts;
};

} // namespace tvk::contest
