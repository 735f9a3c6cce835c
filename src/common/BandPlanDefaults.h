#pragma once
// The shipped band plan and the plan in use. The shipped plan holds, for
// each band, the edges of every IARU region together, so that no valid
// frequency anywhere falls outside it; the CW, data and phone borders inside
// a band are those of the own station's region. A plan the user saved under
// "QRGs" is used as it stands.

#include <QString>
#include <QVariantList>

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::common {

// The own station's IARU region (1, 2 or 3; 0 unknown), kept by the logging
// window from the logbook's own call.
inline const QString kBandPlanRegionKey = QStringLiteral("BandPlanIaruRegion");
// Set once the stored plan has been compared with the former shipped one.
inline const QString kBandPlanUpgradedKey = QStringLiteral("BandPlanAllRegionsUpgrade");

// The shipped plan in the stored form (50 numbers in kHz) with the segment
// borders of `region`; region 1 is what the shipped defaults hold and what
// an unknown region gets.
QVariantList shippedBandPlan(int region);
// The plan the program shipped before it covered every region (Region-1 edges).
QVariantList formerShippedBandPlan();

// The IARU region of an entity by its ADIF number and continent ("Eu", "NA",
// ...); 0 when there is no entity.
int iaruRegionOfEntity(qint64 adif, const QString &continent);

// The band plan the readers use: "QRGs" when the user saved one, else the
// shipped plan for the own station's region.
QVariantList bandPlanSetting(const platform::UserDefaults &defaults);
bool userHasOwnBandPlan(const platform::UserDefaults &defaults);

// Keeps the own station's region; when it changed and the user has no plan
// of their own, the readers are told ("QRGsInPrefsHaveChanged"). True when
// the region changed.
bool setOwnIaruRegion(platform::UserDefaults &defaults, int region);

// Once: a stored plan equal to the former shipped one is dropped, so the
// shipped plan takes its place; any other stored plan stays. True when it
// was dropped.
bool upgradeFormerShippedBandPlan(platform::UserDefaults &defaults);

// Band number (0 for none) and name of a frequency by the edges of any
// region, whatever the user's plan says.
int bandOfFrequencyInAnyRegion(double kHz);
QString bandNameInAnyRegion(double kHz);

// The note the entry windows show beside a frequency outside the plan in
// use (stored with band "??"); empty when there is none. A figure outside
// every band that lies in a band when read as MHz says so ("146.52 kHz is
// outside every band; 146.520 MHz is 2 m"), also below 100 kHz, where the
// save is refused.
QString outsideBandPlanNote(double kHz, const QString &band);
// The tool tip of that note: what the logbook will keep of the frequency.
QString outsideBandPlanToolTip(double kHz);

} // namespace tvk::common
