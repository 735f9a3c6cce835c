#pragma once
// NCCC Sprint: serial, name and location; one point on 160 to 15 m for a
// QSO with North America (stations outside it score only those); each
// station once per band in any mode; the other North American entities and
// the W/VE states and provinces once per band each.
#include <atomic>

#include "contest/modules/core/PresetClubSprint.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_NCCC_Sprint final : public RuleDrivenModule {
public:
    explicit Contest_NCCC_Sprint(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m2IsValidForQso(C_QsoClass &qso) override;
    std::optional<Alert> showAlertAfterStart() override;
    QString cab_Location_Hint() const override;
    void loadPrefs() override;
    bool useCheatDb() const override { return m_useCheatDb.load(); }
    void setUseCheatDb(bool use) override { m_useCheatDb.store(use); }
    std::optional<QString> sbContestNameForMode(const QString &mode) const override;
    std::optional<QString> sbContestNameForMode_2(const QString &) const override { return QStringLiteral("NCCC-SPRINT"); }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("state"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

    // The United States, Canada, Hawaii and Alaska: they send a state or province.
    static bool wveStation(qint64 adif);
    // A North American station by its continent or entity.
    static bool northAmerican(const C_QsoClass &qso);

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    bool ownNorthAmerican() const;

    presets::ClubSprintList m_states;
    std::atomic<bool> m_useCheatDb{false};
};

} // namespace tvk::contest
