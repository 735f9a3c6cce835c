#pragma once
// Minnesota QSO Party: name and location each way, the received text tidied
// of its extra blanks; phone against CW and the digital modes, every other
// mode refused; two points a QSO; counties and, in state, states,
// provinces and "DX" credited once in the whole contest.
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

class Contest_MNQP final : public QsoPartyModule {
public:
    explicit Contest_MNQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    BannerReply checkForCallsign(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;

private:
    // A state or province of the list, Minnesota itself left out.
    bool listedState(const QString &code) const;
};

} // namespace tvk::contest
