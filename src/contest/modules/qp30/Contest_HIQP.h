#pragma once
// Hawai'i QSO Party: SSB 2, CW and RTTY 3 points (every mode but SSB and CW
// is compared as RTTY for dupes; FM and the others score nothing). An
// out-of-state station works Hawaii for its counties, once per band; an
// in-state station counts counties, states and provinces and DX entities
// once in the whole contest.
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

class Contest_HIQP : public QsoPartyModule {
public:
    explicit Contest_HIQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    QString contestName() const override;
    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;

};

} // namespace tvk::contest
