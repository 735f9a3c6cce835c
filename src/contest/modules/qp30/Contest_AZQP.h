#pragma once
// Arizona QSO Party: CW 2 and phone 1 point (other modes are outside the
// contest). An in-state station counts states and provinces (a county is
// "AZ") and DX entities once per mode group; an out-of-state station works
// US stations for counties, once per band and mode group. Working the bonus
// station adds 100.
#include "contest/modules/core/PresetQsoParty.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_AZQP : public RuleDrivenModule {
public:
    explicit Contest_AZQP(const ModuleContext &ctx);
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

    // The bonus station's call from "AZQP_Bonus_Call.txt" (its first line
    // that is not empty, upper case); empty: the contest has none.
    static QString bonusCall(const Resources *resources);

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;

private:
    qsoparty::Party party() const;

    qsoparty::PartyLists m_lists;
    QString m_bonusCall;
};

} // namespace tvk::contest
