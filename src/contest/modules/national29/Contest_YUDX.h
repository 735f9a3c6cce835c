#pragma once
// YU DX Contest from either side, decided by the own entity (Serbia is the
// home side): the point table of the side, countries per band and, for
// foreign stations, the Serbian districts per band. A QSO off the contest
// bands still scores but gives no candidate.
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_YUDX : public RuleDrivenModule {
public:
    explicit Contest_YUDX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static bool isHomeSide(const Settings &settings);

    // Fixed by the settings the module was made with.
    QString logTableAutoSaveName() const override { return m_logTableName; }

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    std::optional<QString> sbContestNameForMode_2(const QString &) const override { return QStringLiteral("YUDX"); }

protected:
    void candidates(C_QsoClass &qso, Site site) const override;

private:
    bool homeSide() const;

    QString m_logTableName;
    engine::CodeList m_districts;
};

} // namespace tvk::contest
