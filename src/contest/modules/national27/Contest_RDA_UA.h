#pragma once
// RDA Contest for a station in Russia: everybody may be worked; countries
// count once per band, the Russian districts (the exchange as typed) once in
// the whole log; points by Russia, continent and a portable suffix.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_RDA_UA : public RuleDrivenModule {
public:
    explicit Contest_RDA_UA(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return QStringLiteral("Error"); }

    // European Russia, Asiatic Russia and Kaliningrad; both sides share them.
    static bool stationIsFromUa(const C_QsoClass &qso);
    static const QList<qint64> &uaEntities();
    static QStringList rdaBands();
    // The header lists both sides share besides their categories.
    static void rdaCabrillo(ContestRules &r, const QStringList &categories);

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
