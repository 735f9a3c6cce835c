#pragma once
// ES-OPEN HF Championship: 80 m and 40 m, CW 2 points and SSB 1, a station
// again on a band and mode in every new clock hour; the WPX prefixes of
// Estonian stations count once per band, CW and SSB apart, except an
// Estonian entrant's own three-character prefix.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_ES_Open : public RuleDrivenModule {
public:
    explicit Contest_ES_Open(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    std::optional<QString> help_AllMultis_1() const override { return QString(); }
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
};

} // namespace tvk::contest
