#pragma once
// New York QSO Party: the Iowa shape for New York. A QSO with a New York
// county also gives the state "NY"; data modes score 3.
#include "contest/modules/qp30/Contest_IOQP.h"

namespace tvk::contest {

class Contest_NYQP : public Contest_IOQP {
public:
    explicit Contest_NYQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();
};

} // namespace tvk::contest
