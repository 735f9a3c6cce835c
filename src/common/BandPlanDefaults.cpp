#include "common/BandPlanDefaults.h"

#include <QCoreApplication>
#include <QLocale>

#include <array>
#include <cmath>

#include "common/Formatters.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

namespace tvk::common {

namespace {

const QString kQrgsKey = QStringLiteral("QRGs");

using StoredPlan = std::array<int, 50>;

// Lower edge, end of CW, data/phone border, upper edge per band (160 m to
// 70 cm), then the 60 m edges. The edges are the widest any region has; the
// borders are the IARU Region 1 band plan's.
constexpr StoredPlan kRegion1 = {
    1800,   1838,   1843,   2000,   3500,   3570,   3600,   4000,   7000,   7040,   7100,   7300,   10100,
    10130,  10150,  10150,  14000,  14070,  14100,  14350,  18068,  18095,  18111,  18168,  21000,  21070,
    21150,  21450,  24890,  24915,  24931,  24990,  28000,  28070,  28300,  29700,  50000,  50100,  50300,
    54000,  144000, 144110, 144180, 148000, 420000, 432100, 432200, 450000, 5250,   5450};

// Where Regions 2 and 3 draw a border elsewhere: (entry, kHz), entries from 1.
struct Border {
    int entry;
    int kHz;
};
// Region 2: phone from 7125 on 40 m, 14150 on 20 m and 21200 on 15 m; CW on
// 2 m up to 144100.
constexpr Border kRegion2[] = {{11, 7125}, {19, 14150}, {27, 21200}, {42, 144100}};
// Region 3: phone from 14112 on 20 m.
constexpr Border kRegion3[] = {{19, 14112}};

// What was shipped before: the Region 1 edges alone.
constexpr StoredPlan kFormer = {
    1800,   1838,   1843,   2000,   3500,   3570,   3600,   3800,   7000,   7040,   7100,   7200,   10100,
    10130,  10150,  10150,  14000,  14070,  14100,  14350,  18068,  18095,  18111,  18168,  21000,  21070,
    21150,  21450,  24890,  24915,  24931,  24990,  28000,  28070,  28300,  29700,  50000,  50100,  50300,
    54000,  144000, 144110, 144180, 146000, 430000, 432100, 432200, 440000, 5351,   5367};

QVariantList toList(const StoredPlan &plan)
{
    QVariantList out;
    out.reserve(qsizetype(plan.size()));
    for (int v : plan)
        out.append(v);
    return out;
}

StoredPlan regionPlan(int region)
{
    StoredPlan plan = kRegion1;
    const auto apply = [&plan](const auto &borders) {
        for (const Border &b : borders)
            plan[size_t(b.entry - 1)] = b.kHz;
    };
    if (region == 2)
        apply(kRegion2);
    else if (region == 3)
        apply(kRegion3);
    return plan;
}

bool samePlan(const QVariantList &stored, const StoredPlan &plan)
{
    if (stored.size() != qsizetype(plan.size()))
        return false;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        bool ok = false;
        const double v = stored.at(i).toDouble(&ok);
        if (!ok || v != plan[size_t(i)])
            return false;
    }
    return true;
}

// Entities of the Asian continent that lie in Region 1: the former Soviet
// Union, Mongolia and the Middle East west of the Gulf.
constexpr qint64 kAsiaInRegion1[] = {14,  15,  18,  75,  130, 135, 215, 262, 280, 283, 292, 304, 333,
                                     336, 342, 348, 354, 363, 370, 376, 378, 384, 390, 391, 492, 510};
// Pacific entities east of Region 2's western boundary: Hawaii, Johnston,
// Kure and Midway.
constexpr qint64 kOceaniaInRegion2[] = {110, 123, 138, 174};
// African entities east of 60 degrees East: Chagos, Amsterdam & St Paul,
// Heard, Kerguelen, Rodriguez.
constexpr qint64 kAfricaInRegion3[] = {10, 33, 111, 131, 207};

template <size_t N>
bool among(const qint64 (&list)[N], qint64 adif)
{
    for (qint64 a : list)
        if (a == adif)
            return true;
    return false;
}

} // namespace

QVariantList shippedBandPlan(int region) { return toList(regionPlan(region)); }

QVariantList formerShippedBandPlan() { return toList(kFormer); }

