#pragma once
// What both sides of the Worked All VK Shires contest share: the shire file
// (a received shire is valid when it occurs in the file's text), the help
// grid of the shires by call area, the banners and the suggestion. Each side
// states its own rules; the VK side keys and credits by its own shire too,
// so a rover may work everybody again from another shire.
#include <QString>

#include <optional>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest::wavks {

inline constexpr qint64 kAustralia = 150;

// The help grid: "VK1 … VK8", a blank line, then for every line of the file
// each three-character field and a blank, any other field as four blanks.
QString shireGrid(const QString &fileText);
// A valid shire: exactly three characters found anywhere in the file's text
// (every such text without a readable file).
bool shireIsValid(const QString &text, const std::optional<QString> &fileText);
// The rules both sides share (names, bands, tables, Cabrillo) for a side.
ContestRules sharedRules(bool vkSide);

} // namespace tvk::contest::wavks

namespace tvk::contest {

class WavksModule : public RuleDrivenModule {
public:
    WavksModule(const ModuleContext &ctx, Builder builder, bool vkSide);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return m_grid; }

private:
    // Whether the log holds `value` in the credit column on the QSO's band
    // and mode (on the VK side with the QSO's sent exchange); nullopt on a store error.
    std::optional<bool> creditHeld(const QString &column, const QString &value, const C_QsoClass &qso) const;

    bool m_vkSide;
    std::optional<QString> m_fileText;
    QString m_grid;
};

} // namespace tvk::contest
