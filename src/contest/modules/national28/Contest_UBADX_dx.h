#pragma once
// UBA DX Contest for a station outside Belgium: 10 points a Belgian, 3 a
// European Union station, 1 any other; three multipliers once per band (the
// European Union entity, the Belgian section, the Belgian prefix) and extra
// points that grow with the share of Belgian stations in the log.
#include "contest/modules/national28/Contest_UBADX_ON.h"

namespace tvk::contest {

class Contest_UBADX_dx : public Contest_UBADX_ON {
public:
    explicit Contest_UBADX_dx(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // trunc(B·100/Q · B·10/100) for Q counted QSOs of which B with Belgian stations; 0 without either.
    static qint64 extraPointsFor(qint64 counted, qint64 belgian);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &) override { return true; }
    bool m2IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &) override { return std::nullopt; }
    qint64 getQsoPoints() override;
    qint64 getExtraPoints() const;

protected:
    void split(C_QsoClass &qso) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;
};

} // namespace tvk::contest
