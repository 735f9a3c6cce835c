#pragma once
// Nevada QSO Party (HF): the Texas shape on six bands with five-character
// counties, sections of two to four characters and DX entities, each
// credited once per band; 2 points on phone, 3 otherwise. Every entity is
// credited, but the score counts at most twenty. The "new" banners look at
// the whole log.
#include "contest/modules/qp30/Contest_TXQP.h"

namespace tvk::contest {

class Contest_NVQP : public Contest_TXQP {
public:
    explicit Contest_NVQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    std::optional<qint64> bonus() const override { return 0; }

private:
    // A green `text` while no QSO of the log, on any band, holds `value` in
    // credit column k; nothing on a store error.
    Banner newInWholeLog(int k, const QString &value, const QString &text) const;
};

} // namespace tvk::contest
