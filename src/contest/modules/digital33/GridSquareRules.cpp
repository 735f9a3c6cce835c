/*
 * Collects the setup and small helpers that grid square contests share, so that the
 * received-square check, the own-locator warning, distances and mode words are stated once.
 * gridSquareExchange() writes into the caller's rules and leaves the other fields alone; the other
 * functions keep no state.
 */
#include "contest/modules/digital33/GridSquareRules.h"

#include "contest/engine/Predicates.h"

namespace tvk::contest::presets {

using namespace engine;

void gridSquareExchange(ContestRules &rules, const QString &ownSetting, LocatorForm ownForm)
{
    rules.locatorValidity = QsoColumn::Num1Rx;
    rules.locatorValidityForm = LocatorForm::Four;
    rules.ownLocatorSetting = ownSetting;
    rules.ownLocatorForm = ownForm;
    // Only the exact name "ExchangeToSend" selects the first wording; any other setting is
    // described to the user as the locator.
    const QString where = ownSetting == QLatin1String("ExchangeToSend") ? QStringLiteral("the exchange to send")
                                                                         : QStringLiteral("your locator");
    rules.ownLocatorAlert = Alert{QStringLiteral("Your own grid square is missing"),
                                  QStringLiteral("Distances are measured from your own grid square (for example "
                                                 "JO31). Enter it as %1 in the contest settings: until then no QSO "
                                                 "scores distance points.")
                                      .arg(where)};
}

// Length is part of the test: JO31 fits, a 6-character locator does not.
bool isGridSquare(const QString &text) { return locatorHasForm(text, LocatorForm::Four); }

double gridKm(const QString &from, const QString &to) { return sphericalKmBetweenValid(from, to); }

std::vector<CabModeCode> gridCabrilloModes(const QString &psk)
{
    return {{QStringLiteral("CW"), QStringLiteral(" CW ")},
            {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
            {QStringLiteral("PSK"), psk},
            {QStringLiteral("FT4"), QStringLiteral(" DG ")},
            {QStringLiteral("FT8"), QStringLiteral(" DG ")}};
}

} // namespace tvk::contest::presets
