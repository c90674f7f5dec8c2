// body_series_variants.hpp - older writers of the time series at bodies, not
// called by the main program. Each writes one file per flagged body with the
// name, line 1, units and failures of the live writers (body_series.hpp).
#pragma once

#include <span>
#include <string_view>

#include "output/body_series.hpp"
#include "output/uneven_radii.hpp"

// extractdvdm - Extractdvdm_3 with one field map, the radial field `radial`,
// and no field powers: speed Vm VF, Br the map at the traced point,
// Bt = -Br cos(b') 428.5979 / V (Br and Bt both missing when either cannot be
// formed), normal field 0.0. Entry line " Into extractdvdm.f nT, XCstrt,
// XCtbeg, XCtend, VT ="; no per-row console lines but the out-of-range line.
void extractdvdm(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                 const BodySeriesMaps& maps, const MapSeries& radial, const BodySeriesPeriod& period);

// extractdvdmhd_3 - Extractdvdm_3 with the traceback shifts interpolated on
// the uneven radial grid `radii` (get4dval_3; the flow factors stay on the
// even grid of the maps). It stores the maps' radial step as radii.dRR and
// uses radii.RADMS and radii.RAD1 as they stand (zero in a new record: every
// distance r then lies at level r/dRR + 2). The normal field falls off as
// Bn = M (RRS/r)^(FALLOFFBN - 1). Console: the entry line of Extractdvdm_3,
// per row "Doy8, ObsTimN, dXC(1) " with the grid day, the clamped grid day
// and the XC shift (A,3F12.4), then "DF ObsD" with the density factor and
// the density, or the out-of-range line.
void extractdvdmhd_3(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                     const BodySeriesMaps& maps, const BodySeriesField& field, const BodySeriesPeriod& period,
                     UnevenRadii& radii);

// extractdvdmp - extractdvdm with the field map read at the window's first
// Carrington variable (with the traced latitude and time); the normal field
// column repeats the radial field. Entry line " Into extractdvdmp.f ...".
void extractdvdmp(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                  const BodySeriesMaps& maps, const MapSeries& radial, const BodySeriesPeriod& period);

// extractdn - density and speed every row step around each body's own time:
// rows t0 + j dt, j = -m..m, m = NINT(20 / dt) (20 days either side), t0 the
// body's own time on the row grid; the calendar year and day are written,
// and a row is written when its time on the grid's Doy scale lies in
// [XCtbeg, XCtend] (forecast: + 1 day). Values as Extractdvd. Console: the
// entry line " Into extractdn.f nT, XCstrt, XCtbeg, XCtend =", per row
// "XCstrt ObsXCN ObsLng" (NCoff + XCstrt, NCoff + XC, longitude) and
// "Doy8+DoypY, ObsTimN, dXC(1) " (grid day, clamped grid day, XC shift),
// both (A,3F12.4), then "DF VF, ObsD ObsV" or the out-of-range line.
void extractdn(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
               const BodySeriesMaps& maps, const BodySeriesPeriod& period);

// extractdn_intel - extractdn without forecast rows and without console
// lines; a shift that cannot be interpolated ends the run (error, ident
// "oops", text "Extract: oops 1" for the XC shift, 2 latitude, 3 time).
void extractdn_intel(std::span<const bool> flags, std::string_view codes, int nBodies, const BodySeriesMaps& maps,
                     const BodySeriesPeriod& period);

// extractdnnm - extractdn with the radial field of extractdvdm (fields 9-11:
// Br, Bt, 0.0) and a flow-line trace of every row from the distance `start`
// out to the body (trace_all: every point up to the body, else the first
// point only). Main-file rows (I5,I4,3F7.3,6F9.3,I4,4F9.3) add, from trace
// point 1: the whole day of the row's day plus the point's time shift (-999
// when bad), its hour, the distance start, the latitude (body latitude + the
// point's latitude shift) and the longitude (body longitude - 360 x the
// point's XC shift, less 360 above 360), each -9999.999 when missing. With
// trace_all a second file, code + "_" + rotation (F8.3) + "_trace", gets one
// row (I5,I4,3F7.3,F9.3,2I4,4F9.3) per traced point: the row's date, hour
// and body position, the point number, and the point's day, hour, distance,
// latitude and longitude.
//
// Flow-line trace of a row (rb, b the body's distance and latitude; s1-s3
// its shifts; X, t its clamped XC and grid day): points at d = start, then
// the 0.05 AU marks above it below rb, then rb (at most 100). Point i, with
// U the speed of the point before (point 1: the body's speed, 400 when
// missing): Xi = 68.22131 (d - RRS)/U, Ti = 1731.4569 (d - RRS)/U,
// f = (d - RRS)/(rb - RRS); a = s1 - Xi, p = s2 - f, c = s3 - Ti; the shift
// at (t + c, X + a, b + p, d) gives the point's speed (speed map at
// (X, b + s2 - q2 + p, t) times the speed factor); up to ten corrections at
// distance rb (first) and d (later) refine p until it changes by at most
// 1e-5 |s2|. Result: XC shift Xi + s1, latitude shift s2 - C2, time shift
// Ti + s3, missing when a shift is bad.
void extractdnnm(bool bForecast, bool trace_all, float start, std::span<const bool> flags, std::string_view codes,
                 int nBodies, const BodySeriesMaps& maps, const MapSeries& radial, const BodySeriesPeriod& period);
