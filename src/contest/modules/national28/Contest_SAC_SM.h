#pragma once
// SAC (CW or SSB, by the name the log was made with) for a Scandinavian
// station: the rest of the world on 80 to 10 m, 2 points in Europe and 3
// elsewhere, entities once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_SAC_SM : public RuleDrivenModule {
public:
    explicit Contest_SAC_SM(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // The eleven Scandinavian entities.
    static bool isScandinavianStation(qint64 adif);
    static const QList<qint64> &scandinavianEntities();
    static const QStringList &bands();
    // What both sides share: names by mode, bands, the call-and-band key,
    // the serial, the header lists and the reference line.
    static void sacFrame(ContestRules &r, const Settings &s, const QString &side, const QString &layoutName);
    static bool cwContest(const Settings &s);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
};

} // namespace tvk::contest
