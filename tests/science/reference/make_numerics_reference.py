#!/usr/bin/env python3
"""Reference values for the numerical-methods tests (splines, interpolation,
roots, integration).

Run once from this directory:  python3 make_numerics_reference.py
It writes numerics_reference.txt. Every line holds a key followed by numbers:
    key  v1 v2 ...
The values are computed here by methods other than those of the library:
  - table inputs are rounded to 4-byte reals first, then everything is exact
    rational arithmetic (fractions.Fraction) and rounded to a double at the end;
  - cubic splines: the full (dense) linear system for the second derivatives,
    solved by Gaussian elimination, evaluated as a polynomial in powers of
    (x - x_k) on each interval;
  - polynomial interpolation: the Lagrange formula;
  - rational interpolation: the null space of the linear system
    p(x_i) - y_i q(x_i) = 0 with deg p = floor((n-1)/2), deg q = n - 1 - deg p;
  - Simpson's rule: the composite formula with weights 1, 4, 2, ..., 4, 1;
  - roots and integrals: known closed forms, or bisection in double precision.
"""

import math
import struct
from fractions import Fraction as F


def f32(v):
    """Round to the nearest 4-byte real."""
    return struct.unpack("f", struct.pack("f", float(v)))[0]


def solve(a, b):
    """Dense Gaussian elimination in exact arithmetic."""
    n = len(b)
    a = [row[:] + [b[i]] for i, row in enumerate(a)]
    for col in range(n):
        piv = next(r for r in range(col, n) if a[r][col] != 0)
        a[col], a[piv] = a[piv], a[col]
        for r in range(n):
            if r != col and a[r][col] != 0:
                f = a[r][col] / a[col][col]
                a[r] = [x - f * y for x, y in zip(a[r], a[col])]
    return [a[i][n] / a[i][i] for i in range(n)]


def null_vector(a, ncols):
    """One non-zero vector of the null space of a (rows of length ncols)."""
    a = [row[:] for row in a]
    pivots = []
    r = 0
    for c in range(ncols):
        piv = next((i for i in range(r, len(a)) if a[i][c] != 0), None)
        if piv is None:
            continue
        a[r], a[piv] = a[piv], a[r]
        a[r] = [x / a[r][c] for x in a[r]]
        for i in range(len(a)):
            if i != r and a[i][c] != 0:
                f = a[i][c]
                a[i] = [x - f * y for x, y in zip(a[i], a[r])]
        pivots.append(c)
        r += 1
    free = next(c for c in range(ncols) if c not in pivots)
    v = [F(0)] * ncols
    v[free] = F(1)
    for i, c in enumerate(pivots):
        v[c] = -a[i][free]
    return v


# ---------------------------------------------------------------- splines
def spline_second_derivatives(x, y, yp1=None, ypn=None):
    """Second derivatives of the cubic spline; None = natural end."""
    n = len(x)
    h = [x[i + 1] - x[i] for i in range(n - 1)]
    a = [[F(0)] * n for _ in range(n)]
    b = [F(0)] * n
    if yp1 is None:
        a[0][0] = F(1)
    else:
        a[0][0] = 2 * h[0]
        a[0][1] = h[0]
        b[0] = 6 * ((y[1] - y[0]) / h[0] - yp1)
    for i in range(1, n - 1):
        a[i][i - 1] = h[i - 1]
        a[i][i] = 2 * (h[i - 1] + h[i])
        a[i][i + 1] = h[i]
        b[i] = 6 * ((y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1])
    if ypn is None:
        a[n - 1][n - 1] = F(1)
    else:
        a[n - 1][n - 2] = h[n - 2]
        a[n - 1][n - 1] = 2 * h[n - 2]
        b[n - 1] = 6 * (ypn - (y[n - 1] - y[n - 2]) / h[n - 2])
    return solve(a, b)


def spline_eval(x, y, m, v):
    """Spline value at v: the cubic of the interval holding v (end intervals
    outside), written in powers of (v - x_k)."""
    n = len(x)
    k = 0
    while k < n - 2 and v > x[k + 1]:
        k += 1
    h = x[k + 1] - x[k]
    slope = (y[k + 1] - y[k]) / h - h * (2 * m[k] + m[k + 1]) / 6
    d = v - x[k]
    return y[k] + slope * d + m[k] / 2 * d ** 2 + (m[k + 1] - m[k]) / (6 * h) * d ** 3


