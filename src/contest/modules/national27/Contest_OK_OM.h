#pragma once
// OK-OM DX Contest, both sides in one class (the own entity decides): Czech
// and Slovak stations send their district, others a serial; countries and
// districts count once per band, in CW and SSB only. The two older side
// modules derive from it for the district lists, their check and help, and
// the parts of the frame all three share.
#include <QList>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

namespace okom {
inline const QList<qint64> kOkOm{503, 504};
bool isOkOm(const C_QsoClass &qso);
const QStringList &bands();
// The country of a call: its WAE country, else its entity prefix.
engine::Cand countryCand();
// What the three modules share: bands, the call-and-band dupe key, the
// district of a Czech or Slovak station, the suggestion, the multiplier
// windows and the Cabrillo line.
void frame(ContestRules &r, const QString &contestName, const QString &autoSaveName, const QString &table1,
           const QString &table2);
// A statistics layout of the six band rows, "Total:" and "Sum:".
engine::StatLayout bandLayout(const std::vector<engine::StatColumnSpec> &columns,
                              const std::vector<engine::StatCell> &cells, const std::vector<engine::StatCell> &totals);
// The one Cabrillo 2.0 category line both older sides offer.
QStringList combinedCategories();
} // namespace okom

class Contest_OK_OM : public RuleDrivenModule {
public:
    explicit Contest_OK_OM(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

    static engine::ListSpec okList();
    static engine::ListSpec omList();

protected:
    Contest_OK_OM(const ModuleContext &ctx, Builder builder);
    // The country the typing checks name: the full-call lists are not asked
    // while the call may be incomplete.
    QString typingCountry(const C_QsoClass &qso) const;
    // Green "*** New District ***" for a Czech or Slovak station whose
    // exchange (two characters at least) the band does not hold in `column`.
    std::optional<Banner> newDistrict(const C_QsoClass &qso, const QString &column) const;
    // Whether the log holds `value` in `column` on the QSO's band (and mode);
    // nullopt on a store error.
    std::optional<bool> holds(const QString &column, const QString &value, const C_QsoClass &qso, bool inMode) const;

private:
    engine::CodeList m_ok;
    engine::CodeList m_om;
};

} // namespace tvk::contest
