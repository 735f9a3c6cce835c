#pragma once
// Alabama QSO Party: CW and phone only (other modes are outside the
// contest), 2 points a QSO, Alabama counties sent as four characters or
// "LEE", states and provinces and DX entities for an in-state station, each
// credited once per mode group over all bands.
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

class Contest_ALQP : public QsoPartyModule {
public:
    explicit Contest_ALQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();
    // The rules of the Alabama shape for a party's parameters (Florida's too).
    static ContestRules rulesFor(const presets::QsoPartyParams &p, const Settings &settings);
    // The Cabrillo header lists of the Alabama shape (Florida changes two).
    static std::array<QStringList, engine::kCabHeaderCount> cabListsFor(const QString &contest,
                                                                       const QStringList &assisted);

protected:
    // A party of the Alabama shape with its own parameters and rules.
    Contest_ALQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params);
};

} // namespace tvk::contest
