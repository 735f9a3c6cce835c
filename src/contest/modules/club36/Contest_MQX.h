#pragma once
// The weekly memorial CW sprint (MQX): CW on 80 and 40 m, a station once per
// band, one point each; the multiplier is the last character of the worked
// call's home part (the area digit of a call ending in a slash and a digit),
// once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_MQX : public RuleDrivenModule {
public:
    explicit Contest_MQX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    std::optional<QString> sbMultiName_1_2() const override { return QStringLiteral("state"); }
    // The multiplier a call stands for; "" when none.
    static QString possibleMulti(const QString &call);

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
};

} // namespace tvk::contest
