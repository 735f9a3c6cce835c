#pragma once
// Colorado QSO Party: a two-word exchange whose second word is the county,
// state or province; a station sending another location counts again.
// Counties, states and entities are credited once per mode group, points
// double for a station outside W/VE, and the score is formed per mode group
// times the power factor.
#include "contest/modules/core/PresetQsoParty.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_COQP : public RuleDrivenModule {
public:
    explicit Contest_COQP(const ModuleContext &ctx);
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
    qint64 getQsoPoints() override;
    qint64 getMultipliers() override;
    qint64 getClaimedScore() override;
    QStringList getScroreLines() override;

    // Points and distinct multipliers of one mode group.
    struct GroupScore {
        qint64 points = 0;
        qint64 multipliers = 0;
    };
    struct Score {
        qint64 power = 1;
        GroupScore cw, data, phone;
        qint64 claimed() const
        {
            return power * (cw.points * cw.multipliers + data.points * data.multipliers + phone.points * phone.multipliers);
        }
    };
    // The score as the log holds it now (a store error counts as an empty log).
    Score groupScore() const;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    bool inState() const;
    qsoparty::Party party() const;

    qsoparty::PartyLists m_lists;
};

} // namespace tvk::contest
