#pragma once
// NRAU-Baltic Contest: 80 and 40 m, CW and SSB, only with stations of the
// fourteen Nordic and Baltic entities; serial and district both ways, two
// points a QSO, each district once per band.
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_NRAU_Baltic : public RuleDrivenModule {
public:
    explicit Contest_NRAU_Baltic(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    static bool dxIsAllowed(const C_QsoClass &qso);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;
    QString adifNameForMode(const QString &mode) const override;
    std::optional<QString> sbContestNameForMode(const QString &mode) const override;
    std::optional<QString> help_AllMultis_1() const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    bool inContest(const C_QsoClass &qso) const override;

private:
    engine::CodeList m_districts;
};

} // namespace tvk::contest
