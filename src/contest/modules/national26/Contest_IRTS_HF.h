#pragma once
// The two IRTS counties contests in one class, told apart by the log's
// display name: the evening contest on 80 m, the daytime contest on 80 and
// 40 m. Irish stations send a serial and their county and are worth 8 points
// in CW, 4 in SSB; an Irish entrant also scores everybody else (2 and 1) and
// counts their countries. Counties and countries count once over the log,
// and a station once per mode over every band.
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_IRTS_HF : public RuleDrivenModule {
public:
    explicit Contest_IRTS_HF(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // The bands of the contest the display name names; none for another name.
    static QStringList bandsFor(const QString &displayName);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    bool m2IsValidForQso(C_QsoClass &) override { return true; }
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

    static engine::ListSpec countyList();

private:
    bool meIsIrish() const;
    engine::CodeList m_counties;
};

} // namespace tvk::contest
