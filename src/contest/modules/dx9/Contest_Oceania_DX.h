#pragma once
// Oceania DX Contest (CW and phone in one module): a station outside
// Oceania scores only QSOs with Oceania; points by band; the WPX prefix
// once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Oceania_DX : public RuleDrivenModule {
public:
    explicit Contest_Oceania_DX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    QString adifNameForMode(const QString &mode) const override;

private:
    // The refusal of a resolved station the Oceania rule keeps out (nothing otherwise).
    std::optional<Banner> oceaniaRefusal(const C_QsoClass &qso) const;
};

} // namespace tvk::contest
