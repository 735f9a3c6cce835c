#pragma once
// Pro CW Contest: CW on 80 to 10 m, a station once per band; 2 points for
// another entity, 1 for the own; a club member's exchange ("…/M") adds 2,
// or 6 when the logging station is a member too. WPX prefixes of other
// entities count once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_ProCW : public RuleDrivenModule {
public:
    explicit Contest_ProCW(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    std::optional<QString> sbContestNameForMode_2(const QString &) const override { return QStringLiteral("PRO-CW"); }
    std::optional<QString> sbMultiName_1_2() const override { return QStringLiteral("prefix"); }

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
