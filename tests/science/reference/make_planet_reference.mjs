// make_planet_reference.mjs - reference positions of the planets for the
// planet and body-position tests, made with the "astronomy-engine" npm
// package, version 2.1.19 (VSOP87 planets, its own Pluto model, IAU 2006
// precession).
//
// Run once, from this directory:
//   npm install --prefix /tmp/ae astronomy-engine@2.1.19
//   NODE_PATH=/tmp/ae/node_modules node make_planet_reference.mjs
// It writes planet_reference.txt beside it. Times are a year and a day of
// year (1.0 = January 1, 0h), taken as Terrestrial Time.
//
// Columns: iBody iYr Doy, then the heliocentric position in the mean ecliptic
// and equinox of J2000 (longitude, latitude in degrees, distance in AU), then
// heliographic longitude and latitude. Bodies 1-9 are the planets, body 3
// being the Earth-Moon barycentre as in the mean-element table, and their
// heliographic coordinates are those of the J2000 ecliptic position taken as
// if it were referred to the ecliptic of date (the mean elements give J2000
// positions and the heliographic conversion treats its input as of date).
// Body 103 is the Earth itself, in the mean ecliptic of date, with its true
// heliographic coordinates. For the planets two more columns give their true
// heliographic coordinates (from the mean ecliptic of date); the difference
// from the columns before is the precession since J2000.
//
// Heliographic coordinates follow Carrington's elements of the solar rotation
// (Meeus, Astronomical Algorithms, chapter 29): inclination 7.25 degrees,
// node 73.6667 + 1.3958333 T (T centuries from JD 2396758.0), prime meridian
// turning once in 25.38 days from JD 2398220.0.
import { createRequire } from 'module';
import { writeFileSync } from 'fs';
const require = createRequire(import.meta.url);
const A = require('astronomy-engine');

const D2R = Math.PI / 180;
const mod360 = (x) => ((x % 360) + 360) % 360;

function jdOf(year, doy) {
  const jan0 = Date.UTC(year, 0, 1) / 86400000 + 2440587.5 - 1;
  return jan0 + doy;
}
const ttTime = (jd) => A.AstroTime.FromTerrestrialTime(jd - 2451545.0);

// Heliographic longitude and latitude of an ecliptic-of-date direction.
function heliographic(jd, lon, lat) {
  const I = 7.25 * D2R;
  const K = (73.6667 + 1.3958333 * (jd - 2396758.0) / 36525.0) * D2R;
  const theta = mod360((jd - 2398220.0) * 360.0 / 25.38);
  const l = lon * D2R, b = lat * D2R;
  const x = Math.cos(b) * Math.cos(l - K);
  const y = Math.cos(b) * Math.sin(l - K) * Math.cos(I) + Math.sin(b) * Math.sin(I);
  const z = -Math.cos(b) * Math.sin(l - K) * Math.sin(I) + Math.sin(b) * Math.cos(I);
  const eta = Math.atan2(y, x) / D2R;
  return { lon: mod360(eta - theta), lat: Math.asin(z) / D2R };
}

// Direction of a J2000 equatorial vector in the mean ecliptic of date: true
// ecliptic of date minus the nutation in longitude.
function meanOfDate(v, t) {
  const ect = A.SphereFromVector(A.RotateVector(A.Rotation_EQJ_ECT(t), v));
  return { lon: mod360(ect.lon - A.e_tilt(t).dpsi / 3600), lat: ect.lat, dist: ect.dist };
}

const bodies = [A.Body.Mercury, A.Body.Venus, A.Body.EMB, A.Body.Mars, A.Body.Jupiter,
                A.Body.Saturn, A.Body.Uranus, A.Body.Neptune, A.Body.Pluto];
const dates = [[1991, 100.5], [1995, 17.25], [2000, 1.5], [2003, 200.0], [2007, 183.75],
               [2010, 45.0], [2013, 300.5], [2016, 250.25], [2019, 80.0], [2022, 150.5],
               [2025, 333.0], [2028, 10.125]];

const out = ['# iBody iYr Doy  lon lat r (heliocentric, J2000 ecliptic for 1-9, ecliptic of date for 103)  hglon hglat [true hglon hglat]'];
for (const [year, doy] of dates) {
  const jd = jdOf(year, doy);
  const t = ttTime(jd);
  bodies.forEach((body, k) => {
    const v = A.HelioVector(body, t);
    const s = A.SphereFromVector(A.RotateVector(A.Rotation_EQJ_ECL(), v));
    const h = heliographic(jd, s.lon, s.lat);
    const d = meanOfDate(v, t);
    const ht = heliographic(jd, d.lon, d.lat);
    out.push(`${k + 1} ${year} ${doy}  ${s.lon.toFixed(6)} ${s.lat.toFixed(6)} ${s.dist.toFixed(8)}  ${h.lon.toFixed(6)} ${h.lat.toFixed(6)}  ${ht.lon.toFixed(6)} ${ht.lat.toFixed(6)}`);
  });
  const ect = meanOfDate(A.HelioVector(A.Body.Earth, t), t);
  const lon = ect.lon;
  const h = heliographic(jd, lon, ect.lat);
  out.push(`103 ${year} ${doy}  ${lon.toFixed(6)} ${ect.lat.toFixed(6)} ${ect.dist.toFixed(8)}  ${h.lon.toFixed(6)} ${h.lat.toFixed(6)}`);
}
writeFileSync('planet_reference.txt', out.join('\n') + '\n');
