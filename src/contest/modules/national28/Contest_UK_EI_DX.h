#pragma once
// UK/EI DX Contest: the eight entities of the British Isles against the
// rest of the world on 80 to 10 m; entities and districts once per band;
// points by side, continent and band, doubled for an own station of the
// group between 01:00 and 04:59 UTC.
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_UK_EI_DX : public RuleDrivenModule {
public:
    explicit Contest_UK_EI_DX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static bool stationIsFromUK_EI(qint64 adif);
    static engine::ListSpec districtList();

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    QString adifNameForMode(const QString &mode) const override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m2IsValidForQso(C_QsoClass &qso) override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

protected:
    void split(C_QsoClass &qso) const override;
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    engine::CodeList m_districts;
};

} // namespace tvk::contest
