#pragma once
// URE EA RTTY and EA PSK63 contests in one class (the log's "ContestName"
// picks the identifiers): 80 to 10 m in any mode, Spanish stations send
// their province; the entity, the province and the call area of four
// countries once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_EA_RTTY_PSK63 : public RuleDrivenModule {
public:
    explicit Contest_EA_RTTY_PSK63(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    // The 53 province codes a Spanish station may send, exact.
    static const QStringList &provinceCodes();

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool m2IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
};

} // namespace tvk::contest
