#pragma once
// Naval Day Contest: 80 to 10 m in three mode classes (CW, data with RTTY
// and PSK as one, SSB). Naval club members send their club and number,
// others a serial. The bonus station is worth 5, a "PN" exchange 3, another
// naval club's member 2, anyone else 1; the "PN" exchanges and the bonus
// station count once per band and mode class.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_NDC : public RuleDrivenModule {
public:
    explicit Contest_NDC(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

    // The club prefixes, in the order they are tested.
    static const QStringList &clubPrefixes();
    // The candidate of a QSO: the bonus call, else an exchange beginning "PN".
    QString candidateOf(const C_QsoClass &qso) const;
    // 0 CW, 1 data (RTTY, PSK), 2 SSB; -1 for any other mode.
    static int modeColumn(const QString &mode);

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    QStringList m_bonusCalls;
};

} // namespace tvk::contest
