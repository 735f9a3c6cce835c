/*
 * Derives its rules from the RSGB CW field day: params() copies that parameter set and overwrites
 * what differs, so a change there also reaches this contest unless the field is set here.
 * Frequency limits and score board names are added as overrides.
 */
#include "contest/modules/fd37/Contest_IARU_R1_Fieldday.h"

#include "contest/modules/fd37/Contest_DX_Ped.h"

namespace tvk::contest {

PortableFieldDayParams Contest_IARU_R1_Fieldday::params()
{
    PortableFieldDayParams p = Contest_RSGB_CW_FD::params();
    // Shared on purpose with the WAG module's multiplier window frame.
    p.contestName = QStringLiteral("WAG DL-side");
    p.logTableAutoSaveName = QStringLiteral("LogTable_IARU_R1_FD_Autosave");
    p.adifName = QStringLiteral("IARU-FIELD-DAY");
    p.scoringMode = QString();
    p.doubleOn160 = false;
    p.fixedWorksPortable = {2, 3};
    p.iaruMultiplier = true;
    p.fixedPairBanner = QStringLiteral("*** QSOs to portable stations only ***");
    p.flagSsbOn160 = true;
    p.transmitterColumn = true;
    p.statsLastWidth = 48;
    const QStringList na{QStringLiteral("Not applicable")};
    p.cabLists = {QStringList{"IARU R1 FIELDDAY"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  {"Not applicable", "ASSISTED", "NON-ASSISTED"},
                  {"CW", "SSB"},
                  {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"},
                  {"HIGH", "LOW", "QRP"},
                  na,
                  na,
                  {},
                  na,
                  na,
                  {"FIXED", "MOBILE", "PORTABLE"}};
    return p;
}

// True means outside the contest segments, with f in kHz. For CW, 3510 and 3560 are still inside,
// while 3509.9 and 3560.1 are out. Only the listed ranges are refused, so a frequency on 160m
// gives false.
bool Contest_IARU_R1_Fieldday::frequencyOutOfContest(double f, const QString &mode) const
{
    if (mode == QLatin1String("CW"))
        return (f >= 3500 && f < 3510) || (f > 3560 && f <= 3800) || (f >= 7040 && f <= 7200) ||
               (f >= 14060 && f <= 14350);
    // For SSB the edges 7060 and 7100 are out and 7080 between them is in.
    if (mode == QLatin1String("SSB"))
        return (f >= 3650 && f <= 3700) || (f >= 7000 && f <= 7060) || (f >= 7100 && f <= 7130) ||
               (f >= 14000 && f <= 14125) || (f >= 14300 && f <= 14350);
    // Modes other than CW and SSB are not limited by frequency.
    return false;
}

std::optional<QString> Contest_IARU_R1_Fieldday::sbContestNameForMode(const QString &) const
{
    return QStringLiteral("FIELDDAY-REGION-1");
}

std::optional<QString> Contest_IARU_R1_Fieldday::sbContestNameForMode_2(const QString &) const
{
    return QStringLiteral("REGION 1 FIELDDAY");
}

std::optional<QString> Contest_IARU_R1_Fieldday::sbMultiName_1() const { return QStringLiteral("country"); }

std::optional<qint64> Contest_IARU_R1_Fieldday::sbMulti_1(const C_QsoList &qsos) const
{
    // Index 0 is the first multiplier, the one named "country" above.
    return creditedRecords(qsos, 0);
}

} // namespace tvk::contest
