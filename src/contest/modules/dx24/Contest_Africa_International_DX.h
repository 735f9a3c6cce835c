#pragma once
// Africa All Mode International DX Contest: CW, RTTY and SSB in one log,
// serial numbers, 10 points with an African station and 1 otherwise,
// African entities once per band and mode, and a score summed band by band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Africa_International_DX : public RuleDrivenModule {
public:
    explicit Contest_Africa_International_DX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    // Σ p1 and the credited rows of one band (0 on a store error, which it logs).
    qint64 getQsoPointsForBand(const QString &band) const;
    qint64 getMultipliersForBand(const QString &band) const;

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &) override { return QString(QLatin1String("")); }
    std::optional<QString> sbContestNameForMode(const QString &) const override { return QStringLiteral("SARL-AAF"); }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("country"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;
};

} // namespace tvk::contest
