#pragma once
// ARRL August UHF and 222 MHz and Up Distance contests: the own locator
// sent, a 6-character locator received, distance points times a band
// factor from 1.25 m to 1.25 cm, no multipliers. Dupes by call and band
// and, once both exchanges hold a square, by the pair of squares, so a
// rover moving on makes new QSOs. The ARRL VHF Cabrillo layout.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_ARRL_August : public RuleDrivenModule {
public:
    explicit Contest_ARRL_August(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    BannerReply checkForCallsign(C_QsoClass &qso) override;
    void makePossMultiInfos(C_QsoClass &qso) const override;
    std::optional<QString> help_AllMultis_1() const override { return QString(); }
    // A warning while the sent locator ("ExchangeToSend") is no valid one.
    std::optional<Alert> showAlertAfterStart() override;

protected:
    // p2 the distance points, p1 those times the band factor.
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
