#pragma once
// IARU HF Championship: ITU zones and headquarters societies once per band
// whatever the mode, 1/3/5 points by own zone, own continent or elsewhere,
// and the exchange suggested from the log, the headquarters list or the
// call's own ITU zone.
#include <QHash>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_IARU_HF_CS : public RuleDrivenModule {
public:
    explicit Contest_IARU_HF_CS(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    // The candidate of a received exchange: a zone 1–90 as its number
    // ("08" → "8"), a zone beyond 90 none, anything else as typed.
    static QString zoneOrSociety(const QString &received);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return QString(QLatin1String("")); }
    std::optional<QString> sbContestNameForMode(const QString &) const override { return QStringLiteral("IARU-HF"); }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("zone"); }
    std::optional<QString> sbMultiName_2() const override { return QStringLiteral("hq"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &qsos) const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    bool onContestBand(const C_QsoClass &qso) const;

    QHash<QString, QString> m_hq;  // headquarters call → its exchange
};

} // namespace tvk::contest
