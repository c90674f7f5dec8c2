#!/usr/bin/env python3
"""Golden transcripts of the run dialog, written from the rules of the prompt
routines (prompt line, range line, number texts) and the dialog's question
sequence, independently of the program. For each dialog path it writes
<path>.answers (standard input) and <path>.golden (standard output after the
start-up lines). Fields that depend on the clock are written as placeholders:
  {{PAD}}              the blanks before a range line whose bounds are such
  {{NUM}}              a number: the bounds of the rotation prompt (the upper
                       one follows from the current time, the lower one is
                       checked apart) and the current MJD of the forecast prompt
{{REST}} stands for the rest of a line (the dates of the re-based Carrington
table, which the table's routine reports), and {{WIND}} stands for the Wind template of the command line, which the test
chooses (printed in 75 columns).
Run: python3 make_transcripts.py  (in this folder)."""
import math
import struct

def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]

def div(a, b):  # integer division truncating toward zero
    return int(a / b)

def fmt_sig(x, sig, decimals):
    """Compact number text: x rounded to `sig` significant digits, at most
    `decimals` decimals, trailing zeros and point dropped; values below 0.1 and
    from 10**sig up in exponent form."""
    if x == 0:
        return "0"
    neg = x < 0
    ax = abs(x)
    if 0.1 <= ax < 10 ** sig:
        e = math.floor(math.log10(ax)) + 1
        d = min(max(sig - e, 0), decimals)
        s = "%.*f" % (d, ax)
    else:
        e = math.floor(math.log10(ax))
        m = ax / 10 ** e
        s = "%.*f" % (sig - 1, m)
        if s.startswith("10"):
            e += 1
            s = "%.*f" % (sig - 1, m / 10)
        if "." in s:
            s = s.rstrip("0").rstrip(".")
        return ("-" if neg else "") + s + "E" + str(e)
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    return ("-" if neg else "") + s

def flt2str8(x):   # number prompt default of askr4: flt2str, digit code 8
    return fmt_sig(f32(x), 6, 8)

def dbl2str3(x):   # range bounds: dbl2str, digit code 3
    return fmt_sig(x, 8, 3)

