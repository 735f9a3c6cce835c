#pragma once
// LZ DX Contest for a station outside Bulgaria: it sends its ITU zone,
// Bulgarian stations send their district, everybody else a zone; districts
// and zones count once per band. The reference member of its frame.
#include <optional>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_LZDX_DX : public RuleDrivenModule {
public:
    explicit Contest_LZDX_DX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

    // What both sides share: the district list, who is Bulgarian, the bands,
    // the zone a text stands for (1–90, "05" is "5"; anything else none), the
    // header lists and the shape of the statistics.
    static engine::ListSpec districtList();
    static bool isLzStation(const C_QsoClass &qso) { return qso.adif == 212; }
    static std::optional<QString> zoneOf(const QString &text);
    static void lzFrame(ContestRules &r, const QString &firstTitle);
    // The call check of both sides.
    static BannerReply lzCallBanner(C_LogModel &store, const C_QsoClass &qso);
    // The exchange the call sent before, else the call's zone outside Bulgaria.
    static std::optional<QString> lzSuggestion(C_LogModel &store, const C_QsoClass &qso);

protected:
    const engine::CodeList &districts() const { return m_districts; }

private:
    engine::CodeList m_districts;
};

} // namespace tvk::contest
