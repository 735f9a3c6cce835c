#pragma once
// Vermont QSO Party: outside stations work Vermont counties (and, in FT8
// and FT4, grid squares); a Vermont station works counties, states and
// provinces, countries and grids. Every multiplier counts once per mode
// group (CW, phone, digital); three grid credits of a Vermont station make
// one multiplier. The score is points × multipliers × the power factor.
#include "contest/modules/core/PresetQsoParty.h"

namespace tvk::contest {

class Contest_VTQP final : public QsoPartyModule {
public:
    explicit Contest_VTQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();
    // The five grid squares of Vermont.
    static const QStringList &vermontGrids();
    // FT8 and FT4, where the exchange is the grid square.
    static bool isFtMode(const QString &mode);
    // The contest bands: 30, 17 and 12 m only in FT8 and FT4.
    static bool bandIsValid(const C_QsoClass &qso);
    // In FT8 and FT4 a sent or received exchange that is not a four-character
    // square is taken from the own or the worked station's locator.
    static void rewriteFromLocators(C_QsoClass &qso, const QString &myLocator);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    void makeNumTxInfos(C_QsoClass &qso) const override;
    std::optional<QString> help_AllMultis_1() const override;

protected:
    void split(C_QsoClass &qso) const override;
    void candidates(C_QsoClass &qso, Site site) const override;
    bool inContest(const C_QsoClass &qso) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;

private:
    QString myLocator() const;
};

} // namespace tvk::contest
