#pragma once
// ICWC Medium Speed Test: CW only on the six classic HF bands, the name and
// a serial sent, one point a QSO, and every different call with a scoring
// QSO one multiplier. Cabrillo in the sprints' own layout.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_MST final : public RuleDrivenModule {
public:
    explicit Contest_MST(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &) override { return Banner{}; }
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> sbContestNameForMode(const QString &) const override { return QStringLiteral("ICWC-MST"); }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("state"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

protected:
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;
};

} // namespace tvk::contest
