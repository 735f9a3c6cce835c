#pragma once
// Michigan QSO Party: serial and location each way; CW scores 2, every
// other mode 1; a station counts again in another mode or from another own
// county; each location is a multiplier once per mode over all bands. The
// Ohio QSO Party shares this shape with a one-word exchange.
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

class Contest_MIQP : public QsoPartyModule {
public:
    explicit Contest_MIQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();
    // What the parties of this shape share: scoring, statistics, the
    // multiplier window and the names; the exchange and the Cabrillo line
    // are each party's own.
    static ContestRules rulesFor(const presets::QsoPartyParams &p, const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &) override { return std::nullopt; }
    bool m1IsValidForQso(C_QsoClass &qso) override;

protected:
    Contest_MIQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params);

    void candidates(C_QsoClass &qso, Site site) const override;
};

} // namespace tvk::contest
