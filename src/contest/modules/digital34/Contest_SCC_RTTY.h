#pragma once
// SCC RTTY Championship: RTTY on 80 to 10 m, the year of first licence
// received; 3/2/1 points by continent and country (2 within a call-area
// country when the areas differ); each year once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_SCC_RTTY : public RuleDrivenModule {
public:
    explicit Contest_SCC_RTTY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    // A year of first licence is taken from 1901 to 2039 (its leading number).
    static bool isLicenceYear(const QString &text);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override { return isLicenceYear(qso.numAllRx); }
    std::optional<QString> help_AllMultis_1() const override { return QString(); }
    std::optional<QString> sbMultiName_1_2() const override { return QStringLiteral("prefix"); }
    std::optional<Alert> showAlertAfterStart() override;

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
