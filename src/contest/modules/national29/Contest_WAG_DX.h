#pragma once
// WAG by the rules before 2024, side outside Germany: German stations only,
// 3 points each; the first letter of the received DOK (either case) is the
// multiplier, once per band whatever the mode; a summary sheet. Offered only
// for logs made before 2024.
#include "contest/modules/national29/WagContest.h"

namespace tvk::contest {

class Contest_WAG_DX : public WagContestModule {
public:
    explicit Contest_WAG_DX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    QString getSummary(const C_QsoList &qsos) const override { return summarySheet(qsos, false); }

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
};

} // namespace tvk::contest
