#pragma once
// Pennsylvania QSO Party: serial and location each way; a QSO scores only
// with a listed location or "DX" (phone 1, every other mode 2, doubled for
// a QRP station; 200 bonus points for a bonus station); a station counts
// again in another mode or with other locations; each location once in
// the whole contest.
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

class Contest_PAQP final : public QsoPartyModule {
public:
    explicit Contest_PAQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> sbContestNameForMode_2(const QString &mode) const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    // A location of the lists the side reads (counties; in state also the sections).
    bool listed(const QString &code) const;
};

} // namespace tvk::contest
