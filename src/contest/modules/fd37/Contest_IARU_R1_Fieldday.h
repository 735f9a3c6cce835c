#pragma once
// IARU Region 1 Fieldday on the frame of the national CW field day: any
// mode scores, at least one side must be portable (for points and for the
// multiplier alike), no doubling, the WAE country where the call has one,
// CW and SSB segments flagged as outside the contest, and the score boards.
#include "contest/modules/fd37/Contest_RSGB_CW_FD.h"

namespace tvk::contest {

class Contest_IARU_R1_Fieldday : public Contest_RSGB_CW_FD {
public:
    explicit Contest_IARU_R1_Fieldday(const ModuleContext &ctx) : Contest_RSGB_CW_FD(ctx, params()) {}
    static PortableFieldDayParams params();
    static ContestRules rules(const Settings &settings) { return rulesFor(params(), settings); }

    bool frequencyOutOfContest(double kHz, const QString &mode) const override;
    std::optional<QString> sbContestNameForMode(const QString &) const override;
    std::optional<QString> sbContestNameForMode_2(const QString &) const override;
    std::optional<QString> sbMultiName_1() const override;
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }
};

} // namespace tvk::contest
