#pragma once
// Ontario QSO Party: Canadian counties for everybody and, for an Ontario
// station, states and provinces and DX entities, each credited once per
// band. A phone QSO repeats a phone QSO; any other QSO repeats a CW QSO
// only. A QSO with a bonus station is worth 10 points; an Ontario station
// adds 300 for each sent county with more than two scoring QSOs once it
// sent two, and its score is (points + bonus) × multipliers.
#include "contest/modules/qp30/Contest_TXQP.h"

namespace tvk::contest {

class Contest_Ontario_QP : public Contest_TXQP {
public:
    explicit Contest_Ontario_QP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    void loadPrefs() override;
    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    std::optional<qint64> bonus() const override;

private:
    QStringList m_bonusCalls;
};

} // namespace tvk::contest
