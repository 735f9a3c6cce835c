#pragma once
// USKA XMAS Contest: 80 and 40 m, only Swiss stations count (1 point each)
// and their cantons once per band; everybody sends the own canton.
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_USKA_XMAS : public RuleDrivenModule {
public:
    explicit Contest_USKA_XMAS(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    QString adifNameForMode(const QString &mode) const override;
    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;

protected:
    // Only Swiss stations are in the contest, whatever the band: a QSO
    // with anyone else is never a dupe on any road.
    bool inContest(const C_QsoClass &qso) const override;

private:
    engine::CodeList m_cantons;
};

} // namespace tvk::contest
