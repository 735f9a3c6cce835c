#pragma once
// NCCC Sprint: serial, name and location; one point on 160 to 15 m for a
// QSO with North America (stations outside it score only those); each
// station once per band in any mode; the other North American entities and
// the W/VE states and provinces once per band each. The North American
// QSO Party and the NA Sprint are built on it and change only their own parts.
#include <atomic>

#include "contest/modules/core/PresetClubSprint.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_NCCC_Sprint : public RuleDrivenModule {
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
    // What the contests built on this one change.
    struct Shape {
        QString sbPrefix = QStringLiteral("NCCC-SPRINT-");
        bool perBand = true;           // multipliers and "new" banners per band (else the whole log)
        bool locationInNum2 = false;   // the location is num2 (name and location), else num3
    };
    Contest_NCCC_Sprint(const ModuleContext &ctx, Builder builder, Shape shape);

    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    // Whether the QSO may score from this station (the North America rule).
    virtual bool mayWork(const C_QsoClass &qso) const;
    // Whether a DX station's entity is a multiplier.
    virtual bool northAmericanEntity(const C_QsoClass &qso) const { return northAmerican(qso); }
    bool ownNorthAmerican() const;
    const QString &location(const C_QsoClass &qso) const { return m_shape.locationInNum2 ? qso.num2Rx : qso.num3Rx; }
    const presets::ClubSprintList &states() const { return m_states; }

private:
    Shape m_shape;
    presets::ClubSprintList m_states;
    std::atomic<bool> m_useCheatDb{false};
};

} // namespace tvk::contest
