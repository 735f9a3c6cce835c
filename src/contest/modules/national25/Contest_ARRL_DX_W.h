#pragma once
// ARRL International DX Contest for a station in the US or Canada: it works
// DX stations only, 3 points each, DXCC entities once per band; the state
// of a Hawaiian or Alaskan contact is filled for the ADIF export.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_ARRL_DX_W : public RuleDrivenModule {
public:
    explicit Contest_ARRL_DX_W(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
    // The Cabrillo layout and header lists both sides share.
    static void arrlDxCabrillo(ContestRules &r);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &) override { return Banner{}; }
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    QString adifNameForMode(const QString &mode) const override;
    void makePossMultiInfos(C_QsoClass &qso) const override;
    void updateStates(C_QsoList &qsos) override;
    std::optional<QString> sbContestNameForMode(const QString &mode) const override
    {
        return QStringLiteral("ARRL-DX-") + mode;
    }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("country"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

    // The state a QSO is marked with: a W/VE station's two-character
    // exchange as received, else "HI" or "AK" by entity; nullopt keeps it.
    static std::optional<QString> stateOf(const C_QsoClass &qso);

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
