#pragma once
// Deutscher Telegraphie-Contest: CW on 80 m and 40 m, each station once per
// band in any mode, one point a QSO and two for a bonus club station, no
// multipliers. The bonus calls come from "DTC_Bonus_Calls.txt", one a line.
#include <QStringList>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_DTC : public RuleDrivenModule {
public:
    explicit Contest_DTC(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool numRxRequired(const C_QsoClass &qso) const override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

    // The calls of "DTC_Bonus_Calls.txt": one a line, blanks and CR around
    // it dropped; empty when the file is missing or holds none.
    static QStringList bonusCallsFrom(const std::optional<QByteArray> &bytes);

protected:
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    QStringList m_bonusCalls;
};

} // namespace tvk::contest
