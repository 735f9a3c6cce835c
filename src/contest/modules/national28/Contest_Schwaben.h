#pragma once
// Schwaben Contest: 80 m, 40 m, 2 m and 70 cm in CW, SSB and FM. Stations
// send their DOK (a serial without one), with the locator after it on 2 m
// and 70 cm. One point a QSO, five for a bonus DOK, ten for a bonus-DOK
// station signing "/T" or on the club's member list; no multipliers.
#include <QSet>
#include <QString>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Schwaben : public RuleDrivenModule {
public:
    explicit Contest_Schwaben(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // The member calls of a list file: one a line, CR and blanks around a call dropped.
    static QSet<QString> memberCallsFrom(const std::optional<QByteArray> &bytes);
    // "Z30", or "T" followed by at most two characters.
    static bool isBonusDok(const QString &dok);

    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    void updateStates(C_QsoList &qsos) override;
    QString adifNameForMode(const QString &) const override { return QStringLiteral("Schwaben Contest"); }
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

protected:
    void split(C_QsoClass &qso) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    QSet<QString> m_members;
};

} // namespace tvk::contest
