#pragma once
// "Dx-Pedition": the contest window as a fast logger. No exchange, no
// score lines, no Cabrillo; one QSO per call, band and mode, and each DXCC
// entity and CQ zone once per band for the two multiplier windows.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_DX_Ped : public RuleDrivenModule {
public:
    explicit Contest_DX_Ped(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &) override { return QString(); }
    void makeNumTxInfos(C_QsoClass &) const override {}
    std::optional<QString> sbContestNameForMode(const QString &) const override;
    std::optional<QString> sbMultiName_1() const override;
    std::optional<QString> sbMultiName_2() const override;
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &qsos) const override;

protected:
    void split(C_QsoClass &) const override {}
    void candidates(C_QsoClass &qso, Site site) const override;
};

// The statistics General and Dx-Pedition share: view modes 0 to 5 count by
// the mode class of the view (entities and zones, QSOs, dupes), view modes
// 6 and up count QSOs by mode class with their share of the list.
// Dx-Pedition counts everything from the list and shows RTTY apart;
// General counts entities and zones over the whole log.
engine::StatsSpec viewModeStatistics(const QStringList &bands, bool dxPedition);

// The records of a list with multiplier k (0 to 2) credited (score boards).
qint64 creditedRecords(const C_QsoList &qsos, int k);

// The new-entity banner General and Dx-Pedition share: new in the log, else
// new on the band, else the empty banner (also on a store error).
Banner newDxccBanner(C_LogModel &store, const C_QsoClass &qso);

} // namespace tvk::contest
