#!/usr/bin/env python3
"""Reference values for the line-of-sight weight tests.

Run once from this directory:  python3 make_weights_reference.py
It writes weights_reference.txt. Standard library only; double precision.

Scintillation weight of a point at z km from the observer, for wavelength
lambda (km) and a source of angular size theta (radian), a = theta z:

    W = integral_0^(sqrt 60 / a) sin^2(lambda z q^2 / (4 pi)) F(a q) / q^2 dq

computed here in the scaled variable t = a q,

    W = a integral_0^(sqrt 60) sin^2(phase(c t^2)) F(t) / t^2 dt,   c = lambda z / (4 pi a^2),

by adaptive Gauss-Kronrod (7/15 points) to a relative accuracy of about
1e-11, split where the integrand jumps. Two forms are given:
  - the weighting function as the system defines it: the size factor
    F(t) = exp(-t^2/2) is exactly 0 once t^2/2 reaches 10, and a phase of 0.7
    or more is reduced by 6283.1855 (2000 pi as a 4-byte real,
    6283.185546875) before its sine is taken;
  - the ideal function: F(t) = exp(-t^2/2) everywhere, the phase unreduced.
The two differ by up to about 2e-4 relative (the cut and the inexact 2000 pi).

Thomson weight: the van de Hulst coefficients of the scattering geometry,
    sin O = Rsun / r,  L = ln((1 + sin O) / cos O),
    A = cos O sin^2 O
    B = -(1/8) (1 - 3 sin^2 O - (1 + 3 sin^2 O) cos^2 O L / sin O)
    C = 4/3 - cos O - cos^3 O / 3
    D = (1/8) (5 + sin^2 O - (5 - sin^2 O) cos^2 O L / sin O)
    weight = 835.9088 LUM / (1 - u/3) (2 ((1-u) C + u D) - sin^2 chi ((1-u) A + u B)),
    sin chi = sin(elongation) D_obs / r,
once with 4/3 as the system writes it (1.33333337, the 4-byte real nearest
to 4/3) and once, as the ideal weight, with 4/3 exact.

Lines (after comment lines starting with "#"):
    table <kind> <pwr> <source> <segment> <weight> <ideal weight>
the expected entry WTS(segment, source) of the weight table built with that
weight kind and radial power for the sources listed below.
"""

import math

AU_KM = 1.4959787061e8
C_KM_MHZ = 299792.4624672557 / 1.0e6   # speed of light (km/s) / 1e6: km x MHz
ARCSEC = math.pi / (180.0 * 3600.0)
RSUN = 0.0046524019
DLOS = 0.05

STATIONS = {1: (327.0, 0.1), 2: (81.5, 0.3), 3: (73.8, 0.3)}
U = {1: 0.80, 2: 0.77, 3: 0.62}
LUM = {1: 2.4210291, 2: 2.7289779, 3: 4.9203949}

# The sources of the tests: frequency (MHz), size (arcsec), signed elongation
# (degrees), observer-Sun distance (AU).
SOURCES = [
    (327.0, 0.0, 30.0, 1.0),
    (111.0, 0.25, -60.0, 0.985),
    (327.0, 0.5, 90.0, 1.0),
]
SEGMENTS = [1, 2, 10, 20, 30, 40]

# Gauss-Kronrod 7/15 nodes and weights on [-1, 1].
XGK = [0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
       0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
       0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
       0.207784955007898467600689403773245, 0.000000000000000000000000000000000]
WGK = [0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
       0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
       0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
       0.204432940075298892414161999234649, 0.209482141084727828012999174891714]
WG = [0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
      0.381830050505118944950369775488975, 0.417959183673469387755102040816327]


