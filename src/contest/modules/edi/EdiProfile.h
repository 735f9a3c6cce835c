#pragma once
// What one locator-contest module puts into its EDI log (REG1TEST, one band
// per file). The twelve modules that write EDI share one writer (EdiWriter)
// and differ only in these values; ediProfile() gives each module's set by
// its class name.
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvk::contest::edi {

// Where the "TName" line comes from.
enum class EdiContestName {
    Fixed,             // `fixedName`
    StoredName,        // the log's display name ("ContestName" row); "Unknown Contestname" when missing
    AgcwByBand,        // "AGCW contest 70 cm" on 70cm, else "AGCW contest 2 m"
    LandskampenByName, // chosen by the stored display name
};
// Where "PWWLo" and "PExch" come from.
enum class EdiOwnValue {
    OwnLocator,     // the module's own locator
    SentExchange,   // the module's sent exchange
    LastQsoNum2Tx,  // num2Tx of the band's last QSO (the locator as sent)
    LastQsoNum3Tx,  // num3Tx of the band's last QSO (the QTH as sent)
};
// The received field that holds the 6-character locator.
enum class EdiLocatorField { Num1Rx, Num2Rx, Num3Rx };
// Squares: A counts the first four characters of 6-character locators of the
// band's stored rows (dupes too); B counts the squares credited in m1.
enum class EdiSquareRule { A, B };
// "CToSc": S1 sum; S2 sum + squares × bonus; S3 sum × band factor + squares
// × bonus; S4 sum × (squares + countries).
enum class EdiScoreRule { S1, S2, S3, S4 };
// Fields 6 and 8 of a record.
enum class EdiRecordNumbers { Formatted, Empty, Fixed001 };
// Field 9 of a record.
enum class EdiRecordExchange { Empty, Num2Rx, Num3Rx };
enum class EdiRecordPoints { Points1, Points2 };
// Fields 13 and 14: "N" from m1 (new square) and m2 (new country).
enum class EdiRecordMarks { None, M1AndM2, M1Only };
// A: 6m to 1.25cm and 4m; B: A without 4m; C: A and 10m.
enum class EdiBandTable { A, B, C };

struct EdiProfile {
    QString className;
    EdiContestName contestName = EdiContestName::Fixed;
    QString fixedName;
    EdiOwnValue ownLocator = EdiOwnValue::OwnLocator;
    EdiOwnValue ownExchange = EdiOwnValue::SentExchange;
    EdiLocatorField locatorField = EdiLocatorField::Num2Rx;
    QHash<QString, int> bandFactors;  // a band not listed has factor 1
    EdiSquareRule squareRule = EdiSquareRule::A;
    int squareBonus = 0;
    bool countryNeedsDxcc = false;     // countries only from rows with dxccadif > 0
    EdiScoreRule scoreRule = EdiScoreRule::S1;
    QHash<QString, int> odxDivisors;   // a band not listed divides by 1
    EdiRecordNumbers recordNumbers = EdiRecordNumbers::Formatted;
    EdiRecordExchange recordExchange = EdiRecordExchange::Empty;
    EdiRecordPoints recordPoints = EdiRecordPoints::Points1;
    EdiRecordMarks recordMarks = EdiRecordMarks::None;
    QStringList sections;
    EdiBandTable bandTable = EdiBandTable::A;

    int bandFactor(const QString &band) const { return bandFactors.value(band, 1); }
    int odxDivisor(const QString &band) const { return odxDivisors.value(band, 1); }
};

// The class names of the twelve modules that write EDI, in table order.
QStringList ediProfileClassNames();
// The profile of a module class; nullopt for a module that writes no EDI.
std::optional<EdiProfile> ediProfile(const QString &className);

// The "PBand" text of a band in a band table; "??" for a band without a row.
QString ediBandText(EdiBandTable table, const QString &band);
// The stored column of a locator field ("num1rx" ...).
QString ediLocatorColumn(EdiLocatorField field);

} // namespace tvk::contest::edi
