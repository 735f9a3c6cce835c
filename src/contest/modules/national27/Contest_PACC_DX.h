#pragma once
// PACC from outside the Netherlands: only Dutch stations score, one point
// each; their province counts once per band, CW credits in the first
// multiplier and those of every other mode in the second. Contest_PACC_PA
// is the Dutch side and shares the frame, the province list and the checks.
#include <optional>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_PACC_DX : public RuleDrivenModule {
public:
    explicit Contest_PACC_DX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    static constexpr qint64 kNetherlands = 263;
    // The frame both sides share: bands, dupe key, statistics, the CW and
    // SSB windows, the Cabrillo line and header lists, the board.
    static void paccFrame(ContestRules &r);
    static const QStringList &bands();

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;

protected:
    Contest_PACC_DX(const ModuleContext &ctx, Builder builder);
    void candidates(C_QsoClass &qso, Site site) const override;
    // The multiplier a QSO on a contest band stands for (empty: none).
    virtual QString multiplierOf(const C_QsoClass &qso) const;
    // Whether the list of provinces holds the received exchange.
    bool isProvince(const QString &text) const { return m_provinces.contains(text); }

private:
    engine::CodeList m_provinces;
};

} // namespace tvk::contest
