#pragma once
// FT Challenge: FT4 and FT8 on 80 to 10 m, 4-character squares both ways
// ("ZZ00" for a station without one, completed from its looked-up locator
// where it can be), 1 point for an FT QSO plus 1 for every full 3000 km in
// any mode, the grid field once per band, an FT call once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_FT_Challenge : public RuleDrivenModule {
public:
    explicit Contest_FT_Challenge(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
    // The own square sent: "MyLocator", cut to 4 characters when longer.
    static QString ownSquare(const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    bool preRate(C_QsoClass &working) const override;
    void keepFromRating(const C_QsoClass &working, C_QsoClass &record) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    // The sent square from the own one and the received one from the
    // looked-up locator, or "ZZ00" when there is none.
    void complete(C_QsoClass &qso) const;
};

} // namespace tvk::contest
