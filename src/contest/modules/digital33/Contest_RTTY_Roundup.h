#pragma once
// ARRL RTTY Roundup: 80 to 10 m in any mode, a call once per band. USA and
// Canada send their state or province, everyone else a serial; entities
// outside the USA and Canada and the states and provinces of "W49_VE14.txt"
// count once in the whole log. The Ten-Meter RTTY Contest shares its
// exchange, multiplier and call-history rules (its class derives from this
// one and states its own gate and keys).
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_RTTY_Roundup : public RuleDrivenModule {
public:
    explicit Contest_RTTY_Roundup(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m2IsValidForQso(C_QsoClass &qso) override;

    // The state list and what is shared with the Ten-Meter contest.
    static engine::ListSpec stateList();
    static bool isHomeStation(const C_QsoClass &qso) { return qso.adif == 291 || qso.adif == 1; }
    // Everything but the gate, keys, banners' texts, statistics and Cabrillo line.
    static ContestRules sharedRules(const Settings &settings);

protected:
    // The gate, its refusal texts and the call banner's key of a flavour
    // of the rules.
    struct Refusals {
        QStringList bands;
        QStringList modes;  // empty: every mode
        QString typing;
        QString call;
        engine::Key callKey;
    };
    Contest_RTTY_Roundup(const ModuleContext &ctx, Builder builder, Refusals refusals);

    void candidates(C_QsoClass &qso, Site site) const override;
    bool inGate(const C_QsoClass &qso) const;

private:
    // Whether no stored QSO holds `value` as credit column `column` ("m1", "m2").
    std::optional<bool> noneHolds(const char *column, const QString &value) const;

    engine::CodeList m_states;
    Refusals m_refusals;
};

} // namespace tvk::contest
