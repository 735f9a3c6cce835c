#pragma once
// RSGB IOTA Contest: serial number plus, for island stations, the IOTA
// reference; references count once per band, CW and the other modes apart.
// Several stations of one entry share one serial-number sequence through
// the window's coordinator, and the station marked as multiplier station
// scores only the QSOs that bring a new reference.
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_RSGB_IOTA : public RuleDrivenModule {
public:
    explicit Contest_RSGB_IOTA(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    // "EU1", "EU01", "EU001", "EU-1" … in the full form "EU-001"; a text
    // that is no reference comes back as it was.
    static QString normalisedReference(const QString &text);
    static bool isReference(const QString &text);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    // Reserves the number it proposes with the coordinator (the only
    // question of any module with an effect outside the module).
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return QStringLiteral(""); }
    void makeNumTxInfos(C_QsoClass &qso) const override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;
    std::optional<Alert> showAlertAfterStart() override;
    std::optional<QString> sbContestNameForMode(const QString &) const override { return QStringLiteral("RSGB-IOTA"); }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("state"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &) const override { return scoreFigures().multipliers; }
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

    bool allowMultiStation() const override { return true; }
    bool isMultiStation() const override { return m_isMultiStation.load(); }
    void setIsMultiStation(bool on) override { m_isMultiStation.store(on); }
    std::weak_ptr<MultiStationDelegeate> multiStnDelegate() const override;
    void setMultiStnDelegate(std::weak_ptr<MultiStationDelegeate> delegate) override;

protected:
    void split(C_QsoClass &qso) const override;
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    engine::TransmitterOf transmitterOf(const C_QsoList &qsos) const override;

private:
    std::atomic<bool> m_isMultiStation{false};
    mutable std::mutex m_serialLock;
    qint64 m_lastAssignedSN = 0;  // the number this station holds; 0: none
    std::weak_ptr<MultiStationDelegeate> m_delegate;
};

} // namespace tvk::contest
