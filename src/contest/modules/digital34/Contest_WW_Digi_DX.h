#pragma once
// World Wide Digi DX Contest: FT4 and FT8 on 160 to 10 m, the own square
// sent, 1 point plus 1 for every full 3000 km between the squares, the
// grid field of the received square (or of the square in a decoded CQ
// kept as the QSO's note) once per band, a call once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_WW_Digi_DX : public RuleDrivenModule {
public:
    explicit Contest_WW_Digi_DX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
    // The grid field a decoded CQ in the note names ("CQ DX K1ABC FN42 +05"
    // gives "FN"): a note of at least 11 characters starting "CQ", of at
    // least five parts at single blanks, whose third part from the end has
    // 4 characters; else "".
    static QString fieldFromNote(const QString &note);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return QString(QLatin1String("")); }

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
