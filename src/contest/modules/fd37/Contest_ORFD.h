#pragma once
// Orvendale Memorial Field Day (VK, ZL and P2): a serial per band, with
// the own locator on 6 m, 2 m and 70 cm; each station once per band and
// mode class in every three-hour slot from 01:00 UTC; points by the own
// station's kind, the mode and, on VHF/UHF, the distance.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_ORFD : public RuleDrivenModule {
public:
    explicit Contest_ORFD(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    bool m2IsValidForQso(C_QsoClass &qso) override;
    std::optional<qint64> sbMulti_1(const C_QsoList &) const override { return 0; }
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

    // The VK, ZL and P2 region by entity number.
    static bool inRegion(qint64 adif);
    // Whole kilometres from the own locator to the received one (0 when the
    // received one has fewer than 4 characters).
    qint64 distanceKm(const C_QsoClass &qso) const;

protected:
    void split(C_QsoClass &qso) const override;
    bool inContest(const C_QsoClass &qso) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    bool ownInRegion() const;
};

} // namespace tvk::contest
