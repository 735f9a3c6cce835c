// The contest distances against Hamlib's qrb on real locator pairs: the
// spherical kilometres agree within 1 km, the ellipsoid within its
// flattening.
#include <gtest/gtest.h>

#include <hamlib/rotator.h>

#include <cmath>

#include "contest/engine/Predicates.h"

using namespace tvk::contest::engine;

TEST(HamlibContestInterop, RealLocatorPairs)
{
    rig_set_debug(RIG_DEBUG_NONE);
    const char *pairs[][2] = {
        {"JO62QM", "IO91WM"}, {"JN58TD", "JO31NF"}, {"FN31PR", "EM73TU"}, {"QF56OD", "RF80LQ"},
        {"KP20LE", "JO59JW"}, {"JO62QM", "PM95VQ"}, {"GG66QO", "FN20XR"}, {"IO91WM", "IO91WN"},
    };
    for (const auto &p : pairs) {
        const QString a = QString::fromLatin1(p[0]), b = QString::fromLatin1(p[1]);
        double lonA = 0, latA = 0, lonB = 0, latB = 0, km = 0, az = 0;
        // Hamlib takes longitude before latitude, here and in qrb. All of them are plain doubles,
        // so a swapped pair would still compile.
        ASSERT_EQ(locator2longlat(&lonA, &latA, p[0]), RIG_OK);
        ASSERT_EQ(locator2longlat(&lonB, &latB, p[1]), RIG_OK);
        ASSERT_EQ(qrb(lonA, latA, lonB, latB, &km, &az), RIG_OK);
        // The 1 km margin leaves room for a result in whole kilometres.
        EXPECT_NEAR(double(sphericalKm(a, b)), km, 1.0) << p[0] << " " << p[1];
        EXPECT_EQ(distancePoints(a, b), sphericalKm(a, b) + 1) << p[0] << " " << p[1];
        // The allowance grows with the distance: about 61 km at 10000 km, while for the neighbours
        // IO91WM and IO91WN, some 4.6 km apart, the fixed kilometre makes up nearly all of it.
        EXPECT_NEAR(geodesicKm(a, b), km, km * 0.006 + 1.0) << p[0] << " " << p[1];
    }
}
