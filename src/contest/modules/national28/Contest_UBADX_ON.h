#pragma once
// UBA DX Contest for a Belgian station: 80 to 10 m, CW and SSB. Serial and
// own section sent; 1 point a Belgian, 2 a European Union station, 3 any
// other; the entity is the multiplier, once per band.
#include <QString>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_UBADX_ON : public RuleDrivenModule {
public:
    explicit Contest_UBADX_ON(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // The member states of the European Union but Belgium, with their entities.
    static bool isEuStation(qint64 adif);
    // "UBA_Sections.txt": "codes;name", several codes of one section parted by ",".
    static engine::ListSpec sectionList();

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    QString adifNameForMode(const QString &mode) const override;
    std::optional<QString> sbContestNameForMode(const QString &mode) const override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

protected:
    Contest_UBADX_ON(const ModuleContext &ctx, Builder builder);
    // What both sides share; each side adds its own.
    static ContestRules commonRules();
    // The received section is in the list (a Belgian station's exchange only).
    bool sectionIsValid(C_QsoClass &qso) const;

    void split(C_QsoClass &qso) const override;

private:
    engine::CodeList m_sections;
};

} // namespace tvk::contest
