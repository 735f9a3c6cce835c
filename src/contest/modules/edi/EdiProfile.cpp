/*
 * Builds the table of settings that steer the shared EDI writer for each contest, and translates
 * bands and locator fields into the texts and column names it needs. Small builders fill in what
 * related contests have in common on top of the defaults of EdiProfile, and makeEdiProfiles() then
 * changes single fields per contest. The finished list is created on first use and only read
 * afterwards. ediProfile() hands out a copy, so a caller can alter its profile without touching
 * the table.
 */
#include "contest/modules/edi/EdiProfile.h"

#include <utility>

namespace tvk::contest::edi {

namespace {

// Sets the class name only. Fields that no later step sets keep the struct's defaults, among them
// score rule S1, square rule A and band table A, so a changed default reaches those profiles too.
EdiProfile ediBaseProfile(const char *className)
{
    EdiProfile p;
    p.className = QLatin1String(className);
    return p;
}

QStringList ediSingleMulti()
{
    return {QStringLiteral("SINGLE"), QStringLiteral("MULTI")};
}

QStringList ediNacSections()
{
    return {QStringLiteral("2X"), QStringLiteral("80"), QStringLiteral("4X"), QStringLiteral("6X"),
            QStringLiteral("7X"), QStringLiteral("82"), QStringLiteral("83"), QStringLiteral("84"),
            QStringLiteral("85"), QStringLiteral("86")};
}

// The microwave factors NAC and DAC share.
QHash<QString, int> ediMicrowaveFactors()
{
    return {{QStringLiteral("13cm"), 2}, {QStringLiteral("9cm"), 3}, {QStringLiteral("6cm"), 4},
            {QStringLiteral("3cm"), 5}, {QStringLiteral("1.25cm"), 6}};
}

// Rule S3 with 500 per square: 100 points on a band of factor 2 with 3 squares give 100 × 2 + 3 ×
// 500 = 1700. The squares are those credited in m1 (rule B), not the ones found in the locators.
EdiProfile ediNacProfile(const char *className, const char *name, QHash<QString, int> factors)
{
    EdiProfile p = ediBaseProfile(className);
    p.fixedName = QLatin1String(name);
    p.locatorField = EdiLocatorField::Num1Rx;
    p.bandFactors = std::move(factors);
    p.squareRule = EdiSquareRule::B;
    p.squareBonus = 500;
    p.countryNeedsDxcc = true;
    p.scoreRule = EdiScoreRule::S3;
    // num1Rx holds the locator here, and ediNumber() would turn a text such as "JO62QM" into
    // "000", so both number fields stay empty.
    p.recordNumbers = EdiRecordNumbers::Empty;
    p.recordMarks = EdiRecordMarks::M1Only;
    p.sections = ediNacSections();
    p.bandTable = EdiBandTable::C;
    return p;
}

// The RSGB-style profiles: the own locator is also the exchange, a bonus of
// 500 per square.
EdiProfile ediSquareBonusProfile(const char *className, const char *name, EdiScoreRule rule)
{
    EdiProfile p = ediBaseProfile(className);
    p.fixedName = QLatin1String(name);
    p.ownExchange = EdiOwnValue::OwnLocator;
    p.squareBonus = 500;
    // The rule decides whether the bonus reaches the total: S2 and S3 add it per square, S4 does
    // not read it.
    p.scoreRule = rule;
    p.sections = ediSingleMulti();
    return p;
}

// The order of the appends is the order in which ediProfileClassNames() lists the modules.
QList<EdiProfile> makeEdiProfiles()
{
    QList<EdiProfile> all;

    // Apart from its stored name and its sections this profile runs on the defaults, so its total
    // is the plain sum of the points.
    EdiProfile darc = ediBaseProfile("Contest_DARC_VHF");
    darc.contestName = EdiContestName::StoredName;
    darc.sections = {QStringLiteral("SINGLE"),           QStringLiteral("MULTI"),
                     QStringLiteral("SINGLE LOW POWER"), QStringLiteral("MULTI LOW POWER"),
                     QStringLiteral("6HOURS"),           QStringLiteral("CHECKLOG")};
    all << darc;

    EdiProfile agcw = ediBaseProfile("Contest_AGCW_VHF_UHF");
    agcw.contestName = EdiContestName::AgcwByBand;
    agcw.locatorField = EdiLocatorField::Num3Rx;
    agcw.recordExchange = EdiRecordExchange::Num2Rx;
    agcw.sections = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    agcw.bandTable = EdiBandTable::B;
    all << agcw;

    EdiProfile baltic = ediBaseProfile("Contest_Baltic_VUS_CS");
    baltic.fixedName = QStringLiteral("Baltic Open VUSHF Championship");
    // With the default rule S1 these factors do not enter the total; they only appear as the
    // second value of the CQSOs line.
    baltic.bandFactors = {{QStringLiteral("2m"), 1}, {QStringLiteral("70cm"), 2}, {QStringLiteral("23cm"), 4}};
    // Applies to the best QSO alone: 800 stored points on 70cm appear as 400 in the CODXC line. A
    // divisor must never be 0.
    baltic.odxDivisors = {{QStringLiteral("70cm"), 2}, {QStringLiteral("23cm"), 4}};
    baltic.sections = {QStringLiteral("SINGLE"), QStringLiteral("MULTI"), QStringLiteral("CHECKLOG")};
    all << baltic;

    all << ediSquareBonusProfile("Contest_RSGB_UKAC", "UKAC", EdiScoreRule::S2);
    all << ediSquareBonusProfile("Contest_Kvartal", "SSA Kvartalstest", EdiScoreRule::S2);

    // The empty fixed name is not written, because the next line switches to the name chosen from
    // the log.
    EdiProfile lands = ediSquareBonusProfile("Contest_Landskampen", "", EdiScoreRule::S3);
    lands.contestName = EdiContestName::LandskampenByName;
    lands.bandFactors = {{QStringLiteral("70cm"), 2}, {QStringLiteral("23cm"), 3}};
    all << lands;

    EdiProfile xmas = ediSquareBonusProfile("Contest_RSGB_XMAS", "RSGB Christmas Contest", EdiScoreRule::S4);
    // S4 multiplies by squares plus countries and ignores the bonus, but the header prints the
    // bonus in CWWLs and CWWLB. The 500 set by the builder has to go so that those lines show 0.
    xmas.squareBonus = 0;
    xmas.recordMarks = EdiRecordMarks::M1AndM2;
    all << xmas;

    all << ediNacProfile("Contest_NAC", "NAC", ediMicrowaveFactors());
    // Brings its own factors, also for 70cm and 23cm, which count 1 in the plain NAC profile: 100
    // points on 3cm become 1500 here and 500 there.
    all << ediNacProfile("Contest_Nac_Open_Tuesday", "NAC-Open",
                         {{QStringLiteral("70cm"), 2},
                          {QStringLiteral("23cm"), 3},
                          {QStringLiteral("13cm"), 6},
                          {QStringLiteral("9cm"), 9},
                          {QStringLiteral("6cm"), 12},
                          {QStringLiteral("3cm"), 15},
                          {QStringLiteral("1.25cm"), 18}});

    EdiProfile gmac = ediSquareBonusProfile("Contest_GMAC", "GMAC", EdiScoreRule::S2);
    gmac.locatorField = EdiLocatorField::Num1Rx;
    all << gmac;

    EdiProfile dac = ediSquareBonusProfile("Contest_DAC", "DAC", EdiScoreRule::S3);
    dac.locatorField = EdiLocatorField::Num1Rx;
    dac.bandFactors = ediMicrowaveFactors();
    // The locator sits in num1Rx, so there is no received number to format; records carry 001 in
    // both directions.
    dac.recordNumbers = EdiRecordNumbers::Fixed001;
    dac.recordPoints = EdiRecordPoints::Points2;
    all << dac;

    EdiProfile moon = ediBaseProfile("Contest_Moon");
    moon.fixedName = QStringLiteral("MOON contest");
    // Locator and exchange are taken from the latest QSO of the band rather than from the
    // settings, so both header lines are empty for a band without QSOs.
    moon.ownLocator = EdiOwnValue::LastQsoNum2Tx;
    moon.ownExchange = EdiOwnValue::LastQsoNum3Tx;
    moon.recordExchange = EdiRecordExchange::Num3Rx;
    moon.bandTable = EdiBandTable::B;
    all << moon;
    return all;
}

const QList<EdiProfile> &ediProfiles()
{
    // Built once, on the first call. The reference stays valid until the program ends, and the
    // list is const, so callers can iterate it without a copy.
    static const QList<EdiProfile> profiles = makeEdiProfiles();
    return profiles;
}

} // namespace

QStringList ediProfileClassNames()
{
    QStringList names;
    for (const EdiProfile &p : ediProfiles())
        names << p.className;
    return names;
}

// The name must match exactly, including case.
std::optional<EdiProfile> ediProfile(const QString &className)
{
    for (const EdiProfile &p : ediProfiles())
        if (p.className == className)
            return p;
    return std::nullopt;
}

QString ediBandText(EdiBandTable table, const QString &band)
{
    static const QHash<QString, QString> tableA = {
        {QStringLiteral("6m"), QStringLiteral("50 MHz")},    {QStringLiteral("2m"), QStringLiteral("144 MHz")},
        {QStringLiteral("70cm"), QStringLiteral("432 MHz")}, {QStringLiteral("23cm"), QStringLiteral("1,3 GHz")},
        {QStringLiteral("13cm"), QStringLiteral("2,3 GHz")}, {QStringLiteral("9cm"), QStringLiteral("3,4 GHz")},
        {QStringLiteral("6cm"), QStringLiteral("5,7 GHz")},  {QStringLiteral("3cm"), QStringLiteral("10 GHz")},
        {QStringLiteral("1.25cm"), QStringLiteral("24 GHz")}, {QStringLiteral("4m"), QStringLiteral("70 MHz")},
    };
    // Table B is table A minus this one band, so the exception has to be caught before the shared
    // lookup.
    if (table == EdiBandTable::B && band == QLatin1String("4m"))
        return QStringLiteral("??");
    if (table == EdiBandTable::C && band == QLatin1String("10m"))
        return QStringLiteral("28 MHz");
    return tableA.value(band, QStringLiteral("??"));
}

// ediLocatorOf() in the writer makes the same choice on a QSO in memory. Both must name the same
// field, or the counted squares would not belong to the locators in the records. The result is
// also pasted into SQL as a column name, so it must stay one of these fixed words.
QString ediLocatorColumn(EdiLocatorField field)
{
    switch (field) {
    case EdiLocatorField::Num1Rx:
        return QStringLiteral("num1rx");
    case EdiLocatorField::Num2Rx:
        return QStringLiteral("num2rx");
    case EdiLocatorField::Num3Rx:
        return QStringLiteral("num3rx");
    }
    return QStringLiteral("num2rx");
}

} // namespace tvk::contest::edi
