// body_series.hpp - time series of density, speed and magnetic field at the
// planets and spacecraft.
//
// For each flagged body a text file is created, named by the body's
// two-character code, "_" and NCoff + XCstrt as F8.3 (Ea_2056.000), holding
//   "; " name " created on " DD-MON-YYYY hh:mm:ss.00
//   (Extractd3D only) ";Year DOY   Hour Height    Lat     Long   Density  Velocity"
// and one row per sample time, (I5,I4,3F7.3,3F9.3) (6F9.3 with the field):
// year, day of year, hour, the body's distance (AU), heliographic latitude
// and longitude (degrees), density (cm^-3), speed (km/s) [, radial,
// tangential and normal field]; -9999.999 for a missing value.
//
// The values are not interpolated in a heliocentric grid: the body's
// position at each time is carried back along the radial flow to the
// reference distance RRS with the traceback shift matrix, the maps are read
// there and the flow factors carry them out to the body. A product of a bad
// value and a good one is bad. Files are created new on program units (an
// existing file ends the run with the error status) and closed before the
// next body.
//
// Period centre T0 (all writers): c = XCstrt + 0.5, the Julian date at c in
// the Carrington table (the middle of the requested rotation; in forecast
// mode the forecast time). A grid of fewer than two time steps stops the run
// before any step length is formed.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "output/bfield.hpp"
#include "reconstruction/map_set.hpp"
#include "reconstruction/shift_matrix.hpp"
#include "reconstruction/time_grid.hpp"

// The codes of the 6-hour series around each body's own time (bodies 1-15).
inline constexpr std::string_view CPREFIX3D = "MEVEE3MAJUSAURNEPLULH1H2SASBMX";

// The Sun's rotation, in radians, while the wind crosses 1 AU at 1 km/s
// (2 pi x 68.2134744988644): the winding of the Parker spiral.
inline constexpr float kParkerWinding = 428.5979f;

// The grid and reconstruction the map writers read.
//   gridG        the g-level time grid: XCbe (map windows), XCtbeg, XCtend
//                (first and last step centre, days on the Doy scale of
//                IYRB), IYRB, NT
//   RRS, dRR     reference distance and radial step of the shift matrix (AU)
//   nLng, nLat, nRad  map and matrix sizes
//   nInter       sub-steps per g-level step (rows every 1/(nInter + 1) step)
//   FALLOFFD     radial power of the density
//   VMAPD, DMAP  speed and density map series on the g-level grid
//   shift        XCSHIFT, DVFACT, DDFACT of the g-level grid
struct BodySeriesMaps {
    const TimeGrid& gridG;
    float RRS, dRR;
    int nLng, nLat, nRad;
    int nInter;
    float FALLOFFD;
    const MapSeries& VMAPD;
    const MapSeries& DMAP;
    const ShiftMatrix& shift;
};

// The Carrington table and the period: NCoff, XCstrt (start of the period as
// XC), JDCar (nCar Julian dates, JDCar[0] the first).
struct BodySeriesPeriod {
    std::int32_t NCoff;
    float XCstrt;
    int nCar;
    const double* JDCar;
};

// The source-surface field maps of the g-level step edges and their radial
// powers, for Extractdvdm_3.
//   source     the map source counted when the maps were read (1-4); any
//              other value: no magnetic map was read, the field is missing
struct BodySeriesField {
    const BField& bfield;
    int source;
    float FALLOFFV, FALLOFFBR, FALLOFFBT, FALLOFFBN;
};

// Extractdvd - density and speed every 1/(nInter + 1) g-level step, from 15
// days before the period centre to 13.63765 days after it (forecast mode: 4
// days after it, and at most one day past the last step centre).
//
//   bForecast    forecast mode
//   flags, codes the bodies that get a file (flags[k-1] for body k) and their
//                two-character codes (CPREFIX or CPREFIXF); nBodies of them
// Rows: grid day d = XCtbeg + j dt (dt the row step), Julian date t on the
// snapped row grid; a row is written when t is not before the start, d lies
// after the first step centre (strictly) and not after the last (forecast:
// + 1 day), and t is not after the end. Position at (IYRB, d); year IYRB and
// day d are written (the day runs past the year's end). Console: the entry
// line, the period line, per body "The location extracted is: " and the code,
// per row with good shifts "DF VF, ObsD ObsV" and the four values.
void Extractdvd(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                const BodySeriesMaps& maps, const BodySeriesPeriod& period);

// Extractdvdm_3 - the same with the radial, tangential and normal field from
// the four field maps, whole-day row tests, the speed's radial power and the
// per-row console lines of the field writer. When no magnetic source was read
// (field.source outside 1-4) the three field columns are written as
// -9999.999.
void Extractdvdm_3(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                   const BodySeriesMaps& maps, const BodySeriesField& field, const BodySeriesPeriod& period);

// Extractd3D - 121 rows six hours apart around each body's own time,
// interpolated in the slot series of the first 3D output.
//
//   flags        BEXTRACT: bodies 1-15 (codes CPREFIX3D); body 16 never
//   gridG        XCtbeg, XCtend, IYRB and NT of the g-level grid
//   XCBE         map window per slot (2 x at least NT x slotsPerStep)
//   slotsPerStep slots per g-level step of the series
//   V3DT, D3DT   speed and density at the slots (nLng x nLat x nRad x
//                NT x slotsPerStep, packed); D3DT holds the density at r
// The body's own time is T0 shifted by the body's Carrington offset from
// Earth and snapped to a quarter day. Row times are Julian dates; the
// calendar year and day are written, and the time on the grid's scale (days
// from the start of IYRB) places the row on the slots, whose times are those
// of the series (slot Z at XCtbeg + (Z - 1) step / slotsPerStep). A row
// clamped to the same slot time as the row before carries no values.
void Extractd3D(std::span<const bool> flags, float RRS, float dRR, const Array2<float>& XCBE,
                const TimeGrid& gridG, int nLng, int nLat, int nRad, int slotsPerStep, const float* V3DT,
                const float* D3DT, const BodySeriesPeriod& period);
