#pragma once
// Eurasia Championship: both stations send their 6-character locator; a
// QSO scores its geodesic distance in km, raised by a factor on 160, 80,
// 15 and 10 m; the first QSO of each square in the whole contest earns 1000
// bonus points; fields count once per band, mode and own sent locator.
#include "contest/engine/ChainWalk.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Eurasia_Championship : public RuleDrivenModule {
public:
    explicit Contest_Eurasia_Championship(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // Distance points of a rounded distance on a band.
    static qint64 distancePointsOn(const QString &band, qint64 km);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> sbContestNameForMode_2(const QString &) const override
    {
        return QStringLiteral("EURASIA CHAMPIONSHIP");
    }

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    bool rewalkChains(const std::optional<C_QsoList> &records) const override;
    std::optional<RatedLogChains> ratedLogChains() const override;
};

} // namespace tvk::contest
