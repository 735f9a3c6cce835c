#pragma once
// DARC XMAS and Oster Contest (the first-group form, one class for both
// names): 80 m and 40 m, each station once per band and mode for one point,
// WPX prefixes and the DOKs of German stations each once per band and
// mode. German stations send their DOK, others a serial; the log's name
// decides only the ADIF and Cabrillo contest names.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_DARC_Oster_Xmas : public RuleDrivenModule {
public:
    explicit Contest_DARC_Oster_Xmas(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;
    void loadPrefs() override;
};

} // namespace tvk::contest
