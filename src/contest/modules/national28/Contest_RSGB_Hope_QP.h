#pragma once
// RSGB Hope QSO Party: 80 to 10 m in CW, SSB, RTTY, FT4 and FT8; 1 point on
// the own continent, 3 elsewhere, doubled on 15 and 10 m; the entity per
// band, or in FT4/FT8 the received grid square per band.
#include <QString>

#include <mutex>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_RSGB_Hope_QP : public RuleDrivenModule {
public:
    explicit Contest_RSGB_Hope_QP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static bool isDigitalMode(const QString &mode);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override { return checkForDxccWhileTyping(qso); }
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;
    void updateQsoStatsForAllQsos(C_QsoList qsos, int viewMode) override;
    QList<TableColumn> getTableColumnsForMulti1(double tableWidth) const override;
    std::optional<QString> sbMultiName_1() const override;
    // The mode of the first QSO of the list the statistics last counted ("" before).
    QString usedMode() const;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    mutable std::mutex m_usedModeLock;
    QString m_usedMode;
};

} // namespace tvk::contest
