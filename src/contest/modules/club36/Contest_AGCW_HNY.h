#pragma once
// AGCW HNY Contest: 80, 40 and 20 m, serial and member text ("NIL" from a
// non-member); one point a QSO, a station once per band in any mode; every
// member text received counts once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_AGCW_HNY : public RuleDrivenModule {
public:
    explicit Contest_AGCW_HNY(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return QString(); }
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;
};

} // namespace tvk::contest
