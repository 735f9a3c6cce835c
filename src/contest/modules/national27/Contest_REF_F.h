#pragma once
// REF Contest worked from France: any station may be worked; the countries of
// stations outside France and the departments of French stations count once
// per band; 6/15 points for a French station (own / other continent), 1/2 for
// any other. The 23 French entities are those of the REF rules.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_REF_F : public RuleDrivenModule {
public:
    explicit Contest_REF_F(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    QString adifNameForMode(const QString &mode) const override { return QStringLiteral("REF-") + mode; }
    std::optional<QString> sbContestNameForMode(const QString &mode) const override
    {
        return QStringLiteral("REF-") + mode;
    }

    // What both sides share: the bands, dupe key, header lists and the call check.
    static void refFrame(ContestRules &r);
    static BannerReply refCallBanner(C_LogModel &store, const C_QsoClass &qso);
    // "*** Needed Department ***" unless the band holds the department in `column`.
    static BannerReply neededDepartment(C_LogModel &store, const QString &column, const C_QsoClass &qso,
                                        const QString &department);

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
};

} // namespace tvk::contest
