#pragma once
// WAG by the rules before 2024, German side: countries (WAE country, else
// entity) once per band whatever the mode; 1 point for the own country, 3
// for the own continent, 5 for the rest; a summary sheet. Offered only for
// logs made before 2024.
#include "contest/modules/national29/WagContest.h"

namespace tvk::contest {

class Contest_WAG_DL : public WagContestModule {
public:
    explicit Contest_WAG_DL(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    QString getSummary(const C_QsoList &qsos) const override { return summarySheet(qsos, true); }

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
