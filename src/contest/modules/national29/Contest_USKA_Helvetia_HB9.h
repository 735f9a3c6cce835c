#pragma once
// USKA Helvetia, the Swiss side; Contest_USKA_Helvetia_dx is the side
// outside Switzerland. Swiss stations send a serial and their canton; the
// canton split, the canton test and the frequency segments are one set of
// functions for both sides (and for the USKA XMAS Contest).
#include <utility>
#include <vector>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_USKA_Helvetia_HB9 : public RuleDrivenModule {
public:
    explicit Contest_USKA_Helvetia_HB9(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static ContestRules sideRules(const Settings &settings, bool swissSide);

    // The canton list: "HB9_Canton.txt", a code (or codes joined by ",")
    // first on each line of two or more fields.
    static engine::ListSpec cantonList();
    // Whether the canton is one of the list's codes (exact; "" never is).
    static bool cantonIsValid(const engine::CodeList &cantons, const QString &canton);
    // The frequency segments (kHz, both edges included) of the modes that
    // count: CW, SSB, and RTTY or PSK.
    struct Segments {
        std::vector<std::pair<double, double>> cw, ssb, digital;
    };
    // Whether the frequency lies inside the mode's segments; unknown modes
    // are always outside.
    static bool insideSegments(const Segments &segments, double kHz, const QString &mode);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;

protected:
    Contest_USKA_Helvetia_HB9(const ModuleContext &ctx, Builder builder, bool swissSide);
    void split(C_QsoClass &qso) const override;

private:
    bool m_swissSide = true;
    engine::CodeList m_cantons;
};

} // namespace tvk::contest
