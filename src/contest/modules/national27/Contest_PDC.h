#pragma once
// Portugal Day Contest, from Portugal or elsewhere: countries and the
// districts of Portuguese stations count once per band, a district five
// times; Portuguese stations send their district, others a serial.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_PDC : public RuleDrivenModule {
public:
    explicit Contest_PDC(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m2IsValidForQso(C_QsoClass &qso) override;

    // Portugal, Madeira and the Azores.
    static bool stationIsFromCt(const C_QsoClass &qso);
    // The 48 districts the contest accepts (exact case).
    static const QStringList &districtCodes();
};

} // namespace tvk::contest
