#pragma once
// Iowa QSO Party: the Missouri shape, but a QSO with an Iowa county also
// gives the state "IO", DX stations give no multiplier, and the Cabrillo
// line ends in the transmitter "0".
#include "contest/modules/qp30/Contest_MOQP.h"

namespace tvk::contest {

class Contest_IOQP : public Contest_MOQP {
public:
    explicit Contest_IOQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

protected:
    Contest_IOQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params);
    // The rules of the Iowa shape under the names given: fifteen statistics
    // bands and the Cabrillo line ending in the transmitter "0" at 77.
    static ContestRules rulesNamed(const presets::QsoPartyParams &p, const Settings &settings, const QString &adifName,
                                   const QString &cabContest);

    void inStateCandidates(C_QsoClass &qso) const override;
};

} // namespace tvk::contest
