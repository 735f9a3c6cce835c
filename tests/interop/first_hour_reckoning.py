#!/usr/bin/env python3
"""The first-hour script's own reckoning, independent of the program's code:
the position of a Maidenhead locator (centre of its square or subsquare),
great-circle distance and initial bearing on a sphere, and today's sunrise
at a locator by NOAA's low-precision formula (sun 0.8333 degrees below the
horizon).

    first_hour_reckoning.py path LOC1 LOC2   ->  "<km> <bearing>"
    first_hour_reckoning.py sunrise LOC      ->  minutes after 00:00 UTC today
    first_hour_reckoning.py near VALUE EXPECTED PERMILLE [MINIMUM]
                                             ->  exit 0 when within tolerance
"""
import datetime
import math
import sys


def position(locator):
    loc = locator.upper()
    lon = (ord(loc[0]) - 65) * 20 - 180 + int(loc[2]) * 2
    lat = (ord(loc[1]) - 65) * 10 - 90 + int(loc[3])
    if len(loc) >= 6:
        lon += (ord(loc[4]) - 65) / 12 + 1 / 24
        lat += (ord(loc[5]) - 65) / 24 + 1 / 48
    else:
        lon += 1
        lat += 0.5
    return lat, lon


def path(a, b):
    (la1, lo1), (la2, lo2) = (tuple(map(math.radians, position(x))) for x in (a, b))
    cosine = math.sin(la1) * math.sin(la2) + math.cos(la1) * math.cos(la2) * math.cos(lo2 - lo1)
    km = 6371.0 * math.acos(max(-1.0, min(1.0, cosine)))
    bearing = math.degrees(math.atan2(math.sin(lo2 - lo1) * math.cos(la2),
                                      math.cos(la1) * math.sin(la2) - math.sin(la1) * math.cos(la2) * math.cos(lo2 - lo1)))
    return round(km), round(bearing % 360)


def sunrise(locator):
    lat, lon = position(locator)
    day = datetime.datetime.now(datetime.timezone.utc).timetuple().tm_yday
    g = 2 * math.pi / 365 * (day - 1)
    eq = 229.18 * (0.000075 + 0.001868 * math.cos(g) - 0.032077 * math.sin(g) - 0.014615 * math.cos(2 * g)
                   - 0.040849 * math.sin(2 * g))
    decl = (0.006918 - 0.399912 * math.cos(g) + 0.070257 * math.sin(g) - 0.006758 * math.cos(2 * g)
            + 0.000907 * math.sin(2 * g) - 0.002697 * math.cos(3 * g) + 0.00148 * math.sin(3 * g))
    cos_ha = (math.cos(math.radians(90.8333)) / (math.cos(math.radians(lat)) * math.cos(decl))
              - math.tan(math.radians(lat)) * math.tan(decl))
    ha = math.degrees(math.acos(max(-1.0, min(1.0, cos_ha))))
    return round(720 - 4 * (lon + ha) - eq) % 1440


def near(value, expected, permille, minimum=2.0):
    return abs(value - expected) <= max(minimum, abs(expected) * permille / 1000)


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    if command == "path":
        print(*path(args[0], args[1]))
    elif command == "sunrise":
        print(sunrise(args[0]))
    elif command == "near":
        sys.exit(0 if near(*map(float, args)) else 1)
    else:
        sys.exit(2)
