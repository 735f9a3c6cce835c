#pragma once
// KCJ Contest: stations in Japan send their prefecture or district, others
// their continent. From Japan every station counts (5 points abroad, 1 at
// home) and continents are a second multiplier; from abroad only stations
// in Japan count. Prefectures and continents count once per band each.
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_KCJ : public RuleDrivenModule {
public:
    explicit Contest_KCJ(const ModuleContext &ctx);
    // The rules of one side; the side is the log's own entity when the
    // module is made and stays for its life (statistics rows, layout key,
    // the continent window and the multiplier count follow it).
    static ContestRules rules(const Settings &settings);
    static ContestRules rulesForSide(bool meIsJA);
    static bool sideIsJapan(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    bool m2IsValidForQso(C_QsoClass &qso) override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

    static engine::ListSpec prefectureList();
    static const QStringList &continentCodes();

private:
    bool m_meIsJA;
    engine::CodeList m_prefectures;
};

} // namespace tvk::contest