def gk15(f, a, b):
    c = 0.5 * (a + b)
    h = 0.5 * (b - a)
    fc = f(c)
    k = fc * WGK[7]
    g = fc * WG[3]
    for j in range(7):
        x = h * XGK[j]
        s = f(c - x) + f(c + x)
        k += WGK[j] * s
        if j % 2 == 1:
            g += WG[j // 2] * s
    return k * h, abs((k - g) * h)


def integrate(f, a, b, rel=1e-11):
    # First a rough total to scale the tolerance, then adaptive bisection.
    pieces = 64
    edges = [a + (b - a) * i / pieces for i in range(pieces + 1)]
    total = sum(gk15(f, edges[i], edges[i + 1])[0] for i in range(pieces))
    tol = abs(total) * rel / pieces
    stack = [(edges[i], edges[i + 1], tol) for i in range(pieces)]
    result = 0.0
    while stack:
        lo, hi, t = stack.pop()
        v, err = gk15(f, lo, hi)
        if err <= t or hi - lo < 1e-12:
            result += v
        else:
            mid = 0.5 * (lo + hi)
            stack.append((lo, mid, t / 2))
            stack.append((mid, hi, t / 2))
    return result


def ips_weight(freq, size_arcsec, s_au, ideal):
    z = s_au * AU_KM
    lam = C_KM_MHZ / freq
    a = size_arcsec * ARCSEC * z
    c = lam * z / (4.0 * math.pi * a * a)
    step = 6283.185546875          # 2000 pi as a 4-byte real
    t_cut = math.sqrt(60.0) if ideal else math.sqrt(20.0)

    def f(t):
        if t == 0.0:
            return 0.0
        x = c * t * t
        if not ideal and x >= 0.7:
            x -= step * math.floor((x - 0.7) / step + 1.0)
        return math.sin(x) ** 2 * math.exp(-0.5 * t * t) / (t * t)

    edges = [0.0, t_cut]
    t_jump = math.sqrt(0.7 / c)    # where the reduction begins
    if not ideal and t_jump < t_cut:
        edges.insert(1, t_jump)
    return a * sum(integrate(f, lo, hi) for lo, hi in zip(edges, edges[1:]))


def thomson_weight(d, s, elong, row, four_thirds):
    u = U[row]
    r = math.sqrt(d * d + s * s - 2.0 * s * d * math.cos(math.radians(elong)))
    so = RSUN / r
    s2 = so * so
    co = math.sqrt(1.0 - s2)
    lg = math.log((1.0 + so) / co)
    ka = co * s2
    kb = -(1.0 - 3.0 * s2 - (1.0 + 3.0 * s2) * co * co * lg / so) / 8.0
    kc = four_thirds - co - co ** 3 / 3.0
    kd = (5.0 + s2 - (5.0 - s2) * co * co * lg / so) / 8.0
    sin_chi = math.sin(math.radians(elong)) * d / r
    return 835.9088 * LUM[row] / (1.0 - u / 3.0) * (
        2.0 * ((1.0 - u) * kc + u * kd) - sin_chi ** 2 * ((1.0 - u) * ka + u * kb))


def main():
    out = ["# Line-of-sight weight reference (make_weights_reference.py).",
           "# table <kind> <pwr> <source> <segment> <weight> <ideal weight>",
           "# sources: " + "; ".join("%g MHz %g arcsec XE %g DIST %g" % s for s in SOURCES)]
    part_four_thirds = 1.33333337306976318359375   # 4/3 as a 4-byte real
    for kind in (1, 2, 3):
        pwr = 0.2
        e = (2.0 - pwr) * 2.0
        for n, (freq, size, xe, dist) in enumerate(SOURCES, start=1):
            if kind != 1 and size != 0.0:
                continue   # only the station rows differ between kinds 1-3
            if size == 0.0:
                freq, size = STATIONS[kind]
            for k in SEGMENTS:
                s = (k - 0.5) * DLOS * dist
                r = math.sqrt(s * s - 2.0 * s * dist * math.cos(math.radians(xe)) + dist * dist)
                w = ips_weight(freq, size, s, False) / r ** e
                w_ideal = ips_weight(freq, size, s, True) / r ** e
                out.append("table %d %.1f %d %d %.12e %.12e" % (kind, pwr, n, k, w, w_ideal))
    for kind in (6, 7, 8):
        for n, (freq, size, xe, dist) in enumerate(SOURCES, start=1):
            for k in (1, 20, 40):
                s = (k - 0.5) * DLOS * dist
                w = thomson_weight(dist, s, abs(xe), kind - 5, part_four_thirds) * DLOS * dist
                w_exact = thomson_weight(dist, s, abs(xe), kind - 5, 4.0 / 3.0) * DLOS * dist
                out.append("table %d 0.2 %d %d %.12e %.12e" % (kind, n, k, w, w_exact))
    with open("weights_reference.txt", "w") as fh:
        fh.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
