#pragma once
// South Dakota QSO Party: the Texas shape on CW and phone only (other
// modes are refused), with counties of four characters or "DAY" in the
// banner, and 100 points for each bonus station worked instead of the rover
// and mobile bonuses.
#include "contest/modules/qp30/Contest_TXQP.h"

namespace tvk::contest {

class Contest_SDQP : public Contest_TXQP {
public:
    explicit Contest_SDQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    BannerReply checkForCallsign(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;

protected:
    std::optional<qint64> bonus() const override;
};

} // namespace tvk::contest
