#pragma once
// RAC Canada Day Contest: everybody works everybody on 160 m to 2 m;
// Canadian stations send their province, the others a serial. 10 points
// for Canada (or a "VE0" call), 20 for an official station, 2 otherwise;
// provinces once per band, CW credits first and the other modes' second.
#include <QStringList>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_RAC_Canada : public RuleDrivenModule {
public:
    explicit Contest_RAC_Canada(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool m2IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    std::optional<QString> sbContestNameForMode_2(const QString &) const override
    {
        return QStringLiteral("RAC CANADA");
    }

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    engine::CodeList m_provinces;
    QStringList m_officialCalls;
};

} // namespace tvk::contest
