#pragma once
// WAE DX Contest, CW and SSB: Europeans work only stations outside Europe
// and the other way round; countries (call areas for eight entities, WAE
// countries for Europe) once per band, weighted 4 on 80 m, 3 on 40 m and 2
// above; every credited QTC scores like a QSO point. The side is the own
// continent of the log's settings.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_WAEDC : public RuleDrivenModule {
public:
    explicit Contest_WAEDC(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    // The points of the stored QTC lines (0 when the log cannot say).
    qint64 getQtcPoints() const;

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    void makeMultiInfos(C_QsoClass &qso) const override;
    QString adifNameForMode(const QString &mode) const override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;
    std::optional<QString> sbContestNameForMode(const QString &mode) const override { return adifNameForMode(mode); }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("country"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &) const override { return scoreFigures().multipliers; }
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    bool inContest(const C_QsoClass &qso) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;
    QString extraCabrilloLines(const QString &myCallsign) const override;

private:
    bool meIsEU() const;
    // The QSO is with a station on the other side of the Europe rule.
    bool rightSide(const C_QsoClass &qso) const;
    // The red refusal of a QSO off the contest bands or on the wrong side.
    std::optional<Banner> refusal(const C_QsoClass &qso) const;
    // The country candidate of a site ("" when none); `callArea` tells
    // whether it names a call area.
    QString countryOf(const C_QsoClass &qso, Site site, bool *callArea = nullptr) const;
};

} // namespace tvk::contest
