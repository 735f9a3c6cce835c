#pragma once
// Australia Day Contest: 160 m to 10 m, each station once per band and mode
// class, the distance between the two locator squares as points, no
// multipliers. Stations outside Australia score only QSOs with Australia.
// A QSO that came without the square (an import with its grid) is completed
// from its locator before it is rated, on every road alike.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Australia_Day : public RuleDrivenModule {
public:
    explicit Contest_Australia_Day(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> sbContestNameForMode_2(const QString &) const override
    {
        return QStringLiteral("WIA-AUSTRALIADAY");
    }
    std::optional<qint64> sbMulti_1(const C_QsoList &) const override { return 0; }
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }
    std::optional<Alert> showAlertAfterStart() override;

    // An Australian call: "VK", "VJ", "VL" or "AX" at its start.
    static bool stationIsVK(const QString &call);

protected:
    bool preRate(C_QsoClass &working) const override;
    void keepFromRating(const C_QsoClass &working, C_QsoClass &record) const override;
    bool inContest(const C_QsoClass &qso) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    // The own square: the first four characters of "MyLocator" ("" when shorter).
    QString ownSquare() const;
};

} // namespace tvk::contest
