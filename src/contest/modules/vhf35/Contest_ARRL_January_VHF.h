#pragma once
// ARRL January, June and September VHF contests: the four-character grid
// both ways, W/VE on at least one side, band points by the display name
// (January pays more above 70 cm), each grid once per band, and a rover's
// different sent grids as extra multipliers. Cabrillo with band words.
// The CQ WW VHF and the ARRL August modules take their exchange frame and
// Cabrillo layout from here.
#include <QString>
#include <QStringList>

#include <atomic>
#include <utility>
#include <vector>

#include "contest/engine/RuleParts.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_ARRL_January_VHF : public RuleDrivenModule {
public:
    explicit Contest_ARRL_January_VHF(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return QString(); }
    void loadPrefs() override;
    QStringList getScroreLines() override;

    // One of the twenty W/VE entities.
    static bool isWorVE(qint64 adif);
    // The distinct sent grids of exactly four characters in the log (dupes
    // too); nullopt when the store failed.
    std::optional<qint64> extraRoverMultipliers() const;

    // What the grid-exchange contests share: the own grid as sent, the
    // received grid as one field, dupes by call, band and both grids, the
    // first earlier exchange of the call as suggestion, Cabrillo instead of
    // EDI; the module adds bands, points, candidates and texts.
    static ContestRules gridExchangeRules();
    // The Cabrillo line of these contests: band word, mode word, date, time,
    // own call up to column 42, sent grid up to 57, call up to 69, received
    // grid; no RST.
    static engine::CabrilloSpec gridCabrillo(engine::CabBandTexts bandWords, std::vector<engine::CabModeCode> modes,
                                             const QString &otherMode);
    // The ARRL VHF layout: band words from 6 m to 1.25 cm ("??" for any
    // other band), CW, RY, DG (PSK, FT8, FT4), FM, else PH.
    static engine::CabrilloSpec arrlVhfCabrillo();
    // Grids (credited), QSOs, dupes and their sum per band; the distinct
    // grids of the whole log under "Total:", the band sums under "Sum:".
    static void gridStatistics(ContestRules &r, const QStringList &bands);
    // After the received grid (two characters at least): green "*** New
    // Grid ***" when `grid` is set and no QSO of the band (and of the sent
    // grid, when asked) holds it yet; otherwise, and on a store error, the
    // empty banner.
    static Banner newGridBanner(C_LogModel &store, C_QsoClass &qso, const QString &grid, bool perSentGrid);
    // What the call check probes after the band and side tests: the record
    // with its grids as typed, and the key of call, band and sent grid (and
    // the received grid once it has four characters).
    static std::pair<C_QsoClass, engine::Key> gridDupeProbe(const C_QsoClass &qso);

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    bool inContest(const C_QsoClass &qso) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;

private:
    bool wveSide(const C_QsoClass &qso) const { return m_meIsWorVE.load() || isWorVE(qso.adif); }
    bool ownCallIsWorVE() const;

    std::atomic<bool> m_meIsWorVE{false};
};

} // namespace tvk::contest
