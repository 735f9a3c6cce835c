/*
 * Solves both geodesic problems on the ellipsoid: the distance and start bearing between two
 * positions, and the position reached from a start, a bearing and a distance. inverse() is the way
 * in for distances. It turns away non-finite input, tries vincentyInverse and, when that gives
 * nothing, hands the pair to antipodalFallback, which calls vincentyDirect and vincentyInverse
 * hundreds of times. Positions and bearings are in degrees at the interface and in radians inside
 * the formulas. No state is kept between calls.
 */
#include "common/Geodesic.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace tvk::common {

namespace {

constexpr double kA = 6378137.0;
constexpr double kF = 1.0 / 298.257223563;
// Derived from the two constants above (about 6356752.3 m), so the three cannot disagree.
constexpr double kB = (1.0 - kF) * kA;
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

// Brings an angle into -pi to pi, so a pair across the date line takes the short way: from 179 to
// -179 degrees the difference of -358 becomes 2.
double normalizeLon(double rad)
{
    rad = std::remainder(rad, 2.0 * kPi);
    return rad;
}

double bearing360(double rad)
{
    double d = rad / kDeg;
    // fmod keeps the sign of its argument, so -90 is still -90 here and needs the added turn to
    // become 270.
    d = std::fmod(d, 360.0);
    if (d < 0)
        d += 360.0;
    return d;
}

// Half the distance of a nearly antipodal pair is far from antipodal for both
// halves, so Vincenty converges on each; the two-leg sum s + d(M, P2) over the
// bearing at P1 has its minimum on the geodesic, where it equals the distance.
geodesic::InverseResult antipodalFallback(const GeoLocation &p1, const GeoLocation &p2)
{
    const double leg = 0.5 * kPi * kB;  // about 10,000 km: well inside either half
    auto sum = [&](double bearingDeg) {
        const GeoLocation m = geodesic::vincentyDirect(p1, bearingDeg, leg);
        const auto r = geodesic::vincentyInverse(m, p2);
        // A bearing whose second leg does not converge counts as infinitely long, so it cannot
        // beat one that does.
        return r ? leg + r->distance : std::numeric_limits<double>::infinity();
    };
    constexpr int kSteps = 720;
    double best = std::numeric_limits<double>::infinity();
    int bestIdx = 0;
    for (int i = 0; i < kSteps; ++i) {
        const double v = sum(i * 360.0 / kSteps);
        if (v < best) {
            best = v;
            bestIdx = i;
        }
    }
    // Golden-section search in the bracket around the best grid step.
    const double step = 360.0 / kSteps;
    // When step 0 wins, lo is -0.5. That needs no wrapping: vincentyDirect uses only the sine and
    // cosine of the bearing, and bearing360 folds the result.
    double lo = (bestIdx - 1) * step, hi = (bestIdx + 1) * step;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    double f1 = sum(x1), f2 = sum(x2);
    // Because g * g equals 1 - g, the surviving inner point lands where the other one is needed,
    // so each pass costs one new sum. The bracket starts 1 degree wide and shrinks to 0.618 of its
    // width per pass, falling below 1e-11 after about 53.
    for (int i = 0; i < 80 && hi - lo > 1e-11; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = sum(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = sum(x2);
        }
    }
    const double bestBearing = f1 < f2 ? x1 : x2;
    best = std::min(best, std::min(f1, f2));
    return {best, bearing360(bestBearing * kDeg)};
}

} // namespace

double GeoLocation::distanceFromLocation(const GeoLocation &other) const
{
    return geodesic::inverse(*this, other).distance;
}

namespace geodesic {

std::optional<InverseResult> vincentyInverse(const GeoLocation &from, const GeoLocation &to)
{
    const double L = normalizeLon((to.longitude - from.longitude) * kDeg);
    // Reduced latitudes. At a pole the tangent of the rounded angle is huge but finite, so atan
    // still gives a usable value without a special case.
    const double U1 = std::atan((1.0 - kF) * std::tan(from.latitude * kDeg));
    const double U2 = std::atan((1.0 - kF) * std::tan(to.latitude * kDeg));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
    const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);

