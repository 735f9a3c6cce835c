#pragma once
// DARC 10m Contest: CW and SSB on 10 m, each station once per mode on any
// band for one point, countries (WAE lists first) and the DOKs German
// stations send after their serial, each once per mode.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_DARC_10m : public RuleDrivenModule {
public:
    explicit Contest_DARC_10m(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;
    void loadPrefs() override;

protected:
    void split(C_QsoClass &qso) const override;

private:
    // The country of the call: its WAE country, else its entity prefix;
    // none for a maritime-mobile call where `maritimeNone`.
    QString countryOf(const C_QsoClass &qso, bool isFullCall) const;
};

} // namespace tvk::contest
