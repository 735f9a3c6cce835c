#pragma once
// Japan International DX Contest from Japan: only stations outside Japan
// count, worth the band factor; countries and CQ zones count once per band
// each (a zone by its whole number, "5" and "05" being one).
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_JADX_JA : public RuleDrivenModule {
public:
    explicit Contest_JADX_JA(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override { return checkForDxccWhileTyping(qso); }
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    QString adifNameForMode(const QString &mode) const override { return QStringLiteral("JIDX-") + mode; }
    std::optional<QString> sbContestNameForMode(const QString &mode) const override { return adifNameForMode(mode); }
};

} // namespace tvk::contest
