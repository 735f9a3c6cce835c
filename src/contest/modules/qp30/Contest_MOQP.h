#pragma once
// Missouri QSO Party: the Arkansas shape without rovers or bonus stations.
// Counties, and for an in-state station states, provinces and "DX", are
// credited once in the whole contest; only a US station's three-character
// county is a county, a Canadian's text is always a province.
#include "contest/modules/qp30/Contest_ARQP.h"

namespace tvk::contest {

class Contest_MOQP : public Contest_ARQP {
public:
    explicit Contest_MOQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
