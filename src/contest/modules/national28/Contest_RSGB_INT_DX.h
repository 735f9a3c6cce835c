#pragma once
// RSGB International DX Contest: the seven entities of the United Kingdom
// and the Crown dependencies against the rest of the world on 20, 15 and
// 10 m; 1 point within a side, 2/4/6 across; multipliers once per band and
// mode: entities (six split by call area) for the G side, the prefixes of
// G stations for everybody else.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_RSGB_INT_DX : public RuleDrivenModule {
public:
    explicit Contest_RSGB_INT_DX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static bool stationIsFromG(qint64 adif);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return QString(); }
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    // The multiplier a QSO on a contest band brings ("" for none); sets
    // `prefix` for a G call worked from outside the group.
    QString candidateOf(C_QsoClass &qso) const;
};

} // namespace tvk::contest
