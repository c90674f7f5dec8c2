// make_sky_reference.mjs - reference values for the solar ephemeris, frame,
// sidereal-time and Carrington tests, made with the "astronomy-engine" npm
// package, version 2.1.19 (VSOP87 Earth, IAU 2006 precession, IAU 2000B
// nutation). Carrington rotation starts are found by bisection on Earth's
// heliographic longitude and checked against the rotation-start formula of
// Meeus, Astronomical Algorithms, chapter 29.
//
// Run once, from this directory:
//   npm install --prefix /tmp/ae astronomy-engine@2.1.19
//   NODE_PATH=/tmp/ae/node_modules node make_sky_reference.mjs
// It writes the *.txt files beside it. Times are given as year and day of
// year, day 1.0 being January 1, 0h; the ephemeris argument is taken as
// Terrestrial Time, sidereal time as Universal Time.
import { createRequire } from 'module';
import { writeFileSync } from 'fs';
const require = createRequire(import.meta.url);
const A = require('astronomy-engine');

const D2R = Math.PI / 180;
const mod360 = (x) => ((x % 360) + 360) % 360;

// Julian date of day-of-year `doy` (1.0 = January 1, 0h) in the Gregorian calendar.
function jdOf(year, doy) {
  const jan0 = Date.UTC(year, 0, 1) / 86400000 + 2440587.5 - 1;
  return jan0 + doy;
}
const ttTime = (jd) => A.AstroTime.FromTerrestrialTime(jd - 2451545.0);
const utTime = (jd) => A.MakeTime(jd - 2451545.0);

// Geometric geocentric Sun in the mean ecliptic and equinox of date:
// longitude and latitude (degrees), distance (AU).
function sunMeanOfDate(jd) {
  const t = ttTime(jd);
  const e = A.HelioVector(A.Body.Earth, t);
  const sun = new A.Vector(-e.x, -e.y, -e.z, t);
  const ect = A.SphereFromVector(A.RotateVector(A.Rotation_EQJ_ECT(t), sun));
  const dpsi = A.e_tilt(t).dpsi / 3600;  // nutation in longitude
  return { lon: mod360(ect.lon - dpsi), lat: ect.lat, dist: ect.dist };
}

// Earth's heliographic (Carrington) longitude L0 and latitude B0, the
// sub-Earth point of the Sun, from Carrington's elements of the solar
// rotation axis (Meeus, Astronomical Algorithms, chapter 29).
function earthHeliographic(jd) {
  const s = sunMeanOfDate(jd);
  const theta = mod360((jd - 2398220.0) * 360 / 25.38);
  const I = 7.25;
  const K = 73.6667 + 1.3958333 * (jd - 2396758.0) / 36525;
  const lk = (s.lon - K) * D2R;
  const b0 = Math.asin(Math.sin(lk) * Math.sin(I * D2R)) / D2R;
  const eta = Math.atan2(-Math.sin(lk) * Math.cos(I * D2R), -Math.cos(lk)) / D2R;
  return { l0: mod360(eta - theta), b0 };
}

// Mean-of-date ecliptic <-> J2000 equator vectors through astronomy-engine's
// precession (true ecliptic of date less the nutation in longitude).
function eclipticOfDateToEqj(lon, lat, t) {
  const dpsi = A.e_tilt(t).dpsi / 3600;
  const v = A.VectorFromSphere(new A.Spherical(lat, lon + dpsi, 1), t);
  return A.RotateVector(A.Rotation_ECT_EQJ(t), v);
}
function eqjToEclipticOfDate(v, t) {
  const s = A.SphereFromVector(A.RotateVector(A.Rotation_EQJ_ECT(t), v));
  return { lon: mod360(s.lon - A.e_tilt(t).dpsi / 3600), lat: s.lat };
}

// Deterministic pseudo-random numbers (so that a rerun writes the same files).
let seed = 20261214;
function rnd() {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
}

const f = (x, d) => x.toFixed(d);

// 1. Sun: longitude (deg) and distance (AU), 1900-2100.
{
  const out = ['# year doy  sun_longitude_deg  distance_au   (geometric, mean ecliptic and equinox of date)'];
  for (let i = 0; i < 240; i++) {
    const year = 1900 + Math.floor(rnd() * 201);
    const doy = 1 + Math.floor(rnd() * 365 * 1000) / 1000;
    const s = sunMeanOfDate(jdOf(year, doy));
    out.push(`${year} ${f(doy, 3)} ${f(s.lon, 7)} ${f(s.dist, 8)}`);
  }
  writeFileSync('sun_position.txt', out.join('\n') + '\n');
}

