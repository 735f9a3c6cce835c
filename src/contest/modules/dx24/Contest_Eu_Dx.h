#pragma once
// EU DX Contest: European stations send a region code, all others their
// ITU zone; 2/10/3/5 points by own entity, European entity, own continent
// or elsewhere; countries and regions once per band whatever the mode.
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Eu_Dx : public RuleDrivenModule {
public:
    explicit Contest_Eu_Dx(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // The region code of a European entity, "" for any other.
    static QString regionOf(qint64 adif);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> sbContestNameForMode(const QString &) const override { return QStringLiteral("EUDXC"); }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("country"); }
    std::optional<QString> sbMultiName_2() const override { return QStringLiteral("state"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &qsos) const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    engine::CodeList m_regions;
};

} // namespace tvk::contest
