#pragma once
// RSGB CW National Field Day, and the frame its SSB twin and the IARU
// Region 1 field day are made from: a serial-number exchange, points by
// which side is portable and whether the worked station is in Europe,
// countries once per band.
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

// What the three portable field days differ in.
struct PortableFieldDayParams {
    QString contestName;
    QString logTableAutoSaveName;
    QString adifName;
    QStringList bands;
    QString scoringMode;                // the one mode that scores; empty: every mode
    bool doubleOn160 = false;
    std::pair<qint64, qint64> fixedWorksPortable{4, 6};  // in Europe, outside
    // A fixed pair carries no multiplier, and the multiplier is the WAE
    // country of the full call when it has one.
    bool iaruMultiplier = false;
    QString fixedPairBanner;
    bool flagSsbOn160 = false;          // the typing banner refuses 160 m SSB
    bool transmitterColumn = false;     // the Cabrillo line ends with "0"
    double statsLastWidth = 47;         // the "Total" column of the statistics
    std::array<QStringList, engine::kCabHeaderCount> cabLists;
    std::vector<KnownDivergence> divergences;
};

class Contest_RSGB_CW_FD : public RuleDrivenModule {
public:
    explicit Contest_RSGB_CW_FD(const ModuleContext &ctx) : Contest_RSGB_CW_FD(ctx, params()) {}
    static PortableFieldDayParams params();
    static ContestRules rules(const Settings &settings) { return rulesFor(params(), settings); }
    static ContestRules rulesFor(const PortableFieldDayParams &p, const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;

protected:
    Contest_RSGB_CW_FD(const ModuleContext &ctx, PortableFieldDayParams p);
    void candidates(C_QsoClass &qso, Site site) const override;
    bool inContest(const C_QsoClass &qso) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    const PortableFieldDayParams &fieldDay() const { return m_params; }

private:
    bool ownPortable() const;
    // The country of a call as the multiplier counts it ("" for none).
    QString countryOf(const C_QsoClass &qso, bool fullCall) const;

    PortableFieldDayParams m_params;
};

} // namespace tvk::contest
