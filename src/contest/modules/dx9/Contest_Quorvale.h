#pragma once
// Quorvale Topband Distance Challenge: 160 m CW, the four-character square
// is the exchange, one point per full 500 km between the two squares plus
// one; no multipliers.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Quorvale : public RuleDrivenModule {
public:
    explicit Contest_Quorvale(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    // The points of a distance in kilometres.
    static qint64 pointsForKm(double km);
    // The square sent: the first four characters of "MyLocator" (a shorter text as it is).
    static QString ownSquare(const Settings &settings);

    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return QString(QLatin1String("")); }
    std::optional<Alert> showAlertAfterStart() override;

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