// 2. Ecliptic <-> equatorial at the mean obliquity of date.
{
  const out = ['# year doy  ecl_lon ecl_lat  ra dec   (degrees, mean equator/ecliptic of date)'];
  for (let i = 0; i < 120; i++) {
    const year = 1900 + Math.floor(rnd() * 201);
    const doy = 1 + Math.floor(rnd() * 365 * 100) / 100;
    const lon = Math.floor(rnd() * 360000) / 1000, lat = Math.floor((rnd() * 178 - 89) * 1000) / 1000;
    const eps = A.e_tilt(ttTime(jdOf(year, doy))).mobl * D2R;
    const x = Math.cos(lat * D2R) * Math.cos(lon * D2R);
    const y = Math.cos(lat * D2R) * Math.sin(lon * D2R);
    const z = Math.sin(lat * D2R);
    const ye = y * Math.cos(eps) - z * Math.sin(eps);
    const ze = y * Math.sin(eps) + z * Math.cos(eps);
    const ra = mod360(Math.atan2(ye, x) / D2R), dec = Math.asin(ze) / D2R;
    out.push(`${year} ${f(doy, 2)} ${f(lon, 3)} ${f(lat, 3)} ${f(ra, 8)} ${f(dec, 8)}`);
  }
  writeFileSync('ecliptic_equator.txt', out.join('\n') + '\n');
}

// 3. Precession of ecliptic positions between two Julian epochs.
{
  const out = ['# epoch1 epoch2  lon1 lat1  lon2 lat2   (degrees, mean ecliptic and equinox of each epoch)'];
  for (let i = 0; i < 120; i++) {
    const e1 = 1900 + Math.floor(rnd() * 2000) / 10, e2 = 1900 + Math.floor(rnd() * 2000) / 10;
    const lon = Math.floor(rnd() * 360000) / 1000, lat = Math.floor((rnd() * 170 - 85) * 1000) / 1000;
    const t1 = A.AstroTime.FromTerrestrialTime((e1 - 2000) * 365.25);
    const t2 = A.AstroTime.FromTerrestrialTime((e2 - 2000) * 365.25);
    const p = eqjToEclipticOfDate(eclipticOfDateToEqj(lon, lat, t1), t2);
    out.push(`${f(e1, 1)} ${f(e2, 1)} ${f(lon, 3)} ${f(lat, 3)} ${f(p.lon, 8)} ${f(p.lat, 8)}`);
  }
  writeFileSync('precession.txt', out.join('\n') + '\n');
}

// 4. Greenwich mean sidereal time (apparent less the equation of the equinoxes).
{
  const out = ['# year doy seconds_of_day  gmst_deg'];
  for (let i = 0; i < 120; i++) {
    const year = 1901 + Math.floor(rnd() * 199);
    const doy = 1 + Math.floor(rnd() * 365);
    const sec = Math.floor(rnd() * 86400);
    const t = utTime(jdOf(year, doy) + sec / 86400);
    const gmst = mod360(A.SiderealTime(t) * 15 - A.e_tilt(t).ee * 15 / 3600);
    out.push(`${year} ${doy} ${sec} ${f(gmst, 6)}`);
  }
  writeFileSync('sidereal_time.txt', out.join('\n') + '\n');
}

// 5. Earth's heliographic longitude and latitude, 1985-2040.
{
  const out = ['# year doy  carrington_longitude_deg heliographic_latitude_deg   (of Earth)'];
  for (let i = 0; i < 400; i++) {
    const year = 1985 + Math.floor(rnd() * 56);
    const doy = 1 + Math.floor(rnd() * 365 * 1000) / 1000;
    const h = earthHeliographic(jdOf(year, doy));
    out.push(`${year} ${f(doy, 3)} ${f(h.l0, 6)} ${f(h.b0, 6)}`);
  }
  writeFileSync('earth_heliographic.txt', out.join('\n') + '\n');
}

// 6. Carrington rotation starts: the instants at which Earth's heliographic
// longitude passes through 0/360, found by bisection, checked against the
// mean-rotation formula with periodic terms of Meeus (chapter 29).
{
  const out = ['# rotation  julian_date_of_start'];
  let worst = 0;
  for (let c = 1755; c <= 2400; c++) {
    const m = (281.96 + 26.882476 * c) * D2R;
    const jdm = 2398140.2270 + 27.2752316 * c + 0.1454 * Math.sin(m) - 0.0085 * Math.sin(2 * m) - 0.0141 * Math.cos(2 * m);
    // The longitude falls to 0 just before the start and is near 360 just after it.
    let lo = jdm - 0.5, hi = jdm + 0.5;
    if (!(earthHeliographic(lo).l0 < 180 && earthHeliographic(hi).l0 > 180))
      throw new Error(`no wrap bracketed for rotation ${c}`);
    while (hi - lo > 1e-7) {
      const mid = 0.5 * (lo + hi);
      if (earthHeliographic(mid).l0 > 180) hi = mid; else lo = mid;
    }
    const jd = 0.5 * (lo + hi);
    worst = Math.max(worst, Math.abs(jd - jdm));
    out.push(`${c} ${f(jd, 5)}`);
  }
  if (worst > 0.01) throw new Error(`bisection and formula differ by ${worst} day`);
  console.log(`rotation starts: bisection vs formula, worst ${(worst * 1440).toFixed(2)} min`);
  writeFileSync('carrington_starts.txt', out.join('\n') + '\n');
}