int iaruRegionOfEntity(qint64 adif, const QString &continent)
{
    // An invalid operation is stored negated; its place is still its entity's.
    const qint64 entity = adif < 0 && adif != -999 ? -adif : adif;
    if (entity <= 0 || entity >= 990)
        return 0;
    const QString c = continent.toUpper();
    if (c == u"NA" || c == u"SA")
        return 2;
    if (c == u"EU")
        return 1;
    if (c == u"AF")
        return among(kAfricaInRegion3, entity) ? 3 : 1;
    if (c == u"AS")
        return among(kAsiaInRegion1, entity) ? 1 : 3;
    if (c == u"OC")
        return among(kOceaniaInRegion2, entity) ? 2 : 3;
    return 0;  // Antarctica and the unknown: the shipped borders
}

bool userHasOwnBandPlan(const platform::UserDefaults &defaults) { return defaults.hasStoredValue(kQrgsKey); }

QVariantList bandPlanSetting(const platform::UserDefaults &defaults)
{
    if (userHasOwnBandPlan(defaults))
        return defaults.arrayForKey(kQrgsKey);
    const qint64 region = defaults.integerForKey(kBandPlanRegionKey);
    if (region >= 1 && region <= 3)
        return shippedBandPlan(int(region));
    return defaults.arrayForKey(kQrgsKey);
}

bool setOwnIaruRegion(platform::UserDefaults &defaults, int region)
{
    if (region < 0 || region > 3)
        region = 0;
    if (defaults.integerForKey(kBandPlanRegionKey) == region)
        return false;
    defaults.setInteger(kBandPlanRegionKey, region);
    if (!userHasOwnBandPlan(defaults))
        platform::NotificationCenter::defaultCenter().post(notif::QRGsInPrefsHaveChanged, bandPlanSetting(defaults));
    return true;
}

bool upgradeFormerShippedBandPlan(platform::UserDefaults &defaults)
{
    if (defaults.boolForKey(kBandPlanUpgradedKey))
        return false;
    defaults.setBool(kBandPlanUpgradedKey, true);
    if (!userHasOwnBandPlan(defaults) || !samePlan(defaults.arrayForKey(kQrgsKey), kFormer))
        return false;
    defaults.removeObject(kQrgsKey);
    return true;
}

int bandOfFrequencyInAnyRegion(double kHz)
{
    static const MyFunctions::BandPlan plan = MyFunctions::bandPlanFromSetting(toList(kRegion1));
    return MyFunctions::bandOfFrequency(plan, kHz);
}

QString bandNameInAnyRegion(double kHz) { return MyCommonFucs::xBand2mBand(bandOfFrequencyInAnyRegion(kHz)); }

namespace {

QString bandNameWithSpace(const QString &band)
{
    // "2m" reads "2 m", "70cm" "70 cm".
    for (int i = 1; i < band.size(); ++i)
        if (band.at(i - 1).isDigit() && band.at(i).isLetter())
            return band.left(i) + QLatin1Char(' ') + band.mid(i);
    return band;
}

} // namespace

QString outsideBandPlanNote(double kHz, const QString &band)
{
    if (!std::isfinite(kHz) || kHz <= 0.0 || band != QLatin1String("??"))
        return QString();
    // A figure in MHz typed into the kHz field ("146.52", "7.25") lies
    // outside every band; the band it is in read as MHz names the slip.
    if (bandOfFrequencyInAnyRegion(kHz) == 0) {
        const double asMHz = kHz * 1000.0;
        if (const int inMHz = bandOfFrequencyInAnyRegion(asMHz); inMHz != 0)
            return QCoreApplication::translate("BandPlan", "%1 kHz is outside every band; %2 MHz is %3")
                .arg(frequencyKHzToText(kHz), QString::number(kHz, 'f', 3),
                     bandNameWithSpace(MyCommonFucs::xBand2mBand(inMHz)));
    }
    if (kHz < 100.0)
        return QString();  // refused on save: "Frequency invalid!"
    return QCoreApplication::translate("BandPlan", "outside your band plan");
}

QString outsideBandPlanToolTip(double kHz)
{
    if (!std::isfinite(kHz) || kHz <= 0.0)
        return QString();
    if (kHz < 100.0)
        return QCoreApplication::translate("BandPlan", "Not saved: the field takes kHz, and %1 kHz is below 100 kHz. "
                                                       "Type %2 for %3 MHz.")
            .arg(frequencyKHzToText(kHz), frequencyKHzToText(kHz * 1000.0),
                 QString::number(kHz, 'f', 3));
    // The logbook keeps a tenth of a kHz ("%.1f").
    return QCoreApplication::translate("BandPlan", "Saved as %1 kHz with band ??: the logbook keeps a tenth of a kHz. "
                                                   "The band plan is under Preferences > Band plan.")
        .arg(QLocale(QLocale::English).toString(kHz, 'f', 1));
}

} // namespace tvk::common
