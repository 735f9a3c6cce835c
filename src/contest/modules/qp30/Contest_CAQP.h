#pragma once
// California QSO Party: a serial number and a location; an in-state station
// counts states and provinces (every California county as "CA"), an
// out-of-state station the four-character counties. One multiplier, once in
// the contest and at most 58; the dupe key holds the exact mode and both
// locations.
#include "contest/modules/core/PresetQsoParty.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_CAQP : public RuleDrivenModule {
public:
    explicit Contest_CAQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    void loadPrefs() override;
    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    bool inState() const;
    qsoparty::Party party() const;

    qsoparty::PartyLists m_lists;
};

} // namespace tvk::contest