# ---------------------------------------------------------- interpolation
def lagrange(xs, ys, v):
    total = F(0)
    for i, (xi, yi) in enumerate(zip(xs, ys)):
        term = yi
        for j, xj in enumerate(xs):
            if j != i:
                term *= (v - xj) / (xi - xj)
        total += term
    return total


def rational(xs, ys, v):
    """Diagonal rational interpolant: numerator degree floor((n-1)/2)."""
    n = len(xs)
    mu = (n - 1) // 2
    nu = n - 1 - mu
    rows = []
    for xi, yi in zip(xs, ys):
        rows.append([xi ** k for k in range(mu + 1)] + [-yi * xi ** k for k in range(nu + 1)])
    c = null_vector(rows, mu + nu + 2)
    p = sum(c[k] * v ** k for k in range(mu + 1))
    q = sum(c[mu + 1 + k] * v ** k for k in range(nu + 1))
    return p / q


def interval(xs, v):
    """Index j (1-based) of the interval holding v in an ascending table, for
    abscissae not on a table point: 1 before the table, N beyond it."""
    return max(1, sum(1 for xi in xs if xi < v))


def by_mode(xs, ys, v, mode, second):
    n = len(xs)
    j = interval(xs, v)
    g = min(j, n - 1)

    def pts(first, count):
        return xs[first - 1:first - 1 + count], ys[first - 1:first - 1 + count]

    def two_three(f):
        q1 = f(*pts(g, 3), v) if g < n - 1 else None
        q2 = f(*pts(g - 1, 3), v) if g > 1 else None
        if g == 1:
            return q1
        if g == n - 1:
            return q2
        return (q1 + q2) / 2

    def local_four(f):
        if j <= 1:
            return f(*pts(1, 3), v)
        if j >= n - 1:
            return f(*pts(n - 2, 3), v)
        return f(*pts(j - 1, 4), v)

    if mode == 2:
        return two_three(lagrange)
    if mode == 3:
        return local_four(lagrange)
    if mode == 4:
        return spline_eval(xs, ys, second, v)
    if mode == 5:
        return lagrange(xs, ys, v)
    if mode == 6:
        return rational(*pts(g, 2), v)
    if mode == 7:
        return two_three(rational)
    if mode == 8:
        return local_four(rational)
    if mode == 9:
        return rational(xs, ys, v)
    return lagrange(*pts(g, 2), v)


out = []


def put(key, values):
    out.append(key + " " + " ".join(repr(float(v)) for v in values))


def table(key, values):
    """Rounds to 4-byte reals, records them and returns exact fractions."""
    r = [f32(v) for v in values]
    put(key, r)
    return [F(v) for v in r]


# 1. Natural and clamped splines of sin on irregular abscissae.
sx = table("spline.x", [0.0, 0.3, 0.9, 1.4, 2.2, 2.5, 3.1, 3.9, 4.4, 5.2, 5.8, 6.3])
sy = table("spline.y", [math.sin(float(v)) for v in sx])
sv = table("spline.at", [-0.5 + 0.14 * k for k in range(51)])
m_nat = spline_second_derivatives(sx, sy)
put("spline.natural.y2", m_nat)
put("spline.natural", [spline_eval(sx, sy, m_nat, v) for v in sv])
slope1 = F(f32(math.cos(float(sx[0]))))
slopen = F(f32(math.cos(float(sx[-1]))))
put("spline.slopes", [slope1, slopen])
m_cl = spline_second_derivatives(sx, sy, slope1, slopen)
put("spline.clamped.y2", m_cl)
put("spline.clamped", [spline_eval(sx, sy, m_cl, v) for v in sv])

# 2. 2D resampling: 3 rows of 9 points given in scrambled order over 0 ... 360;
#    row 1 complete, row 2 with its third point (in the given order) bad,
#    row 3 with a single valid point. Outputs inside, outside and beyond.
order = [4, 0, 7, 2, 8, 5, 1, 6, 3]  # position of each given point on the grid
gx = table("grid.x", [45.0 * k for k in order])
rows = []
for r in range(3):
    rows.append([f32(100.0 * math.cos(math.radians(float(v)) + r) + 10 * r) for v in gx])
