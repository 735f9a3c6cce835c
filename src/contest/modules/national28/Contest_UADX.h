#pragma once
// Russian DX Contest, both sides in one class: a station in Russia sends its
// oblast, every other station a serial; countries and oblasts once per
// band; points by the Russian-station test and the continents.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_UADX : public RuleDrivenModule {
public:
    explicit Contest_UADX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // The start of the calls of the Russian stations in Antarctica (RI1ANA, RI1ANC …).
    static QString antarcticPrefix() { return QStringLiteral("RI1AN"); }
    static const QStringList &oblasts();
    // The own side: an own entity in Russia, or, only when the own entity is
    // unknown, a fixed exchange of two characters.
    static bool ownSideIsRussian(const Settings &settings);
    static bool stationIsFromUa(const C_QsoClass &qso);
    // "Eu" 1 … "An" 7, anything else 0.
    static int cont2xCont(const QString &continent);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m2IsValidForQso(C_QsoClass &qso) override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    QString waeCountryOf(const QString &call, bool fullCall) const;
};

} // namespace tvk::contest
