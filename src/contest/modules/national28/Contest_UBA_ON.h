#pragma once
// UBA ON Contest: 80 m, 6 m and 2 m. Belgian stations work anybody and send
// serial and section; others work Belgian stations only and send a serial.
// Every valid QSO is worth 3 points; each call counts once per mode over the
// whole contest, each UBA section once per log.
#include <QStringList>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_UBA_ON : public RuleDrivenModule {
public:
    explicit Contest_UBA_ON(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // The section codes, in the contest's order (the Spring contest has no "ZOV").
    static QStringList sectionCodes(bool spring);
    static bool isHomeStation(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

protected:
    Contest_UBA_ON(const ModuleContext &ctx, Builder builder, bool spring);
    // What both UBA contests share; each names itself on top.
    static ContestRules commonRules(const Settings &settings);

    void candidates(C_QsoClass &qso, Site site) const override;
    bool inContest(const C_QsoClass &qso) const override;

private:
    bool m_spring = false;
};

} // namespace tvk::contest