put("grid.z", [v for row in rows for v in row])
valid = [[True] * 9, [i != 2 for i in range(9)], [i == 5 for i in range(9)]]
put("grid.valid", [1 if ok else 0 for row in valid for ok in row])
gm = table("grid.at", [-30.0, 0.0, 20.0, 70.0, 85.0, 95.0, 100.0, 181.0, 270.0, 300.0, 330.0, 359.0, 370.0, 400.0])
xmin, xmax = min(gx), max(gx)
for mode in range(4):
    res = []
    for r in range(3):
        pts = sorted((gx[i], F(rows[r][i])) for i in range(9) if valid[r][i])
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        m2 = spline_second_derivatives(xs, ys) if len(xs) >= 2 else None
        for v in gm:
            if mode & 2:
                rng = xmax - xmin
                v = xmin + math.fmod(math.fmod(float(v - xmin), float(rng)) + float(rng), float(rng))
                v = F(f32(v))
            if mode & 1:
                dist = [abs(g - v) for g in gx]
                nearest = dist.index(min(dist))
                if not valid[r][nearest]:
                    res.append("bad")
                    continue
            res.append(spline_eval(xs, ys, m2, v) if m2 is not None else "bad")
    out.append("grid.mode%d " % mode + " ".join("bad" if v == "bad" else repr(float(v)) for v in res))

# 3. Polynomial and rational interpolation.
px = table("poly.x", [0.1, 0.45, 0.8, 1.3, 1.7, 2.05, 2.6])
py = table("poly.y", [math.exp(float(v)) * math.cos(float(v)) for v in px])
pv = table("poly.at", [0.0, 0.2, 0.6, 1.0, 1.5, 2.3, 2.9])
put("poly.value", [lagrange(px, py, v) for v in pv])
put("rat.value", [rational(px, py, v) for v in pv])
qx = table("ratexact.x", [-1.5, -0.5, 0.25, 1.0, 2.0])
put("ratexact.at", [F(f32(v)) for v in [-1.0, 0.5, 1.5, 3.0]])
put("ratexact.value", [(v + 2) / (v * v + 1) for v in [F(f32(v)) for v in [-1.0, 0.5, 1.5, 3.0]]])

# 4. nrinterpol, every mode, on one table.
ix = table("interp.x", [0.0, 0.4, 1.1, 1.5, 2.3, 2.9, 3.4, 4.2])
iy = table("interp.y", [1.0 + 0.5 * float(v) + math.sin(1.3 * float(v)) for v in ix])
iv = table("interp.at", [-0.3, 0.2, 0.7, 1.3, 1.9, 2.5, 3.1, 3.9, 4.5])
second = spline_second_derivatives(ix, iy)
for mode in range(11):
    put("interp.mode%d" % mode, [by_mode(ix, iy, v, mode, second) for v in iv])

# 5. Simpson's rule: composite values with n intervals (n = 2, 4, ..., 1024).
def composite(f, a, b, n):
    h = (b - a) / n
    s = f(a) + f(b)
    s += sum((4 if k % 2 else 2) * f(a + k * h) for k in range(1, n))
    return s * h / 3


put("simpson.exp01", [composite(math.exp, 0.0, 1.0, 2 ** k) for k in range(1, 11)])
put("integral.exact", [2.0, math.e - 1.0, math.pi / 4, 9.0])

# 6. Roots: sqrt 2, the fixed point of cos, the real root of x^3 - 2x - 5.
def bisect(f, a, b):
    for _ in range(200):
        c = (a + b) / 2
        if (f(a) > 0) == (f(c) > 0):
            a = c
        else:
            b = c
    return (a + b) / 2


put("roots", [math.sqrt(2.0), bisect(lambda x: math.cos(x) - x, 0.0, 1.0),
              bisect(lambda x: x ** 3 - 2 * x - 5, 2.0, 3.0)])

with open("numerics_reference.txt", "w") as fh:
    fh.write("# made by make_numerics_reference.py; key followed by values\n")
    for line in out:
        fh.write(line + "\n")
