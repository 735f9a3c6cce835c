#pragma once
// Kansas QSO Party: the Kentucky shape with 2 points on phone and 3 on CW
// and RTTY, no power multiplier, "DX" as an in-state station's candidate
// for a station outside W/VE, and 100 bonus points once per bonus station,
// held by the earliest QSO with that call that scores (not off the bands,
// outside the mode classes or a dupe) and handed over whenever that QSO is
// edited, deleted or recounted.
#include "contest/modules/qp30/Contest_KYQP.h"

namespace tvk::contest {

class Contest_KSQP : public Contest_KYQP {
public:
    explicit Contest_KSQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    void makePoints(C_QsoClass &qso) const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

protected:
    qint64 bonusPerQso() const override { return 0; }
    QString dxCandidate() const override { return QStringLiteral("DX"); }
    bool rewalkChains(const std::optional<C_QsoList> &records) const override;
    std::optional<RatedLogChains> ratedLogChains() const override;

private:
    // Whether the record is (or, not stored yet, would be) the earliest
    // rated QSO with its call; nullopt on a store error.
    std::optional<bool> earliestOfCall(const C_QsoClass &qso) const;
};

} // namespace tvk::contest
