#pragma once
// DARC Februar QSO Party: seven bands from 80 m to 70 cm, each station once
// per band and mode class; the received number is the QSO's points, and the
// score adds the distinct prefixes of the whole log to the points.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_DARC_Feb_QP : public RuleDrivenModule {
public:
    explicit Contest_DARC_Feb_QP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return QString(); }

    // The points a received exchange stands for ("00" and "DN" calls 100,
    // "XX" 20, else the leading whole number, sign included).
    static qint64 pointsOf(const QString &call, const QString &received);

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;
};

} // namespace tvk::contest
