#pragma once
// SP DX Contest for a station in Poland: the rest of the world on the six
// bands, 1 point in Europe and 3 elsewhere, entities once per band; Polish
// stations are refused while the call is typed and score nothing.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_SPDX_SP : public RuleDrivenModule {
public:
    explicit Contest_SPDX_SP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // Both sides: the six bands and Poland's entity number.
    static const QStringList &bands();
    static constexpr qint64 kPoland = 269;
    // What both sides share: names, key, statistics shape, table and header lists.
    static void spdxFrame(ContestRules &r, const QString &multiTitle);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
};

} // namespace tvk::contest
