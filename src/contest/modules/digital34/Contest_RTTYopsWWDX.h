#pragma once
// RTTYops WW DX Contest: RTTY on 160 to 10 m, the year of first licence
// received. Years count once per band, and for a station outside the Nordic
// countries the WPX prefixes of Nordic stations too; points by band,
// country, continent and whether the station is Nordic.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_RTTYopsWWDX : public RuleDrivenModule {
public:
    explicit Contest_RTTYopsWWDX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    // The fourteen Nordic entities, by ADIF entity number.
    static bool isNordicDxcc(qint64 adif);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override { return qso.numAllRx.size() == 4; }

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    engine::TransmitterOf transmitterOf(const C_QsoList &qsos) const override;
};

} // namespace tvk::contest
