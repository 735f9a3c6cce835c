#pragma once
// North American QSO Party: name and location; one point on 160 to 10 m for
// a QSO with North America (stations outside it score only those); each
// station once per band in any mode; the other North American entities and
// the W/VE states and provinces once per band each. The NCCC Sprint's rules
// with a two-word exchange, the state column filled from the location and
// a Cabrillo line of its own.
#include "contest/modules/club36/Contest_NCCC_Sprint.h"

namespace tvk::contest {

class Contest_NAQP final : public Contest_NCCC_Sprint {
public:
    explicit Contest_NAQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    void loadPrefs() override;
    void makePossMultiInfos(C_QsoClass &qso) const override;
    void updateStates(C_QsoList &qsos) override;
    std::optional<Alert> showAlertAfterStart() override { return std::nullopt; }
    std::optional<QString> sbContestNameForMode_2(const QString &) const override { return std::nullopt; }

    // The state column of a W/VE QSO from its received location (Delaware
    // stays "DE"); nullopt where the column is left as it is.
    static std::optional<QString> stateOf(const C_QsoClass &qso);

protected:
    bool mayWork(const C_QsoClass &qso) const override;
    bool northAmericanEntity(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
