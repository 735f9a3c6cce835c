#pragma once
// Washington State Salmon Run: counties for everybody and, in state, states,
// provinces and DX entities, each once in the whole contest; 2 points on
// phone, 3 otherwise. A repeat on a band is a dupe in the phone group or in
// the digital group whatever the exchanges, and in any other mode with the
// same mode and exchanges. The club station adds 500 for each mode group it
// was worked in.
#include "contest/modules/qp30/Contest_TXQP.h"

namespace tvk::contest {

class Contest_Wa_Salmon_Run : public Contest_TXQP {
public:
    explicit Contest_Wa_Salmon_Run(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    void loadPrefs() override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> sbContestNameForMode_2(const QString &mode) const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    std::optional<qint64> bonus() const override;

private:
    QStringList m_clubCalls;
};

} // namespace tvk::contest
