#pragma once
// HA-DX Contest from either side in one class: the side is the own
// station's entity (Hungary sends its county, everyone else a serial).
// Hungarian stations are worth 10 points, other continents 5, the own
// continent 2; countries and Hungarian counties count once per band each.
// The one-sided twins (Contest_HADX_DX, Contest_HADX_HA) share what the
// `hadx` helpers below hold.
#include <QStringList>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

namespace hadx {

// The twenty county codes Hungarian stations send, in the contest's order.
const QStringList &counties();
const QStringList &bands();
inline constexpr qint64 kHungary = 239;

// What all three modules state alike: names, bands, dupe key, header
// lists, Cabrillo line. `bandList` is the CATEGORY-BAND choice.
ContestRules commonRules(const QString &autoSaveName, const QStringList &bandList);

// A Hungarian station's exchange is a county of the list, or any text that
// starts with a number above 0 (whoever sends it); other stations send anything.
bool countyOrNumberValid(const C_QsoClass &qso);

// The county codes one a line (the one-sided modules read no file).
QString countyCodesHelp();

// The country candidate the banners show: WAE country (never the IG9
// rule), else the entity prefix; none for a maritime-mobile call.
QString bannerCountry(const ModuleContext &ctx, const C_QsoClass &qso, bool isFullCall, bool hungaryCounts);

// A multiplier column titled `multTitle`, then CW, SSB, dupes and their sum
// per band; "Total:" counts the distinct credits of the whole log.
void oneMultStatistics(ContestRules &r, const QString &multTitle);

} // namespace hadx

class Contest_HADX : public RuleDrivenModule {
public:
    explicit Contest_HADX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> sbContestNameForMode_2(const QString &) const override { return QStringLiteral("HA DX"); }

    static engine::ListSpec countyHelpList();

protected:
    void candidates(C_QsoClass &qso, Site site) const override;

private:
    engine::CodeList m_help;
};

} // namespace tvk::contest
