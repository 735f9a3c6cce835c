#pragma once
// RSGB Commonwealth Contest: CW between Commonwealth stations on 80 to
// 10 m. A QSO counts with a station outside the own call area (an HQ
// station from anywhere); the first three QSOs with each call area on each
// band score 25 or 30 by continent, later ones 5 or 10. No multipliers.
#include <QList>
#include <QSet>

#include "contest/engine/ChainWalk.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Commonwealth : public RuleDrivenModule {
public:
    explicit Contest_Commonwealth(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    // The partner's call area: none outside the Commonwealth list; the
    // entity prefix and the call-area digit for Australia, New Zealand,
    // South Africa and Canada (VO1, VO2, VY0, VY1, VY2 apart); else the
    // entity prefix. Resolves the entity first when the record has none.
    QString callArea(C_QsoClass &qso) const;
    // The own area ("XX" without one), "_HQ" appended for an HQ station.
    QString ownArea() const;
    // False only for a UK station working a UK station that did not send "HQ".
    bool qsoIsValid(const C_QsoClass &qso) const;

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    void makeNumTxInfos(C_QsoClass &qso) const override;
    QString makeCabrilloFromQsos(const C_QsoList &qsos, const QString &myCallsign) const override;
    std::optional<QString> sbContestNameForMode(const QString &) const override { return QStringLiteral("RSGB-BERU"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &) const override { return 0; }
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

protected:
    void split(C_QsoClass &qso) const override;
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    bool rewalkChains(const std::optional<C_QsoList> &records) const override;

private:
    struct Own {
        QString area;
        qint64 adif = 0;
        qint64 continent = 0;
    };
    Own own() const;
    qint64 areaPoints(bool bonusPlace, const C_QsoClass &qso, const Own &me) const;

    QSet<qint64> m_members;
};

} // namespace tvk::contest
