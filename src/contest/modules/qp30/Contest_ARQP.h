#pragma once
// Arkansas QSO Party: counties, and for an in-state station states,
// provinces and "DX", each credited once in the whole contest. A station
// sending another county, or worked while sending another one, counts
// again; rovers score 2 a QSO, and a bonus station adds 200 outside the
// multiplication.
#include <QStringList>

#include "contest/modules/core/PresetQsoParty.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_ARQP : public RuleDrivenModule {
public:
    explicit Contest_ARQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();
    // The rules the Arkansas shape shares with a party built on it (Illinois).
    static ContestRules rulesFor(const presets::QsoPartyParams &p, const Settings &settings);

    void loadPrefs() override;
    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    std::optional<Alert> showAlertAfterStart() override;

protected:
    Contest_ARQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params);

    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

    bool inState() const;
    qsoparty::Party party() const;
    const presets::QsoPartyParams &partyParams() const { return m_params; }
    const qsoparty::PartyLists &lists() const { return m_lists; }

private:
    const presets::QsoPartyParams &m_params;
    qsoparty::PartyLists m_lists;
};

} // namespace tvk::contest
