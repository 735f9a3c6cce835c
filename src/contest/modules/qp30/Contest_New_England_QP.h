#pragma once
// New England QSO Party: one exchange each way. Stations outside New
// England work US stations for counties sent as state and county in five
// characters; New England stations work everybody for states and provinces
// (a county exchange counts as its state) and DX entities. Phone scores 1,
// every other mode 2; each multiplier once in the whole contest.
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

class Contest_New_England_QP final : public QsoPartyModule {
public:
    explicit Contest_New_England_QP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    std::optional<Alert> showAlertAfterStart() override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
