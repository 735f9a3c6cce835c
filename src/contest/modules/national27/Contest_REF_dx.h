#pragma once
// REF Contest worked from outside France: only French stations count, 1
// point on the own continent and 3 elsewhere; their departments count once
// per band. The station sends a serial.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_REF_dx : public RuleDrivenModule {
public:
    explicit Contest_REF_dx(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    QString adifNameForMode(const QString &mode) const override { return QStringLiteral("REF-") + mode; }
    std::optional<QString> sbContestNameForMode(const QString &mode) const override
    {
        return QStringLiteral("REF-") + mode;
    }

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
};

} // namespace tvk::contest
