#pragma once
// Hamburg Contest: 80 m and 40 m; one point a QSO, a station once per band
// whatever the mode; DXCC entities and Hamburg or special DOKs, each once
// in the whole contest.
#include "contest/modules/national25/DokContest.h"

namespace tvk::contest {

class Contest_DARC_Hamburg : public DokContestModule {
public:
    explicit Contest_DARC_Hamburg(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static dok::DokTraits dokSpec();
    static dok::DokTable hamburgClasses();
    // The check after the exchange announces other classes than the
    // candidates use (a digit first with two more digits is no new DOK).
    static dok::DokTable hamburgBannerClasses();

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
};

} // namespace tvk::contest
