#pragma once
// URE His Majesty The King of Spain: Spanish stations (Spain, Balearic and
// Canary Islands, Ceuta and Melilla) send their province, others a serial;
// entities and provinces count once per band, each call once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_URE_KingOfSpain : public RuleDrivenModule {
public:
    explicit Contest_URE_KingOfSpain(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static bool stationIsFromEA(const C_QsoClass &qso);
    // The 53 accepted province codes.
    static const QStringList &provinces();

    QString adifNameForMode(const QString &mode) const override;
    std::optional<QString> sbContestNameForMode(const QString &mode) const override;
    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool m2IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
};

} // namespace tvk::contest
