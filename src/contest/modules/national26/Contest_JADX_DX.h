#pragma once
// Japan International DX Contest from outside Japan: only stations in Japan
// count, worth the band factor (4 on 160 m, 2 on 80 and 10 m, else 1); each
// prefecture counts once per band, "7", "07" and "007" being one.
#include <QStringList>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

namespace jidx {
inline const QList<qint64> kJapan{339, 192, 177};
const QStringList &bands();
qint64 bandFactor(const QString &band);
bool inJapan(const C_QsoClass &qso);
// Names, bands, dupe key, Cabrillo and the statistics shape both sides share.
ContestRules commonRules(const QString &autoSaveName, const QString &multTitle, const QString &secondTitle);
} // namespace jidx

class Contest_JADX_DX : public RuleDrivenModule {
public:
    explicit Contest_JADX_DX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    QString adifNameForMode(const QString &mode) const override { return QStringLiteral("JIDX-") + mode; }
    std::optional<QString> sbContestNameForMode(const QString &mode) const override { return adifNameForMode(mode); }
    bool m1IsValidForQso(C_QsoClass &qso) override;

    // The prefecture a received text stands for: its whole number, at least
    // two digits ("07"); none when it is not above 0.
    static QString prefectureOf(const QString &received);

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
};

} // namespace tvk::contest
