#pragma once
// Wisconsin QSO Party: the New York shape with two mode groups (phone and
// everything else), 1 point on phone and 2 otherwise, a power multiplier
// shown and claimed with one decimal, and 500 for every sent county beyond
// the first with more than eleven scoring QSOs: the lines show it for an
// in-state station only, the claim always holds it.
#include "contest/modules/qp30/Contest_IOQP.h"

namespace tvk::contest {

class Contest_WI_QP : public Contest_IOQP {
public:
    explicit Contest_WI_QP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;

private:
    // The sent-county bonus; nullopt on a store error (then none is granted).
    std::optional<qint64> bonus() const;
    // A two-character code as credited: its group's first code; empty when
    // no list entry names it.
    QString listedState(const QString &rx) const;
};

} // namespace tvk::contest
