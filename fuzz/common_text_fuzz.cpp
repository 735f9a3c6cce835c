// Fuzz target for the text rules of the common helpers: locators, WPX
// prefixes, QSL managers from notes, IOTA references and cluster lines.
// Input: any bytes, read as UTF-8 text; the first 16 bytes also serve as a
// position (two doubles) for the position-to-locator direction.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/MyCommonFucs.h"

using tvk::common::GeoLocation;
using tvk::common::MyCommonFucs;

namespace {

void checkText(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    // Locators: any text, alone and against a fixed one.
    const QString other = QStringLiteral("JO62QM");
    (void)MyCommonFucs::getLatFrom8(text);
    (void)MyCommonFucs::getLonFrom8(text);
    (void)MyCommonFucs::getDistanceFrom8WithLoc1(text, other);
    (void)MyCommonFucs::getDistanceFrom8WithLoc1(text, text);
    (void)MyCommonFucs::getDistanceInPointsFromLoc0(text, other);
    const qint64 bearing = MyCommonFucs::getBearingFrom8WithLoc1(other, text);
    checkText(bearing >= 0 && bearing <= 360);
    const bool valid = MyCommonFucs::locatorIsValid(text);
    const bool valid8 = MyCommonFucs::locatorIsValid8(text);
    checkText(!valid || valid8);
    if (valid8 && !text.isEmpty()) {
        // A well-formed locator lies on the grid and names its own cell.
        const double lat = MyCommonFucs::getLatFrom8(text), lon = MyCommonFucs::getLonFrom8(text);
        checkText(lat > -90 && lat < 90 && lon > -180 && lon < 180);
        const QString back = text.length() <= 6 ? MyCommonFucs::getLocator({lat, lon})
                                                : MyCommonFucs::getLocator8({lat, lon});
        checkText(back.startsWith(text));
    }
    const QDateTime day(QDate(2023, 6, 21), QTime(12, 0), QTimeZone::utc());
    const QString rise = MyCommonFucs::calcSunriseWithLocator(text, -0.8333, day, 0);
    const QString set = MyCommonFucs::calcSunsetWithLocator(text, -0.8333, day, 3600);
    checkText(rise.length() == 4 || rise.length() == 5);
    checkText(set.length() == 4);
    (void)MyCommonFucs::calcSunElevation(text, day);

    // Call signs, notes, references and cluster lines.
    (void)MyCommonFucs::getPrefix(text);
    (void)MyCommonFucs::getPrefix(text.toUpper());
    const QString manager = MyCommonFucs::getManagerFromNote(text);
    checkText(manager.isEmpty() || manager.length() >= 3);
    (void)MyCommonFucs::iotaIsValid(text);
    if (auto w = MyCommonFucs::wwvFromLine(text))
        checkText(*w == text);
    if (auto a = MyCommonFucs::annFromLine(text))
        checkText(*a == text);
    (void)MyCommonFucs::band2xBand(text);
    (void)MyCommonFucs::mBand2qrg(text);
    (void)MyCommonFucs::band2N1MM(text);
    (void)MyCommonFucs::mode2xMode(text);
    (void)MyCommonFucs::cont2xCont(text);

    // Positions from raw bytes, NaN and infinities included.
    if (size >= 16) {
        GeoLocation p;
        std::memcpy(&p.latitude, data, 8);
        std::memcpy(&p.longitude, data + 8, 8);
        const QString six = MyCommonFucs::getLocator(p);
        const QString ten = MyCommonFucs::getLocator8(p);
        checkText(six.isEmpty() || (six.length() == 6 && MyCommonFucs::locatorIsValid(six)));
        checkText(ten.isEmpty() || (ten.length() == 10 && MyCommonFucs::locatorIsValid8(ten)));
        if (std::isfinite(p.latitude) && std::isfinite(p.longitude) && std::fabs(p.latitude) <= 90.0) {
            const double d = p.distanceFromLocation(GeoLocation{52.5, 13.4});
            checkText(std::isfinite(d) && d >= 0 && d < 20.1e6);
        }
    }
    return 0;
}
