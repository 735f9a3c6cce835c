#pragma once
// 7th Call Area QSO Party: an in-state station works everybody for states
// and provinces (a county counts as its state) and DX entities, of which at
// most ten count; an out-of-state station works US stations for their
// five-character counties. Credits once in the contest; the dupe key holds
// the exact mode and both exchanges.
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

class Contest_7QP : public QsoPartyModule {
public:
    explicit Contest_7QP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    // The state a W/VE station's exchange stands for: a county cut to its
    // state, then the first code of its group.
    QString stateOf(const QString &rx) const;
};

} // namespace tvk::contest
