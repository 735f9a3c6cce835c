#pragma once
// WAE DX Contest, RTTY: everybody works everybody on 80 to 10 m; countries
// (WAE countries, call areas in eight entities) once per band, weighted 4
// on 80 m, 3 on 40 m and 2 above; QTCs go both ways between continents and
// each credited one scores like a QSO point.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_WAEDC_RTTY : public RuleDrivenModule {
public:
    explicit Contest_WAEDC_RTTY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    // The points of the stored QTC lines (0 when the log cannot say).
    qint64 getQtcPoints() const;

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    void makeMultiInfos(C_QsoClass &qso) const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;
    QString extraCabrilloLines(const QString &myCallsign) const override;

private:
    // The country candidate ("" when none); `callArea` tells whether it
    // names a call area.
    QString countryOf(const C_QsoClass &qso, Site site, bool *callArea = nullptr) const;
};

} // namespace tvk::contest
