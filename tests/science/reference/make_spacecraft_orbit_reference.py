#!/usr/bin/env python3
"""Reference positions and velocities of the spacecraft element tables.

An independent two-body propagation in double precision: Kepler's equation
is solved by bisection in radians, the position and velocity vectors are
built in the orbit plane (perifocal frame) and turned into the ecliptic with
the rotation matrix Rz(node) Rx(i) Rz(omega); directions, distance and
speeds are then read off the vectors. Constants: GM of the Sun
1.3271243997756943e20 m^3/s^2, 1 AU = 1.4959787e11 m, 1 day = 86400 s.

The elements are propagated as the orbit routines hand them over: their
element record is single precision, so a, e, i, node and the longitude of
perihelion node + omega are rounded to single precision first (the argument
of perihelion is taken back as the difference of the rounded longitudes).
Over the thousands of days some rows span, the rounding of a alone moves
the mean anomaly by 1e-4 degrees.

Run once from this directory:  python3 make_spacecraft_orbit_reference.py
It writes spacecraft_orbit_reference.txt beside it.

For every row of every table four times are taken: one second (or the
nearest single-precision day value above it) after the lower bound (exclusive), 1/8 day after it, the middle of the range (to 1/8
day) and the upper bound (inclusive); the comet table, open at its upper end,
gets a few more times. The day of year is rounded to single precision and the
Julian Date taken from that rounded day, as the orbit routines see it.
"""
import datetime
import math
import struct

GM = 1.3271243997756943e20
AU = 1.4959787e11
DAY = 86400.0

# lo, hi, a, e, omega, JD perihelion, node, i   (same numbers as the tables)
TABLES = {
    'stereoa': [
        (2454101.5, 2454132.5, 0.9713114669, 0.009509555174, 335.5229543, 2454210.608, 238.0953114, 0.1306235954),
        (2454132.5, 2454160.5, 0.9656833091, 0.006279052168, 53.74894576, 2454265.511, 216.976546, 0.1213139725),
        (2454160.5, 2454191.5, 0.9637020799, 0.006226246274, 78.28787778, 2454286.912, 214.9185709, 0.1234975641),
        (2454191.5, 2454374.5, 0.9622945125, 0.005917966071, 92.39562035, 2454299.755, 214.3572838, 0.125146915),
        (2454374.5, 2455562.5, 0.9619379546, 0.005655394383, 92.25614784, 2454299.537, 214.2571411, 0.125383683),
        (2455562.5, 2455927.5, 0.961805099, 0.005649610775, 93.48075069, 2456023.717, 214.0504362, 0.1256261457),
        (2455927.5, 2459580.5, 0.9618147233, 0.005705938569, 94.06913424, 2456023.717, 213.9833071, 0.1257640059),
    ],
    'stereob': [
        (2454101.5, 2454132.5, 0.9575995203, 0.02717512429, 200.981756, 2453977.546, 126.5504226, 0.2062856693),
        (2454132.5, 2454160.5, 1.035787409, 0.04699285093, 128.320274, 2454109.145, 339.2409078, 0.2992287473),
        (2454160.5, 2454191.5, 1.039104387, 0.04372120283, 139.6338867, 2454119.296, 338.5303365, 0.3079140638),
        (2454191.5, 2454374.5, 1.042293706, 0.04182627806, 146.7482265, 2454124.113, 336.5510702, 0.294209489),
        (2454374.5, 2455562.5, 1.042810826, 0.04143096626, 146.7863557, 2454512.858, 336.4601578, 0.2943195766),
        (2455562.5, 2455927.5, 1.042950389, 0.04141689778, 146.930165, 2455680.118, 336.4380048, 0.2939527214),
        (2455927.5, 2459580.5, 1.042929842, 0.04146134714, 146.9129272, 2456069.114, 336.4246243, 0.2937938987),
    ],
    'messenger': [
        (2453220.5, 2453586.5, 1.001663657, 0.08168951593, 256.3280663, 2453124.628, 311.1249723, 6.84501398),
        (2453586.5, 2454033.5, 0.8019447095, 0.2658523305, 2.063396659, 2453456.712, 130.5447285, 2.66421663),
        (2454033.5, 2454257.5, 0.7228282328, 0.2463851525, 57.90967596, 2453985.644, 46.47221279, 8.212210577),
        (2454257.5, 2454480.5, 0.5282648297, 0.4182978788, 358.5284078, 2454202.96, 48.37960301, 7.403689053),
        (2454480.5, 2454746.5, 0.5077205481, 0.3828930538, 6.424844764, 2454488.928, 49.03726285, 6.92082162),
        (2454746.5, 2455104.5, 0.4665958466, 0.3520983388, 19.43142669, 2454754.834, 48.33131986, 7.003009661),
        (2455104.5, 2455640.5, 0.4392148766, 0.3109620289, 32.58748902, 2455109.303, 48.31869849, 7.008490679),
        (2455640.5, 2459658.5, 0.4216103227, 0.2700790584, 24.60386393, 2455637.41, 55.97165375, 7.889636531),
    ],
    'ulysses': [
        (2448180.5, 2448620.5, 9.030365512, 0.8897464401, 7.97351253, 2448177.155, 13.36294633, 1.997907686),
        (2448700.5, 2450921.5, 3.373607543, 0.6031503056, 358.8812466, 2449788.992, 338.1812752, 79.13419308),
        (2450921.5, 2453187.5, 3.37373411, 0.6031132414, 358.9804732, 2452053.179, 338.1356025, 79.12197709),
        (2453187.5, 2454831.5, 3.402423449, 0.5905943669, 359.2550174, 2454330.786, 338.0855551, 78.64681204),
    ],
    'comet67pcg': [
        (2448180.5, None, 3.463242237, 0.6410532328, 12.77321923, 2457247.531, 50.15180618, 7.040848763),
    ],
}
EXTRA_COMET_TIMES = [2451545.0, 2455197.5, 2457247.5, 2457300.125, 2460000.5]


