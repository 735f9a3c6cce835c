#pragma once
// Hamburg Contest: 80 m and 40 m; one point a QSO, a station once per band
// whatever the mode; DXCC entities and Hamburg or special DOKs, each once
// in the whole contest. The frequency field turns yellow outside the
// contest segments of the mode, chosen from the rules' limits (in kHz, CW
// 3510, 3560, 7025, 7200; SSB 3600, 3650, 3700, 7060, 7100, 7130, 7200):
// CW 3510-3560 and 7025-7200, SSB 3600-3650, 3700 to the band's top,
// 7060-7100 and 7130-7200, each limit inside; 3650-3700 and 7100-7130 are
// kept free of SSB contest traffic. Other modes and bands are never flagged.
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
