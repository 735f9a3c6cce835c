#pragma once
// K1USN Slow Speed Test: CW only on the six classic HF bands, name and
// location exchanged, one point a QSO, states and provinces (from W/VE) and
// DXCC entities (from everyone else) once per band. The Slow Speed Open is
// this module with a speed factor and a bonus station.
#include <atomic>

#include "contest/modules/core/PresetClubSprint.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_K1USN_SST : public RuleDrivenModule {
public:
    explicit Contest_K1USN_SST(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    void loadPrefs() override;
    bool useCheatDb() const override { return m_useCheatDb.load(); }
    void setUseCheatDb(bool use) override { m_useCheatDb.store(use); }
    std::optional<QString> sbContestNameForMode(const QString &) const override { return m_sbName; }
    std::optional<QString> sbContestNameForMode_2(const QString &) const override { return m_sbName; }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("state"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

    // A W/VE station: it sends its state or province.
    static bool sendsState(const C_QsoClass &qso) { return qso.adif == 291 || qso.adif == 1; }
    static bool sprintBand(const QString &band);

protected:
    Contest_K1USN_SST(const ModuleContext &ctx, Builder builder, QString sbName);
    void candidates(C_QsoClass &qso, Site site) const override;

private:
    presets::ClubSprintList m_states;
    std::atomic<bool> m_useCheatDb{false};
    QString m_sbName;
};

} // namespace tvk::contest
