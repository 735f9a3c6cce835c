#pragma once
// The Frisian Eleven Cities Contest: SSB and FM on 80 m and 2 m, each
// station once per band; points by who is Dutch, the cities of
// "Frisian_Cities.txt" as multipliers once per band, each band scored on its
// own. No Cabrillo: the entry is a text summary with a log per band.
#include <QStringList>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Frisian11 : public RuleDrivenModule {
public:
    explicit Contest_Frisian11(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return m_listText; }
    QStringList getScroreLines() override;
    qint64 getClaimedScore() override;
    QString getSummary(const C_QsoList &qsos) const override;
    // One line per QSO in the summary's column layout ("" for none).
    static QString makeLogAsText(const C_QsoList &qsos);

    // The city names of the list file: one a line, CR and blanks around it
    // dropped, empty lines skipped.
    static QStringList citiesFrom(const QByteArray &bytes);

protected:
    void split(C_QsoClass &qso) const override;
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    // Σ p1 and the credited cities of one band; nullopt on a store error.
    std::optional<std::pair<qint64, qint64>> bandFigures(const QString &band) const;

    QStringList m_cities;
    std::optional<QString> m_listText;
};

} // namespace tvk::contest
