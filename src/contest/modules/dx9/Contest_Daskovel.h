#pragma once
// Daskovel Contest: both stations send their ITU zone; points by continent,
// by an award country that splits Russia into regions, and by band; ITU
// zones and the contest's special stations once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Daskovel : public RuleDrivenModule {
public:
    explicit Contest_Daskovel(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    // The award country of a station: 4U1VIC, Crimea and the listed
    // Russian regions apart, else its entity prefix.
    static QString awardCountry(const QString &call, qint64 adif, const QString &entityPrefix);
    // The special stations' suffix in a year: 2025 gives "64DKQ".
    static QString specialSuffix(int year);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override { return checkForDxccWhileTyping(qso); }
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    QString ownAwardCountry() const;

    QString m_special;  // the suffix of the module's year, fixed for its life
};

} // namespace tvk::contest
