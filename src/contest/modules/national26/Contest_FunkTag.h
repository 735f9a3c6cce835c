#pragma once
// DARC Funk.Tag: 80 m to 10 m without the WARC bands, CW and SSB, each
// station once per band and mode for one point, the WPX prefix and the
// letter of a German station's DOK each once per band. The side follows the
// own entity: German stations send their fixed exchange and work everyone,
// others send a serial and count only QSOs with Germany.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_FunkTag : public RuleDrivenModule {
public:
    explicit Contest_FunkTag(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

    // The DOK letter: the exchange without the digits at either end, its
    // first character; "" when nothing is left.
    static QString dokLetter(const QString &received);

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    bool inContest(const C_QsoClass &qso) const override;

private:
    // The dx side with a station outside Germany: refused in red.
    bool refusedAbroad(const C_QsoClass &qso) const;
};

} // namespace tvk::contest
