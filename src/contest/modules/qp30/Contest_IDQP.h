#pragma once
// Idaho QSO Party: in-state stations work everybody for counties, states
// and provinces and DX entities; out-of-state stations work Idaho stations
// for counties only. Each multiplier counts once per mode group over all
// bands, a station sending another county is a new QSO, and the bonus
// stations add 100 each (all three: 400).
#include <QStringList>

#include "contest/modules/core/PresetQsoParty.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_IDQP : public RuleDrivenModule {
public:
    explicit Contest_IDQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static presets::QsoPartyParams params();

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
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;

private:
    bool inState() const;
    qsoparty::Party party() const;

    qsoparty::PartyLists m_lists;
};

} // namespace tvk::contest
