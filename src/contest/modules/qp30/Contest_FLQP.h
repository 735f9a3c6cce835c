#pragma once
// Florida QSO Party: CW 2 and phone 1 point on 40 to 10 m, counties of
// three characters (any mode gives candidates, only CW and phone credit),
// states and provinces and DX entities for an in-state station, and the
// power factor in the score.
#include "contest/modules/core/PresetQsoParty.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_FLQP : public RuleDrivenModule {
public:
    explicit Contest_FLQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    void loadPrefs() override;
    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    std::optional<Alert> showAlertAfterStart() override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    qsoparty::Party party() const;

    qsoparty::PartyLists m_lists;
};

} // namespace tvk::contest
