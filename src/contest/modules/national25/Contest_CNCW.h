#pragma once
// National CW Contest (URE CNCW): Spanish stations work Spanish stations in
// CW on five bands for one point each; the 53 provinces and the call
// districts "EA0" … "EA9" count once per band, the own province and
// district excepted. The dupe period is the operator's choice in the
// contest preferences, on every road.
#include <QStringList>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_CNCW : public RuleDrivenModule {
public:
    explicit Contest_CNCW(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

    // The province codes a Spanish station may send, in the contest's order.
    static const QStringList &provinces();
    static bool isSpanish(const C_QsoClass &qso);
    static engine::ListSpec provinceHelpList();

protected:
    void candidates(C_QsoClass &qso, Site site) const override;

private:
    // "EA" and the call's district unless it is the own one or unknown.
    QString districtOf(const QString &call) const;

    engine::CodeList m_help;
};

} // namespace tvk::contest