def number_prompt(q, shown):
    a = len(q.rstrip())
    total = max(58 - a, 2)
    return " " + " " * (total // 2) + q.rstrip() + " " * (total - total // 2) + "< " + shown + " >"

def text_prompt(q, d):
    d = d.strip()
    if len(d) < 3:
        d = " " * (3 - len(d)) + d
    a, b = len(q), len(d)
    first = div(58 - a, 2)
    if a + first >= 61 - b:
        first = div(61 - b - a, 2)
    first = max(first, 1)
    second = max(61 - b - a - first, 1)
    return " " + " " * first + q + " " * second + "< " + d + " >"

def range_line(lo, hi):
    l, h = dbl2str3(lo), dbl2str3(hi)
    return " " * max(div(28 - (len(l) + len(h)), 2), 1) + "Please, select from range [" + l + "," + h + "]\n"

class Path:
    def __init__(self, name):
        self.name = name
        self.out = []
        self.answers = []

    def yn(self, q, default, answer=""):
        if "$" in q:
            word = q.split("$", 1)[1].strip()
            default = word[:1] in ("y", "Y")
            q = q.split("$", 1)[0]
        self.out.append(text_prompt(q.rstrip() + " (YES/NO)", "YES" if default else "NO"))
        self.answers.append(answer)

    def what(self, q, default_entry, answer=""):
        shown = q.split("$", 1)[0].rstrip()
        choices = shown.split(":", 1)[1] if ":" in shown else shown
        first = 1
        if "$" in q:
            nums = [int(float(t)) for t in q.split("$")[1:] if t.strip()]
            if nums:
                first = nums[0]
            if len(nums) >= 2:
                default_entry = nums[1]
        entries = choices.split(",")
        d = entries[default_entry - first].strip().upper()
        self.out.append(text_prompt(shown, d))
        self.answers.append(answer)

    def num(self, q, default, answer="", shown=None):
        """A number prompt; `answer` may be a list of answers (re-asked)."""
        body = q.split("$", 1)[0]
        lo = hi = None
        if "$" in q:
            nums = [float(t) for t in q.split("$", 1)[1].split("$") if t.strip()]
            if len(nums) >= 2:
                lo, hi = nums[0], nums[1]
                self.out.append(range_line(lo, hi))
        answers = answer if isinstance(answer, list) else [answer]
        value = default
        if lo is not None:
            value = max(lo, min(hi, value))
        for a in answers:
            self.out.append(number_prompt(body, shown if shown is not None else flt2str8(value)))
            shown = None
            self.answers.append(a)
            if a.strip():
                v = float(a)
                if lo is not None and (v < lo or v > hi):
                    value = max(lo, min(hi, v))

    def raw(self, text):
        self.out.append(text)

    def write(self):
        with open(self.name + ".answers", "w") as f:
            f.write("".join(a + "\n" for a in self.answers))
        with open(self.name + ".golden", "w") as f:
            f.write("".join(self.out))


MONTHS = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC"

def calendar(jd):
    """Gregorian year, month, day, day of year (with fraction) of a Julian date."""
    z = math.floor(jd + 0.5)
    f = jd + 0.5 - z
    alpha = math.floor((z - 1867216.25) / 36524.25)
    a = z + 1 + alpha - alpha // 4
    b = a + 1524
    c = math.floor((b - 122.1) / 365.25)
    d = math.floor(365.25 * c)
    e = math.floor((b - d) / 30.6001)
    day = b - d - math.floor(30.6001 * e) + f
    month = e - 1 if e < 14 else e - 13
    year = c - 4716 if month > 2 else c - 4715
    leap = year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)
    days = [31, 29 if leap else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    doy = sum(days[:month - 1]) + day
    return year, month, int(day), doy

def carrington_start(n):
    """Julian date of the start of Carrington rotation n (mean formula with its
    periodic terms, from the published rotation ephemeris)."""
    m = math.radians(281.96 + 26.882476 * n)
    return (2398140.2270 + 27.2752316 * n + 0.1454 * math.sin(m) - 0.0085 * math.sin(2 * m)
            - 0.0141 * math.cos(2 * m))

# The re-based Carrington table reports its first and last rotation start.
REBASED = "%MAP_TZERO-I-JDCar, Start yr {{REST}}\n%MAP_TZERO-I-JDCar,   End yr {{REST}}\n"

def rotation_start_lines(rotation):
    year, month, day, doy = calendar(carrington_start(rotation))
    return (REBASED + "\n" + " " * 10 + "Carrington rotation " + "%4d" % rotation + " starts on date " + "%2d" % day + "-"
            + MONTHS[3 * (month - 1):3 * month] + "-" + "%4d" % year + " ( Doy " + "%3d" % int(doy) + " )\n\n")

def centre_year(rotation):
    return calendar(carrington_start(rotation) + 0.5 * 27.2753)[0]


# ---- the dialog, question by question ----

def group_M(p, forecast=False, iterations="", distance="", kinds=""):
    p.yn("Forecast mode?$no", False, "YES" if forecast else "")
    if forecast:
        p.num("Offset between local computer time and UT (hours)?", 7)
    p.num("Number of iterations?$0$199", 18, iterations)
    p.num("Deconvolution distance (AU; 0=solar surface)?", -15, distance)
    p.what("Deconvolve: velocity, G-level, both?$1$3", 3, kinds)

def group_E(p, velocity, glevel, hours_v, hours_g, nt_v="", nt_g=""):
    if velocity:
        p.yn("Deconvolve V from one day to the next?$yes", True)
        p.num("Number of days to combine for velocity?", 1)
        p.num("Number of hours from V UT midnight?", hours_v)
        p.num("Number of velocity time values?$2$53", 44, nt_v)
    if glevel:
        p.yn("Deconvolve G from one day to the next$yes", True)
        p.num("Number of days to combine for g-level?", 1)
        p.num("Number of hours from g UT midnight?", hours_g)
        p.num("Number of g-level time values?$2$53", 44, nt_g)

PER_SYSTEM = {3: ("Ooty", "$0$11.5$", 11.5, 0.5), 4: ("Nagoya", "$11.5$", 11.5, 1),
              5: ("KSWC", "$11.5$", 11.5, 1), 6: ("MEXART", "$21.0$", 21, 0.2), 7: ("Pushchino", "$21.0$", 26.1, 1)}

def group_F(p, system, systems, xelowv, niter, side="", vlil=100):
    p.num("# of V-points per bin that constitute a deconvolution?", 1.2)
    p.num("Iteration at which to limit V-source deviations, -1=none?", niter // 2 if niter >= 9 else -1)
    p.what("All velocity data, East data, West data ?$0", 0, side)
    if system == "Gen":
        for k in systems:
            name, tail, d, _ = PER_SYSTEM[k]
            p.num("Minimum elongation for %s V-data?%s" % (name, tail), d)
    else:
        p.num("Minimum elongation for V-data??$0$180$", xelowv)
    p.num("Maximum elongation for V-data?$%s$180$" % fmt_sig(xelowv, 6, 1), 180)
    p.num("Anti-Earth maximum velocity at 1 AU?$600$1000.0$", 800)
    p.num("Anti-Earth minimum velocity at 1 AU?$0$400.0$", 200)
    p.num("Angular distance from Earth to begin V limit?$90$180.0$", 135)
    p.num("Maximum RA relative to Sun for V-data?$0$180$", 90)
    p.num("V-map reference distance in AU (0=solar surface)?", f32(15 * f32(0.004652406)))
    p.yn("Do you want to use a proxy map for velocity?", False)
    p.num("Maximum upper limit for tomography velocity?", 1200)
    p.num("Maximum lower limit for tomography velocity?", 100)
    p.num("Maximum upper limit for source velocity?", 1200)
    p.num("Maximum lower limit for source velocity?", vlil if system in ("Nagoya", "Gen") else 201)

def group_G(p, system, systems, xelowg, xehighg, niter):
    p.num("# of G-points per bin that constitute a deconvolution?", 1.2)
    p.num("Iteration at which to limit G-source deviations, -1=none", niter // 2 if niter >= 9 else -1)
    p.what("All G-level data, East data, West data ?$0", 0)
    if system == "Gen":
        for k in systems:
            name, tail, d, _ = PER_SYSTEM[k]
            p.num("Minimum elongation for %s G-data?%s" % (name, tail), d)
    else:
        p.num("Minimum elongation for G-data?$0$180$", xelowg)
    p.num("Maximum elongation for G-data?$%s$180$" % fmt_sig(xelowg, 6, 1), xehighg)
    p.num("Anti-Earth maximum density at 1 AU?$5$30.$", 10)
    p.num("Anti-Earth minimum density at 1 AU?$0$4.0$", 2)
    p.num("Angular distance from Earth to begin D limit?$90$180.0$", 135)
    p.num("Maximum RA relative to Sun for G-data?$0$180$", 90)
    p.num("G-map reference distance in AU (0=solar surface)?", f32(15 * f32(0.004652406)))
    p.yn("Do you want to use a proxy map for density?", False)
    p.num("Maximum limit for G deconvolution?", 4)
    p.num("Minimum limit for G deconvolution?", 0.2)
    if system == "Gen":
        for k in systems:
            name, _, _, f = PER_SYSTEM[k]
            p.num("Factor by which to modify %s g-level excursions?" % name, f)
    else:
        p.num("Factor by which to modify g-level excursions?", 1)

def group_H(p, glevel, cambridge=False):
    p.num("G-level time hole filter?", 1)
    p.num("Velocity time hole filter?", 1)
    p.num(" G-level spatial filter?", 14)
    p.num("Velocity spatial filter?", 14)
    p.num(" G-level temporal filter?", 0.65)
    p.num("Velocity temporal filter?", 0.65)
    p.num(" G-level power to fit density?", 0.15 if cambridge else 0.35)
    if glevel:
        p.num("1 AU average density to fit base?", 5)
    p.num("G-level power to fit velocity?", 0.15 if cambridge else 0.35)
    p.num("Radial G-level falloff to fit G density?", 0.2)
    p.num("Radial G-level falloff to fit V density?", 0.2)
    p.num("Solar wind speed for G-level traceback?", 400)
    p.num("Map Extraction distance (AU; 0=solar surface)?", 1)

def rotation_prompt(p, rotation_answer, default=2056.0):
    p.raw("{{PAD}}Please, select from range [{{NUM}},{{NUM}}]\n")
    p.out.append(number_prompt("Carrington rotation (0 = STOP)?", flt2str8(default)))
    p.answers.append(rotation_answer)

def group_J(p, holes=False, substeps="4", high_resolution=False):
    p.yn("Do you want to output model-source files?$no", False)
    p.yn("Do you want to output l.o.s. source surface maps?$no", False)
    p.yn("Do you want one shift matrix per iteration?$no", False)
    p.yn("Output good source files?$yes", True)
    p.yn("Output three D error files?$no", False)
    p.yn("Output 3D files with holes?$no", False, "YES" if holes else "")
    if holes:
        if isinstance(substeps, list):  # too many, then the default
            p.num("Number of intermediate rotation densities with holes?", 3, substeps[0])
            p.raw("%VORN2020-W-NT3Dmax, 44 steps x (" + substeps[0] + "+1) > 220 slots: at most 4 sub-steps\n")
            p.num("Number of intermediate rotation densities with holes?", 3, substeps[1])
        else:
            p.num("Number of intermediate rotation densities with holes?", 3, substeps)
        p.yn("Remove a further 1/r beyond 1 AU?$no", False)
    p.yn("Output 3D mostly filled files?$no", False)
    rrs = f32(15 * f32(0.004652406))
    if not high_resolution:
        p.yn("Output 3D high resolution files?$no", False)
        p.yn("Output completely filled 3D files?$no", False)
        p.yn("Output a 3D high resolution base?$no", False)
        return
    # Heights below RRS give level 1, 5 AU level 31; every error limit asked,
    # the velocity answers clearing the density ones.
    p.yn("Output 3D high resolution files?$no", False, "YES")
    p.num("Minimum high-resolution height in AU?", rrs, "0.01")
    p.num("Maximum high-resolution height in AU?", 3.0, "5")
    p.yn("Do you want the density error to limit HR densities?$no", False, "YES")
    p.num("What density L.O.S. crossing limit?", 1.2, "1.5")
    p.yn("Do you want the density error to limit HR velocities?$no", False, "YES")
    p.yn("Do you want the velocity error to limit HR velocities?$no", False, "YES")
    p.num("What velocity L.O.S. crossing limit?", 1.2)
    p.yn("Do you want the velocity error to limit HR densities?$no", False, "YES")
    p.yn("Output completely filled 3D files?$no", False)
    # Base from 0.2 AU (level 2) to 0.1 AU (level 1, raised to 2).
    p.yn("Output a 3D high resolution base?$no", False, "YES")
    p.num("Minimum high-resolution base height in AU?", rrs, "0.2")
    p.num("Maximum high-resolution base height in AU?", 0.25, "0.1")
    p.yn("Do you want the den error to limit HR base densities?$no", False)
    p.yn("Do you want the vel error to limit HR base velocities?$no", False)

BODIES = [("an Earth", 3, 0, 0, True, "Output an Earth parameter filled file?$yes"),
          ("a Mercury", 1, 0, 0, False, None), ("a Venus", 2, 0, 0, False, None), ("a Mars", 4, 0, 0, False, None),
          ("a Ulysses", 10, 2009, 0, False, None), ("a STEREO A", 13, 0, 2007, False, None),
          ("a STEREO B", 14, 0, 2007, False, None), ("a MESSENGER", 15, 0, 2007, False, None),
          ("a Comet 67P", 16, 0, 0, False, "Output a Comet 67P filled parameter file?$no")]

def group_S(p, year):
    asked = [b for b in BODIES if (b[2] == 0 or year < b[2]) and (b[3] == 0 or year >= b[3])]
    for b in asked:
        p.yn("Output %s parameter file?$no" % b[0], False)
    for b in asked:
        p.yn(b[5] or "Output %s parameter filled file?$no" % b[0], b[4])

def group_K(p):
    p.yn("Do you want to make magnetic source surface maps?$yes", True, "NO")


def nagoya_both(name="nagoya_both", capacity=False, rotation="2100", magnetic="NO"):
    p = Path(name)
    group_M(p, iterations=["250", ""] if capacity else "")
    p.what("Use velocity data from: Kelm, EISCAT, Ooty, Nagoya, Gen,?$1$4", 4)
    p.num("Minimum # of velocity lines of sight to use in the reconstruction?", 50)
    p.yn("Use in-situ velocity in the 3D reconstructions?$yes", True, "NO")
    p.what("Use G-level data from: Kelm, Cambridge, Ooty, Nagoya, Gen,?$1$4", 4)
    p.num("Minimum # of density lines of sight to use in the reconstruction?", 50)
    p.yn("Use in-situ density in the 3D reconstructions?$yes", True, "NO")
    niter = 199 if capacity else 18
    if capacity:  # days per step 0 refused, step count 60 cut to 53
        p.yn("Deconvolve V from one day to the next?$yes", True)
        p.num("Number of days to combine for velocity?", 1, "0")
        p.raw("%VORN2020-W-Range, days per step must be above 0\n")
        p.num("Number of days to combine for velocity?", 1)
        p.num("Number of hours from V UT midnight?", -9)
        p.num("Number of velocity time values?$2$53", 44, ["60", "60", ""])
        group_E(p, False, True, -9, -9)
    else:
        group_E(p, True, True, -9, -9)
    group_F(p, "Nagoya", [], 11.5, niter)
    group_G(p, "Nagoya", [], 11.5, 180, niter)
    group_H(p, True)
    rotation_prompt(p, rotation)
    if rotation == "0":
        p.raw("%VORN2020-I-StopPlay, StopPlay\n")
        p.write()
        return
    p.num("# Intermediate rotations interpolated", 1)
    p.num("# Rotations averaged", 1, "3")
    p.raw(rotation_start_lines(2100))
    group_J(p, holes=True, substeps=["9", ""] if capacity else "4", high_resolution=capacity)
    group_S(p, centre_year(2100))
    if magnetic == "factors":
        # Command-line words wso_rr and wso_tc: the map chooser reports both;
        # CSSS default 2 (no radial closed maps), tangential closed 1 (a radial
        # component given); in 2010 the closed tangential factor gains the
        # year factor 2.0 of WSO maps (source factor 1).
        p.raw("%BField_Choose_3-I-wso_rr, maps in {{REST}}\n%BField_Choose_3-I-wso_tc, maps in {{REST}}\n")
        p.yn("Do you want to make magnetic source surface maps?$yes", True)
        p.yn("Do you want to produce magnetic field 3D files?$yes", True)
        p.yn("Do you want to extract magnetic fields?$yes", True)
        p.num("Multiplicative factor for CSSS fields?", 2)
        p.num("Multiplicative factor for tangential closed fields?", 1)
        p.yn("Adjust field factors for possible known effects?$yes", True)
        p.raw("At end of adjust_bf: BRR, BCR, BCT, BCN =  2.00000  0.00000  2.00000  0.00000\n")
    else:
        p.yn("Do you want to make magnetic source surface maps?$yes", True, magnetic)
    if magnetic == "YES":
        p.raw(" You requested magnetic maps but didn't specify one correct path to find them.\n")
    p.write()

def ooty_wind():
    p = Path("ooty_wind")
    group_M(p)
    p.what("Use velocity data from: Kelm, EISCAT, Ooty, Nagoya, Gen,?$1$4", 4, "ooty")
    p.num("Minimum # of velocity lines of sight to use in the reconstruction?", 50)
    p.yn("Use in-situ velocity in the 3D reconstructions?$yes", True)
    p.what("Use in-situ velocity from: ACE_L0, ACE_L2, Wind, CELIAS$1$3", 3)
    p.num("Minimum velocity for in-situ velocity values?", 100)
    p.num("Maximum velocity for in-situ velocity values?", 1500, "1400")
    p.what("Use G-level data from: Kelm, Cambridge, Ooty, Nagoya, Gen,?$1$3", 3)
    p.num("Minimum # of density lines of sight to use in the reconstruction?", 50)
    p.yn("Use in-situ density in the 3D reconstructions?$yes", True)
    p.what("Use in-situ density from: ACE_L0, ACE_L2, Wind, CELIAS$1$3", 3)
    p.yn("Fit in-situ density data to Wind?$yes", True)
    p.num("Minimum density for fit in-situ density values?", 0.1)
    p.num("Maximum density for fit in-situ density values?", 200)
    p.yn("Fit mean g-level to Wind?$yes", True)
    p.raw("{{WIND}}\n")
    group_E(p, True, True, -6, -6)
    group_F(p, "Ooty", [], 11.5, 18)
    group_G(p, "Ooty", [], 11.5, 180, 18)
    group_H(p, True)
    rotation_prompt(p, "")
    p.num("# Intermediate rotations interpolated", 1)
    p.num("# Rotations averaged", 1)
    p.raw(rotation_start_lines(2056))
    group_J(p)
    group_S(p, centre_year(2056))
    group_K(p)
    p.write()

def general_nagoya():
    p = Path("general_nagoya")
    group_M(p, iterations="8")
    p.what("Use velocity data from: Kelm, EISCAT, Ooty, Nagoya, Gen,?$1$4", 4, "gen")
    p.num("Minimum # of velocity lines of sight to use in the reconstruction?", 50)
    p.yn("Use in-situ velocity in the 3D reconstructions?$yes", True, "N")
    p.what("Use G-level data from: Kelm, Cambridge, Ooty, Nagoya, Gen,?$1$5", 5)
    p.num("Minimum # of density lines of sight to use in the reconstruction?", 50)
    p.yn("Use in-situ density in the 3D reconstructions?$yes", True, "no")
    group_E(p, True, True, -9, -9, nt_v=["60", ""])
    group_F(p, "Gen", [4], 11.5, 8, side="west", vlil=100)
    group_G(p, "Gen", [4], 11.5, 180, 8)
    group_H(p, True)
    rotation_prompt(p, "2000")
    p.num("# Intermediate rotations interpolated", 1)
    p.num("# Rotations averaged", 1)
    p.raw(rotation_start_lines(2000))
    group_J(p)
    group_S(p, centre_year(2000))
    group_K(p)
    p.write()

def cambridge():
    p = Path("cambridge")
    group_M(p, kinds="g-level")
    p.yn("Do you want to make a velocity map using mv^2 = con?$no", False)
    p.what("Use G-level data from: Kelm, Cambridge, Ooty, Nagoya, Gen,?$1$5", 5, "cambridge")
    p.num("Minimum # of density lines of sight to use in the reconstruction?", 50)
    p.yn("Use in-situ density in the 3D reconstructions?$yes", True, "NO")
    # The preparation of the Cambridge maps reports what it finds (edited maps
    # only, so it asks nothing).
    p.raw("%iSearch-W-error, searching for {{REST}}\n%SetLog2Dir-I-$CAM, {{REST}}\n")
    group_E(p, False, True, 0, 0)
    group_G(p, "Cambridge", [], 30, 80, 18)
    group_H(p, True, cambridge=True)
    rotation_prompt(p, "", default=1884.0)
    p.num("# Intermediate rotations interpolated", 1)
    p.num("# Rotations averaged", 1)
    p.raw(rotation_start_lines(1884))
    group_J(p)
    group_S(p, centre_year(1884))
    group_K(p)
    p.write()

def forecast():
    p = Path("forecast")
    group_M(p, forecast=True)
    p.what("Use velocity data from: Kelm, EISCAT, Ooty, Nagoya, Gen,?$1$4", 4)
    p.num("Minimum # of velocity lines of sight to use in the reconstruction?", 25)
    p.yn("Use in-situ velocity in the 3D reconstructions?$yes", True, "NO")
    p.what("Use G-level data from: Kelm, Cambridge, Ooty, Nagoya, Gen,?$1$4", 4)
    p.num("Minimum # of density lines of sight to use in the reconstruction?", 25)
    p.yn("Use in-situ density in the 3D reconstructions?$yes", True, "NO")
    group_E(p, True, True, -9, -9)
    group_F(p, "Nagoya", [], 11.5, 18)
    group_G(p, "Nagoya", [], 11.5, 180, 18)
    group_H(p, True)
    # The current MJD: F11.3 after "Current MJD =", F7.1 in the range, and the
    # default in full.
    p.raw("\n" + " " * 10 + "First MJD = 46100   Last MJD = 60000   Current MJD =  {{NUM}}\n")
    p.raw("{{PAD}}Please, select from range [46100,{{NUM}}]\n")
    p.out.append(number_prompt("Modified Julian Day (0 = STOP)", "{{NUM}}"))
    p.answers.append("60000.25")
    # MJD 60000.25: 2023 February 25, 06:00 UT, day of year 56.25.
    p.raw("      (This MJD is 06:00 UT 25 FEB 2023 -- DOY  56.250)\n")
    p.raw(REBASED)
    group_J(p)
    group_S(p, 2023)
    group_K(p)
    p.write()

if __name__ == "__main__":
    for make in (nagoya_both, ooty_wind, general_nagoya, cambridge, forecast):
        make()
    nagoya_both("capacity_ranges", capacity=True)
    nagoya_both("period_stop", rotation="0")
    nagoya_both("magnetic_stop", magnetic="YES")
    nagoya_both("magnetic", magnetic="factors")
