#pragma once
// Arkansas QSO Party: counties, and for an in-state station states,
// provinces and "DX", each credited once in the whole contest. A station
// sending another county, or worked while sending another one, counts
// again; rovers score 2 a QSO, and a bonus station adds 200 outside the
// multiplication.
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

class Contest_ARQP : public QsoPartyModule {
public:
    explicit Contest_ARQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();
    // The rules the Arkansas shape shares with a party built on it (Illinois).
    static ContestRules rulesFor(const presets::QsoPartyParams &p, const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

protected:
    Contest_ARQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params);

    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
