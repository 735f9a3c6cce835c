#pragma once
// CQ-M International DX Contest: report and serial number, 2 or 3 points
// by continent (Europe and Asia count as one), P150C countries once per
// band. A P150C country is the entity prefix except for one international
// station, Crimea and the Russian regions of two fixed lists.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_CQM : public RuleDrivenModule {
public:
    explicit Contest_CQM(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    // The station of an international organisation that counts as a P150C
    // country of its own, and that country.
    static const QString &fixedStationCall();
    // The region code of a call: the digit and the letter after it where the
    // second (else the third) character is a digit; none for a short call.
    static std::optional<QString> getSuffix(const QString &call);
    // The P150C country of a resolved QSO.
    static QString getP150C_Country(const C_QsoClass &qso);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
};

} // namespace tvk::contest
