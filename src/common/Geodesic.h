#pragma once
// Distances on the WGS84 ellipsoid. Vincenty's inverse method is used where
// it converges; for nearly antipodal points, where it does not, the distance
// is found as the shortest two-leg path through a point on the geodesic, so
// every pair of points gets an answer in bounded time.

#include <optional>

namespace tvk::common {

// A position in degrees, north and east positive.
struct GeoLocation {
    double latitude = 0.0;
    double longitude = 0.0;

    // Geodesic distance in metres; NaN when a coordinate is not a number.
    double distanceFromLocation(const GeoLocation &other) const;
};

namespace geodesic {

struct InverseResult {
    double distance = 0.0;        // metres
    double initialBearing = 0.0;  // degrees, 0 to 360, from the first point
};

// Vincenty's inverse; no answer when the iteration does not converge.
std::optional<InverseResult> vincentyInverse(const GeoLocation &from, const GeoLocation &to);

// Vincenty's direct problem: the point reached after `distance` metres on
// the given initial bearing.
GeoLocation vincentyDirect(const GeoLocation &from, double bearingDegrees, double distance);

// Inverse problem for every pair of points (NaN distance for non-finite input).
InverseResult inverse(const GeoLocation &from, const GeoLocation &to);

} // namespace geodesic
} // namespace tvk::common
