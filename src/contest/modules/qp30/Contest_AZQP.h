#pragma once
// Arizona QSO Party: CW 2 and phone 1 point (other modes are outside the
// contest). An in-state station counts states and provinces (a county is
// "AZ") and DX entities once per mode group; an out-of-state station works
// US stations for counties, once per band and mode group. Working the bonus
// station adds 100.
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

class Contest_AZQP : public QsoPartyModule {
public:
    explicit Contest_AZQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    void loadPrefs() override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;

    // The bonus station's call from "AZQP_Bonus_Call.txt" (its first line
    // that is not empty, upper case); empty: the contest has none.
    static QString bonusCall(const Resources *resources);

protected:
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;

private:
    QString m_bonusCall;
};

} // namespace tvk::contest