    double lambda = L;
    double sinSigma = 0, cosSigma = 0, sigma = 0, cos2Alpha = 0, cos2SigmaM = 0;
    double sinLambda = 0, cosLambda = 0;
    bool converged = false;
    for (int i = 0; i < 200; ++i) {
        sinLambda = std::sin(lambda);
        cosLambda = std::cos(lambda);
        const double t1 = cosU2 * sinLambda;
        const double t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
        sinSigma = std::sqrt(t1 * t1 + t2 * t2);
        // Guards the division by sinSigma below; the sign of the cosine then tells coincident
        // points from opposite ones.
        if (sinSigma == 0.0) {
            // Same point, or exactly antipodal on this iteration.
            cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
            if (cosSigma > 0)
                return InverseResult{0.0, 0.0};
            return std::nullopt;
        }
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cos2Alpha = 1.0 - sinAlpha * sinAlpha;
        // Along the equator cos2Alpha is 0 and so are both latitude sines, which would make the
        // quotient 0/0; the term is taken as 0 instead.
        cos2SigmaM = cos2Alpha != 0.0 ? cosSigma - 2.0 * sinU1 * sinU2 / cos2Alpha : 0.0;
        const double C = kF / 16.0 * cos2Alpha * (4.0 + kF * (4.0 - 3.0 * cos2Alpha));
        const double prev = lambda;
        lambda = L + (1.0 - C) * kF * sinAlpha
                         * (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)));
        // A lambda beyond pi marks a nearly antipodal pair; giving up here spares the remaining
        // passes.
        if (!std::isfinite(lambda) || std::fabs(lambda) > kPi)
            return std::nullopt;
        // 1e-12 radians is about 6 micrometres at the equator.
        if (std::fabs(lambda - prev) < 1e-12) {
            converged = true;
            break;
        }
    }
    if (!converged)
        return std::nullopt;
    const double u2 = cos2Alpha * (kA * kA - kB * kB) / (kB * kB);
    const double A = 1.0 + u2 / 16384.0 * (4096.0 + u2 * (-768.0 + u2 * (320.0 - 175.0 * u2)));
    const double B = u2 / 1024.0 * (256.0 + u2 * (-128.0 + u2 * (74.0 - 47.0 * u2)));
    const double dSigma = B * sinSigma
        * (cos2SigmaM
           + B / 4.0
               * (cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)
                  - B / 6.0 * cos2SigmaM * (-3.0 + 4.0 * sinSigma * sinSigma) * (-3.0 + 4.0 * cos2SigmaM * cos2SigmaM)));
    const double s = kB * A * (sigma - dSigma);
    const double alpha1 = std::atan2(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda);
    return InverseResult{s, bearing360(alpha1)};
}

// Finds the arc sigma by repeated correction, starting from distance / (kB * A), then turns it
// into a latitude and longitude. A distance of 0 gives the start point again. Unlike the inverse,
// reaching the pass limit is not reported: the last sigma is used.
GeoLocation vincentyDirect(const GeoLocation &from, double bearingDegrees, double distance)
{
    const double alpha1 = bearingDegrees * kDeg;
    const double sinAlpha1 = std::sin(alpha1), cosAlpha1 = std::cos(alpha1);
    const double tanU1 = (1.0 - kF) * std::tan(from.latitude * kDeg);
    const double cosU1 = 1.0 / std::sqrt(1.0 + tanU1 * tanU1), sinU1 = tanU1 * cosU1;
    const double sigma1 = std::atan2(tanU1, cosAlpha1);
    const double sinAlpha = cosU1 * sinAlpha1;
    const double cos2Alpha = 1.0 - sinAlpha * sinAlpha;
    const double u2 = cos2Alpha * (kA * kA - kB * kB) / (kB * kB);
    const double A = 1.0 + u2 / 16384.0 * (4096.0 + u2 * (-768.0 + u2 * (320.0 - 175.0 * u2)));
    const double B = u2 / 1024.0 * (256.0 + u2 * (-128.0 + u2 * (74.0 - 47.0 * u2)));

    double sigma = distance / (kB * A);
    double sinSigma = 0, cosSigma = 0, cos2SigmaM = 0;
    for (int i = 0; i < 100; ++i) {
        cos2SigmaM = std::cos(2.0 * sigma1 + sigma);
        sinSigma = std::sin(sigma);
        cosSigma = std::cos(sigma);
        const double dSigma = B * sinSigma
            * (cos2SigmaM
               + B / 4.0
                   * (cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)
                      - B / 6.0 * cos2SigmaM * (-3.0 + 4.0 * sinSigma * sinSigma)
                          * (-3.0 + 4.0 * cos2SigmaM * cos2SigmaM)));
        const double prev = sigma;
        sigma = distance / (kB * A) + dSigma;
        if (std::fabs(sigma - prev) < 1e-12)
            break;
    }
    // The last pass changed sigma after these three were computed, so they are taken again for its
    // final value.
    cos2SigmaM = std::cos(2.0 * sigma1 + sigma);
    sinSigma = std::sin(sigma);
    cosSigma = std::cos(sigma);
    const double tmp = sinU1 * sinSigma - cosU1 * cosSigma * cosAlpha1;
    const double lat2 = std::atan2(sinU1 * cosSigma + cosU1 * sinSigma * cosAlpha1,
                                   (1.0 - kF) * std::sqrt(sinAlpha * sinAlpha + tmp * tmp));
    const double lambda = std::atan2(sinSigma * sinAlpha1, cosU1 * cosSigma - sinU1 * sinSigma * cosAlpha1);
    const double C = kF / 16.0 * cos2Alpha * (4.0 + kF * (4.0 - 3.0 * cos2Alpha));
    // lambda is the longitude difference on the auxiliary sphere; this correction turns it into
    // the one on the ellipsoid.
    const double L = lambda
        - (1.0 - C) * kF * sinAlpha
            * (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)));
    return GeoLocation{lat2 / kDeg, normalizeLon(from.longitude * kDeg + L) / kDeg};
}

InverseResult inverse(const GeoLocation &from, const GeoLocation &to)
{
    // Without this check a NaN would end vincentyInverse with no answer and send the fallback
    // through its whole search for nothing.
    if (!std::isfinite(from.latitude) || !std::isfinite(from.longitude) || !std::isfinite(to.latitude)
        || !std::isfinite(to.longitude)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    if (auto r = vincentyInverse(from, to))
        return *r;
    return antipodalFallback(from, to);
}

} // namespace geodesic
} // namespace tvk::common
