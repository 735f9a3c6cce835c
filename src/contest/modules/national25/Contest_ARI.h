#pragma once
// A.R.I. International DX Contest from either side in one class: Italian
// stations (Italy, Sardinia) send their province and are worth 10 points,
// other continents 3, the own continent 1, the own country nothing;
// entities of non-Italian stations and the 111 provinces count once per
// band each.
#include <QStringList>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_ARI : public RuleDrivenModule {
public:
    explicit Contest_ARI(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m2IsValidForQso(C_QsoClass &qso) override;

    // The province codes an Italian station may send, in the contest's order.
    static const QStringList &provinces();
    static bool isItalian(const C_QsoClass &qso);
    static engine::ListSpec provinceHelpList();

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    bool meIsItalian() const;
    QString ownCountry() const;

    engine::CodeList m_help;
};

} // namespace tvk::contest
