#pragma once
// Worked All Provinces of China: DXCC entities and Chinese provinces per
// band on five bands; points by side (Chinese or not), continent and band.
// Maritime and aeronautical mobile stations score but never hold a credit.
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_WAPC : public RuleDrivenModule {
public:
    explicit Contest_WAPC(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // China, Hong Kong, Macao, Pratas and Scarborough Reef.
    static const QList<qint64> &chineseEntities();

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;

private:
    engine::CodeList m_provinces;
};

} // namespace tvk::contest
