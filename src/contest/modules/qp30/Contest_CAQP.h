#pragma once
// California QSO Party: a serial number and a location; an in-state station
// counts states and provinces (every California county as "CA"), an
// out-of-state station the four-character counties. One multiplier, once in
// the contest and at most 58; the dupe key holds the exact mode and both
// locations.
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

class Contest_CAQP : public QsoPartyModule {
public:
    explicit Contest_CAQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;

};

} // namespace tvk::contest
