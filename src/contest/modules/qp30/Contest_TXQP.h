#pragma once
// Texas QSO Party: in-state stations work everybody for counties, states
// and provinces and DX entities; out-of-state stations work Texas stations
// for counties only. Each multiplier counts once in the whole contest. A
// rover earns 1000 for each county it sent from with more than four scoring
// QSOs, and a US station worked from many counties 500 for every five.
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

class Contest_TXQP : public QsoPartyModule {
public:
    explicit Contest_TXQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();
    // The rules the Texas shape shares with a party built on it (South
    // Dakota): everything but the names, the statistics and the bonus lines.
    static ContestRules rulesFor(const presets::QsoPartyParams &p, const Settings &settings);
    // The header lists of these parties under the contest name given.
    static std::array<QStringList, engine::kCabHeaderCount> cabListsFor(const QString &contest);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

protected:
    Contest_TXQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params);

    void candidates(C_QsoClass &qso, Site site) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;
    // The bonus of the log; nullopt on a store error (then none is granted).
    virtual std::optional<qint64> bonus() const;
    // A received state code as credited (its group's first code).
    QString stateCode(const QString &rx) const;
};

} // namespace tvk::contest
