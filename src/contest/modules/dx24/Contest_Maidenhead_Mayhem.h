#pragma once
// Maidenhead Mayhem: both stations send a grid; base points by mode group
// times a factor from where the received field lies against the own field
// (the same, the ring of eight around it, farther) on a low or a high band;
// 500 bonus points for each QSO with a named bonus station; fields once per
// band and mode group; claimed score points × multipliers + bonus.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Maidenhead_Mayhem : public RuleDrivenModule {
public:
    explicit Contest_Maidenhead_Mayhem(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    // The own grid: a 2- or 4-character "ExchangeToSend", else the field of "MyLocator".
    static QString ownGrid(const Settings &settings);
    // The eight fields around the own field, west to east from the south
    // row up; empty when the grid is no valid locator or lies in the first
    // or last latitude row.
    static QStringList firstRing(const QString &ownGrid);
    // "BonusStation" split at ","; empty when it is shorter than 3 characters.
    static QStringList bonusStations(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &) override { return ownGrid(settings()); }
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<Alert> showAlertAfterStart() override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
