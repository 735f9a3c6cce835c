#pragma once
// Idaho QSO Party: in-state stations work everybody for counties, states
// and provinces and DX entities; out-of-state stations work Idaho stations
// for counties only. Each multiplier counts once per mode group over all
// bands, a station sending another county is a new QSO, and the bonus
// stations add 100 each (all three: 400).
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

class Contest_IDQP : public QsoPartyModule {
public:
    explicit Contest_IDQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static presets::QsoPartyParams params();

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;
};

} // namespace tvk::contest
