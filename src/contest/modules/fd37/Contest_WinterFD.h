#pragma once
// WFDA Winter Field Day: a fixed exchange of class and section, each
// station once per band and mode class, 1 point in phone and 2 in CW and
// data, the mode class of a band as the multiplier, and the power factor
// chosen when the log was made in the score.
#include "contest/modules/fd37/Contest_ARRL_FD.h"

namespace tvk::contest {

class Contest_WinterFD : public RuleDrivenModule {
public:
    explicit Contest_WinterFD(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    void loadPrefs() override;
    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &) override { return Banner{}; }
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;

protected:
    bool inContest(const C_QsoClass &qso) const override;
    void candidates(C_QsoClass &qso, Site site) const override;

private:
    FieldDaySections m_sections;
};

// The mode class of a Field Day QSO: "CW", "Phone" (SSB, FM) or "Data".
QString fieldDayModeClass(const QString &mode);

} // namespace tvk::contest
