#pragma once
// North American Sprint: serial, name and location on 80, 40 and 20 m; one
// point for a QSO with North America (stations outside it score only
// those); each station once per band in any mode; the other North American
// entities and the W/VE states and provinces once in the whole contest.
// The NCCC Sprint's rules with its own bands, credits and names.
#include "contest/modules/club36/Contest_NCCC_Sprint.h"

namespace tvk::contest {

class Contest_NA_Sprint final : public Contest_NCCC_Sprint {
public:
    explicit Contest_NA_Sprint(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    QString adifNameForMode(const QString &mode) const override;
    std::optional<QString> sbContestNameForMode_2(const QString &mode) const override;

protected:
    bool mayWork(const C_QsoClass &qso) const override;
    bool northAmericanEntity(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
