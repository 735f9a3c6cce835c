/*
 * Does spherical geometry and Web-Mercator arithmetic on positions given in degrees. For great
 * circles both ends become unit vectors, centralAngle measures the angle between them, and
 * greatCircle turns the first towards the second in equal steps. splitAtAntimeridian normalizes
 * longitudes itself, so it accepts any list of points, including the output of greatCircle. The
 * Mercator functions form forward and inverse pairs on a world of size 1. No state is kept between
 * calls.
 */
#include "platform/ui/GeoMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tvk::platform::geo {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

using Vec3 = std::array<double, 3>;

Vec3 toVector(const GeoCoordinate &c)
{
    const double la = c.latitude * kDeg, lo = c.longitude * kDeg;
    return {std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo), std::sin(la)};
}

GeoCoordinate fromVector(const Vec3 &v)
{
    // atan2 works on ratios, so a vector whose length is slightly off 1 through rounding still
    // gives the right latitude.
    const double r = std::hypot(v[0], v[1]);
    return {std::atan2(v[2], r) / kDeg, std::atan2(v[1], v[0]) / kDeg};
}

Vec3 cross(const Vec3 &a, const Vec3 &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3 normalized(const Vec3 &v)
{
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector comes back unchanged, since dividing by its length would give NaN.
    return n > 0 ? Vec3{v[0] / n, v[1] / n, v[2] / n} : v;
}

} // namespace

double normalizeLongitude(double longitude)
{
    if (!std::isfinite(longitude))
        return 0.0;
    double l = std::fmod(longitude + 180.0, 360.0);
    // fmod keeps the sign of its first argument: −190 gives −10, then 350 here, and ends as 170.
    if (l < 0)
        l += 360.0;
    l -= 180.0;
    // fmod maps +180 to −180; keep the caller's east side.
    return (l == -180.0 && longitude > 0) ? 180.0 : l;
}

double mercatorX(double longitude)
{
    return (longitude + 180.0) / 360.0;
}

double mercatorY(double latitude)
{
    // Without the clamp a pole would send the logarithm towards infinity; with it the result stays
    // within about 0 … 1.
    const double la = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * kDeg;
    return (1.0 - std::log(std::tan(la / 2.0 + std::numbers::pi / 4.0)) / std::numbers::pi) / 2.0;
}

double longitudeFromMercatorX(double x)
{
    return x * 360.0 - 180.0;
}

double latitudeFromMercatorY(double y)
{
    const double n = std::numbers::pi * (1.0 - 2.0 * y);
    return std::atan(std::sinh(n)) / kDeg;
}

double worldSizeForZoom(double zoom)
{
    return kWorldPointsAtZoom0 * std::exp2(zoom);
}

double zoomForLongitudeSpan(double longitudeDelta, double widthPoints)
{
    // The constant times π is 2^28. A span of 360° on 512 points gives 20 − log2(2^20) = 0. A zero
    // span or width has no finite level.
    return 20.0 - std::log2(longitudeDelta * 85445659.44705395 * std::numbers::pi / (180.0 * widthPoints));
}

double centralAngle(const GeoCoordinate &a, const GeoCoordinate &b)
{
    const Vec3 va = toVector(a), vb = toVector(b);
    const Vec3 c = cross(va, vb);
    const double s = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    const double d = va[0] * vb[0] + va[1] * vb[1] + va[2] * vb[2];
    // Using sine and cosine together stays accurate for ends that nearly coincide or are nearly
    // opposite, where acos of the dot product loses digits.
    return std::atan2(s, d);
}

QVector<GeoCoordinate> greatCircle(const GeoCoordinate &a, const GeoCoordinate &b, double maxStepDegrees)
{
    const double angle = centralAngle(a, b);
    // The floor of 0.01° keeps a zero or negative step out of the division and limits half a
    // circle to about 18000 legs.
    const double step = std::max(maxStepDegrees, 0.01) * kDeg;
    // 2.5° at a step of 1° gives 3 legs of about 0.83°. Equal ends give one leg, so the result is
    // just a and b.
    const int n = std::max(1, static_cast<int>(std::ceil(angle / step)));
    const Vec3 va = toVector(a);
    Vec3 vb = toVector(b);
    // The plane of the path: through both ends, or for (nearly) antipodal
    // ends the meridian plane of a.
    Vec3 axis = cross(va, vb);
    if (std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]) < 1e-9) {
        const Vec3 north{0, 0, 1};
        axis = cross(va, north);
        if (std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]) < 1e-9)
            axis = {0, 1, 0};  // a pole: any meridian
    }
    // The cross product is only as long as the sine of the angle; unscaled, ortho would be shorter
    // than va and the samples would leave the great circle.
    axis = normalized(axis);
    const Vec3 ortho = cross(axis, va);  // unit vector 90° ahead of a, towards b
    QVector<GeoCoordinate> out;
    out.reserve(n + 1);
    out << a;
    for (int i = 1; i < n; ++i) {
        const double t = angle * i / n;
        const double c = std::cos(t), s = std::sin(t);
        out << fromVector({va[0] * c + ortho[0] * s, va[1] * c + ortho[1] * s, va[2] * c + ortho[2] * s});
    }
    out << b;
    return out;
}

QVector<QVector<GeoCoordinate>> splitAtAntimeridian(const QVector<GeoCoordinate> &points)
{
    QVector<QVector<GeoCoordinate>> out;
    if (points.isEmpty())
        return out;
    QVector<GeoCoordinate> piece;
    GeoCoordinate prev{points.first().latitude, normalizeLongitude(points.first().longitude)};
    piece << prev;
    for (int i = 1; i < points.size(); ++i) {
        const GeoCoordinate cur{points[i].latitude, normalizeLongitude(points[i].longitude)};
        const double d = cur.longitude - prev.longitude;
        if (std::abs(d) > 180.0) {
            // Going east over 180° (d < 0) or west over −180° (d > 0).
            const double edge = d < 0 ? 180.0 : -180.0;
            // From 170 to −170 the target becomes 190, the span 20 and t 0.5, so the cut lies
            // halfway in latitude.
            const double unwrapped = d < 0 ? cur.longitude + 360.0 : cur.longitude - 360.0;
            const double span = unwrapped - prev.longitude;
            // A step from 180 to −180 has an unwrapped span of 0; the cut then takes the latitude
            // of prev.
            const double t = span != 0 ? (edge - prev.longitude) / span : 0.0;
            const double lat = prev.latitude + (cur.latitude - prev.latitude) * t;
            piece << GeoCoordinate{lat, edge};
            out << piece;
            piece.clear();
            piece << GeoCoordinate{lat, -edge};
        }
        piece << cur;
        prev = cur;
    }
    out << piece;
    return out;
}

} // namespace tvk::platform::geo
