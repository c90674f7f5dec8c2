#!/usr/bin/env python3
"""Make calendar_reference.txt: calendar dates with their day of year and
Julian Date, computed by counting days (Julian calendar up to 1582 October 4)
and by the standard library's proleptic Gregorian ordinals (from 1582 October
15 on). Run once; the output is committed beside the tests.

Lines:  year month day doy k JD
where the instant is the date at k/16 of the day (k = 0..15) and JD is its
Julian Date, written exactly (sixteenths have at most four decimals).
"""
import datetime
import random
from fractions import Fraction

JULIAN_MONTHS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
# Julian Date (0h) of 1582 October 4 (Julian), the last Julian-calendar day:
# the day before Gregorian 1582 October 15.
GREGORIAN_EPOCH_JD = Fraction(datetime.date(1582, 10, 15).toordinal()) + Fraction(3442849, 2)
LAST_JULIAN_JD = GREGORIAN_EPOCH_JD - 1


def julian_year_length(y):
    return 366 if y % 4 == 0 else 365


def julian_month_lengths(y):
    m = list(JULIAN_MONTHS)
    if y % 4 == 0:
        m[1] = 29
    return m


def julian_calendar_jd(y, mo, d):
    """JD at 0h of a Julian-calendar date, by counting days to 1582 Oct 4."""
    # days from January 1 of year y to 1582 October 4
    count = 0
    if y <= 1582:
        for yy in range(y, 1582):
            count += julian_year_length(yy)
    else:
        for yy in range(1582, y):
            count -= julian_year_length(yy)
    # position of 1582 Oct 4 within 1582
    count += sum(julian_month_lengths(1582)[:9]) + 4 - 1
    # position of (mo, d) within year y
    before = sum(julian_month_lengths(y)[:mo - 1]) + d - 1
    return LAST_JULIAN_JD - count + before


def gregorian_jd(y, mo, d):
    # ordinal 1 is 0001-01-01 (Gregorian), Julian Date 1721425.5
    return Fraction(datetime.date(y, mo, d).toordinal()) + Fraction(3442849, 2)


def is_gregorian(y, mo, d):
    return (y, mo, d) >= (1582, 10, 15)


def date_jd(y, mo, d):
    return gregorian_jd(y, mo, d) if is_gregorian(y, mo, d) else julian_calendar_jd(y, mo, d)


def month_length(y, mo):
    if y > 1582:
        return (datetime.date(y + (mo == 12), mo % 12 + 1, 1) - datetime.date(y, mo, 1)).days
    return julian_month_lengths(y)[mo - 1]


def doy(y, mo, d):
    return int(date_jd(y, mo, d) - date_jd(y, 1, 1)) + 1


def fmt(jd):
    # exact decimal of a multiple of 1/32
    s = f"{float(jd):.5f}"
    assert Fraction(s) == jd
    return s


def line(y, mo, d, k):
    jd = date_jd(y, mo, d) + Fraction(k, 16)
    return f"{y} {mo} {d} {doy(y, mo, d)} {k} {fmt(jd)}"


def main():
    out = []
    # every day of 1582 (Julian to October 4, Gregorian from October 15)
    days_1582 = []
    for mo in range(1, 13):
        for d in range(1, month_length(1582, mo) + 1 if mo != 10 else 32):
            if mo == 10 and 5 <= d <= 14:
                continue
            days_1582.append((1582, mo, d))
    prev = None
    for i, (y, mo, d) in enumerate(days_1582):
        jd = date_jd(y, mo, d)
        if prev is not None:
            assert jd - prev == 1, (y, mo, d)
        prev = jd
        out.append(line(y, mo, d, (3 * i) % 16))
    assert len(days_1582) == 355

    rng = random.Random(20261214)
    for _ in range(3000):
        y = rng.randint(-500, 2600)
        mo = rng.randint(1, 12)
        d = rng.randint(1, month_length(y, mo))
        if (y, mo) == (1582, 10) and 5 <= d <= 14:
            continue
        out.append(line(y, mo, d, rng.randint(0, 15)))

    # sanity checks against well-known dates
    assert date_jd(2000, 1, 1) == Fraction(4903089, 2)      # 2451544.5
    assert julian_calendar_jd(1582, 10, 4) == Fraction(4598319, 2)  # 2299159.5
    assert julian_calendar_jd(-4712, 1, 1) == Fraction(-1, 2)       # JD 0 at noon

    with open("calendar_reference.txt", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