def to_float32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def next_float32(x):
    bits = struct.unpack('I', struct.pack('f', x))[0]
    return struct.unpack('f', struct.pack('I', bits + 1))[0]


def solve_kepler(M, e):
    """Eccentric anomaly in [0, 2 pi) for mean anomaly M (radians) by bisection."""
    M = M % (2.0 * math.pi)
    lo, hi = 0.0, 2.0 * math.pi
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if mid - e * math.sin(mid) - M > 0.0:
            hi = mid
        else:
            lo = mid
    return 0.5 * (lo + hi)


def matmul(R, v):
    return [sum(R[i][k] * v[k] for k in range(3)) for i in range(3)]


def rot_z(t):
    c, s = math.cos(t), math.sin(t)
    return [[c, -s, 0.0], [s, c, 0.0], [0.0, 0.0, 1.0]]


def rot_x(t):
    c, s = math.cos(t), math.sin(t)
    return [[1.0, 0.0, 0.0], [0.0, c, -s], [0.0, s, c]]


def mat3(A, B):
    return [[sum(A[i][k] * B[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def direction(v):
    lon = math.degrees(math.atan2(v[1], v[0])) % 360.0
    lat = math.degrees(math.atan2(v[2], math.hypot(v[0], v[1])))
    return lon, lat


def single_precision_elements(row):
    lo, hi, a_au, e, omega, jdp, node, inc = row
    peri = to_float32(node + omega)
    node = to_float32(node)
    return (lo, hi, to_float32(a_au), to_float32(e), peri - node, jdp, node, to_float32(inc))


def propagate(row, jd):
    _, _, a_au, e, omega, jdp, node, inc = row
    a = a_au * AU
    n = math.sqrt(GM / a ** 3)                     # rad/s
    M = n * (jd - jdp) * DAY
    E = solve_kepler(M, e)
    b = a * math.sqrt(1.0 - e * e)
    # Perifocal position and velocity (x towards perihelion).
    rp = [a * (math.cos(E) - e), b * math.sin(E), 0.0]
    r = a * (1.0 - e * math.cos(E))
    Edot = n * a / r
    vp = [-a * math.sin(E) * Edot, b * math.cos(E) * Edot, 0.0]
    R = mat3(mat3(rot_z(math.radians(node)), rot_x(math.radians(inc))), rot_z(math.radians(omega)))
    rv = matmul(R, rp)
    vv = matmul(R, vp)
    lon, lat = direction(rv)
    vlon, vlat = direction(vv)
    dist = math.sqrt(sum(x * x for x in rv))
    speed = math.sqrt(sum(x * x for x in vv))
    vr = sum(rv[i] * vv[i] for i in range(3)) / dist
    cx = [rv[1] * vv[2] - rv[2] * vv[1], rv[2] * vv[0] - rv[0] * vv[2], rv[0] * vv[1] - rv[1] * vv[0]]
    vt = math.sqrt(sum(x * x for x in cx)) / dist
    per_day = DAY / AU                             # m/s -> AU/day
    return lon, lat, dist / AU, vlon, vlat, speed * per_day, vt * per_day, vr * per_day


def year_doy(jd):
    """Year and day of year (1.0 = January 1, 0h UT) of a Gregorian Julian Date."""
    days = jd - 1721425.5                          # days since 0001-01-01 0h
    whole = math.floor(days)
    date = datetime.date.fromordinal(int(whole) + 1)
    doy = date.timetuple().tm_yday + (days - whole)
    return date.year, doy


def main():
    lines = ['# table row iYr Doy JD  lon lat r (ecliptic, deg, AU)  vlon vlat speed vt vr (deg, AU/day)']
    for name, rows in TABLES.items():
        for k, row in enumerate(rows, start=1):
            lo, hi = row[0], row[1]
            if hi is None:
                times = [lo + 1.0 / 86400.0, lo + 0.125] + EXTRA_COMET_TIMES
            else:
                mid = lo + round((hi - lo) / 2.0 * 8.0) / 8.0
                times = [lo + 1.0 / 86400.0, lo + 0.125, mid, hi]
            for jd in times:
                iyr, exact = year_doy(jd)
                doy = to_float32(exact)
                if jd - exact + doy <= lo:          # still on the bound: next day value up
                    doy = next_float32(doy)
                jd = jd - exact + doy
                vals = propagate(single_precision_elements(row), jd)
                lines.append('%-10s %d %d %.9f %.9f  %.9f %.9f %.11f  %.9f %.9f %.11e %.11e %.11e'
                             % ((name, k, iyr, doy, jd) + vals))
    with open('spacecraft_orbit_reference.txt', 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
