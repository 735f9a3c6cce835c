#pragma once
// The Moon contest ("MOON Contest" and "Moon Contest"): a log-wide serial,
// the own locator and the place name sent; distance points on 6 m, 2 m,
// 70 cm and 23 cm, none without a received place name; dupes per call,
// band and mode group ({SSB, FM}, {RTTY, PSK}, every other mode alone); no
// multipliers. Its own Cabrillo layout, the EDI log, and the entry sheet
// filled from a template.
#include <QString>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Moon : public RuleDrivenModule {
public:
    explicit Contest_Moon(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    std::optional<QString> help_AllMultis_1() const override { return QString(); }
    // A warning while the locator sent ("ExchangeToSend" begins with it) is no valid one.
    std::optional<Alert> showAlertAfterStart() override;
    // The template "MoonSummary.txt" with its placeholders filled.
    QString getSummary(const C_QsoList &qsos) const override;

    // The filling of a summary template, apart from where the template and
    // the log's figures come from.
    static QString fillSummary(const QString &templateText, const C_QsoList &qsos, const QString &myCall,
                               qint64 totalPoints, const QDate &today);

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
