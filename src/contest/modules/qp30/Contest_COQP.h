#pragma once
// Colorado QSO Party: a two-word exchange whose second word is the county,
// state or province; a station sending another location counts again.
// Counties, states and entities are credited once per mode group, points
// double for a station outside W/VE, and the score is formed per mode group
// times the power factor.
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

class Contest_COQP : public QsoPartyModule {
public:
    explicit Contest_COQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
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
    engine::Points rate(const C_QsoClass &qso) const override;

};

} // namespace tvk::contest
